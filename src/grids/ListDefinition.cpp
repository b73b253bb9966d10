/*
 * Answers which kind of data a list column holds and which columns lead a layout or show by
 * default, and supplies the fixed data behind those answers. The clients list's definition and the
 * column chooser's catalogues are each built on the first call and then handed out by const
 * reference, so every caller reads the same object. Columns are matched by name throughout, so a
 * name must be spelled alike wherever it appears.
 */
#include "grids/ListDefinition.h"

namespace grids {

// The first list holding the name wins, so a column entered under both dates and money counts as
// Date. Gross Cost in the clients list gives Money; Client Name, being in none of the lists, falls
// through to Text.
ColumnKind ListDefinition::kindOf(const QString& column) const
{
    if (dateColumns.contains(column)) return ColumnKind::Date;
    if (moneyColumns.contains(column)) return ColumnKind::Money;
    if (yesNoColumns.contains(column)) return ColumnKind::YesNo;
    if (numberColumns.contains(column)) return ColumnKind::Number;
    return ColumnKind::Text;
}

QStringList ListDefinition::leadingColumns() const
{
    QStringList out{"Select", "Index"};
    out << extraKeyColumns;
    return out;
}

// Works by position, not by width: the leading columns and the last entry are left out. With ten
// entries and a leadingCount() of 2 it takes indexes 2 to 8, Client Name to Hourly Cost, and drops
// ToNumber. A column added after ToNumber would be dropped in its place.
QStringList ListDefinition::builtInShown() const
{
    QStringList out;
    for (int i = leadingCount(); i < builtInLayout.size() - 1; ++i) out << builtInLayout[i].name;
    return out;
}

const ListDefinition& clientsDefinition()
{
    static const ListDefinition d = [] {
        ListDefinition c;
        c.word = "Clients";
        c.caption = "Clients";
        c.table = "Clients";
        c.printFailureNamesCause = true;
        // Each column at least as wide as its caption in the desktop's type
        // (1000 twips cut the longer captions, such as "Character Cost",
        // short), so the columns are told apart without widening one first.
        c.builtInLayout = {{"Select", 600},        {"Index", 0},          {"Client Name", 2000},
                           {"Billing Method", 1500}, {"Blank Lines", 1100}, {"Blank Spaces", 1300},
                           {"Gross Cost", 1100},   {"Character Cost", 1450}, {"Hourly Cost", 1500},
                           {"ToNumber", 0}};
        // Last Payment Date, Balance and Last Payment Amount are not in the built-in layout, but
        // the Clients catalogue offers them, so their kinds are needed here too.
        c.dateColumns = {"Last Payment Date"};
        c.moneyColumns = {"Gross Cost", "Character Cost", "Hourly Cost", "Balance", "Last Payment Amount"};
        // The rates as they bill, and the last payment as it was booked.
        c.keptColumns = {"Gross Cost", "Character Cost", "Hourly Cost", "Last Payment Amount"};
        c.yesNoColumns = {"Blank Lines", "Blank Spaces"};
        c.layout = {"Grid Settings", "Clients Grid", "GridClientense"};
        c.reports.builtIns = {"Client_Details.rpt", "Client_Summary.rpt", "Client_Agreement.rpt", "Mailing Labels"};
        // Must repeat the entry's text in builtIns exactly, as must defaultChoice below.
        c.reports.labelsEntry = "Mailing Labels";
        c.reports.folder = "Data Reports/Clients";
        c.reports.settingKey = "DataReportsClientsGrid";
        c.reports.defaultChoice = "Client_Details.rpt";
        c.reports.labelSort = "+{Clients.Client Name}";
        c.window = {"GridClientWindow", 7400, 11800, 0, 0};
        c.helpContext = 1010;
        c.sheetName = "Clients";
        c.firstExportColumn = 2;
        return c;
    }();
    return d;
}

const QList<ChooserCatalogue>& chooserCatalogues()
{
    static const QList<ChooserCatalogue> all = [] {
        const QStringList clients{"Client Name", "Street", "City", "State", "Postal code", "Phone", "Fax", "e-mail",
                                  "Billing Method", "Blank Lines", "Blank Spaces", "Gross Cost", "Character Cost",
                                  "Hourly Cost", "Balance", "Last Payment Amount", "Last Payment Date"};
        const QStringList clientsDefault{"Client Name", "Billing Method", "Blank Lines", "Blank Spaces", "Gross Cost",
                                         "Character Cost", "Hourly Cost", "Balance"};
        const QStringList expenditures{"Date", "Time", "Category", "Account", "Description", "Cost", "Tax",
                                       "Check No", "Posted", "Receipt No", "Paid To", "Destination", "Distance"};
        const QStringList expDefault{"Date", "Category", "Description", "Cost"};
        // Postal Code has a capital C here and a small one in the clients list; QString comparison
        // tells the two apart.
        const QStringList invoices{"Invoice Number", "Invoice Date", "Client Name", "Street", "City", "State",
                                   "Postal Code", "Phone", "Fax", "e-mail", "SubTotal", "Previous Balance",
                                   "Payment", "Tax", "Current Balance"};
        const QStringList invDefault{"Invoice Number", "Invoice Date", "Client Name", "SubTotal", "Previous Balance",
                                     "Payment", "Current Balance"};
        const QStringList items{"Date", "Item ID", "Item Description", "Unit Price", "Tx%", "Total Cost"};
        const QStringList itemsDefault{"Date", "Item ID", "Item Description", "Unit Price", "Total Cost"};
        // Payments and routines have no shorter default: the same list serves below as both the
        // full set and the default.
        const QStringList payments{"Invoice Number", "Date", "Client Name", "Payment", "Balance"};
        const QStringList routines{"Time", "Event", "Duration", "Days", "Exclusions"};
        return QList<ChooserCatalogue>{
            {"Clients", clients, clientsDefault, 2, false},
            {"Expenditures", expenditures, expDefault, 2, false},
            {"ExpendituresArchive", expenditures, expDefault, 2, false},
            {"Invoice", invoices, invDefault, 2, false},
            {"InvoicesArchive", invoices, invDefault, 2, false},
            {"InvoiceItems", items, itemsDefault, 2, true},
            {"InvoiceItemsArchive", items, itemsDefault, 2, true},
            {"Payments", payments, payments, 3, false},
            {"PaymentsArchive", payments, payments, 3, false},
            {"Routines", routines, routines, 2, false},
        };
    }();
    return all;
}

// The pointer leads into the static list, so the caller must not delete it. The match is
// case-sensitive, and a word without a catalogue, such as "clients", gives nullptr, which callers
// must check for.
const ChooserCatalogue* chooserCatalogue(const QString& word)
{
    for (const auto& c : chooserCatalogues())
        if (c.word == word) return &c;
    return nullptr;
}

} // namespace grids

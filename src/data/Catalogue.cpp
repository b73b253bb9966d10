#include "data/Catalogue.h"

namespace data {

const ColumnDef* TableDef::column(const QString& n) const
{
    const int i = columnIndex(n);
    return i < 0 ? nullptr : &columns[i];
}

int TableDef::columnIndex(const QString& n) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(n, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QStringList TableDef::columnNames() const
{
    QStringList out;
    for (const auto& c : columns) out << c.name;
    return out;
}

QString quoteName(const QString& name)
{
    QString n = name;
    n.replace(']', "]]");
    return "[" + n + "]";
}

namespace {

ColumnDef column(const QString& n, Kind kind, int size = 0, bool zla = true, bool unique = false)
{
    ColumnDef c;
    c.name = n;
    c.kind = kind;
    c.size = size;
    c.zeroLengthAllowed = zla;
    c.unique = unique;
    return c;
}
ColumnDef text(const QString& n, int size = 0, bool zla = true) { return column(n, Kind::Text, size, zla); }
ColumnDef memo(const QString& n) { return column(n, Kind::Memo); }
ColumnDef money(const QString& n) { return column(n, Kind::Money); }
ColumnDef date(const QString& n) { return column(n, Kind::Date); }
ColumnDef yesno(const QString& n) { return column(n, Kind::YesNo); }
ColumnDef lng(const QString& n) { return column(n, Kind::Long); }
ColumnDef dbl(const QString& n) { return column(n, Kind::Double); }
ColumnDef uniqueText(const QString& n) { return column(n, Kind::Text, 0, true, true); }
// A column the program finds rows by, or a list orders by, gets an index.
ColumnDef lookedUp(ColumnDef c, const QString& then = {})
{
    c.lookup = true;
    c.lookupThen = then;
    return c;
}

QList<ColumnDef> head() { return {text("Select", 50), column("Index", Kind::AutoIndex)}; }

QList<ColumnDef> invoiceColumns()
{
    QList<ColumnDef> c = head();
    // A client's invoices are walked in order when an amount moves along its chain.
    c << uniqueText("Invoice Number") << date("Invoice Date") << lng("Client Index") << lookedUp(text("Client Name"))
      << memo("Comment");
    for (auto n : {"Street", "City", "State", "Postal Code", "Phone", "Fax", "e-mail"}) c << text(n);
    for (auto n : {"My Name", "My Street", "My City", "My State", "My Postal Code", "My Phone", "My Fax",
                   "My e-mail", "My Web Site"})
        c << text(n);
    for (auto n : {"Previous Balance", "Payment", "SubTotal", "Tax", "Current Balance"}) c << money(n);
    c << dbl("ToNumber");
    return c;
}

QList<ColumnDef> itemColumns(bool temp)
{
    QList<ColumnDef> c = head();
    // An invoice's items are read by their invoice on every screen and list.
    c << lookedUp(lng("Invoice Index"));
    if (temp) c << lng("Original Index");
    c << lng("Client Index") << text("Client Name") << text("Item ID") << text("Item Description")
      << money("Unit Price") << dbl("Tx%") << money("Total Cost") << date("Date");
    if (!temp) c << dbl("ToNumber");
    return c;
}

QList<ColumnDef> paymentColumns()
{
    QList<ColumnDef> c = head();
    // Payments are found by their invoice and by their client; a client's
    // last payment is its latest by date, read straight from the index.
    c << lng("Client Index") << text("Invoice Number") << lookedUp(lng("Invoice Index")) << date("Date")
      << lookedUp(text("Client Name"), "Date") << money("Payment") << money("Balance") << memo("Comments") << dbl("ToNumber");
    return c;
}

QList<ColumnDef> expenditureColumns()
{
    QList<ColumnDef> c = head();
    c << lookedUp(text("Category", 255)) << date("Date") << text("Description", 255) << money("Cost") << text("Check No", 255, false)
      << text("Receipt No", 255) << text("Paid To", 255) << memo("Remarks") << text("Item ID", 255)
      << lookedUp(text("Account", 255)) << money("Tax") << text("Posted", 255) << text("Time", 255)
      << text("Destination", 255) << dbl("Distance")
      << dbl("ToNumber");
    return c;
}

} // namespace

Catalogue::Catalogue()
{
    {
        TableDef t{"Clients", head()};
        t.columns << uniqueText("Client Name");
        for (auto n : {"Street", "City", "State", "Postal Code", "Phone", "Fax", "e-mail"}) t.columns << text(n);
        t.columns << money("Balance") << date("Last Payment Date") << money("Last Payment Amount")
                  << money("Gross Cost") << money("Character Cost") << money("Hourly Cost")
                  << text("Billing Method") << yesno("Blank Lines") << yesno("Blank Spaces")
                  << lng("CharactersPerLine");
        for (auto n : {"FontBold", "FontItalic", "FontUnderline", "FontName", "FontSize", "FontCaps", "FontSub",
                       "FontSuper", "FontStrike"})
            t.columns << yesno(n);
        t.columns << lng("FontValue") << yesno("FootNote") << yesno("HeadFooter") << dbl("ToNumber");
        tables_ << t;
    }
    {
        TableDef t{"Options", {}};
        for (auto n : {"Name", "Street", "City", "State", "Postal Code", "Phone", "Fax", "e-mail", "Web Site"})
            t.columns << text(n);
        tables_ << t;
    }
    tables_ << TableDef{"Invoices", invoiceColumns()} << TableDef{"InvoicesArchive", invoiceColumns()};
    tables_ << TableDef{"InvoiceItems", itemColumns(false)} << TableDef{"InvoiceItemsArchive", itemColumns(false)};
    tables_ << TableDef{"InvoiceItemsTemp", itemColumns(true)};
    {
        // The invoices made (by an Add or a counting run) and not yet saved:
        // their amounts do not stand in the clients' balances yet.
        TableDef t{"InvoicesUnposted", head()};
        t.columns << lng("Invoice Index") << text("Computer Name", 255);
        tables_ << t;
    }
    tables_ << TableDef{"Payments", paymentColumns()} << TableDef{"PaymentsArchive", paymentColumns()};
    {
        // What each payment booked with the payment pop-up moved, so that
        // deleting it takes back exactly that: where it stands in the
        // client's invoice chain and whether it lowered the client's Balance.
        // A payment's booking is found by the payment, for each invoice a
        // list deletes: without an index, each would read every booking.
        // The note the booking wrote on the invoice's comment is kept word for
        // word, so the delete takes off exactly that text, whatever region's
        // forms it is written in; bookings from before it was kept have none.
        TableDef t{"PaymentBookings", head()};
        ColumnDef note = memo("Note");
        note.addedLater = true;
        t.columns << lookedUp(lng("Payment Index")) << lng("Chain Index") << yesno("Balance Moved") << note;
        tables_ << t;
    }
    {
        TableDef t{"Calendar", head()};
        // One row per day: two workstations can never add the same day twice.
        ColumnDef day = date("Date");
        day.unique = true;
        t.columns << day << memo("Schedule Item") << memo("Notes");
        tables_ << t;
    }
    {
        TableDef t{"Routines", head()};
        t.columns << text("Event") << text("Time") << text("Duration") << text("Days") << memo("Exclusions")
                  << dbl("ToNumber");
        tables_ << t;
    }
    {
        TableDef t{"Accounts", head()};
        t.columns << text("Designation", 255) << text("Type", 255) << money("Balance") << money("Credit Line")
                  << text("Expiration Date", 255) << text("Institution Name", 255) << text("Street", 255)
                  << text("City", 255) << text("State/Prov", 255) << text("Postal Code", 255);
        tables_ << t;
    }
    tables_ << TableDef{"Expenditures", expenditureColumns()} << TableDef{"ExpendituresArchive", expenditureColumns()};
}

const Catalogue& Catalogue::instance()
{
    static const Catalogue c;
    return c;
}

const TableDef* Catalogue::table(const QString& name) const
{
    for (const auto& t : tables_)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

QString Catalogue::columnDefinition(const ColumnDef& c)
{
    const QString q = quoteName(c.name);
    switch (c.kind) {
    case Kind::AutoIndex: return q + " INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL";
    case Kind::Text:
        // Text compares as the desktop engine compared it: without regard to case.
        // Named checks, so a refusal can be told apart by its name.
        return q + " TEXT COLLATE NOCASE"
               + (c.size > 0 ? QString(" CONSTRAINT %1 CHECK (length(%2) <= %3)").arg(quoteName("TooLong " + c.name), q).arg(c.size)
                             : "")
               + (c.zeroLengthAllowed ? "" : QString(" CONSTRAINT %1 CHECK (%2 <> '')").arg(quoteName("ZeroLength " + c.name), q));
    case Kind::Memo: return q + " TEXT COLLATE NOCASE";
    case Kind::Money: return q + " INTEGER";       // ten-thousandths
    case Kind::Date: return q + " TEXT";           // ISO text
    case Kind::YesNo: return q + " INTEGER";
    case Kind::Long: return q + " INTEGER";
    case Kind::Double: return q + " REAL";
    }
    return q;
}

QStringList Catalogue::createStatements(const TableDef& t)
{
    QStringList cols;
    for (const auto& c : t.columns) cols << columnDefinition(c);
    QStringList out;
    out << QString("CREATE TABLE %1 (%2)").arg(quoteName(t.name), cols.join(", "));
    for (const auto& c : t.columns)
        if (c.unique)
            out << QString("CREATE UNIQUE INDEX IF NOT EXISTS %1 ON %2 (%3 COLLATE NOCASE)")
                       .arg(quoteName(t.name + " " + c.name), quoteName(t.name), quoteName(c.name));
    out << lookupIndexStatements(t);
    return out;
}

QStringList Catalogue::lookupIndexStatements(const TableDef& t)
{
    QStringList out;
    for (const auto& c : t.columns) {
        if (!c.lookup) continue;
        QString columns = quoteName(c.name);
        if (!c.lookupThen.isEmpty()) columns += ", " + quoteName(c.lookupThen);
        out << QString("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                   .arg(quoteName(lookupIndexName(t, c)), quoteName(t.name), columns);
    }
    return out;
}

QString Catalogue::lookupIndexName(const TableDef& t, const ColumnDef& c)
{
    return t.name + " " + c.name + (c.lookupThen.isEmpty() ? QString() : " " + c.lookupThen);
}

} // namespace data

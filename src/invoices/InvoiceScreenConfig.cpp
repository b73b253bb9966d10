/*
 * Builds the two fixed descriptions of the invoice screen, one over the working tables and one
 * over the archive, and picks between them. makeCurrent and makeArchive fill them in; current()
 * and archive() each build theirs on the first call and hand out the same const object from then
 * on. of() chooses one by table name, and placeInButtonRow applies a description's button places
 * to a live command.
 */
#include "invoices/InvoiceScreenConfig.h"

#include "app/ScreenNames.h"
#include "platform/help/Help.h"

#include <algorithm>

namespace invoices {

namespace {

const QString kDeletedOrArchived = "Record has been deleted or archived by another user.";

// The order Tab and Enter take through the boxes of either invoice screen: the
// number and date, the own business, the client, then the comment and the amounts.
const QStringList kFieldOrder = {
    "txtInvoice", "txtDate",   "txtMyName", "txtMyStreet", "txtMyCity", "txtMyState",  "txtMyPostalCode",
    "txtMyPhone", "txtMyFax",  "txtMyemail", "txtMyWeb",   "txtClient", "txtStreet",   "txtCity",
    "txtState",   "txtZip",    "txtPhone",  "txtFax",      "txtemail",  "txtComments", "txtPrevBalance",
    "txtPayment"};

InvoiceScreenConfig makeCurrent()
{
    InvoiceScreenConfig c;
    c.tables = InvoiceTables::current();
    c.name = app::screens::frmInvoice;
    c.caption = "Invoice";
    c.gridScreen = app::screens::GridInvoice;
    c.helpContext = platform::help::kInvoice;
    c.reports = {"DataReportsInvoices", {"Invoices.dsr", "InvoicesSummary.rpt"}, "Data Reports/Invoices", 4560};
    c.adds = true;
    c.sends = true;
    c.numberTyped = true;
    c.clientBringsBalance = true;
    c.disablesWhenEmpty = false;
    c.deleteQuestion = "Are you sure you want to delete this record and associated payments?";
    c.deletedOnShow = kDeletedOrArchived;
    c.deletedOnRefresh = kDeletedOrArchived;
    c.checksNumber = true;
    c.billingCaller = "Invoice";
    // A pointer to a member of AppState, not to a value: it says which optional to use in whatever
    // state object the screen holds, so this shared description is tied to no one state.
    c.goTo = &app::AppState::goToInvoice;
    // Each entry is name, left, width. cmdAdd and cmdSave start at the same left edge, and
    // cmdClose and cmdCancel cover exactly the same place, so moving one of a pair means moving
    // the other.
    c.buttonRow = {{"cmdFindPrev", 0, 615},   {"cmdFindNext", 600, 615},  {"cmdSend", 1320, 855},
                   {"cmdAdd", 2280, 915},     {"cmdSave", 2280, 855},     {"cmdDelete", 3240, 855},
                   {"cmdArchive", 4200, 975}, {"cmdGrid", 5240, 855},     {"cmdPrint", 6120, 975},
                   {"cmdPrintPopup", 7080, 255}, {"cmdHelp", 7400, 735},  {"cmdClose", 8160, 1335},
                   {"cmdCancel", 8160, 1335}};
    // The order is left, top, width, height. The two buttons stack as a strip beside the grid: 90
    // + 1965 = 2055 is where the delete button starts, and their width of 255 is the grid's left
    // edge.
    c.insertButton = {0, 90, 255, 1965};
    c.deleteItemButton = {0, 2055, 255, 1900};
    c.itemGrid = {255, 90, 8660, 3855};
    c.tabOrder = kFieldOrder;
    return c;
}

InvoiceScreenConfig makeArchive()
{
    InvoiceScreenConfig c;
    c.tables = InvoiceTables::archive();
    c.name = app::screens::frmInvoiceArchive;
    c.caption = "Invoices (Archived Records)";
    c.gridScreen = app::screens::GridInvoiceArch;
    c.helpContext = platform::help::kInvoiceArchive;
    c.reports = {"DataReportsInvoicesArchive", {"InvoicesArchive.dsr", "InvoicesArchiveSummary.rpt"},
                 "Data Reports/InvoicesArchive", 4080};
    c.adds = false;
    c.sends = false;
    c.numberTyped = false;
    c.clientBringsBalance = false;
    c.disablesWhenEmpty = true;
    c.deleteQuestion = "Are you sure you want to delete this record?";
    c.deletedOnShow = "Record has been deleted by another user.";
    c.deletedOnRefresh = kDeletedOrArchived;
    c.checksNumber = false;
    c.billingCaller = "InvoiceArchive";
    c.goTo = &app::AppState::goToArchivedInvoice;
    // cmdAdd, cmdSend and cmdArchive are left out, which makes placeInButtonRow hide them; this
    // has to agree with adds, sends and the empty archive table names.
    c.buttonRow = {{"cmdFindPrev", 120, 615},  {"cmdFindNext", 840, 615},   {"cmdSave", 1680, 855},
                   {"cmdDelete", 2880, 855},   {"cmdGrid", 4200, 855},      {"cmdPrint", 5520, 975},
                   {"cmdPrintPopup", 6480, 255}, {"cmdHelp", 7080, 735},    {"cmdClose", 8040, 1335},
                   {"cmdCancel", 8040, 1335}};
    c.insertButton = {20, 120, 255, 1965};
    c.deleteItemButton = {20, 2080, 255, 1900};
    c.itemGrid = {240, 90, 8660, 3855};
    c.boldMyInfoTitle = true;
    // Both places sit 45 twips left of the header's defaults, which the entry screen keeps.
    c.statusLabel = {6915, 150, 1815, 405};
    c.statusShadow = {6960, 270, 1815, 375};
    c.tabOrder = kFieldOrder;
    return c;
}

} // namespace

void InvoiceScreenConfig::placeInButtonRow(app::Command& button, int top) const
{
    const auto at = std::find_if(buttonRow.begin(), buttonRow.end(), [&button](const ButtonPlace& b) { return b.name == button.name; });
    button.top = top;
    button.height = 495;
    // The end iterator must not be read, so an unlisted button gets fallback numbers: cmdSend on
    // the archive screen ends up at left 0, width 855.
    button.left = at == buttonRow.end() ? 0 : at->left;
    button.width = at == buttonRow.end() ? 855 : at->width;
    // Only switches off. A listed button keeps the shown and enabled state it came with.
    if (at == buttonRow.end()) button.shown = button.enabled = 0;
}

const InvoiceScreenConfig& InvoiceScreenConfig::current()
{
    static const InvoiceScreenConfig c = makeCurrent();
    return c;
}

const InvoiceScreenConfig& InvoiceScreenConfig::archive()
{
    static const InvoiceScreenConfig c = makeArchive();
    return c;
}

const InvoiceScreenConfig& InvoiceScreenConfig::of(const InvoiceTables& tables)
{
    // Only the invoices table name is compared; any name other than the archive's gives the entry
    // screen's description.
    return tables.invoices == archive().tables.invoices ? archive() : current();
}

} // namespace invoices

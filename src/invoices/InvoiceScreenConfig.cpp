#include "invoices/InvoiceScreenConfig.h"

#include "app/ScreenNames.h"
#include "platform/help/Help.h"

namespace invoices {

namespace {

const QString kDeletedOrArchived = "Record has been deleted or archived by another user.";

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
    c.goTo = &app::AppState::goToInvoice;
    c.buttonRow = {{"cmdFindPrev", 0, 615},   {"cmdFindNext", 600, 615},  {"cmdSend", 1320, 855},
                   {"cmdAdd", 2280, 915},     {"cmdSave", 2280, 855},     {"cmdDelete", 3240, 855},
                   {"cmdArchive", 4200, 975}, {"cmdGrid", 5240, 855},     {"cmdPrint", 6120, 975},
                   {"cmdPrintPopup", 7080, 255}, {"cmdHelp", 7400, 735},  {"cmdClose", 8160, 1335},
                   {"cmdCancel", 8160, 1335}};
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
    c.buttonRow = {{"cmdFindPrev", 120, 615},  {"cmdFindNext", 840, 615},   {"cmdSave", 1680, 855},
                   {"cmdDelete", 2880, 855},   {"cmdGrid", 4200, 855},      {"cmdPrint", 5520, 975},
                   {"cmdPrintPopup", 6480, 255}, {"cmdHelp", 7080, 735},    {"cmdClose", 8040, 1335},
                   {"cmdCancel", 8040, 1335}};
    return c;
}

} // namespace

const InvoiceScreenConfig::ButtonPlace* InvoiceScreenConfig::button(const QString& name) const
{
    for (const ButtonPlace& b : buttonRow)
        if (b.name == name) return &b;
    return nullptr;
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
    return tables.invoices == archive().tables.invoices ? archive() : current();
}

} // namespace invoices

/*
 * Builds the table of cases that lets one test body run against different record screens. Each
 * entry pairs a way to open a screen and its seed row with two edits to different columns of that
 * row, one typed by the user and one saved by the other workstation. The lambdas take the screen
 * as its base type and cast it back, so an entry's opener and its lambdas must name the same
 * class, or the cast throws std::bad_cast.
 */
#include "OneRowScreens.h"

#include "accounts/frmAccounts.h"
#include "calendar/frmRoutines.h"
#include "clients/frmMainScreen.h"
#include "expenditures/frmExpenditures.h"
#include "invoices/frmInvoice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTextEdit>

namespace one_row {

// The entries borrow their row text from the header's QByteArray globals through constData(), so
// call this only once those are initialised.
std::vector<OneRowScreen> everyRecordScreen()
{
    using clients::frmMainScreen;
    using expenditures::frmExpenditures;
    using invoices::frmInvoice;
    using Box = std::function<QWidget*(app::RecordScreen&)>;
    // The user's City against the other's Fax on the invoice screens; the Check No against the Remarks on
    // the expenditure screens.
    const auto invoice = [](const char* name, Open open, const char* table, const char* row) {
        // The seeded row holds City Derby and Fax 555 0199, so both new values differ from what is
        // stored.
        return OneRowScreen{name, open, table, row, Box([](app::RecordScreen& s) { return as<frmInvoice>(s).txtCity; }),
                            [](app::RecordScreen& s) { retype(as<frmInvoice>(s).txtCity, "Leeds"); }, "City", "Leeds",
                            "Fax", "555 0777", Box([](app::RecordScreen& s) { return as<frmInvoice>(s).txtFax; }),
                            "555 0777"};
    };
    // The table name must match the one already written into the row's INSERT.
    const auto expenditure = [](const char* name, Open open, const char* table, const char* row) {
        // Retyping selects the seeded 100 first, so the box ends as 2001, not 1002001.
        return OneRowScreen{name, open, table, row,
                            Box([](app::RecordScreen& s) { return as<frmExpenditures>(s).txtCheck; }),
                            [](app::RecordScreen& s) { retype(as<frmExpenditures>(s).txtCheck, "2001"); }, "Check No",
                            "2001", "Remarks", "changed on B",
                            Box([](app::RecordScreen& s) { return as<frmExpenditures>(s).txtRemarks; }), "changed on B"};
    };
    // Values are matched to the struct's fields by position, and swapped strings would still
    // compile. For routines the click toggles a box: the seeded Days is M, so ticking chkDay[2]
    // gives "M, Tu".
    return {
        {"the Main Screen's client tab", opener<frmMainScreen>(), "Clients", kClient,
         [](app::RecordScreen& s) { return as<frmMainScreen>(s).txtCity; },
         [](app::RecordScreen& s) { retype(as<frmMainScreen>(s).txtCity, "Leeds"); }, "City", "Leeds", "Fax",
         "555 0777", [](app::RecordScreen& s) { return as<frmMainScreen>(s).txtFax; }, "555 0777"},
        invoice("invoices", opener<frmInvoice>(invoices::InvoiceTables::current()), "Invoices", kInvoiceRow.constData()),
        invoice("archived invoices", opener<frmInvoice>(invoices::InvoiceTables::archive()), "InvoicesArchive",
                kArchivedInvoiceRow.constData()),
        expenditure("expenditures", opener<frmExpenditures>(expenditures::ExpenditureScreenConfig::current()),
                    "Expenditures", kExpenditureRow.constData()),
        expenditure("archived expenditures", opener<frmExpenditures>(expenditures::ExpenditureScreenConfig::archive()),
                    "ExpendituresArchive", kArchivedExpenditureRow.constData()),
        {"accounts", opener<accounts::frmAccounts>(), "Accounts", kAccount,
         [](app::RecordScreen& s) { return as<accounts::frmAccounts>(s).txtStreet; },
         [](app::RecordScreen& s) { retype(as<accounts::frmAccounts>(s).txtStreet, "4 Low St"); }, "Street",
         "4 Low St", "City", "York", [](app::RecordScreen& s) { return as<accounts::frmAccounts>(s).txtCity; }, "York"},
        {"routines", opener<calendar::frmRoutines>(), "Routines", kRoutine,
         [](app::RecordScreen& s) { return as<calendar::frmRoutines>(s).chkDay[2]; },
         [](app::RecordScreen& s) { as<calendar::frmRoutines>(s).chkDay[2]->click(); }, "Days", "M, Tu", "Duration",
         "1.5 Hours", [](app::RecordScreen& s) { return as<calendar::frmRoutines>(s).cboDuration; }, "1.5 Hours"},
    };
}

} // namespace one_row

#pragma once
// What one invoice screen is. The entry screen and the archived-invoice
// screen are one class; every way in which they differ is a named entry
// here, never a test of a table name in the screen's code.
#include "app/AppState.h"
#include "app/RecordTables.h"
#include "app/ReportPicker.h"
#include "invoices/InvoiceTables.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace invoices {

struct InvoiceScreenConfig {
    InvoiceTables tables;
    QString name;              // the screen's name in the main window (and its object name)
    QString caption;
    QString gridScreen;        // the list its Grid button opens
    int helpContext = 0;
    app::ReportList reports;   // the report picker: its first report is the invoice preview
    bool adds = true;          // Add and Alt+A; a first keystroke on an empty table enters Add
    bool sends = true;         // Send: the e-mail dialog with the invoice attached
    bool numberTyped = true;   // the number box takes typing; otherwise only a pick or a fill writes it
    bool clientBringsBalance = true;   // taking a client puts its Balance into Previous Balance
    bool disablesWhenEmpty = false;    // an empty table leaves the inputs disabled
    QString deleteQuestion;
    QString deletedOnShow;     // the shown row found gone when the screen shows it
    QString deletedOnRefresh;  // ... when the timed re-read finds it gone
    bool checksNumber = true;  // the save tells another invoice's number apart from the table's own refusal of it
    QString billingCaller;     // what the billing pop-up is told about its caller
    std::optional<app::GoToInvoice> app::AppState::*goTo = &app::AppState::goToInvoice;

    // The bottom button row, by button name, in twips. A button not listed is
    // not on this screen.
    struct ButtonPlace {
        QString name;
        int left = 0, width = 0;
    };
    std::vector<ButtonPlace> buttonRow;

    // The form's own places, in twips.
    struct Place {
        int left = 0, top = 0, width = 0, height = 0;
    };
    Place insertButton, deleteItemButton, itemGrid;   // in the items frame
    Place statusLabel{6960, 150, 1815, 405}, statusShadow{7005, 270, 1815, 375};   // the lock label, on the invoice frame
    // The fields in the order Tab and Enter move through them, ahead of every
    // other control; empty: the order the form is built in.
    QStringList tabOrder;
    bool boldMyInfoTitle = false;   // "My Information" in bold

    bool posts() const { return tables.postsBalances(); }
    bool movesToArchive() const { return tables.hasArchiveMove(); }
    // A button of the bottom row at `top` where this screen places it, 495
    // twips high; one it does not place is never shown nor enabled.
    void placeInButtonRow(app::Command& button, int top) const;

    static const InvoiceScreenConfig& current();
    static const InvoiceScreenConfig& archive();
    // The configuration of the screen over these tables.
    static const InvoiceScreenConfig& of(const InvoiceTables& tables);
};

} // namespace invoices

#pragma once
// The program's shared state: what every screen receives instead of free
// globals. The g-names are the ones the screens have always used.
#include "ui/Prompt.h"
#include "app/GoTo.h"
#include "data/Database.h"
#include "data/RecordLock.h"
#include "data/Settings.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace app {

class ScreenServices;

// The shown client's counting settings: which font changes count, the weight
// of each change and whether footnotes and endnotes count. The clients tab
// fills it from the row, the counting settings dialog edits it, the client
// save stores it and the invoice run reads it.
struct ClientCountSettings {
    bool FontBold = false, FontItalic = false, FontUnderline = false, FontName = false, FontSize = false,
         FontCaps = false, FontSub = false, FontSuper = false, FontStrike = false;
    int FontValue = 2;
    bool FootNote = false;
    bool operator==(const ClientCountSettings&) const = default;
};

// How the timers' database work has gone (see TimerTicks.h).
struct TickHealth {
    QSet<QString> failing;      // timers whose last tick failed
    bool told = false;          // the failure has been shown since all last worked
    bool toldOwn = false;       // a timer's own message for its waiting work has been shown
    qint64 busySince = -1;      // tick clock when the file was first found busy
};

struct AppState {
    std::shared_ptr<data::Database> gDatabase;
    data::Identity identity;            // gComputerName, gWorkstationId
    QString gNetworking;                // "" or "Disable"
    QString gTaxRate = "0";
    data::SettingsStore* settings = nullptr;
    ui::Prompt* prompt = nullptr;
    QString programFolder;              // the executable's folder (or the user's data folder)

    bool gPrintCancel = false;

    // The date-entry check: the caller hands the text in gDateEntry,
    // CheckDateEntry sets gDateCheck to "Hold" when it is not a date.
    QString gDateEntry;
    QString gDateCheck;

    // The clients tab and its neighbours.
    ClientCountSettings gClientCountSettings;
    qint64 gClientIndex = 0;            // the client handed to the settings dialog and the payment screens
    std::optional<GoToClient> goToClient;     // for the Main Screen
    QString gInvoiceNumberPart1, gInvoiceNumberPart2, gInvoiceNumberFormat;   // DefInvField1..3 in force
    QString gAddBillingCaller;          // "Invoice" or "InvoiceArchive"
    std::optional<GoToInvoice> goToInvoice;   // for the invoice screen
    std::optional<GoToInvoice> goToArchivedInvoice;   // for the archived-invoice screen
    std::optional<GoToRoutine> goToRoutine;   // for the routine screen
    std::optional<GoToExpenditure> goToExpenditure;           // for the expenditure screen
    std::optional<GoToExpenditure> goToArchivedExpenditure;   // for the archived expenditure screen
    QString gMailLabelSelection, gMailLabelSort;   // for the one-label form

    TickHealth tickHealth;
    // The tables this session has told the user are damaged (by the start's
    // look at the file, or by a screen that could not read its rows). Damage
    // is told once, with the way to restore or repair: a screen or a timer
    // that meets it again says nothing more.
    QStringList damageTold;
    // Rows (table, key) a window has told the user went on another
    // workstation, as the pop-up does for the client it was paying for: the
    // screen behind that still shows the row moves on without telling it again.
    QSet<std::pair<QString, qint64>> goneTold;

    // How screens reach the program around them (the main window, or a
    // test's recording stand-in); null when there is neither.
    ScreenServices* services = nullptr;

    const QString& gComputerName() const { return identity.computerName; }
    const QString& gWorkstationId() const { return identity.workstationId; }
    QString rowMark() const { return identity.rowMark(); }
    bool networkingEnabled() const { return gNetworking.isEmpty(); }
    data::RecordLocks locks() const { return data::RecordLocks(*gDatabase, identity); }
    QString databasePath() const { return programFolder + "/Dictalyne.mdb"; }
};

} // namespace app

#pragma once
// Help pages and the desktop's opener. The help is a folder of HTML pages
// beside the program, one page per context number ("1020.html"), shown in
// the desktop's browser. The opener is replaceable, so tests record what
// would have been opened instead of starting a browser.
#include <QString>
#include <QUrl>
#include <functional>

namespace ui { class Prompt; }

namespace platform::desktop {

using Opener = std::function<bool(const QUrl&)>;
// Replaces the opener for the whole program; an empty function restores the
// desktop's own (QDesktopServices).
void setOpener(Opener opener);
// What the user is told when an opening that was started failed later.
using Failed = std::function<void()>;
// What waits for the opener to end, whatever its outcome.
using Ended = std::function<void()>;
// Opens a file or web address with the desktop's default program, without
// waiting for the desktop: asking its registry first can take seconds (a
// slow file-type lookup) with the windows unpainted, and says nothing the
// opener does not say itself. The opener is started at once; when it ends
// in failure (no program for the type, the program not starting) `failed`
// is run, later, on the windows' thread. Returns false, with `failed` never
// run, when nothing could be started (the file is not there, the desktop
// has no opener); a replaced opener answers at once. When it returns true,
// `ended` runs once the opener has ended, after `failed` where that runs
// (before open returns with a replaced opener); when it returns false,
// `ended` never runs.
bool open(const QUrl& url, Failed failed = {}, Ended ended = {});

} // namespace platform::desktop

namespace platform::help {

// Context numbers of the screens.
constexpr int kListScreens = 1010;
constexpr int kTopics = 1020;            // Help Topics and the Selection Menu
constexpr int kInvoice = 1030;
constexpr int kCalendar = 1090;
constexpr int kMainScreen = 1050;
constexpr int kBackupRestore = 1080;
constexpr int kExpenditures = 1120;
constexpr int kRoutine = 1100;
constexpr int kAccounts = 1110;
constexpr int kInvoiceArchive = 1040;
constexpr int kExpendituresArchive = 1130;
constexpr int kPayments = 1140;          // the payment pop-up and what the payments list does to balances

inline const QString kHelpFailure =
    "Unable to find the Help Topic. If the problem persists, then copy the Dictalyne.chm file from the "
    "Dictalyne CD to the Dictalyne application folder on your hard drive.";

// The page of a context number under the program folder's "help" folder
// (or beside the executable when the program folder is elsewhere); empty
// when neither holds it.
QString pagePath(const QString& programFolder, int context);

// What the user is told when the page of the context number could not be
// shown: the page is missing, or it is there and no browser shows it.
QString failureText(const QString& programFolder, int context);

// Opens the page of the context number. When the page is missing or cannot
// be shown, tells the user (title "Dictalyne Error Message") and returns false.
bool ShowHelp(const QString& programFolder, ui::Prompt* prompt, int context);

} // namespace platform::help

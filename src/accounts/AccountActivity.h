#pragma once
// The activity of the account the accounts screen shows: the expenditures
// charged to it, newest first, ten a page; its sort and column panels; and
// posting mode, whose ticks say which of them have cleared. The screen says
// which account it shows (`pin`), when it comes to the front or leaves, and
// when posting starts and ends; the list, its place and its ticks are kept here.
#include "accounts/PostingSession.h"
#include "accounts/SortAndColumnPanels.h"
#include "accounts/SummaryPrintout.h"

#include <QString>
#include <memory>

class QWidget;

namespace app {
struct AppState;
}
namespace grids {
class ListView;
class SortSearch;
}

namespace accounts {

class AccountActivity {
public:
    // The list placed in `frame`; the panels come with `buildPanels`, once their buttons exist.
    AccountActivity(app::AppState& state, QWidget* frame);
    ~AccountActivity();
    // The sort and column panels over `screen`, opened by the two buttons.
    void buildPanels(QWidget* screen, QWidget* sortButton, QWidget* columnsButton);
    // The saved layout (or the built-in one) read, and the account's rows shown.
    void open(const QString& designation);

    grids::ListView* list() const { return list_; }
    SortAndColumnPanels& panels() const { return *panels_; }
    grids::SortSearch& sortSearch() const { return panels_->sortSearch(); }

    // Another account (or none, ""): its rows, newest first, any filter and sort of the user's dropped.
    void pin(const QString& designation);
    // The account shown now, pinned again only when it is another one (a timed refresh).
    void follow(const QString& designation);
    // After a save or a cancel: another account is pinned; the same one has
    // its rows read again under the user's filter and order.
    void followAndReread(const QString& designation);
    const QString& pinned() const { return pinned_; }

    // Come to the front: what other screens changed meanwhile shows, in the
    // user's order and at the row last left (the first time: the list's poller
    // starts, at the newest row). Posting's ticks stay as they are.
    void cameToFront();
    // Left for another screen: the row at the top is kept for the lists.
    void left();
    // Refresh Grid: the whole activity again, the sort kept (not while posting).
    void refresh();
    // The Index of the highlighted expenditure; 0 or less when none is.
    qint64 highlighted() const;

    bool posting() const { return session_.active(); }
    PostingSession& session() { return session_; }
    // Posting starts on the rows shown, holding `account` (its Index) under
    // this computer's lock: ticks in the Posted column, put first; the panels
    // close. Nothing starts when another workstation holds the account.
    // Throws when the rows cannot be read.
    PostingSession::StartResult startPosting(qint64 account);
    // Back to browsing: no ticks, the rows read again.
    void endPosting();
    // The screen closes: the ticks dropped, the layout kept for the next opening.
    void close();

    // The account's summary with the activity as the user sees it, on the
    // program's printer; the progress box names the page at each row and its
    // Cancel stops the printout at the next row. Throws when printing fails.
    void printSummary(const SummaryAccount& account, bool landscape);

private:
    app::AppState& state_;
    grids::ListView* list_;
    SortAndColumnPanels* panels_ = nullptr;
    PostingSession session_;
    QString pinned_;
    bool pollerStarted_ = false;
};

} // namespace accounts

#pragma once
// What an expenditure does to the money: saving one (new or edited) with the
// balance of the account it is charged to, deleting one or a list's ticked
// rows with the charge taken back, and the archive move, which changes no
// balance.
//
// Each change of one expenditure is one transaction holding the row and every
// account balance it moves: both are written or neither. Balances move by the
// difference between what the row charged before and what it charges now, so
// at any time an account's balance is its opening balance plus the charges of
// its rows (unless the user asked to leave the balance alone).
#include "accounts/AccountBalance.h"
#include "data/Database.h"
#include "data/RecordLock.h"
#include "expenditures/ExpenditureTables.h"

#include <QDate>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace expenditures {

using data::Currency;

// One expenditure as the entry screen hands it over: checked values.
struct Expenditure {
    QString category;                   // the stored text; empty: not written
    std::optional<QDate> date;
    QString time;
    QString account;
    QString description;
    std::optional<Currency> cost;       // an empty box: Null
    std::optional<Currency> tax;
    QString checkNo;
    QString receiptNo;
    QString paidTo;
    QString remarks;
    bool posted = false;
    QString destination;                // stored only for In-Town Travel
    std::optional<double> distance;
};

enum class Outcome {
    Done,
    RowGone,          // the expenditure is no longer in the table
    LockLost,         // an edit whose lock was released elsewhere
    HeldByAnother,    // another computer or another workstation's row mark holds the expenditure
    AccountHeld,      // an account the change would move is held by another: nothing was written
    DuplicateInArchive,
    TooLarge,         // a balance the change would move lies beyond the money range: nothing was written
    Failed,           // any other database failure: nothing was changed
};

struct Result {
    Outcome outcome = Outcome::Done;
    QString holder;        // HeldByAnother, AccountHeld
    QString account;       // AccountHeld
    QString error;         // Failed, DuplicateInArchive, TooLarge
    qint64 index = 0;      // the saved row; for the archive move the new archive row
    bool ok() const { return outcome == Outcome::Done; }
};

// How the save found the row it edits.
enum class SaveMode { Add, Edit, Lookup };

// The list delete's account of each ticked row.
struct RowReport {
    qint64 index = 0;
    Outcome outcome = Outcome::Done;
    QString holder;
    QString account;
    QString shown;   // the row as the user sees it: "Paper" of 01.05.2024 (see shownNames)
};
struct BatchResult {
    bool queryFailed = false;            // the ticked rows could not be read: nothing was done
    QString error;
    std::vector<RowReport> rows;         // one per ticked row, in the order handled
    int done() const;
    std::vector<RowReport> skipped() const;
};

class ExpenditurePosting {
public:
    ExpenditurePosting(std::shared_ptr<data::Database> db, data::Identity me,
                       ExpenditureTables tables = ExpenditureTables::current());

    const ExpenditureTables& tables() const { return tables_; }
    data::Database& database() const { return *db_; }

    // Called with the name of each step of a change before it runs; a test
    // throws from it to see that the whole change is rolled back.
    std::function<void(const char* step)> checkpoint;

    // Saves a new expenditure (index ignored) or the edited row `index`.
    // An Edit must still find this computer's lock (or this workstation's
    // mark) on the row; a Lookup finds it free or ours. `moveBalance` false
    // (the "DO NOT Update Account Balance" tick) leaves every account alone.
    Result save(SaveMode mode, qint64 index, const Expenditure& e, bool moveBalance);

    // Deletes one expenditure; with `moveBalance` the stored cost is taken
    // back from the stored account. With `requiredHolder` the row goes only
    // while its `Select` still holds exactly that (a list's tick).
    Result remove(qint64 index, bool moveBalance, const QString& requiredHolder = {});

    // The rows as the user sees them in the list, by their Index: the
    // description in quotes and the date in the region's form ("Paper" of
    // 01.05.2024), for a message that names them; a row not found has none.
    std::map<qint64, QString> shownNames(const std::vector<qint64>& rows) const;

    // Copies the row into the archive table and deletes it; no balance moves.
    Result archive(qint64 index, const QString& requiredHolder = {});

    // The list's delete and archive move of every row this workstation
    // ticked, all in one transaction: a row no longer ticked by this
    // workstation, or whose account is held, is skipped and reported while
    // the others go. The rows go together, a few statements for all of
    // them; where a balance would pass the largest amount part way, they go
    // one at a time instead, each a savepoint, so the rows that would pass
    // it alone are named. If any statement fails or the transaction cannot
    // be committed nothing went, and every row that would have gone is
    // reported as failed.
    BatchResult removeMarked(bool moveBalances);
    BatchResult archiveMarked();
    // Called by those two as rows go, with how many have gone (0: none
    // went after all).
    std::function<void(int gone)> onRowGone;

    // The rows that carry this workstation's tick, by Index. Throws DbError.
    std::vector<qint64> markedRows() const;

    // What one stored row charges to its account right now: (account, effect).
    struct Charge {
        std::optional<accounts::AccountRow> account;
        Currency effect;
    };

private:
    struct Stored {
        QVariant select;     // "" when free
        QString account;
        std::optional<Currency> cost;
    };
    void step(const char* name) const;
    // One change in the postings' shared frame; `before` runs ahead of its transaction.
    Result asOneChange(const char* commitStep, const std::function<void()>& before, const std::function<Result()>& body);
    // `found` keeps the accounts already looked up by name, for a command of many rows.
    Charge chargeOf(const QString& account, const std::optional<Currency>& cost,
                    std::map<QString, std::optional<accounts::AccountRow>>* found = nullptr) const;
    std::optional<Stored> readStored(qint64 index) const;
    // [Select], Account, Cost from `first` on.
    static Stored storedFrom(const data::Row& row, size_t first);
    void writeRow(SaveMode mode, qint64& index, const Expenditure& e);
    // Why a delete or archive move may not touch the row, if it may not.
    std::optional<Result> refusal(const std::optional<Stored>& stored, const QString& requiredHolder) const;
    BatchResult forEachMarked(bool archive, bool moveBalances);
    // The ticked rows' command as one set: nullopt when it must go row by
    // row, with nothing written.
    std::optional<BatchResult> allAtOnce(const std::vector<qint64>& marked, bool archive, bool moveBalances);
    BatchResult rowByRow(const std::vector<qint64>& marked, const std::function<Result(qint64)>& change);
    // A row change made within a list command joins the command's one
    // transaction, which opens with the first row's change.
    void joinBatch();
    std::optional<data::Database::Transaction>* batch_ = nullptr;

    std::shared_ptr<data::Database> db_;
    data::Identity me_;
    ExpenditureTables tables_;
    accounts::AccountLedger ledger_;
};

} // namespace expenditures

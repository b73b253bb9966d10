// Every question the program asks before a write, with another workstation
// acting on what it is about while it is open. The questions are not listed
// here: each screen the program registers is opened, each of its enabled
// buttons pressed (and each button of a pop-up that press opens), and every
// question the scripted prompt records becomes a row. What a row's question
// is about is what its command writes when every question is answered yes:
// the rows it changes or removes. Then, for each row, the other workstation
// saves a change to that subject, deletes it, or moves it to the archive
// while the question is open, and the question is answered each way: nothing
// of the other's change is written over unless the user was told of it, and
// nothing is written after a delete or an archive move without saying so.
// The box stands as a user's does: before it is answered, and again once the
// other workstation has acted, every screen's timer comes due, so the timed
// re-read runs behind the open question; and whatever the answer, no row
// but those the command writes when nothing happens meanwhile is touched.
// Every table holds a second row beside the subject, for a re-read to move to.
#include "app/MainMDI.h"
#include "app/ScreenRegistry.h"
#include "data/Catalogue.h"
#include "platform/help/Help.h"
#include "program/ScreenCatalogue.h"
#include "support/TestEnv.h"

#include <QAbstractButton>
#include "app/RecordScreen.h"
#include <QPushButton>
#include <QTabWidget>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <iostream>
#include <map>
#include <set>

using testing_support::TestEnv;

namespace {

void settle()
{
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// Another workstation's program, as far as the file knows: its own handle.
struct OtherWorkstation {
    sqlite3* db = nullptr;
    explicit OtherWorkstation(const QString& path)
    {
        sqlite3_open(QFile::encodeName(path).constData(), &db);
        sqlite3_busy_timeout(db, 2000);
    }
    ~OtherWorkstation() { sqlite3_close(db); }
    // False when the file refused it (held by the asking workstation during its question).
    bool run(const QString& sql)
    {
        char* err = nullptr;
        const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err);
        sqlite3_free(err);
        return rc == SQLITE_OK;
    }
};

bool affirmative(ui::Answer a) { return a == ui::Answer::Yes || a == ui::Answer::Ok || a == ui::Answer::Retry; }

std::vector<ui::Answer> answersOf(ui::Buttons b)
{
    switch (b) {
    case ui::Buttons::OkCancel: return {ui::Answer::Ok, ui::Answer::Cancel};
    case ui::Buttons::YesNo: return {ui::Answer::Yes, ui::Answer::No};
    case ui::Buttons::YesNoCancel: return {ui::Answer::Yes, ui::Answer::No, ui::Answer::Cancel};
    case ui::Buttons::RetryCancel: return {ui::Answer::Retry, ui::Answer::Cancel};
    case ui::Buttons::Ok: break;
    }
    return {ui::Answer::Ok};
}

// The answer of a box's buttons that goes the same way as `way`.
ui::Answer sameWay(ui::Buttons b, bool yes)
{
    const std::vector<ui::Answer> all = answersOf(b);
    for (ui::Answer a : all)
        if (affirmative(a) == yes) return a;
    return all.front();
}

// Answers each question as the run says, and runs what the other
// workstation does while the chosen one is open.
struct AskingPrompt : ui::ScriptedPrompt {
    int questionAt = -1;        // which question (0 = first) the other workstation acts during
    std::optional<ui::Answer> answer;   // its answer; before it yes, after it the same way
    std::function<void()> meanwhile;
    int questions = 0;
    int shownAtMeanwhile = -1;  // the boxes shown before the other workstation acted
    // What the screens show: it stays as the user saw it while the question is open.
    std::function<QStringList()> screensShow = [] { return QStringList(); };
    QStringList movedBehind;    // what changed on them behind the open question
    ui::Answer message(const ui::Message& m) override
    {
        ui::ScriptedPrompt::message(m);
        if (m.buttons == ui::Buttons::Ok) return ui::Answer::Ok;
        const int at = questions++;
        if (at == questionAt && meanwhile) {
            shownAtMeanwhile = int(shown.size());
            const QStringList seen = screensShow();
            std::exchange(meanwhile, nullptr)();
            // The box still up: the screens' timers come due again, after the change.
            upAsABox();
            const QStringList now = screensShow();
            for (qsizetype i = 0; i < std::max(seen.size(), now.size()); ++i)
                if (seen.value(i) != now.value(i)) movedBehind << seen.value(i) + " -> " + now.value(i);
        }
        if (at < questionAt || !answer) return sameWay(m.buttons, true);
        if (at == questionAt) return *answer;
        return sameWay(m.buttons, affirmative(*answer));
    }
    // What was shown once the other workstation had acted.
    QString toldSince() const
    {
        QStringList t;
        for (size_t i = size_t(std::max(shownAtMeanwhile - 1, 0)); i < shown.size(); ++i) t << shown[i].text;
        return t.join("\n");
    }
};

// The file as every workstation sees it, row by row, but for the lock marks.
struct Row {
    QString table;
    qint64 key = 0;
    std::map<QString, QString> values;
};
using Digest = std::map<std::pair<QString, qint64>, Row>;

Digest digest(data::Database& db)
{
    Digest d;
    for (const auto& t : db.rows("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'")) {
        const QString table = t[0].toString();
        const QStringList columns = db.columnNames(table);
        for (const auto& r : db.rows(QString("SELECT rowid, * FROM %1").arg(data::quoteName(table)))) {
            Row row{table, r[0].toLongLong(), {}};
            for (int c = 0; c < columns.size(); ++c)
                if (columns[c].compare("Select", Qt::CaseInsensitive) != 0)
                    row.values[columns[c]] = r[size_t(c + 1)].isNull() ? "<null>" : r[size_t(c + 1)].toString();
            d[{table, row.key}] = std::move(row);
        }
    }
    return d;
}

// A row the command writes: what the question is about, and the text column
// the other workstation's save changes in it.
struct Subject {
    QString table;
    qint64 key = 0;
    QString column;
};

// The column of a row a save elsewhere changes: the first text column the
// command changes too, else (a row it removes) its first note, else its first
// plain text column.
QString markedColumn(const QString& table, const Row& before, const Row* after)
{
    const data::TableDef* def = data::Catalogue::instance().table(table);
    if (!def) return {};
    const auto textual = [](const data::ColumnDef& c) { return c.kind == data::Kind::Text || c.kind == data::Kind::Memo; };
    if (after)
        for (const auto& c : def->columns)
            if (textual(c) && before.values.count(c.name) && after->values.count(c.name) &&
                before.values.at(c.name) != after->values.at(c.name))
                return c.name;
    if (after) return {};   // only amounts moved: moved from what is stored, nothing to write over
    for (const auto& c : def->columns)
        if (c.kind == data::Kind::Memo) return c.name;
    for (const auto& c : def->columns)
        if (c.kind == data::Kind::Text && !c.unique && !c.lookup && c.name != "Select") return c.name;
    return {};
}

// The archive twin of a table, where the program moves its rows.
QString archiveOf(const QString& table)
{
    static const std::map<QString, QString> twins = {{"Invoices", "InvoicesArchive"},
                                                     {"InvoiceItems", "InvoiceItemsArchive"},
                                                     {"Expenditures", "ExpendituresArchive"},
                                                     {"Payments", "PaymentsArchive"}};
    const auto t = twins.find(table);
    return t == twins.end() ? QString() : t->second;
}

// One command: a screen's button, then (where it opens a pop-up) the pop-up's.
struct Command {
    QString screen;
    QStringList path;
    QString tab;   // the tab page its button stands on, where the screen has tabs
    QString name() const { return screen + (tab.isEmpty() ? "" : "/" + tab) + ": " + path.join(" > "); }
};

// Brings the tab page named to the front (nothing where none is named).
void showTab(QWidget* screen, const QString& page)
{
    if (page.isEmpty()) return;
    for (QTabWidget* tabs : screen->findChildren<QTabWidget*>())
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->widget(i)->objectName() == page) tabs->setCurrentIndex(i);
    settle();
}

QString buttonName(const QAbstractButton* b) { return b->objectName().isEmpty() ? b->text() : b->objectName(); }

// A screen's or pop-up's commands: its enabled push buttons (a tick box or
// an option is a value being typed, not a command).
std::vector<QAbstractButton*> pressable(QWidget* w)
{
    std::vector<QAbstractButton*> out;
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->isVisible() && b->isEnabled() && !buttonName(b).isEmpty()) out.push_back(b);
    return out;
}

QAbstractButton* buttonOf(QWidget* w, const QString& name)
{
    for (QAbstractButton* b : pressable(w))
        if (buttonName(b) == name) return b;
    return nullptr;
}

// The program on one file with its records, and the other workstation beside it.
struct Program {
    TestEnv env;
    std::unique_ptr<TestEnv::Workstation> ws = env.workstation("ALPHA", "1111");
    AskingPrompt prompt;
    std::unique_ptr<app::MainMDI> mdi;
    QStringList screens;
    OtherWorkstation other{env.dbPath()};

    Program()
    {
        ws->state.prompt = &prompt;
        prompt.screensShow = [this] {
            QStringList texts;
            if (mdi)
                for (QMdiSubWindow* sub : mdi->findChildren<QMdiSubWindow*>())
                    for (QLineEdit* box : sub->findChildren<QLineEdit*>())
                        if (box->isVisible()) texts << (sub->widget() ? sub->widget()->objectName() : QString()) + "." + box->objectName() + "=" + box->text();
            return texts;
        };
        // Nothing the commands open starts a program of the desktop.
        platform::desktop::setOpener([](const QUrl&) { return true; });
        data::Database& db = *ws->state.gDatabase;
        db.execute("INSERT INTO Options ([Name], City) VALUES ('Dictation Pros', 'Springfield')");
        db.execute("INSERT INTO Clients ([Client Name], Street, City, Fax, Balance, [Billing Method]) VALUES "
                   "('Ann', 'Client St', 'Leeds', '0113 496', 120000, 'Gross'), ('Bob', 'Bob St', 'Bath', '', 0, 'Gross'), "
                   "('Aaron', 'Aaron St', 'Hull', '', 0, 'Gross')");
        db.execute("INSERT INTO Routines (Event, Time, Duration, Days) VALUES ('Standup', '09:00 AM', '0.5', 'Mon'), "
                   "('Tidy', '05:00 PM', '0.5', 'Fri')");
        db.execute("INSERT INTO Invoices ([Invoice Number], [Invoice Date], [Client Index], [Client Name], Street, City, "
                   "Fax, Comment, [Previous Balance], Payment, SubTotal, Tax, [Current Balance]) VALUES "
                   "('00001', '2026-12-01', 1, 'Ann', 'Invoice St', 'York', '0113 000', 'first', 0, 0, 120000, 0, 120000), "
                   "('00002', '2026-12-02', 2, 'Bob', 'Bob St', 'Bath', '', 'second', 0, 0, 30000, 0, 30000)");
        db.execute("INSERT INTO InvoiceItems ([Invoice Index], [Client Index], [Client Name], [Item ID], "
                   "[Item Description], [Unit Price], [Tx%], [Total Cost]) VALUES (1, 1, 'Ann', 'A1', 'Letter one', "
                   "120000, 0, 120000), (2, 2, 'Bob', 'B1', 'Letter two', 30000, 0, 30000)");
        db.execute("INSERT INTO InvoicesArchive ([Invoice Number], [Invoice Date], [Client Index], [Client Name], Street, "
                   "Comment, [Previous Balance], Payment, SubTotal, Tax, [Current Balance]) VALUES "
                   "('A-1', '2025-01-01', 1, 'Ann', 'Old St', 'old', 0, 0, 50000, 0, 50000), "
                   "('A-2', '2025-02-01', 2, 'Bob', 'Bob St', 'older', 0, 0, 20000, 0, 20000)");
        db.execute("INSERT INTO Accounts (Designation, Type, Balance) VALUES ('Bank', 'Checking', 500000), "
                   "('Savings', 'Savings', 900000)");
        db.execute("INSERT INTO Expenditures (Category, [Date], Account, Description, Cost, Remarks, Posted) "
                   "VALUES ('Supplies', '2026-05-01', 'Bank', 'Paper', 100000, 'ream', 'NO'), "
                   "('Postage', '2026-05-02', 'Savings', 'Stamps', 110100, 'book', 'NO')");
        db.execute("INSERT INTO ExpendituresArchive (Category, [Date], Account, Description, Cost, Remarks, Posted) "
                   "VALUES ('Supplies', '2025-05-01', 'Bank', 'Toner', 200000, 'old', 'NO'), "
                   "('Supplies', '2025-06-01', 'Savings', 'Ink', 210000, 'older', 'NO')");
        ws->state.gDatabase.reset();
        mdi = std::make_unique<app::MainMDI>(ws->state);
        QObject::connect(&mdi->screens(), &app::ScreenRegistry::registered, [this](const QString& n) { screens << n; });
        app::registerProgramScreens(*mdi);
        if (!mdi->Load()) return;
        mdi->show();
        settle();
    }
    ~Program()
    {
        // A close that asks drops what the run left.
        prompt.questionAt = -1;
        prompt.answer = ui::Answer::No;
        if (mdi) {
            mdi->screens().closeAll();
            mdi->close();
        }
        platform::desktop::setOpener({});
    }
    data::Database& db() { return *ws->state.gDatabase; }

    // Runs the command: opens its screen, presses its button; a pop-up the
    // press opens has the next button pressed, then is closed. Returns the
    // buttons of the pop-up the last press opened (for the commands it offers).
    bool metPopUp = false;
    QStringList run(const Command& c)
    {
        QStringList offered;
        metPopUp = false;
        QWidget* screen = mdi->screens().open(c.screen);
        if (!screen) return offered;
        settle();
        showTab(screen, c.tab);
        QAbstractButton* first = buttonOf(screen, c.path.front());
        if (!first) return offered;
        int level = 0;
        std::set<QWidget*> met;
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || met.count(modal)) return;
            met.insert(modal);
            metPopUp = true;
            QPointer<QWidget> popUp = modal;
            ++level;
            settle();
            if (level < c.path.size()) {
                if (QAbstractButton* b = buttonOf(popUp, c.path[level])) b->click();
            } else if (offered.isEmpty()) {
                for (QAbstractButton* b : pressable(popUp)) offered << buttonName(b);
            }
            if (popUp && popUp->isVisible()) popUp->close();
        });
        watch.start();
        first->click();
        settle();
        watch.stop();
        return offered;
    }
};

// What a command is found to ask and to write.
struct Found {
    Command command;
    std::vector<ui::ScriptedPrompt::Shown> questions;
    std::vector<Subject> subjects;
    // Every row the command changes or removes when nothing happens meanwhile.
    std::set<std::pair<QString, qint64>> touched;
    bool writes = false;
};

// Runs the command with every question answered yes. `p` goes on to the next
// command where this one left the program as it found it (nothing written, no
// pop-up, the screen still browsing), else it is made anew.
Found explore(std::unique_ptr<Program>& p, const Command& c, std::vector<Command>* popUpCommands)
{
    if (!p) p = std::make_unique<Program>();
    p->prompt.shown.clear();
    const Digest before = digest(p->db());
    const QStringList shownBefore = p->prompt.screensShow();
    const QStringList offered = p->run(c);
    Found f{c, {}, {}, {}, false};
    for (const auto& s : p->prompt.shown)
        if (s.kind == "message" && s.buttons != ui::Buttons::Ok) f.questions.push_back(s);
    const Digest after = digest(p->db());
    for (const auto& [key, row] : before) {
        const auto now = after.find(key);
        if (now != after.end() && now->second.values == row.values) continue;
        f.writes = true;
        f.touched.insert(key);
        const QString column = markedColumn(row.table, row, now == after.end() ? nullptr : &now->second);
        if (!column.isEmpty()) f.subjects.push_back({row.table, row.key, column});
    }
    if (after.size() != before.size()) f.writes = true;
    if (popUpCommands && c.path.size() == 1)
        for (const QString& b : offered) popUpCommands->push_back({c.screen, {c.path.front(), b}, c.tab});
    const auto* record = dynamic_cast<app::RecordScreen*>(p->mdi->screens().screen(c.screen));
    // A screen moved to another record (Next, a pick) is not as a new program shows it.
    const QStringList shownAfter = p->prompt.screensShow();
    const bool moved = std::any_of(shownBefore.begin(), shownBefore.end(), [&](const QString& was) {
        const QString box = was.section('=', 0, 0) + "=";
        return std::any_of(shownAfter.begin(), shownAfter.end(),
                           [&](const QString& now) { return now.startsWith(box) && now != was; });
    });
    if (f.writes || p->metPopUp || moved || !f.questions.empty() || !p->mdi->screens().isOpen(c.screen) ||
        (record && record->mode != app::Mode::Browse))
        p.reset();
    return f;
}

enum class Meanwhile { Save, Delete, Archive };
const char* kMarker = "Saved meanwhile";

} // namespace

TEST(QuestionsMeanwhile, NoQuestionsAnswerWritesOverWhatAnotherWorkstationDidWhileItWasOpen)
{
    // The commands: every enabled button of every screen the program registers.
    std::vector<Command> commands;
    {
        Program p;
        for (const QString& name : p.screens) {
            QWidget* s = p.mdi->screens().open(name);
            if (!s) continue;
            settle();
            // The buttons of each tab page, with the page in front.
            QStringList pages = {QString()};
            for (QTabWidget* tabs : s->findChildren<QTabWidget*>())
                for (int i = 0; i < tabs->count(); ++i) pages << tabs->widget(i)->objectName();
            std::set<QString> seen;
            for (const QString& page : pages) {
                showTab(s, page);
                for (QAbstractButton* b : pressable(s))
                    if (seen.insert(buttonName(b)).second) commands.push_back({name, {buttonName(b)}, page});
            }
            p.mdi->screens().close(name);
            settle();
        }
    }
    ASSERT_FALSE(commands.empty());

    std::vector<Found> asking;
    std::vector<Command> popUpCommands;
    std::unique_ptr<Program> explorer;
    for (const Command& c : commands) {
        Found f = explore(explorer, c, &popUpCommands);
        if (!f.questions.empty()) asking.push_back(std::move(f));
    }
    for (const Command& c : popUpCommands) {
        Found f = explore(explorer, c, nullptr);
        commands.push_back(c);
        // A question the press that opened the pop-up asked is its row already.
        const auto opener = std::find_if(asking.begin(), asking.end(), [&](const Found& a) {
            return a.command.screen == c.screen && a.command.path == QStringList{c.path.front()};
        });
        if (opener != asking.end())
            f.questions.erase(std::remove_if(f.questions.begin(), f.questions.end(), [&](const auto& q) {
                return std::any_of(opener->questions.begin(), opener->questions.end(),
                                   [&](const auto& o) { return o.text == q.text; });
            }), f.questions.end());
        if (!f.questions.empty()) asking.push_back(std::move(f));
    }
    explorer.reset();

    int rows = 0, runs = 0;
    QStringList table;
    for (const Found& f : asking) {
        for (size_t q = 0; q < f.questions.size(); ++q) {
            ++rows;
            table << f.command.name() + " | " + f.questions[q].text.left(70) + (f.subjects.empty() ? " | writes no record" : "");
            if (f.subjects.empty()) continue;
            for (Meanwhile m : {Meanwhile::Save, Meanwhile::Delete, Meanwhile::Archive}) {
                if (m == Meanwhile::Archive &&
                    std::none_of(f.subjects.begin(), f.subjects.end(), [](const Subject& s) { return !archiveOf(s.table).isEmpty(); }))
                    continue;
                for (ui::Answer a : answersOf(f.questions[q].buttons)) {
                    ++runs;
                    SCOPED_TRACE((f.command.name() + " | question " + QString::number(q + 1) + " \"" +
                                  f.questions[q].text.left(80) + "\" | meanwhile " +
                                  QString::number(int(m)) + " | answer " + QString::number(int(a)))
                                     .toStdString());
                    Program p;
                    bool acted = true;
                    Digest afterMeanwhile;
                    p.prompt.questionAt = int(q);
                    p.prompt.answer = a;
                    p.prompt.meanwhile = [&] {
                        for (const Subject& s : f.subjects) {
                            const QString t = data::quoteName(s.table);
                            const QString key = QString::number(s.key);
                            if (m == Meanwhile::Save) {
                                acted &= p.other.run(QString("UPDATE %1 SET %2 = '%3' WHERE rowid = %4")
                                                         .arg(t, data::quoteName(s.column), kMarker, key));
                            } else if (m == Meanwhile::Archive && !archiveOf(s.table).isEmpty()) {
                                QStringList cols;
                                for (const QString& c : p.db().columnNames(s.table))
                                    if (c != "Index") cols << data::quoteName(c);
                                acted &= p.other.run(QString("INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE rowid = %4; "
                                                             "DELETE FROM %3 WHERE rowid = %4")
                                                         .arg(data::quoteName(archiveOf(s.table)), cols.join(", "), t, key));
                            } else {
                                acted &= p.other.run(QString("DELETE FROM %1 WHERE rowid = %2").arg(t, key));
                            }
                        }
                        afterMeanwhile = digest(p.db());
                    };
                    p.run(f.command);
                    if (p.prompt.shownAtMeanwhile < 0) continue;   // the question did not come this time
                    EXPECT_TRUE(acted) << "the file was held while the question was open";
                    EXPECT_TRUE(p.prompt.movedBehind.isEmpty())
                        << "the screen changed behind the open question: " << p.prompt.movedBehind.join("; ").toStdString();
                    const QString told = p.prompt.toldSince();
                    const Digest now = digest(p.db());
                    // Only the subject and what its write moves: never the record a screen showed by the time the answer came.
                    for (const auto& [key, row] : afterMeanwhile) {
                        const auto was = now.find(key);
                        if (was != now.end() && was->second.values == row.values) continue;
                        EXPECT_TRUE(f.touched.count(key))
                            << row.table.toStdString() << " " << key.second << " "
                            << (was == now.end() ? "removed" : "changed") << ", which the command does not touch; told: "
                            << told.toStdString();
                    }
                    if (m == Meanwhile::Save) {
                        // Nothing written over unseen: the other's change stands, or the user was told of it.
                        for (const Subject& s : f.subjects) {
                            // Where it stands: in its row, or in the archive the command moved the row to.
                            bool stands = false;
                            for (const QString& t : {s.table, archiveOf(s.table)})
                                if (!t.isEmpty())
                                    stands |= p.db().scalar(QString("SELECT COUNT(*) FROM %1 WHERE %2 = ?")
                                                                .arg(data::quoteName(t), data::quoteName(s.column)),
                                                            {QString(kMarker)}).toInt() > 0;
                            EXPECT_TRUE(stands || told.contains(kMarker))
                                << s.table.toStdString() << " " << s.key << " " << s.column.toStdString()
                                << " written over unseen; told: " << told.toStdString();
                        }
                    } else {
                        // Nothing written after the subject went without saying so.
                        const bool wrote = now.size() != afterMeanwhile.size() ||
                                           std::any_of(now.begin(), now.end(), [&](const auto& r) {
                                               const auto was = afterMeanwhile.find(r.first);
                                               return was == afterMeanwhile.end() || was->second.values != r.second.values;
                                           });
                        const QString word = m == Meanwhile::Delete ? "deleted" : "archive";
                        EXPECT_TRUE(!wrote || told.contains(word, Qt::CaseInsensitive))
                            << "written after the record was " << word.toStdString() << " elsewhere, unsaid; told: "
                            << told.toStdString();
                    }
                }
            }
        }
    }
    // The table's size, for the record: the questions found and the runs made.
    QStringList pressed;
    for (const Command& c : commands) pressed << c.name();
    std::cout << "[ questions ] " << commands.size() << " commands pressed (" << popUpCommands.size()
              << " of them in pop-ups): " << pressed.join(", ").toStdString() << "\n[ questions ] " << rows
              << " questions over " << asking.size() << " commands, " << runs << " runs:\n  "
              << table.join("\n  ").toStdString() << std::endl;
    EXPECT_GT(rows, 0);
}

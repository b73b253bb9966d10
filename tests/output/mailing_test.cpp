// The client mailing chooser: group or individual e-mailing through the mail
// layer, and no completion message after a failed mailing.
#include "output/frmOutlook.h"
#include "app/frmProgress.h"
#include "grids/GridClients.h"
#include "support/BusyFile.h"
#include "support/ProgramWindow.h"
#include "support/TestEnv.h"
#include "OutputTestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace output;
using testing_support::TestEnv;

namespace {

// Points the workstation's sendmail command at a stand-in that keeps each
// message it is handed, one file each, in the returned folder.
QString sendmailIntoSpool(TestEnv& env, TestEnv::Workstation& ws)
{
    const QString spool = env.folder() + "/spool";
    QDir().mkpath(spool);
    const QString script = env.writeScript("fake-sendmail.sh",
                                           QString("#!/bin/sh\ncat > \"$(mktemp '%1/msg.XXXXXX')\"\n").arg(spool));
    ws.settings->write("Options", "Dictalyne", "MailSendCommand", script);
    return spool;
}

class RecordingMailing : public ClientMailing {
public:
    struct Call {
        QString mode, query;
        QVariantList params;
        QString subject, salutation, message;
    };
    std::vector<Call> calls;
    bool result = true;
    bool progressGiven = false;
    ui::Prompt* prompt = nullptr;
    platform::mail::MailingResult SendOutlookMail(const QString& mode, const QString& query, const QVariantList& params,
                                                  const MailingForm& form) override
    {
        calls.push_back({mode, query, params, form.subject, form.salutation, form.message});
        progressGiven = form.progress != nullptr;
        platform::mail::MailingResult r;
        r.clients = 1;
        r.handedOver = result ? 1 : 0;
        r.stopped = !result;
        if (!result && prompt) prompt->info("An Error was encountered trying to open the mail program \"sendmail\".");
        return r;
    }
};

const QString kQuery = "SELECT * FROM [Clients] WHERE [Select] = ? ORDER BY [e-mail]";

class MailingChooser : public ::testing::Test {
protected:
    void SetUp() override
    {
        ws = env.workstation();
        mailing.prompt = ws->prompt.get();
        dialog = std::make_unique<frmOutlook>(ws->state, mailing);
        dialog->myQuery = kQuery;
        dialog->myParams = {"x1111"};
    }
    TestEnv env;
    std::unique_ptr<TestEnv::Workstation> ws;
    RecordingMailing mailing;
    std::unique_ptr<frmOutlook> dialog;
};

TEST_F(MailingChooser, OpensOnTheChoiceWithTheSalutationTemplates)
{
    EXPECT_EQ(dialog->windowTitle(), "Email");
    EXPECT_FALSE(dialog->Frame1->isHidden());
    EXPECT_FALSE(dialog->Frame3->isHidden());
    EXPECT_TRUE(dialog->Frame2->isHidden());
    EXPECT_TRUE(dialog->ProgressBar1->isHidden());
    ASSERT_EQ(dialog->cboSalutation->count(), 4);
    EXPECT_EQ(dialog->cboSalutation->itemText(3), "");
    EXPECT_EQ(dialog->cboSalutation->currentText(), "{Client Name},");
}

TEST_F(MailingChooser, GroupMailingHandsTheBoundQueryAndClosesQuietly)
{
    dialog->cmdGroup->click();
    ASSERT_EQ(mailing.calls.size(), 1u);
    EXPECT_EQ(mailing.calls[0].mode, "Group");
    EXPECT_EQ(mailing.calls[0].query, kQuery);
    EXPECT_EQ(mailing.calls[0].params, QVariantList{"x1111"});
    EXPECT_TRUE(ws->prompt->shown.empty());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(MailingChooser, IndividualMailingTakesTheFormAndReportsCompletion)
{
    dialog->cmdSingle->click();
    EXPECT_TRUE(dialog->Frame1->isHidden());
    EXPECT_FALSE(dialog->Frame2->isHidden());
    EXPECT_TRUE(mailing.calls.empty()) << "nothing is sent before Send";

    dialog->txtSubject->setText("Holiday hours");
    dialog->cboSalutation->setCurrentIndex(1);
    dialog->txtMessage->setPlainText("We close on the 24th.");
    dialog->cmdSend->click();
    ASSERT_EQ(mailing.calls.size(), 1u);
    EXPECT_EQ(mailing.calls[0].mode, "Single");
    EXPECT_EQ(mailing.calls[0].salutation, "Dear {Client Name},");
    EXPECT_EQ(mailing.calls[0].subject, "Holiday hours");
    EXPECT_EQ(mailing.calls[0].message, "We close on the 24th.");
    EXPECT_EQ(ws->prompt->lastText(), "E-mailing Completed");
    EXPECT_EQ(ws->prompt->lastTitle(), "Dictalyne");
    EXPECT_TRUE(mailing.progressGiven);
}

// A salutation typed is sent as typed: a listed one that begins with the
// typing is not filled in.
TEST_F(MailingChooser, ATypedSalutationIsSentAsTyped)
{
    dialog->show();
    dialog->cmdSingle->click();
    QApplication::setActiveWindow(dialog.get());
    dialog->cboSalutation->setFocus();
    dialog->cboSalutation->clearEditText();
    QTest::keyClicks(dialog->cboSalutation->lineEdit(), "Dear");
    EXPECT_EQ(dialog->cboSalutation->currentText().toStdString(), "Dear");
    dialog->cmdSend->click();
    ASSERT_EQ(mailing.calls.size(), 1u);
    EXPECT_EQ(mailing.calls[0].salutation, "Dear");
}

TEST_F(MailingChooser, FailedMailingIsNeverReportedAsCompleted)
{
    mailing.result = false;
    dialog->cmdSingle->click();
    dialog->cboSalutation->setEditText("Greetings,");
    dialog->cmdSend->click();
    ASSERT_EQ(mailing.calls.size(), 1u);
    EXPECT_EQ(mailing.calls[0].salutation, "Greetings,");
    EXPECT_FALSE(ws->prompt->texts().contains("E-mailing Completed"));
    EXPECT_EQ(ws->prompt->lastText(), "An Error was encountered trying to open the mail program \"sendmail\".");
}

// Group E-mailing whose ticked clients cannot be read (another program holds
// the file whole): the busy file told once, and the chooser stays open for
// the same choice once the file is free, as after a failed Send.
TEST(MailingThroughTheMailLayer, AGroupMessageTheFileRefusesKeepsTheChooser)
{
    TestEnv env;
    auto ws = env.workstation("ALPHA", "1111");
    ws->state.gDatabase->execute(
        "INSERT INTO Clients ([Client Name], [e-mail], [Select]) VALUES ('Acme Legal', 'a@acme.example', 'x1111')");
    MailLayerMailing mailing(ws->state);
    frmOutlook dialog(ws->state, mailing);
    dialog.myQuery = kQuery;
    dialog.myParams = {"x1111"};
    dialog.show();
    {
        testing_support::BusyWaiterDoubleInPlace waiter;
        testing_support::HeldFile other(env.dbPath(), testing_support::HeldFile::Hold::Whole);
        ASSERT_TRUE(other.holding());
        QTest::mouseClick(dialog.cmdGroup, Qt::LeftButton);
    }
    EXPECT_EQ(ws->prompt->texts(), QStringList{data::fileBusyText()});
    EXPECT_TRUE(dialog.isVisible()) << "the chooser closed";
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.Frame1->isHidden()) << "the choice is still there";
}

// The chooser on the mail layer, with a sendmail stand-in that keeps every
// message it is handed.
TEST(MailingThroughTheMailLayer, IndividualMessagesGreetEachMarkedClient)
{
    TestEnv env;
    auto ws = env.workstation("ALPHA", "1111");
    auto& db = *ws->state.gDatabase;
    db.execute("INSERT INTO Clients ([Client Name], [e-mail], [Select]) VALUES ('Acme Legal', 'a@acme.example', 'x1111')");
    db.execute("INSERT INTO Clients ([Client Name], [e-mail], [Select]) VALUES ('Baker Clinic', 'b@baker.example', 'x1111')");
    db.execute("INSERT INTO Clients ([Client Name], [e-mail], [Select]) VALUES ('Cole & Co', 'c@cole.example', NULL)");
    const QString spool = sendmailIntoSpool(env, *ws);

    MailLayerMailing mailing(ws->state);
    frmOutlook dialog(ws->state, mailing);
    dialog.myQuery = kQuery;
    dialog.myParams = {"x1111"};
    dialog.cmdSingle->click();
    dialog.txtSubject->setText("Holiday hours");
    dialog.cboSalutation->setCurrentIndex(1);
    dialog.txtMessage->setPlainText("We close on the 24th.");
    dialog.cmdSend->click();

    EXPECT_EQ(ws->prompt->lastText(), "E-mailing Completed");
    QStringList bodies;
    for (const QString& name : QDir(spool).entryList(QDir::Files)) {
        QFile m(spool + "/" + name);
        ASSERT_TRUE(m.open(QIODevice::ReadOnly));
        bodies << QString::fromUtf8(m.readAll());
    }
    ASSERT_EQ(bodies.size(), 2) << "only the marked clients";
    EXPECT_TRUE(bodies.join("\n").contains("Dear Acme Legal,"));
    EXPECT_TRUE(bodies.join("\n").contains("Dear Baker Clinic,"));
    EXPECT_FALSE(bodies.join("\n").contains("Cole"));
}

// Acme Legal, Baker Clinic and Cole & Co, each with an address, ticked on this workstation.
void addMarkedClients(data::Database& db)
{
    for (const char* name : {"Acme Legal", "Baker Clinic", "Cole & Co"})
        db.execute("INSERT INTO Clients ([Client Name], [e-mail], [Select]) VALUES (?, ?, 'x1111')",
                   {name, QString(name).left(4).toLower() + "@clients.example"});
}

// The chooser on the mail layer, as the user drives it: Individual E-mailing,
// a subject and a message, Send. `listOrder`: the clients as the clients list
// shows them. Returns the chooser's result.
int sendIndividually(TestEnv::Workstation& ws, const std::vector<qint64>& listOrder = {})
{
    MailLayerMailing mailing(ws.state);
    frmOutlook dialog(ws.state, mailing);
    dialog.myQuery = kQuery;
    dialog.myParams = {"x1111"};
    dialog.myListOrder = listOrder;
    dialog.cmdSingle->click();
    dialog.txtSubject->setText("Holiday hours");
    dialog.txtMessage->setPlainText("We close on the 24th.");
    dialog.cmdSend->click();
    return dialog.result();
}

// Points the workstation's sendmail command at a stand-in that keeps each
// message in `spool`; before the message that follows `before` others it
// touches `underWay` and runs `hold` (a shell line: the mail program's delay).
void sendmailHoldingOne(TestEnv& env, TestEnv::Workstation& ws, const QString& spool, int before,
                        const QString& underWay, const QString& hold)
{
    QDir().mkpath(spool);
    const QString script = env.writeScript(
        "holding-sendmail.sh", QString("#!/bin/sh\nif [ \"$(ls '%1' | wc -l)\" -eq %2 ]; then touch '%3'; %4\nfi\n"
                                       "cat > \"$(mktemp '%1/msg.XXXXXX')\"\n")
                                   .arg(spool)
                                   .arg(before)
                                   .arg(underWay, hold));
    ws.settings->write("Options", "Dictalyne", "MailSendCommand", script);
}

} // namespace

// Through the chooser's Send: the program's progress box counts the clients,
// and its Cancel at the first, a middle or the last client stops the mailing
// there. The messages before it went out; the chooser says how far it went
// and never that the mailing was completed.
TEST(MailingThroughTheMailLayer, TheProgressBoxsCancelStopsAtAnyClient)
{
    for (int stopAt : {1, 2, 3}) {
        SCOPED_TRACE(stopAt);
        TestEnv env;
        auto ws = env.workstation("ALPHA", "1111");
        addMarkedClients(*ws->state.gDatabase);
        const QString spool = sendmailIntoSpool(env, *ws);
        ws->services->cancelFlag = &ws->state.gPrintCancel;
        ws->services->cancelAtText = stopAt;

        const int result = sendIndividually(*ws);

        EXPECT_EQ(QDir(spool).entryList(QDir::Files).size(), stopAt - 1);
        ASSERT_EQ(int(ws->services->progress.size()), stopAt);
        EXPECT_EQ(ws->services->progress.front(), "E-mailing Client 1 of 3 Clients.");
        EXPECT_EQ(ws->services->progress.back(), QString("E-mailing Client %1 of 3 Clients.").arg(stopAt));
        EXPECT_FALSE(ws->prompt->texts().contains("E-mailing Completed"));
        EXPECT_TRUE(ws->prompt->lastText().startsWith("E-mailing was cancelled.")) << ws->prompt->lastText().toStdString();
        EXPECT_FALSE(ws->state.gPrintCancel);
        EXPECT_EQ(result, QDialog::Accepted);
    }
}

// A Cancel pressed while the last message is handed over (the mail program
// takes a moment over it) comes too late to stop that message, but it is not
// lost: the chooser tells the mailing as cancelled, never as completed.
TEST(MailingThroughTheMailLayer, ACancelWhileTheLastMessageGoesIsNotLost)
{
    TestEnv env;
    auto ws = env.workstation("ALPHA", "1111");
    addMarkedClients(*ws->state.gDatabase);
    const QString spool = env.folder() + "/spool";
    const QString busy = env.folder() + "/last-under-way";
    sendmailHoldingOne(env, *ws, spool, 2, busy, "sleep 0.5");
    // The user presses Cancel once the last message is under way.
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (QFile::exists(busy)) {
            ws->state.gPrintCancel = true;
            user.stop();
        }
    });
    user.start(10);

    sendIndividually(*ws);

    EXPECT_FALSE(user.isActive()) << "the Cancel was pressed";
    EXPECT_EQ(QDir(spool).entryList(QDir::Files).size(), 3) << "the last message went whole";
    EXPECT_FALSE(ws->prompt->texts().contains("E-mailing Completed"));
    EXPECT_EQ(ws->prompt->lastText(),
              "E-mailing was cancelled while the last message was being sent, too late to stop it. 3 of the 3 ticked "
              "clients had been mailed, the last Cole & Co; those messages cannot be called back.");
}

// The chooser says which program individual messages go out through, as this
// workstation's settings name it.
TEST(MailingChooserText, NamesTheMailProgramTheSettingsName)
{
    TestEnv env;
    auto ws = env.workstation("ALPHA", "1111");
    RecordingMailing mailing;
    const auto explanation = [&] {
        frmOutlook dialog(ws->state, mailing);
        QStringList texts;
        for (QLabel* l : dialog.Frame3->findChildren<QLabel*>()) texts << l->text();
        return texts.join(' ');
    };
    EXPECT_TRUE(explanation().contains("The e-mails will go straight out through sendmail without any previewing."));
    EXPECT_FALSE(explanation().contains("Outlook"));
    ws->settings->write("Options", "Dictalyne", "MailSendCommand", "/usr/bin/msmtp -t --account=office");
    EXPECT_TRUE(explanation().contains("The e-mails will go straight out through msmtp without any previewing."));
}

namespace {

// Clients 1 to n, each with an address.
struct ClientRows {
    std::vector<QByteArray> own;
    std::vector<const char*> sql;
    explicit ClientRows(int n)
    {
        for (int i = 1; i <= n; ++i)
            own.push_back(QString("INSERT INTO Clients ([Client Name], [e-mail], [Billing Method]) VALUES "
                                  "('Client %1', 'client%1@example.com', 'Gross')").arg(i).toUtf8());
        for (const QByteArray& row : own) sql.push_back(row.constData());
    }
};

// A mail program that takes a second over each message and keeps it, one
// file each, in the returned folder; the message after n others touches
// under-way-n in the program folder as it begins.
QString slowSendmail(testing_support::ProgramWindow& p)
{
    const QString spool = p.env.folder() + "/spool";
    QDir().mkpath(spool);
    const QString script = p.env.writeScript(
        "slow-sendmail.sh", QString("#!/bin/sh\ntouch '%2/under-way-'$(ls '%1' | wc -l)\nsleep 1\n"
                                    "cat > \"$(mktemp '%1/msg.XXXXXX')\"\n")
                                .arg(spool, p.env.folder()));
    p.ws->settings->write("Options", "Dictalyne", "MailSendCommand", script);
    return spool;
}

// The clients list, every client ticked on it.
grids::GridClients* clientsAllTicked(testing_support::ProgramWindow& p)
{
    auto* list = dynamic_cast<grids::GridClients*>(p.mdi->openScreen(app::screens::GridClients));
    if (list) p.ws->state.gDatabase->execute("UPDATE Clients SET [Select] = ?", {list->engine().rowMark()});
    return list;
}

// Once the chooser shows: Individual, the subject, the message if any, then
// Send (whose click returns when the mailing ends).
void whenTheChooserShowsSendIndividually(const QString& message = QString(), bool* driven = nullptr)
{
    QTimer::singleShot(0, [message, driven] {
        auto* chooser = qobject_cast<frmOutlook*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        if (driven) *driven = true;
        QTest::mouseClick(chooser->cmdSingle, Qt::LeftButton);
        chooser->txtSubject->setText("Holiday hours");
        if (!message.isEmpty()) QTest::keyClicks(chooser->txtMessage, message);
        QTest::mouseClick(chooser->cmdSend, Qt::LeftButton);
    });
}

// The progress box, shown with this line; else nullptr.
app::frmProgress* progressBoxShowing(const QString& line)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<app::frmProgress*>(w);
        if (box && box->isVisible() && box->lblProgress->text() == line) return box;
    }
    return nullptr;
}

} // namespace

// Individual e-mailing in the whole program, from the clients list, with a
// mail program that takes a second per message: the progress box over the
// modal chooser paints its count while each message goes, and Alt+C — the
// key the user presses, going where the focus is — is its Cancel: the
// mailing stops before the next client and nothing is typed into the
// chooser's Message box.
TEST(MailingInTheProgram, TheProgressBoxOverTheChooserShowsAndItsCancelStopsTheMailing)
{
    const ClientRows rows(8);
    testing_support::ProgramWindow p(rows.sql);
    const QString spool = slowSendmail(p);
    grids::GridClients* list = clientsAllTicked(p);
    ASSERT_NE(list, nullptr);

    QString seen;             // the box's line when the key was pressed
    QString messageAfter;     // the chooser's Message box after it
    bool chooserDriven = false;
    // The user at the chooser (a timer never fires again while its own slot
    // runs, so the box is watched by another).
    whenTheChooserShowsSendIndividually("We close on the 24th.", &chooserDriven);
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!seen.isEmpty()) return;
        // Pressed while the second message is with the mail program.
        app::frmProgress* box = progressBoxShowing("E-mailing Client 2 of 8 Clients.");
        if (box && QFile::exists(p.env.folder() + "/under-way-1")) {
            seen = box->lblProgress->text();
            QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
            ASSERT_NE(focus, nullptr);
            QTest::keyClick(focus, Qt::Key_C, Qt::AltModifier);
            for (QWidget* c : QApplication::topLevelWidgets())
                if (auto* o = qobject_cast<frmOutlook*>(c)) messageAfter = o->txtMessage->toPlainText();
        }
    });
    watch.start(20);
    QTest::mouseClick(list->cmdEmail, Qt::LeftButton);
    watch.stop();

    ASSERT_TRUE(chooserDriven);
    EXPECT_EQ(seen, "E-mailing Client 2 of 8 Clients.");
    EXPECT_EQ(messageAfter, "We close on the 24th.");
    EXPECT_EQ(QDir(spool).entryList(QDir::Files).size(), 2) << "the message under way when Cancel was pressed goes whole";
    EXPECT_TRUE(p.ws->prompt->lastText().startsWith("E-mailing was cancelled.")) << p.ws->prompt->lastText().toStdString();
    EXPECT_FALSE(p.ws->prompt->texts().contains("E-mailing Completed"));
}

// A Cancel of individual e-mailing closes the chooser, and what the user
// typed for it is not lost: the next Email of the session shows the subject,
// the salutation and the message again under Individual E-mailing, for the
// clients not yet mailed. A mailing that went out whole leaves nothing behind.
TEST(MailingInTheProgram, ACancelledIndividualMailingKeepsItsSubjectAndMessageForTheNextChooser)
{
    const ClientRows rows(4);
    testing_support::ProgramWindow p(rows.sql);
    const QString spool = slowSendmail(p);
    grids::GridClients* list = clientsAllTicked(p);
    ASSERT_NE(list, nullptr);

    bool cancelled = false;
    whenTheChooserShowsSendIndividually("We close on the 24th.");
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (cancelled) return;
        if (app::frmProgress* box = progressBoxShowing("E-mailing Client 2 of 4 Clients.")) {
            cancelled = true;
            QTest::mouseClick(box->cmdCancel, Qt::LeftButton);
        }
    });
    watch.start(20);
    QTest::mouseClick(list->cmdEmail, Qt::LeftButton);
    watch.stop();
    ASSERT_TRUE(cancelled);
    ASSERT_TRUE(p.ws->prompt->lastText().startsWith("E-mailing was cancelled.")) << p.ws->prompt->lastText().toStdString();

    // The user opens Email again: the choice, then Individual E-mailing as they left it.
    QString choiceShown, subject, salutation, message;
    QTimer::singleShot(0, [&] {
        auto* chooser = qobject_cast<frmOutlook*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        choiceShown = chooser->Frame1->isHidden() ? "individual" : "choice";
        QTest::mouseClick(chooser->cmdSingle, Qt::LeftButton);
        subject = chooser->txtSubject->text();
        salutation = chooser->cboSalutation->currentText();
        message = chooser->txtMessage->toPlainText();
        chooser->reject();
    });
    QTest::mouseClick(list->cmdEmail, Qt::LeftButton);
    EXPECT_EQ(choiceShown, "choice");
    EXPECT_EQ(subject, "Holiday hours");
    EXPECT_EQ(salutation, "{Client Name},");
    EXPECT_EQ(message, "We close on the 24th.");
}

namespace {

// A mail cannot be called back: Esc on the mailing's progress box and its
// close button stop individual e-mailing as its Cancel does, before the next
// client, and no "E-mailing Completed" follows. The box says it is mailing,
// not printing.
TEST(MailingInTheProgram, EscAndTheCloseButtonOfTheProgressBoxStopTheMailingAsCancelDoes)
{
    struct Case {
        const char* name;
        std::function<void(app::frmProgress&)> stop;
    };
    const Case cases[] = {
        {"Esc", [](app::frmProgress& box) { QTest::keyClick(&box, Qt::Key_Escape); }},
        {"the close button", [](app::frmProgress& box) { box.close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ClientRows rows(4);
        testing_support::ProgramWindow p(rows.sql);
        const QString spool = slowSendmail(p);
        grids::GridClients* list = clientsAllTicked(p);
        ASSERT_NE(list, nullptr);

        QString title;
        bool stillShownAfter = false;
        whenTheChooserShowsSendIndividually();
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!title.isEmpty()) return;
            if (app::frmProgress* box = progressBoxShowing("E-mailing Client 2 of 4 Clients.")) {
                title = box->windowTitle();
                c.stop(*box);
                stillShownAfter = box->isVisible();
            }
        });
        watch.start(20);
        QTest::mouseClick(list->cmdEmail, Qt::LeftButton);
        watch.stop();

        EXPECT_EQ(title, "E-mailing");
        EXPECT_TRUE(stillShownAfter) << "the box stays until the mailing has stopped, as after Cancel";
        // Pressed as the second client's turn came: its message went whole
        // or not at all, none after it.
        EXPECT_LE(QDir(spool).entryList(QDir::Files).size(), 2);
        EXPECT_TRUE(p.ws->prompt->lastText().startsWith("E-mailing was cancelled.")) << p.ws->prompt->lastText().toStdString();
        EXPECT_FALSE(p.ws->prompt->texts().contains("E-mailing Completed"));
    }
}

} // namespace

namespace {

// Both explanations of the chooser stand whole in its frame, whatever program
// the messages go out through; the chooser has no minimise or maximise button.
TEST(MailingChooserText, BothExplanationsStandWholeAndTheChooserCannotBeMinimisedOrMaximised)
{
    TestEnv env;
    auto ws = env.workstation("ALPHA", "1111");
    RecordingMailing mailing;
    for (const char* command : {"", "/usr/bin/msmtp -t --account=office", "/opt/mail/bin/postfix-sendmail-wrapper -t"}) {
        SCOPED_TRACE(command);
        ws->settings->write("Options", "Dictalyne", "MailSendCommand", command);
        frmOutlook dialog(ws->state, mailing);
        dialog.show();
        QCoreApplication::processEvents();
        const QList<QLabel*> texts = dialog.Frame3->findChildren<QLabel*>();
        ASSERT_EQ(texts.size(), 2);
        int below = 0;
        for (QLabel* l : texts) {
            SCOPED_TRACE(l->text().toStdString());
            EXPECT_LE(l->heightForWidth(l->width()), l->height()) << "the text's last line is cut";
            EXPECT_GE(l->y(), below) << "over the text before it";
            EXPECT_LE(l->geometry().bottom(), dialog.Frame3->contentsRect().bottom());
            below = l->geometry().bottom();
        }
        EXPECT_TRUE(texts[1]->text().endsWith("without any previewing."));
        output_tests::expectNoMinimiseOrMaximise(dialog);
    }
}

} // namespace

// A Cancel pressed while a mail program takes long over a message is taken
// at once: the progress box says so, and where the mailing stops, while that
// message is still under way.
TEST(MailingThroughTheMailLayer, ACancelDuringASlowMessageIsToldAtOnce)
{
    TestEnv env;
    auto ws = env.workstation("ALPHA", "1111");
    addMarkedClients(*ws->state.gDatabase);
    const QString spool = env.folder() + "/spool";
    const QString underWay = env.folder() + "/under-way";
    const QString go = env.folder() + "/go";
    // The first message waits for the go file (and gives up after some hundred looks, so a go never given fails it).
    sendmailHoldingOne(env, *ws, spool, 0, underWay,
                       "n=0; while [ ! -e '" + go + "' ]; do n=$((n+1)); [ $n -lt 1000 ] || exit 1; sleep 0.02; done");
    const QString stops = "Cancelled: e-mailing stops after the message being sent (Client 1 of 3 Clients).";
    bool cancelled = false;
    int sentWhenTold = -1;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (!cancelled && QFile::exists(underWay)) {
            ws->state.gPrintCancel = true;   // the user presses Cancel
            cancelled = true;
        } else if (cancelled && !ws->services->progress.empty() && ws->services->progress.back() == stops) {
            sentWhenTold = int(QDir(spool).entryList(QDir::Files).size());
            QFile(go).open(QIODevice::WriteOnly);   // the mail program is done with the message
            user.stop();
        }
    });
    user.start(10);

    sendIndividually(*ws);

    EXPECT_TRUE(cancelled);
    EXPECT_EQ(sentWhenTold, 0) << "the box did not say the Cancel was taken while the message was under way";
    EXPECT_EQ(QDir(spool).entryList(QDir::Files).size(), 1) << "the message under way went whole, no other";
    EXPECT_EQ(ws->prompt->lastText(),
              "E-mailing was cancelled. 1 of the 3 ticked clients had been mailed, the last Acme Legal; those "
              "messages cannot be called back. No message was sent to Baker Clinic or the clients after it in the "
              "list.");
}

// A mailing that stops part way (Cancel, or a mail program that cannot be
// started) says it sent nothing to "the clients after it in the list"; the
// ticked clients among them that have no address are named with why, so the
// stop is not read as what kept a message from them.
TEST(MailingThroughTheMailLayer, AMailingStoppedPartWayNamesTheClientsAfterItThatHaveNoAddress)
{
    struct Case {
        const char* name;
        int cancelAt;          // the progress text whose showing is the user's Cancel (0: none)
        bool noMailProgram;
        QString says;
    };
    const QString noAddress = "2 of the 5 ticked clients could not be mailed:\n\nDunn Partners: no e-mail address.\n"
                              "Evans: no e-mail address.";
    const Case cases[] = {
        {"cancelled during the first message", 2, false,
         "E-mailing was cancelled. 1 of the 5 ticked clients had been mailed, the last Acme Legal; those messages "
         "cannot be called back. No message was sent to Sch\u00e4fer & Co or the clients after it in the list.\n\n"
             + noAddress},
        {"cancelled before the first message", 1, false, "E-mailing was cancelled. No message was sent.\n\n" + noAddress},
        {"the mail program cannot be started", 0, true, "No message was sent.\n\n" + noAddress},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnv env;
        auto ws = env.workstation("ALPHA", "1111");
        // Ticked in the clients list in this order; two have no address.
        const std::pair<QString, QString> clients[] = {{"Acme Legal", "acme@clients.example"},
                                                       {QString::fromUtf8("Sch\u00e4fer & Co"), "s@clients.example"},
                                                       {"Dunn Partners", ""},
                                                       {"Cole & Co", "cole@clients.example"},
                                                       {"Evans", QString()}};
        std::vector<qint64> listOrder;
        for (const auto& [name, email] : clients) {
            ws->state.gDatabase->execute("INSERT INTO Clients ([Client Name], [e-mail], [Select]) VALUES (?, ?, 'x1111')",
                                         {name, email.isNull() ? QVariant() : QVariant(email)});
            listOrder.push_back(ws->state.gDatabase->scalar("SELECT max([Index]) FROM Clients").toLongLong());
        }
        const QString spool = sendmailIntoSpool(env, *ws);
        if (c.noMailProgram)
            ws->settings->write("Options", "Dictalyne", "MailSendCommand", env.folder() + "/no-such-sendmail");
        ws->services->cancelFlag = &ws->state.gPrintCancel;
        ws->services->cancelAtText = c.cancelAt;

        sendIndividually(*ws, listOrder);

        EXPECT_EQ(QDir(spool).entryList(QDir::Files).size(), c.cancelAt == 2 ? 1 : 0);
        EXPECT_FALSE(ws->prompt->texts().contains("E-mailing Completed"));
        EXPECT_TRUE(ws->prompt->lastText().endsWith(c.says)) << ws->prompt->lastText().toStdString();
    }
}

// A failed individual mailing leaves the chooser open on its form with the
// subject, salutation and message as typed, so that Send tries again once the
// mail program is put right; the second try sends and closes it.
TEST(MailingThroughTheMailLayer, AFailedMailingKeepsTheChooserAndWhatWasTypedForTheNextTry)
{
    struct Case {
        const char* name;
        const char* script;   // the mail command's stand-in; empty: one that cannot be started
        const char* told;     // how the failure message begins
    };
    const Case cases[] = {
        {"the mail command fails", "#!/bin/sh\ncat > /dev/null\necho 'relay refused' >&2\nexit 75\n",
         "2 of the 2 ticked clients could not be mailed"},
        {"the mail command cannot be started", "", "An Error was encountered trying to open the mail program"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnv env;
        auto ws = env.workstation("ALPHA", "1111");
        auto& db = *ws->state.gDatabase;
        db.execute("INSERT INTO Clients ([Client Name], [e-mail], [Select]) VALUES ('Acme Legal', 'a@acme.example', 'x1111')");
        db.execute("INSERT INTO Clients ([Client Name], [e-mail], [Select]) VALUES ('Baker Clinic', 'b@baker.example', 'x1111')");
        ws->settings->write("Options", "Dictalyne", "MailSendCommand",
                            *c.script ? env.writeScript("failing-sendmail.sh", c.script) + " -t -i"
                                      : env.folder() + "/no-such-sendmail -t -i");

        MailLayerMailing mailing(ws->state);
        frmOutlook dialog(ws->state, mailing);
        dialog.myQuery = kQuery;
        dialog.myParams = {"x1111"};
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QTest::mouseClick(dialog.cmdSingle, Qt::LeftButton);
        QTest::keyClicks(dialog.txtSubject, "Holiday hours");
        dialog.cboSalutation->setCurrentIndex(2);
        QTest::keyClicks(dialog.txtMessage, "We close on the 24th.");
        QTest::mouseClick(dialog.cmdSend, Qt::LeftButton);

        ASSERT_EQ(ws->prompt->texts().size(), 1);
        EXPECT_TRUE(ws->prompt->lastText().contains(c.told)) << ws->prompt->lastText().toStdString();
        EXPECT_TRUE(dialog.isVisible()) << "the chooser closed with the typing";
        EXPECT_EQ(dialog.result(), 0);
        EXPECT_FALSE(dialog.Frame2->isHidden());
        EXPECT_EQ(dialog.txtSubject->text(), "Holiday hours");
        EXPECT_EQ(dialog.cboSalutation->currentText(), "Hi {Client Name},");
        EXPECT_EQ(dialog.txtMessage->toPlainText(), "We close on the 24th.");
        EXPECT_TRUE(dialog.ProgressBar1->isHidden());

        // Put right, the same Send mails both clients and closes the chooser.
        const QString spool = sendmailIntoSpool(env, *ws);
        ws->prompt->clear();
        QTest::mouseClick(dialog.cmdSend, Qt::LeftButton);
        EXPECT_EQ(ws->prompt->texts(), QStringList{"E-mailing Completed"});
        EXPECT_EQ(QDir(spool).entryList(QDir::Files).size(), 2);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
}

// The summary of an individual mailing names where a Cancel stopped it — the
// client whose message it kept back — and, apart, each ticked client passed
// over for want of an address; a mailing that went as it should names those
// too after "E-mailing Completed".
TEST(MailingThroughTheMailLayer, TheSummaryNamesWhereItStoppedAndTheClientsWithNoAddressApart)
{
    const QString passedOver = "1 of the 3 ticked clients could not be mailed:\n\nBrighton Legal LLP: no e-mail address.";
    struct Case {
        const char* name;
        int cancelAt;   // the progress text whose showing is the user's Cancel (0: none)
        int sent;
        QString told;
    };
    const Case cases[] = {
        {"completed", 0, 2, "E-mailing Completed\n\n" + passedOver},
        // The Cancel is taken before the next message: Brighton, next in the
        // list, would have had none.
        {"cancelled after the first message", 2, 1,
         "E-mailing was cancelled. 1 of the 3 ticked clients had been mailed, the last Acme Legal; those messages "
         "cannot be called back. No message was sent to Cole & Co or the clients after it in the list.\n\n"
             + passedOver},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnv env;
        auto ws = env.workstation("ALPHA", "1111");
        std::vector<qint64> listOrder;
        for (const auto& [name, email] : {std::pair<QString, QString>{"Acme Legal", "acme@clients.example"},
                                          {"Brighton Legal LLP", ""},
                                          {"Cole & Co", "cole@clients.example"}}) {
            ws->state.gDatabase->execute("INSERT INTO Clients ([Client Name], [e-mail], [Select]) VALUES (?, ?, 'x1111')",
                                         {name, email});
            listOrder.push_back(ws->state.gDatabase->scalar("SELECT max([Index]) FROM Clients").toLongLong());
        }
        const QString spool = sendmailIntoSpool(env, *ws);
        ws->services->cancelFlag = &ws->state.gPrintCancel;
        ws->services->cancelAtText = c.cancelAt;

        sendIndividually(*ws, listOrder);

        EXPECT_EQ(QDir(spool).entryList(QDir::Files).size(), c.sent);
        EXPECT_EQ(ws->prompt->texts().join("\n--\n").toStdString(), c.told.toStdString());
    }
}

namespace {

// Points the workstation's sendmail command at a stand-in that, for the
// message after n others, touches `folder`/under-way-n and waits for
// `folder`/go-n before it keeps the message in `folder`/spool (it gives up
// after some hundred looks, so a go never given fails the message).
QString sendmailWaitingForGo(TestEnv& env, TestEnv::Workstation& ws)
{
    const QString spool = env.folder() + "/spool";
    QDir().mkpath(spool);
    const QString script = env.writeScript(
        "waiting-sendmail.sh",
        QString("#!/bin/sh\nn=$(ls '%1' | wc -l)\ntouch '%2/under-way-'$n\ni=0\n"
                "while [ ! -e '%2/go-'$n ]; do i=$((i+1)); [ $i -lt 400 ] || exit 1; sleep 0.02; done\n"
                "cat > '%1/msg-'$n\n")
            .arg(spool, env.folder()));
    ws.settings->write("Options", "Dictalyne", "MailSendCommand", script + " -t -i");
    return spool;
}

void letGo(TestEnv& env, int message) { QFile(env.folder() + "/go-" + QString::number(message)).open(QIODevice::WriteOnly); }

bool underWay(TestEnv& env, int message) { return QFile::exists(env.folder() + "/under-way-" + QString::number(message)); }

} // namespace

// Cancel pressed while the first message is with a mail program that holds
// it: however long the button is held down, the next message is not handed
// on once the first has gone — by the mouse and by the Space key.
TEST(MailingInTheProgram, ACancelPressedWhileAMessageGoesStopsBeforeTheNextIsHandedOn)
{
    struct Way {
        const char* name;
        std::function<void(QWidget*)> down, up;
    };
    const Way ways[] = {
        {"the mouse", [](QWidget* b) { QTest::mousePress(b, Qt::LeftButton); },
         [](QWidget* b) { QTest::mouseRelease(b, Qt::LeftButton); }},
        {"the Space key", [](QWidget* b) { QTest::keyPress(b, Qt::Key_Space); },
         [](QWidget* b) { QTest::keyRelease(b, Qt::Key_Space); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        const ClientRows rows(3);
        testing_support::ProgramWindow p(rows.sql);
        const QString spool = sendmailWaitingForGo(p.env, *p.ws);
        grids::GridClients* list = clientsAllTicked(p);
        ASSERT_NE(list, nullptr);

        whenTheChooserShowsSendIndividually();
        QPointer<QPushButton> held;   // the Cancel button, down
        bool pressed = false, released = false, secondHandedOn = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!pressed) {
                app::frmProgress* box = progressBoxShowing("E-mailing Client 1 of 3 Clients.");
                if (!box || !underWay(p.env, 0)) return;
                pressed = true;
                held = box->cmdCancel;
                way.down(held);
                letGo(p.env, 0);   // the mail program is done with the first message
                return;
            }
            // Held down until the mailing has answered: said it stops, closed its box, or handed the next message on.
            secondHandedOn = secondHandedOn || underWay(p.env, 1);
            if (secondHandedOn) letGo(p.env, 1), letGo(p.env, 2);   // no message waits for a go never given
            const bool answered = secondHandedOn || !held
                                  || progressBoxShowing("Cancelled: e-mailing stops after the message being sent "
                                                        "(Client 1 of 3 Clients).");
            if (held && !released && answered) {
                way.up(held);
                released = true;
            }
        });
        watch.start(10);
        QTest::mouseClick(list->cmdEmail, Qt::LeftButton);
        watch.stop();
        // The box went with the mailing, the button still down: the mouse or key comes up over the main window.
        if (pressed && !released) way.up(p.mdi.get());

        ASSERT_TRUE(pressed);
        EXPECT_FALSE(secondHandedOn) << "the next message was handed to the mail program after Cancel";
        EXPECT_EQ(QDir(spool).entryList(QDir::Files).size(), 1);
        EXPECT_EQ(p.ws->prompt->lastText().toStdString(),
                  "E-mailing was cancelled. 1 of the 3 ticked clients had been mailed, the last Client 1; those "
                  "messages cannot be called back. No message was sent to Client 2 or the clients after it in the "
                  "list.");
    }
}

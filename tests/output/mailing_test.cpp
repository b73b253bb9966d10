// The client mailing chooser: group or individual e-mailing through the mail
// layer, and no completion message after a failed mailing.
#include "output/frmOutlook.h"
#include "support/TestEnv.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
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
    bool SendOutlookMail(const QString& mode, const QString& query, const QVariantList& params,
                         const MailingForm& form) override
    {
        calls.push_back({mode, query, params, form.subject, form.salutation, form.message});
        progressGiven = form.progress != nullptr;
        if (!result && prompt) prompt->info("An Error was encountered trying to open Outlook Application.");
        return result;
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

TEST_F(MailingChooser, FailedMailingIsNeverReportedAsCompleted)
{
    mailing.result = false;
    dialog->cmdSingle->click();
    dialog->cboSalutation->setEditText("Greetings,");
    dialog->cmdSend->click();
    ASSERT_EQ(mailing.calls.size(), 1u);
    EXPECT_EQ(mailing.calls[0].salutation, "Greetings,");
    EXPECT_FALSE(ws->prompt->texts().contains("E-mailing Completed"));
    EXPECT_EQ(ws->prompt->lastText(), "An Error was encountered trying to open Outlook Application.");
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
        auto& db = *ws->state.gDatabase;
        for (const char* name : {"Acme Legal", "Baker Clinic", "Cole & Co"})
            db.execute("INSERT INTO Clients ([Client Name], [e-mail], [Select]) VALUES (?, ?, 'x1111')",
                       {name, QString(name).left(4).toLower() + "@clients.example"});
        const QString spool = sendmailIntoSpool(env, *ws);
        ws->services->cancelFlag = &ws->state.gPrintCancel;
        ws->services->cancelAtText = stopAt;

        MailLayerMailing mailing(ws->state);
        frmOutlook dialog(ws->state, mailing);
        dialog.myQuery = kQuery;
        dialog.myParams = {"x1111"};
        dialog.cmdSingle->click();
        dialog.txtSubject->setText("Holiday hours");
        dialog.txtMessage->setPlainText("We close on the 24th.");
        dialog.cmdSend->click();

        EXPECT_EQ(QDir(spool).entryList(QDir::Files).size(), stopAt - 1);
        ASSERT_EQ(int(ws->services->progress.size()), stopAt);
        EXPECT_EQ(ws->services->progress.front(), "E-mailing Client 1 of 3 Clients.");
        EXPECT_EQ(ws->services->progress.back(), QString("E-mailing Client %1 of 3 Clients.").arg(stopAt));
        EXPECT_FALSE(ws->prompt->texts().contains("E-mailing Completed"));
        EXPECT_TRUE(ws->prompt->lastText().startsWith("E-mailing was cancelled.")) << ws->prompt->lastText().toStdString();
        EXPECT_FALSE(ws->state.gPrintCancel);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
}

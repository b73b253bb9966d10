// The client mailing chooser: group or individual e-mailing through the mail
// layer, and no completion message after a failed mailing.
#include "output/frmOutlook.h"
#include "support/TestEnv.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace output;
using testing_support::TestEnv;

namespace {

class RecordingMailing : public ClientMailing {
public:
    struct Call {
        QString mode, query;
        QVariantList params;
        QString subject, salutation, message;
    };
    std::vector<Call> calls;
    bool result = true;
    app::Prompt* prompt = nullptr;
    bool SendOutlookMail(const QString& mode, const QString& query, const QVariantList& params,
                         MailingForm& form) override
    {
        calls.push_back({mode, query, params, form.subject, form.salutation, form.message});
        if (form.showProgress) form.showProgress(true);
        if (form.setProgress) form.setProgress(50);
        if (form.showProgress) form.showProgress(false);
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
    EXPECT_TRUE(dialog->ProgressBar1->isHidden());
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

} // namespace

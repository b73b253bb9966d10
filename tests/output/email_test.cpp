// Sending an invoice by e-mail: the report engine renders the attachment and
// hands the message to a recording mail stand-in.
#include "output/frmPopupEmail.h"
#include "platform/reports/PreviewWidget.h"
#include "platform/reports/ReportRunner.h"
#include "output/OutputServices.h"
#include "support/BusyFile.h"
#include "support/TestEnv.h"
#include "OutputTestSupport.h"
#include "support/Pictures.h"
#include "support/ProgramWindow.h"
#include "app/frmProgress.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QCoreApplication>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include "platform/mail/Mail.h"
#include <gtest/gtest.h>

using namespace output;
using testing_support::TestEnv;

namespace {

class RecordingMail : public reports::MailSender {
public:
    struct Sent {
        reports::MailMessage message;
        QByteArray attachment;
        bool attachmentExisted = false;
    };
    std::vector<Sent> sent;
    std::vector<QString> attachmentPaths;
    bool fail = false;
    void send(const reports::MailMessage& m) override
    {
        if (fail) throw std::runtime_error("the mail program is not running");
        Sent s{m, {}, QFileInfo::exists(m.attachmentPath)};
        QFile f(m.attachmentPath);
        if (f.open(QIODevice::ReadOnly)) s.attachment = f.readAll();
        attachmentPaths.push_back(m.attachmentPath);
        sent.push_back(s);
    }
};

class InvoiceEmailTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ws = env.workstation();
        for (const QString& layout : {"e-Invoice.rpt", "m-Invoice.rpt"}) output_tests::copyLayout(env.folder(), layout);
        invoice = output_tests::addInvoice(*ws->state.gDatabase, "2026-0042", "Acme Legal", "billing@acme.example");
        output_tests::addInvoice(*ws->state.gDatabase, "2026-0043", "Baker Clinic", "office@baker.example");
        engine = std::make_unique<reports::ReportRunner>(ws->state.gDatabase);
        engine->setMailSender(&mail);
        adapter = std::make_unique<RunnerAdapter>(*engine);
    }
    // As the invoice screen's Send opens it.
    std::unique_ptr<frmPopupEmail> open()
    {
        auto d = std::make_unique<frmPopupEmail>(ws->state, *adapter);
        d->selectedRecord = "{Invoices.Index} = " + QString::number(invoice);
        d->txtTo->setText("billing@acme.example");
        d->txtSubject->setText("Invoice #: 2026-0042");
        d->RichTextBox1->setPlainText("Attached you will find the subject invoice.");
        return d;
    }
    bool leftovers() const
    {
        return QFileInfo::exists(env.folder() + "/Invoice.txt") || QFileInfo::exists(env.folder() + "/Invoice.html");
    }

    TestEnv env;
    std::unique_ptr<TestEnv::Workstation> ws;
    RecordingMail mail;
    std::unique_ptr<reports::ReportRunner> engine;
    std::unique_ptr<RunnerAdapter> adapter;
    qint64 invoice = 0;
};

struct TypeCase {
    int entry;
    const char* name;
    const char* extension;
    QByteArray startsWith;
};

class AttachmentTypes : public InvoiceEmailTest, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(AttachmentTypes, AttachesTheInvoiceInTheChosenType)
{
    const TypeCase c = GetParam();
    auto d = open();
    EXPECT_EQ(d->windowTitle(), "Email Settings");
    ASSERT_EQ(d->cboFileType->count(), 3);
    EXPECT_EQ(d->cboFileType->currentText(), "Rich Text Format");
    d->cboFileType->setCurrentIndex(c.entry);
    EXPECT_EQ(d->cboFileType->currentText(), c.name);
    d->cmdSend_Click();

    EXPECT_TRUE(ws->prompt->shown.empty()) << ws->prompt->lastText().toStdString();
    ASSERT_EQ(mail.sent.size(), 1u);
    const auto& s = mail.sent[0];
    EXPECT_EQ(s.message.to, "billing@acme.example");
    EXPECT_EQ(s.message.cc, "");
    EXPECT_EQ(s.message.subject, "Invoice #: 2026-0042");
    EXPECT_EQ(s.message.body, "Attached you will find the subject invoice.");
    EXPECT_TRUE(s.message.attachmentName.endsWith(QString(".") + c.extension)) << s.message.attachmentName.toStdString();
    EXPECT_TRUE(s.attachmentExisted);
    EXPECT_TRUE(s.attachment.startsWith(c.startsWith)) << s.attachment.left(40).toStdString();
    if (c.entry != 1) {     // the .docx is zipped
        EXPECT_TRUE(s.attachment.contains("2026-0042"));
        EXPECT_FALSE(s.attachment.contains("2026-0043")) << "only the selected invoice";
    }
    EXPECT_FALSE(leftovers());
    EXPECT_FALSE(QFileInfo::exists(mail.attachmentPaths[0])) << "the attachment goes after the send";
    EXPECT_TRUE(d->sent());
}

INSTANTIATE_TEST_SUITE_P(ThreeTypes, AttachmentTypes,
                         ::testing::Values(TypeCase{0, "Rich Text Format", "rtf", "{\\rtf"},
                                           TypeCase{1, "Word for Windows", "docx", "PK"},
                                           TypeCase{2, "HTML", "html", ""}));

TEST_F(InvoiceEmailTest, InvoiceInTheBodyFollowsTheMessage)
{
    auto d = open();
    d->cboFileType->setCurrentIndex(2);
    d->chkBody->setChecked(true);
    d->txtCC->setText("me@keys.example");
    d->cmdSend_Click();
    ASSERT_EQ(mail.sent.size(), 1u);
    const QString body = mail.sent[0].message.body;
    EXPECT_TRUE(body.startsWith("Attached you will find the subject invoice.\r\n\r\n")) << body.toStdString();
    EXPECT_TRUE(body.contains("INVOICE 2026-0042")) << body.toStdString();
    EXPECT_TRUE(body.contains("Deposition of J. Smith"));
    EXPECT_FALSE(body.contains("2026-0043"));
    EXPECT_EQ(mail.sent[0].message.cc, "me@keys.example");
    EXPECT_FALSE(leftovers()) << "neither Invoice.txt nor Invoice.html stays behind";
}

TEST_F(InvoiceEmailTest, EmptyToIsRefusedAndTheDialogStays)
{
    auto d = open();
    d->txtTo->clear();
    d->cmdSend_Click();
    EXPECT_EQ(ws->prompt->lastText(), "An e-mail address must be specified in to 'To:' text box.");
    EXPECT_EQ(ws->prompt->lastTitle(), "Dictalyne Error Message");
    EXPECT_TRUE(mail.sent.empty());
    EXPECT_EQ(d->result(), 0);

    d->txtTo->setText("   ");     // blanks are not empty
    d->cmdSend_Click();
    EXPECT_EQ(mail.sent.size(), 1u);
}

// The invoice deleted or archived by another workstation after the dialog
// opened: nothing goes out (an empty page under its number), the user is told
// why, and the dialog stays with the typing.
TEST_F(InvoiceEmailTest, AnInvoiceGoneSinceTheDialogOpenedIsNotSent)
{
    auto d = open();
    d->invoiceTable = "Invoices";
    d->invoiceIndex = invoice;
    d->RichTextBox1->setPlainText("Please find it attached.");
    auto other = env.workstation("BETA", "2222");
    other->state.gDatabase->execute("DELETE FROM Invoices WHERE [Index] = ?", {invoice});
    d->cmdSend->click();
    EXPECT_TRUE(mail.sent.empty());
    EXPECT_EQ(ws->prompt->lastText(), "The invoice this message is about has been deleted or moved to the archive by "
                                      "another user since this window opened. Nothing has been sent.");
    EXPECT_EQ(d->result(), 0);
    EXPECT_EQ(d->RichTextBox1->toPlainText(), "Please find it attached.");
}

TEST_F(InvoiceEmailTest, FailedSendIsReportedAndLeavesNoFiles)
{
    mail.fail = true;
    auto d = open();
    d->cboFileType->setCurrentIndex(2);
    d->chkBody->setChecked(true);
    d->cmdSend_Click();
    EXPECT_TRUE(ws->prompt->lastText().startsWith("Unable to create email. Check the mail program this workstation sends "
                                                  "with, and try again.\n\n"));
    EXPECT_TRUE(ws->prompt->lastText().contains("the mail program is not running"));
    // Which command that is, and where to name another.
    EXPECT_TRUE(ws->prompt->lastText().endsWith(
        platform::mail::mailSetupText(platform::mail::MailWay::Send, ws->state.settings)));
    EXPECT_FALSE(ws->prompt->lastText().contains("Microsoft"));
    EXPECT_EQ(ws->prompt->lastTitle(), "Dictalyne Error Message");
    EXPECT_FALSE(d->sent());
    EXPECT_FALSE(leftovers());
}

// A send that fails leaves the dialog open with everything typed, so that
// "try again" is the same Send once the mail program is put right.
TEST_F(InvoiceEmailTest, AFailedSendKeepsTheDialogAndEverythingTypedForTheNextTry)
{
    mail.fail = true;
    auto d = open();
    d->show();
    QApplication::setActiveWindow(d.get());
    d->txtTo->clear();
    QTest::keyClicks(d->txtTo, "accounts@acme.example");
    QTest::keyClicks(d->txtCC, "me@keys.example");
    d->txtSubject->selectAll();
    QTest::keyClicks(d->txtSubject, "March transcripts");
    d->RichTextBox1->selectAll();
    QTest::keyClicks(d->RichTextBox1, "Here is the invoice.");
    d->cboFileType->setCurrentIndex(2);
    QTest::mouseClick(d->chkBody, Qt::LeftButton);
    QTest::mouseClick(d->cmdSend, Qt::LeftButton);

    ASSERT_EQ(ws->prompt->texts().size(), 1);
    EXPECT_TRUE(ws->prompt->lastText().startsWith("Unable to create email. Check the mail program")) << ws->prompt->lastText().toStdString();
    EXPECT_TRUE(d->isVisible()) << "the dialog closed with the typing";
    EXPECT_EQ(d->result(), 0);
    EXPECT_FALSE(d->sent());
    EXPECT_EQ(d->txtTo->text(), "accounts@acme.example");
    EXPECT_EQ(d->txtCC->text(), "me@keys.example");
    EXPECT_EQ(d->txtSubject->text(), "March transcripts");
    EXPECT_EQ(d->RichTextBox1->toPlainText(), "Here is the invoice.");
    EXPECT_EQ(d->cboFileType->currentIndex(), 2);
    EXPECT_TRUE(d->chkBody->isChecked());
    EXPECT_FALSE(leftovers());

    // Put right, the same Send goes, once, and closes the dialog.
    mail.fail = false;
    ws->prompt->clear();
    QTest::mouseClick(d->cmdSend, Qt::LeftButton);
    EXPECT_TRUE(ws->prompt->shown.empty()) << ws->prompt->lastText().toStdString();
    ASSERT_EQ(mail.sent.size(), 1u);
    EXPECT_EQ(mail.sent[0].message.to, "accounts@acme.example");
    EXPECT_EQ(mail.sent[0].message.cc, "me@keys.example");
    EXPECT_EQ(mail.sent[0].message.subject, "March transcripts");
    EXPECT_TRUE(mail.sent[0].message.body.startsWith("Here is the invoice.\r\n\r\n"));
    EXPECT_TRUE(mail.sent[0].message.attachmentName.endsWith(".html"));
    EXPECT_TRUE(d->sent());
    EXPECT_FALSE(d->isVisible());
    EXPECT_FALSE(leftovers());
}

// A Send that meets the database file another program holds whole says so
// once, in the busy file's words, sends nothing and keeps the dialog with what
// was typed; the same Send once the file is free goes, once.
TEST_F(InvoiceEmailTest, ASendThatMeetsTheFileHeldIsToldInItsWordsAndKeepsTheDialog)
{
    auto d = open();
    d->show();
    QApplication::setActiveWindow(d.get());
    d->txtTo->clear();
    QTest::keyClicks(d->txtTo, "accounts@acme.example");
    d->txtSubject->selectAll();
    QTest::keyClicks(d->txtSubject, "March transcripts");
    QTest::mouseClick(d->chkBody, Qt::LeftButton);
    {
        testing_support::BusyWaiterDoubleInPlace waiter;
        testing_support::HeldFile other(env.dbPath(), testing_support::HeldFile::Hold::Whole);
        ASSERT_TRUE(other.holding());
        QTest::mouseClick(d->cmdSend, Qt::LeftButton);
    }
    EXPECT_EQ(ws->prompt->texts(), QStringList{data::fileBusyText()});
    EXPECT_TRUE(mail.sent.empty());
    EXPECT_TRUE(d->isVisible()) << "the dialog closed with the typing";
    EXPECT_FALSE(d->sent());
    EXPECT_EQ(d->txtTo->text(), "accounts@acme.example");
    EXPECT_EQ(d->txtSubject->text(), "March transcripts");
    EXPECT_TRUE(d->chkBody->isChecked());
    EXPECT_FALSE(leftovers());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the hourglass stayed";

    ws->prompt->clear();
    QTest::mouseClick(d->cmdSend, Qt::LeftButton);
    EXPECT_TRUE(ws->prompt->shown.empty()) << ws->prompt->lastText().toStdString();
    ASSERT_EQ(mail.sent.size(), 1u);
    EXPECT_EQ(mail.sent[0].message.to, "accounts@acme.example");
    EXPECT_TRUE(d->sent());
}

// Cancel while the attachment is written: nothing is sent, no file is left,
// and the user, who pressed it, gets no error for it.
TEST_F(InvoiceEmailTest, CancelWhileTheAttachmentIsWrittenSendsNothingAndIsNoError)
{
    engine->setProgressFactory([](const QString& stage) -> reports::RunProgress {
        return [stage](int, int) { return stage != reports::kExportingStage; };
    });
    auto d = open();
    d->cboFileType->setCurrentIndex(2);
    d->cmdSend_Click();
    EXPECT_TRUE(mail.sent.empty());
    EXPECT_TRUE(ws->prompt->shown.empty()) << ws->prompt->lastText().toStdString();
    EXPECT_FALSE(d->sent());
    EXPECT_FALSE(leftovers());
}

TEST_F(InvoiceEmailTest, EachRunIsItsOwnRequest)
{
    // Another screen's run leaves a selection and a sort on the shared runner.
    engine->setSelectionFormula("{Invoices.Index} = 99999");
    engine->setSortField("+{Clients.Client Name}");
    auto d = open();
    d->cmdSend_Click();
    ASSERT_EQ(mail.sent.size(), 1u);
    EXPECT_TRUE(mail.sent[0].attachment.contains("2026-0042"));
}

TEST_F(InvoiceEmailTest, CancelSendsNothing)
{
    auto d = open();
    d->chkBody->setChecked(true);
    d->cmdCancel->click();
    EXPECT_TRUE(mail.sent.empty());
    EXPECT_FALSE(leftovers());
}

// Through the mail layer to the workstation's sendmail command: a stand-in
// script that keeps the message it is handed.
// The attachment carries the logo My Information names, as the preview and
// the printout show it: in rich text as a picture of its own, in HTML inside
// the file itself (a picture beside it would not travel with the attachment).
TEST_F(InvoiceEmailTest, TheAttachmentCarriesTheLogo)
{
    QDir().mkpath(env.folder() + "/Logo");
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    ASSERT_TRUE(logo.save(env.folder() + "/Logo/office.png"));
    ws->settings->write("WindowSizing", "Dictalyne", "Logo", "office.png");
    // The program's own wiring of the runner, then the recording mail in place of the mail program.
    OutputServices services(ws->state, *engine);
    engine->setMailSender(&mail);

    struct Case {
        int entry;
        QByteArray picture;
    };
    for (const Case& c : {Case{0, "\\pict\\pngblip"}, Case{2, "<img alt=\"\" style=\"position:absolute;"}}) {
        SCOPED_TRACE(c.entry);
        mail.sent.clear();
        auto d = open();
        d->cboFileType->setCurrentIndex(c.entry);
        d->cmdSend_Click();
        ASSERT_EQ(mail.sent.size(), 1u) << ws->prompt->lastText().toStdString();
        const QByteArray& attached = mail.sent[0].attachment;
        EXPECT_EQ(attached.count(c.picture), 1) << attached.left(400).toStdString();
        if (c.entry == 2) EXPECT_TRUE(attached.contains("src=\"data:image/png;base64,"));
    }

    // A logo no longer named is no longer attached.
    ws->settings->write("WindowSizing", "Dictalyne", "Logo", "");
    mail.sent.clear();
    auto d = open();
    d->cmdSend_Click();
    ASSERT_EQ(mail.sent.size(), 1u);
    EXPECT_FALSE(mail.sent[0].attachment.contains("\\pict"));
}

class ThroughTheMailLayer : public InvoiceEmailTest {
protected:
    void SetUp() override
    {
        InvoiceEmailTest::SetUp();
        spool = env.folder() + "/sent.eml";
        const QString script = env.writeScript("fake-sendmail.sh", QString("#!/bin/sh\ncat > '%1'\n").arg(spool));
        ws->settings->write("Options", "Dictalyne", "MailSendCommand", script + " -t -i");
        services = std::make_unique<OutputServices>(ws->state, *engine);   // puts the mail layer on the runner
    }
    QString sentMessage() const
    {
        QFile f(spool);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QString spool;
    std::unique_ptr<OutputServices> services;
};

TEST_F(ThroughTheMailLayer, InvoiceGoesOutAsAMimeMessageWithItsAttachment)
{
    auto d = open();
    d->txtCC->setText("me@keys.example; office@keys.example");
    d->cmdSend_Click();
    EXPECT_TRUE(ws->prompt->shown.empty()) << ws->prompt->lastText().toStdString();
    const QString mime = sentMessage();
    EXPECT_TRUE(mime.contains("Subject: Invoice #: 2026-0042")) << mime.left(600).toStdString();
    EXPECT_TRUE(mime.contains("billing@acme.example"));
    EXPECT_TRUE(mime.contains("office@keys.example"));
    EXPECT_TRUE(mime.contains(".rtf")) << "the attachment's name";
    EXPECT_FALSE(leftovers());
}

TEST_F(ThroughTheMailLayer, TheSenderIsTheBusinessAddressOfMyInformationWhenThereIsOne)
{
    auto& db = *ws->state.gDatabase;
    struct Case {
        const char* name;
        const char* email;
        const char* from;   // the From header expected, or "" for none
    } cases[] = {
        {"Keys Transcription", "office@keys.example", "From: \"Keys Transcription\" <office@keys.example>"},
        {"Keys Transcription", "", ""},
        {"Keys Transcription", "not an address", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.email);
        db.execute("DELETE FROM Options");
        db.execute("INSERT INTO Options ([Name], [e-mail]) VALUES (?, ?)", {c.name, c.email});
        QFile::remove(spool);
        auto d = open();
        d->cmdSend_Click();
        const QString mime = sentMessage();
        ASSERT_TRUE(mime.contains("Subject: Invoice #: 2026-0042")) << mime.left(600).toStdString();
        const QString headers = mime.left(mime.indexOf("\n\n"));
        if (*c.from) EXPECT_TRUE(headers.contains(QString(c.from) + "\n")) << headers.toStdString();
        else EXPECT_FALSE(headers.contains("From:")) << headers.toStdString();
    }
}

// A mistyped address is a typo to mend, not a lost message: the dialog stays
// open with everything typed, and the message names the cause first.
TEST_F(ThroughTheMailLayer, AMistypedAddressKeepsTheDialogAndEverythingTyped)
{
    struct Case {
        const char* to;
        const char* cc;
        const char* cause;
    } cases[] = {
        {"client1 at example", "", "\"client1 at example\" is not a valid e-mail address."},
        {"billing@acme.example", "me@keys.example; office at keys", "\"office at keys\" is not a valid e-mail address."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        auto d = open();
        d->show();
        d->txtTo->setText(c.to);
        d->txtCC->setText(c.cc);
        d->txtSubject->setText("March transcripts");
        d->RichTextBox1->setPlainText("Here is the invoice.");
        d->cboFileType->setCurrentIndex(1);
        d->chkBody->setChecked(true);
        ws->prompt->clear();
        d->cmdSend_Click();
        EXPECT_TRUE(sentMessage().isEmpty()) << "nothing reaches sendmail";
        ASSERT_EQ(ws->prompt->texts().size(), 1);
        EXPECT_EQ(ws->prompt->lastText(),
                  QString(c.cause) + "\n\nUnable to create email. Correct the address and try again.");
        EXPECT_EQ(ws->prompt->lastTitle(), "Dictalyne Error Message");
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->result(), 0);
        EXPECT_FALSE(d->sent());
        EXPECT_EQ(d->txtTo->text(), c.to);
        EXPECT_EQ(d->txtCC->text(), c.cc);
        EXPECT_EQ(d->txtSubject->text(), "March transcripts");
        EXPECT_EQ(d->RichTextBox1->toPlainText(), "Here is the invoice.");
        EXPECT_EQ(d->cboFileType->currentIndex(), 1);
        EXPECT_TRUE(d->chkBody->isChecked());
        EXPECT_FALSE(leftovers());

        // Mended, the same dialog sends.
        d->txtTo->setText("billing@acme.example");
        d->txtCC->clear();
        d->cmdSend_Click();
        EXPECT_TRUE(sentMessage().contains("Subject: March transcripts"));
        EXPECT_TRUE(d->sent());
        EXPECT_FALSE(d->isVisible());
        QFile::remove(spool);
    }
}

// A mail command that ends with a failure code, or that cannot be started:
// the message names the command and the setting, and the invoice is not
// taken for sent.
TEST_F(ThroughTheMailLayer, AMailCommandThatFailsOrCannotStartIsNamedWithItsSetting)
{
    const QString failing = env.writeScript("exits-3.sh", "#!/bin/sh\ncat > /dev/null\nexit 3\n");
    const struct {
        QString command;
        QString said;
    } cases[] = {
        {failing + " -t -i", failing + " ended with code 3."},
        {env.folder() + "/no-such-mailer -t", env.folder() + "/no-such-mailer: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command.toStdString());
        ws->settings->write("Options", "Dictalyne", "MailSendCommand", c.command);
        services.reset();
        services = std::make_unique<OutputServices>(ws->state, *engine);   // the command as the program starts with it
        ws->prompt->clear();
        auto d = open();
        d->cmdSend_Click();
        ASSERT_EQ(ws->prompt->texts().size(), 1);
        const QString told = ws->prompt->lastText();
        EXPECT_TRUE(told.startsWith("Unable to create email. Check the mail program this workstation sends with")) << told.toStdString();
        EXPECT_TRUE(told.contains(c.said)) << told.toStdString();
        EXPECT_TRUE(told.endsWith(platform::mail::mailSetupText(platform::mail::MailWay::Send, ws->state.settings)));
        EXPECT_TRUE(told.contains("Dictalyne\\MailSendCommand=" + c.command)) << told.toStdString();
        EXPECT_EQ(ws->prompt->lastTitle(), "Dictalyne Error Message");
        EXPECT_FALSE(d->sent());
        EXPECT_EQ(d->result(), 0) << "the dialog is left for the next try";
        EXPECT_FALSE(leftovers());
    }
}

// The mail command is the one set when the invoice goes, not the one set
// when the program started: a command named anew is used at the next send.
TEST_F(ThroughTheMailLayer, AMailCommandSetWhileTheProgramRunsIsUsedAtTheNextSend)
{
    auto d = open();
    d->cmdSend_Click();
    ASSERT_TRUE(sentMessage().contains("Subject: Invoice #: 2026-0042")) << ws->prompt->lastText().toStdString();

    const QString marker = env.folder() + "/other-mailer.used";
    const QString other = env.writeScript("other-mailer.sh", QString("#!/bin/sh\ncat > '%1'\n").arg(marker));
    ws->settings->write("Options", "Dictalyne", "MailSendCommand", other + " -t -i");
    QFile::remove(spool);
    ws->prompt->clear();
    d = open();
    d->cmdSend_Click();
    EXPECT_TRUE(ws->prompt->shown.empty()) << ws->prompt->lastText().toStdString();
    EXPECT_TRUE(d->sent());
    QFile used(marker);
    ASSERT_TRUE(used.open(QIODevice::ReadOnly)) << "the command set now was not run";
    EXPECT_TRUE(used.readAll().contains("Subject: Invoice #: 2026-0042"));
    EXPECT_TRUE(sentMessage().isEmpty()) << "the command set at the start was run again";
}

TEST_F(ThroughTheMailLayer, BadAddressIsRefusedWithTheReason)
{
    auto d = open();
    d->txtTo->setText("billing@acme.example\nBcc: everyone@example.com");
    d->cmdSend_Click();
    EXPECT_TRUE(sentMessage().isEmpty()) << "nothing reaches sendmail";
    EXPECT_TRUE(ws->prompt->lastText().startsWith("\"billing@acme.example Bcc: everyone@example.com\" is not a valid e-mail address."))
        << ws->prompt->lastText().toStdString();
    EXPECT_TRUE(ws->prompt->lastText().endsWith("Unable to create email. Correct the address and try again."));
    EXPECT_FALSE(leftovers());
}

// The Email Settings dialog has no minimise or maximise button and keeps its size.
TEST_F(InvoiceEmailTest, TheDialogCannotBeMinimisedOrMaximised)
{
    auto d = open();
    d->show();
    QCoreApplication::processEvents();
    output_tests::expectNoMinimiseOrMaximise(*d);
}

TEST_F(InvoiceEmailTest, Screenshot)
{
    auto d = open();
    d->show();
    EXPECT_TRUE(testing_support::keepPicture(*d, "frmPopupEmail.png"));
}

} // namespace

namespace {

// The program's progress box, shown; else nullptr.
app::frmProgress* progressBox()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<app::frmProgress*>(w); box && box->isVisible()) return box;
    return nullptr;
}

} // namespace

// In the whole program: while the mail command has the invoice's message the
// windows keep painting, the mailing's progress box says the invoice is being
// e-mailed, and its Cancel is taken at once; as the message cannot be stopped
// halfway it goes whole, and the user is told the Cancel came too late.
TEST(InvoiceEmailInTheProgram, TheProgressBoxShowsWhileTheMailCommandHasTheMessageAndTakesCancel)
{
    testing_support::ProgramWindow p({});
    for (const QString& layout : {"e-Invoice.rpt", "m-Invoice.rpt"}) output_tests::copyLayout(p.env.folder(), layout);
    const qint64 invoice =
        output_tests::addInvoice(*p.ws->state.gDatabase, "2026-0042", "Acme Legal", "billing@acme.example");
    const QString spool = p.env.folder() + "/sent.eml";
    const QString underWay = p.env.folder() + "/under-way";
    const QString go = p.env.folder() + "/go";
    // It holds the message until the test lets it go, and gives up after some hundred looks (a go never given fails it).
    const QString script = p.env.writeScript(
        "waiting-sendmail.sh", QString("#!/bin/sh\ntouch '%1'\ni=0\nwhile [ ! -e '%2' ]; do i=$((i+1)); "
                                       "[ $i -lt 400 ] || exit 1; sleep 0.02; done\ncat > '%3'\n")
                                   .arg(underWay, go, spool));
    p.ws->settings->write("Options", "Dictalyne", "MailSendCommand", script + " -t -i");

    QPointer<frmPopupEmail> dialog;
    QTimer::singleShot(0, [&] {
        dialog = qobject_cast<frmPopupEmail*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        QTest::mouseClick(dialog->cmdSend, Qt::LeftButton);   // returns when the send ends
        if (dialog && dialog->isVisible()) dialog->reject();  // a failed send leaves it open
    });
    QString seen, title, afterCancel;
    bool afterCancelWhole = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        app::frmProgress* box = progressBox();
        if (!box || !QFile::exists(underWay)) return;
        if (seen.isEmpty()) {
            seen = box->lblProgress->text();
            title = box->windowTitle();
            QTest::mouseClick(box->cmdCancel, Qt::LeftButton);
        } else if (afterCancel.isEmpty() && box->lblProgress->text() != seen) {
            afterCancel = box->lblProgress->text();
            // The longer text shows whole: its first line and its last are not cut off.
            QLabel* label = box->lblProgress;
            afterCancelWhole = label->heightForWidth(label->width()) <= label->height()
                               && label->geometry().bottom() < box->cmdCancel->geometry().top()
                               && box->cmdCancel->geometry().bottom() <= box->contentsRect().bottom();
            QFile(go).open(QIODevice::WriteOnly);   // the mail program is done with the message
        }
    });
    watch.start(10);
    p.mdi->openDialog(app::screens::frmPopupEmail,
                      app::InvoiceMail{"{Invoices.Index} = " + QString::number(invoice), "billing@acme.example",
                                       "Invoice #: 2026-0042", "Attached you will find the subject invoice."});
    watch.stop();

    EXPECT_EQ(seen, "E-mailing the invoice to billing@acme.example.") << "nothing painted while the mail command ran";
    EXPECT_EQ(title, "E-mailing");
    EXPECT_EQ(afterCancel, "Cancelled: the invoice's message is with the mail program already and goes whole; a "
                           "message cannot be stopped halfway.");
    EXPECT_TRUE(afterCancelWhole);
    QFile sent(spool);
    ASSERT_TRUE(sent.open(QIODevice::ReadOnly)) << p.ws->prompt->lastText().toStdString();
    EXPECT_TRUE(sent.readAll().contains("Subject: Invoice #: 2026-0042"));
    EXPECT_EQ(p.ws->prompt->texts(), QStringList{"The invoice was e-mailed: Cancel came while its message was with the "
                                                 "mail program, too late to stop it."});
    EXPECT_EQ(dialog, nullptr) << "the dialog went with the send";
    EXPECT_EQ(progressBox(), nullptr);
}

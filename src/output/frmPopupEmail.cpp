#include "output/frmPopupEmail.h"

#include "data/Catalogue.h"
#include "ui/FileFailures.h"

#include "output/MailingProgress.h"
#include "ui/Twips.h"
#include "platform/mail/Mail.h"
#include "platform/reports/ReportError.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

namespace output {

namespace {

// The first words of every failure to send; what follows says what to put right here.
const char* const kCannotCreate = "Unable to create email.";

reports::ExportType exportTypeOf(AttachmentType type)
{
    switch (type) {
    case AttachmentType::RichText: return reports::ExportType::RichText;
    case AttachmentType::Word: return reports::ExportType::WordDocument;
    case AttachmentType::Html: return reports::ExportType::Html;
    }
    return reports::ExportType::RichText;
}
} // namespace

const QStringList& attachmentTypeNames()
{
    static const QStringList names{"Rich Text Format", "Word for Windows", "HTML"};
    return names;
}

InvoiceEmailSender::InvoiceEmailSender(ReportRunning& runner, QString programFolder, platform::mail::MailSender* mail)
    : runner_(runner), folder_(std::move(programFolder)), mail_(mail)
{
}

QString InvoiceEmailSender::LoadInvoiceAsText(const QString& selectedRecord)
{
    reports::ReportRequest request;
    request.reportFile = folder_ + "/m-Invoice.rpt";
    request.selectionFormula = selectedRecord;
    request.destination = reports::Destination::File;
    request.exportType = reports::ExportType::Text;
    request.exportFile = textFile();
    QString text;
    try {
        runner_.run(request);
        QFile file(textFile());
        if (file.open(QIODevice::ReadOnly)) text = QString::fromUtf8(file.readAll());
    } catch (const reports::ReportError&) {
        // Safe: the invoice still goes as the attachment; only its copy in the body is left out.
    }
    QFile::remove(textFile());
    return text;
}

bool InvoiceEmailSender::send(const InvoiceEmail& email, QString* why, const std::function<void()>& whileSending)
{
    QString body = email.message;
    if (email.includeBody) body += "\r\n\r\n" + LoadInvoiceAsText(email.selectedRecord);

    reports::ReportRequest request;
    request.reportFile = folder_ + "/e-Invoice.rpt";
    request.selectionFormula = email.selectedRecord;
    request.destination = reports::Destination::Mail;
    request.exportType = exportTypeOf(email.type);
    if (email.type == AttachmentType::Html) request.exportFile = htmlFile();
    request.emailTo = email.to;
    request.emailCc = email.cc;
    request.emailSubject = email.subject;
    request.emailMessage = body;

    const platform::mail::WhileSendingFor waiting(mail_, whileSending);
    bool ok = true;
    try {
        ok = runner_.run(request);
        cancelled_ = !ok;
    } catch (const reports::ReportError& e) {
        ok = false;
        refused_ = e.number() == reports::err::MailRefused;
        if (why) *why = e.text();
    }
    if (email.type == AttachmentType::Html) QFile::remove(htmlFile());
    return ok;
}

frmPopupEmail::frmPopupEmail(app::AppState& state, ReportRunning& runner, QWidget* parent,
                             platform::mail::MailSender* mail)
    : ui::Dialog(parent), state_(state), runner_(runner), mail_(mail)
{
    setObjectName("frmPopupEmail");
    setWindowTitle("Email Settings");
    QFont dialogFont = font();
    dialogFont.setPointSizeF(8.25);
    setFont(dialogFont);
    setFixedSize(ui::tw(7200), ui::tw(6240));

    auto label = [this](const QString& text, int y) {
        auto* l = new QLabel(text, this);
        l->setGeometry(ui::twipRect(120, y, 1000, 300));
    };
    label("To:", 150);
    txtTo = new QLineEdit(this);
    txtTo->setObjectName("txtTo");
    txtTo->setGeometry(ui::twipRect(1140, 120, 5940, 315));
    label("CC:", 570);
    txtCC = new QLineEdit(this);
    txtCC->setObjectName("txtCC");
    txtCC->setGeometry(ui::twipRect(1140, 540, 5940, 315));
    label("Subject:", 990);
    txtSubject = new QLineEdit(this);
    txtSubject->setObjectName("txtSubject");
    txtSubject->setGeometry(ui::twipRect(1140, 960, 5940, 315));
    label("Message:", 1410);
    RichTextBox1 = new QTextEdit(this);
    RichTextBox1->setObjectName("RichTextBox1");
    RichTextBox1->setAcceptRichText(false);
    RichTextBox1->setGeometry(ui::twipRect(1140, 1380, 5940, 2640));
    RichTextBox2 = new QTextEdit(this);
    RichTextBox2->setObjectName("RichTextBox2");
    RichTextBox2->setAcceptRichText(false);
    RichTextBox2->setGeometry(RichTextBox1->geometry());
    RichTextBox2->hide();

    auto* frame = new QGroupBox("File Attachment Type for Invoice", this);
    frame->setGeometry(ui::twipRect(120, 4140, 3600, 780));
    cboFileType = new QComboBox(frame);
    cboFileType->setObjectName("cboFileType");
    cboFileType->setEditable(false);
    cboFileType->setGeometry(ui::twipRect(120, 330, 3360, 330));

    chkBody = new QCheckBox("Include Invoice in Message Body", this);
    chkBody->setObjectName("chkBody");
    chkBody->setGeometry(ui::twipRect(3900, 4470, 3180, 330));

    cmdSend = new QPushButton("Send", this);
    cmdSend->setObjectName("cmdSend");
    cmdSend->setGeometry(ui::twipRect(4200, 5220, 1335, 420));
    cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    cmdCancel->setGeometry(ui::twipRect(5745, 5220, 1335, 420));
    cmdSend->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);
    // A failure of the file the send meets (the invoice read, its mark written) is told in the file's words,
    // and the dialog stays with everything typed.
    const ui::PromptOf tells = [this] { return state_.prompt; };
    connect(cmdSend, &QPushButton::clicked, this, ui::guardedCommand(tells, [this] { cmdSend_Click(); }));
    connect(cmdCancel, &QPushButton::clicked, this, ui::guardedCommand(tells, [this] { cmdCancel_Click(); }));

    // Load: only the attachment list, so what the opener put in stays.
    cboFileType->addItems(attachmentTypeNames());
    cboFileType->setCurrentIndex(0);
}

void frmPopupEmail::cmdSend_Click()
{
    if (txtTo->text().isEmpty()) {
        state_.prompt->error("An e-mail address must be specified in to 'To:' text box.");
        return;
    }
    // An invoice gone since the dialog opened would go out as an empty page
    // under its number: nothing is sent, and the typing stays to copy.
    if (invoiceIndex != 0 &&
        !state_.gDatabase->scalar(QString("SELECT 1 FROM %1 WHERE [Index] = ?").arg(data::quoteName(invoiceTable)),
                                  {invoiceIndex})
             .isValid()) {
        state_.prompt->error("The invoice this message is about has been deleted or moved to the archive by another "
                             "user since this window opened. Nothing has been sent.");
        return;
    }
    InvoiceEmail email;
    email.selectedRecord = selectedRecord;
    email.to = txtTo->text();
    email.cc = txtCC->text();
    email.subject = txtSubject->text();
    email.message = RichTextBox1->toPlainText();
    email.type = AttachmentType(qMax(0, cboFileType->currentIndex()));
    email.includeBody = chkBody->isChecked();

    InvoiceEmailSender sender(runner_, state_.programFolder, mail_);
    bool ok = false;
    bool tooLateToCancel = false;
    bool cancelledFirst = false;   // Cancel pressed before anything was made
    QString why;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The box of the clients list's mailing: the windows paint while the
        // mail command has the message, and its Cancel is taken at once.
        MailingProgress progress(state_);
        if (progress.before(QString("E-mailing the invoice to %1.").arg(email.to.trimmed()),
                            "Cancelled: the invoice's message is with the mail program already and goes whole; a "
                            "message cannot be stopped halfway.")) {
            if (email.includeBody) RichTextBox2->setPlainText(sender.LoadInvoiceAsText(email.selectedRecord));
            InvoiceEmail mail = email;
            if (email.includeBody) {
                // The body text is already in hand; the send does not make it again.
                mail.includeBody = false;
                mail.message = email.message + "\r\n\r\n" + RichTextBox2->toPlainText();
            }
            ok = sender.send(mail, &why, [&progress] { progress.whileSending(); });
            tooLateToCancel = !progress.after() && ok;
        } else {
            cancelledFirst = true;
        }
        QApplication::restoreOverrideCursor();
    }
    if (!ok && sender.refused()) {
        // A mistyped address is mended here, not in a mail program: its cause
        // comes first, and the dialog stays with everything typed.
        state_.prompt->error(why + "\n\n" + kCannotCreate + " Correct the address and try again.");
        return;
    }
    // The message goes out through the mail command this workstation's
    // settings name: the user is told which, and where to set another.
    // The dialog stays with everything typed, so that "try again" is one
    // click once the mail program is put right, not the invoice looked up
    // and the message typed anew.
    if (!ok && !sender.cancelled() && !cancelledFirst) {
        state_.prompt->error(QString(kCannotCreate) + " Check the mail program this workstation sends with, and try again."
                             + (why.isEmpty() ? QString() : "\n\n" + why) + "\n\n"
                             + platform::mail::mailSetupText(platform::mail::MailWay::Send, state_.settings));
        return;
    }
    if (tooLateToCancel)
        state_.prompt->info("The invoice was e-mailed: Cancel came while its message was with the mail program, too "
                            "late to stop it.");
    sent_ = ok;
    accept();
}

void frmPopupEmail::cmdCancel_Click() { reject(); }

} // namespace output

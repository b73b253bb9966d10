#pragma once
// "Email Settings": sends one invoice by e-mail. The report engine renders the
// invoice as an attachment (rich text, word-processor document or HTML) and
// hands the message to the mail interface; on request the invoice also goes
// into the message body as plain text.
#include "app/AppState.h"
#include "output/ReportRunning.h"

#include "ui/Dialog.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTextEdit;

namespace platform::mail {
class MailSender;
}

namespace output {

// The attachment types in list order.
enum class AttachmentType { RichText = 0, Word = 1, Html = 2 };
const QStringList& attachmentTypeNames();

struct InvoiceEmail {
    QString selectedRecord;     // the invoice's selection formula
    QString to, cc, subject, message;
    AttachmentType type = AttachmentType::RichText;
    bool includeBody = false;
};

// The runs of one send, each its own request: the body text first when asked
// for, then the e-mail. The files made in the program folder are removed
// whatever the outcome.
class InvoiceEmailSender {
public:
    // `mail`: the mail layer's sender that the runner's e-mail destination
    // hands the message to (none: the send simply waits for it).
    InvoiceEmailSender(ReportRunning& runner, QString programFolder, platform::mail::MailSender* mail = nullptr);

    // The invoice as plain text through the text layout; "" when it cannot be made.
    QString LoadInvoiceAsText(const QString& selectedRecord);
    // Makes the e-mail run; false with the engine's reason when it fails,
    // false and cancelled() when the user stopped it (nothing was sent),
    // false and refused() when the message as typed cannot go (`why` is the cause).
    // `whileSending` runs every few hundredths of a second while the mail
    // command has the message, so a window paints and takes a Cancel.
    bool send(const InvoiceEmail& email, QString* why = nullptr, const std::function<void()>& whileSending = {});
    bool cancelled() const { return cancelled_; }
    bool refused() const { return refused_; }

    QString textFile() const { return folder_ + "/Invoice.txt"; }
    QString htmlFile() const { return folder_ + "/Invoice.html"; }

private:
    ReportRunning& runner_;
    QString folder_;
    platform::mail::MailSender* mail_;
    bool cancelled_ = false;
    bool refused_ = false;
};

class frmPopupEmail : public ui::Dialog {
    Q_OBJECT
public:
    // `mail`: the mail layer's sender behind the runner's e-mail destination.
    frmPopupEmail(app::AppState& state, ReportRunning& runner, QWidget* parent = nullptr,
                  platform::mail::MailSender* mail = nullptr);

    QString selectedRecord;
    // The invoice the message is about (none: not checked): one deleted or
    // moved to the archive since the dialog opened is not sent.
    QString invoiceTable;
    qint64 invoiceIndex = 0;

    QLineEdit* txtTo;
    QLineEdit* txtCC;
    QLineEdit* txtSubject;
    QTextEdit* RichTextBox1;
    QTextEdit* RichTextBox2;
    QComboBox* cboFileType;
    QCheckBox* chkBody;
    QPushButton* cmdSend;
    QPushButton* cmdCancel;

    void cmdSend_Click();
    void cmdCancel_Click();
    // True once a send has reached the mail interface.
    bool sent() const { return sent_; }

private:
    app::AppState& state_;
    ReportRunning& runner_;
    platform::mail::MailSender* mail_;
    bool sent_ = false;
};

} // namespace output

#pragma once
// The e-mail destination of a report run hands its message here; the mail
// layer implements it (the user's mail program or the system's sendmail).
#include <QString>

namespace reports {

struct MailMessage {
    QString to;
    QString cc;
    QString subject;
    QString body;
    QString attachmentPath;     // the exported report; it exists until send() returns
    QString attachmentName;     // file name to show, e.g. "Invoice.rtf"
};

class MailSender {
public:
    virtual ~MailSender() = default;
    // Sends (or opens for sending) one message. Throws std::exception on
    // failure; a sender that needs the attachment after it returns copies it.
    virtual void send(const MailMessage& message) = 0;
};

} // namespace reports

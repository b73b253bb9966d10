/*
 * Turns a report's mail message into one for the mail layer, has it checked, and hands it to a
 * sender; a refused message, a missing sender and a failed send each leave as std::runtime_error.
 */
#include "output/InvoiceMail.h"

#include <QRegularExpression>
#include <stdexcept>

namespace output {

QList<platform::mail::Address> splitAddresses(const QString& list)
{
    QList<platform::mail::Address> out;
    for (const QString& part : list.split(QRegularExpression("[;,]"))) {
        const QString email = part.trimmed();
        if (!email.isEmpty()) out.append({email, {}});
    }
    return out;
}

InvoiceMailSender::InvoiceMailSender(const data::SettingsStore* settings, platform::mail::MailSender* sender)
    : settings_(settings), sender_(sender)
{
}

void InvoiceMailSender::send(const reports::MailMessage& m)
{
    platform::mail::Message message;
    message.to = splitAddresses(m.to);
    message.cc = splitAddresses(m.cc);
    message.subject = m.subject;
    message.body = m.body;
    // An empty path means a mail without an attachment, not an error.
    if (!m.attachmentPath.isEmpty()) message.attachments.append({m.attachmentPath, m.attachmentName, {}});

    // A bad address or a line break in the subject is refused before anything starts.
    const QString wrong = platform::mail::checkMessage(message);
    if (!wrong.isEmpty()) throw std::runtime_error(wrong.toStdString());

    // Holds a sender made from the settings until the send is over. A sender given to the
    // constructor is only borrowed and is not deleted here.
    std::unique_ptr<platform::mail::MailSender> own;
    platform::mail::MailSender* sender = sender_;
    if (!sender) {
        own = platform::mail::senderFromSettings(settings_);
        sender = own.get();
    }
    if (!sender) throw std::runtime_error("No e-mail program is set up.");
    const platform::mail::SendResult result = sender->send(message);
    if (!result.ok()) throw std::runtime_error(result.detail.toStdString());
}

} // namespace output

/*
 * Turns a report's message into one for the mail layer and sends it, with the export as its one
 * attachment. A result other than success becomes a ReportError.
 */
#include "platform/reports/MailAdapter.h"

#include "platform/reports/ReportError.h"

#include <QRegularExpression>

namespace reports {

QList<platform::mail::Address> MailLayerSender::splitAddresses(const QString& list)
{
    QList<platform::mail::Address> out;
    // SkipEmptyParts drops what lies between adjacent separators; the check after trimming drops
    // parts of spaces only, as in "a; ;b".
    for (const QString& part : list.split(QRegularExpression("[;,]"), Qt::SkipEmptyParts)) {
        const QString a = part.trimmed();
        if (!a.isEmpty()) out << platform::mail::Address{a, {}};
    }
    return out;
}

void MailLayerSender::send(const MailMessage& m)
{
    platform::mail::Message msg;
    if (from_) msg.from = from_();
    msg.to = splitAddresses(m.to);
    msg.cc = splitAddresses(m.cc);
    msg.subject = m.subject;
    msg.body = m.body;
    msg.attachments << platform::mail::Attachment{m.attachmentPath, m.attachmentName, {}};
    const platform::mail::SendResult r = sender_.send(msg);
    // Tested before the general failure, so a refusal keeps its own error code and the layer's
    // detail unchanged.
    if (r.status == platform::mail::Status::Refused) throw ReportError(err::MailRefused, r.detail);
    if (!r.ok())
        throw ReportError(err::MailFailed, QString("The report could not be sent by e-mail: %1")
                                               .arg(r.detail.isEmpty() ? QString("the mail program refused it") : r.detail));
}

} // namespace reports

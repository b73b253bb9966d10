#pragma once
// Connects the report runner's e-mail destination to the mail layer: the
// exported report goes out as the attachment of a message sent at once.
#include "platform/mail/Mail.h"
#include "platform/reports/MailSender.h"

namespace reports {

class MailLayerSender : public MailSender {
public:
    explicit MailLayerSender(platform::mail::MailSender& sender) : sender_(sender) {}
    // Throws ReportError(MailFailed) with the mail layer's reason when the message is not sent.
    void send(const MailMessage& message) override;

    // "a@x.example; b@y.example, c@z.example" -> three addresses.
    static QList<platform::mail::Address> splitAddresses(const QString& list);

private:
    platform::mail::MailSender& sender_;
};

} // namespace reports

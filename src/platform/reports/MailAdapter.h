#pragma once
// Connects the report runner's e-mail destination to the mail layer: the
// exported report goes out as the attachment of a message sent at once.
#include "platform/mail/Mail.h"
#include "platform/reports/MailSender.h"

#include <functional>

namespace reports {

class MailLayerSender : public MailSender {
public:
    // `from` gives the sender of each message as it goes (empty: the system's default).
    using SenderAddress = std::function<platform::mail::Address()>;
    explicit MailLayerSender(platform::mail::MailSender& sender, SenderAddress from = {})
        : sender_(sender), from_(std::move(from)) {}
    // Throws ReportError(MailFailed) with the mail layer's reason when the
    // message is not sent; ReportError(MailRefused) with the cause when the
    // message as written cannot go (a mistyped address).
    void send(const MailMessage& message) override;

    // "a@x.example; b@y.example, c@z.example" -> three addresses.
    static QList<platform::mail::Address> splitAddresses(const QString& list);

private:
    platform::mail::MailSender& sender_;
    SenderAddress from_;
};

} // namespace reports

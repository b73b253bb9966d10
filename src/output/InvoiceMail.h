#pragma once
// The report engine's e-mail destination on the mail layer: the invoice goes
// out at once through the workstation's sendmail command, the exported
// invoice attached.
#include "platform/mail/Mail.h"
#include "platform/reports/MailSender.h"

#include <memory>

namespace data {
class SettingsStore;
}

namespace output {

// "a@x.example; b@y.example, c@z.example" -> three addresses; blanks and
// empty entries are dropped.
QList<platform::mail::Address> splitAddresses(const QString& list);

class InvoiceMailSender : public reports::MailSender {
public:
    // The sender the settings name at each send; or a given one (tests).
    explicit InvoiceMailSender(const data::SettingsStore* settings, platform::mail::MailSender* sender = nullptr);
    // Throws std::runtime_error with the reason when the message is refused
    // or cannot be sent.
    void send(const reports::MailMessage& message) override;

private:
    const data::SettingsStore* settings_;
    platform::mail::MailSender* sender_;
};

} // namespace output

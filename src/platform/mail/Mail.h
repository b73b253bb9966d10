#pragma once
// Mail as a Linux desktop offers it: a message is either composed in the
// user's mail program (xdg-email with a mailto: address, for the user to
// finish and send) or sent at once through the system's sendmail interface
// ("sendmail -t -i", which reads the recipients from the message itself).
// Both commands are settings (group Options, section Dictalyne), so a
// workstation can name its own and tests can use recording stand-ins.
//
// Every message is a proper MIME message. Names, addresses and subjects
// never carry a line break or another control character into a header: such
// a message is refused, never sent.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace data { class SettingsStore; }

namespace platform::mail {

struct Address {
    QString email;
    QString name;      // optional display name
};

struct Attachment {
    QString path;      // the file to attach
    QString fileName;  // name shown to the recipient; empty: the file's own name
    QString mimeType;  // empty: guessed from the file
};

struct Message {
    Address from;                 // empty: the system's default sender
    QList<Address> to, cc, bcc;
    QString subject;
    QString body;                 // plain text
    QList<Attachment> attachments;
};

// A plain address: local part, "@", domain; nothing else.
bool isValidAddress(const QString& email);
// Whether a text may go into a header: no line break, no control character.
bool isSafeHeaderText(const QString& text);
// Empty when the message can be sent; otherwise what is wrong with it.
QString checkMessage(const Message& m);

// The message as RFC 5322 / MIME text with "\n" line ends (what the
// sendmail interface reads). Empty with `error` set when the message is refused.
QByteArray buildMime(const Message& m, QString* error = nullptr,
                     const QDateTime& date = QDateTime::currentDateTime());
// The mailto: address that opens the message in a mail program.
QString mailtoUrl(const Message& m);

enum class Status {
    Sent,          // handed over (sent, or opened in the mail program)
    CannotStart,   // the mail program or sendmail could not be started
    Refused,       // the message itself was refused (bad address, header text)
    Failed,        // started, but it reported a failure
};

struct SendResult {
    Status status = Status::Failed;
    QString detail;
    QString command;   // the command line the message was handed to (empty: refused before)
    bool ok() const { return status == Status::Sent; }
};

// Sends one message at once, without preview.
class MailSender {
public:
    virtual ~MailSender() = default;
    virtual SendResult send(const Message& m) = 0;

    // Run every few hundredths of a second while a message is being handed
    // over, so a window can paint and take a click meanwhile (none: the send
    // simply waits).
    void setWhileSending(std::function<void()> f) { whileSending_ = std::move(f); }

protected:
    void whileSending() const
    {
        if (whileSending_) whileSending_();
    }

private:
    std::function<void()> whileSending_;
};

// A sender's step set for one piece of work (a mailing, one invoice's send)
// and taken off again at its end, however it ends: the sender may be the
// program's, kept for every message, and waits its own way afterwards.
class WhileSendingFor {
public:
    WhileSendingFor(MailSender* sender, std::function<void()> f) : sender_(sender)
    {
        if (sender_) sender_->setWhileSending(std::move(f));
    }
    ~WhileSendingFor()
    {
        if (sender_) sender_->setWhileSending({});
    }
    WhileSendingFor(const WhileSendingFor&) = delete;
    WhileSendingFor& operator=(const WhileSendingFor&) = delete;

private:
    MailSender* sender_;
};

// Opens one message in the user's mail program for the user to finish.
class MailComposer {
public:
    virtual ~MailComposer() = default;
    virtual SendResult compose(const Message& m) = 0;

    // Told when a mail program that compose() left running (it had opened
    // the message, as far as could be seen) ends later with a failure: what
    // it said, whenever that is. None: such a failure goes untold.
    using EndedLater = std::function<void(const SendResult&)>;
    void setWhenEndedLater(EndedLater f) { endedLater_ = std::move(f); }

protected:
    const EndedLater& endedLater() const { return endedLater_; }

private:
    EndedLater endedLater_;
};

// Settings keys and their defaults.
inline const QString kSendCommandKey = "MailSendCommand";
inline const QString kSendCommandDefault = "sendmail -t -i";
inline const QString kComposeCommandKey = "MailComposeCommand";
inline const QString kComposeCommandDefault = "xdg-email";

// Pipes the message into the sendmail command; a non-zero exit is a failure.
class SendmailSender : public MailSender {
public:
    explicit SendmailSender(QString command = kSendCommandDefault, int timeoutMs = 60000);
    SendResult send(const Message& m) override;

private:
    QString command_;
    int timeoutMs_;
};

// Starts the compose command with the attachments and one mailto: address
// as its arguments (never through a shell). A command that ends within
// `waitMs` with a code other than 0 has failed; one still running then has
// opened the message and is left to run (a failure at its end is told to
// setWhenEndedLater's function).
class DesktopComposer : public MailComposer {
public:
    explicit DesktopComposer(QString command = kComposeCommandDefault, int waitMs = 5000);
    SendResult compose(const Message& m) override;

private:
    QString command_;
    int waitMs_;
};

// The sender and composer this workstation's settings name. The sender, kept
// by the program for every message it sends, reads the setting at each
// message; a composer reads it when it is made, and is made for the one
// message it opens. Each reading takes the settings file as it is on disk
// then, so a line the user changed while the program runs holds from the
// next message on.
std::unique_ptr<MailSender> senderFromSettings(const data::SettingsStore* store);
std::unique_ptr<MailComposer> composerFromSettings(const data::SettingsStore* store);

// The commands this workstation's settings name (the defaults when none is set).
QString sendCommandOf(const data::SettingsStore* store);
QString composeCommandOf(const data::SettingsStore* store);
// The program of a command, by its file name ("sendmail" for "/usr/sbin/sendmail -t -i").
QString programName(const QString& command);

enum class MailWay { Send, Compose };
// The command that was run (`command`, a SendResult's), else the one the
// settings name now for that way.
QString mailCommand(MailWay way, const data::SettingsStore* store, const QString& command);
// What a user needs to put mail right on this workstation: the command that
// sends (or opens) messages, the setting and the file that name it.
// `command`: the one that was run (a SendResult's), so the text quotes what
// was read; empty: as the settings file names it now.
QString mailSetupText(MailWay way, const data::SettingsStore* store, const QString& command = {});

} // namespace platform::mail

#pragma once
// Client mailings: the clients of a query are written to either as one group
// message, opened in the user's mail program with every address on its To
// line (and, in its text, the clients that have no address), or as one
// message per client with an optional greeting, sent at once.
#include "platform/mail/Mail.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

class QProgressBar;

namespace data { class Database; class SettingsStore; }
namespace ui { class Prompt; }

namespace platform::mail {

// The chooser's individual panel: salutation, subject and message.
struct IndividualMail {
    QString salutation;   // "{Client Name},", "Dear {Client Name},", "Hi {Client Name}," or anything else (no greeting)
    QString subject;
    QString message;
    // The clients' `Index` in the order the user's list shows them: the
    // messages go in that order, so that what a cancelled mailing tells of
    // "the clients after it" can be read off the list. Clients it does not
    // hold go last, in the query's order; empty: the query's order.
    std::vector<qint64> listOrder;
};

struct MailingResult {
    int clients = 0;             // rows of the query
    int handedOver = 0;          // messages sent (individual) or group messages opened (0 or 1)
    QStringList notMailed;       // "client: reason" for messages that could not be sent
    bool stopped = false;        // the mail program could not be started; the rest was not tried
    bool refused = false;        // nothing was tried: the subject was unsafe
    bool cancelled = false;      // the user stopped it; the clients from there on were not mailed
    QStringList passedOver;      // "client: no e-mail address." for the ticked clients passed over, in the list's order
    bool ok() const { return clients > 0 && !stopped && !refused && !cancelled && notMailed.isEmpty(); }
    // Something kept a message from going that a second try may send: the
    // mail program, a message it refused, the subject, the database. A
    // Cancel is the user's word, and nothing to mail is no failure.
    bool failed() const { return !cancelled && (stopped || refused || !notMailed.isEmpty()); }
};

// Told before each client of an individual mailing that has an address to
// send to: the client's place (from 1) and how many clients there are. False
// stops the mailing before that client's message. Told once more when the last message has gone,
// with `client` one past `clients`: false there is a Cancel that came while
// the last message went, too late to stop it, and the mailing is told as
// cancelled all the same.
using MailingStep = std::function<bool(int client, int clients)>;

// Where the mail goes; null members use the workstation's settings.
struct MailServices {
    MailSender* sender = nullptr;
    MailComposer* composer = nullptr;
};

// mode "Group" composes one message; any other mode sends one per client.
// `sql` selects rows of Clients (read: `e-mail` and `Client Name`), values
// bound from `params`. `progress`, when given, is shown while individual
// messages go out and hidden at the end; `step` is told before each client
// and can stop the mailing there: a message is only ever handed over whole,
// those handed over before stay sent, and the user is told how far it went.
// `whileSending` is run every few hundredths of a second while one message
// is handed over (a mail program may take seconds), so the caller's window
// paints and takes its Cancel for the next client.
// What goes wrong is told through the prompt; completion is the caller's to
// announce, when ok().
MailingResult SendOutlookMail(data::Database* db, const data::SettingsStore* settings, ui::Prompt* prompt,
                              const QString& mode, const QString& sql,
                              const QVariantList& params = {}, const IndividualMail& fields = {},
                              QProgressBar* progress = nullptr, MailServices services = {},
                              const MailingStep& step = {}, const std::function<void()>& whileSending = {});

// What a cancelled individual mailing tells the user: how many of the ticked
// clients had been mailed (the messages cannot be called back), the last
// client mailed, and the client from which on none was sent (empty: the
// Cancel came while the last message went).
QString cancelledMailingText(int sent, int ticked, const QString& lastMailed, const QString& stoppedAt);
// The ticked clients that were not mailed, each "name: why", under a line
// that counts them ("" when there are none).
QString notMailedText(const QStringList& why, int ticked);
// How many of the ticked clients were mailed, and the last.
QString mailedText(int sent, int ticked, const QString& lastMailed);
// What an individual mailing that went as it should tells: "E-mailing
// Completed", and the ticked clients it passed over for want of an address.
QString completedMailingText(const MailingResult& r);

// The greeting of a salutation for a client ("" when it is not one of the three).
QString greetingFor(const QString& salutation, const QString& clientName);

// The sender of the program's messages: the business address of My
// Information when it is a usable one, else empty (the system's default).
Address ownAddress(data::Database& db);

inline const QString kNoRecordSelected = "No record has been selected for e-mailing.";
// The mail program this workstation names could not be started: which one,
// and where the user sets another. `command`: the one that was tried (empty:
// as the settings name it now).
QString cannotOpenMailProgramText(MailWay way, const data::SettingsStore* settings, const QString& command = {});
// The mail command this workstation names ran but reported a failure
// (`detail`): which one, what it said, and where the user sets another.
QString mailCommandFailedText(MailWay way, const data::SettingsStore* settings, const QString& detail,
                              const QString& command = {});
// A group message's mail program, left running after the wait, ended
// later with the failure `end`.
QString lateComposeFailureText(const data::SettingsStore* settings, const SendResult& end);
// What an individual mailing that stopped at `stoppedAt` had sent before it.
QString sentBeforeText(int sent, int clients, const QString& lastMailed, const QString& stoppedAt);
inline const QString kMissingAddresses = "E-Mail address not found for the following Clients:  ";

} // namespace platform::mail

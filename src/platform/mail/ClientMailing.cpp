#include "platform/mail/ClientMailing.h"

#include "data/Database.h"
#include "data/Settings.h"
#include "ui/Prompt.h"

#include <QApplication>
#include <QProgressBar>
#include <algorithm>
#include <map>

namespace platform::mail {

namespace {

int columnOf(const QStringList& columns, const QString& name)
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

struct Cursor {
    Cursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Cursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

Address ownAddress(data::Database& db)
{
    try {
        const auto rows = db.rows("SELECT [Name], [e-mail] FROM Options LIMIT 1");
        if (!rows.empty()) {
            Address a{rows[0][1].toString().trimmed(), rows[0][0].toString().trimmed()};
            if (isValidAddress(a.email) && isSafeHeaderText(a.name)) return a;
        }
    } catch (const data::DbError&) {
        // Safe to pass over: without the address the system's default sender is used.
    }
    return {};
}

QString cannotOpenMailProgramText(MailWay way, const data::SettingsStore* settings, const QString& command)
{
    const QString used = mailCommand(way, settings, command);
    return QString("An Error was encountered trying to open the mail program \"%1\".\n\n").arg(programName(used))
           + mailSetupText(way, settings, used);
}

QString mailCommandFailedText(MailWay way, const data::SettingsStore* settings, const QString& detail,
                              const QString& command)
{
    const QString used = mailCommand(way, settings, command);
    return QString("The mail program \"%1\" reported a failure: %2\n\n").arg(programName(used), detail)
           + mailSetupText(way, settings, used);
}

QString lateComposeFailureText(const data::SettingsStore* settings, const SendResult& end)
{
    return mailCommandFailedText(MailWay::Compose, settings, end.detail, end.command)
           + "\n\nIt failed after the group message had been handed to it, so the message may not have opened: look "
             "for it in your mail program before you mail these clients again.";
}

QString sentBeforeText(int sent, int clients, const QString& lastMailed, const QString& stoppedAt)
{
    if (sent == 0) return "No message was sent.";
    return QString("%1 of the %2 ticked clients had been mailed, the last %3; no message was sent to %4 or the "
                   "clients after it in the list.")
        .arg(sent)
        .arg(clients)
        .arg(lastMailed, stoppedAt);
}

QString notMailedText(const QStringList& why, int ticked)
{
    if (why.isEmpty()) return {};
    return QString("%1 of the %2 ticked clients could not be mailed:\n\n").arg(why.size()).arg(ticked) + why.join("\n");
}

QString mailedText(int sent, int ticked, const QString& lastMailed)
{
    if (sent == 0) return "No message was sent.";
    if (sent == 1) return QString("1 of the %1 ticked clients was mailed: %2.").arg(ticked).arg(lastMailed);
    return QString("%1 of the %2 ticked clients were mailed, the last %3.").arg(sent).arg(ticked).arg(lastMailed);
}

QString completedMailingText(const MailingResult& r)
{
    const QString done = "E-mailing Completed";
    return r.passedOver.isEmpty() ? done : done + "\n\n" + notMailedText(r.passedOver, r.clients);
}

QString greetingFor(const QString& salutation, const QString& clientName)
{
    if (salutation == "{Client Name},") return clientName + ",";
    if (salutation == "Dear {Client Name},") return "Dear " + clientName + ",";
    if (salutation == "Hi {Client Name},") return "Hi " + clientName + ",";
    return {};
}

QString cancelledMailingText(int sent, int ticked, const QString& lastMailed, const QString& stoppedAt)
{
    QString text = stoppedAt.isEmpty() ? "E-mailing was cancelled while the last message was being sent, too late to "
                                         "stop it."
                                       : "E-mailing was cancelled.";
    if (sent == 0) return text + " No message was sent.";
    text += QString(" %1 of the %2 ticked clients had been mailed, the last %3; those messages cannot be called back.")
                .arg(sent)
                .arg(ticked)
                .arg(lastMailed);
    if (!stoppedAt.isEmpty()) text += QString(" No message was sent to %1 or the clients after it in the list.").arg(stoppedAt);
    return text;
}

MailingResult SendOutlookMail(data::Database* db, const data::SettingsStore* settings, ui::Prompt* prompt,
                              const QString& mode, const QString& sql, const QVariantList& params,
                              const IndividualMail& fields, QProgressBar* progress, MailServices services,
                              const MailingStep& step, const std::function<void()>& whileSending)
{
    MailingResult r;
    auto tell = [&](const QString& text, const QString& title) {
        if (prompt) prompt->message({text, title, ui::Buttons::Ok, ui::Icon::None, {}});
    };
    if (!db) {
        tell("No database is open.", ui::kErrorTitle);
        r.stopped = true;
        return r;
    }

    std::vector<data::Row> rows;
    QStringList columns;
    try {
        rows = db->rows(sql, params, &columns);
    } catch (const data::DbError& e) {
        tell(e.text(), ui::kErrorTitle);
        r.stopped = true;
        return r;
    }
    r.clients = int(rows.size());
    if (rows.empty()) {
        tell(kNoRecordSelected, ui::kTitle);
        return r;
    }
    const int emailCol = columnOf(columns, "e-mail");
    const int nameCol = columnOf(columns, "Client Name");
    const int indexCol = columnOf(columns, "Index");
    auto emailOf = [&](const data::Row& row) { return emailCol < 0 ? QString() : row[emailCol].toString().trimmed(); };
    auto nameOf = [&](const data::Row& row) { return nameCol < 0 ? QString() : row[nameCol].toString(); };

    std::unique_ptr<MailSender> ownSender;
    std::unique_ptr<MailComposer> ownComposer;

    if (mode == "Group") {
        Message m;
        QStringList missing;
        QString previous;
        for (const data::Row& row : rows) {
            const QString email = emailOf(row);
            if (email.isEmpty() || !isValidAddress(email)) {
                // Without a usable address the client is named in the text instead.
                missing << nameOf(row);
                continue;
            }
            if (email == previous) continue;   // the same address once, when it comes twice in a row
            m.to << Address{email, {}};
            previous = email;
        }
        if (!missing.isEmpty()) m.body = kMissingAddresses + missing.join(",  ");
        if (!services.composer) {
            ownComposer = composerFromSettings(settings);
            services.composer = ownComposer.get();
        }
        // The mail program may still fail after the wait, the chooser long
        // closed: the user is told then, with what it said. (The prompt and
        // the settings are the program's, there as long as it runs.)
        services.composer->setWhenEndedLater([prompt, settings](const SendResult& end) {
            if (prompt) prompt->error(lateComposeFailureText(settings, end));
        });
        Cursor busy;
        const SendResult s = services.composer->compose(m);
        if (s.status == Status::CannotStart) {
            tell(cannotOpenMailProgramText(MailWay::Compose, settings, s.command), ui::kTitle);
            r.stopped = true;
        } else if (s.status == Status::Failed) {
            // The command ran and said it could not: which command, where it is set, and that nothing went.
            tell(mailCommandFailedText(MailWay::Compose, settings, s.detail, s.command) + "\n\nNo message was opened.",
                 ui::kErrorTitle);
            r.notMailed << s.detail;
        } else if (!s.ok()) {
            tell("The message could not be opened in the mail program:\n" + s.detail, ui::kErrorTitle);
            r.notMailed << s.detail;
        } else {
            r.handedOver = 1;
        }
        return r;
    }

    // One message per client, sent at once.
    if (!isSafeHeaderText(fields.subject)) {
        tell("The subject contains a line break or a control character. Nothing was sent.", ui::kErrorTitle);
        r.refused = true;
        return r;
    }
    if (!services.sender) {
        ownSender = senderFromSettings(settings);
        services.sender = ownSender.get();
    }
    const WhileSendingFor waiting(services.sender, whileSending);
    const Address from = ownAddress(*db);
    if (!fields.listOrder.empty() && indexCol >= 0) {
        std::map<qint64, size_t> place;
        for (size_t i = 0; i < fields.listOrder.size(); ++i) place.try_emplace(fields.listOrder[i], i);
        const auto placeOf = [&](const data::Row& row) {
            const auto at = place.find(row[indexCol].toLongLong());
            return at == place.end() ? fields.listOrder.size() : at->second;
        };
        std::stable_sort(rows.begin(), rows.end(),
                         [&](const data::Row& a, const data::Row& b) { return placeOf(a) < placeOf(b); });
    }
    if (progress) {
        progress->setRange(0, 100);
        progress->setValue(0);
        progress->setVisible(true);
    }
    Cursor busy;
    const int n = int(rows.size());
    // Each ticked client passed over or not mailed, in the list's order, with why.
    QStringList notMailedWhy;
    const auto noAddress = [&](const data::Row& row) {
        notMailedWhy << nameOf(row) + ": no e-mail address.";
        r.passedOver << notMailedWhy.last();
    };
    // A mailing that stops before its end still names the clients after the
    // stop that have no address: they would not have been mailed had it
    // gone on, and "the clients after it" must not read as if the stop kept
    // a message from them.
    const auto noAddressFrom = [&](int first) {
        for (int j = first; j < n; ++j)
            if (emailOf(rows[size_t(j)]).isEmpty()) noAddress(rows[size_t(j)]);
    };
    QString lastMailed;
    QString stoppedAt;
    QString commandFailed;   // what the mail command said when it ended with a failure
    QString failedCommand;   // and that command, as it was read from the settings
    for (int i = 0; i < n; ++i) {
        const data::Row& row = rows[size_t(i)];
        if (progress) {
            progress->setValue(i * 100 / n);
            progress->repaint();
        }
        const QString name = nameOf(row);
        const QString email = emailOf(row);
        // A client without an address is passed over before Cancel is looked
        // at: a stop is then named at the client whose message it kept back,
        // never at one that would have had none, and those passed over are
        // told apart, each with why.
        if (email.isEmpty()) {
            noAddress(row);
            continue;
        }
        // Cancel is seen between two messages only, so none goes half.
        if (step && !step(i + 1, n)) {
            r.cancelled = true;
            stoppedAt = name;
            noAddressFrom(i + 1);
            break;
        }
        const QString greeting = greetingFor(fields.salutation, name);
        Message m;
        m.from = from;
        m.to << Address{email, {}};
        m.subject = fields.subject;
        m.body = greeting.isEmpty() ? fields.message : greeting + "\r\n\r\n" + fields.message;
        const SendResult s = services.sender->send(m);
        if (s.ok()) {
            ++r.handedOver;
            lastMailed = name;
        } else if (s.status == Status::CannotStart) {
            if (progress) progress->setVisible(false);
            noAddressFrom(i + 1);
            QString told = cannotOpenMailProgramText(MailWay::Send, settings, s.command) + "\n\n"
                           + sentBeforeText(r.handedOver, n, lastMailed, name);
            if (!notMailedWhy.isEmpty()) told += "\n\n" + notMailedText(notMailedWhy, n);
            tell(told, ui::kTitle);
            r.stopped = true;
            return r;   // the messages already sent stay sent
        } else {
            if (s.status == Status::Failed) {
                commandFailed = s.detail;
                failedCommand = s.command;
            }
            r.notMailed << name + ": " + s.detail;
            notMailedWhy << r.notMailed.last();
        }
    }
    // A Cancel pressed while the last message went is told, not lost.
    if (!r.cancelled && step && !step(n + 1, n)) r.cancelled = true;
    if (progress) progress->setVisible(false);
    // One box tells how the mailing ended: how far a cancelled one went, and
    // each client that was not mailed and why, those without an address too
    // (a mailing that went as it should leaves them to the caller's word of
    // completion, completedMailingText).
    QString told;
    if (r.cancelled) told = cancelledMailingText(r.handedOver, n, lastMailed, stoppedAt);
    if ((r.cancelled || !r.notMailed.isEmpty()) && !notMailedWhy.isEmpty()) {
        if (!told.isEmpty()) told += "\n\n";
        told += notMailedText(notMailedWhy, n);
    }
    // A mail command that failed is named with the setting that names it, and what went through it all the same.
    if (!commandFailed.isEmpty()) {
        told += "\n\n" + mailedText(r.handedOver, n, lastMailed);
        told += "\n\n" + mailSetupText(MailWay::Send, settings, failedCommand);
    }
    if (!told.isEmpty()) tell(told, r.notMailed.isEmpty() ? ui::kTitle : ui::kErrorTitle);
    return r;
}

} // namespace platform::mail

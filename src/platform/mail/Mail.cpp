#include "platform/mail/Mail.h"

#include "data/Settings.h"
#include "platform/text/FileText.h"
#include "ui/CommandUnderWay.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTimer>
#include <QUrl>
#include <QUuid>

namespace platform::mail {

namespace {

const char* const kHex = "0123456789ABCDEF";

bool isPrintableAscii(const QString& s)
{
    for (QChar ch : s)
        if (ch.unicode() < 0x20 || ch.unicode() > 0x7e) return false;
    return true;
}

// RFC 2047 encoded words, each short enough for a header line, split only
// between whole characters.
QByteArray encodedWords(const QString& text)
{
    QByteArray out;
    QByteArray chunk;
    auto flush = [&]() {
        if (chunk.isEmpty()) return;
        if (!out.isEmpty()) out += "\n ";
        out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        QString one = text.at(i);
        if (text.at(i).isHighSurrogate() && i + 1 < text.size()) one += text.at(++i);
        const QByteArray bytes = one.toUtf8();
        if (chunk.size() + bytes.size() > 45) flush();
        chunk += bytes;
    }
    flush();
    return out;
}

QByteArray headerText(const QString& text)
{
    if (isPrintableAscii(text) && text.size() <= 900) return text.toLatin1();
    return encodedWords(text);
}

QByteArray phrase(const QString& name)
{
    if (!isPrintableAscii(name)) return encodedWords(name);
    QString q = name;
    q.replace('\\', "\\\\");
    q.replace('"', "\\\"");
    return "\"" + q.toLatin1() + "\"";
}

QByteArray formatAddress(const Address& a)
{
    const QByteArray email = a.email.trimmed().toLatin1();
    if (a.name.trimmed().isEmpty()) return email;
    return phrase(a.name.trimmed()) + " <" + email + ">";
}

QByteArray addressList(const QList<Address>& list)
{
    QByteArray out;
    for (const Address& a : list) {
        if (!out.isEmpty()) out += ",\n ";
        out += formatAddress(a);
    }
    return out;
}

QByteArray quotedPrintable(const QString& text)
{
    // A message body is text as a file's is: what a client's name or a
    // pasted text carries (a NUL, a vertical tab, U+FFFE) follows the files' rule.
    const QString normal = filetext::clean(text);
    const QList<QByteArray> lines = normal.toUtf8().split('\n');
    QByteArray out;
    for (qsizetype li = 0; li < lines.size(); ++li) {
        const QByteArray& line = lines[li];
        int lineLen = 0;
        for (qsizetype j = 0; j < line.size(); ++j) {
            const unsigned char c = static_cast<unsigned char>(line[j]);
            const bool last = j == line.size() - 1;
            bool literal = (c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !last);
            // Keep mail software from reading a line as a mailbox separator or an end of message.
            if (j == 0 && (c == '.' || (c == 'F' && line.startsWith("From ")))) literal = false;
            QByteArray piece;
            if (literal) piece += char(c);
            else piece = QByteArray("=") + kHex[c >> 4] + kHex[c & 15];
            if (lineLen + piece.size() > 75) {
                out += "=\n";
                lineLen = 0;
            }
            out += piece;
            lineLen += int(piece.size());
        }
        if (li + 1 < lines.size()) out += "\n";
    }
    return out;
}

QByteArray base64Lines(const QByteArray& data)
{
    const QByteArray b = data.toBase64();
    QByteArray out;
    for (qsizetype i = 0; i < b.size(); i += 76) out += b.mid(i, 76) + "\n";
    return out;
}

QByteArray fileNameParameter(const QString& name)
{
    if (isPrintableAscii(name) && !name.contains('"') && !name.contains('\\'))
        return "filename=\"" + name.toLatin1() + "\"";
    return "filename*=UTF-8''" + QUrl::toPercentEncoding(name);
}

QByteArray nameParameter(const QString& name)
{
    if (isPrintableAscii(name) && !name.contains('"') && !name.contains('\\')) return "name=\"" + name.toLatin1() + "\"";
    return "name*=UTF-8''" + QUrl::toPercentEncoding(name);
}

QString attachmentName(const Attachment& a)
{
    QString n = a.fileName.isEmpty() ? QFileInfo(a.path).fileName() : a.fileName;
    // A file name is shown, never obeyed: no control characters, no folders.
    QString clean;
    for (QChar ch : n)
        if (ch.unicode() >= 0x20 && ch.unicode() != 0x7f && ch != '/' && ch != '\\') clean += ch;
    return clean.isEmpty() ? "attachment" : clean;
}

QByteArray messageIdDomain()
{
    QString host = QSysInfo::machineHostName();
    QString clean;
    for (QChar ch : host)
        if (ch.isLetterOrNumber() || ch == '.' || ch == '-') clean += ch;
    return (clean.isEmpty() ? QString("dictalyne.local") : clean).toLatin1();
}

QStringList splitCommand(const QString& command)
{
    return QProcess::splitCommand(command);
}

} // namespace

bool isValidAddress(const QString& email)
{
    static const QRegularExpression re(
        "^[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+(\\.[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+)*"
        "@[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?(\\.[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*$");
    return email.size() <= 254 && re.match(email).hasMatch();
}

bool isSafeHeaderText(const QString& text)
{
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if ((u < 0x20 && u != '\t') || u == 0x7f || u == 0x2028 || u == 0x2029 || u == 0x85) return false;
    }
    return true;
}

QString checkMessage(const Message& m)
{
    if (m.to.isEmpty() && m.cc.isEmpty() && m.bcc.isEmpty()) return "The message has no recipient.";
    auto checkAddress = [](const Address& a) -> QString {
        if (!isValidAddress(a.email.trimmed())) return "\"" + a.email.simplified() + "\" is not a valid e-mail address.";
        if (!isSafeHeaderText(a.name)) return "The name \"" + a.name.simplified() + "\" contains a line break or a control character.";
        return {};
    };
    for (const auto* list : {&m.to, &m.cc, &m.bcc})
        for (const Address& a : *list)
            if (QString e = checkAddress(a); !e.isEmpty()) return e;
    if (!m.from.email.isEmpty())
        if (QString e = checkAddress(m.from); !e.isEmpty()) return e;
    if (!isSafeHeaderText(m.subject)) return "The subject contains a line break or a control character.";
    for (const Attachment& a : m.attachments)
        if (!QFileInfo(a.path).isFile() || !QFileInfo(a.path).isReadable())
            return "The attachment " + a.path + " cannot be read.";
    return {};
}

QByteArray buildMime(const Message& m, QString* error, const QDateTime& date)
{
    const QString problem = checkMessage(m);
    if (error) *error = problem;
    if (!problem.isEmpty()) return {};

    QByteArray h;
    if (!m.from.email.isEmpty()) h += "From: " + formatAddress(m.from) + "\n";
    if (!m.to.isEmpty()) h += "To: " + addressList(m.to) + "\n";
    if (!m.cc.isEmpty()) h += "Cc: " + addressList(m.cc) + "\n";
    if (!m.bcc.isEmpty()) h += "Bcc: " + addressList(m.bcc) + "\n";
    h += "Subject: " + headerText(m.subject) + "\n";
    h += "Date: " + date.toString(Qt::RFC2822Date).toLatin1() + "\n";
    h += "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@" + messageIdDomain() + ">\n";
    h += "MIME-Version: 1.0\n";
    h += "X-Mailer: Dictalyne\n";

    const QByteArray textHeaders = "Content-Type: text/plain; charset=UTF-8\nContent-Transfer-Encoding: quoted-printable\n";
    if (m.attachments.isEmpty()) return h + textHeaders + "\n" + quotedPrintable(m.body) + "\n";

    const QByteArray boundary = "=_Dictalyne_" + QUuid::createUuid().toString(QUuid::Id128).toLatin1();
    QByteArray out = h + "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\n\n";
    out += "This is a message in MIME format.\n";
    // The line break before a boundary belongs to the boundary: one more ends the text's last line.
    out += "--" + boundary + "\n" + textHeaders + "\n" + quotedPrintable(m.body) + "\n\n";
    static const QMimeDatabase mimeDb;
    for (const Attachment& a : m.attachments) {
        QFile f(a.path);
        if (!f.open(QIODevice::ReadOnly)) {
            if (error) *error = "The attachment " + a.path + " cannot be read.";
            return {};
        }
        const QString name = attachmentName(a);
        QString type = a.mimeType.isEmpty() ? mimeDb.mimeTypeForFile(a.path).name() : a.mimeType;
        if (!isPrintableAscii(type) || type.contains(';') || type.contains(' ')) type = "application/octet-stream";
        out += "--" + boundary + "\n";
        out += "Content-Type: " + type.toLatin1() + "; " + nameParameter(name) + "\n";
        out += "Content-Disposition: attachment; " + fileNameParameter(name) + "\n";
        out += "Content-Transfer-Encoding: base64\n\n";
        out += base64Lines(f.readAll());
    }
    out += "--" + boundary + "--\n";
    return out;
}

QString mailtoUrl(const Message& m)
{
    auto join = [](const QList<Address>& list) {
        QStringList parts;
        for (const Address& a : list) parts << QString::fromLatin1(QUrl::toPercentEncoding(a.email.trimmed(), "@"));
        return parts.join(',');
    };
    QString body = filetext::clean(m.body);
    body.replace('\n', "\r\n");
    QStringList query;
    if (!m.cc.isEmpty()) query << "cc=" + join(m.cc);
    if (!m.bcc.isEmpty()) query << "bcc=" + join(m.bcc);
    if (!m.subject.isEmpty()) query << "subject=" + QString::fromLatin1(QUrl::toPercentEncoding(m.subject));
    if (!body.isEmpty()) query << "body=" + QString::fromLatin1(QUrl::toPercentEncoding(body));
    QString url = "mailto:" + join(m.to);
    if (!query.isEmpty()) url += "?" + query.join('&');
    return url;
}

SendmailSender::SendmailSender(QString command, int timeoutMs) : command_(std::move(command)), timeoutMs_(timeoutMs) {}

SendResult SendmailSender::send(const Message& m)
{
    QString problem;
    const QByteArray text = buildMime(m, &problem);
    if (!problem.isEmpty()) return {Status::Refused, problem, {}};
    QStringList args = splitCommand(command_);
    if (args.isEmpty()) return {Status::CannotStart, "No mail command is set.", command_};
    const QString program = args.takeFirst();

    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(10000)) return {Status::CannotStart, program + ": " + p.errorString(), command_};
    p.write(text);
    p.closeWriteChannel();
    // Waited for in short slices, each followed by the caller's own step.
    constexpr int kSliceMs = 40;
    QElapsedTimer waited;
    waited.start();
    while (p.state() != QProcess::NotRunning && !p.waitForFinished(kSliceMs)) {
        if (p.state() == QProcess::NotRunning) break;
        if (waited.elapsed() >= timeoutMs_) {
            p.kill();
            p.waitForFinished(2000);
            return {Status::Failed, program + " did not finish.", command_};
        }
        whileSending();
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        QString why = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        if (why.isEmpty()) why = QString("%1 ended with code %2.").arg(program).arg(p.exitCode());
        return {Status::Failed, why, command_};
    }
    return {Status::Sent, {}, command_};
}

DesktopComposer::DesktopComposer(QString command, int waitMs) : command_(std::move(command)), waitMs_(waitMs) {}

namespace {

// How a compose command that has ended went: a code other than 0, or an
// end by a signal, is a failure, told with what the command said.
SendResult composeEnd(const QProcess& p, const QString& command, const QByteArray& said)
{
    if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) return {Status::Sent, {}, command};
    QString why = QString("%1 ended with code %2.").arg(programName(command)).arg(p.exitCode());
    if (const QString text = QString::fromLocal8Bit(said).trimmed(); !text.isEmpty()) why += " " + text;
    return {Status::Failed, why, command};
}

} // namespace

SendResult DesktopComposer::compose(const Message& m)
{
    // An empty To line is allowed here: the user addresses it in the mail program.
    for (const auto* list : {&m.to, &m.cc, &m.bcc})
        for (const Address& a : *list)
            if (!isValidAddress(a.email.trimmed())) return {Status::Refused, "\"" + a.email.simplified() + "\" is not a valid e-mail address.", {}};
    for (const Attachment& a : m.attachments)
        if (!QFileInfo(a.path).isFile()) return {Status::Refused, "The attachment " + a.path + " cannot be read.", {}};

    QStringList args = splitCommand(command_);
    if (args.isEmpty()) return {Status::CannotStart, "No mail program is set.", command_};
    const QString program = args.takeFirst();
    args << "--utf8";
    for (const Attachment& a : m.attachments) args << "--attach" << QFileInfo(a.path).absoluteFilePath();
    // One mailto: argument: it starts with "mailto:", so nothing in it can be taken for an option.
    args << mailtoUrl(m);
    // The command is waited for a moment: xdg-email hands the message to the
    // desktop's mail program and ends, with a code that tells whether it
    // could (3: no mail program is set up). A command that runs the mail
    // program itself is still running after the wait and has opened the
    // message: it is left to run, and its process object goes when it ends
    // (if the program ends first the object is never destroyed, so the mail
    // program is never killed with it).
    auto* p = new QProcess;
    p->setStandardOutputFile(QProcess::nullDevice());
    p->start(program, args);
    if (!p->waitForStarted(10000)) {
        const QString why = program + ": " + p->errorString();
        delete p;
        return {Status::CannotStart, why, command_};
    }
    // Waited for in an event loop, so the windows keep painting meanwhile;
    // the user's clicks and keys wait for its end (the caller shows the busy
    // pointer), so no second command starts over this one.
    if (p->state() != QProcess::NotRunning) {
        QEventLoop wait;
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &wait, &QEventLoop::quit);
        QObject::connect(p, &QProcess::finished, &wait, &QEventLoop::quit);
        limit.start(waitMs_);
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (p->state() != QProcess::NotRunning) {
        // A mail program may still give up long after the wait (a command
        // that asks the user something first, a slow desktop): what it says
        // is kept, and a failure at its end is told then. Only the last few
        // thousand characters are kept, so a chatty program costs nothing.
        auto said = std::make_shared<QByteArray>();
        QObject::connect(p, &QProcess::readyReadStandardError, p, [p, said] {
            *said += p->readAllStandardError();
            constexpr qsizetype kKept = 4000;
            if (said->size() > kKept) *said = said->right(kKept);
        });
        QObject::connect(p, &QProcess::finished, p, [p, said, command = command_, told = endedLater()] {
            *said += p->readAllStandardError();
            const SendResult end = composeEnd(*p, command, *said);
            // Told once no command is under way: the program may be asking
            // or waiting by the time the mail program gives up.
            if (!end.ok() && told) ui::whenCommandEnds(nullptr, [told, end] { told(end); });
            p->deleteLater();
        });
        return {Status::Sent, {}, command_};
    }
    const std::unique_ptr<QProcess> ended(p);
    return composeEnd(*p, command_, p->readAllStandardError());
}

namespace {

QString commandOf(const data::SettingsStore* store, const QString& key, const QString& fallback)
{
    // The user is told to change this line in the file: it is read as the
    // file stands now, not as it stood when the program started.
    if (store) store->refresh();
    const QString cmd = store ? store->read(data::keys::kOptions, data::keys::kProgramSection, key, fallback) : fallback;
    return cmd.trimmed().isEmpty() ? fallback : cmd;
}

} // namespace

QString sendCommandOf(const data::SettingsStore* store) { return commandOf(store, kSendCommandKey, kSendCommandDefault); }

QString composeCommandOf(const data::SettingsStore* store)
{
    return commandOf(store, kComposeCommandKey, kComposeCommandDefault);
}

QString programName(const QString& command)
{
    const QStringList words = splitCommand(command);
    return words.isEmpty() ? command : QFileInfo(words.first()).fileName();
}

QString mailCommand(MailWay way, const data::SettingsStore* store, const QString& command)
{
    if (!command.isEmpty()) return command;
    return way == MailWay::Send ? sendCommandOf(store) : composeCommandOf(store);
}

QString mailSetupText(MailWay way, const data::SettingsStore* store, const QString& command)
{
    const QString where = store ? store->path() : QString("the program's settings file");
    // As the settings file holds it: the group as the [section], the rest of the name as the key.
    const auto line = [](const QString& key, const QString& value) {
        return QString("under [%1] by the line %2\\%3=%4").arg(data::keys::kOptions, data::keys::kProgramSection, key, value);
    };
    const QString used = mailCommand(way, store, command);
    const QString change = " To use another, change that line; the next message reads it.";
    if (way == MailWay::Compose)
        return QString("Messages for you to finish open in your mail program through the command \"%1\", set in %2 %3.")
                   .arg(used, where, line(kComposeCommandKey, used))
               + change;
    return QString("Messages are sent through the command \"%1\", set in %2 %3. Any command that reads "
                   "a whole message and takes its recipients from it will do (\"msmtp -t\", for one).")
               .arg(used, where, line(kSendCommandKey, used))
           + change;
}

namespace {

// The command is read at each message, not once: a setting changed while the
// program runs holds from the next message on.
class SenderOfSettings : public MailSender {
public:
    explicit SenderOfSettings(const data::SettingsStore* store) : store_(store) {}
    SendResult send(const Message& m) override
    {
        SendmailSender now(sendCommandOf(store_));
        now.setWhileSending([this] { whileSending(); });
        return now.send(m);
    }

private:
    const data::SettingsStore* store_;
};

} // namespace

std::unique_ptr<MailSender> senderFromSettings(const data::SettingsStore* store)
{
    return std::make_unique<SenderOfSettings>(store);
}

std::unique_ptr<MailComposer> composerFromSettings(const data::SettingsStore* store)
{
    return std::make_unique<DesktopComposer>(composeCommandOf(store));
}

} // namespace platform::mail

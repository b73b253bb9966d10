#include "app/AppState.h"
#include "platform/mail/ClientMailing.h"
#include "platform/mail/Mail.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>
#include <qpa/qwindowsysteminterface.h>

namespace mail = platform::mail;

namespace {

// Parses a recorded message with an independent MIME parser (Python's
// email package) and returns what it found, defects included.
QJsonObject parse(const QString& file)
{
    static const char* script = R"PY(
import sys, json, base64, email
from email import policy
with open(sys.argv[1], 'rb') as f:
    m = email.message_from_binary_file(f, policy=policy.default)
defects = [str(d) for d in m.defects]
for p in m.walk():
    defects += [str(d) for d in p.defects]
body = m.get_body(preferencelist=('plain',))
out = {
  'headers': [k for k in m.keys()],
  'to': str(m.get('To', '')), 'from': str(m.get('From', '')), 'subject': str(m.get('Subject', '')),
  'bcc': str(m.get('Bcc', '')), 'cc': str(m.get('Cc', '')),
  'body': body.get_content() if body is not None else None,
  'attachments': [{'filename': a.get_filename(), 'type': a.get_content_type(),
                   'data': base64.b64encode(a.get_payload(decode=True)).decode()} for a in m.iter_attachments()],
  'defects': defects,
}
print(json.dumps(out))
)PY";
    QProcess p;
    // The system's own interpreter starts fastest.
    p.start(QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3", {"-c", script, file});
    p.waitForFinished(20000);
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

class MailEnv : public ::testing::Test {
protected:
    void SetUp() override
    {
        ws = env.workstation();
        spool = env.folder() + "/spool";
        QDir().mkpath(spool);
        // A recording stand-in for sendmail: keeps each message and its arguments.
        writeScript("fake-sendmail",
                    "#!/bin/sh\n"
                    "d='" + spool + "'\n"
                    "n=$(ls \"$d\" | grep -c '\\.eml$')\n"
                    "cat > \"$d/msg-$n.eml\"\n"
                    "printf '%s\\n' \"$@\" > \"$d/args-$n.txt\"\n");
        writeScript("fake-xdg-email",
                    "#!/bin/sh\n"
                    "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + spool + "/compose.tmp'\n"
                    "mv '" + spool + "/compose.tmp' '" + spool + "/compose.txt'\n");
        writeScript("failing-sendmail", "#!/bin/sh\ncat > /dev/null\necho 'relay refused' >&2\nexit 75\n");
        ws->settings->write("Options", "Dictalyne", mail::kSendCommandKey, env.folder() + "/fake-sendmail -t -i");
        ws->settings->write("Options", "Dictalyne", mail::kComposeCommandKey, env.folder() + "/fake-xdg-email");
    }
    void writeScript(const QString& name, const QString& text) { env.writeScript(name, text); }
    QStringList messages() const
    {
        QStringList out;
        for (const QString& f : QDir(spool).entryList({"msg-*.eml"}, QDir::Files, QDir::Name)) out << spool + "/" + f;
        return out;
    }
    void addClient(const QString& name, const QVariant& email)
    {
        ws->state.gDatabase->execute("INSERT INTO Clients ([Client Name], [e-mail]) VALUES (?, ?)", {name, email});
    }
    static const QString kQuery;

    testing_support::TestEnv env;
    std::unique_ptr<testing_support::TestEnv::Workstation> ws;
    QString spool;
};

const QString MailEnv::kQuery = "SELECT * FROM Clients ORDER BY [e-mail], [Client Name]";

} // namespace

TEST_F(MailEnv, IndividualMailingSendsOneWellFormedMessagePerClientWithItsSalutation)
{
    addClient("Acme Ltd", "office@acme.example");
    addClient("Bell & Sons", "office@acme.example");     // shares the address: still its own message
    addClient("Cole", QVariant());                        // no address: skipped
    addClient("Dürer´s Bindery", "info@duerer.example");
    ws->state.gDatabase->execute("INSERT INTO Options ([Name], [e-mail]) VALUES ('Pat Typist', 'pat@typing.example')");

    QProgressBar bar;
    bar.setVisible(false);
    const mail::MailingResult r = mail::SendOutlookMail(ws->state.gDatabase.get(), ws->state.settings, ws->state.prompt, "Single", kQuery, {}, {"Dear {Client Name},", "Your transcripts — March", "They are ready.\nRegards"},
        &bar);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.clients, 4);
    EXPECT_EQ(r.handedOver, 3);
    EXPECT_TRUE(ws->prompt->shown.empty()) << ws->prompt->lastText().toStdString();
    EXPECT_FALSE(bar.isVisible());

    const QStringList files = messages();
    ASSERT_EQ(files.size(), 3);
    QFile args(spool + "/args-0.txt");
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    EXPECT_EQ(args.readAll(), "-t\n-i\n");

    QStringList greetings;
    for (const QString& f : files) {
        const QJsonObject m = parse(f);
        ASSERT_FALSE(m.isEmpty()) << f.toStdString();
        EXPECT_TRUE(m["defects"].toArray().isEmpty()) << f.toStdString();
        EXPECT_EQ(m["subject"].toString(), "Your transcripts — March");
        EXPECT_EQ(m["from"].toString(), "Pat Typist <pat@typing.example>");
        const QString body = m["body"].toString();
        greetings << body.section('\n', 0, 0);
        EXPECT_TRUE(body.endsWith("They are ready.\nRegards\n")) << body.toStdString();
        EXPECT_EQ(body.section('\n', 1, 1), "");
        if (body.startsWith("Dear D")) EXPECT_EQ(m["to"].toString(), "info@duerer.example");
        else EXPECT_EQ(m["to"].toString(), "office@acme.example");
    }
    greetings.sort();
    EXPECT_EQ(greetings, QStringList({"Dear Acme Ltd,", "Dear Bell & Sons,", "Dear Dürer´s Bindery,"}));
}

// Cancel before the first, a middle and the last client: the messages handed
// over before it stay sent, none goes after it, and the user is told how far
// the mailing went; the mailing is never taken for completed.
TEST_F(MailEnv, CancelStopsBeforeTheClientAndTellsHowFarItWent)
{
    for (const char* name : {"Adams", "Baker", "Cole", "Dunn", "Ellis"})
        addClient(name, QString("%1@clients.example").arg(QString(name).toLower()));
    struct Case {
        int stopAt;
        int sent;
        QString told;
    };
    const Case cases[] = {
        {1, 0, "E-mailing was cancelled. No message was sent."},
        {3, 2, "E-mailing was cancelled. 2 of the 5 ticked clients had been mailed, the last Baker; those messages "
               "cannot be called back. No message was sent to Cole or the clients after it in the list."},
        {5, 4, "E-mailing was cancelled. 4 of the 5 ticked clients had been mailed, the last Dunn; those messages "
               "cannot be called back. No message was sent to Ellis or the clients after it in the list."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stopAt);
        for (const QString& f : QDir(spool).entryList(QDir::Files)) QFile::remove(spool + "/" + f);
        ws->prompt->clear();
        QProgressBar bar;
        std::vector<std::pair<int, int>> told;
        const mail::MailingResult r = mail::SendOutlookMail(
            ws->state.gDatabase.get(), ws->state.settings, ws->state.prompt, "Single", kQuery, {}, {"", "News", "Hello"}, &bar,
            {}, [&](int client, int clients) {
                if (client <= clients) told.emplace_back(client, clients);
                return client < c.stopAt;
            });
        EXPECT_TRUE(r.cancelled);
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.handedOver, c.sent);
        EXPECT_EQ(messages().size(), c.sent);
        ASSERT_EQ(int(told.size()), c.stopAt);
        EXPECT_EQ(told.front(), std::make_pair(1, 5));
        EXPECT_EQ(told.back(), std::make_pair(c.stopAt, 5));
        EXPECT_EQ(ws->prompt->texts(), QStringList{c.told});
        EXPECT_EQ(ws->prompt->lastTitle(), "Dictalyne");
        EXPECT_FALSE(bar.isVisible());
    }
}

// While a message is handed to the mail command set in the settings, the
// caller's own step runs (its window paints and takes its Cancel): here the
// command ends only once that step has run.
TEST_F(MailEnv, TheCallersStepRunsWhileTheSetMailCommandSends)
{
    addClient("Adams", "adams@clients.example");
    const QString go = spool + "/go";
    // It gives up after a few hundred looks, so a step never run fails the mailing.
    const QString waits = env.writeScript(
        "sends-after-go", "#!/bin/sh\ncat > '" + spool + "/msg-0.eml'\nn=0\nwhile [ ! -e '" + go
                              + "' ]; do n=$((n+1)); [ $n -lt 500 ] || exit 1; sleep 0.02; done\n");
    ws->settings->write("Options", "Dictalyne", mail::kSendCommandKey, waits + " -t -i");
    int steps = 0;
    const mail::MailingResult r = mail::SendOutlookMail(
        ws->state.gDatabase.get(), ws->state.settings, ws->state.prompt, "Single", kQuery, {}, {"", "News", "Hello"},
        nullptr, {}, {}, [&] {
            ++steps;
            QFile(go).open(QIODevice::WriteOnly);
        });
    EXPECT_TRUE(r.ok()) << ws->prompt->lastText().toStdString();
    EXPECT_EQ(r.handedOver, 1);
    EXPECT_GE(steps, 1);
    EXPECT_TRUE(ws->prompt->shown.empty()) << ws->prompt->lastText().toStdString();
}

// The messages go in the order the user's list shows the clients, not the
// query's (by address), so that what a cancelled mailing says of "the clients
// after it" can be read off the list; its counts are of the ticked clients,
// one of whom has no address.
TEST_F(MailEnv, MessagesGoInTheListsOrderAndACancelIsToldByIt)
{
    addClient("Dr. Klein", "praxis.klein@clients.example");
    addClient("Schmidt", "schmidt@clients.example");
    addClient("Braun", QVariant());
    addClient("Weber", "buero@weber.example");
    std::vector<qint64> shown;
    for (const char* name : {"Dr. Klein", "Schmidt", "Braun", "Weber"})
        shown.push_back(ws->state.gDatabase->scalar("SELECT [Index] FROM Clients WHERE [Client Name] = ?", {name}).toLongLong());
    mail::IndividualMail fields{"Dear {Client Name},", "News", "Hello", shown};

    // Whole: in the list's order.
    mail::MailingResult r = mail::SendOutlookMail(ws->state.gDatabase.get(), ws->state.settings, ws->state.prompt,
                                                  "Single", kQuery, {}, fields);
    EXPECT_TRUE(r.ok());
    QStringList to;
    for (const QString& f : messages()) to << parse(f)["to"].toString();
    EXPECT_EQ(to, QStringList({"praxis.klein@clients.example", "schmidt@clients.example", "buero@weber.example"}));
    // Its word of completion names the ticked client passed over, and why.
    EXPECT_EQ(mail::completedMailingText(r),
              "E-mailing Completed\n\n1 of the 4 ticked clients could not be mailed:\n\nBraun: no e-mail address.");

    // Cancelled after the second client of the list. Braun, next, has no
    // address: the Cancel is looked at before the client whose message it
    // keeps back, Weber, and Braun is named apart with why.
    for (const QString& f : QDir(spool).entryList(QDir::Files)) QFile::remove(spool + "/" + f);
    ws->prompt->clear();
    std::vector<int> told;
    r = mail::SendOutlookMail(ws->state.gDatabase.get(), ws->state.settings, ws->state.prompt, "Single", kQuery, {},
                              fields, nullptr, {}, [&](int client, int clients) {
                                  told.push_back(client);
                                  EXPECT_EQ(clients, 4);
                                  return client < 3;
                              });
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(told, (std::vector<int>{1, 2, 4}));
    to.clear();
    for (const QString& f : messages()) to << parse(f)["to"].toString();
    EXPECT_EQ(to, QStringList({"praxis.klein@clients.example", "schmidt@clients.example"}));
    EXPECT_EQ(ws->prompt->texts(),
              QStringList{"E-mailing was cancelled. 2 of the 4 ticked clients had been mailed, the last Schmidt; those "
                          "messages cannot be called back. No message was sent to Weber or the clients after it in the "
                          "list.\n\n1 of the 4 ticked clients could not be mailed:\n\nBraun: no e-mail address."});
}

// A Cancel that comes while the last message goes cannot stop it, but it is
// not lost: the mailing is told as cancelled, with every message that went,
// in the same one box as a message that could not be sent.
TEST_F(MailEnv, ACancelWhileTheLastMessageGoesIsTold)
{
    addClient("Adams", "adams@clients.example");
    addClient("Baker", "not an address");
    addClient("Cole", "cole@clients.example");
    std::vector<std::pair<int, int>> told;
    const mail::MailingResult r = mail::SendOutlookMail(
        ws->state.gDatabase.get(), ws->state.settings, ws->state.prompt, "Single", kQuery, {}, {"", "News", "Hello"},
        nullptr, {}, [&](int client, int clients) {
            told.emplace_back(client, clients);
            return client <= clients;   // Cancel once the last message is under way
        });
    EXPECT_TRUE(r.cancelled);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(messages().size(), 2);
    EXPECT_EQ(told.back(), std::make_pair(4, 3));
    ASSERT_EQ(ws->prompt->texts().size(), 1);
    EXPECT_EQ(ws->prompt->lastText(),
              "E-mailing was cancelled while the last message was being sent, too late to stop it. 2 of the 3 ticked "
              "clients had been mailed, the last Cole; those messages cannot be called back.\n\n1 of the 3 ticked "
              "clients could not be mailed:\n\nBaker: \"not an address\" is not a valid e-mail address.");
}

// A client's name carries into the message what a file export leaves out or
// makes a line break of: a NUL, a vertical tab, U+FFFE.
TEST_F(MailEnv, AMessageBodyFollowsTheFilesRuleForStrayCharacters)
{
    const QString name = QString("Acme") + QChar(0) + " Ltd" + QChar(0x0B) + "Leeds" + QChar(0xFFFE);
    addClient(name, "office@acme.example");
    addClient("Birch" + QString(QChar(0x0B)), QVariant());
    const mail::MailingResult r = mail::SendOutlookMail(ws->state.gDatabase.get(), ws->state.settings, ws->state.prompt,
                                                        "Single", kQuery, {}, {"Dear {Client Name},", "News", "Hello"});
    EXPECT_EQ(r.handedOver, 1);
    ASSERT_EQ(messages().size(), 1);
    const QJsonObject m = parse(messages().front());
    EXPECT_EQ(m["body"].toString(), "Dear Acme Ltd\nLeeds,\n\nHello\n");

    // The group message names the client without an address in its text.
    const QString compose = spool + "/compose.txt";
    ASSERT_TRUE(mail::SendOutlookMail(ws->state.gDatabase.get(), ws->state.settings, ws->state.prompt, "Group", kQuery).ok());
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(compose) && t.elapsed() < 10000) QThread::msleep(20);
    QFile f(compose);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList args = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(args.isEmpty());
    EXPECT_EQ(QUrlQuery(QUrl(args.last())).queryItemValue("body", QUrl::FullyDecoded),
              "E-Mail address not found for the following Clients:  Birch\r\n");
}

TEST(Greeting, OnlyTheThreeTemplatesGiveAGreeting)
{
    struct Case { const char* salutation; const char* greeting; };
    for (const Case c : {Case{"{Client Name},", "Acme Ltd,"}, Case{"Dear {Client Name},", "Dear Acme Ltd,"},
                         Case{"Hi {Client Name},", "Hi Acme Ltd,"}, Case{"", ""},
                         Case{"Hello {Client Name},", ""}, Case{"Dear {Client Name}", ""}})
        EXPECT_EQ(mail::greetingFor(c.salutation, "Acme Ltd"), c.greeting) << c.salutation;
}

TEST_F(MailEnv, AnEmptySalutationGivesTheMessageAlone)
{
    addClient("Acme Ltd", "office@acme.example");
    const mail::MailingResult r = mail::SendOutlookMail(ws->state.gDatabase.get(), ws->state.settings, ws->state.prompt, "Single", kQuery, {}, {"", "Hello", "Just the text."});
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(parse(messages()[0])["body"].toString(), "Just the text.\n");
}

TEST_F(MailEnv, AnInjectedHeaderIsRefusedAndNeverReachesSendmail)
{
    addClient("Acme Ltd", "office@acme.example");
    addClient("Mallory", "mallory@evil.example\nBcc: everyone@victim.example");
    addClient("Zed", "zed@example.org");

    // A subject with a line break: nothing at all is sent.
    mail::MailingResult r = mail::SendOutlookMail(ws->state.gDatabase.get(), ws->state.settings, ws->state.prompt, "Single", kQuery, {},
                                                  {"", "Invoice\r\nBcc: everyone@victim.example", "Hi"});
    EXPECT_TRUE(r.refused);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(ws->prompt->lastTitle(), "Dictalyne Error Message");

    // An address with a header in it: that client is not mailed, and told.
    ws->prompt->clear();
    r = mail::SendOutlookMail(ws->state.gDatabase.get(), ws->state.settings, ws->state.prompt, "Single", kQuery, {}, {"Hi {Client Name},", "News", "Hello"});
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.handedOver, 2);
    ASSERT_EQ(r.notMailed.size(), 1);
    EXPECT_TRUE(r.notMailed[0].startsWith("Mallory: "));
    EXPECT_EQ(ws->prompt->lastTitle(), "Dictalyne Error Message");
    EXPECT_TRUE(ws->prompt->lastText().contains("Mallory"));
    for (const QString& f : messages()) {
        const QJsonObject m = parse(f);
        EXPECT_EQ(m["bcc"].toString(), "");
        EXPECT_FALSE(m["to"].toString().contains("victim"));
        EXPECT_FALSE(m["headers"].toArray().contains(QJsonValue("Bcc")));
    }

    // The message builder itself refuses header text with line breaks.
    QString why;
    mail::Message m;
    m.to << mail::Address{"a@example.org", "Eve\nX-Evil: 1"};
    EXPECT_TRUE(mail::buildMime(m, &why).isEmpty());
    EXPECT_FALSE(why.isEmpty());
    for (const char* bad : {"a@b.example\r\n", "-oQ/tmp@x.example ", "a b@example.org", "a@b@example.org", "<a@b.example>",
                            "a@example.org,b@example.org", ""})
        EXPECT_FALSE(mail::isValidAddress(bad)) << bad;
    EXPECT_TRUE(mail::isValidAddress("o'brien+invoices@mail.example.co.uk"));
}

TEST_F(MailEnv, FailuresAreReportedAsFailures)
{
    addClient("Acme Ltd", "office@acme.example");
    addClient("Zed", "zed@example.org");

    // sendmail refuses each message.
    ws->settings->write("Options", "Dictalyne", mail::kSendCommandKey, env.folder() + "/failing-sendmail -t -i");
    mail::MailingResult r = mail::SendOutlookMail(ws->state.gDatabase.get(), ws->state.settings, ws->state.prompt, "Single", kQuery, {}, {"", "News", "Hello"});
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.handedOver, 0);
    EXPECT_EQ(r.notMailed.size(), 2);
    EXPECT_TRUE(ws->prompt->lastText().contains("relay refused"));

    // No sendmail at all: the mail program cannot be started, the run stops.
    ws->prompt->clear();
    ws->settings->write("Options", "Dictalyne", mail::kSendCommandKey, env.folder() + "/no-such-sendmail -t");
    QProgressBar bar;
    r = mail::SendOutlookMail(ws->state.gDatabase.get(), ws->state.settings, ws->state.prompt, "Single", kQuery, {}, {"", "News", "Hello"}, &bar);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(ws->prompt->lastText(),
              mail::cannotOpenMailProgramText(mail::MailWay::Send, ws->state.settings) + "\n\nNo message was sent.");
    EXPECT_TRUE(ws->prompt->lastText().startsWith("An Error was encountered trying to open the mail program \"no-such-sendmail\"."));
    EXPECT_TRUE(ws->prompt->lastText().contains("under [Options] by the line Dictalyne\\MailSendCommand=" + env.folder()
                                                + "/no-such-sendmail -t"))
        << ws->prompt->lastText().toStdString();
    EXPECT_EQ(ws->prompt->lastTitle(), "Dictalyne");

    // No rows.
    ws->prompt->clear();
    r = mail::SendOutlookMail(ws->state.gDatabase.get(), ws->state.settings, ws->state.prompt, "Group", "SELECT * FROM Clients WHERE [Client Name] = ?", {"Nobody"});
    EXPECT_EQ(r.clients, 0);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(ws->prompt->lastText(), "No record has been selected for e-mailing.");
    EXPECT_FALSE(QFile::exists(spool + "/compose.txt"));
}

// A mail command that starts but ends with a failure code (xdg-email's 3:
// no mail program is set up), or that cannot be started after some messages
// went, is told: the command, what it said, the setting that names it, and
// what was sent before. The group message is never taken for opened.
TEST_F(MailEnv, AMailCommandThatFailsIsToldWithItsSettingAndWhatWentBefore)
{
    addClient("Adams", "adams@clients.example");
    addClient("Baker", "baker@clients.example");
    addClient("Cole", "cole@clients.example");
    const QString settingsFile = ws->state.settings->path();

    // Group: the desktop's mail command says it has no way to open the message.
    const QString noMethod = env.writeScript("no-method", "#!/bin/sh\necho 'no method available' >&2\nexit 3\n");
    ws->settings->write("Options", "Dictalyne", mail::kComposeCommandKey, noMethod);
    mail::MailingResult r = mail::SendOutlookMail(ws->state.gDatabase.get(), ws->state.settings, ws->state.prompt, "Group", kQuery);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.handedOver, 0);
    ASSERT_EQ(ws->prompt->texts().size(), 1);
    EXPECT_EQ(ws->prompt->lastText(),
              "The mail program \"no-method\" reported a failure: no-method ended with code 3. no method available\n\n"
                  + mail::mailSetupText(mail::MailWay::Compose, ws->state.settings) + "\n\nNo message was opened.");
    EXPECT_TRUE(ws->prompt->lastText().contains("Dictalyne\\MailComposeCommand=" + noMethod));
    EXPECT_TRUE(ws->prompt->lastText().contains(settingsFile));
    EXPECT_EQ(ws->prompt->lastTitle(), "Dictalyne Error Message");

    // Individual: the first message goes, then the command fails with code 3 for every other.
    const QString firstOnly = env.writeScript(
        "first-only", "#!/bin/sh\nd='" + spool + "'\nif [ -e \"$d/once\" ]; then cat > /dev/null; exit 3; fi\n"
                      "touch \"$d/once\"\ncat > \"$d/msg-0.eml\"\n");
    ws->settings->write("Options", "Dictalyne", mail::kSendCommandKey, firstOnly + " -t -i");
    ws->prompt->clear();
    r = mail::SendOutlookMail(ws->state.gDatabase.get(), ws->state.settings, ws->state.prompt, "Single", kQuery, {},
                              {"", "News", "Hello"});
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.handedOver, 1);
    EXPECT_EQ(messages().size(), 1);
    ASSERT_EQ(ws->prompt->texts().size(), 1);
    EXPECT_EQ(ws->prompt->lastText(),
              "2 of the 3 ticked clients could not be mailed:\n\nBaker: " + firstOnly + " ended with code 3.\nCole: "
                  + firstOnly + " ended with code 3.\n\n1 of the 3 ticked clients was mailed: Adams.\n\n"
                  + mail::mailSetupText(mail::MailWay::Send, ws->state.settings));
    EXPECT_TRUE(ws->prompt->lastText().contains("Dictalyne\\MailSendCommand=" + firstOnly + " -t -i"));
    EXPECT_EQ(ws->prompt->lastTitle(), "Dictalyne Error Message");

    // Individual: the command is gone after the first message; the mailing stops and says how far it went.
    for (const QString& f : QDir(spool).entryList(QDir::Files)) QFile::remove(spool + "/" + f);
    const QString vanishing =
        env.writeScript("vanishing", "#!/bin/sh\ncat > '" + spool + "/msg-0.eml'\nrm -f \"$0\"\n");
    ws->settings->write("Options", "Dictalyne", mail::kSendCommandKey, vanishing + " -t -i");
    ws->prompt->clear();
    QProgressBar bar;
    r = mail::SendOutlookMail(ws->state.gDatabase.get(), ws->state.settings, ws->state.prompt, "Single", kQuery, {},
                              {"", "News", "Hello"}, &bar);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.handedOver, 1);
    EXPECT_EQ(messages().size(), 1);
    ASSERT_EQ(ws->prompt->texts().size(), 1);
    EXPECT_EQ(ws->prompt->lastText(), mail::cannotOpenMailProgramText(mail::MailWay::Send, ws->state.settings)
                                          + "\n\n1 of the 3 ticked clients had been mailed, the last Adams; no "
                                            "message was sent to Baker or the clients after it in the list.");
    EXPECT_FALSE(bar.isVisible());
}

TEST_F(MailEnv, GroupMailingOpensOneMessageWithEveryAddressOnceAndNamesTheClientsWithout)
{
    addClient("Acme Ltd", "office@acme.example");
    addClient("Bell & Sons", "office@acme.example");
    addClient("Case Study", "Office@acme.example");
    addClient("Cole", QVariant());
    addClient("Dunn", "");

    const mail::MailingResult r = mail::SendOutlookMail(ws->state.gDatabase.get(), ws->state.settings, ws->state.prompt, "Group", kQuery);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.handedOver, 1);

    QElapsedTimer t;
    t.start();
    while (!QFile::exists(spool + "/compose.txt") && t.elapsed() < 10000) QThread::msleep(20);
    QFile f(spool + "/compose.txt");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList args = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(args.size(), 2);
    EXPECT_EQ(args[0], "--utf8");
    const QUrl url(args[1]);
    EXPECT_EQ(url.scheme(), "mailto");
    // Equal addresses one after another come once; a different letter case is another address.
    EXPECT_EQ(url.path().toStdString(), "office@acme.example,Office@acme.example");
    const QUrlQuery q(url);
    EXPECT_EQ(q.queryItemValue("body", QUrl::FullyDecoded),
              "E-Mail address not found for the following Clients:  Cole,  Dunn");
}

// While the compose command is waited for, the program goes on handling its
// events (a window paints, a timer ticks): here the command ends only once a
// timer of the program has fired. A command still running when the wait is
// over has opened the message and is left to run.
TEST_F(MailEnv, WaitingForTheMailProgramKeepsTheProgramHandlingItsEvents)
{
    const QString go = spool + "/go";
    const QString waits = env.writeScript(
        "waits-for-go", "#!/bin/sh\nwhile [ ! -e '" + go + "' ]; do [ -d '" + spool
                            + "' ] || exit 0; sleep 0.02; done\necho 'seen go' >&2\nexit 3\n");
    mail::Message m;
    m.to << mail::Address{"office@acme.example", {}};

    bool ticked = false;
    QTimer tick;
    tick.setSingleShot(true);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        ticked = true;
        QFile(go).open(QIODevice::WriteOnly);
    });
    tick.start(0);
    // A wait far longer than the command takes once the timer has fired.
    mail::SendResult s = mail::DesktopComposer(waits, 30000).compose(m);
    EXPECT_TRUE(ticked);
    EXPECT_EQ(s.status, mail::Status::Failed);
    EXPECT_EQ(s.detail, "waits-for-go ended with code 3. seen go");

    // No tick comes to end it: the wait runs out, and the command is left running.
    QFile::remove(go);
    s = mail::DesktopComposer(waits, 50).compose(m);
    EXPECT_EQ(s.status, mail::Status::Sent);
    const auto running = [&] {
        QProcess ps;
        ps.start("pgrep", {"-f", waits});
        ps.waitForFinished(20000);
        return !ps.readAllStandardOutput().trimmed().isEmpty();
    };
    EXPECT_TRUE(running()) << "the command was ended";
    QFile(go).open(QIODevice::WriteOnly);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !running(); }, 20000)) << "the command did not end once told to";
}

// The user's keys and clicks wait while the compose command is waited for:
// one that came meanwhile reaches its box only once the command is over, so
// nothing typed or clicked starts over the command. The windows' own events
// (the timer here) go on.
TEST_F(MailEnv, TheUsersKeysWaitForTheMailProgramsEnd)
{
    const QString go = spool + "/go";
    const QString waits = env.writeScript(
        "waits-for-go", "#!/bin/sh\nwhile [ ! -e '" + go + "' ]; do [ -d '" + spool + "' ] || exit 0; sleep 0.02; done\n");
    mail::Message m;
    m.to << mail::Address{"office@acme.example", {}};
    QLineEdit box;
    box.show();
    box.activateWindow();
    box.setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));

    QTimer tick;
    tick.setSingleShot(true);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        // A key the user presses while the command runs, then the command told to end.
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
            box.windowHandle(), QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
            box.windowHandle(), QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, "x");
        QFile(go).open(QIODevice::WriteOnly);
    });
    tick.start(0);
    // The wait ends with the command: a wait that ran on to its limit, far
    // past the test run's own limit for one test, fails the run instead.
    const mail::SendResult s = mail::DesktopComposer(waits, 3600000).compose(m);
    EXPECT_TRUE(QFile::exists(go)) << "the timer did not run during the wait";
    EXPECT_EQ(s.status, mail::Status::Sent);
    EXPECT_EQ(box.text(), "") << "a key was handled while the command ran";
    EXPECT_TRUE(QTest::qWaitFor([&] { return box.text() == "x"; }, 20000)) << "the key was lost";
}

TEST_F(MailEnv, OneMessageWithAttachmentsThroughTheMailApi)
{
    QFile pdf(env.folder() + "/Invoice 00123.pdf");
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    QByteArray content("%PDF-1.4\n");
    for (int i = 0; i < 3000; ++i) content += char(i % 256);
    pdf.write(content);
    pdf.close();

    mail::Message m;
    m.from = {"pat@typing.example", "Pat \"The Typist\" O'Neil"};
    m.to << mail::Address{"office@acme.example", "Acme Ltd"};
    m.cc << mail::Address{"books@acme.example", {}};
    m.subject = "Invoice 00123 " + QString(100, QChar(0x00E9));   // long and not ASCII: encoded words
    m.body = ".leading dot\nFrom the desk of Pat\n" + QString(200, 'x') + "\ntrailing space \n= sign";
    m.attachments << mail::Attachment{pdf.fileName(), {}, {}};

    auto sender = mail::senderFromSettings(ws->settings.get());
    const mail::SendResult s = sender->send(m);
    ASSERT_TRUE(s.ok()) << s.detail.toStdString();
    ASSERT_EQ(messages().size(), 1);
    const QJsonObject got = parse(messages()[0]);
    EXPECT_TRUE(got["defects"].toArray().isEmpty());
    EXPECT_EQ(got["to"].toString(), "Acme Ltd <office@acme.example>");
    EXPECT_EQ(got["cc"].toString(), "books@acme.example");
    EXPECT_EQ(got["from"].toString(), "\"Pat \\\"The Typist\\\" O'Neil\" <pat@typing.example>");
    EXPECT_EQ(got["subject"].toString(), m.subject);
    EXPECT_EQ(got["body"].toString().toStdString(), (m.body + "\n").toStdString());
    const QJsonArray att = got["attachments"].toArray();
    ASSERT_EQ(att.size(), 1);
    EXPECT_EQ(att[0].toObject()["filename"].toString(), "Invoice 00123.pdf");
    EXPECT_EQ(att[0].toObject()["type"].toString(), "application/pdf");
    EXPECT_EQ(QByteArray::fromBase64(att[0].toObject()["data"].toString().toLatin1()), content);

    // A missing attachment is refused before anything runs.
    m.attachments << mail::Attachment{env.folder() + "/gone.pdf", {}, {}};
    EXPECT_EQ(sender->send(m).status, mail::Status::Refused);
    EXPECT_EQ(messages().size(), 1);
}

namespace {

// The settings file edited as a user edits it while the program runs: one
// command line replaced by another, in the file on disk.
void editSettingsFile(const QString& path, const QString& from, const QString& to)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(f.readAll());
    f.close();
    ASSERT_TRUE(text.contains(from)) << text.toStdString();
    text.replace(from, to);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

} // namespace

// The user changes the mail command in the settings file while the program
// runs, as a failure message tells: the next mailing goes through the new
// command, and its failure quotes the command it ran as the file's line.
TEST_F(MailEnv, AMailCommandChangedInTheFileWhileTheProgramRunsHoldsForTheNextMessage)
{
    addClient("Adams", "adams@clients.example");
    const QString noMethod = env.writeScript("no-method", "#!/bin/sh\necho 'no method available' >&2\nexit 3\n");
    struct Case {
        const char* mode;
        QString key, before, after, said;
    };
    const Case cases[] = {
        {"Single", mail::kSendCommandKey, env.folder() + "/fake-sendmail -t -i", env.folder() + "/failing-sendmail -t -i",
         "relay refused"},
        {"Group", mail::kComposeCommandKey, env.folder() + "/fake-xdg-email", noMethod, "no method available"},
    };
    ws->settings->sync();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ws->prompt->clear();
        // Read once through the command the program started with.
        ASSERT_TRUE(mail::SendOutlookMail(ws->state.gDatabase.get(), ws->state.settings, ws->state.prompt, c.mode,
                                          kQuery, {}, {"", "News", "Hello"})
                        .ok())
            << ws->prompt->lastText().toStdString();

        editSettingsFile(ws->state.settings->path(), c.key + "=" + c.before, c.key + "=" + c.after);
        const mail::MailingResult r = mail::SendOutlookMail(ws->state.gDatabase.get(), ws->state.settings,
                                                            ws->state.prompt, c.mode, kQuery, {}, {"", "News", "Hello"});
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.handedOver, 0);
        ASSERT_EQ(ws->prompt->texts().size(), 1);
        const QString told = ws->prompt->lastText();
        EXPECT_TRUE(told.contains(c.said)) << told.toStdString();
        EXPECT_TRUE(told.contains("Dictalyne\\" + c.key + "=" + c.after + ".")) << told.toStdString();
        EXPECT_FALSE(told.contains(c.before)) << told.toStdString();
        EXPECT_TRUE(told.contains("change that line; the next message reads it.")) << told.toStdString();
    }
}

// A group message's mail program still running when the wait is over has
// opened the message as far as can be seen; when it fails later, whenever
// that is, the user is told then, with what it said. One that ends well
// later says nothing.
TEST_F(MailEnv, AGroupMailProgramThatFailsAfterTheWaitIsToldWhenItEnds)
{
    addClient("Adams", "adams@clients.example");
    // Each waits for its own go file, as a mail program waits for the user.
    const auto waitsFor = [&](const QString& name, const QString& end) {
        return env.writeScript(name, "#!/bin/sh\nwhile [ ! -e '" + spool + "/" + name + ".go' ]; do [ -d '" + spool
                                         + "' ] || exit 0; sleep 0.02; done\n" + end);
    };
    const auto go = [&](const QString& name) { QFile(spool + "/" + name + ".go").open(QIODevice::WriteOnly); };
    const QString endsWell = waitsFor("ends-well", "exit 0\n");
    const QString fails = waitsFor("fails-late", "echo 'could not reach the mail server' >&2\nexit 3\n");
    const auto running = [](const QString& script) {
        QProcess ps;
        ps.start("pgrep", {"-f", script});
        ps.waitForFinished(20000);
        return !ps.readAllStandardOutput().trimmed().isEmpty();
    };

    // No wait at all: both are still running when it is over.
    mail::DesktopComposer first(endsWell, 0), second(fails, 0);
    for (mail::MailComposer* composer : {static_cast<mail::MailComposer*>(&first), static_cast<mail::MailComposer*>(&second)})
        EXPECT_TRUE(mail::SendOutlookMail(ws->state.gDatabase.get(), ws->state.settings, ws->state.prompt, "Group",
                                          kQuery, {}, {}, nullptr, {nullptr, composer})
                        .ok());
    EXPECT_TRUE(ws->prompt->shown.empty()) << ws->prompt->lastText().toStdString();

    go("ends-well");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !running(endsWell); }, 20000));
    go("fails-late");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ws->prompt->shown.empty(); }, 20000)) << "the failure was never told";
    QCoreApplication::processEvents();
    ASSERT_EQ(ws->prompt->texts().size(), 1) << ws->prompt->texts().join("\n---\n").toStdString();
    const QString said = "fails-late ended with code 3. could not reach the mail server";
    EXPECT_EQ(ws->prompt->lastText(), mail::mailCommandFailedText(mail::MailWay::Compose, ws->state.settings, said, fails)
                                          + "\n\nIt failed after the group message had been handed to it, so the "
                                            "message may not have opened: look for it in your mail program before "
                                            "you mail these clients again.");
    EXPECT_EQ(ws->prompt->lastTitle(), "Dictalyne Error Message");
}

// However an individual mailing ends short (a command that fails, a Cancel,
// a command gone), its summary names each ticked client that was not mailed
// and why, the client without an address too, and counts in good English.
TEST_F(MailEnv, AMailingsSummaryNamesEachClientNotMailedAndWhy)
{
    addClient("Adams", "adams@clients.example");
    addClient("Baker", "baker@clients.example");
    addClient("Braun", QVariant());   // first in the query's order: no address sorts first
    addClient("Cole", "cole@clients.example");
    const QString firstOnly = env.writeScript(
        "first-only", "#!/bin/sh\nd='" + spool + "'\nif [ -e \"$d/once\" ]; then cat > /dev/null; exit 3; fi\n"
                      "touch \"$d/once\"\ncat > \"$d/msg-0.eml\"\n");
    const QString vanishing = env.writeScript("vanishing", "#!/bin/sh\ncat > '" + spool + "/msg-0.eml'\nrm -f \"$0\"\n");
    const QString braun = "Braun: no e-mail address.";
    struct Case {
        QString command;
        int cancelAt;   // the client before whose message Cancel is pressed (0: none)
        int sent;
        std::function<QString()> told;
    };
    const Case cases[] = {
        {firstOnly + " -t -i", 0, 1,
         [&] {
             return "3 of the 4 ticked clients could not be mailed:\n\n" + braun + "\nBaker: " + firstOnly
                    + " ended with code 3.\nCole: " + firstOnly + " ended with code 3.\n\n1 of the 4 ticked clients "
                    + "was mailed: Adams.\n\n" + mail::mailSetupText(mail::MailWay::Send, ws->state.settings);
         }},
        {env.folder() + "/fake-sendmail -t -i", 4, 2,
         [&] {
             return "E-mailing was cancelled. 2 of the 4 ticked clients had been mailed, the last Baker; those "
                    "messages cannot be called back. No message was sent to Cole or the clients after it in the "
                    "list.\n\n1 of the 4 ticked clients could not be mailed:\n\n"
                    + braun;
         }},
        {vanishing + " -t -i", 0, 1,
         [&] {
             return mail::cannotOpenMailProgramText(mail::MailWay::Send, ws->state.settings)
                    + "\n\n1 of the 4 ticked clients had been mailed, the last Adams; no message was sent to Baker "
                      "or the clients after it in the list.\n\n1 of the 4 ticked clients could not be mailed:\n\n"
                    + braun;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command.toStdString());
        for (const QString& f : QDir(spool).entryList(QDir::Files)) QFile::remove(spool + "/" + f);
        ws->prompt->clear();
        ws->settings->write("Options", "Dictalyne", mail::kSendCommandKey, c.command);
        const mail::MailingResult r = mail::SendOutlookMail(
            ws->state.gDatabase.get(), ws->state.settings, ws->state.prompt, "Single", kQuery, {}, {"", "News", "Hello"},
            nullptr, {}, [&](int client, int) { return c.cancelAt == 0 || client < c.cancelAt; });
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.handedOver, c.sent);
        ASSERT_EQ(ws->prompt->texts().size(), 1);
        EXPECT_EQ(ws->prompt->lastText().toStdString(), c.told().toStdString());
    }
}

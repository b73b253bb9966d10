// The files the program writes on a desktop of another region keep their
// formats' own number forms: a workbook's numbers, widths and margins are
// written with a decimal point, never the region's decimal comma.
#include "app/ItemTotalsUpgrade.h"
#include "data/Currency.h"
#include "data/Database.h"
#include "platform/spreadsheet/ExportGridToExcel.h"
#include "support/TestEnv.h"

#include <QDirIterator>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <clocale>
#include <locale.h>

#include <gtest/gtest.h>

namespace testing_support {
extern QByteArray desktopLocale;
}

namespace xl = platform::spreadsheet;

namespace {

QByteArray unzip(const QStringList& args)
{
    QProcess p;
    p.start("unzip", args);
    p.waitForFinished();
    return p.readAllStandardOutput();
}

// No number of any part of the workbook, a value or an attribute, with a comma.
void expectNoCommaNumbers(const QString& workbook)
{
    static const QRegularExpression commaNumber(R"((<v>|=")-?\d+,\d+(</v>|"))");
    for (const QString& part : QString::fromUtf8(unzip({"-Z1", workbook})).split('\n', Qt::SkipEmptyParts)) {
        SCOPED_TRACE(part.toStdString());
        const QString text = QString::fromUtf8(unzip({"-p", workbook, part}));
        const QRegularExpressionMatch m = commaNumber.match(text);
        EXPECT_FALSE(m.hasMatch()) << m.captured(0).toStdString();
    }
}

} // namespace

// The run is on the desktop it names: its locale is there on this machine,
// and the program's region is the desktop's.
TEST(Desktop, TheRunIsOnTheDesktopItNames)
{
    const QByteArray name = testing_support::desktopLocale;
    locale_t there = newlocale(LC_ALL_MASK, name.constData(), locale_t(0));
    ASSERT_TRUE(there) << "the locale " << name.constData() << " is not generated on this machine";
    freelocale(there);
    EXPECT_EQ(QLocale::system().name().toStdString(), name.left(name.indexOf('.')).toStdString());
}

TEST(Desktop, TheWorkbooksNumbersWidthsAndMarginsTakeTheFilesForm)
{
    testing_support::TestEnv env;
    auto ws = env.workstation();
    auto& db = *ws->state.gDatabase;
    for (const char* amount : {"10.1234", "-26.7578"})
        db.execute("INSERT INTO Clients ([Client Name], [Balance], [ToNumber]) VALUES (?, ?, 2.5)",
                   {QString("Client ") + amount, QVariant::fromValue(data::Currency::parse(amount).value())});
    QTemporaryDir out;
    xl::ExportOptions options{out.path(), false};
    options.keptMoney = {"Balance"};
    const xl::ExportResult r = xl::ExportGridToExcel(
        ws->state.gDatabase.get(), ws->state.prompt, {"Select", "Index", "Client Name", "Balance", "ToNumber", "ToNumber"},
        "Clients", 2, "SELECT [Select], [Index], [Client Name], [Balance], [ToNumber], [ToNumber] FROM Clients ORDER BY [Index]",
        {}, options);
    ASSERT_TRUE(r.ok) << r.error.toStdString();

    const QByteArray sheet = unzip({"-p", r.path, "xl/worksheets/sheet1.xml"});
    EXPECT_TRUE(sheet.contains("<v>10.1234</v>")) << sheet.constData();
    EXPECT_TRUE(sheet.contains("<v>-26.7578</v>")) << sheet.constData();
    EXPECT_TRUE(sheet.contains("<v>2.5</v>")) << sheet.constData();
    EXPECT_TRUE(sheet.contains("left=\"0.7\"")) << sheet.constData();
    expectNoCommaNumbers(r.path);
}

// The benchmarks start as the program starts: the tool that exports a list
// of a file the list benchmark wrote, both run on this desktop, writes the
// workbook's amounts as the program does. The file it is given is of this
// version, as the program leaves a file, so no benchmark's start restates it.
TEST(Desktop, TheBenchmarksStartAsTheProgramStarts)
{
    QTemporaryDir home;
    const QString file = home.filePath("bench.mdb");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.filePath(".config"));
    const auto run = [&](const QString& tool, const QStringList& args) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QString(DICTALYNE_BIN_DIR) + "/" + tool, args);
        EXPECT_TRUE(p.waitForFinished(120000)) << tool.toStdString();
        EXPECT_EQ(p.exitCode(), 0) << tool.toStdString() << ": " << p.readAll().toStdString();
    };
    run("bench_lists", {"--write", file, "0.005"});
    {
        auto db = data::Database::open(file, false);
        EXPECT_EQ(db->scalar("PRAGMA user_version").toInt(), app::kLineTotalsVersion);
        EXPECT_FALSE(app::itemTotalsDue(*db));
    }
    run("bench_outputs", {file, "invoices", "excel"});
    QDirIterator found(home.path(), {"*.xlsx"}, QDir::Files, QDirIterator::Subdirectories);
    ASSERT_TRUE(found.hasNext()) << "no workbook";
    const QString workbook = found.next();
    const QByteArray sheet = unzip({"-p", workbook, "xl/worksheets/sheet1.xml"});
    static const QRegularExpression pointAmount(R"(<v>-?\d+\.\d+</v>)");
    EXPECT_TRUE(pointAmount.match(QString::fromUtf8(sheet)).hasMatch()) << "no amount with decimals in the sheet";
    expectNoCommaNumbers(workbook);
}

// The files the program writes on a desktop of another region keep their
// formats' own number forms: a workbook's numbers, widths and margins are
// written with a decimal point, never the region's decimal comma.
#include "data/Currency.h"
#include "platform/spreadsheet/ExportGridToExcel.h"
#include "support/TestEnv.h"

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
    // No number of any part of the workbook, a value or an attribute, with a comma.
    static const QRegularExpression commaNumber(R"((<v>|=")-?\d+,\d+(</v>|"))");
    for (const QString& part : QString::fromUtf8(unzip({"-Z1", r.path})).split('\n', Qt::SkipEmptyParts)) {
        SCOPED_TRACE(part.toStdString());
        const QString text = QString::fromUtf8(unzip({"-p", r.path, part}));
        const QRegularExpressionMatch m = commaNumber.match(text);
        EXPECT_FALSE(m.hasMatch()) << m.captured(0).toStdString();
    }
}

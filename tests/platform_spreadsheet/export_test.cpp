#include "app/AppState.h"
#include "platform/help/Help.h"
#include "platform/spreadsheet/ExportGridToExcel.h"
#include "grids/ListDefinition.h"
#include "grids/ProgramListServices.h"
#include "support/RecordingServices.h"
#include "support/Regions.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QDirIterator>
#include <QThread>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace xl = platform::spreadsheet;

namespace {

// One cell read back from the workbook: its type ("s" shared text, "n"
// number), its value and its number format.
struct Cell {
    QString type;
    QString value;
    QString format;
};

QByteArray part(const QString& xlsx, const QString& name)
{
    QProcess p;
    p.start("unzip", {"-p", xlsx, name});
    p.waitForFinished();
    return p.readAllStandardOutput();
}

struct Workbook {
    QMap<QString, Cell> cells;
    QStringList sheetNames;
    QMap<int, double> widths;   // column (1-based) -> width
};

Workbook readBack(const QString& xlsx)
{
    Workbook wb;
    QStringList shared;
    {
        QXmlStreamReader r(part(xlsx, "xl/sharedStrings.xml"));
        QString current;
        bool inSi = false;
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement() && r.name() == u"si") { inSi = true; current.clear(); }
            else if (r.isStartElement() && r.name() == u"t" && inSi) current += r.readElementText();
            else if (r.isEndElement() && r.name() == u"si") { shared << current; inSi = false; }
        }
    }
    QMap<int, QString> numFmts = {{14, "m/d/yyyy"}};
    QList<int> xfFormats;
    {
        QXmlStreamReader r(part(xlsx, "xl/styles.xml"));
        bool inXfs = false;
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement() && r.name() == u"numFmt")
                numFmts[r.attributes().value("numFmtId").toInt()] = r.attributes().value("formatCode").toString();
            if (r.isStartElement() && r.name() == u"cellXfs") inXfs = true;
            if (r.isEndElement() && r.name() == u"cellXfs") inXfs = false;
            if (inXfs && r.isStartElement() && r.name() == u"xf") xfFormats << r.attributes().value("numFmtId").toInt();
        }
    }
    {
        QXmlStreamReader r(part(xlsx, "xl/worksheets/sheet1.xml"));
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement() && r.name() == u"col") {
                const int min = r.attributes().value("min").toInt();
                wb.widths[min] = r.attributes().value("width").toDouble();
            }
            if (!r.isStartElement() || r.name() != u"c") continue;
            Cell c;
            const QString ref = r.attributes().value("r").toString();
            c.type = r.attributes().hasAttribute("t") ? r.attributes().value("t").toString() : "n";
            const int style = r.attributes().value("s").toInt();
            if (style < xfFormats.size()) c.format = numFmts.value(xfFormats[style]);
            // Text is kept in the shared table or, in a workbook written row by
            // row, in the cell itself: either way it is a text cell.
            const bool inlineText = c.type == "inlineStr";
            while (!(r.isEndElement() && r.name() == u"c")) {
                r.readNext();
                if (r.isStartElement() && r.name() == u"v") c.value = r.readElementText();
                if (inlineText && r.isStartElement() && r.name() == u"t") c.value += r.readElementText();
            }
            if (inlineText) c.type = "s";
            else if (c.type == "s") c.value = shared.value(c.value.toInt());
            wb.cells[ref] = c;
        }
    }
    {
        QXmlStreamReader r(part(xlsx, "xl/workbook.xml"));
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement() && r.name() == u"sheet") wb.sheetNames << r.attributes().value("name").toString();
        }
    }
    return wb;
}

struct Opener {
    QList<QUrl> opened;
    bool succeed = true;
    Opener()
    {
        platform::desktop::setOpener([this](const QUrl& u) {
            opened << u;
            return succeed;
        });
    }
    ~Opener() { platform::desktop::setOpener({}); }
};

const QString kClientsQuery =
    "SELECT [Select], [Index], [Client Name], [Postal Code], [Phone], [Balance], [Last Payment Date], [Blank Lines], "
    "[CharactersPerLine], [Street], [ToNumber] FROM Clients ORDER BY [Client Name]";
const QStringList kClientsHeaders = {"Select", "Index", "Client Name", "Postal Code", "Phone", "Balance",
                                     "Last Payment Date", "Blank Lines", "CharactersPerLine", "Street", "ToNumber"};

} // namespace

class Export : public ::testing::Test {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ws = env.workstation();
        auto& db = *ws->state.gDatabase;
        db.execute("INSERT INTO Clients ([Client Name], [Postal Code], [Phone], [Balance], [Last Payment Date], "
                   "[Blank Lines], [CharactersPerLine], [Street], [ToNumber]) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   {"Acme Ltd", "01234", "0161 555 0100", QVariant::fromValue(data::Currency::parse("1234.5").value()),
                    QDate(2004, 12, 25), true, 65, "12 Mill Lane\r\nUnit 4", 7.0});
        db.execute("INSERT INTO Clients ([Client Name], [Postal Code], [Balance], [Blank Lines]) VALUES (?, ?, ?, ?)",
                   {"Bell & Sons", "90210", QVariant::fromValue(data::Currency::parse("-20.25").value()), false});
        db.execute("INSERT INTO Clients ([Client Name]) VALUES ('Cole')");
    }
    // The export as a list screen starts it, from its second column, on this
    // workstation's database and prompt; the workbook goes to `out`.
    xl::ExportResult exportList(const QStringList& headers, const QString& sheet, const QString& sql,
                                const QVariantList& params = {}, bool open = false)
    {
        return exportList(headers, sheet, sql, params, xl::ExportOptions{out.path(), open});
    }
    xl::ExportResult exportList(const QStringList& headers, const QString& sheet, const QString& sql,
                                const QVariantList& params, const xl::ExportOptions& options)
    {
        return xl::ExportGridToExcel(ws->state.gDatabase.get(), ws->state.prompt, headers, sheet, 2, sql, params,
                                     options);
    }

    testing_support::TestEnv env;
    std::unique_ptr<testing_support::TestEnv::Workstation> ws;
    QTemporaryDir out;
};

TEST_F(Export, TheWorkbookHoldsTheHeaderAndEveryRowWithTheirKinds)
{
    Opener opener;
    const xl::ExportResult r = exportList(kClientsHeaders, "Clients", kClientsQuery, {}, true);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(ws->prompt->shown.empty());
    EXPECT_EQ(r.rows, 3);
    EXPECT_EQ(r.columns, 8);
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened[0].toLocalFile(), r.path);
    EXPECT_TRUE(r.path.startsWith(out.path()));
    EXPECT_TRUE(r.path.endsWith(".xlsx"));

    const Workbook wb = readBack(r.path);
    EXPECT_EQ(wb.sheetNames, QStringList({"Clients"}));
    auto cell = [&](const char* ref) { return wb.cells.value(ref); };

    // Header row: text.
    const QStringList expectedHeaders = {"Client Name", "Postal Code", "Phone", "Balance", "Last Payment Date",
                                         "Blank Lines", "CharactersPerLine", "Street"};
    for (int c = 0; c < expectedHeaders.size(); ++c) {
        const QString ref = QString(QChar('A' + c)) + "1";
        EXPECT_EQ(wb.cells.value(ref).type, "s") << ref.toStdString();
        EXPECT_EQ(wb.cells.value(ref).value, expectedHeaders[c]);
    }
    EXPECT_FALSE(wb.cells.contains("I1"));   // ToNumber is never exported

    // Text cells; a code that is a number in its plain form goes in as that
    // number, one with a leading zero or a space stays text as typed.
    for (const char* ref : {"A2", "B2", "C2"}) EXPECT_EQ(cell(ref).type, "s") << ref;
    EXPECT_EQ(cell("A2").value, "Acme Ltd");
    EXPECT_EQ(cell("B2").value, "01234");
    EXPECT_EQ(cell("C2").value, "0161 555 0100");
    EXPECT_EQ(cell("B3").type, "n");
    EXPECT_EQ(cell("B3").value, "90210");
    // Money: a number in the currency format.
    EXPECT_EQ(cell("D2").type, "n");
    EXPECT_DOUBLE_EQ(cell("D2").value.toDouble(), 1234.5);
    EXPECT_TRUE(cell("D2").format.contains("$#,##0.00")) << cell("D2").format.toStdString();
    EXPECT_DOUBLE_EQ(cell("D3").value.toDouble(), -20.25);
    // A date: text in the form the list shows, kept as text.
    EXPECT_EQ(cell("E2").type, "s");
    EXPECT_EQ(cell("E2").value, "12/25/2004");
    EXPECT_EQ(cell("E2").format, "@");
    // An empty date leaves its cell empty; the next row goes on.
    EXPECT_FALSE(wb.cells.contains("E3"));
    // Yes/no in the words the list shows.
    EXPECT_EQ(cell("F2").value, "True");
    EXPECT_EQ(cell("F3").value, "False");
    EXPECT_EQ(cell("G2").type, "n");
    EXPECT_EQ(cell("G2").value, "65");
    // Two lines joined by a comma.
    EXPECT_EQ(cell("H2").value, "12 Mill Lane,Unit 4");
    EXPECT_EQ(cell("A4").value, "Cole");
    EXPECT_FALSE(wb.cells.contains("D4"));
    // Columns fitted to their content.
    EXPECT_GE(wb.widths.value(8), 19.0);
}

// Dates go out as text in the form the screens show them, under the same
// regional settings: with no region set (the C locale) that is the United
// States form. A date stored with a time of day keeps its time.
TEST_F(Export, DatesGoOutAsTheTextTheScreensShow)
{
    ws->state.gDatabase->execute("UPDATE Clients SET [Last Payment Date] = ? WHERE [Client Name] = 'Cole'",
                                 {QDateTime(QDate(2005, 1, 2), QTime(14, 30, 5))});
    struct Case {
        QLocale region;
        const char* date;
        const char* withTime;
    };
    const Case cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "12/25/2004", "1/2/2005 2:30:05 PM"},
        {QLocale::c(), "12/25/2004", "1/2/2005 2:30:05 PM"},
        {QLocale(QLocale::German, QLocale::Germany), "25.12.2004", "02.01.2005 14:30:05"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.region.name().toStdString());
        QLocale::setDefault(c.region);
        const xl::ExportResult r = exportList(kClientsHeaders, "Clients", kClientsQuery);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        const Workbook wb = readBack(r.path);
        for (const auto& [ref, text] : {std::pair{"E2", c.date}, std::pair{"E4", c.withTime}}) {
            EXPECT_EQ(wb.cells.value(ref).type, "s") << ref;
            EXPECT_EQ(wb.cells.value(ref).value, QString(text)) << ref;
            EXPECT_EQ(wb.cells.value(ref).format, "@") << ref;
        }
    }
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// The lists' help page tells what the workbook holds for a date: text in
// the region's form, its examples the very cells the export writes.
TEST_F(Export, TheListsHelpPageSaysWhatTheWorkbookHoldsForADate)
{
    QFile page(QString(DICTALYNE_SOURCE_DIR) + "/help/1010.html");
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    const qsizetype at = html.indexOf("<h2>Spreadsheet</h2>");
    ASSERT_GE(at, 0);
    const QString section = html.mid(at).simplified();
    EXPECT_FALSE(section.contains("dates are dates")) << section.toStdString();
    EXPECT_TRUE(section.contains("Dates are text, written as the list shows them in your region's form"))
        << section.toStdString();

    ws->state.gDatabase->execute("UPDATE Clients SET [Last Payment Date] = ? WHERE [Client Name] = 'Acme Ltd'",
                                 {QDate(2024, 12, 25)});
    for (const QLocale& region : {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        SCOPED_TRACE(region.name().toStdString());
        QLocale::setDefault(region);
        const xl::ExportResult r = exportList(kClientsHeaders, "Clients", kClientsQuery);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        const Cell written = readBack(r.path).cells.value("E2");
        EXPECT_EQ(written.type, "s");
        EXPECT_TRUE(section.contains(written.value + " in ")) << written.value.toStdString();
    }
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

TEST_F(Export, AnInvoiceNumberStaysTextAndAnAllDigitNumberColumnIsANumber)
{
    auto& db = *ws->state.gDatabase;
    db.execute("INSERT INTO Invoices ([Invoice Number], [Invoice Date], [Client Name], [SubTotal], [Tax], [Comment]) "
               "VALUES ('00123', '2026-03-01', 'Acme Ltd', 1000000, 80000, ?)",
               {"line one\nline two"});
    const QString sql = "SELECT [Select], [Index], [Invoice Number], [Invoice Date], [SubTotal], [Tax], [Comment], "
                        "[SubTotal] + [Tax] AS [Total], [ToNumber] FROM Invoices";
    const QStringList headers = {"Select", "Index", "Invoice Number", "Invoice Date", "SubTotal", "Tax", "Comment",
                                 "Total", "ToNumber"};
    const xl::ExportResult r = exportList(headers, "Invoices", sql);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const Workbook wb = readBack(r.path);
    EXPECT_EQ(wb.cells.value("A2").type, "s");
    EXPECT_EQ(wb.cells.value("A2").value, "00123");
    EXPECT_DOUBLE_EQ(wb.cells.value("C2").value.toDouble(), 100.0);
    EXPECT_DOUBLE_EQ(wb.cells.value("D2").value.toDouble(), 8.0);
    EXPECT_TRUE(wb.cells.value("D2").format.contains("$"));
    EXPECT_EQ(wb.cells.value("E2").value, "line one,line two");
    // A computed column is a number (in ten-thousandths, as the query gives it).
    EXPECT_EQ(wb.cells.value("F2").type, "n");
}

// A text goes in as a number only where the number, written back in its own
// plain form, is that very text; every other text stays as typed, whatever
// the desktop's region reads as a number ("01234" a German postcode, "(12)" a
// street number, "1,5" in Germany). An invoice number always stays text.
TEST_F(Export, OnlyATextThatIsItsNumbersPlainFormGoesInAsANumber)
{
    const struct {
        const char* text;
        bool number;
    } cases[] = {
        {"3", true},       {"12345", true},     {"0", true},          {"0.5", true},       {"-5", true},
        {"-12.25", true},  {"1234.5", true},    {"123456789012345", true},
        {"01234", false},  {"00", false},       {"-0", false},        {"-0.0", false},     {"0.0", false},
        {"1.", false},     {".5", false},       {"-.5", false},       {"1.50", false},     {"+5", false},
        {"(12)", false},   {"$12", false},      {" 12", false},       {"12 ", false},      {"1,234.50", false},
        {"1,5", false},    {"1e5", false},      {"12%", false},       {"0161 555 0100", false},
        {"1234567890123456", false},            {"100000000000000000000", false},        {"A1", false},
    };
    const QList<xl::SheetColumn> columns = {{"Postal Code", xl::CellKind::Text}, {"Invoice Number", xl::CellKind::Text}};
    testing_support::inEveryRegion([&](const testing_support::Region& region) {
        std::vector<data::Row> rows;
        for (const auto& c : cases) rows.push_back({QString(c.text), QString(c.text)});
        const QString path = out.filePath(QString("numbers-%1.xlsx").arg(region.locale.name()));
        const xl::ExportResult r = xl::writeWorkbook(path, "Clients", columns, rows);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        const Workbook wb = readBack(path);
        for (size_t i = 0; i < std::size(cases); ++i) {
            SCOPED_TRACE(cases[i].text);
            const Cell written = wb.cells.value(QString("A%1").arg(i + 2));
            EXPECT_EQ(written.type, cases[i].number ? "n" : "s");
            EXPECT_EQ(written.value, QString(cases[i].text));
            EXPECT_EQ(wb.cells.value(QString("B%1").arg(i + 2)).type, "s");
        }
    });
}

TEST_F(Export, SheetNameIsCutToThirtyCharacters)
{
    const QString name = "Expenditures Archive Of The Year";   // 32 characters
    const xl::ExportResult r = exportList(kClientsHeaders, name, kClientsQuery);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(readBack(r.path).sheetNames, QStringList({name.left(30)}));
    EXPECT_EQ(xl::sheetNameFor("Q1/Q2 [draft]"), "Q1_Q2 _draft_");
}

TEST_F(Export, AnEmptyListGivesTheHeadersAlone)
{
    const xl::ExportResult r = exportList(kClientsHeaders, "Clients", kClientsQuery + QString(" LIMIT 0"));
    // ORDER BY ... LIMIT 0 is valid SQL.
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.rows, 0);
    const Workbook wb = readBack(r.path);
    EXPECT_EQ(wb.cells.value("A1").value, "Client Name");
    EXPECT_FALSE(wb.cells.contains("A2"));
    EXPECT_TRUE(ws->prompt->shown.empty());
}

TEST_F(Export, ParametersAreBoundNotPasted)
{
    const QString sql = "SELECT [Select], [Index], [Client Name], [ToNumber] FROM Clients WHERE [Client Name] = ?";
    const QStringList headers = {"Select", "Index", "Client Name", "ToNumber"};
    const xl::ExportResult r = exportList(headers, "Clients", sql, {"Bell & Sons' Ltd"});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.rows, 0);
    const xl::ExportResult r2 = exportList(headers, "Clients", sql, {"Bell & Sons"});
    EXPECT_EQ(r2.rows, 1);
}

TEST_F(Export, FailuresAreToldAsFailures)
{
    Opener opener;
    // A query the database refuses.
    xl::ExportResult r = exportList(kClientsHeaders, "Clients", "SELECT * FROM NoSuchTable", {}, true);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(ws->prompt->lastTitle(), "Dictalyne Error Message");
    EXPECT_TRUE(opener.opened.isEmpty());

    // No program to open the workbook: not a failure; told where the
    // workbook is and that nothing is set up to open it.
    ws->prompt->clear();
    opener.succeed = false;
    r = exportList(kClientsHeaders, "Clients", kClientsQuery, {}, true);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(ws->prompt->lastTitle(), "Dictalyne");
    EXPECT_EQ(ws->prompt->lastText(), "The workbook was saved as:\n" + QDir::toNativeSeparators(r.path)
                                          + "\n\nNo program is set up on this computer to open spreadsheets, so it "
                                            "was not opened.");
    EXPECT_TRUE(QFile::exists(r.path));

    // A folder that cannot be written.
    ws->prompt->clear();
    r = exportList(kClientsHeaders, "Clients", kClientsQuery, {}, xl::ExportOptions{"/proc/no-such", false});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(ws->prompt->lastTitle(), "Dictalyne Error Message");
}

TEST_F(Export, AListsWorkbookGoesToTheDocumentsFolderAndTheStatusBarSaysWhere)
{
    // A user whose documents folder is the desktop's usual one in their home.
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/.config"));
    Opener opener;
    testing_support::RecordingServices services;
    ws->state.services = &services;
    grids::ProgramListServices list(ws->state, nullptr);
    grids::ExportRequest request;
    request.headers = kClientsHeaders;
    request.sheetName = "Clients";
    request.query = kClientsQuery;
    list.exportList(request);
    ws->state.services = nullptr;
    qputenv("HOME", oldHome);
    if (oldConfig.isEmpty()) qunsetenv("XDG_CONFIG_HOME");
    else qputenv("XDG_CONFIG_HOME", oldConfig);

    ASSERT_EQ(opener.opened.size(), 1);
    const QString path = opener.opened[0].toLocalFile();
    EXPECT_TRUE(path.startsWith(home.path() + "/Documents/Dictalyne Exports/")) << path.toStdString();
    EXPECT_TRUE(QFileInfo(path).isFile());
    ASSERT_FALSE(services.status.empty());
    EXPECT_EQ(services.status.back().first, 1);
    EXPECT_TRUE(services.status.back().second.contains(QDir::toNativeSeparators(path)))
        << services.status.back().second.toStdString();
}

TEST_F(Export, AColumnShownOtherwiseThanStoredGoesOutAsShown)
{
    xl::ExportOptions options{out.path(), false};
    options.shownAs = [](const QString& header, const QVariant& stored) {
        return header == "Street" && !stored.isNull() ? QVariant("shown " + stored.toString()) : stored;
    };
    const xl::ExportResult r = exportList(kClientsHeaders, "Clients", kClientsQuery, {}, options);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const Workbook wb = readBack(r.path);
    EXPECT_TRUE(wb.cells.value("H2").value.startsWith("shown ")) << wb.cells.value("H2").value.toStdString();
    EXPECT_EQ(wb.cells.value("A2").value, "Acme Ltd");
}

// Amounts as they are kept, in every region: a number holding the exact
// amount, shown with the region's own currency; a name typed with a leading
// "=" stays the text it is.
TEST_F(Export, AmountsKeepTheirValueAndTheRegionsCurrencyAndNamesStayText)
{
    auto& db = *ws->state.gDatabase;
    db.execute("DELETE FROM Clients");
    const char* amounts[] = {"0.0125", "12.3456", "0.3", "922337203685477.5807", "-922337203685477.5807"};
    const char* names[] = {"=HYPERLINK(\"http://x.example\",\"Pay\")", "+1-2", "@SUM(A1)", "-3+4", "Zed"};
    for (int i = 0; i < 5; ++i)
        db.execute("INSERT INTO Clients ([Client Name], [Balance]) VALUES (?, ?)",
                   {names[i], QVariant::fromValue(data::Currency::parse(amounts[i]).value())});
    const QString sql = "SELECT [Select], [Index], [Client Name], [Balance], [ToNumber] FROM Clients ORDER BY [Index]";
    const QStringList headers = {"Select", "Index", "Client Name", "Balance", "ToNumber"};
    testing_support::inEveryRegion([&](const testing_support::Region& region) {
        const xl::ExportResult r = exportList(headers, "Clients", sql);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        const Workbook wb = readBack(r.path);
        for (int i = 0; i < 5; ++i) {
            const Cell name = wb.cells.value(QString("A%1").arg(i + 2));
            EXPECT_EQ(name.type, "s") << names[i];
            EXPECT_EQ(name.value, names[i]);
            const Cell amount = wb.cells.value(QString("B%1").arg(i + 2));
            SCOPED_TRACE(amounts[i]);
            const data::Currency kept = data::Currency::parse(amounts[i]).value();
            if (QString(amounts[i]).size() > 16) {
                // Past the fifteen digits a spreadsheet number holds: the exact amount as text.
                EXPECT_EQ(amount.type, "s");
                EXPECT_EQ(amount.value, kept.formatAsKept(region.locale));
                continue;
            }
            EXPECT_EQ(amount.type, "n");
            EXPECT_TRUE(amount.format.contains(region.locale.currencySymbol())) << amount.format.toStdString();
            // What the cell holds reads back as the amount kept, to the last decimal.
            const auto held = data::Currency::parse(amount.value);
            ASSERT_TRUE(held) << amount.value.toStdString();
            EXPECT_EQ(held->raw(), kept.raw()) << amount.value.toStdString();
        }
    });
}

// A rate column shows every decimal a rate keeps ("$0.0125"), where the other
// amounts show the cent: the third and fourth decimals are in its format, in
// every region, and the cell holds the rate exactly.
TEST_F(Export, RatesShowEveryDecimalTheyKeep)
{
    auto& db = *ws->state.gDatabase;
    db.execute("UPDATE Clients SET [Gross Cost] = 125, [Balance] = 123456 WHERE [Client Name] = 'Acme Ltd'");
    const QString sql = "SELECT [Select], [Index], [Client Name], [Gross Cost], [Balance], [ToNumber] FROM Clients "
                        "WHERE [Client Name] = 'Acme Ltd'";
    const QStringList headers = {"Select", "Index", "Client Name", "Gross Cost", "Balance", "ToNumber"};
    xl::ExportOptions options{out.path(), false};
    options.keptMoney = grids::clientsDefinition().keptColumns;
    testing_support::inEveryRegion([&](const testing_support::Region& region) {
        const xl::ExportResult r = exportList(headers, "Clients", sql, {}, options);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        const Workbook wb = readBack(r.path);
        const Cell rate = wb.cells.value("B2"), amount = wb.cells.value("C2");
        EXPECT_EQ(rate.type, "n");
        EXPECT_EQ(data::Currency::parse(rate.value), data::Currency::fromRaw(125)) << rate.value.toStdString();
        EXPECT_TRUE(rate.format.contains("0.00##")) << rate.format.toStdString();
        EXPECT_TRUE(rate.format.contains(region.locale.currencySymbol())) << rate.format.toStdString();
        EXPECT_TRUE(amount.format.contains("0.00")) << amount.format.toStdString();
        EXPECT_FALSE(amount.format.contains("0.00#")) << amount.format.toStdString();
    });
}

// Every amount goes into the file as the decimal it is, not as the binary
// fraction nearest it: a rate of 0.0850 is "0.085" in the cell, read back
// from the workbook's own sheet, in every region (the German and French
// desktops among them), as is a decimal number of a plain number column.
TEST_F(Export, AnAmountIsWrittenAsItsExactDecimal)
{
    auto& db = *ws->state.gDatabase;
    db.execute("DELETE FROM Clients");
    struct Case {
        const char* rate;      // Gross Cost, a rate kept to four decimals
        const char* balance;   // Balance, money to the cent
        const char* written;   // what the rate's cell holds
        const char* balanceWritten;
    };
    const Case cases[] = {
        {"0.0850", "0.10", "0.085", "0.1"},
        {"0.0125", "1234.50", "0.0125", "1234.5"},
        {"12.3456", "-20.25", "12.3456", "-20.25"},
        {"0.3", "0.30", "0.3", "0.3"},
        {"1.0001", "99999999999.99", "1.0001", "99999999999.99"},
        {"7", "-0.07", "7", "-0.07"},
    };
    for (const Case& c : cases)
        db.execute("INSERT INTO Clients ([Client Name], [Gross Cost], [Balance], [CharactersPerLine]) VALUES (?, ?, ?, ?)",
                   {c.rate, QVariant::fromValue(data::Currency::parse(c.rate).value()),
                    QVariant::fromValue(data::Currency::parse(c.balance).value()), 0.1});
    const QString sql = "SELECT [Select], [Index], [Client Name], [Gross Cost], [Balance], [ToNumber] FROM Clients "
                        "ORDER BY [Index]";
    const QStringList headers = {"Select", "Index", "Client Name", "Gross Cost", "Balance", "ToNumber"};
    xl::ExportOptions options{out.path(), false};
    options.keptMoney = grids::clientsDefinition().keptColumns;
    testing_support::inEveryRegion([&](const testing_support::Region&) {
        const xl::ExportResult r = exportList(headers, "Clients", sql, {}, options);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        const Workbook wb = readBack(r.path);
        for (int i = 0; i < int(std::size(cases)); ++i) {
            SCOPED_TRACE(cases[i].rate);
            const Cell rate = wb.cells.value(QString("B%1").arg(i + 2));
            const Cell balance = wb.cells.value(QString("C%1").arg(i + 2));
            EXPECT_EQ(rate.type, "n");
            EXPECT_EQ(rate.value.toStdString(), cases[i].written);
            EXPECT_EQ(balance.type, "n");
            EXPECT_EQ(balance.value.toStdString(), cases[i].balanceWritten);
        }
    });
    // A plain number column holding a decimal: its own shortest text too.
    const xl::ExportResult r = exportList({"Select", "Index", "CharactersPerLine", "ToNumber"}, "Clients",
                                          "SELECT [Select], [Index], [CharactersPerLine], [ToNumber] FROM Clients");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(readBack(r.path).cells.value("A2").value.toStdString(), "0.1");
}

// A long export tells its rows as they go; Cancel at the first, a middle or
// the last row stops it and leaves no workbook behind, and a later export
// goes out whole.
TEST_F(Export, ProgressCountsTheRowsAndCancelLeavesNoWorkbook)
{
    auto& db = *ws->state.gDatabase;
    for (int i = 0; i < 40; ++i)
        db.execute("INSERT INTO Clients ([Client Name], [Balance]) VALUES (?, ?)",
                   {QString("Client %1").arg(i, 3, 10, QChar('0')), QVariant::fromValue(data::Currency::fromUnits(i))});
    const int total = 43;
    for (int stopAt : {1, 21, total}) {
        SCOPED_TRACE(stopAt);
        std::vector<std::pair<int, int>> told;
        xl::ExportOptions options{out.path(), false};
        options.progress = [&](int written, int all) {
            told.emplace_back(written, all);
            return written < stopAt;
        };
        const xl::ExportResult r = exportList(kClientsHeaders, "Clients", kClientsQuery, {}, options);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.cancelled);
        EXPECT_TRUE(ws->prompt->shown.empty());
        ASSERT_EQ(int(told.size()), stopAt);
        EXPECT_EQ(told.front(), std::make_pair(1, total));
        EXPECT_EQ(told.back(), std::make_pair(stopAt, total));
        EXPECT_FALSE(QFileInfo::exists(r.path));
        EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files).isEmpty());
    }
    xl::ExportOptions options{out.path(), false};
    int last = 0;
    options.progress = [&](int written, int) { last = written; return true; };
    const xl::ExportResult r = exportList(kClientsHeaders, "Clients", kClientsQuery, {}, options);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(last, total);
    EXPECT_EQ(r.rows, total);
    const Workbook wb = readBack(r.path);
    EXPECT_EQ(wb.cells.value(QString("A%1").arg(total)).value, "Client 039");
    EXPECT_EQ(wb.cells.value(QString("A%1").arg(total + 1)).value, "Cole");
}

// Through the list screens' own export: the progress box counts the rows and
// its Cancel stops the export with no workbook and no message.
TEST_F(Export, TheListsExportStopsAtTheProgressBoxsCancel)
{
    auto& db = *ws->state.gDatabase;
    for (int i = 0; i < 30; ++i) db.execute("INSERT INTO Clients ([Client Name]) VALUES (?)", {QString("C%1").arg(i)});
    Opener opener;
    testing_support::RecordingServices services;
    services.cancelAfterFirst = true;        // the third progress text presses Cancel
    services.cancelFlag = &ws->state.gPrintCancel;
    ws->state.services = &services;
    grids::ExportRequest request;
    request.headers = kClientsHeaders;
    request.sheetName = "Clients";
    request.query = kClientsQuery;
    // A slow list: each row takes long enough for the box to come up and be served.
    request.shown = [](const QString&, const QVariant& stored) {
        QThread::msleep(3);
        return stored;
    };
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/.config"));
    grids::ProgramListServices list(ws->state, nullptr);
    list.exportList(request);
    qputenv("HOME", oldHome);
    if (oldConfig.isEmpty()) qunsetenv("XDG_CONFIG_HOME");
    else qputenv("XDG_CONFIG_HOME", oldConfig);
    ws->state.services = nullptr;
    ASSERT_GE(services.progress.size(), 3u);
    EXPECT_TRUE(services.progress.front().startsWith("Exporting Row ")) << services.progress.front().toStdString();
    EXPECT_TRUE(services.progress.front().endsWith(" of 33 Rows.")) << services.progress.front().toStdString();
    EXPECT_TRUE(opener.opened.isEmpty());
    EXPECT_TRUE(ws->prompt->shown.empty());
    EXPECT_FALSE(ws->state.gPrintCancel);
    QStringList left;
    for (QDirIterator it(home.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString f = it.next();
        if (f.endsWith(".xlsx")) left << f;
    }
    EXPECT_TRUE(left.isEmpty()) << left.join(", ").toStdString();
}

TEST_F(Export, ACellCutAtWhatACellHoldsIsToldToTheUser)
{
    ws->state.gDatabase->execute("INSERT INTO Clients ([Client Name], [Street]) VALUES (?, ?)",
                                 {"Dorn", QString(40000, QChar('s'))});
    ws->prompt->clear();
    const xl::ExportResult r = exportList(kClientsHeaders, "Clients", kClientsQuery);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.cutCells, QStringList({"H5"}));
    EXPECT_EQ(ws->prompt->lastTitle(), "Dictalyne");
    EXPECT_EQ(ws->prompt->lastText(), "A spreadsheet cell holds at most 32,767 characters. The text of this cell was "
                                      "longer and was cut there: H5.");
}

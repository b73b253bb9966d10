/*
 * Runs the report code from layout file to finished output on a fixture database and checks what
 * comes out. A request goes through ReportRunner, which either renders it to a ReportDocument of
 * pages, items and bands, or runs it to a window, a file, a printer or a mail sender. Helpers pick
 * texts, bands and ink widths out of a document, and recording mail classes keep what they were
 * handed. A test that needs data builds its own Fixture before the runner that uses its database,
 * and adds its rows before rendering. Positions and sizes on a page are in twips, 1440 to the
 * inch.
 */
#include "ReportFixture.h"
#include "ui/Prompt.h"
#include "platform/reports/MailAdapter.h"
#include "platform/reports/ReportEngine.h"
#include "platform/reports/PreviewWidget.h"
#include "platform/reports/ReportError.h"
#include "platform/reports/ReportExport.h"
#include "platform/reports/ReportRender.h"
#include "platform/reports/ReportRunner.h"
#include "support/Regions.h"
#include "support/ZipParts.h"
#include "grids/ListQuery.h"
#include "data/Recordset.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

// Test names and failures show a layout's name as text.
void PrintTo(const QString& s, std::ostream* os) { *os << s.toStdString(); }

using namespace reports;
using namespace reports_test;

namespace {

// Gives 0 when the call ends normally, so comparing the result with an err:: number also fails
// when no error was raised. Only ReportError is caught: another exception type passes through and
// fails the test.
int errorNumberOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const ReportError& e) {
        return e.number();
    }
    return 0;
}

// The runner set to mail one invoice's e-mail layout, exported as `type`.
void mailInvoice(ReportRunner& runner, qint64 invoice, ExportType type, const QString& to, const QString& cc,
                 const QString& subject)
{
    // This only sets roles and sends nothing; the caller still has to run the report. The invoice
    // is chosen through the second formula, so a first formula set on the runner would still
    // apply. The message body and the mail sender are also left to the caller.
    runner.setReportFileName(layout("e-Invoice.rpt"));
    runner.setSelectionFormula2(QString("{Invoices.Index} = %1").arg(invoice));
    runner.setDestination(Destination::Mail);
    runner.setExportType(type);
    runner.setEmailTo(to);
    runner.setEmailCc(cc);
    runner.setEmailSubject(subject);
}

// The texts come in the order of itemsOf. Callers that know how a text looks but not which object
// printed it pass a default QString and filter the list by a pattern.
QStringList texts(const ReportDocument& doc, int page, const QString& object)
{
    QStringList out;
    for (const PageItem* i : doc.itemsOf(page, object)) out << i->text;
    return out;
}

// The pointers lead into page.bands, so the page has to outlive the result and must not be changed
// meanwhile. The order of the page is kept, which lets the label tests work out a label's row and
// column from its index.
QList<const Band*> bandsOf(const Page& page, const QString& section)
{
    QList<const Band*> out;
    for (const Band& b : page.bands)
        if (b.section == section) out << &b;
    return out;
}

// Stands in for the mail program and keeps what it was given. With fail set, it throws only after
// recording, so a test can still look at the message whose sending failed.
class RecordingMail : public MailSender {
public:
    void send(const MailMessage& m) override
    {
        sent << m;
        // The attachment is read during the call because the runner removes the file once send
        // returns. Reading it later through attachmentPath would find nothing.
        QFile f(m.attachmentPath);
        existed = f.open(QIODevice::ReadOnly);
        attachment = f.readAll();
        if (fail) throw std::runtime_error("the mail program is not running");
    }
    QList<MailMessage> sent;
    QByteArray attachment;
    bool existed = false;
    bool fail = false;
};

} // namespace

// ---------------------------------------------------------------- golden text of every shipped layout

class ShippedLayout : public ::testing::TestWithParam<QString> {};

// Compares a layout's text export with a stored file of the same base name. A changed layout,
// fixture row or number format shows up here as a text difference, and the golden file has to be
// written anew if the change is wanted.
TEST_P(ShippedLayout, TextExportMatchesGolden)
{
    Fixture f;
    ReportRunner runner(f.db);
    const QString name = GetParam();
    const QString text = exportText(runner.render(f.request(name)));
    const QString golden = QString(DICTALYNE_SOURCE_DIR) + "/tests/reports/golden/" + QFileInfo(name).completeBaseName() + ".txt";
    // In update mode the file is written first and then read back by the same comparison below, so
    // the run passes and leaves the new text in the source tree.
    if (qEnvironmentVariableIsSet("DICTALYNE_UPDATE_GOLDEN")) {
        QFile out(golden);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text.toUtf8());
    }
    // The writer went out of scope with the block above, which closed and flushed it, so this read
    // sees the complete new text. A layout that has no golden file yet stops at the next line,
    // with the path in the message.
    QFile in(golden);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << golden.toStdString();
    EXPECT_EQ(text.toStdString(), QString::fromUtf8(in.readAll()).toStdString());
}

// A long preview holds every page at once: a finished page keeps no room
// beyond its own items, whatever its layout (the golden text above stays the same).
TEST_P(ShippedLayout, FinishedPagesHoldNoSpareRoom)
{
    Fixture f;
    ReportRunner runner(f.db);
    const ReportDocument doc = runner.render(f.request(GetParam()));
    ASSERT_FALSE(doc.pages.isEmpty());
    // Capacity equal to size means that the lists were trimmed after the last item was added.
    // Appending to a list usually reserves more than it needs, and in a long preview that room
    // would add up over the pages.
    for (int i = 0; i < doc.pages.size(); ++i) {
        EXPECT_EQ(doc.pages[i].items.capacity(), doc.pages[i].items.size()) << "page " << i + 1;
        EXPECT_EQ(doc.pages[i].bands.capacity(), doc.pages[i].bands.size()) << "page " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Reports, ShippedLayout,
                         ::testing::ValuesIn([] {
                             // The cases come from the layout folder itself, so a new layout is
                             // tested as soon as its file is there. A layout that disappears just
                             // drops out unnoticed, which is why the test of the expected names
                             // below exists.
                             std::vector<QString> v;
                             for (const QString& n : QDir(layoutFolder()).entryList({"*.rpt", "*.dsr"}, QDir::Files, QDir::Name))
                                 v.push_back(n);
                             return v;
                         }()),
                         [](const ::testing::TestParamInfo<QString>& i) {
                             // GoogleTest accepts only letters, digits and underscores in a test
                             // name, so e-Invoice has to become e_Invoice. The resulting names
                             // must also differ from one another.
                             QString n = QFileInfo(i.param).completeBaseName();
                             n.replace('-', '_');
                             return n.toStdString();
                         });

// Lists the layouts by name, so a deleted or renamed file fails here. Reading each one also parses
// it, so a file that is there but malformed fails too.
TEST(ShippedLayouts, AllTwelveLabelSheetsOfBothKindsAndTheNamedReportsShip)
{
    QStringList expected{"Client_Details.rpt", "Client_Summary.rpt", "Client_Agreement.rpt", "AccountHistory.rpt",
                         "Invoices.dsr", "InvoicesSummary.rpt", "e-Invoice.rpt", "m-Invoice.rpt",
                         "PurchaseReceipt.rpt", "Payments.rpt", "PaymentsArchive.rpt", "InvoicesArchive.dsr",
                         "InvoicesArchiveSummary.rpt", "InvoiceItemsSummary.rpt", "InvoiceItemsArchSummary.rpt"};
    // Twelve sheet codes in two kinds give 24 layouts, which with the 15 named above makes 39.
    for (const char* code : {"5160", "5161", "5162", "5163", "5260", "5261", "5262", "5267", "5660", "5662", "5663", "J8159"})
        expected << QString("Avery%1.rpt").arg(code) << QString("AveryInv%1.rpt").arg(code);
    for (const QString& n : expected) EXPECT_NO_THROW(readLayout(layout(n))) << n.toStdString();
}

// ---------------------------------------------------------------- label sheets

TEST(LabelSheets, BatchLabelsFillTheSheetAtTheCatalogueGeometryAndRenderToPdf)
{
    Fixture f;
    // These 37 clients and the fixture's three make the 40 records expected below. The number is
    // padded to two digits, so sorting the names as text gives the same order as sorting by
    // number.
    for (int i = 0; i < 37; ++i)
        insert(*f.db, "Clients", {{"Client Name", QString("Client %1").arg(i, 2, 10, QChar('0'))}, {"Street", "1 Main St"},
                                  {"City", "Portland"}, {"State", "ME"}, {"Postal Code", "04101"}});
    ReportRunner runner(f.db);
    // The offsets, the label height and the column pitch are in inches, the paper is in twips. The
    // rows follow each other at the label's height, so no separate row pitch is needed.
    struct Sheet { const char* file; double top, left, height, pitch; int across, perPage; QSizeF paper; };
    for (const Sheet& s : {Sheet{"Avery5160.rpt", 0.5, 0.188, 1.0, 2.75, 3, 30, {12240, 15840}},
                           Sheet{"AveryJ8159.rpt", 0.54, 0.25, 1.33, 2.63, 3, 24, {11906, 16838}},
                           Sheet{"Avery5267.rpt", 0.5, 0.281, 0.5, 2.063, 4, 80, {12240, 15840}}}) {
        SCOPED_TRACE(s.file);
        const ReportDocument doc = runner.render(f.request(s.file));
        ASSERT_EQ(doc.recordCount, 40);
        EXPECT_EQ(doc.pageSize, s.paper);
        // Rounds up to whole sheets: at 30 a page (40 + 29) / 30 gives 2, at 24 (40 + 23) / 24
        // gives 2, and at 80 (40 + 79) / 80 gives 1.
        EXPECT_EQ(doc.pages.size(), (40 + s.perPage - 1) / s.perPage);
        const auto labels = bandsOf(doc.pages[0], "Label");
        ASSERT_EQ(labels.size(), std::min(40, s.perPage));
        for (int i = 0; i < labels.size(); ++i) {
            // Labels run across before they run down. On Avery5160, label 4 is in row 1 and column
            // 1, so its left edge is 1440 * (0.188 + 2.75) = 4230.72 and its top is 1440 * (0.5 +
            // 1.0) = 2160. The tolerance of one twip allows for rounding.
            const int row = i / s.across, col = i % s.across;
            EXPECT_NEAR(labels[i]->rect.left(), 1440 * (s.left + col * s.pitch), 1.0) << i;
            EXPECT_NEAR(labels[i]->rect.top(), 1440 * (s.top + row * s.height), 1.0) << i;
        }
        // Sorted by client name, across then down.
        EXPECT_EQ(texts(doc, 0, "Address").first(), "Adams Medical Group");
    }

    QTemporaryDir dir;
    const QString pdf = dir.filePath("labels.pdf");
    writePdf(runner.render(f.request("Avery5160.rpt")), pdf);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5).startsWith("%PDF"));
    // The drawn size is checked only where pdftoppm is installed; elsewhere the test ends with the
    // header check. At 30 dots per inch a Letter page comes out about 255 by 330 pixels, so the
    // ratio of the sides is compared with a small tolerance.
    if (!QStandardPaths::findExecutable("pdftoppm").isEmpty()) {
        ASSERT_EQ(QProcess::execute("pdftoppm", {"-r", "30", "-png", pdf, dir.filePath("page")}), 0);
        const QImage first(dir.filePath("page-1.png"));
        ASSERT_FALSE(first.isNull());
        EXPECT_NEAR(double(first.width()) / first.height(), 8.5 / 11, 0.01);
        // The 40 labels need two sheets of 30, so a second picture must exist.
        EXPECT_TRUE(QFile::exists(dir.filePath("page-2.png")));
    }
}

// An address line too long for its label goes on over the next line while the
// label has room, so the end of it (the postal code) is printed, not cut off.
TEST(LabelSheets, ALongAddressLineGoesOnOverTheNextLineAndKeepsItsEnd)
{
    Fixture f;
    const qint64 id = insert(*f.db, "Clients", {{"Client Name", QString::fromUtf8("Müller & Söhne Ärztehaus GmbH")},
                                                {"Street", QString::fromUtf8("Königsallee 92a, Hinterhaus, 3. Obergeschoss links, Praxis Dr. Ørsted")},
                                                {"City", QString::fromUtf8("Düsseldorf-Stadtmitte-Nord-Ost")},
                                                {"State", "Nordrhein-Westfalen"}, {"Postal Code", "40212"}});
    ReportRunner runner(f.db);
    // The same address goes onto three different sheets, because the place where a line wraps
    // depends on the width of the label.
    for (const char* file : {"Avery5160.rpt", "AveryJ8159.rpt", "Avery5163.rpt"}) {
        SCOPED_TRACE(file);
        const ReportDocument doc = runner.render(f.request(file, QString("{Clients.Index} = %1").arg(id)));
        const auto labels = bandsOf(doc.pages[0], "Label");
        ASSERT_EQ(labels.size(), 1);
        const QStringList lines = texts(doc, 0, "Address");
        // Joining the lines with a blank undoes a wrap that fell between two words, so the checks
        // below need not know where the lines were broken.
        const QString joined = lines.join(' ');
        // U+2026 is the ellipsis that marks a shortened text. None may appear, since this label
        // has room for the further lines.
        EXPECT_FALSE(joined.contains(QChar(0x2026))) << joined.toStdString();
        EXPECT_TRUE(joined.contains("Praxis Dr. " + QString::fromUtf8("Ørsted"))) << joined.toStdString();
        EXPECT_TRUE(joined.endsWith("Nordrhein-Westfalen  40212")) << joined.toStdString();
        for (const PageItem* l : doc.itemsOf(0, "Address")) EXPECT_TRUE(labels[0]->rect.contains(l->rect)) << l->text.toStdString();
        // No line overlaps another.
        const auto items = doc.itemsOf(0, "Address");
        // Starts at 1 because each line is compared with the one before it. Half a twip of overlap
        // is allowed for rounding.
        for (int i = 1; i < items.size(); ++i) EXPECT_GE(items[i]->rect.top(), items[i - 1]->rect.bottom() - 0.5);
    }
}

// An address without a State (or a City, or a postal code) prints the parts it
// has, with no stray comma or run of blanks where the missing part would be.
TEST(LabelSheets, AnAddressLineLeavesOutTheSeparatorsOfAnEmptyPart)
{
    Fixture f;
    // The last member is the expected third line. A comma and a blank stand between city and
    // state, and two blanks before the postal code, but only if there is something on both sides:
    // with no state, Leeds and LS1 4AP are parted by the two blanks alone.
    struct Case { const char* city; const char* state; const char* postal; const char* line; };
    int n = 0;
    for (const Case& c : {Case{"Leeds", "", "LS1 4AP", "Leeds  LS1 4AP"}, Case{"Portland", "ME", "04101", "Portland, ME  04101"},
                          Case{"", "ME", "04101", "ME  04101"}, Case{"Portland", "ME", "", "Portland, ME"},
                          Case{"Leeds", "", "", "Leeds"}, Case{"", "", "LS1 4AP", "LS1 4AP"}}) {
        SCOPED_TRACE(c.line);
        // The rows of earlier cases stay in the shared fixture, so each case gets its own client
        // name and selects its row by the index that insert returned.
        const QString name = QString("Hale Clinic %1").arg(++n);
        const qint64 id = insert(*f.db, "Clients", {{"Client Name", name}, {"Street", "1 Park Row"}, {"City", c.city},
                                                    {"State", c.state}, {"Postal Code", c.postal}});
        ReportRunner runner(f.db);
        const ReportDocument doc = runner.render(f.request("Avery5160.rpt", QString("{Clients.Index} = %1").arg(id)));
        EXPECT_EQ(texts(doc, 0, "Address"), (QStringList{name, "1 Park Row", c.line}));
    }
}

TEST(LabelSheets, OneLabelLandsOnTheChosenBoxThroughTheRunMargins)
{
    Fixture f;
    ReportRunner runner(f.db);
    // The margins are the label's place on the sheet in rounded twips. For Avery5267 in the last
    // row and column, the top is 1440 * (0.5 + 19 * 0.5) = 14400 and the left is 1440 * (0.281 + 3
    // * 2.063) = 9316.8, rounded to 9317.
    struct Case { const char* file; int top, left; };
    // The margins the single-label dialog hands over for a chosen box.
    for (const Case& c : {Case{"Avery5160.rpt", 720, 271}, Case{"Avery5160.rpt", 2160, 4231},
                          Case{"Avery5267.rpt", 14400, 9317}, Case{"AveryJ8159.rpt", 14184, 7934},
                          Case{"Avery5660.rpt", 720, 225}}) {
        SCOPED_TRACE(c.file);
        ReportRequest r = f.request(c.file, QString("{Clients.Index} = %1").arg(f.adams));
        r.marginLeft = c.left;
        r.marginTop = c.top;
        const ReportDocument doc = runner.render(r);
        // The boxes in the last row leave just the height of one label below the margin. The label
        // must still fit there and not move on to a second page.
        ASSERT_EQ(doc.pages.size(), 1);
        const auto labels = bandsOf(doc.pages[0], "Label");
        ASSERT_EQ(labels.size(), 1);
        // Compared exactly: with a margin given, the label starts at that point and the layout's
        // own margin is not added to it.
        EXPECT_EQ(labels[0]->rect.topLeft(), QPointF(c.left, c.top));
        const auto lines = doc.itemsOf(0, "Address");
        ASSERT_EQ(lines.size(), 3);
        for (const PageItem* l : lines) EXPECT_TRUE(labels[0]->rect.contains(l->rect)) << l->text.toStdString();
    }
}

// ---------------------------------------------------------------- selection, sort and safety

TEST(Selection, FormulasSelectTheRightRowsWithEveryValueBound)
{
    Fixture f;
    ReportRunner runner(f.db);
    struct Case { QString formula; QStringList names; };
    // Within quotes a doubled quote stands for one, and a text in double quotes may hold a bare
    // apostrophe. The two cases that look like SQL must be compared as plain names, so they match
    // no client. The case with = Null finds the rows without a value, which a plain = NULL in SQL
    // would not.
    const QList<Case> cases = {
        {"{Clients.Client Name} = 'O''Brien & Sons Legal'", {"O'Brien & Sons Legal"}},
        {"{Clients.Client Name} = \"O'Brien & Sons Legal\"", {"O'Brien & Sons Legal"}},
        {"{Clients.Client Name} = 'x'' OR ''1''=''1'", {}},
        {"{Clients.Client Name} = 'x''); DROP TABLE Clients; --'", {}},
        {QString("{Clients.Index} = %1").arg(f.adams), {"Adams Medical Group"}},
        {"{Clients.Balance} = 1234.56", {"Adams Medical Group"}},
        {"{Clients.Billing Method} = 'Gross' Or {Clients.Billing Method} = 'Hourly'", {"Adams Medical Group", "Baker Family Clinic"}},
        {"{Clients.State} = 'ME' and not ({Clients.City} = 'Portland')", {"Baker Family Clinic", "O'Brien & Sons Legal"}},
        {"{Clients.Select} = Null AND {Clients.Balance} <> 0", {"Adams Medical Group", "Baker Family Clinic"}},
        {"", {"Adams Medical Group", "Baker Family Clinic", "O'Brien & Sons Legal"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula.toStdString());
        ReportRequest r = f.request("Client_Summary.rpt", c.formula);
        const ReportDocument doc = runner.render(r);
        // The page also holds headings and totals, so the client names are picked out by how they
        // start. They are compared in page order, which makes this a check of the layout's sort as
        // well.
        EXPECT_EQ(texts(doc, 0, QString()).filter(QRegularExpression("^(Adams|Baker|O'Brien)")), c.names);
        Layout l = readLayout(r.reportFile);
        ReportRecords shape;
        // The query is built once more only to look at its SQL text. A value taken from the
        // formula must not appear in it, because values travel as bound parameters.
        const ReportQuery q = buildQuery(*f.db, l, r, &shape);
        EXPECT_FALSE(q.sql.contains("Brien")) << q.sql.toStdString();
        EXPECT_FALSE(q.sql.contains("DROP")) << q.sql.toStdString();
    }
    // The count shows that the DROP text in a formula was handled as data and the table still has
    // its three rows.
    EXPECT_EQ(f.db->scalar("SELECT COUNT(*) FROM Clients").toInt(), 3);

    struct Bad { QString formula; int number; };
    // In turn: an apostrophe that ends the text too early, a text never closed, a table that this
    // report does not read, an unknown column, an Or with nothing after it, and further text
    // behind a complete formula. The formula is refused as a whole; its valid beginning is not
    // run.
    for (const Bad& b : {Bad{"{Clients.Client Name} = 'O'Brien'", err::BadFormula},
                         Bad{"{Clients.Client Name} = 'open", err::BadFormula},
                         Bad{"{Invoices.Index} = 1", err::BadFormula},
                         Bad{"{Clients.Nothing} = 1", err::BadFormula},
                         Bad{"{Clients.Index} = 1 Or", err::BadFormula},
                         Bad{"{Clients.Index} = 1; DELETE FROM Clients", err::BadFormula}}) {
        EXPECT_EQ(errorNumberOf([&] { runner.render(f.request("Client_Summary.rpt", b.formula)); }), b.number)
            << b.formula.toStdString();
    }
    EXPECT_EQ(f.db->scalar("SELECT COUNT(*) FROM Clients").toInt(), 3);
}

TEST(Selection, SecondFormulaNarrowsTheFirstAndSortFieldOrders)
{
    Fixture f;
    ReportRunner runner(f.db);
    // The first formula alone selects the three clients, as the sorted lists below show. A count
    // of 1 therefore means that both formulas apply together and the second does not replace the
    // first.
    ReportRequest r = f.request("Client_Summary.rpt", "{Clients.State} = 'ME'");
    r.selectionFormula2 = QString("{Clients.Index} = %1").arg(f.baker);
    EXPECT_EQ(runner.render(r).recordCount, 1);

    r.selectionFormula2.clear();
    // The sign gives the direction, minus for descending and plus for ascending, and the field
    // given here takes the place of the layout's own sort.
    r.sortField = "-{Clients.Client Name}";
    QStringList names = texts(runner.render(r), 0, QString()).filter(QRegularExpression("^(Adams|Baker|O'Brien)"));
    EXPECT_EQ(names, (QStringList{"O'Brien & Sons Legal", "Baker Family Clinic", "Adams Medical Group"}));
    r.sortField = "+{Clients.Balance}";
    names = texts(runner.render(r), 0, QString()).filter(QRegularExpression("^(Adams|Baker|O'Brien)"));
    EXPECT_EQ(names, (QStringList{"Baker Family Clinic", "O'Brien & Sons Legal", "Adams Medical Group"}));
    // In turn: no sign and no braces, a column that does not exist, and a table that the report
    // does not read. They have an error number of their own, distinct from a bad selection formula
    // in the code that calls for it.
    for (const char* bad : {"Clients.Balance", "+{Clients.Nope}", "+{Payments.Date}"}) {
        r.sortField = bad;
        EXPECT_EQ(errorNumberOf([&] { runner.render(r); }), err::BadSortField) << bad;
    }
}

TEST(Selection, ArchiveRunReadsTheArchiveTablesThroughTheSameLayout)
{
    Fixture f;
    const qint64 archived = insert(*f.db, "InvoicesArchive", {{"Invoice Number", "2023-0099"}, {"Client Name", "Old Client"},
                                                              {"Current Balance", money("12.5")}});
    insert(*f.db, "InvoiceItemsArchive", {{"Invoice Index", archived}, {"Item Description", "Archived item"},
                                          {"Total Cost", money("12.5")}});
    ReportRunner runner(f.db);
    ReportRequest r = f.request("Invoices.dsr", QString("{InvoicesArchive.Index} = %1").arg(archived));
    // The layout still names Invoices and InvoiceItems; this map sends its reads to the archive
    // tables. The selection formula above already uses the archive table's name, so formulas are
    // understood after the mapping.
    r.tableLocations = {{"Invoices", "InvoicesArchive"}, {"InvoiceItems", "InvoiceItemsArchive"}};
    const QString text = exportText(runner.render(r));
    EXPECT_TRUE(text.contains("2023-0099"));
    EXPECT_TRUE(text.contains("Archived item"));
    // The number of a live invoice must not appear, which shows that the run did not also read the
    // original tables.
    EXPECT_FALSE(text.contains("2024-0001"));
}

// ---------------------------------------------------------------- errors and margins

TEST(Runner, ARunThatCannotBeMadeRaisesANumberedError)
{
    Fixture f;
    ReportRunner runner(f.db);
    runner.setReportFileName(f.env.folder() + "/NoSuchReport.rpt");
    // Caught by hand because the text is checked as well as the number, and errorNumberOf passes
    // on only the number.
    try {
        runner.setAction(1);
        FAIL() << "no error";
    } catch (const ReportError& e) {
        EXPECT_EQ(e.number(), err::FileNotFound);
        EXPECT_TRUE(e.text().contains("NoSuchReport.rpt"));
    }
    QFile bad(f.env.folder() + "/Broken.rpt");
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The XML itself is well formed. It is the height, which cannot be read as a length, that
    // makes the layout unusable.
    bad.write("<report><data table=\"Clients\"/><details height=\"x\"/></report>");
    bad.close();
    runner.setReportFileName(bad.fileName());
    EXPECT_EQ(errorNumberOf([&] { runner.run(); }), err::BadLayout);
    runner.setReportFileName(layout("Client_Summary.rpt"));
    runner.setDestination(Destination::File);
    // The parent folders do not exist and the export is expected not to create them, so opening
    // the file fails and the run has to report it.
    runner.setExportFileName(f.env.folder() + "/no/such/folder/out.txt");
    EXPECT_EQ(errorNumberOf([&] { runner.run(); }), err::ExportFailed);
    // A runner made without a database accepts its roles; the error comes only when it runs.
    ReportRunner noDb;
    noDb.setReportFileName(layout("Client_Summary.rpt"));
    EXPECT_EQ(errorNumberOf([&] { noDb.run(); }), err::NoDatabase);
}

TEST(Runner, MarginsOverrideMovesEveryItemAndMinusOneKeepsTheLayouts)
{
    Fixture f;
    ReportRunner runner(f.db);
    ReportRequest r = f.request("Client_Summary.rpt");
    const ReportDocument own = runner.render(r);
    r.marginLeft = 2000;
    r.marginTop = 3000;
    const ReportDocument moved = runner.render(r);
    ASSERT_EQ(own.pages[0].items.size(), moved.pages[0].items.size());
    // The layout's own margins are 0.6 inch, or 864 twips, so the items should move by 2000 - 864
    // = 1136 across and 3000 - 864 = 2136 down.
    const QPointF delta(2000 - 0.6 * 1440, 3000 - 0.6 * 1440);
    for (int i = 0; i < own.pages[0].items.size(); ++i) {
        const QPointF d = moved.pages[0].items[i].rect.topLeft() - own.pages[0].items[i].rect.topLeft();
        if (own.pages[0].items[i].section == "PageFooter") EXPECT_NEAR(d.x(), delta.x(), 0.01);   // the footer keeps to the bottom
        else EXPECT_LT((d - delta).manhattanLength(), 0.01) << i;
    }
    // Reuses the request that had the overrides, so this also shows that minus one switches them
    // off again and that the earlier run left nothing behind in the layout.
    r.marginLeft = r.marginTop = -1;
    EXPECT_EQ(runner.render(r).pages[0].items[0].rect, own.pages[0].items[0].rect);
}

// ---------------------------------------------------------------- runner roles and destinations

TEST(Runner, EachRunKeepsTheRolesItStartedWith)
{
    Fixture f;
    ReportRunner runner(f.db);
    QList<PreviewWidget*> shown;
    QList<WindowState> states;
    // This host only collects the widgets and puts them in no window, so the test has to delete
    // them at its end.
    runner.setPreviewHost([&](PreviewWidget* w, const ReportRequest& r) { shown << w; states << r.windowState; });
    runner.setReportFileName(layout("Client_Details.rpt"));
    runner.setSelectionFormula(QString("{Clients.Index} = %1").arg(f.adams));
    runner.setWindowState(WindowState::Maximized);
    runner.setDestination(Destination::Window);
    // A copy taken by value, so the roles changed further down must not show in it.
    const ReportRequest before = runner.request();
    runner.setAction(1);
    runner.setSelectionFormula(QString("{Clients.Index} = %1").arg(f.obrien));
    runner.setReportFileName(layout("Client_Summary.rpt"));
    EXPECT_EQ(before.selectionFormula, QString("{Clients.Index} = %1").arg(f.adams));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(states[0], WindowState::Maximized);
    EXPECT_EQ(runner.lastPreview(), shown[0]);
    const QString first = exportText(shown[0]->document());
    EXPECT_TRUE(first.contains("Adams Medical Group"));
    EXPECT_FALSE(first.contains("O'Brien"));
    // Runs with the roles changed above, a different layout and client. It must open a second
    // preview and leave the first alone, so a preview cannot depend on the runner's current roles.
    runner.run();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(exportText(shown[0]->document()), first);   // the first window is untouched by the second run
    EXPECT_TRUE(exportText(shown[1]->document()).contains("O'Brien & Sons Legal"));
    // Roles stay set until changed; other action values do nothing.
    EXPECT_EQ(runner.reportFileName(), layout("Client_Summary.rpt"));
    runner.setAction(0);
    EXPECT_EQ(shown.size(), 2);
    qDeleteAll(shown);
}

TEST(Runner, FileDestinationWritesEveryExportType)
{
    Fixture f;
    ReportRunner runner(f.db);
    runner.setReportFileName(layout("Invoices.dsr"));
    runner.setSelectionFormula(QString("{Invoices.Index} = %1").arg(f.invoice1));
    runner.setDestination(Destination::File);
    // The start is the file type's signature, or for plain text the first word of the page. PK
    // with the bytes 3 and 4 opens a ZIP archive, which is what a docx file is.
    struct Case { ExportType type; const char* ext; QByteArray start; };
    for (const Case& c : {Case{ExportType::Text, "txt", "Clearline"}, Case{ExportType::RichText, "rtf", "{\\rtf1"},
                          Case{ExportType::WordDocument, "docx", "PK\x03\x04"}, Case{ExportType::Html, "html", "<!DOCTYPE html>"},
                          Case{ExportType::Pdf, "pdf", "%PDF"}}) {
        SCOPED_TRACE(c.ext);
        const QString path = f.env.folder() + "/Invoice." + c.ext;
        runner.setExportType(c.type);
        runner.setExportFileName(path);
        runner.setAction(1);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_TRUE(bytes.startsWith(c.start));
        // The text of a PDF or a ZIP package cannot be searched as plain bytes, so these two are
        // left out here. The Word document is unpacked below and searched there.
        if (c.type != ExportType::Pdf && c.type != ExportType::WordDocument) {
            EXPECT_TRUE(bytes.contains("2024-0001"));
            EXPECT_TRUE(bytes.contains("$1,234.56"));
        }
        if (c.type == ExportType::WordDocument) {
            // The main part is well-formed WordprocessingML holding the invoice.
            const QByteArray xml = testing_support::zipPart(path, "word/document.xml");
            ASSERT_FALSE(xml.isEmpty());
            // Reading on to the end is what checks the XML: the reader stops at the first error
            // and then also reports atEnd, so the loop ends for a malformed part too and hasError
            // tells the two apart.
            QXmlStreamReader rd(xml);
            while (!rd.atEnd()) rd.readNext();
            EXPECT_FALSE(rd.hasError()) << rd.errorString().toStdString();
            EXPECT_TRUE(xml.contains("$1,234.56"));
            // A ZIP archive stores the names of its entries uncompressed, so the name can be found
            // in the raw bytes.
            EXPECT_TRUE(bytes.contains("[Content_Types].xml"));
        }
    }
}

TEST(Runner, MailDestinationHandsTheExportedInvoiceToTheMailInterface)
{
    Fixture f;
    ReportRunner runner(f.db);
    RecordingMail mail;
    // The fixture's second invoice is used, so the first invoice's number in the attachment would
    // mean that the selection was ignored.
    mailInvoice(runner, f.invoice2, ExportType::Html, "accounts@obrien.example", "", "Invoice #: 2024-0002");
    runner.setEmailMessage("Attached you will find the subject invoice.");
    EXPECT_EQ(errorNumberOf([&] { runner.run(); }), err::MailFailed);   // no mail interface yet
    runner.setMailSender(&mail);
    runner.setAction(1);
    ASSERT_EQ(mail.sent.size(), 1);
    // A reference into the recorded list. The second run below appends to that list, so m must not
    // be used after it.
    const MailMessage& m = mail.sent[0];
    EXPECT_EQ(m.to, "accounts@obrien.example");
    EXPECT_EQ(m.cc, "");
    EXPECT_EQ(m.subject, "Invoice #: 2024-0002");
    EXPECT_EQ(m.body, "Attached you will find the subject invoice.");
    EXPECT_EQ(m.attachmentName, "Invoice.html");
    EXPECT_TRUE(mail.existed);
    EXPECT_TRUE(mail.attachment.contains("2024-0002"));
    EXPECT_FALSE(mail.attachment.contains("2024-0001"));
    EXPECT_FALSE(QFile::exists(m.attachmentPath));   // the attachment is cleaned up after the hand-off

    runner.setExportType(ExportType::RichText);
    // The sender now throws a plain runtime_error. The runner has to turn it into a ReportError
    // with the mail number and keep the original words in its text.
    mail.fail = true;
    try {
        runner.run();
        FAIL() << "no error";
    } catch (const ReportError& e) {
        EXPECT_EQ(e.number(), err::MailFailed);
        EXPECT_TRUE(e.text().contains("the mail program is not running"));
    }
    // The message was recorded before the throw, so its name can still be checked. The suffix
    // follows the export type set for this run.
    EXPECT_EQ(mail.sent.last().attachmentName, "Invoice.rtf");
}

TEST(Runner, PrinterDestinationPrintsThroughTheGivenPrinter)
{
    Fixture f;
    ReportRunner runner(f.db);
    const QString pdf = f.env.folder() + "/printed.pdf";
    // The factory is called when the runner needs a printer, and the one it returns writes a PDF
    // file, so the test needs no printer installed.
    runner.setPrinterFactory([&] { return pdfPrinter(pdf); });
    runner.setReportFileName(layout("Client_Details.rpt"));
    runner.setDestination(Destination::Printer);
    runner.setAction(1);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // Counts page objects by the character after the word Page. The page tree's own entry reads
    // /Type /Pages, and a plain search for /Type /Page would count it as well.
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 2);
}

// ---------------------------------------------------------------- engine behaviour

TEST(Engine, SectionHookSetsTheLogoPictureAndSize)
{
    Fixture f;
    ReportRunner runner(f.db);
    const ReportRequest r = f.request("Invoices.dsr", QString("{Invoices.Index} = %1").arg(f.invoice1));
    EXPECT_TRUE(runner.render(r).itemsOf(0, "Logo").isEmpty());   // no picture until the hook gives one
    int calls = 0;
    // The hook runs before the section is laid out, so a picture and a size set in it take effect
    // on the page. The ASSERT inside returns only from the lambda, not from the test.
    runner.setSectionFormatHook("Section3", [&](SectionFormat& s) {
        ++calls;
        EXPECT_EQ(s.value("Invoices.Invoice Number").toString(), "2024-0001");
        ReportObject* logo = s.object("Logo");
        ASSERT_NE(logo, nullptr);
        logo->image = testLogo();
        logo->rect.setSize(QSizeF(1440, 720));
    });
    const ReportDocument doc = runner.render(r);
    // One invoice on one page formats this section once. On more pages the count would grow, since
    // the heading is printed again on each.
    EXPECT_EQ(calls, 1);
    const auto logo = doc.itemsOf(0, "Logo");
    ASSERT_EQ(logo.size(), 1);
    EXPECT_EQ(logo[0]->kind, PageItem::Kind::Picture);
    // The left edge is the 0.75 inch margin plus the object's 8640 twips, 1080 + 8640 = 9720. The
    // top is the 0.6 inch margin, 864 twips. The size is the one set in the hook.
    EXPECT_EQ(logo[0]->rect, QRectF(0.75 * 1440 + 8640, 0.6 * 1440, 1440, 720));
    // Setting a hook for the same section replaces the earlier one. With suppress set, the section
    // is left out together with its title.
    runner.setSectionFormatHook("Section3", [](SectionFormat& s) { s.suppress = true; });
    EXPECT_FALSE(exportText(runner.render(r)).contains("INVOICE"));
}

TEST(Engine, LongInvoiceRunsOnWithItsHeadingAndEndsWithTotalsAndPageNumbers)
{
    Fixture f;
    // Seventy lines added to the three that the fixture's invoice already has give the 73 item
    // bands counted below.
    for (int i = 0; i < 70; ++i)
        insert(*f.db, "InvoiceItems", {{"Invoice Index", f.invoice1}, {"Item ID", QString("X-%1").arg(i)},
                                       {"Item Description", "Transcript"}, {"Total Cost", money("1.25")}});
    ReportRunner runner(f.db);
    const ReportDocument doc = runner.render(f.request("Invoices.dsr", QString("{Invoices.Index} = %1").arg(f.invoice1)));
    ASSERT_GE(doc.pages.size(), 2);
    int items = 0;
    for (int p = 0; p < doc.pages.size(); ++p) {
        EXPECT_EQ(bandsOf(doc.pages[p], "Section3").size(), 1) << p;     // the heading on every page
        items += int(bandsOf(doc.pages[p], "Item").size());
        for (const Band& b : doc.pages[p].bands)
            EXPECT_LE(b.rect.bottom(), 15840 - 0.6 * 1440 + 0.5) << p;  // nothing runs into the bottom margin
        // value(0) gives an empty string when a page has no such text, so a missing page number
        // fails the comparison and does not read past the end of the list.
        EXPECT_EQ(texts(doc, p, QString()).filter(QRegularExpression("^Page \\d+ of")).value(0),
                  QString("Page %1 of %2").arg(p + 1).arg(doc.pages.size()));
    }
    EXPECT_EQ(items, 73);
    // Every item prints once, also the ones that open a new page.
    const QString text = exportText(doc);
    // The word boundaries keep X-1 from also being counted in X-10 to X-19.
    for (int i = 0; i < 70; ++i) EXPECT_EQ(text.count(QRegularExpression(QString("\\bX-%1\\b").arg(i))), 1) << i;
    for (const char* id : {"DOC-101", "DOC-102", "DOC-103"}) EXPECT_EQ(text.count(id), 1) << id;
    EXPECT_TRUE(bandsOf(doc.pages.last(), "Totals").size() == 1);
    EXPECT_TRUE(bandsOf(doc.pages.first(), "Totals").isEmpty());
}

// A large amount prints whole: at its size where the room beside its box
// (left of a right-aligned amount) holds it, else in a smaller size (the
// item total after the tax percent).
TEST(Engine, LargeAmountsPrintWholeBesideTheirBoxOrInASmallerSize)
{
    Fixture f;
    insert(*f.db, "InvoiceItems", {{"Invoice Index", f.invoice2}, {"Item ID", "BIG"}, {"Item Description", "Archive"},
                                   {"Unit Price", money("100000000")}, {"Total Cost", money("922337203685477")}});
    // A currency column holds an integer, so the amounts are parsed and their raw values bound.
    // Passing the text itself would store something else than the application does.
    f.db->execute("UPDATE Invoices SET [Current Balance] = ?, [Previous Balance] = ? WHERE [Index] = ?",
                  {qlonglong(data::Currency::parse("123456789.5")->raw()), qlonglong(data::Currency::parse("-100000000")->raw()), f.invoice2});
    ReportRunner runner(f.db);
    const ReportDocument doc = runner.render(f.request("Invoices.dsr", QString("{Invoices.Index} = %1").arg(f.invoice2)));
    ASSERT_EQ(doc.pages.size(), 1);
    if (const QString out = qEnvironmentVariable("DICTALYNE_REPORT_OUT"); !out.isEmpty())
        renderPage(doc.pages[0], 100).save(out + "/Invoice-large-amounts.png");
    // Size is the font size that the layout gives the field. An amount with room beside its box
    // must keep exactly that size, and one marked smaller must come out below it.
    const struct { const char* text; qreal size; bool smaller; } cases[] = {
        {"$922,337,203,685,477.00", 9, true},   // Total column, 1300 twips
        {"$100,000,000.00", 9, false},          // Unit Price column, 1250 twips, after a short description
        {"$123,456,789.50", 11, false},         // Current Balance, bold: its caption moves left in its box
        {"($100,000,000.00)", 10, false},       // Previous Balance, likewise
        {"$4.37", 10, false},                    // an ordinary amount keeps its size
    };
    for (const auto& c : cases) {
        // The item's text has to equal the whole amount, so one that was cut, shortened with an
        // ellipsis or split over two lines is not found and stops the test.
        const PageItem* found = nullptr;
        for (const PageItem& it : doc.pages[0].items)
            if (it.kind == PageItem::Kind::Text && it.text == c.text) found = &it;
        ASSERT_NE(found, nullptr) << c.text;   // printed whole, "$" and all, on one line
        if (c.smaller) EXPECT_LT(found->font.size, c.size) << c.text;
        else EXPECT_EQ(found->font.size, c.size) << c.text;
    }
}

TEST(Engine, EveryRecordPrintsOnceWhateverPageItFallsOn)
{
    Fixture f;
    ReportRunner runner(f.db);
    // The list mixes page reports with a label sheet, since rows move to a new page in different
    // ways. What is held here is that no client is lost at such a break.
    for (const char* file : {"Client_Details.rpt", "Client_Agreement.rpt", "AccountHistory.rpt", "Client_Summary.rpt", "Avery5163.rpt"}) {
        const QString text = exportText(runner.render(f.request(file)));
        for (const char* name : {"Adams Medical Group", "O'Brien & Sons Legal", "Baker Family Clinic"})
            EXPECT_GE(text.count(name), 1) << file << " " << name;
    }
}

// A client's yes/no columns print in the words the clients list shows for
// them, in every region.
TEST(Engine, YesNoFieldsPrintAsTheClientsListShowsThem)
{
    Fixture f;
    ReportRunner runner(f.db);
    // Takes the word printed after each caption. The matches come in page order, which has to be
    // the order of the two columns read below.
    static const QRegularExpression counted(R"(Count Blank (Lines|Spaces):\s+(\S+))");
    testing_support::inEveryRegion([&](const testing_support::Region&) {
        for (const qint64 client : {f.adams, f.obrien}) {
            SCOPED_TRACE(client);
            const QString text =
                exportText(runner.render(f.request("Client_Details.rpt", QString("{Clients.Index} = %1").arg(client))));
            QStringList printed;
            for (auto it = counted.globalMatch(text); it.hasNext();) printed << it.next().captured(2);
            QStringList shown;
            for (const char* column : {"Blank Lines", "Blank Spaces"}) {
                const QVariant stored =
                    f.db->scalar(QString("SELECT [%1] FROM Clients WHERE [Index] = ?").arg(column), {client});
                // The stored value goes through the same conversion and the same cell text as in
                // the clients list, so the expected words are not written into the test and follow
                // the list if it changes. A caption missing from the report leaves the lists
                // unequal and fails.
                shown << grids::cellText(data::Recordset::fromStorage(stored, data::Kind::YesNo), false);
            }
            EXPECT_EQ(printed.join(", ").toStdString(), shown.join(", ").toStdString());
        }
    });
}

TEST(Engine, SumsCountsAndEmptyReports)
{
    Fixture f;
    ReportRunner runner(f.db);
    const QString all = exportText(runner.render(f.request("Client_Summary.rpt")));
    EXPECT_TRUE(all.contains("Clients: 3"));
    EXPECT_TRUE(all.contains("$1,209.06"));      // 1234.56 + 0 - 25.50
    // No client has the index -1, so the report runs on no records. It must still give one page,
    // with its count and its sum at zero.
    const ReportDocument none = runner.render(f.request("Client_Summary.rpt", "{Clients.Index} = -1"));
    ASSERT_EQ(none.pages.size(), 1);
    const QString empty = exportText(none);
    EXPECT_TRUE(empty.contains("Clients: 0"));
    EXPECT_TRUE(empty.contains("$0.00"));
    const ReportDocument noLabels = runner.render(f.request("Avery5160.rpt", "{Clients.Index} = -1"));
    // An empty label run also gives one page, but with nothing on it. Code that reads pages[0] can
    // therefore rely on it here too.
    EXPECT_EQ(noLabels.pages.size(), 1);
    EXPECT_TRUE(noLabels.pages[0].items.isEmpty());
}

// ---------------------------------------------------------------- preview window

TEST(Preview, NavigatesZoomsAndExportsTheSamePages)
{
    Fixture f;
    ReportRunner runner(f.db);
    // The document is shared and const: the widget shows it while the test keeps its own pointer,
    // to compare the exports with it below.
    auto doc = std::make_shared<const ReportDocument>(runner.render(f.request("Invoices.dsr")));
    PreviewWidget w(doc);
    w.resize(800, 900);
    w.show();
    EXPECT_EQ(w.pageCount(), 2);
    EXPECT_EQ(w.pageText(), "Page 1 of 2");
    w.nextPage();
    EXPECT_EQ(w.pageText(), "Page 2 of 2");
    // On the last page nextPage changes nothing. currentPage counts from 0 while pageText counts
    // from 1, so page 2 of 2 is index 1.
    w.nextPage();
    EXPECT_EQ(w.currentPage(), 1);
    w.firstPage();
    EXPECT_EQ(w.currentPage(), 0);
    w.setZoom(PreviewWidget::Zoom::Percent, 100);
    const qreal at100 = w.scale();
    w.setZoom(PreviewWidget::Zoom::Percent, 200);
    // Only the ratio between two zoom levels is compared, so the test makes no assumption about
    // the scale that 100 percent stands for.
    EXPECT_NEAR(w.scale(), 2 * at100, 1e-9);
    w.setZoom(PreviewWidget::Zoom::WholePage);
    EXPECT_GT(w.scale(), 0);

    QTemporaryDir dir;
    w.exportTo(ExportType::Text, dir.filePath("p.txt"));
    QFile t(dir.filePath("p.txt"));
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    // The preview must export the document it holds. Comparing with a direct export of the same
    // document shows that the text was not rendered anew or changed by the navigation before.
    EXPECT_EQ(QString::fromUtf8(t.readAll()), exportText(*doc));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("p.pdf"));
    w.printTo(printer);
    // A rough lower limit on the size in bytes, enough to tell a written PDF from a missing or
    // empty file, whose size would be 0.
    EXPECT_TRUE(QFile(dir.filePath("p.pdf")).size() > 1000);

    ui::ScriptedPrompt prompt;
    w.setPrompt(&prompt);
    // The scripted prompt answers the file dialog with this path, so the click below runs through
    // to the export without a user.
    prompt.files.push_back(dir.filePath("chosen.rtf"));
    w.cmdExport_Click();
    QFile rtf(dir.filePath("chosen.rtf"));
    ASSERT_TRUE(rtf.open(QIODevice::ReadOnly));
    const QByteArray bytes = rtf.readAll();
    EXPECT_TRUE(bytes.startsWith("{\\rtf1"));
    int depth = 0, closedAt = -1;     // one outer group that closes at the very end
    for (int i = 0; i < bytes.size(); ++i) {
        // A backslash escapes the character after it, so both are skipped. A literal \{ in the
        // text would otherwise be counted as the start of a group.
        if (bytes[i] == '\\') { ++i; continue; }
        depth += bytes[i] == '{' ? 1 : bytes[i] == '}' ? -1 : 0;
        // Keeps the first place where the depth returns to 0. In {a{b}c} the depth goes 1, 2, 1, 0
        // and closes at index 6, the last character. If the outer group closed earlier, the rest
        // of the text would lie outside the document and the comparison below would fail.
        if (depth == 0 && closedAt < 0) closedAt = i;
    }
    EXPECT_EQ(depth, 0);
    EXPECT_EQ(bytes.trimmed().size() - 1, closedAt);
}

TEST(Preview, LivesInAChildWindowOfTheMainWindow)
{
    Fixture f;
    ReportRunner runner(f.db);
    QMdiArea area;
    area.resize(1000, 800);
    area.show();
    runner.setPreviewHost([&](PreviewWidget* w, const ReportRequest& r) {
        QMdiSubWindow* sub = area.addSubWindow(w);
        // Closing the subwindow then deletes it together with the preview inside. The checks after
        // Esc depend on this.
        sub->setAttribute(Qt::WA_DeleteOnClose);
        if (r.windowState == WindowState::Maximized) sub->showMaximized();
        else sub->show();
    });
    runner.setReportFileName(layout("Client_Summary.rpt"));
    runner.setWindowState(WindowState::Maximized);
    runner.setAction(1);
    ASSERT_EQ(area.subWindowList().size(), 1);
    QMdiSubWindow* sub = area.subWindowList().first();
    EXPECT_TRUE(sub->isMaximized());
    EXPECT_EQ(sub->widget(), runner.lastPreview());
    EXPECT_EQ(sub->windowTitle(), "Client Summary");
    // Esc from inside the preview closes its window.
    area.activateWindow();
    area.setActiveSubWindow(sub);
    // The key is sent to the scroll area inside the preview, where the focus would be while
    // reading, so Esc must work from a child and not only on the preview itself.
    QWidget* inside = runner.lastPreview()->findChild<QScrollArea*>();
    ASSERT_NE(inside, nullptr);
    inside->setFocus();
    QTest::keyClick(inside, Qt::Key_Escape);
    QCoreApplication::processEvents();
    // processEvents does not carry out deletions posted with deleteLater at this level, so they
    // are delivered by name. Without this the window would still exist when the next lines look
    // for it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The runner's pointer must have become null with the widget's deletion. A pointer left
    // dangling here would be used by the next caller.
    EXPECT_EQ(runner.lastPreview(), nullptr);
    EXPECT_TRUE(area.subWindowList().isEmpty());
}

// ---------------------------------------------------------------- the mail layer behind the e-mail destination


namespace {
// Stands one level lower than RecordingMail: it replaces the application's mail layer, so the
// adapter between reports and mail is tested too. A failure is returned as a status here and not
// thrown.
class RecordingLayer : public platform::mail::MailSender {
public:
    platform::mail::SendResult send(const platform::mail::Message& m) override
    {
        sent << m;
        // Looked up during the call, since the file may be gone afterwards. The first condition
        // keeps a message without attachments from being indexed.
        attachmentThere = !m.attachments.isEmpty() && QFile::exists(m.attachments[0].path);
        return result;
    }
    QList<platform::mail::Message> sent;
    bool attachmentThere = false;
    platform::mail::SendResult result{platform::mail::Status::Sent, {}};
};
} // namespace

TEST(Runner, MailLayerSendsTheAttachmentToEveryRecipient)
{
    Fixture f;
    ReportRunner runner(f.db);
    RecordingLayer layer;
    MailLayerSender sender(layer);
    runner.setMailSender(&sender);
    // The adapter has to split the addresses at the semicolon and drop the blank around them. A
    // copy field that holds only a blank must give no recipient at all.
    mailInvoice(runner, f.invoice1, ExportType::WordDocument, "billing@adamsmed.example; office@adamsmed.example", " ",
                "Invoice #: 2024-0001");
    runner.run();
    ASSERT_EQ(layer.sent.size(), 1);
    const platform::mail::Message& m = layer.sent[0];
    ASSERT_EQ(m.to.size(), 2);
    EXPECT_EQ(m.to[1].email, "office@adamsmed.example");
    EXPECT_TRUE(m.cc.isEmpty());
    ASSERT_EQ(m.attachments.size(), 1);
    EXPECT_EQ(m.attachments[0].fileName, "Invoice.docx");
    EXPECT_TRUE(layer.attachmentThere);
    // Changes the answer of the layer that the sender already uses. The returned status must come
    // out of the run as a ReportError that carries the layer's own text.
    layer.result = {platform::mail::Status::CannotStart, "sendmail could not be started"};
    try {
        runner.run();
        FAIL() << "no error";
    } catch (const ReportError& e) {
        EXPECT_EQ(e.number(), err::MailFailed);
        EXPECT_TRUE(e.text().contains("sendmail could not be started"));
    }
}

// ---------------------------------------------------------------- layout file errors

TEST(LayoutFile, MalformedLayoutsAreRefusedWithTheReason)
{
    // The reason is a part of the message that must appear, so the wording around it can change
    // without breaking the test.
    struct Case { const char* xml; const char* reason; };
    const Case cases[] = {
        {"<notareport/>", "first element must be <report>"},
        {"<report><details height=\"100\"/></report>", "names no table"},
        {"<report><data table=\"Clients\"/><details height=\"1 inch\"/></report>", "is not a length"},
        {"<report><data table=\"Clients\"/><details height=\"100\"><field x=\"0\">{Invoices.Index}</field></details></report>",
         "names a table the report does not read"},
        {"<report><data table=\"Clients\"/><details height=\"100\"><sparkle/></details></report>", "unknown object <sparkle>"},
        {"<report><data table=\"Clients\"/><details height=\"100\"><formula kind=\"median\"/></details></report>", "unknown formula kind"},
        {"<report><data table=\"Clients\"/><details height=\"100\"><text align=\"justify\">x</text></details></report>", "unknown alignment"},
        {"<report><data table=\"Clients\"/><details height=\"100\"><text>x</details></report>", "line 1"},
    };
    for (const Case& c : cases) {
        try {
            // The layout is parsed from the string; the path only serves to name the file in the
            // message, and nothing needs to exist there.
            parseLayout(c.xml, "/program/Broken.rpt");
            // ADD_FAILURE notes the failure and goes on, so one wrongly accepted layout does not
            // hide the results of the cases after it.
            ADD_FAILURE() << "accepted: " << c.xml;
        } catch (const ReportError& e) {
            EXPECT_EQ(e.number(), err::BadLayout);
            EXPECT_TRUE(e.text().contains(c.reason)) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains("Broken.rpt")) << e.text().toStdString();
        }
    }
    const Layout l = parseLayout("<report title=\"T\"><page size=\"A4\" orientation=\"landscape\" left=\"1in\" top=\"36pt\"/>"
                                 "<data table=\"Clients\"/><columns count=\"2\" pitch=\"2.54cm\"/></report>",
                                 "/x/T.rpt");
    // Landscape swaps the sides of A4, 11906 by 16838. The lengths come in different units: 1in is
    // 1440 twips, 36pt is 36 * 20 = 720, and 2.54cm is one inch again, compared with a tolerance
    // because the conversion is fractional.
    EXPECT_EQ(l.pageSize, QSizeF(16838, 11906));
    EXPECT_EQ(l.marginLeft, 1440);
    EXPECT_EQ(l.marginTop, 720);
    EXPECT_NEAR(l.columnPitch, 1440, 1e-9);
    EXPECT_EQ(l.columns, 2);
}

TEST(Runner, AUserLayoutRunsFromWhereItWasFoundAndLandscapeStaysLandscape)
{
    Fixture f;
    // Folder and file names contain blanks and lie outside the program's layout folder, so the
    // runner has to use the path as given.
    const QString folder = f.env.folder() + "/Data Reports/Clients";
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile file(folder + "/Phone List.rpt");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"xml(<report title="Phone List"><page size="Letter" orientation="landscape" left="1in" top="1in"/>
                  <data table="Clients"><sort field="Clients.Client Name"/></data>
                  <details height="300"><field x="0" y="0" w="5000" h="260">{Clients.Client Name}</field>
                  <field x="5000" y="0" w="3000" h="260" empty="(no phone)">{Clients.Phone}</field></details></report>)xml");
    file.close();
    ReportRunner runner(f.db);
    runner.setReportFileName(file.fileName());
    runner.setDestination(Destination::File);
    runner.setExportType(ExportType::Pdf);
    runner.setExportFileName(f.env.folder() + "/phones.pdf");
    runner.setAction(1);
    // Renders once more from the runner's current roles, because the export leaves only a file and
    // the page size and texts are easier to check on a document.
    const ReportDocument doc = runner.render(runner.request());
    EXPECT_EQ(doc.pageSize, QSizeF(15840, 12240));
    EXPECT_TRUE(exportText(doc).contains("Baker Family Clinic"));
    // The empty attribute gives the words to print where a field has no value, and at least one
    // client in the fixture has no phone number.
    EXPECT_TRUE(exportText(doc).contains("(no phone)"));
    // An additional check where pdfinfo is installed. It reports points, 20 twips each, so 15840
    // by 12240 becomes 792 by 612: the PDF page itself is wide, not just the document.
    if (!QStandardPaths::findExecutable("pdfinfo").isEmpty()) {
        QProcess info;
        info.start("pdfinfo", {f.env.folder() + "/phones.pdf"});
        ASSERT_TRUE(info.waitForFinished());
        EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression("Page size:\\s+792 x 612")));
    }
}

TEST(InvoiceLayout, EveryPageOfALongInvoiceCarriesItemLines)
{
    // However many lines, the totals never stand on a page under an empty item table.
    for (int extra = 20; extra <= 40; ++extra) {
        // A new fixture for each length keeps the lines from adding up, so the invoice has its
        // three own lines plus extra, 23 to 43 in all. The range takes in the lengths around a
        // full first page, where the totals could end up alone on the second.
        Fixture f;
        for (int i = 0; i < extra; ++i)
            insert(*f.db, "InvoiceItems", {{"Invoice Index", f.invoice1}, {"Client Index", f.adams},
                                           {"Client Name", "Adams Medical Group"},
                                           {"Item ID", QString("DOC-%1").arg(200 + i)},
                                           {"Item Description", "Clinic letters"}, {"Unit Price", money("12.5")},
                                           {"Tx%", 0}, {"Total Cost", money("12.5")}, {"Date", "2024-03-30"}});
        ReportRunner runner(f.db);
        const ReportDocument doc =
            runner.render(f.request("Invoices.dsr", QString("{Invoices.Index} = %1").arg(f.invoice1)));
        for (int p = 0; p < doc.pages.size(); ++p) {
            bool line = false;
            // Both the fixture's items and the added ones have numbers that start with DOC-, so
            // one such text shows that the page has an item line.
            for (const PageItem& it : doc.pages[p].items) line = line || it.text.startsWith("DOC-");
            EXPECT_TRUE(line) << extra << " extra lines, page " << p + 1;
        }
    }
}

// ---------------------------------------------------------------- fields fitted to their boxes

namespace {

// Numbers as the invoice run writes them (client name, phone, index), long
// names, and a receipt's number as long as the invoice's.
const char* const kLongName = "Pat O'Brien Court Reporting and Transcription Services of Greater Portland";
// Name, phone and index in the form of an invoice number, long enough not to fit a narrow column
// on one line.
const char* const kLongNumber = "O'Brien Legal 555-1234 00001";
const char* const kLongItem = "DOC-2026-000101-REVISED-AGAIN";

// Call this before rendering. The client name and the invoice number are stored again in the
// invoice and payment tables, so each is changed where the reports read it. The archive updates
// have no WHERE and change every row of their tables.
void giveLongValues(Fixture& f)
{
    data::Database& d = *f.db;
    const QString longName = kLongName;
    d.execute("UPDATE Invoices SET [Invoice Number] = ?, [Client Name] = ? WHERE [Index] = ?",
              {"Pat O'Brien 555-1234 00001", longName, f.invoice1});
    d.execute("UPDATE Invoices SET [Invoice Number] = ? WHERE [Index] = ?", {"Pat O'Brien 555-1234 00002 [#2]", f.invoice2});
    d.execute("UPDATE InvoicesArchive SET [Invoice Number] = ?", {"Pat O'Brien 555-1234 00107"});
    d.execute("UPDATE Payments SET [Invoice Number] = ?, [Client Name] = ? WHERE [Invoice Index] = ?",
              {kLongNumber, longName, f.invoice1});
    d.execute("UPDATE PaymentsArchive SET [Invoice Number] = ?", {"O'Brien Legal 555-1234 00117"});
    d.execute("UPDATE Clients SET [Client Name] = ? WHERE [Index] = ?", {longName, f.adams});
    d.execute("UPDATE InvoiceItems SET [Item ID] = ? WHERE [Invoice Index] = ?", {kLongItem, f.invoice1});
}

// Where a text item's ink lies across its box, by its alignment.
std::pair<qreal, qreal> inkOf(const PageItem& it)
{
    // The width can be compared with the box only because the font is measured in the same units
    // as the rectangle. In a box from 1000 to 2000, a text 400 wide covers 1600 to 2000
    // right-aligned, 1300 to 1700 centred and 1000 to 1400 otherwise. A text wider than its box
    // gives a range that reaches beyond it.
    const qreal w = QFontMetricsF(toQFont(it.font)).horizontalAdvance(it.text);
    const QRectF r = it.rect.normalized();
    if (it.align == Align::Right) return {r.right() - w, r.right()};
    if (it.align == Align::Center) return {r.center().x() - w / 2, r.center().x() + w / 2};
    return {r.left(), r.left() + w};
}

// Reads the folder at each call and sorts by name, so the loops below take in new layouts and go
// through them in a fixed order.
std::vector<QString> shippedLayouts()
{
    std::vector<QString> v;
    for (const QString& n : QDir(layoutFolder()).entryList({"*.rpt", "*.dsr"}, QDir::Files, QDir::Name)) v.push_back(n);
    return v;
}

} // namespace

TEST(FieldFitting, InvoiceReportsPrintOnlyTheIndexNumber)
{
    Fixture f;
    giveLongValues(f);
    // An invoice number that does not end in an index, to check that the shortening leaves such a
    // number alone.
    f.db->execute("INSERT INTO Invoices ([Invoice Number], [Client Index], [Client Name]) VALUES (?, ?, ?)",
                  {"INV-2026-07", f.baker, "Baker Family Clinic"});
    ReportRunner runner(f.db);
    const struct { const char* layout; const char* shown; } cases[] = {
        {"Invoices.dsr", "00001"},
        {"e-Invoice.rpt", "00001"},
        {"m-Invoice.rpt", "INVOICE 00001"},
        {"InvoicesSummary.rpt", "00001"},
        {"InvoicesSummary.rpt", "00002 [#2]"},   // the duplicate's mark stays with its number
        {"InvoicesSummary.rpt", "INV-2026-07"},  // a number without an index part prints whole
        {"InvoicesArchive.dsr", "00107"},
        {"InvoicesArchiveSummary.rpt", "00107"},
    };
    for (const auto& c : cases) {
        // Without a selection formula the reports take in all invoices, so each case looks for its
        // number among the texts of every page.
        const ReportDocument doc = runner.render(f.request(c.layout));
        QStringList all;
        for (const Page& p : doc.pages)
            for (const PageItem& it : p.items)
                if (it.kind == PageItem::Kind::Text) all << it.text;
        // The list is searched for an equal text, not for a part of one. A field that still
        // printed the name and phone before 00001 would not match.
        EXPECT_TRUE(all.contains(c.shown)) << c.layout << ": " << c.shown << " in " << all.join(" | ").toStdString();
        // The phone followed by the first digit of an index appears only where a number was
        // printed whole. The phone alone may stand elsewhere on the page, so it is not what is
        // looked for.
        for (const QString& t : all) EXPECT_FALSE(t.contains("555-1234 0")) << c.layout << ": " << t.toStdString();
    }
}

TEST(FieldFitting, EveryOneLineTextFitsItsBoxAndKeepsItsStart)
{
    Fixture f;
    giveLongValues(f);
    ReportRunner runner(f.db);
    const QString out = qEnvironmentVariable("DICTALYNE_REPORT_OUT");
    for (const QString& name : shippedLayouts()) {
        const ReportDocument doc = runner.render(f.request(name));
        if (!out.isEmpty() && !name.startsWith("Avery")) {
            const QString base = out + "/long-" + QFileInfo(name).completeBaseName();
            renderPage(doc.pages[0], 100).save(base + ".png");
            exportDocument(doc, ExportType::WordDocument, base + ".docx");
            exportDocument(doc, ExportType::RichText, base + ".rtf");
        }
        for (const Page& p : doc.pages)
            for (const PageItem& it : p.items) {
                // An item without a width has no box to fit into, so it is passed over.
                if (it.kind != PageItem::Kind::Text || it.rect.width() <= 0) continue;
                const auto [a, b] = inkOf(it);
                EXPECT_LE(b - a, it.rect.width() + 1) << name.toStdString() << ": \"" << it.text.toStdString() << "\" is wider than its box";
                // A text that had to be shortened keeps its start and says so.
                if (it.text.endsWith(QChar(0x2026))) {
                    // Without the ellipsis the rest must be the beginning of one of the long
                    // values and at least eight characters long. This catches a text cut at its
                    // front, one cut to almost nothing, and an ordinary value that should not have
                    // been shortened at all.
                    const QString start = it.text.chopped(1);
                    EXPECT_TRUE(start.size() >= 8 && (QString(kLongName).startsWith(start) || QString(kLongNumber).startsWith(start)
                                                      || QString(kLongItem).startsWith(start)))
                        << name.toStdString() << ": " << it.text.toStdString();
                }
            }
    }
    // The payments lists' invoice column shows the number whole: what the
    // payment is for, wrapped onto a further line where the column is narrow.
    const QString german = QString::fromUtf8("Übersetzungen Dörfler KG 0049 30 1234567 00052");
    f.db->execute("UPDATE PaymentsArchive SET [Invoice Number] = ?", {german});
    for (const auto& [layout, number] : {std::pair{"Payments.rpt", QString(kLongNumber)}, std::pair{"PaymentsArchive.rpt", german}}) {
        SCOPED_TRACE(layout);
        const ReportDocument payments = runner.render(f.request(layout));
        const PageItem* first = nullptr;
        // Looks for the first line of the wrapped number: a text that the number starts with. The
        // minimum of 12 characters keeps out short texts, and empty ones, which any number starts
        // with.
        for (const PageItem& it : payments.pages[0].items)
            if (it.kind == PageItem::Kind::Text && it.text.size() >= 12 && number.startsWith(it.text)) first = &it;
        ASSERT_TRUE(first);
        const Band* row = nullptr;
        // The band that holds the centre of that line is the payment's row. It limits the search
        // below, since other rows print their numbers in the same column.
        for (const Band* b : bandsOf(payments.pages[0], "Payment"))
            if (b->rect.contains(first->rect.center())) row = b;
        ASSERT_TRUE(row);
        QList<const PageItem*> lines;
        for (const PageItem& it : payments.pages[0].items)
            if (it.kind == PageItem::Kind::Text && qAbs(it.rect.left() - first->rect.left()) < 1 &&
                row->rect.contains(it.rect.center()))
                lines << &it;
        // The lines are put in order from top to bottom, so the joined text does not depend on the
        // order in which the items were added to the page.
        std::sort(lines.begin(), lines.end(), [](const PageItem* a, const PageItem* b) { return a->rect.top() < b->rect.top(); });
        QStringList shown;
        for (const PageItem* it : lines) shown << it->text;
        EXPECT_EQ(shown.join(' ').toStdString(), number.toStdString());
    }
}

TEST(FieldFitting, FlowExportsFindEachLinesTextsSideBySide)
{
    // Word-processor exports set a line's texts at tab stops: a text running
    // into the next one's place would push it onto a line of its own.
    Fixture f;
    giveLongValues(f);
    ReportRunner runner(f.db);
    for (const QString& name : shippedLayouts()) {
        const ReportDocument doc = runner.render(f.request(name));
        for (const Page& p : doc.pages) {
            QList<const PageItem*> texts;
            for (const PageItem& it : p.items)
                if (it.kind == PageItem::Kind::Text) texts << &it;
            for (const PageItem* x : texts)
                for (const PageItem* y : texts) {
                    // Tops less than 90 twips apart, a sixteenth of an inch, count as one line.
                    // Passing over the pairs where x lies to the right of y leaves each pair to be
                    // compared once, with the left text first.
                    if (x == y || std::abs(x->rect.top() - y->rect.top()) >= 90 || x->rect.left() > y->rect.left()) continue;
                    // Two texts with the same left edge would pass the test above in both orders,
                    // so their addresses decide which one goes first. Both lie in the same item
                    // list, which makes the comparison meaningful.
                    if (x->rect.left() == y->rect.left() && x > y) continue;
                    const auto [xa, xb] = inkOf(*x);
                    const auto [ya, yb] = inkOf(*y);
                    // The ink is compared and not the boxes: boxes may overlap as long as the
                    // texts in them do not. One twip is allowed for rounding.
                    EXPECT_LE(xb, ya + 1) << name.toStdString() << ": \"" << x->text.toStdString() << "\" runs into \"" << y->text.toStdString() << "\"";
                }
        }
    }
}

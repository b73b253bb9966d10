// A workbook of texts holding what a user can store (a vertical tab, a NUL
// and other control characters, U+FFFE and U+FFFF) is well-formed and keeps
// every cell's text to its end.
#include "platform/spreadsheet/ExportGridToExcel.h"
#include "support/ZipParts.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace xl = platform::spreadsheet;

TEST(WorkbookText, ControlCharactersAndNoncharactersNeverReachTheWorkbook)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("hostile.xlsx");
    const QString nul = QString("before") + QChar(0) + "after";
    const QString city = "Port\vland";
    const QString others = QString("a") + QChar(1) + "b" + QChar(0x1B) + "c" + QChar(char16_t(0xFFFE)) + "d" + QChar(char16_t(0xFFFF)) + "e";
    const QList<xl::SheetColumn> columns{{"Na" + QString(QChar(0)) + "me", xl::CellKind::Text}, {"City", xl::CellKind::Text},
                                         {"Other", xl::CellKind::Text}};
    const std::vector<data::Row> rows{{nul, city, others}};
    const xl::ExportResult r = xl::writeWorkbook(path, "Clients", columns, rows);
    ASSERT_TRUE(r.ok) << r.error.toStdString();

    QStringList texts;
    for (const testing_support::ZipPart& p : testing_support::zipPartsOf(path)) {
        if (!p.name.endsWith(".xml")) continue;
        SCOPED_TRACE(p.name.toStdString());
        QXmlStreamReader x(p.data);
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == u"t") texts << x.readElementText();
        }
        EXPECT_FALSE(x.hasError()) << x.errorString().toStdString() << " at line " << x.lineNumber();
    }
    // A cell keeps one line, its line breaks as commas, as a memo's are.
    EXPECT_EQ(texts, QStringList({"Name", "City", "Other", "beforeafter", "Port,land", "abcde"}));
}

namespace {

// The texts of a sheet's cells as a spreadsheet program reads them: without
// xml:space="preserve" the blanks at either end are dropped, and every "_x"
// with one to four hex digits and "_" is the character it names.
QStringList textsAsASpreadsheetProgramReads(const QString& path)
{
    QStringList texts;
    QXmlStreamReader x(testing_support::zipPart(path, "xl/worksheets/sheet1.xml"));
    // A spreadsheet program reads "_x", one to four hex digits and "_" as the character they name.
    static const QRegularExpression escape("_x([0-9A-Fa-f]{1,4})_");
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement() || x.name() != u"t") continue;
        const bool preserve = x.attributes().value("xml:space") == u"preserve";
        QString t = x.readElementText();
        if (!preserve) t = t.trimmed();
        QString read;
        qsizetype from = 0;
        for (auto m = escape.globalMatch(t); m.hasNext();) {
            const auto found = m.next();
            read += t.mid(from, found.capturedStart() - from) + QChar(char16_t(found.captured(1).toUShort(nullptr, 16)));
            from = found.capturedEnd();
        }
        texts << read + t.mid(from);
    }
    EXPECT_FALSE(x.hasError()) << x.errorString().toStdString();
    return texts;
}

} // namespace

// A text with a blank at one end only, or holding what a spreadsheet program
// reads as an escaped character, comes back as it was written.
TEST(WorkbookText, EachTextComesBackAsASpreadsheetProgramReadsIt)
{
    const QStringList cases = {" Suite 9",  "Suite 9 ",  "  both  ", "Suite 9",   "line_x000D_break",
                               "_x0041_",   "_x005F_",   "a_x12_b",  "_xABCD",    "A & B <c>",
                               "a_x00_b",   "_x1_",      "_x0D_",    "_x9_",      "_x12345_", "_x_", "_xG_",
                               QString::fromUtf8("Dörfler KG, 5 € \xF0\x9F\x98\x80 \"quoted\"")};
    QTemporaryDir dir;
    const QString path = dir.filePath("texts.xlsx");
    QList<xl::SheetColumn> columns;
    data::Row row;
    for (const QString& text : cases) {
        columns << xl::SheetColumn{"Text", xl::CellKind::Text};
        row.push_back(text);
    }
    const xl::ExportResult r = xl::writeWorkbook(path, "Texts", columns, std::vector<data::Row>{row});
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const QStringList texts = textsAsASpreadsheetProgramReads(path);
    ASSERT_EQ(texts.size(), cases.size() * 2);
    for (qsizetype i = 0; i < cases.size(); ++i)
        EXPECT_EQ(texts[cases.size() + i].toStdString(), cases[i].toStdString());
    EXPECT_TRUE(r.cutCells.isEmpty());
}

// A text longer than a cell holds is cut at 32,767 characters, and the cells
// cut are named to the user.
TEST(WorkbookText, ATextPastWhatACellHoldsIsCutAndItsCellNamed)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("long.xlsx");
    const QString full(32767, QChar('a'));
    const QList<xl::SheetColumn> columns{{"Name", xl::CellKind::Text}, {"Comment", xl::CellKind::Text}};
    const std::vector<data::Row> rows{{"Acme", full}, {"Bell", full + "b"}, {"Cole", "short"}, {"Dorn", full + full}};
    const xl::ExportResult r = xl::writeWorkbook(path, "Clients", columns, rows);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.cutCells, QStringList({"B3", "B5"}));
    const QStringList texts = textsAsASpreadsheetProgramReads(path);
    ASSERT_EQ(texts.size(), 10);
    for (int i : {3, 5, 9}) EXPECT_TRUE(texts[i] == full) << i << ": " << texts[i].size() << " characters";
    EXPECT_EQ(xl::cutCellsText(r.cutCells), "A spreadsheet cell holds at most 32,767 characters. The text of these 2 cells "
                                            "was longer and was cut there: B3, B5.");
}

// The notice names the first twenty cells cut and counts the rest: twenty
// are all named, with nothing counted; from twenty-one on, the ones past
// twenty are counted.
TEST(WorkbookText, TheNoticeNamesTwentyCutCellsAndCountsTheRest)
{
    const auto cells = [](int n) {
        QStringList c;
        for (int row = 2; row < n + 2; ++row) c << QString("B%1").arg(row);
        return c;
    };
    const QString twenty = cells(20).join(", ");
    const struct {
        int cut;
        QString named;   // after "was cut there: "
    } cases[] = {
        {1, "B2."},
        {2, "B2, B3."},
        {19, cells(19).join(", ") + "."},
        {20, twenty + "."},
        {21, twenty + " and 1 more."},
        {22, twenty + " and 2 more."},
        {100, twenty + " and 80 more."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cut);
        const QString cutWhere = c.cut == 1 ? QString("this cell") : QString("these %1 cells").arg(c.cut);
        EXPECT_EQ(xl::cutCellsText(cells(c.cut)).toStdString(),
                  ("A spreadsheet cell holds at most 32,767 characters. The text of " + cutWhere +
                   " was longer and was cut there: " + c.named)
                      .toStdString());
    }
}

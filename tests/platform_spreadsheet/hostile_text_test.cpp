// A workbook of texts holding what a user can store (a vertical tab, a NUL
// and other control characters, U+FFFE and U+FFFF) is well-formed and keeps
// every cell's text to its end.
#include "platform/spreadsheet/ExportGridToExcel.h"
#include "support/ZipParts.h"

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

#include "platform/spreadsheet/ExportGridToExcel.h"

#include "data/Database.h"
#include "ui/Prompt.h"
#include "data/Currency.h"
#include "data/Recordset.h"
#include "platform/help/Help.h"
#include "platform/reports/ReportError.h"
#include "platform/reports/ZipWriter.h"
#include "platform/text/FileText.h"
#include "ui/DisplayText.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>
#include <algorithm>
#include <memory>
#include <optional>
#include <unordered_map>
#include <charconv>
#include <initializer_list>
#include <cctype>
#include <cmath>
#include <sqlite3.h>

namespace platform::spreadsheet {

namespace {

constexpr int kMaxCellText = 32767;   // the spreadsheet's own limit

const QStringList& moneyHeaders()
{
    static const QStringList names = {"Balance", "Credit Line", "Cost", "Tax", "Payment", "Previous Balance",
                                      "SubTotal", "Current Balance", "Gross Cost", "Character Cost", "Hourly Cost",
                                      "Unit Price", "Total Cost", "Last Payment Amount"};
    return names;
}

// The region's currency form as a spreadsheet number format, taken from how
// the program writes an amount there: "$#,##0.00_);($#,##0.00)" in the United
// States, "#,##0.00" €"" with a leading minus in Germany. The digits'
// separators in a format are always "," and "."; the spreadsheet shows them
// in its own region's form.
QByteArray moneyFormat(bool keptDecimals)
{
    // Two decimals always shown; with the kept decimals, the third and fourth
    // where the amount has them.
    const QString digits = keptDecimals ? "#,##0.00##" : "#,##0.00";
    const QLocale locale = data::userLocale();
    auto section = [&](const data::Currency& sample) {
        const QString text = sample.format(locale);
        qsizetype first = 0, last = text.size() - 1;
        while (first < text.size() && !text[first].isDigit()) ++first;
        while (last >= 0 && !text[last].isDigit()) --last;
        if (first > last) return digits;
        auto literal = [](const QString& part) {
            QString out, quoted;
            auto flush = [&] {
                if (!quoted.isEmpty()) out += '"' + quoted + '"';
                quoted.clear();
            };
            for (QChar ch : part) {
                if (QString("$-+() ").contains(ch)) {
                    flush();
                    out += ch;
                } else {
                    quoted += ch;
                }
            }
            flush();
            return out;
        };
        return literal(text.left(first)) + digits + literal(text.mid(last + 1));
    };
    QString positive = section(data::Currency::fromUnits(1234));
    const QString negative = section(-data::Currency::fromUnits(1234));
    // Positive amounts line up with negative ones in parentheses.
    if (negative.endsWith(')') && !positive.endsWith(')')) positive += "_)";
    return (positive + ";" + negative).toUtf8();
}

// Whether the spreadsheet holds the amount exactly as a number: it keeps
// fifteen significant digits. A larger amount with its cents (past about a
// hundred billion) does not fit.
bool fitsANumber(const data::Currency& amount)
{
    const auto written = data::Currency::parse(QString::number(amount.toDouble(), 'g', 15));
    return written && *written == amount
           && data::Currency::parse(QString::number(amount.toDouble(), 'g', 16)) == written;
}

// A text as a cell holds it: what a workbook cannot hold left out, a memo's
// line breaks (a vertical tab among them) as commas, so the sheet keeps one
// line a row, and no more than a cell takes, never half a character;
// `cut` is set when the text was longer.
QString textOf(const QVariant& v, bool* cut = nullptr)
{
    QString s = platform::filetext::clean(v.toString());
    s.replace('\n', ',');
    const bool tooLong = s.size() > kMaxCellText;
    if (tooLong) s.truncate(s[kMaxCellText].isLowSurrogate() ? kMaxCellText - 1 : kMaxCellText);
    if (cut) *cut = tooLong;
    return s;
}

bool isNumeric(const QVariant& v)
{
    const int t = v.metaType().id();
    return t == QMetaType::LongLong || t == QMetaType::Int || t == QMetaType::Double || t == QMetaType::ULongLong
        || t == QMetaType::UInt || t == QMetaType::Float;
}

// A text that is a number in the number's own plain form: digits, at most
// one decimal point with a digit after it and no trailing zero, a leading
// minus on anything but zero, and no leading zero before a digit; and no
// more digits than the spreadsheet keeps. Only such a text goes in as the
// number, since only its number, written back, is that very text. Any other
// text that reads as a number ("01234", "(12)", "$12", " 12", "1,234.50",
// "1.50", "-0", "1,5" on a German desktop) would come back as another text
// (a postcode without its leading zero, a street number as a debt), so it
// stays text; nullopt for it.
std::optional<double> plainNumber(const QString& text)
{
    static const QRegularExpression plain(R"(^-?(0|[1-9][0-9]*)(\.[0-9]*[1-9])?$)");
    if (text == QLatin1String("-0") || !plain.match(text).hasMatch()) return std::nullopt;
    bool ok = false;
    const double v = text.toDouble(&ok);   // the C form, whatever the desktop's
    if (!ok || !std::isfinite(v)) return std::nullopt;
    // Written back as the file holds it, and as the spreadsheet shows it
    // (fifteen significant digits): a longer number would lose digits.
    char digits[64];
    const auto written = std::to_chars(digits, digits + sizeof digits, v);
    if (QLatin1String(digits, written.ptr - digits) != text || QString::number(v, 'g', 15) != text) return std::nullopt;
    return v;
}

// The cell styles, in the order the workbook's styles part lists them.
enum class Style { Plain, Header, Money, KeptMoney, ExactMoney, AsText };

struct Writer {
    // The sheet's rows as they are written: the columns' widths, which come
    // before the rows in the sheet, are known only after the last row.
    QTemporaryFile rows;
    QByteArray row;             // the row being written
    std::vector<double> widths;
    QStringList cut;            // the cells whose text went past what a cell holds
};

void note(Writer& w, int col, double chars) { w.widths[col] = std::max(w.widths[col], chars); }

// A text as the workbook's XML holds it, put straight after what `out`
// holds (a cell's text is written once, into its row, with no copy on the
// way): UTF-8 with the markup's signs escaped. A spreadsheet program reads
// "_x000D_" and every other "_x" with one to four hex digits and "_"
// ("_x9_", "_x00_") as the character it names; such a sequence typed by the
// user is kept as typed by writing its underscore as "_x005F_".
void appendEscaped(QByteArray& out, const QString& text)
{
    const auto hex = [](QChar c) { return c.unicode() < 0x80 && std::isxdigit(c.unicode()) != 0; };
    // Whether "_x", one to four hex digits and "_" begin at `i`.
    const auto namesACharacter = [&](const QChar* d, qsizetype i, qsizetype n) {
        if (i + 3 >= n || d[i + 1] != u'x') return false;
        qsizetype j = i + 2;
        while (j < n && j < i + 6 && hex(d[j])) ++j;
        return j > i + 2 && j < n && d[j] == u'_';
    };
    const QChar* const d = text.constData();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = d[i].unicode();
        if (c < 0x80) {
            switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '_':
                if (namesACharacter(d, i, n))
                    out += "_x005F_";
                else
                    out += '_';
                break;
            default: out += char(c);
            }
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && d[i + 1].isLowSurrogate()) {
            const char32_t u = QChar::surrogateToUcs4(c, d[++i].unicode());
            out += char(0xF0 | (u >> 18));
            out += char(0x80 | ((u >> 12) & 0x3F));
            out += char(0x80 | ((u >> 6) & 0x3F));
            out += char(0x80 | (u & 0x3F));
        } else {
            // A lone surrogate is not text: written as the replacement
            // character, as the conversion to UTF-8 writes it.
            const char16_t u = QChar::isSurrogate(c) ? char16_t(0xFFFD) : c;
            out += char(0xE0 | (u >> 12));
            out += char(0x80 | ((u >> 6) & 0x3F));
            out += char(0x80 | (u & 0x3F));
        }
    }
}

QByteArray escaped(const QString& text)
{
    QByteArray out;
    appendEscaped(out, text);
    return out;
}

// "A1", "AB12": the cell's name as the sheet gives it, put after what `out` holds.
void appendCellName(QByteArray& out, int row, int col)
{
    char letters[8];
    int n = 0;
    for (int c = col + 1; c > 0; c = (c - 1) / 26) letters[n++] = char('A' + (c - 1) % 26);
    while (n > 0) out += letters[--n];
    char digits[16];
    const auto written = std::to_chars(digits, digits + sizeof digits, row + 1);
    out.append(digits, written.ptr - digits);
}

QByteArray cellName(int row, int col)
{
    QByteArray name;
    appendCellName(name, row, col);
    return name;
}

// A cell's opening tag up to its type, put after what the row holds.
void openCell(QByteArray& out, int row, int col, Style style)
{
    out += "<c r=\"";
    appendCellName(out, row, col);
    out += '"';
    if (style != Style::Plain) {
        out += " s=\"";
        out += char('0' + int(style));
        out += '"';
    }
}

void putText(Writer& w, int row, int col, const QString& text, Style style = Style::Plain)
{
    const bool keepSpaces = !text.isEmpty() && (text.front().isSpace() || text.back().isSpace());
    openCell(w.row, row, col, style);
    w.row += keepSpaces ? " t=\"inlineStr\"><is><t xml:space=\"preserve\">" : " t=\"inlineStr\"><is><t>";
    appendEscaped(w.row, text);
    w.row += "</t></is></c>";
}

// A number as the shortest text that reads back as the same double: an
// amount of 0.0850 goes in as "0.085". The usual sixteen significant digits
// would write the double's binary error into the file ("0.08500000000000001"),
// and whoever reads the file sees that and not the amount.
void putNumber(Writer& w, int row, int col, double v, Style style = Style::Plain)
{
    if (!std::isfinite(v)) return putText(w, row, col, QString::number(v), style);
    char digits[64];
    const auto written = std::to_chars(digits, digits + sizeof digits, v);
    openCell(w.row, row, col, style);
    w.row += "><v>";
    w.row.append(digits, written.ptr - digits);
    w.row += "</v></c>";
}

void writeCell(Writer& w, int row, int col, const SheetColumn& c, const QVariant& raw)
{
    if (!raw.isValid() || raw.isNull()) return;
    if (raw.metaType().id() == QMetaType::QString && raw.toString().isEmpty()) return;

    CellKind kind = c.kind;
    if (c.header == "Invoice Number") kind = CellKind::Text;   // numbers like 00123 keep their zeros
    if (kind == CellKind::Auto) {
        if (raw.metaType() == QMetaType::fromType<data::Currency>()) kind = CellKind::Money;
        else if (raw.metaType().id() == QMetaType::QDate || raw.metaType().id() == QMetaType::QDateTime) kind = CellKind::Date;
        else if (raw.metaType().id() == QMetaType::Bool) kind = CellKind::YesNo;
        else if (isNumeric(raw)) kind = isMoneyHeader(c.header) ? CellKind::Money : CellKind::Number;
        else kind = CellKind::Text;
    }

    switch (kind) {
    case CellKind::Money: {
        std::optional<data::Currency> m;
        if (raw.metaType() == QMetaType::fromType<data::Currency>()) m = raw.value<data::Currency>();
        else if (raw.metaType().id() == QMetaType::LongLong && c.kind == CellKind::Money) m = data::Currency::fromRaw(raw.toLongLong());
        else m = data::Currency::fromVariant(raw);
        if (!m) break;   // not an amount: written as text below
        note(w, col, (c.keptDecimals ? m->formatAsKept() : m->format()).size());
        // A number would hold another amount: the exact amount goes in as its text.
        if (!fitsANumber(*m)) return putText(w, row, col, m->formatAsKept(), Style::ExactMoney);
        return putNumber(w, row, col, m->toDouble(), c.keptDecimals ? Style::KeptMoney : Style::Money);
    }
    case CellKind::Date: {
        // As text in the form the list shows it, which the spreadsheet keeps
        // as it stands rather than reading it as a date of its own region.
        QVariant v = raw;
        if (v.metaType().id() == QMetaType::QString) v = data::Recordset::fromStorage(raw, data::Kind::Date);
        QString shown;
        if (v.metaType().id() == QMetaType::QDateTime && v.toDateTime().isValid()) {
            const QDateTime dt = v.toDateTime();
            shown = dt.time() == QTime(0, 0) ? ui::dateText(dt.date()) : ui::dateTimeText(dt);
        } else if (v.metaType().id() == QMetaType::QDate && v.toDate().isValid()) {
            shown = ui::dateText(v.toDate());
        }
        if (shown.isEmpty()) break;   // a date column holding other text: kept as that text
        note(w, col, shown.size());
        return putText(w, row, col, shown, Style::AsText);
    }
    case CellKind::Number:
        if (isNumeric(raw)) {
            note(w, col, QString::number(raw.toDouble(), 'g', 15).size());
            return putNumber(w, row, col, raw.toDouble());
        }
        break;
    case CellKind::YesNo: {
        const bool yes = raw.metaType().id() == QMetaType::Bool ? raw.toBool() : raw.toLongLong() != 0;
        // The words the list shows, so the sheet reads as the list did.
        const QString words = ui::yesNoText(yes);
        note(w, col, words.size());
        return putText(w, row, col, words);
    }
    case CellKind::Text: case CellKind::Auto:
        break;
    }
    bool cut = false;
    const QString s = textOf(raw, &cut);
    // A text that is a number in its plain form goes in as that number (an
    // Item ID "3", a postal code 12345), an amount under a money header as
    // money; an invoice number always stays text, so 00123 keeps its zeros,
    // and so does every text whose number would read otherwise (see plainNumber).
    if (!cut && c.header != "Invoice Number") {
        if (isMoneyHeader(c.header)) {
            if (const auto amount = ui::readMoney(s); amount && fitsANumber(*amount)) {
                note(w, col, amount->format().size());
                return putNumber(w, row, col, amount->toDouble(), Style::Money);
            }
        } else if (const auto n = plainNumber(s)) {
            note(w, col, s.size());
            return putNumber(w, row, col, *n);
        }
    }
    if (cut) w.cut << QString::fromLatin1(cellName(row, col));
    if (s.isEmpty()) return;
    note(w, col, std::min<qsizetype>(s.size(), 60));
    putText(w, row, col, s);
}

// The row written so far goes to the sheet's rows.
void endRow(Writer& w)
{
    w.row += "</row>";
    if (w.rows.write(w.row) != w.row.size()) throw reports::ReportError(reports::err::ExportFailed, w.rows.errorString());
    w.row.resize(0);   // its room kept for the next row
}

// The parts of the package around the sheet, as a spreadsheet program reads them.
const char* const kXmlHead = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)" "\n";
const char* const kContentTypes =
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
    R"(<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
    R"(<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>)"
    R"(</Types>)";

// A relationships part: each part related by its kind ("officeDocument",
// "worksheet"), numbered rId1, rId2, … in the order given.
QByteArray relationships(std::initializer_list<std::pair<const char*, const char*>> kindAndTarget)
{
    QByteArray x = QByteArray(kXmlHead) + R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
    int id = 0;
    for (const auto& [kind, target] : kindAndTarget)
        x += "<Relationship Id=\"rId" + QByteArray::number(++id)
             + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/" + kind + "\" Target=\""
             + target + "\"/>";
    return x + "</Relationships>";
}

const char* const kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

QByteArray workbookPart(const QString& sheetName)
{
    return QByteArray(kXmlHead) + "<workbook xmlns=\"" + kMain
           + "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
             "<bookViews><workbookView/></bookViews><sheets><sheet name=\""
           + escaped(sheetNameFor(sheetName)) + "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
}

// The styles in the order of `Style`: plain, the bold headers, money to the
// cent, money with the decimals it keeps, an exact amount kept as text
// (right-aligned as amounts are), and text kept as text, as one typed after
// an apostrophe.
QByteArray stylesPart()
{
    const QByteArray font = "<sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/>";
    auto xf = [](int format, int fontId, const QByteArray& rest = {}) {
        QByteArray x = "<xf numFmtId=\"" + QByteArray::number(format) + "\" fontId=\"" + QByteArray::number(fontId)
                       + "\" fillId=\"0\" borderId=\"0\" xfId=\"0\"";
        if (format) x += " applyNumberFormat=\"1\"";
        if (fontId) x += " applyFont=\"1\"";
        return rest.isEmpty() ? x + "/>" : x + " applyAlignment=\"1\">" + rest + "</xf>";
    };
    return QByteArray(kXmlHead) + "<styleSheet xmlns=\"" + kMain + "\">"
           + "<numFmts count=\"3\"><numFmt numFmtId=\"164\" formatCode=\"" + escaped(QString::fromUtf8(moneyFormat(false)))
           + "\"/><numFmt numFmtId=\"165\" formatCode=\"" + escaped(QString::fromUtf8(moneyFormat(true)))
           + "\"/><numFmt numFmtId=\"166\" formatCode=\"@\"/></numFmts>"
           + "<fonts count=\"2\"><font>" + font + "</font><font><b/>" + font + "</font></fonts>"
           + "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill></fills>"
           + "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
           + "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
           + "<cellXfs count=\"6\">" + xf(0, 0) + xf(0, 1) + xf(164, 0) + xf(165, 0)
           + xf(0, 0, "<alignment horizontal=\"right\"/>") + xf(166, 0) + "</cellXfs>"
           + "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles></styleSheet>";
}

// A width in characters as the sheet stores it: the spreadsheet adds five
// pixels of padding to seven a character, and keeps 1/256 of a character.
double storedWidth(double chars)
{
    const int pixels = int(chars * 7 + 0.5) + 5;
    return std::floor(pixels / 7.0 * 256) / 256;
}

// The package written whole: its parts, then the sheet around its rows, the
// headers frozen above them and each column fitted to its content.
void writePackage(QFile& file, const QString& sheetName, Writer& w, int lastRow)
{
    reports::ZipWriter zip(file, "list", "workbook");
    zip.add("[Content_Types].xml", QByteArray(kXmlHead) + kContentTypes);
    zip.add("_rels/.rels", relationships({{"officeDocument", "xl/workbook.xml"}}));
    zip.add("xl/workbook.xml", workbookPart(sheetName));
    zip.add("xl/_rels/workbook.xml.rels", relationships({{"worksheet", "worksheets/sheet1.xml"}, {"styles", "styles.xml"}}));
    zip.add("xl/styles.xml", stylesPart());

    const int columns = int(w.widths.size());
    QByteArray head = QByteArray(kXmlHead) + "<worksheet xmlns=\"" + kMain
                      + "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                      + "<dimension ref=\"A1" + (columns > 0 ? ":" + cellName(lastRow, columns - 1) : QByteArray()) + "\"/>"
                      + "<sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\">"
                      + (columns > 0 ? "<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>"
                                       "<selection pane=\"bottomLeft\"/>"
                                     : "")
                      + "</sheetView></sheetViews><sheetFormatPr defaultRowHeight=\"15\"/>";
    if (columns > 0) {
        head += "<cols>";
        for (int c = 0; c < columns; ++c)
            head += "<col min=\"" + QByteArray::number(c + 1) + "\" max=\"" + QByteArray::number(c + 1) + "\" width=\""
                    + QByteArray::number(storedWidth(std::min(w.widths[c] + 2, 62.0)), 'g', 17) + "\" customWidth=\"1\"/>";
        head += "</cols>";
    }
    zip.begin("xl/worksheets/sheet1.xml");
    zip.put(head + "<sheetData>");
    if (!w.rows.seek(0)) throw reports::ReportError(reports::err::ExportFailed, w.rows.errorString());
    while (!w.rows.atEnd()) {
        const QByteArray piece = w.rows.read(1 << 16);
        if (piece.isEmpty()) throw reports::ReportError(reports::err::ExportFailed, w.rows.errorString());
        zip.put(piece);
    }
    zip.put("</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>"
            "</worksheet>");
    zip.end();
    zip.finish();
}

// Where the user's own documents are (the desktop's documents folder), so
// a workbook is found again and outlives the system's clean-ups.
QString defaultFolder()
{
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty()) documents = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
    return documents + "/Dictalyne Exports";
}

QString fileNameFor(const QString& folder, const QString& sheet)
{
    QString base = sheet;
    for (QChar& ch : base)
        if (!(ch.isLetterOrNumber() || ch == ' ' || ch == '-' || ch == '_')) ch = '_';
    base = base.trimmed();
    if (base.isEmpty()) base = "Export";
    base += " " + QDateTime::currentDateTime().toString("yyyy-MM-dd hh.mm.ss");
    QString path = folder + "/" + base + ".xlsx";
    for (int n = 2; QFileInfo::exists(path); ++n) path = folder + "/" + base + QString(" (%1).xlsx").arg(n);
    return path;
}

// The rows of a list in the order it shows them, read by the list's query in
// one pass: the query's rows are ordered by each one's place in the list, a
// function of its `Index` the engine calls as it reads them, so the table is
// read as the query reads it (a whole table front to back) and no row is
// looked up on its own. A row no longer in the list's places (added since
// the list read its rows), or gone since, is not in the sheet.
class ListOrder {
public:
    ListOrder(data::Database& db, const std::vector<qint64>& rows) : db_(db.handle())
    {
        places_.reserve(rows.size());
        for (size_t i = 0; i < rows.size(); ++i) places_.try_emplace(rows[i], qint64(i));
        sqlite3_create_function_v2(db_, kFunction, 1, SQLITE_UTF8, &places_, &place, nullptr, nullptr, nullptr);
    }
    // Every statement that calls the function has ended by now.
    ~ListOrder() { sqlite3_create_function_v2(db_, kFunction, 1, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr, nullptr); }
    ListOrder(const ListOrder&) = delete;
    ListOrder& operator=(const ListOrder&) = delete;

    // The query's rows in the list's order, its columns as they are; none
    // when the query has no `Index` column of a table to place its rows by.
    std::unique_ptr<data::Statement> ordered(const QString& sql, const data::Statement& query) const
    {
        for (int c = 0; c < query.columnCount(); ++c) {
            const char* table = sqlite3_column_table_name(query.handle(), c);
            const char* origin = sqlite3_column_origin_name(query.handle(), c);
            if (!table || !origin || QString::fromUtf8(origin).compare("Index", Qt::CaseInsensitive) != 0) continue;
            const QString key = QString("%1(%2)").arg(kFunction, data::quoteName(query.columnName(c)));
            return std::make_unique<data::Statement>(
                db_, QString("SELECT * FROM (%1) WHERE %2 IS NOT NULL ORDER BY %2").arg(sql, key));
        }
        return nullptr;
    }

private:
    static constexpr const char* kFunction = "dictalyne_list_place";
    static void place(sqlite3_context* ctx, int, sqlite3_value** argv)
    {
        const auto* places = static_cast<const std::unordered_map<qint64, qint64>*>(sqlite3_user_data(ctx));
        if (sqlite3_value_type(argv[0]) != SQLITE_INTEGER) return sqlite3_result_null(ctx);
        const auto it = places->find(sqlite3_value_int64(argv[0]));
        if (it == places->end()) return sqlite3_result_null(ctx);
        sqlite3_result_int64(ctx, it->second);
    }

    sqlite3* db_;
    std::unordered_map<qint64, qint64> places_;
};

} // namespace

CellKind kindFor(data::Kind kind)
{
    switch (kind) {
    case data::Kind::Money: return CellKind::Money;
    case data::Kind::Date: return CellKind::Date;
    case data::Kind::YesNo: return CellKind::YesNo;
    case data::Kind::AutoIndex: case data::Kind::Long: case data::Kind::Double: return CellKind::Number;
    case data::Kind::Text: case data::Kind::Memo: return CellKind::Text;
    }
    return CellKind::Auto;
}

bool isMoneyHeader(const QString& header) { return moneyHeaders().contains(header); }

QString cutCellsText(const QStringList& cells)
{
    constexpr int kNamed = 20;
    QString names = cells.mid(0, kNamed).join(", ");
    if (cells.size() > kNamed) names += QString(" and %1 more").arg(cells.size() - kNamed);
    return QString("A spreadsheet cell holds at most 32,767 characters. The text of %1 was longer and was cut there: %2.")
        .arg(cells.size() == 1 ? QString("this cell") : QString("these %1 cells").arg(cells.size()), names);
}

QString sheetNameFor(const QString& name)
{
    QString s = name.left(30);
    for (QChar& ch : s)
        if (QString("[]:*?/\\").contains(ch)) ch = '_';
    while (s.startsWith('\'')) s.remove(0, 1);
    while (s.endsWith('\'')) s.chop(1);
    if (s.trimmed().isEmpty()) s = "Sheet1";
    return s;
}

ExportResult writeWorkbook(const QString& path, const QString& sheetName, const QList<SheetColumn>& columns,
                           const std::vector<data::Row>& rows)
{
    auto at = rows.begin();
    return writeWorkbook(path, sheetName, columns, [&](data::Row& row) {
        if (at == rows.end()) return false;
        row = *at++;
        return true;
    });
}

ExportResult writeWorkbook(const QString& path, const QString& sheetName, const QList<SheetColumn>& columns,
                           const RowReader& next, const std::function<bool(int written)>& progress)
{
    ExportResult r;
    r.path = path;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        r.error = "The workbook could not be created: " + path;
        return r;
    }
    // Rows go to a file of their own as they are written, so a list of any
    // length takes the memory of one row.
    Writer w;
    w.widths.assign(columns.size(), 8.0);
    QString failure;
    int row = 0;
    try {
        if (!w.rows.open()) throw reports::ReportError(reports::err::ExportFailed, w.rows.errorString());
        w.row = "<row r=\"1\">";
        for (int c = 0; c < columns.size(); ++c) {
            bool cut = false;
            putText(w, 0, c, textOf(columns[c].header, &cut), Style::Header);
            if (cut) w.cut << QString::fromLatin1(cellName(0, c));
            note(w, c, columns[c].header.size() + 1);
        }
        endRow(w);
        data::Row values;
        while (next(values)) {
            ++row;
            if (row >= 1048576) {
                failure = "a worksheet holds at most 1,048,575 rows under its headers";
                break;
            }
            w.row += "<row r=\"" + QByteArray::number(row + 1) + "\">";
            for (int c = 0; c < columns.size() && c < int(values.size()); ++c) writeCell(w, row, c, columns[c], values[c]);
            endRow(w);
            if (progress && !progress(row)) {
                r.cancelled = true;
                break;
            }
        }
        if (!r.cancelled && failure.isEmpty()) writePackage(file, sheetName, w, row);
    } catch (const reports::ReportError& e) {
        failure = e.text();
    }
    if (failure.isEmpty() && !file.flush()) failure = file.errorString();
    file.close();
    if (r.cancelled || !failure.isEmpty()) {
        // Nothing half-written is left for the user to open.
        QFile::remove(path);
        if (!r.cancelled) r.error = QString("The workbook could not be written (%1): %2").arg(failure, path);
        return r;
    }
    r.ok = true;
    r.rows = row;
    r.columns = int(columns.size());
    r.cutCells = w.cut;
    return r;
}

ExportResult ExportGridToExcel(data::Database* db, ui::Prompt* prompt, const QStringList& headers, const QString& sheetName,
                               int firstColumn, const QString& sql, const QVariantList& params,
                               const ExportOptions& options)
{
    ExportResult r;
    auto fail = [&](const QString& text) {
        r.ok = false;
        r.error = text;
        if (prompt) prompt->error(text);
        return r;
    };
    if (!db) return fail("No database is open.");

    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString failure;
    const QString folder = options.folder.isEmpty() ? defaultFolder() : options.folder;
    try {
        // How many rows the whole list has, for the progress line.
        int total = int(options.rowOrder.size());
        if (options.progress && options.rowOrder.empty())
            total = db->scalar("SELECT COUNT(*) FROM (" + sql + ")", params).toInt();
        data::Statement st(db->handle(), sql);
        const int fields = st.columnCount();
        // In the list's order, when the list gave it.
        std::optional<ListOrder> order;
        std::unique_ptr<data::Statement> inOrder;
        if (!options.rowOrder.empty()) {
            order.emplace(*db, options.rowOrder);
            inOrder = order->ordered(sql, st);
        }
        data::Statement& read = inOrder ? *inOrder : st;
        read.bind(params);
        // Every grid column but the last (ToNumber), from the first asked for.
        const int last = std::min<int>(int(headers.size()) - 2, fields - 1);
        QList<SheetColumn> columns;
        QList<int> fieldOf;
        for (int c = std::max(0, firstColumn); c <= last; ++c) {
            SheetColumn col{headers[c], CellKind::Auto, options.keptMoney.contains(headers[c])};
            const char* table = sqlite3_column_table_name(st.handle(), c);
            const char* origin = sqlite3_column_origin_name(st.handle(), c);
            if (table && origin)
                if (const data::TableDef* t = data::Catalogue::instance().table(QString::fromUtf8(table)))
                    if (const data::ColumnDef* cd = t->column(QString::fromUtf8(origin))) col.kind = kindFor(cd->kind);
            columns << col;
            fieldOf << c;
        }
        QDir().mkpath(folder);
        // The rows are read as they are written; a failure of the read ends
        // the workbook, which is then removed.
        const RowReader next = [&](data::Row& row) {
            if (!failure.isEmpty()) return false;
            try {
                if (!read.step()) return false;
            } catch (const data::DbError& e) {
                failure = e.text();
                return false;
            }
            row.clear();
            row.reserve(fieldOf.size());
            for (int c : fieldOf)
                row.push_back(options.shownAs ? options.shownAs(headers[c], read.value(c)) : read.value(c));
            return true;
        };
        std::function<bool(int)> progress;
        if (options.progress) progress = [&](int written) { return options.progress(written, std::max(total, written)); };
        r = writeWorkbook(fileNameFor(folder, sheetNameFor(sheetName)), sheetName, columns, next, progress);
        if (!failure.isEmpty() && QFile::exists(r.path)) QFile::remove(r.path);
    } catch (const data::DbError& e) {
        failure = e.text();
    }
    QApplication::restoreOverrideCursor();
    if (!failure.isEmpty()) return fail(failure);
    if (r.cancelled) return r;
    if (!r.ok) return fail(r.error);

    // The workbook is made here by the program itself, not by driving a
    // spreadsheet program, so the export never needs one and there is no
    // "MS Excel program not found." to tell: the file is opened with whatever
    // program the desktop uses for .xlsx files, which need not be Excel. The
    // workbook is saved whatever opens it: a computer with no program for
    // spreadsheets is told where the file is, not that the export failed.
    const QString notOpened = "The workbook was saved as:\n" + QDir::toNativeSeparators(r.path)
                              + "\n\nNo program is set up on this computer to open spreadsheets, so it was not opened.";
    const auto tellNotOpened = [prompt, notOpened] {
        if (prompt) prompt->info(notOpened);
    };
    // A text past what a cell holds is cut there by the spreadsheet's own
    // limit; the user is told which cells no longer hold the whole text.
    if (prompt && !r.cutCells.isEmpty()) prompt->info(cutCellsText(r.cutCells));
    if (options.open) {
        r.opening = platform::desktop::open(QUrl::fromLocalFile(r.path), tellNotOpened, options.openingEnded);
        if (!r.opening) tellNotOpened();
    }
    return r;
}

} // namespace platform::spreadsheet

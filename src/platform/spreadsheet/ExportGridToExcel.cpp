#include "platform/spreadsheet/ExportGridToExcel.h"

#include "data/Database.h"
#include "ui/Prompt.h"
#include "data/Currency.h"
#include "data/Recordset.h"
#include "platform/help/Help.h"
#include "platform/text/FileText.h"
#include "ui/DisplayText.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>
#include <memory>
#include <optional>
#include <unordered_map>
#include <sqlite3.h>
#include <xlsxwriter.h>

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
// fifteen significant digits, and the number goes into the file with sixteen.
// A larger amount with its cents (past about a hundred billion) does not fit.
bool fitsANumber(const data::Currency& amount)
{
    const auto written = data::Currency::parse(QString::number(amount.toDouble(), 'g', 15));
    return written && *written == amount
           && data::Currency::parse(QString::number(amount.toDouble(), 'g', 16)) == written;
}

// A text as a cell holds it: what a workbook cannot hold left out, a memo's
// line breaks (a vertical tab among them) as commas, so the sheet keeps one
// line a row, and no more than a cell takes, never half a character.
QString textOf(const QVariant& v)
{
    QString s = platform::filetext::clean(v.toString());
    s.replace('\n', ',');
    if (s.size() > kMaxCellText) s.truncate(s[kMaxCellText].isLowSurrogate() ? kMaxCellText - 1 : kMaxCellText);
    return s;
}

bool isNumeric(const QVariant& v)
{
    const int t = v.metaType().id();
    return t == QMetaType::LongLong || t == QMetaType::Int || t == QMetaType::Double || t == QMetaType::ULongLong
        || t == QMetaType::UInt || t == QMetaType::Float;
}

struct Writer {
    lxw_workbook* wb = nullptr;
    lxw_worksheet* ws = nullptr;
    lxw_format* header = nullptr;
    lxw_format* money = nullptr;
    lxw_format* keptMoney = nullptr;    // with the third and fourth decimals an amount keeps
    lxw_format* exactMoney = nullptr;   // an amount kept as text, right-aligned as amounts are
    lxw_format* text = nullptr;         // a cell kept as text, as one typed after an apostrophe
    std::vector<double> widths;
};

void note(Writer& w, int col, double chars) { w.widths[col] = std::max(w.widths[col], chars); }

lxw_error writeCell(Writer& w, int row, int col, const SheetColumn& c, const QVariant& raw)
{
    if (!raw.isValid() || raw.isNull()) return LXW_NO_ERROR;
    if (raw.metaType().id() == QMetaType::QString && raw.toString().isEmpty()) return LXW_NO_ERROR;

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
        if (!fitsANumber(*m)) {
            // A number would hold another amount: the exact amount goes in as its text.
            const QByteArray exact = m->formatAsKept().toUtf8();
            return worksheet_write_string(w.ws, row, col, exact.constData(), w.exactMoney);
        }
        return worksheet_write_number(w.ws, row, col, m->toDouble(), c.keptDecimals ? w.keptMoney : w.money);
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
        const QByteArray bytes = shown.toUtf8();
        return worksheet_write_string(w.ws, row, col, bytes.constData(), w.text);
    }
    case CellKind::Number:
        if (isNumeric(raw)) {
            note(w, col, QString::number(raw.toDouble(), 'g', 15).size());
            return worksheet_write_number(w.ws, row, col, raw.toDouble(), nullptr);
        }
        break;
    case CellKind::YesNo: {
        const bool yes = raw.metaType().id() == QMetaType::Bool ? raw.toBool() : raw.toLongLong() != 0;
        // The words the list shows, so the sheet reads as the list did.
        const QByteArray words = ui::yesNoText(yes).toUtf8();
        note(w, col, words.size());
        return worksheet_write_string(w.ws, row, col, words.constData(), nullptr);
    }
    case CellKind::Text: case CellKind::Auto:
        break;
    }
    const QString s = textOf(raw);
    if (s.isEmpty()) return LXW_NO_ERROR;
    note(w, col, std::min<qsizetype>(s.size(), 60));
    return worksheet_write_string(w.ws, row, col, s.toUtf8().constData(), nullptr);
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
    const QByteArray file = QFile::encodeName(path);
    // Rows go to the file as they are written (in order, as they are here),
    // so a list of any length takes the memory of one row.
    lxw_workbook_options opts{};
    opts.constant_memory = LXW_TRUE;
    Writer w;
    w.wb = workbook_new_opt(file.constData(), &opts);
    if (!w.wb) {
        r.error = "The workbook could not be created: " + path;
        return r;
    }
    const QByteArray name = sheetNameFor(sheetName).toUtf8();
    w.ws = workbook_add_worksheet(w.wb, name.constData());
    w.header = workbook_add_format(w.wb);
    format_set_bold(w.header);
    w.money = workbook_add_format(w.wb);
    const QByteArray mf = moneyFormat(false);
    format_set_num_format(w.money, mf.constData());
    w.keptMoney = workbook_add_format(w.wb);
    const QByteArray kf = moneyFormat(true);
    format_set_num_format(w.keptMoney, kf.constData());
    w.exactMoney = workbook_add_format(w.wb);
    format_set_align(w.exactMoney, LXW_ALIGN_RIGHT);
    w.text = workbook_add_format(w.wb);
    format_set_num_format(w.text, "@");
    w.widths.assign(columns.size(), 8.0);

    lxw_error err = w.ws ? LXW_NO_ERROR : LXW_ERROR_MEMORY_MALLOC_FAILED;
    for (int c = 0; c < columns.size() && err == LXW_NO_ERROR; ++c) {
        const QByteArray h = textOf(columns[c].header).toUtf8();
        err = worksheet_write_string(w.ws, 0, c, h.constData(), w.header);
        note(w, c, columns[c].header.size() + 1);
    }
    int row = 0;
    data::Row values;
    while (err == LXW_NO_ERROR && next(values)) {
        ++row;
        if (row >= 1048576) {
            err = LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE;
            break;
        }
        for (int c = 0; c < columns.size() && c < int(values.size()) && err == LXW_NO_ERROR; ++c)
            err = writeCell(w, row, c, columns[c], values[c]);
        if (err == LXW_NO_ERROR && progress && !progress(row)) {
            r.cancelled = true;
            break;
        }
    }
    // Fit each column to its content.
    for (int c = 0; c < columns.size() && w.ws; ++c)
        worksheet_set_column(w.ws, c, c, std::min(w.widths[c] + 2, 62.0), nullptr);
    if (!columns.isEmpty() && w.ws) worksheet_freeze_panes(w.ws, 1, 0);

    const lxw_error closed = workbook_close(w.wb);
    if (err == LXW_NO_ERROR) err = closed;
    if (r.cancelled || err != LXW_NO_ERROR) {
        // Nothing half-written is left for the user to open.
        QFile::remove(path);
        if (!r.cancelled)
            r.error = QString("The workbook could not be written (%1): %2").arg(QString::fromUtf8(lxw_strerror(err)), path);
        return r;
    }
    r.ok = true;
    r.rows = row;
    r.columns = int(columns.size());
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
    if (options.open && !platform::desktop::open(QUrl::fromLocalFile(r.path), tellNotOpened)) tellNotOpened();
    return r;
}

} // namespace platform::spreadsheet

/*
 * Does the data work behind the client and business-details screens: reading and writing rows,
 * balance arithmetic, number parsing and the fixed lists those screens offer. The functions keep
 * no state between calls beyond constant lists built on first use, so whatever they work on comes
 * in as an argument. The client's counting settings are read and stored through one table of
 * column names, and the business details through one ordered column list, which keeps both
 * directions in step. Work that takes several statements runs in a transaction, while a payment
 * changes the balance in a single UPDATE.
 */
#include "clients/ClientLogic.h"

#include "data/AmountLimit.h"
#include "data/Catalogue.h"
#include "ui/DisplayText.h"

#include <QDir>
#include <QImageReader>
#include <QFileInfo>

namespace clients {

namespace {

using Flag = bool app::ClientCountSettings::*;
// Pairs each yes/no column with its member, so countSettingsOf and storeCountSettings walk the
// same list and a flag added here is both read and written. FontValue is a number and is handled
// separately in both.
const std::pair<const char*, Flag> kCountFlags[] = {
    {"FontBold", &app::ClientCountSettings::FontBold},         {"FontItalic", &app::ClientCountSettings::FontItalic},
    {"FontUnderline", &app::ClientCountSettings::FontUnderline}, {"FontName", &app::ClientCountSettings::FontName},
    {"FontSize", &app::ClientCountSettings::FontSize},         {"FontCaps", &app::ClientCountSettings::FontCaps},
    {"FontSub", &app::ClientCountSettings::FontSub},           {"FontSuper", &app::ClientCountSettings::FontSuper},
    {"FontStrike", &app::ClientCountSettings::FontStrike},     {"FootNote", &app::ClientCountSettings::FootNote},
};

bool flagOf(const QVariant& v) { return v.isValid() && !v.isNull() && v.toBool(); }

} // namespace

bool balanceDiffers(const QString& text, const QVariant& stored)
{
    // The box shows every decimal the balance keeps, and nothing stored as 0.
    return ui::typedAmountDiffers(text, data::Currency::fromVariant(stored).value_or(data::Currency()),
                                  ui::AmountShown::AsKept);
}

app::ClientCountSettings countSettingsOf(const std::function<QVariant(const char*)>& column)
{
    app::ClientCountSettings s;
    for (const auto& [name, flag] : kCountFlags) s.*flag = flagOf(column(name));
    const QVariant v = column("FontValue");
    // Only a Null or invalid value becomes 2; a stored 0 stays 0.
    s.FontValue = v.isNull() || !v.isValid() ? 2 : int(v.toLongLong());
    return s;
}

void storeCountSettings(data::Recordset& rs, const app::ClientCountSettings& s)
{
    const bool adding = rs.editMode() == data::Recordset::EditMode::Add;
    // Taken before the first setField, so the comparisons below see the row as it was. Reading it
    // through countSettingsOf turns an empty FontValue into 2 here as well, so an untouched 2
    // compares equal and is not written.
    const app::ClientCountSettings read = countSettingsOf([&rs](const char* column) { return rs.field(column); });
    for (const auto& [name, flag] : kCountFlags)
        if (adding || s.*flag != read.*flag) rs.setField(name, s.*flag);
    if (adding || s.FontValue != read.FontValue) rs.setField("FontValue", qint64(s.FontValue));
}

const QHash<QString, QString>& clientCaptions()
{
    // The keys are column names and are looked up with regard to letter case and spaces:
    // "CharactersPerLine" is found, "Characters Per Line" is not.
    static const QHash<QString, QString> captions = {
        {"Gross Cost", "Gross Line Method's Cost per Line"},
        {"Character Cost", "Characters Per Line Method's Cost per Line"},
        {"Hourly Cost", "Cost per Hour"},
        {"Blank Lines", "Count Blank Lines"},
        {"Blank Spaces", "Count Blank Spaces"},
        {"CharactersPerLine", "Characters per Line"},
        {"Billing Method", "Count/Billing Method"},
        // The Additional Settings dialog's boxes.
        {"FontValue", "Apply a Count of"},
        {"FontBold", "Bold Changes"},
        {"FontItalic", "Italic Changes"},
        {"FontUnderline", "Underline Changes"},
        {"FontName", "Font Name Changes"},
        {"FontSize", "Font Size Changes"},
        {"FontCaps", "Small Caps Changes"},
        {"FontSub", "Subscript Changes"},
        {"FontSuper", "Superscript Changes"},
        {"FontStrike", "Strike-through Changes"},
        {"FootNote", "Count Footnotes and Endnotes"},
    };
    return captions;
}

// Uses the same reader as readNumber, so a text accepted here also gives a number there.
bool isNumeric(const QString& text) { return ui::readMoney(text).has_value(); }

std::optional<double> readNumber(const QString& text)
{
    if (auto c = ui::readMoney(text)) return c->toDouble();
    return std::nullopt;
}

std::optional<qint64> wholeNumberOf(const QString& text)
{
    if (text.isEmpty()) return std::nullopt;
    // After rounding, the raw amount is a whole multiple of kScale, so the integer division loses
    // nothing. Without the rounding it would cut off the decimals: 64.7 would give 64 instead of
    // 65.
    if (auto c = ui::readMoney(text)) return c->rounded(0).raw() / data::Currency::kScale;
    return std::nullopt;
}


const QStringList& renameCascadeTables()
{
    // Each table named here must have a [Client Name] column, since the rename puts the names into
    // one UPDATE pattern. Clients itself is not in the list, so the cascade leaves the client's
    // own row alone.
    static const QStringList t{"Invoices", "InvoicesArchive", "Payments", "PaymentsArchive"};
    return t;
}

int renameClientCascade(data::Database& db, const QString& oldName, const QString& newName)
{
    // Names compare as the Clients table compares them (without regard to
    // letter case), so every row that belongs to the client follows it.
    data::Database::Transaction tx(db);
    int n = 0;
    // The table name is built into the statement because a placeholder can stand only for a value.
    // The commit is reached only after every table has been updated.
    for (const QString& table : renameCascadeTables())
        n += db.execute(QString("UPDATE %1 SET [Client Name] = ? WHERE [Client Name] = ?")
                            .arg(data::quoteName(table)),
                        {newName, oldName});
    tx.commit();
    return n;
}

bool applyPaymentToBalance(data::Database& db, const data::Identity& me, qint64 clientIndex,
                           const data::Currency& payment)
{
    // The subtraction happens inside the UPDATE, so payments from two workstations both count. A
    // Null balance starts from 0: a payment of 50 leaves -50. The row qualifies when its Select is
    // empty or carries this computer's own name or mark; no row changed means it is held elsewhere
    // or gone, and both give false.
    return db.execute("UPDATE Clients SET [Balance] = MoneySub(COALESCE([Balance], 0), ?) WHERE [Index] = ? AND "
                      "([Select] IS NULL OR [Select] = '' OR [Select] = ? OR [Select] = ?)",
                      {qint64(payment.raw()), clientIndex, me.computerName, me.rowMark()}) == 1;
}

data::Currency correctedBalance(const data::Currency& stored, const data::Currency& shown, const data::Currency& typed)
{
    // With 120 stored, 100 shown and 90 typed, the user's change is -10 and the result is 110. The
    // sum is made in the wide type because stored plus typed may pass the range of an amount
    // although the final balance fits.
    const auto corrected =
        data::Currency::fromWideSum(data::WideRaw(stored.raw()) + typed.raw() - data::WideRaw(shown.raw()));
    if (!corrected) throw data::AmountTooLarge();
    return *corrected;
}

bool clientNameTaken(data::Database& db, const QString& name, qint64 except)
{
    // Goes through all the matches, since the client's own row can come back together with another
    // of the same name.
    for (const data::Row& r : db.rows("SELECT [Index] FROM Clients WHERE [Client Name] = ?", {name}))
        if (r.front().toLongLong() != except) return true;
    return false;
}

const QStringList& BusinessDetails::columns()
{
    // The order is a contract: values are kept by position, the SELECT and INSERT follow it, and
    // the My Settings tab lists its boxes in the same order. A change here has to be made there
    // too.
    static const QStringList c{"Name", "Street", "City", "State", "Postal Code", "Phone", "Fax", "e-mail", "Web Site"};
    return c;
}

QString BusinessDetails::value(const QString& column) const
{
    // An unknown column, or a details object with no values yet, gives an empty string just as a
    // stored Null does.
    const int i = int(columns().indexOf(column));
    return i >= 0 && i < values.size() ? values[i] : QString();
}

namespace {
QString optionsColumnList()
{
    QStringList q;
    // Quoted because names such as "Postal Code" and "e-mail" are not plain SQL identifiers.
    for (const QString& c : BusinessDetails::columns()) q << data::quoteName(c);
    return q.join(", ");
}
} // namespace

std::optional<BusinessDetails> readBusinessDetails(data::Database& db)
{
    // The table has no key of its own: its first row in storage order is the one in use.
    const auto rows = db.rows(QString("SELECT %1 FROM Options ORDER BY rowid LIMIT 1").arg(optionsColumnList()));
    // No row gives nullopt, while a row holding only Nulls gives details made of empty strings;
    // callers can tell the two apart.
    if (rows.empty()) return std::nullopt;
    BusinessDetails d;
    for (const QVariant& v : rows.front()) d.values << (v.isNull() ? QString() : v.toString());
    return d;
}

void writeBusinessDetails(data::Database& db, const BusinessDetails& d, const std::optional<BusinessDetails>& shown)
{
    const QStringList& columns = BusinessDetails::columns();
    // Positions a details object lacks count as empty. A default BusinessDetails passed as `shown`
    // therefore gets just the non-empty values written, whereas nullopt gets all columns written.
    auto valueOf = [](const BusinessDetails& b, int i) { return i < b.values.size() ? b.values[i] : QString(); };
    QVariantList values;
    for (int i = 0; i < columns.size(); ++i) {
        const QString v = valueOf(d, i);
        values << (v.isEmpty() ? QVariant() : QVariant(v));
    }
    data::Database::Transaction tx(db);
    const QVariant first = db.scalar("SELECT rowid FROM Options ORDER BY rowid LIMIT 1");
    if (first.isValid()) {
        QStringList sets;
        QVariantList changed;
        for (int i = 0; i < columns.size(); ++i) {
            if (shown && valueOf(*shown, i) == valueOf(d, i)) continue;
            sets << data::quoteName(columns[i]) + " = ?";
            changed << values[i];
        }
        // Nothing differs from what was shown, and an UPDATE with an empty SET list is not valid
        // SQL.
        if (sets.isEmpty()) return;
        // The rowid goes last because its placeholder comes after those of the SET list.
        changed << first;
        db.execute(QString("UPDATE Options SET %1 WHERE rowid = ?").arg(sets.join(", ")), changed);
    } else {
        // A new row takes all the columns, whatever `shown` holds.
        QStringList marks;
        for (int i = 0; i < BusinessDetails::columns().size(); ++i) marks << "?";
        db.execute(QString("INSERT INTO Options (%1) VALUES (%2)").arg(optionsColumnList(), marks.join(", ")), values);
    }
    tx.commit();
}

const QStringList& invoicePartEntries()
{
    // The blank entry has to stay first: the My Settings tab selects index 0 when the stored
    // setting is empty.
    static const QStringList e{"", "Client Name", "Phone", "Fax", "Year"};
    return e;
}

const QStringList& invoiceIndexEntries()
{
    // The chosen text itself is stored as the setting and found again by exact match, so rewording
    // an entry leaves settings stored under the old wording without a match.
    static const QStringList e{"No leading Zeros",    "Minimum of 3 Digits", "Minimum of 4 Digits",
                               "Minimum of 5 Digits", "Minimum of 6 Digits", "Minimum of 7 Digits",
                               "Minimum of 8 Digits", "Minimum of 9 Digits"};
    return e;
}

QString logoFileFilter()
{
    struct Kind {
        const char* caption;
        const char* extension;
    };
    static const Kind kinds[] = {{"Bitmap File", "bmp"},      {"Portable Network Graphics", "png"},
                                 {"Windows Meta File", "wmf"}, {"Icon File", "ico"},
                                 {"Cursor File", "cur"},       {"JPEG File", "jpg"},
                                 {"CompuServe Graphics Interchange", "gif"}};
    // A kind the installed Qt has no reader for is left out, since a file of
    // it could be picked but never shown on an invoice ("Error Selecting
    // File."). Windows Meta Files are such a kind: Qt reads no metafiles (no
    // image plug-in of it reads .wmf), so "Windows Meta File (*.wmf)" is
    // offered only where one is installed; the README says so ("What the
    // program does not do"). A logo kept as a .wmf is converted to PNG first.
    const QList<QByteArray> readable = QImageReader::supportedImageFormats();
    QStringList all, each;
    for (const Kind& k : kinds) {
        if (!readable.contains(QByteArray(k.extension))) continue;
        const QString pattern = QString("*.") + k.extension;
        all << pattern;
        // The pattern appears twice, as in "Icon File (*.ico) (*.ico)": the first is part of the
        // caption, and Qt takes the last parentheses as the filter.
        each << QString("%1 (%2) (%2)").arg(k.caption, pattern);
    }
    // Commas serve the caption; Qt needs spaces between the patterns it filters by.
    return QString("All Files (%1) (%2);;").arg(all.join(','), all.join(' ')) + each.join(";;");
}

QSize reducePicture(QSize s)
{
    constexpr int kInch = 1440;
    // The width test below works on the size this step leaves: 5760 x 2880 becomes 2880 x 1440
    // here and then 1440 x 720. The products are made in 64 bits, since a large side times 1440
    // can overflow an int.
    if (s.height() > kInch) s = QSize(int(qint64(s.width()) * kInch / s.height()), kInch);
    if (s.width() > kInch) s = QSize(kInch, int(qint64(s.height()) * kInch / s.width()));
    return s;
}

const QStringList& builtInClientReports()
{
    static const QStringList r{"Client_Details.rpt", "Client_Summary.rpt", "Client_Agreement.rpt", "Mailing Label",
                               "AccountHistory.rpt"};
    return r;
}

} // namespace clients

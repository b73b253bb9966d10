/*
 * Turns a client's stored terms and one document's counts into priced invoice rows, and the rows'
 * prices into invoice totals. fromRecord copies the client row into ClientTerms, runRate picks the
 * rate and unit word of its billing method, and billDocument applies both to the counts. Hours and
 * unreadable documents become the same kind of row, so invoiceTotals can take the prices of them
 * all. billDocument takes its method from the RunRate but its other rules from the terms, so both
 * must come from the same client.
 */
#include "counting/Billing.h"

#include "data/Database.h"
#include "data/Recordset.h"
#include "data/Settings.h"
#include "invoices/InvoiceMath.h"

#include <cmath>

namespace counting {

using data::Currency;

BillingMethod billingMethodOf(const QString& text)
{
    if (text == QLatin1String("Gross")) return BillingMethod::Gross;
    if (text == QLatin1String("Character")) return BillingMethod::Character;
    // The comparison minds letter case, so "gross" lands here and bills by the hour.
    return BillingMethod::Hourly;
}

const std::array<const char*, wordproc::kFontAttributeCount>& fontColumnNames()
{
    // The order is shared with ClientTerms::fontFlags: fromRecord stores the column at position i
    // in flag i. Moving a name here without moving the attribute would make one attribute's
    // setting select another.
    static const std::array<const char*, wordproc::kFontAttributeCount> names = {
        "FontName", "FontBold", "FontItalic", "FontSize", "FontCaps",
        "FontSub", "FontSuper", "FontStrike", "FontUnderline"};
    return names;
}

wordproc::FontChangeSelection ClientTerms::fontSelection() const
{
    wordproc::FontChangeSelection s{};
    // An empty column counts as not selected, the same as a No.
    for (size_t i = 0; i < s.size(); ++i) s[i] = fontFlags[i].value_or(false);
    return s;
}

bool ClientTerms::anyFontSelected() const
{
    for (const auto& f : fontFlags)
        if (f.value_or(false)) return true;
    return false;
}

int ClientTerms::fontWeight() const
{
    // Only an empty column gives 2; a stored 0 stays 0 and makes font changes add nothing.
    return fontValue ? int(*fontValue) : 2;
}

namespace {

// Keeps a Null column apart from an empty text: Null gives a null QString, an empty text a
// non-null one. The invoice run writes a null QString back as Null, so the difference reaches the
// invoice.
QString textOf(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return QString();
    const QString s = v.toString();
    return s.isNull() ? QString("") : s;
}

// Three answers, not two: billDocument treats an empty Blank Lines column differently from a No,
// so Null must not become false here.
std::optional<bool> flagOf(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return v.toBool();
}

std::optional<qint64> numberOf(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return std::nullopt;
    bool ok = false;
    // The whole-number reading comes first, as going through a double could lose digits of a large
    // value. A text such as "65.4" fails it, is read as a double below and rounds to 65.
    const qint64 n = v.toLongLong(&ok);
    if (ok) return n;
    const double d = v.toDouble(&ok);
    if (ok) return qint64(std::llround(d));
    return std::nullopt;
}

} // namespace

ClientTerms ClientTerms::fromRecord(const data::Recordset& rs)
{
    ClientTerms c;
    c.index = rs.field("Index").toLongLong();
    c.name = textOf(rs.field("Client Name"));
    c.street = textOf(rs.field("Street"));
    c.city = textOf(rs.field("City"));
    c.state = textOf(rs.field("State"));
    c.postalCode = textOf(rs.field("Postal Code"));
    c.phone = textOf(rs.field("Phone"));
    c.fax = textOf(rs.field("Fax"));
    c.email = textOf(rs.field("e-mail"));
    c.balance = Currency::fromVariant(rs.field("Balance"));
    c.billingMethod = textOf(rs.field("Billing Method"));
    c.grossCost = Currency::fromVariant(rs.field("Gross Cost"));
    c.characterCost = Currency::fromVariant(rs.field("Character Cost"));
    c.hourlyCost = Currency::fromVariant(rs.field("Hourly Cost"));
    c.charactersPerLine = numberOf(rs.field("CharactersPerLine"));
    c.blankLines = flagOf(rs.field("Blank Lines"));
    c.blankSpaces = flagOf(rs.field("Blank Spaces"));
    c.footNote = flagOf(rs.field("FootNote"));
    for (size_t i = 0; i < c.fontFlags.size(); ++i) c.fontFlags[i] = flagOf(rs.field(fontColumnNames()[i]));
    c.fontValue = numberOf(rs.field("FontValue"));
    return c;
}

std::optional<ClientTerms> ClientTerms::load(data::Database& db, qint64 index)
{
    // shared_from_this needs a Database that a shared_ptr already owns. The brackets are needed
    // because INDEX is an SQL keyword.
    data::Recordset rs(db.shared_from_this(), "SELECT * FROM Clients WHERE [Index] = ?", {index});
    if (rs.recordCount() == 0) return std::nullopt;
    rs.moveFirst();
    return fromRecord(rs);
}

RunRate runRate(const ClientTerms& client)
{
    RunRate r;
    r.method = client.method();
    // The rate as kept, four decimals: rounding a rate below a cent to the
    // cent would bill a real rate as nothing.
    auto through = [](const std::optional<Currency>& c) { return c.value_or(Currency{}); };
    // An empty cost column does not stop the run: it gives a default Currency as the rate, and the
    // row is still described and priced with it.
    switch (r.method) {
    case BillingMethod::Gross:
        r.rate = through(client.grossCost);
        r.unitWord = "Lines";
        break;
    case BillingMethod::Character:
        r.rate = through(client.characterCost);
        r.unitWord = (client.charactersPerLine ? QString::number(*client.charactersPerLine) : QString())
                     + " Characters";
        break;
    case BillingMethod::Hourly:
        r.rate = through(client.hourlyCost);
        r.unitWord = "Hour";
        break;
    }
    return r;
}

int DocumentCounts::fontChangeTotal() const
{
    // The counters already hold the weight of each change, so it must not be applied again: three
    // changes of weight 2 arrive here as 6.
    int total = 0;
    for (int c : fontChanges) total += c;
    return total;
}

int linesWithFontChanges(int lines, int fontChangeTotal, std::optional<qint64> charactersPerLine)
{
    // Falling back to 65 for 0 and negative values also keeps the divisor below above zero.
    const qint64 perLine = (charactersPerLine && *charactersPerLine > 0) ? *charactersPerLine : 65;
    // Multiplied in 64 bits, then divided once. 10 lines with a font total of 98 at 65 per line
    // give 748 / 65 = 11.5 and a little more, so 12; an exact half such as 630 / 60 = 10.5 goes to
    // 10.
    return int(data::divideRoundHalfEven(qint64(lines) * perLine + fontChangeTotal, perLine));
}

QString fontChangeNote(int fontChangeTotal)
{
    if (fontChangeTotal < 1) return QString("");
    return " (w/" + QString::number(fontChangeTotal) + " font changes)";
}

// Computes rate x count / perLine as one ratio; the count is multiplied by the Decimal scale
// because perLine.raw() carries it too. 1000 characters at 0.10 per 65 come to 1.538..., billed as
// 1.54. perLine must not be 0, which billDocument checks before it passes a client's value.
Currency documentPrice(Currency rate, qint64 count, data::Decimal perLine)
{
    // A document's count is far below the 9,223,372,036 that keeps count x
    // the factor's scale in 64 bits. A price is the cent its currency text
    // shows, so an exact half cent goes away from zero as that text rounds it.
    return rate.ratio(count * data::Decimal::kScale, perLine.raw(), 2, data::Rounding::HalfAwayFromZero);
}

ItemLine billDocument(const QString& documentName, const DocumentCounts& counts, const ClientTerms& client,
                      const RunRate& rate, data::Decimal taxPercent)
{
    ItemLine item;
    item.taxPercent = taxPercent;
    const int fontTotal = counts.fontChangeTotal();
    // Worked out for every method, though only the Gross and Hourly rows show it; the Character
    // row adds the font total to its characters instead.
    int lines = linesWithFontChanges(counts.lines, fontTotal, client.charactersPerLine);
    switch (rate.method) {
    case BillingMethod::Gross: {
        // Only an explicit No subtracts: with Yes or an empty column the walk never ran.
        if (client.blankLines == false) lines -= counts.blankLines;
        item.description = documentName + ":  " + QString::number(lines) + " Gross Lines at " + rate.rate.formatAsKept()
                           + "/" + rate.unitWord + fontChangeNote(fontTotal);
        item.unitPrice = documentPrice(rate.rate, lines);
        break;
    }
    case BillingMethod::Character: {
        // Only an explicit Yes counts the spaces; a No and an empty column both take the count
        // without them. Each point of the font total bills as one more character.
        const qint64 characters = qint64(client.blankSpaces == true ? counts.charactersWithSpaces : counts.characters)
                                  + fontTotal;
        item.description = documentName + ":  " + QString::number(characters) + " Characters at "
                           + rate.rate.formatAsKept() + "/" + rate.unitWord + fontChangeNote(fontTotal);
        // A missing (or nonsensical) characters per line leaves the row unpriced.
        if (client.charactersPerLine && *client.charactersPerLine > 0)
            item.unitPrice = documentPrice(rate.rate, characters, data::Decimal::fromInt(*client.charactersPerLine));
        break;
    }
    case BillingMethod::Hourly:
        // The price stays empty on purpose: the row only reports the lines, and the time is
        // charged once for the whole invoice by the billHours row.
        item.description = documentName + ":  " + QString::number(lines) + " Gross Lines";
        break;
    }
    return item;
}

// Does not look at rate.method, so the caller must make sure the rate is an hourly one, as the
// invoice run does. 2.5 hours at 30.25 make 75.625, billed as 75.63.
ItemLine billHours(data::Decimal hours, const RunRate& rate, data::Decimal taxPercent)
{
    ItemLine item;
    item.taxPercent = taxPercent;
    item.description = formatHours(hours) + " Hours at " + rate.rate.formatAsKept() + "/" + rate.unitWord;
    // Rounded once, straight to the cent, an exact half away from zero as
    // the currency text shows it (and as a document's price is rounded).
    item.unitPrice = rate.rate.times(hours, 2, data::Rounding::HalfAwayFromZero);
    return item;
}

ItemLine unreadableDocument(const QString& documentName, const QString& reason, data::Decimal taxPercent)
{
    ItemLine item;
    item.taxPercent = taxPercent;
    // The price is left empty as well, so the row carries no amount into the totals.
    item.counted = false;
    item.description = documentName + ":  not counted, the document could not be read";
    // The invoice run passes no reason, which keeps it off the invoice, and reports it in its
    // result instead.
    if (!reason.isEmpty()) item.description += " (" + reason + ")";
    return item;
}

std::optional<data::Decimal> parseHours(const QString& text)
{
    return data::Decimal::parseTyped(text);
}

QString formatHours(data::Decimal hours)
{
    return hours.toString();
}

InvoiceTotals invoiceTotals(const std::vector<std::optional<Currency>>& unitPrices, data::Decimal taxPercent,
                            const std::optional<Currency>& previousBalance)
{
    // The invoice screen's own arithmetic, so that the row the run writes
    // holds what the first save of it works out and stores again.
    std::vector<invoices::ItemLine> lines;
    // One tax percent serves all the rows. An empty price is handed on as empty, not turned into 0
    // here.
    for (const auto& p : unitPrices) lines.push_back({0, QString(), QString(), p, taxPercent});
    const invoices::Totals t = invoices::computeTotals(lines, previousBalance.value_or(Currency{}), Currency{});
    return {t.subTotal, t.tax, t.currentBalance};
}

data::Decimal taxRateOf(const QString& text)
{
    return data::tolerantDecimal(text);
}

} // namespace counting

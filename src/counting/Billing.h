#pragma once
// The arithmetic of billing one counted document: the client's terms, the
// rate and unit word of its billing method, lines after font changes and
// blank lines, the item description, price, tax and total, and the invoice
// totals. Plain values in, plain values out; nothing here reads a file or
// writes a row.
#include "data/Currency.h"
#include "platform/wordproc/FontChanges.h"

#include <QDate>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace data {
class Database;
class Recordset;
}

namespace counting {

enum class BillingMethod { Gross, Character, Hourly };

// "Gross" and "Character" exactly; every other value (the empty one too) bills by the hour.
BillingMethod billingMethodOf(const QString& text);

// A client's row as the invoice run needs it, taken once when the run
// starts. Empty columns stay empty (nullopt), since several rules tell an
// empty column from a No or a 0.
struct ClientTerms {
    qint64 index = 0;
    QString name;
    // Address block; a null QString is a Null column.
    QString street, city, state, postalCode, phone, fax, email;
    std::optional<data::Currency> balance;
    QString billingMethod;
    std::optional<data::Currency> grossCost, characterCost, hourlyCost;
    std::optional<qint64> charactersPerLine;
    std::optional<bool> blankLines, blankSpaces, footNote;
    // In walk order: Name, Bold, Italic, Size, Small Caps, Subscript,
    // Superscript, Strike-through, Underline.
    std::array<std::optional<bool>, wordproc::kFontAttributeCount> fontFlags{};
    std::optional<qint64> fontValue;

    BillingMethod method() const { return billingMethodOf(billingMethod); }
    // The attributes whose column holds Yes.
    wordproc::FontChangeSelection fontSelection() const;
    bool anyFontSelected() const;
    // The weight of one change: FontValue, 2 when empty.
    int fontWeight() const;
    bool notesIncluded() const { return footNote.value_or(false); }

    // The client's current row (the Clients recordset's current record).
    static ClientTerms fromRecord(const data::Recordset& rs);
    // The client's row as it is stored now; nullopt when it is gone.
    static std::optional<ClientTerms> load(data::Database& db, qint64 index);
};

// The client column name of each font attribute, in walk order.
const std::array<const char*, wordproc::kFontAttributeCount>& fontColumnNames();

// The price of one unit and the word after the "/" in descriptions.
struct RunRate {
    BillingMethod method = BillingMethod::Hourly;
    data::Currency rate;      // as the client's row keeps it (four decimals); descriptions show every decimal it has
    QString unitWord;         // "Lines", "65 Characters", "Hour"
};
RunRate runRate(const ClientTerms& client);

// What the document engine reported for one document, and what counting added.
struct DocumentCounts {
    int characters = 0;
    int charactersWithSpaces = 0;
    int lines = 0;
    int blankLines = 0;                           // 0 unless the blank-line walk ran
    wordproc::FontChangeCounters fontChanges{};   // weighted counters
    int fontChangeTotal() const;
};

// Lines raised by the font changes: lines + total / characters per line, to
// the nearest whole number, a half going to the even one. The characters per
// line is the client's when set and above 0, else 65.
int linesWithFontChanges(int lines, int fontChangeTotal, std::optional<qint64> charactersPerLine);

// "" below 1, else " (w/<total> font changes)".
QString fontChangeNote(int fontChangeTotal);

// One InvoiceItems row's billed values.
struct ItemLine {
    QString description;
    std::optional<data::Currency> unitPrice;     // empty: no price
    data::Decimal taxPercent;
    bool counted = true;                         // false: the document could not be read
};

// The price of a document billed by the line: `count` lines at `rate`, or
// `count` characters at `rate` for every `perLine` of them, worked out
// exactly and rounded once, straight to the cent (rounding to four decimals
// first would turn a price just under a half cent into a tie), an exact half
// cent away from zero as the currency text rounds it: 9 lines at 0.085 bill
// 0.77, the cent the screen shows. The word-count tab and the invoice run
// both price a document here.
data::Currency documentPrice(data::Currency rate, qint64 count, data::Decimal perLine = data::Decimal::fromInt(1));

// The row of one counted document, by the client's billing method.
ItemLine billDocument(const QString& documentName, const DocumentCounts& counts, const ClientTerms& client,
                      const RunRate& rate, data::Decimal taxPercent);

// The hours row of an hourly invoice.
ItemLine billHours(data::Decimal hours, const RunRate& rate, data::Decimal taxPercent);

// The row of a document that could not be read: it says so and bills nothing.
ItemLine unreadableDocument(const QString& documentName, const QString& reason, data::Decimal taxPercent);

// The hours typed at the start of an hourly run, in the user's regional
// number form (its decimal sign and digit grouping, a sign). nullopt when the
// text is not a number there.
std::optional<data::Decimal> parseHours(const QString& text);
// The hours as written in a description: shortest decimal form in the
// regional form (2.50 -> 2.5, "2,5" in Germany).
QString formatHours(data::Decimal hours);

// The invoice's totals from its rows' prices.
struct InvoiceTotals {
    data::Currency subTotal;
    data::Currency tax;
    data::Currency currentBalance;
};
// Worked out as the invoice screen works them out (its save stores them
// again): SubTotal the sum of the prices, Tax to the cent, Current Balance =
// Previous + SubTotal + Tax with every decimal the Previous Balance keeps; an
// empty Previous Balance counts as none.
InvoiceTotals invoiceTotals(const std::vector<std::optional<data::Currency>>& unitPrices, data::Decimal taxPercent,
                            const std::optional<data::Currency>& previousBalance);

// The default tax rate text as an exact number ("8", "8.25"); 0 when it is not one.
data::Decimal taxRateOf(const QString& text);

} // namespace counting

/*
 * Finds the invoices still listed in the posting's unposted table and words the refusal to output
 * them. tickedRefusal hands neverSaved a condition on the Select column, and the pairs that come
 * back decide the text: none gives an empty string, one the shared sentence, several a list with a
 * heading and a closing instruction. Nothing is written to the database.
 */
#include "invoices/NeverSavedOutput.h"

#include "data/Catalogue.h"
#include "invoices/InvoiceOutcomes.h"
#include "invoices/InvoicePosting.h"

#include <QStringList>

namespace invoices {

NeverSavedOutput::NeverSavedOutput(data::Database& db, const InvoiceTables& tables) : db_(db), tables_(tables) {}

// The text of `which` becomes part of the SQL itself, so it must be a condition written in code,
// with a ? for each value and the values in `params`.
std::vector<std::pair<qint64, QString>> NeverSavedOutput::neverSaved(const QString& which, const QVariantList& params) const
{
    std::vector<std::pair<qint64, QString>> out;
    // Only the current invoices are ever unsaved: an archived one was saved before it moved.
    if (!tables_.postsBalances()) return out;
    for (const data::Row& r : db_.rows(QString("SELECT i.[Index], i.[Invoice Number] FROM %1 AS i WHERE (%2) AND i.[Index] IN "
                                               "(SELECT [Invoice Index] FROM %3) ORDER BY i.[Index]")
                                           .arg(data::quoteName(tables_.invoices), which,
                                                data::quoteName(InvoicePosting::unpostedTable())),
                                       params))
        out.emplace_back(r[0].toLongLong(), r[1].toString());
    return out;
}

QString NeverSavedOutput::tickedRefusal(const QString& rowMark, const Words& words) const
{
    const auto unsaved = neverSaved("i.[Select] = ?", {rowMark});
    if (unsaved.empty()) return {};
    // An invoice with an empty number is named by its Index: (12, "") gives "Record 12", (12,
    // "480") gives "Invoice 480".
    const auto named = [](const std::pair<qint64, QString>& invoice) {
        return invoice.second.isEmpty() ? QString("Record %1").arg(invoice.first) : "Invoice " + invoice.second;
    };
    if (unsaved.size() == 1) return neverSavedText(words.refused, words.thenDo, named(unsaved.front()));
    QStringList lines{QString("These ticked invoices have not been saved yet, so their amounts are not in their "
                              "clients' balances, and they cannot be %1:")
                          .arg(words.refused)};
    for (const auto& invoice : unsaved) lines << named(invoice);
    lines << QString("Save each first on the Invoice screen (the first Save adds it to its client's balance), or "
                     "clear its tick, then %1 them.")
                 .arg(words.thenDo);
    return lines.join('\n');
}

} // namespace invoices

#pragma once
// The built-in account summary printout: seven header lines about the
// account, then every row of the activity query in a grid with a shaded
// caption row, page by page (see SummaryPages for the arithmetic).
#include "accounts/SummaryPages.h"
#include "data/Currency.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class QPainter;
class QPagedPaintDevice;

namespace grids {
class ListView;
}

namespace accounts {

struct SummaryInput {
    QStringList header;               // the seven lines
    QStringList captions;             // the activity grid's column captions
    std::vector<int> widths;          // twips; 0 keeps a column hidden
    std::vector<QStringList> rows;    // every activity row, the cells as plain text (" " for Null)
};

// The header lines of the shown account.
QStringList summaryHeader(const QString& designation, const QString& filterText, const QString& type,
                          const std::optional<data::Currency>& balance, const std::optional<data::Currency>& creditLine,
                          const QString& expiration);

// The "Filtered for:" text: each condition the user put on the account's
// activity as the user asked for it, joined by "And", after a blank.
QString summaryFilterText(const QStringList& conditions);

// The shown account, as the header lines name it.
struct SummaryAccount {
    QString designation, type, expiration;
    std::optional<data::Currency> balance, creditLine;
};

// The printout of the account with its activity as the user sees it: the
// conditions put on the activity beyond the account's own, its columns with
// their widths and every row of its query, the tick column left out.
SummaryInput summaryInput(const SummaryAccount& account, const grids::ListView& activity);

// Draws one page (0-based) of the printout with the painter set up in twips.
void drawSummaryPage(QPainter& p, const SummaryInput& in, const SummaryLayout& layout, int page);

// Prints every page on the device. `progress(page, pages)` runs before each
// activity row is put on its page (never for an account without activity);
// returning false cancels: the document is ended and discarded. Returns the
// pages printed, or -1 when cancelled.
int printSummary(const SummaryInput& in, QPagedPaintDevice& device, const SummaryLayout& layout,
                 const std::function<bool(int page, int pages)>& progress = {});

} // namespace accounts

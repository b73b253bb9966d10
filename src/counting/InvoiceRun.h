#pragma once
// The invoice run without its screen: counts the ticked documents of a
// snapshot of the list for a snapshot of the client, then writes the
// numbered invoice, one item per document (and the hours row under hourly
// billing) and the totals, locked by this computer.
//
// Nothing is written until every document is counted, and then everything
// is written in one transaction: a cancel, a failure or a crash leaves no
// invoice and no item behind, and other workstations never see a half
// invoice.
#include "counting/Billing.h"
#include "counting/DocumentCount.h"
#include "invoices/InvoiceNumbering.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace data {
class Database;
}

namespace counting {

// The user's own business details, in the order Name, Street, City, State,
// Postal Code, Phone, Fax, e-mail, Web Site; a null text is a Null column.
using OwnDetails = std::array<QString, 9>;
const std::array<const char*, 9>& ownDetailColumns();     // the Options columns
const std::array<const char*, 9>& invoiceOwnColumns();    // My Name ... My Web Site
std::optional<OwnDetails> readOwnDetails(data::Database& db);

// One entry of the document list as it stood when the run started.
struct RunEntry {
    QString name;     // relative to the listed folder
    QString path;     // the document in its folder
    bool ticked = false;
};

struct InvoiceRunInput {
    ClientTerms client;
    std::optional<OwnDetails> own;
    std::vector<RunEntry> entries;
    std::optional<data::Decimal> hours;   // hourly billing: the hours typed
    data::Decimal taxPercent;             // gTaxRate
    QString computerName;                 // the lock the invoice is left with
    QString programFolder;                // holds TempDocs
    invoices::NumberSettings numbering;
    QDate today = QDate::currentDate();
};

struct InvoiceRunResult {
    enum class Outcome { Written, Cancelled, Failed } outcome = Outcome::Failed;
    qint64 invoiceIndex = 0;
    QString invoiceNumber;
    int items = 0;
    InvoiceTotals totals;
    QStringList unreadable;               // "name: reason" of each document not counted
    QStringList attributesKept;           // "name: reason" of each counted document whose attributes stayed
    QString error;                        // why the invoice could not be written
};

class InvoiceRun {
public:
    InvoiceRun(std::shared_ptr<data::Database> db, InvoiceRunInput input);

    CountControl control;
    DocumentOpener open = defaultOpener();
    AttributeReset makeNormal = defaultAttributeReset();
    std::function<void(int percent)> progress;     // the progress bar, 0..100
    std::function<void(int entry)> entryStarted;   // the list's current entry

    InvoiceRunResult run();

    // The rows the run would write, once counted (for the tests of the arithmetic).
    const std::vector<ItemLine>& items() const { return items_; }

private:
    void copyToTempDocs();
    bool countEntries(InvoiceRunResult& result);
    void write(InvoiceRunResult& result);

    std::shared_ptr<data::Database> db_;
    InvoiceRunInput in_;
    RunRate rate_;
    std::vector<ItemLine> items_;
};

} // namespace counting

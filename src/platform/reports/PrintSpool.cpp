#include "platform/reports/PrintSpool.h"

#include "platform/reports/ReportError.h"

#include <QFile>
#include <QLibrary>
#include <QList>
#include <QPageLayout>
#include <QPrintEngine>
#include <QPrinter>
#include <algorithm>

namespace reports {

namespace {

// The few calls of the CUPS library the handing over needs, found at run time
// in the library Qt's own printing already loads, so building the program
// needs no CUPS headers.
struct CupsOption {
    // The array is passed straight to the library, so the order and types of these members must
    // match its cups_option_t.
    char* name;
    char* value;
};
using PrintFileFn = int (*)(const char* printer, const char* file, const char* title, int count, CupsOption* options);
using LastErrorFn = const char* (*)();

struct Cups {
    PrintFileFn printFile = nullptr;
    LastErrorFn lastError = nullptr;
    bool loaded() const { return printFile && lastError; }
};

const Cups& cups()
{
    static const Cups c = [] {
        Cups found;
        // Looked up once, and a failed load is remembered too. The library stays loaded after lib
        // is destroyed, since QLibrary unloads only on request, so the two pointers remain usable.
        QLibrary lib("cups", 2);
        if (lib.load()) {
            found.printFile = reinterpret_cast<PrintFileFn>(lib.resolve("cupsPrintFile"));
            found.lastError = reinterpret_cast<LastErrorFn>(lib.resolve("cupsLastErrorString"));
        }
        return found;
    }();
    return c;
}

std::optional<SpoolStandIn>& standIn()
{
    static std::optional<SpoolStandIn> s;
    return s;
}

// Qt keeps the job options chosen in its print dialog (name, value, name,
// value...) under this key of the printer's engine.
const auto kCupsOptionsKey = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// The options Qt's own CUPS job carries, in its order.
QList<QPair<QByteArray, QByteArray>> jobOptions(QPrinter& printer)
{
    QList<QPair<QByteArray, QByteArray>> o;
    auto add = [&o](const QByteArray& name, const QByteArray& value) { o.append(qMakePair(name, value)); };
    const QPageLayout layout = printer.pageLayout();
    add("media", layout.pageSize().key().toLocal8Bit());
    const int copies = printer.copyCount();
    if (copies > 1) add("copies", QByteArray::number(copies));
    if (copies > 1 && printer.collateCopies()) add("Collate", "True");
    const bool portrait = layout.orientation() == QPageLayout::Portrait;
    switch (printer.duplex()) {
    case QPrinter::DuplexNone: add("sides", "one-sided"); break;
    case QPrinter::DuplexAuto: add("sides", portrait ? "two-sided-long-edge" : "two-sided-short-edge"); break;
    case QPrinter::DuplexLongSide: add("sides", "two-sided-long-edge"); break;
    case QPrinter::DuplexShortSide: add("sides", "two-sided-short-edge"); break;
    }
    if (!portrait) add("landscape", "");
    const QStringList chosen = printer.printEngine()->property(kCupsOptionsKey).toStringList();
    // Names and values alternate, and a last name without a value is dropped. Choices come after
    // the options above, and a repeated name is not merged: SpoolJob::option then returns the
    // earlier value.
    for (int i = 0; i + 1 < chosen.size(); i += 2) add(chosen[i].toLocal8Bit(), chosen[i + 1].toLocal8Bit());
    return o;
}

} // namespace

QByteArray SpoolJob::option(const QByteArray& name) const
{
    for (const auto& [n, v] : options)
        if (n == name) return v;
    // An absent option looks the same as an empty value; hasOption tells them apart.
    return {};
}

bool SpoolJob::hasOption(const QByteArray& name) const
{
    return std::any_of(options.begin(), options.end(), [&](const auto& o) { return o.first == name; });
}

void setSpoolStandIn(std::optional<SpoolStandIn> s) { standIn() = std::move(s); }

bool canSpool(const QPrinter& printer)
{
    if (standIn()) return printer.outputFileName().isEmpty();
    // The library test comes last, so CUPS is loaded only for a printer that would use it.
    return printer.outputFormat() == QPrinter::NativeFormat && printer.outputFileName().isEmpty()
           && !printer.printerName().isEmpty() && cups().loaded();
}

void submitSpooled(const QString& file, QPrinter& printer)
{
    // A queue's instance ("queue/instance") names its settings; the job goes to the queue.
    SpoolJob spooled{standIn() ? standIn()->queue : printer.printerName().section('/', 0, 0), printer.docName(), file,
                     jobOptions(printer)};
    if (standIn()) {
        standIn()->take(spooled);
        return;
    }
    QList<CupsOption> list;
    // The entries only point into spooled.options, so spooled has to stay alive and unchanged
    // until printFile returns. Name and value are taken by reference, not copied, for the same
    // reason.
    for (auto& [name, value] : spooled.options) list.append(CupsOption{name.data(), value.data()});
    const QByteArray queue = spooled.queue.toLocal8Bit();
    const int job = cups().printFile(queue.constData(), QFile::encodeName(file).constData(), spooled.title.toLocal8Bit().constData(),
                                     int(list.size()), list.isEmpty() ? nullptr : list.data());
    if (job == 0)
        throw ReportError(err::PrinterFailed, QString("The printer %1 did not take the report: %2")
                                                  .arg(printer.printerName(), QString::fromLocal8Bit(cups().lastError())));
}

} // namespace reports

#include "invoices/AddedInvoice.h"

#include "data/Catalogue.h"
#include "data/Settings.h"

namespace invoices {

AddedInvoice::AddedInvoice(InvoicePosting& posting, data::Identity me, const data::SettingsStore* settings)
    : posting_(posting), me_(std::move(me)), settings_(settings)
{
}

NumberSettings AddedInvoice::numbering() const
{
    return settings_ ? NumberSettings::fromStore(*settings_) : NumberSettings{};
}

InvoicePosting::NewInvoice AddedInvoice::start()
{
    const InvoicePosting::NewInvoice inv = posting_.addInvoice(numbering(), QDate::currentDate().year());
    index_ = inv.index;
    return inv;
}

AddedInvoice::Again AddedInvoice::keepAsNew(const QString& told, const QString& typedNumber,
                                            std::vector<ItemLine>& lines, qint64 clientIndex)
{
    // The add stored its row at once and holds no lock, so another
    // workstation could delete or archive it meanwhile. What the user typed
    // is theirs still: it becomes a new invoice, saved by the next Save, and
    // keeps its number unless another invoice (or the archive) has it now.
    Again a;
    a.invoice = posting_.addInvoiceAgain(numbering(), QDate::currentDate().year(), typedNumber, lines, clientIndex);
    index_ = a.invoice.index;
    const QString number = a.invoice.number == typedNumber
                               ? "It keeps its number, " + typedNumber + "."
                               : "Its number " + typedNumber +
                                     " is taken now (by another invoice, or in the archive), so it is numbered " +
                                     a.invoice.number + " instead.";
    a.told = told + "\n\nWhat you typed is kept on the screen as a new invoice. " + number +
             " Saved, it starts where the client's account stands then: its Previous Balance and Current Balance "
             "are worked out afresh, and named where they differ from those shown. Nothing has been saved yet: save "
             "it, or Cancel to drop it.";
    return a;
}

QString AddedInvoice::giveUp(qint64 shown)
{
    if (index_ == 0 || index_ != shown) return {};
    data::Database& db = posting_.database();
    const QString& table = posting_.tables().invoices;
    const QVariant sel = data::RecordLocks(db, me_).holder(table, shown);
    // Named by its number as stored: the box may hold a number typed since.
    const QString number =
        db.scalar(QString("SELECT [Invoice Number] FROM %1 WHERE [Index] = ?").arg(data::quoteName(table)), {shown})
            .toString();
    if (data::isHeldByAnother(sel, me_))
        return QString("Invoice %1 stays: another workstation is working on it now. %2\n\nYour Cancel drops only what "
                       "you typed.")
            .arg(number, data::lockedByText(sel.toString()));
    if (!posting_.discardNew(index_))
        return QString("Invoice %1 stays: another workstation saved it after you began it, and its amount now stands "
                       "in its client's account.\n\nYour Cancel drops only what you typed.")
            .arg(number);
    return {};
}

void AddedInvoice::ended()
{
    index_ = 0;
    counted_ = false;
}

} // namespace invoices

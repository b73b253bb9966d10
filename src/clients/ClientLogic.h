#pragma once
// What the clients tab and the My Settings tab do with data, apart from the
// widgets: the rename cascade, the balance arithmetic, the business-details
// row, number reading and the logo fitting.
#include "app/AppState.h"
#include "data/Currency.h"
#include "data/Database.h"
#include "data/RecordLock.h"
#include "data/Recordset.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QHash>
#include <functional>
#include <optional>

namespace clients {

// Numbers as the user types them in the regional format: a sign, a currency
// symbol, digit grouping, parentheses for a negative amount are allowed.
bool isNumeric(const QString& text);
std::optional<double> readNumber(const QString& text);
// A characters per line as typed, stored as the nearest whole number (a half
// to the even neighbour); nullopt when the box is empty or holds no number.
std::optional<qint64> wholeNumberOf(const QString& text);
// The money box's text once it is left: the currency format.

// The tables whose rows carry a client's name by value and follow a rename.
const QStringList& renameCascadeTables();
// Writes the new name into every row of those tables that holds the old one,
// whatever their `Select` holds. Runs inside the caller's transaction when
// there is one (the client save), otherwise in its own. Returns rows changed.
int renameClientCascade(data::Database& db, const QString& oldName, const QString& newName);

// The stored balance moved by an amount: Balance = Balance - payment, applied
// to what the file holds, never to a number read earlier. Refused (false) when
// another workstation holds the row or the row is gone.
bool applyPaymentToBalance(data::Database& db, const data::Identity& me, qint64 clientIndex,
                           const data::Currency& payment);

// Whether the balance box's text is a change of the stored balance: the
// display shows an empty balance as a zero amount, so that, or a typed zero,
// is none; text that is no amount always is.
bool balanceDiffers(const QString& text, const QVariant& stored);

// The counting settings of a client (set on the Additional Settings dialog)
// travel with its row: read from its columns (`column` gives a column's
// stored value; an empty FontValue counts as 2), and written into the row
// being saved.
// An edit writes only the settings that differ from the ones its row was
// read with: a column another workstation stored meanwhile stays, and an
// empty FontValue is not filled with the 2 it counts as. An add writes them all.
app::ClientCountSettings countSettingsOf(const std::function<QVariant(const char* column)>& column);
void storeCountSettings(data::Recordset& rs, const app::ClientCountSettings& s);

// A client's columns as the screens name them, where the column's own name is
// not the caption ("Gross Cost" is the Gross Line Method's Cost per Line,
// "FontBold" the Additional Settings' Bold Changes): for the save checks' words.
const QHash<QString, QString>& clientCaptions();

// A hand correction of the balance typed on the clients tab: the change the
// user made to the shown amount, carried onto the stored amount. Only the
// balance it leaves has to be an amount (a change from $100.00 to the most
// negative amount is one); a balance beyond the range throws AmountTooLarge.
data::Currency correctedBalance(const data::Currency& stored, const data::Currency& shown,
                                const data::Currency& typed);

// Whether a client of that name exists, other than `except` (0: none).
// The database compares names without regard to letter case.
bool clientNameTaken(data::Database& db, const QString& name, qint64 except);

// The one row of `Options`: the user's own business details.
struct BusinessDetails {
    static const QStringList& columns();     // Name, Street, ... Web Site
    QStringList values;                      // in the order of columns(); "" for Null
    QString value(const QString& column) const;
};
std::optional<BusinessDetails> readBusinessDetails(data::Database& db);
// Updates the first row, or adds it when the table has none. Empty values are stored as Null.
// Given what the screen showed, only the values that differ from it are
// written, so a detail saved meanwhile on another workstation stays.
void writeBusinessDetails(data::Database& db, const BusinessDetails& d,
                          const std::optional<BusinessDetails>& shown = std::nullopt);

// The invoice-numbering lists.
const QStringList& invoicePartEntries();     // "", "Client Name", "Phone", "Fax", "Year"
const QStringList& invoiceIndexEntries();    // "No leading Zeros" ... "Minimum of 9 Digits"

// Fits a picture into one inch square (1440 x 1440 twips), never enlarging it:
// first the height, then the width, whole twips, remainders dropped.
QSize reducePicture(QSize twips);

// The logo dialog's file filter: the picture kinds users know, each offered
// only when this system can read it (a kind it cannot read would only end in
// "Error Selecting File."), with PNG, the common picture format here.
QString logoFileFilter();

// The built-in entries of the client report picker, in their order.
const QStringList& builtInClientReports();

} // namespace clients

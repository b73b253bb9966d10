#pragma once
// The "Account Status" pop-up of the accounts screen: what the statement
// should show once the expenditures not yet posted clear. It only reads.
#include "data/Database.h"

#include "ui/Dialog.h"

class QLabel;

namespace accounts {

class frmPopupAccount : public ui::Dialog {
    Q_OBJECT
public:
    frmPopupAccount(data::Database& db, const QString& designation, const QString& balanceText,
                    QWidget* parent = nullptr);
    QLabel *Label1, *Label2, *Label4, *Label5, *Label3;
    QLabel *lblwithdrawals, *lblDeposits, *lblBalance, *lblActivity, *lblDifference;
    QWidget* fmProblem;
    QLabel* lblUnread = nullptr;   // shown only when the figures could not be read
};

} // namespace accounts

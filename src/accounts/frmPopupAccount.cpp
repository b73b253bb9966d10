#include "accounts/frmPopupAccount.h"

#include "accounts/Reconciliation.h"
#include "ui/AmountCells.h"
#include "ui/Controls.h"
#include "ui/DisplayText.h"
#include "ui/Hourglass.h"
#include "ui/Twips.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace accounts {

using data::DbError;
using ui::tw;

frmPopupAccount::frmPopupAccount(data::Database& db, const QString& designation, const QString& balanceText,
                                 QWidget* parent)
    : ui::Dialog(parent)
{
    setObjectName("frmPopupAccount");
    setWindowTitle("Account Status");
    setFixedSize(tw(5940), tw(3150));
    ui::useScreenFont(this);
    const ui::Hourglass wait;
    auto label = [this](const char* name, int left, int top, int width) {
        auto* l = new QLabel(this);
        l->setObjectName(name);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        ui::place(l, left, top, width, 255);
        return l;
    };
    const int tops[] = {240, 600, 1320, 1680, 2040};
    QLabel** captions[] = {&Label1, &Label2, &Label4, &Label5, &Label3};
    QLabel** values[] = {&lblwithdrawals, &lblDeposits, &lblBalance, &lblActivity, &lblDifference};
    const char* captionNames[] = {"Label1", "Label2", "Label4", "Label5", "Label3"};
    const char* valueNames[] = {"lblwithdrawals", "lblDeposits", "lblBalance", "lblActivity", "lblDifference"};
    for (int i = 0; i < 5; ++i) {
        *captions[i] = label(captionNames[i], 60, tops[i], 4035);
        *values[i] = label(valueNames[i], 4200, tops[i], 1455);
    }
    auto* Line1 = new QFrame(this);
    Line1->setFrameShape(QFrame::HLine);
    ui::place(Line1, 4200, 1950, 1560, 30);
    auto* cmdOK = ui::button(this, "cmdOK", "&OK", 2520, 2520, 1095, 375);
    auto* cmdProblem = ui::button(this, "cmdProblem", "&Problem?", 4680, 2520, 1095, 375);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    // Opaque: the figures under it do not show through its text. The rule
    // under the activity runs a little past its right edge and goes while it
    // is open, so no end of it shows beside the panel.
    fmProblem = ui::frame(this, "fmProblem", "", 80, 0, 5655, 2400);
    fmProblem->setAutoFillBackground(true);
    const char* problems[] = {
        "If the calculated Bank Statement Balance does not match the actual statement then verify the following:",
        "1.  Ensure all withdrawals, finance charges and fees are entered through the Expenditures Screen with a "
        "Positive (+) Total Cost value.",
        "2.  Ensure all Deposits and Credits are entered through the Expenditures Screen with a Negative (-) Total "
        "Cost value.",
        "3.  Ensure all transactions cleared through the bank are checked as 'Posted' and uncleared are not checked."};
    // Each point has the room down to the next one's top (the last, to the
    // frame's bottom edge), so a point that wraps onto a third line shows whole.
    const int problemTops[] = {240, 720, 1395, 1875, 2400 - 60};
    for (int i = 0; i < 4; ++i) {
        auto* l = ui::caption(fmProblem, problems[i], i == 0 ? 120 : 240, problemTops[i], i == 0 ? 5175 : 5295,
                              problemTops[i + 1] - problemTops[i]);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        l->setWordWrap(true);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    auto* Command5 = ui::button(fmProblem, "Command5", "X", 5380, 120, 255, 255);
    connect(Command5, &QPushButton::clicked, fmProblem, &QWidget::hide);
    connect(cmdProblem, &QPushButton::clicked, this, [this, Line1] {
        fmProblem->setVisible(!fmProblem->isVisibleTo(this));
        Line1->setVisible(!fmProblem->isVisibleTo(this));
    });
    connect(Command5, &QPushButton::clicked, Line1, &QWidget::show);
    fmProblem->hide();

    const auto balance = ui::readMoney(balanceText);
    Reconciliation r;
    try {
        r = reconcileAccount(db, designation, balance);
    } catch (const DbError&) {
        // Zeros here would pass for a reconciliation with nothing pending:
        // the figures stay empty and the pop-up says why.
        const QStringList texts = reconcile(std::nullopt, balance, {}).captions();
        for (int i = 0; i < 5; ++i) (*captions[i])->setText(texts.value(i));
        lblUnread = ui::caption(this, "The account's expenditures could not be read: the figures cannot be shown.",
                                60, 2460, 2400, 480);
        lblUnread->setObjectName("lblUnread");
        lblUnread->setWordWrap(true);
        lblUnread->setStyleSheet("color: rgb(192, 0, 0);");
        return;
    }
    const QStringList texts = r.captions();
    for (int i = 0; i < 5; ++i) (*captions[i])->setText(texts.value(i));
    // This dialog alone writes a negative amount with a minus sign in every region.
    // A figure too wide for its place shrinks or shows "###", never cut:
    // a right-aligned amount cut at its left reads as a smaller one.
    ui::showFigure(lblwithdrawals, ui::moneyTextWithMinus(r.a));
    ui::showFigure(lblDeposits, ui::moneyTextWithMinus(r.b));
    ui::showFigure(lblActivity, ui::moneyTextWithMinus(r.activity));
    if (r.balance) ui::showFigure(lblBalance, ui::moneyTextWithMinus(*r.balance));
    if (r.statement) ui::showFigure(lblDifference, ui::moneyTextWithMinus(*r.statement));
}

} // namespace accounts

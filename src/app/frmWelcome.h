#pragma once
// The Selection Menu: a strip of picture buttons at the main window's left
// edge that opens the main screens, with the display-type choice (Entry or
// Grid) and the current/archive choices of invoices and expenditures.
#include <QWidget>

class QButtonGroup;
class QFrame;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace app {

class MainMDI;

class frmWelcome : public QWidget {
    Q_OBJECT
public:
    explicit frmWelcome(MainMDI& mdi, QWidget* parent = nullptr);

    QLineEdit* Text1;
    QLineEdit* Text2;
    QPushButton* cmdCloseMe;
    QPushButton* cmdMainScreen;
    QPushButton* cmdInvoice;
    QPushButton* cmdExpenditures;
    QPushButton* cmdClients;
    QPushButton* cmdPayments;
    QPushButton* cmdScheduler;
    QPushButton* cmdAccounts;
    QPushButton* cmdHelp;
    QPushButton* cmdClose;
    QRadioButton* Option1;   // Entry
    QRadioButton* Option2;   // Grid
    QRadioButton* Option3;   // invoices: Current
    QRadioButton* Option4;   // invoices: Archive
    QRadioButton* Option5;   // expenditures: Current
    QRadioButton* Option6;   // expenditures: Archive

    // The screen each button would open with the present choices.
    QString invoiceTarget() const;
    QString expenditureTarget() const;
    QString clientTarget() const;

    void cmdMainScreen_Click();
    void cmdInvoice_Click();
    void cmdExpenditures_Click();
    void cmdClients_Click();
    void cmdPayments_Click();
    void cmdScheduler_Click();
    void cmdAccounts_Click();
    void cmdHelp_Click();
    void cmdClose_Click();
    void cmdCloseMe_Click();
    // Alt with a letter presses a button. Returns whether the key was used.
    bool Form_KeyDown(int key, Qt::KeyboardModifiers modifiers);

    // Enables each button whose screen is registered.
    void updateButtons();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void openChosen(const QString& screen, const QString& statusText, int mainScreenTab = -1);
    MainMDI& mdi_;
};

} // namespace app

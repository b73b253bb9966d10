/*
 * Builds the selection menu and opens the screens its buttons stand for. The radio buttons hold
 * the choices: the target methods turn them into a screen name, updateButtons enables a button
 * only if that name is registered, and the click handlers pass a name on to openChosen. Clicks and
 * Alt letters end in the same handlers, since Form_KeyDown presses the button itself. The choices
 * are kept nowhere but in the radio buttons, so every toggle and every new registration has to run
 * updateButtons again.
 */
#include "app/frmWelcome.h"

#include "app/Application.h"
#include "ui/Pictures.h"
#include "app/MainMDI.h"
#include "app/ScreenNames.h"
#include "app/SharedRoutines.h"
#include "app/WindowPlacement.h"
#include "platform/help/Help.h"
#include "ui/ControlWatch.h"
#include "ui/Controls.h"

#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <exception>

namespace app {

namespace {

// A button showing the picture `picture` (ui/Pictures.h) at `size` pixels, its caption set by the caller.
QPushButton* pictureButton(QWidget* parent, const char* name, const char* picture, QSize size, const QRect& place)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setIcon(ui::picture(picture));
    b->setIconSize(size);
    b->setGeometry(place);
    // Tab reaches the button, but a mouse click does not move the focus to it.
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

QRadioButton* option(QWidget* parent, const char* name, const QString& caption, const QRect& place)
{
    auto* o = new QRadioButton(caption, parent);
    o->setObjectName(name);
    o->setGeometry(place);
    return o;
}

// The frames made here become parents of other controls, whose places then count from the frame's
// corner and not from the menu's.
QFrame* frame(QWidget* parent, const QRect& place)
{
    auto* f = new QFrame(parent);
    f->setFrameShape(QFrame::StyledPanel);
    f->setFrameShadow(QFrame::Sunken);
    f->setGeometry(place);
    return f;
}

} // namespace

// Makes every control first, then sets the default choices, then connects the signals. The order
// matters: the header gives the control pointers no initial value, and updateButtons reads the
// options and most of the buttons. The menu keeps a reference to `mdi`, which must outlive it.
frmWelcome::frmWelcome(MainMDI& mdi, QWidget* parent) : QWidget(parent), mdi_(mdi)
{
    setObjectName("frmWelcome");
    setWindowTitle("Selection Menu");
    // All places below are fixed and no layout moves them, so the size is fixed as well.
    setFixedSize(twipsToPixels(2910), twipsToPixels(7300));
    // A child widget does not paint its own background by default; with this it fills itself with
    // the palette's Window colour set below. The child widgets inherit the palette.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    pal.setColor(QPalette::Button, QColor(212, 212, 212));
    setPalette(pal);

    // Text2 sits under the X button and only holds the focus.
    Text2 = new QLineEdit(this);
    Text2->setObjectName("Text2");
    Text2->setGeometry(ui::roundedTwipRect(2640, 0, 240, 240));

    Text1 = new QLineEdit("  Selection Menu", this);
    Text1->setObjectName("Text1");
    Text1->setReadOnly(true);
    Text1->setFrame(false);
    Text1->setGeometry(ui::roundedTwipRect(0, 0, 2895, 255));
    Text1->setStyleSheet("QLineEdit { background: rgb(192,0,0); color: white; font-weight: bold; border: none; }");
    Text1->installEventFilter(this);

    // Made after the title strip, which spans 2895 of the menu's 2910 twips: a later sibling
    // stacks on top, so the X stays visible and gets its clicks.
    cmdCloseMe = new QPushButton("X", this);
    cmdCloseMe->setObjectName("cmdCloseMe");
    cmdCloseMe->setGeometry(width() - twipsToPixels(255) - 2, 1, twipsToPixels(255), twipsToPixels(255));
    cmdCloseMe->setToolTip("Close the Selection Menu");
    cmdCloseMe->setStyleSheet("QPushButton { font-weight: bold; padding: 0; }");

    // The grey panel starts under the title strip's lower half: the strip, its
    // X and the focus box stay in front of it.
    auto* panel = new QWidget(this);
    panel->setObjectName("Panel1");
    panel->setGeometry(ui::roundedTwipRect(0, 140, 2895, 7095));
    panel->lower();

    QFrame* upper = frame(panel, ui::roundedTwipRect(60, 120, 2775, 3975));
    cmdMainScreen = pictureButton(upper, "cmdMainScreen", "main-screen", {28, 28}, ui::roundedTwipRect(120, 240, 2535, 495));
    cmdMainScreen->setText(" Main Screen");
    cmdMainScreen->setToolTip("Main Screen (Alt+M)");

    QFrame* invoiceGroup = frame(upper, ui::roundedTwipRect(120, 660, 2535, 795));
    cmdInvoice = pictureButton(invoiceGroup, "cmdInvoice", "paid", {28, 28}, ui::roundedTwipRect(40, 140, 1575, 615));
    cmdInvoice->setText(" Invoices");
    cmdInvoice->setToolTip("Invoices (Alt+V)");
    // The button ends at 40 + 1575 = 1615 twips, so the options start at 1635 and end at 2515,
    // just inside the frame's 2535. Longer captions have no room to grow into.
    Option3 = option(invoiceGroup, "Option3", "Current", ui::roundedTwipRect(1635, 170, 880, 240));
    Option4 = option(invoiceGroup, "Option4", "Archive", ui::roundedTwipRect(1635, 470, 880, 240));

    QFrame* expenditureGroup = frame(upper, ui::roundedTwipRect(120, 1395, 2535, 800));
    cmdExpenditures = pictureButton(expenditureGroup, "cmdExpenditures", "currency", {28, 28}, ui::roundedTwipRect(40, 140, 1575, 615));
    cmdExpenditures->setText(" Expenses");
    cmdExpenditures->setToolTip("Expenditures (Alt+D)");
    Option5 = option(expenditureGroup, "Option5", "Current", ui::roundedTwipRect(1635, 170, 880, 240));
    Option6 = option(expenditureGroup, "Option6", "Archive", ui::roundedTwipRect(1635, 470, 880, 240));
    // The list names its type because radio buttons and push buttons share only a base class, from
    // which the compiler cannot deduce one by itself.
    for (QWidget* o : std::initializer_list<QWidget*>{Option3, Option4, Option5, Option6, cmdInvoice, cmdExpenditures}) {
        QFont f = o->font();
        f.setPointSizeF(f.pointSizeF() * 0.9);
        o->setFont(f);
    }
    // Beside the wider buttons the options' captions take a smaller type where this face needs it.
    for (QRadioButton* o : {Option3, Option4, Option5, Option6}) ui::fitOptionFont(o);
    cmdInvoice->setStyleSheet("QPushButton { padding-left: 2px; padding-right: 2px; }");
    cmdExpenditures->setStyleSheet("QPushButton { padding-left: 2px; padding-right: 2px; }");

    cmdClients = pictureButton(upper, "cmdClients", "clients", {26, 26}, ui::roundedTwipRect(720, 2340, 1575, 495));
    cmdClients->setText(" Clients");
    cmdClients->setToolTip("Clients (Alt+C)");
    // It has no picture and so does not come from pictureButton; the focus policy that function
    // sets is repeated here.
    cmdPayments = new QPushButton("Client &Payments", upper);
    cmdPayments->setObjectName("cmdPayments");
    cmdPayments->setGeometry(ui::roundedTwipRect(720, 2820, 1575, 375));
    cmdPayments->setFocusPolicy(Qt::TabFocus);

    auto* display = new QFrame(upper);
    display->setGeometry(ui::roundedTwipRect(240, 3300, 2295, 615));
    display->setFrameShape(QFrame::StyledPanel);
    // The caption covers 3210 to 3410 twips and the frame's top edge lies at 3300, so the text
    // sits on the border like a group box title. It is made after the frame to stack above it, and
    // its filled background hides the line behind the words.
    auto* displayCaption = new QLabel("Display Type", upper);
    displayCaption->setGeometry(ui::roundedTwipRect(360, 3210, 1100, 200));
    displayCaption->setAutoFillBackground(true);
    QFont small = displayCaption->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    displayCaption->setFont(small);
    auto* entryPic = new QLabel(display);
    entryPic->setPixmap(ui::pictureIn("entry-form", {16, 16}));
    entryPic->setGeometry(ui::roundedTwipRect(90, 220, 270, 270));
    Option1 = option(display, "Option1", "Entry", ui::roundedTwipRect(390, 200, 780, 300));
    auto* gridPic = new QLabel(display);
    gridPic->setPixmap(ui::pictureIn("list", {16, 16}));
    gridPic->setGeometry(ui::roundedTwipRect(1200, 220, 270, 270));
    Option2 = option(display, "Option2", "Grid", ui::roundedTwipRect(1500, 200, 720, 300));

    // The upper frame ends at 120 + 3975 = 4095 twips; from here on the buttons stand below it,
    // directly on the panel.
    cmdScheduler = pictureButton(panel, "cmdScheduler", "calendar-clock", {26, 26}, ui::roundedTwipRect(720, 4320, 1575, 495));
    cmdScheduler->setText(" Calendar");
    cmdScheduler->setToolTip("Calendar (Alt+A)");
    cmdAccounts = pictureButton(panel, "cmdAccounts", "cards", {26, 26}, ui::roundedTwipRect(720, 4920, 1575, 495));
    cmdAccounts->setText(" Accounts");
    cmdAccounts->setToolTip("Accounts (Alt+O)");
    cmdHelp = pictureButton(panel, "cmdHelp", "help", {26, 26}, ui::roundedTwipRect(720, 5520, 1575, 495));
    cmdHelp->setText(" Help");
    cmdClose = pictureButton(panel, "cmdClose", "exit", {76, 38}, ui::roundedTwipRect(840, 6240, 1335, 735));
    cmdClose->setToolTip("End the program (Alt+X)");
    cmdClose->setFlat(true);

    // Three independent choices.
    for (auto pair : {std::pair{Option1, Option2}, std::pair{Option3, Option4}, std::pair{Option5, Option6}}) {
        // A button group is exclusive by default: checking one option of a pair clears the other
        // and leaves the other two pairs alone.
        auto* g = new QButtonGroup(this);
        g->addButton(pair.first);
        g->addButton(pair.second);
    }
    // The defaults are Entry and, twice, Current. They are set before the toggled signals are
    // connected, so updateButtons does not run for each of them; the call at the end of the
    // constructor covers them all.
    Option1->setChecked(true);
    Option3->setChecked(true);
    Option5->setChecked(true);
    for (QRadioButton* o : {Option1, Option2, Option3, Option4, Option5, Option6})
        connect(o, &QRadioButton::toggled, this, &frmWelcome::updateButtons);

    connect(cmdCloseMe, &QPushButton::clicked, this, &frmWelcome::cmdCloseMe_Click);
    connect(cmdMainScreen, &QPushButton::clicked, this, &frmWelcome::cmdMainScreen_Click);
    connect(cmdInvoice, &QPushButton::clicked, this, &frmWelcome::cmdInvoice_Click);
    connect(cmdExpenditures, &QPushButton::clicked, this, &frmWelcome::cmdExpenditures_Click);
    connect(cmdClients, &QPushButton::clicked, this, &frmWelcome::cmdClients_Click);
    connect(cmdPayments, &QPushButton::clicked, this, &frmWelcome::cmdPayments_Click);
    connect(cmdScheduler, &QPushButton::clicked, this, &frmWelcome::cmdScheduler_Click);
    connect(cmdAccounts, &QPushButton::clicked, this, &frmWelcome::cmdAccounts_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmWelcome::cmdHelp_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmWelcome::cmdClose_Click);
    // A screen may be registered after the menu was built; its button is then enabled at that
    // moment.
    connect(&mdi_.screens(), &ScreenRegistry::registered, this, &frmWelcome::updateButtons);

    // The Alt letters of its buttons, before the focused control and the menu bar.
    ui::altKeys(this, {Qt::Key_A, Qt::Key_C, Qt::Key_D, Qt::Key_M, Qt::Key_O, Qt::Key_P, Qt::Key_V, Qt::Key_X},
                [this](int key) { Form_KeyDown(key, Qt::AltModifier); });
    // Tab from the focus box leads to the first of the large buttons.
    setTabOrder(Text2, cmdMainScreen);
    updateButtons();
}

// Only the first option of each pair is read, as one of the two is always checked. Entry with
// Archive gives frmInvoiceArchive, Grid with Current gives GridInvoice.
QString frmWelcome::invoiceTarget() const
{
    if (Option1->isChecked()) return Option3->isChecked() ? screens::frmInvoice : screens::frmInvoiceArchive;
    return Option3->isChecked() ? screens::GridInvoice : screens::GridInvoiceArch;
}

// Works like invoiceTarget, with the same display type but the expenditures' own Current/Archive
// pair.
QString frmWelcome::expenditureTarget() const
{
    if (Option1->isChecked()) return Option5->isChecked() ? screens::frmExpenditures : screens::frmExpendituresArchive;
    return Option5->isChecked() ? screens::GridExpenditures : screens::GridExpendituresArch;
}

// Clients have no entry screen of their own: for Entry this is the main screen, which
// cmdClients_Click opens at tab 2.
QString frmWelcome::clientTarget() const
{
    return Option1->isChecked() ? screens::frmMainScreen : screens::GridClients;
}

// Also disables: if Archive is chosen while the archive screen is not registered, the invoice
// button goes grey until the choice or the registry changes. Help and the two closing buttons
// depend on no screen and are left alone.
void frmWelcome::updateButtons()
{
    const ScreenRegistry& r = mdi_.screens();
    cmdMainScreen->setEnabled(r.isRegistered(screens::frmMainScreen));
    cmdInvoice->setEnabled(r.isRegistered(invoiceTarget()));
    cmdExpenditures->setEnabled(r.isRegistered(expenditureTarget()));
    cmdClients->setEnabled(r.isRegistered(clientTarget()));
    cmdPayments->setEnabled(r.isRegistered(screens::GridPayment));
    cmdScheduler->setEnabled(r.isRegistered(screens::frmCalendar));
    cmdAccounts->setEnabled(r.isRegistered(screens::frmAccounts));
}

// Opens a registered screen under a wait cursor and a status text, and does nothing for an
// unregistered one. A negative `mainScreenTab`, the default, means no tab is asked for. Override
// cursors form a stack, so the one set here needs its own restore. An exception from openScreen
// skips the last two steps; cmdScheduler_Click catches it and does them itself.
void frmWelcome::openChosen(const QString& screen, const QString& statusText, int mainScreenTab)
{
    if (!mdi_.screens().isRegistered(screen)) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ShowStatusMessage(mdi_.state(), statusText);
    mdi_.openScreen(screen, mainScreenTab >= 0 ? GoTo{MainScreenTab{mainScreenTab}} : GoTo{});
    ShowStatusMessage(mdi_.state(), "");
    QApplication::restoreOverrideCursor();
}

void frmWelcome::cmdMainScreen_Click() { openChosen(screens::frmMainScreen, "Opening Main Screen", 0); }

void frmWelcome::cmdInvoice_Click()
{
    // Asked once, so that the status text and the opened screen cannot differ. The last branch
    // stands for GridInvoiceArch, the only other name invoiceTarget returns.
    const QString target = invoiceTarget();
    QString text;
    if (target == screens::frmInvoice) text = "Opening Invoice Record Entry Screen";
    else if (target == screens::frmInvoiceArchive) text = "Opening Invoice Record Archive Entry Screen";
    else if (target == screens::GridInvoice) text = "Opening Invoice Record Grid View";
    else text = "Opening Invoice Record Archive Grid View";
    openChosen(target, text);
}

void frmWelcome::cmdExpenditures_Click()
{
    // Same scheme as cmdInvoice_Click; the last branch stands for GridExpendituresArch.
    const QString target = expenditureTarget();
    QString text;
    if (target == screens::frmExpenditures) text = "Opening Expenditures Record Entry Screen";
    else if (target == screens::frmExpendituresArchive) text = "Opening Expenditures Archive Record Entry Screen";
    else if (target == screens::GridExpenditures) text = "Opening Expenditures Record Grid View";
    else text = "Opening Expenditures Record Archive Grid View";
    openChosen(target, text);
}

// Tests the same option as clientTarget, because only the main screen takes a tab. Change both
// together, or the button will be enabled for one screen and open another.
void frmWelcome::cmdClients_Click()
{
    if (Option1->isChecked()) openChosen(screens::frmMainScreen, "Opening Clients Entry Screen", 2);
    else openChosen(screens::GridClients, "Opening Clients Grid View");
}

// Payments open as a grid whatever display type is chosen.
void frmWelcome::cmdPayments_Click() { openChosen(screens::GridPayment, "Opening Clients Payment Grid View"); }

void frmWelcome::cmdScheduler_Click()
{
    // The calendar tells the failures of its own load, and the screen
    // catalogue those of the file; whatever else gets past them ends the
    // opening here, told, with the status text and the hourglass gone. Told,
    // not passed over: a button that ends without its screen and without a
    // word looks to the user like a click that did not take, and is clicked
    // again into the same failure.
    QString cause;
    try {
        openChosen(screens::frmCalendar, "Opening Calendar Screen");
        // Success leaves here, so everything after the catch blocks runs only on a failure.
        return;
    } catch (const std::exception& e) {
        cause = QString::fromLocal8Bit(e.what());
    } catch (...) {
        cause = "Opening Calendar Screen failed.";
    }
    // openChosen was left before its own clean-up. The loop empties the whole stack of override
    // cursors, not just the one openChosen pushed, so none set deeper in the opening stays behind.
    ShowStatusMessage(mdi_.state(), "");
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    if (mdi_.state().prompt) mdi_.state().prompt->error(Application::failureText(cause));
}

void frmWelcome::cmdAccounts_Click() { openChosen(screens::frmAccounts, "Opening Account Records Screen"); }

// Help is not opened through the registry, so this sets the status text itself and shows no wait
// cursor.
void frmWelcome::cmdHelp_Click()
{
    ShowStatusMessage(mdi_.state(), "Opening Dictalyne Help");
    platform::help::ShowHelp(mdi_.state().programFolder, mdi_.state().prompt, platform::help::kTopics);
    ShowStatusMessage(mdi_.state(), "");
}

void frmWelcome::cmdClose_Click() { mdi_.mnuExit_Click(); }

// Closes the menu only, while cmdClose_Click goes to the main window's exit. If the registry has a
// subwindow for the menu, that one is closed; otherwise the widget closes itself.
void frmWelcome::cmdCloseMe_Click()
{
    if (QMdiSubWindow* w = mdi_.screens().window(screens::frmWelcome)) w->close();
    else close();
}

// The letters must match the list given to ui::altKeys in the constructor, which passes on no
// others.
bool frmWelcome::Form_KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    if (!(modifiers & Qt::AltModifier)) return false;
    QPushButton* b = nullptr;
    switch (key) {
    case Qt::Key_A: b = cmdScheduler; break;
    case Qt::Key_C: b = cmdClients; break;
    case Qt::Key_D: b = cmdExpenditures; break;
    case Qt::Key_M: b = cmdMainScreen; break;
    case Qt::Key_O: b = cmdAccounts; break;
    case Qt::Key_P: b = cmdPayments; break;
    case Qt::Key_V: b = cmdInvoice; break;
    case Qt::Key_X: b = cmdClose; break;
    default: return false;
    }
    // A disabled button is not pressed, yet the key still counts as used: Alt+P without a
    // registered payment grid does nothing and returns true.
    if (b->isEnabled()) b->click();
    return true;
}

bool frmWelcome::eventFilter(QObject* o, QEvent* e)
{
    if (o == Text1 && e->type() == QEvent::FocusIn) {
        // The title strip is never edited: the focus moves on.
        Text2->setFocus();
        // Returning false lets the title strip handle its focus event as well.
        return false;
    }
    return QWidget::eventFilter(o, e);
}

} // namespace app

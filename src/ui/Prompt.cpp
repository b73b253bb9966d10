#include "ui/Prompt.h"

#include "ui/CommandUnderWay.h"
#include "ui/Dialog.h"
#include "ui/TitleBar.h"

#include <QApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QSpacerItem>
#include <QSysInfo>

namespace ui {

namespace {
QMessageBox::StandardButton toStd(Answer a)
{
    switch (a) {
    case Answer::Ok: return QMessageBox::Ok;
    case Answer::Cancel: return QMessageBox::Cancel;
    case Answer::Yes: return QMessageBox::Yes;
    case Answer::No: return QMessageBox::No;
    case Answer::Retry: return QMessageBox::Retry;
    }
    return QMessageBox::Ok;
}
// The window manager draws the title in its own face, often bold and larger
// than the program's, beside the window's icon and its buttons, and elides it
// when the box is too narrow ("Dic…ne" over a one-word message), some in the
// middle, where it loses what tells one box from another. A window manager
// may add the computer's name to the title of a program started on another
// computer ("Dictalyne (WS-A)"). The box's own allowance for its title is
// smaller than a title bar's, so the box is kept as wide as the title with
// that name, in a bold face a fifth larger, plus an icon and three buttons of
// about one and a half lines each.
QString& computerNameInTitles()
{
    static QString name = QSysInfo::machineHostName();
    return name;
}

} // namespace

int titleBarWidth(const QWidget& box, const QString& shownTitle)
{
    const QString& host = computerNameInTitles();
    const QString title = host.isEmpty() ? shownTitle : shownTitle + " (" + host + ")";
    QFont f = box.font();
    f.setBold(true);
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() * 1.2);
    else
        f.setPixelSize(f.pixelSize() * 6 / 5);
    const QFontMetrics fm(f);
    return fm.horizontalAdvance(title) + 6 * fm.height();
}

namespace {

// A box lays itself out at its contents' width when shown, so the width is
// held by an empty item across its grid, not by a minimum width it would undo.
void keepRoomForTitle(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    grid->addItem(new QSpacerItem(titleBarWidth(box, box.windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}
// The window a box opens over, centred on it: the one given, else the active
// window. Just after another box or a modal dialog closed (a question answered
// No, the billing pop-up closed) the desktop has not yet given the activation
// back, and a box with no window under it opens in the middle of the desktop,
// half outside the program; it goes over the dialog still up, else over the
// program's main window.
QWidget* windowUnderBox(QWidget* given)
{
    if (given) return given;
    // Never a passing notice (the busy file's wait): it goes when its wait
    // ends, and would take a box standing on it along.
    const auto lasting = [](QWidget* w) { return w && !w->property(kPassingWindow).toBool() ? w : nullptr; };
    if (QWidget* w = lasting(QApplication::activeWindow())) return w;
    if (QWidget* w = lasting(QApplication::activeModalWidget())) return w;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && qobject_cast<QMainWindow*>(w)) return w;
    return nullptr;
}

// Keys that reach a box before anyone could have read it were typed on for
// what the user was typing into: the Enter that ends a cell right after a key
// the program refuses would answer the refusal the moment it comes up, and
// the user would never see it. The box takes keys from the time a reader can
// react to it (a click needs aiming at it, and is always taken).
qint64& keysUnreadMs()
{
    static qint64 ms = 500;
    return ms;
}

class KeysOnceReadable : public QObject {
public:
    explicit KeysOnceReadable(QWidget& box) : box_(box)
    {
        qApp->installEventFilter(this);
    }
    ~KeysOnceReadable() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == &box_ && e->type() == QEvent::Show) shown_.start();
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease && e->type() != QEvent::ShortcutOverride)
            return false;
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || (w != &box_ && !box_.isAncestorOf(w))) return false;
        return !shown_.isValid() || shown_.elapsed() < keysUnreadMs();
    }

private:
    QWidget& box_;
    QElapsedTimer shown_;
};

} // namespace

void QtPrompt::setComputerNameInTitles(const QString& name) { computerNameInTitles() = name; }
void QtPrompt::setKeysUnreadFor(qint64 ms) { keysUnreadMs() = ms; }

Answer QtPrompt::message(const Message& m)
{
    const CommandUnderWay asking;
    comeDue();
    QMessageBox box(windowUnderBox(parent_));
    box.setWindowFlags(kFixedDialog | Qt::MSWindowsFixedSizeDialogHint);
    keepFromMinimising(box);
    box.setWindowTitle(m.title.isEmpty() ? kTitle : m.title);
    box.setText(m.text);
    switch (m.icon) {
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    case Icon::None: break;
    }
    QMessageBox::StandardButtons b;
    switch (m.buttons) {
    case Buttons::Ok: b = QMessageBox::Ok; break;
    case Buttons::OkCancel: b = QMessageBox::Ok | QMessageBox::Cancel; break;
    case Buttons::YesNo: b = QMessageBox::Yes | QMessageBox::No; break;
    case Buttons::YesNoCancel: b = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    case Buttons::RetryCancel: b = QMessageBox::Retry | QMessageBox::Cancel; break;
    }
    box.setStandardButtons(b);
    if (m.defaultAnswer) box.setDefaultButton(toStd(*m.defaultAnswer));
    keepRoomForTitle(box);
    const KeysOnceReadable typedOn(box);
    switch (box.exec()) {
    case QMessageBox::Cancel: return Answer::Cancel;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Retry: return Answer::Retry;
    default: return m.buttons == Buttons::Ok || m.buttons == Buttons::OkCancel ? Answer::Ok : Answer::Cancel;
    }
}

std::optional<QString> QtPrompt::input(const QString& prompt, const QString& title, const QString& defaultText)
{
    const CommandUnderWay asking;
    comeDue();
    bool ok = false;
    const QString t = QInputDialog::getText(windowUnderBox(parent_), title, prompt, QLineEdit::Normal, defaultText, &ok, kFixedDialog);
    if (!ok) return std::nullopt;
    return t;
}

QString QtPrompt::openFile(const QString& title, const QString& dir, const QString& filter)
{
    const CommandUnderWay asking;
    comeDue();
    return QFileDialog::getOpenFileName(parent_, title, dir, filter);
}

QString QtPrompt::saveFile(const QString& title, const QString& path, const QString& filter)
{
    const CommandUnderWay asking;
    comeDue();
    return QFileDialog::getSaveFileName(parent_, title, path, filter);
}

QString QtPrompt::chooseFolder(const QString& title, const QString& dir)
{
    const CommandUnderWay asking;
    comeDue();
    return QFileDialog::getExistingDirectory(parent_, title, dir);
}

Answer UnaskedPrompt::message(const Message& m)
{
    qWarning().noquote() << "Not shown (the session is ending):" << m.text;
    if (m.defaultAnswer) return *m.defaultAnswer;
    switch (m.buttons) {
    case Buttons::YesNo: return Answer::No;
    case Buttons::YesNoCancel: case Buttons::OkCancel: case Buttons::RetryCancel: return Answer::Cancel;
    case Buttons::Ok: break;
    }
    return Answer::Ok;
}

std::optional<QString> UnaskedPrompt::input(const QString& prompt, const QString&, const QString&)
{
    qWarning().noquote() << "Not asked (the session is ending):" << prompt;
    return std::nullopt;
}

QString UnaskedPrompt::openFile(const QString&, const QString&, const QString&) { return {}; }
QString UnaskedPrompt::saveFile(const QString&, const QString&, const QString&) { return {}; }
QString UnaskedPrompt::chooseFolder(const QString&, const QString&) { return {}; }

void ScriptedPrompt::upAsABox()
{
    // A box is up for as long as the user takes to read it: its event loop
    // runs what comes due meanwhile, posted events and deferred deletes,
    // before the answer. Nothing of that may touch the command that asks.
    if (!QCoreApplication::instance()) return;
    const CommandUnderWay asking;
    comeDue();
    QEventLoop box;
    QMetaObject::invokeMethod(&box, &QEventLoop::quit, Qt::QueuedConnection);
    box.exec();
}

Answer ScriptedPrompt::message(const Message& m)
{
    shown.push_back({"message", m.text, m.title, m.buttons, m.defaultAnswer});
    upAsABox();
    if (!answers.empty()) {
        const Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    if (m.defaultAnswer) return *m.defaultAnswer;
    switch (m.buttons) {
    case Buttons::YesNo: case Buttons::YesNoCancel: return Answer::Yes;
    case Buttons::RetryCancel: return Answer::Cancel;
    default: return Answer::Ok;
    }
}

std::optional<QString> ScriptedPrompt::input(const QString& prompt, const QString& title, const QString& defaultText)
{
    shown.push_back({"input", prompt, title, Buttons::OkCancel, std::nullopt});
    upAsABox();
    if (inputs.empty()) return defaultText;
    // A scripted Cancel is an empty optional. Taking the text out rather than
    // copying the optional whole keeps GCC from a false "maybe uninitialized".
    const bool canceled = !inputs.front().has_value();
    const QString text = canceled ? QString() : *inputs.front();
    inputs.pop_front();
    if (canceled) return std::nullopt;
    return text;
}

static QString nextFile(std::deque<QString>& files)
{
    if (files.empty()) return {};
    QString f = files.front();
    files.pop_front();
    return f;
}

QString ScriptedPrompt::openFile(const QString& title, const QString&, const QString&)
{
    shown.push_back({"open", {}, title, Buttons::OkCancel, std::nullopt});
    upAsABox();
    return nextFile(files);
}

QString ScriptedPrompt::saveFile(const QString& title, const QString&, const QString&)
{
    shown.push_back({"save", {}, title, Buttons::OkCancel, std::nullopt});
    upAsABox();
    return nextFile(files);
}

QString ScriptedPrompt::chooseFolder(const QString& title, const QString&)
{
    shown.push_back({"folder", {}, title, Buttons::OkCancel, std::nullopt});
    upAsABox();
    return nextFile(files);
}

QStringList ScriptedPrompt::texts() const
{
    QStringList out;
    for (const auto& s : shown) out << s.text;
    return out;
}

} // namespace ui

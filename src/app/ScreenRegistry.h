#pragma once
// The one registry of the main window's screens. A screen is registered once
// by name with a factory; opening it creates it inside the main window when
// it is closed and brings the open one to the front otherwise, so each
// screen exists at most once. Screens close newest first.
#include <QMdiSubWindow>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include "app/GoTo.h"
#include <functional>
#include <map>
#include <optional>
#include <vector>

class QDialog;
class QMdiArea;

namespace app {

class MainMDI;

using ScreenFactory = std::function<QWidget*(MainMDI&)>;

// What a screen's Cancel is part of: the user's own Cancel, the close of
// that screen, or the program's exit. A Cancel the file refuses says which
// stays open.
enum class Leaving { None, Screen, Program };
// A dialog is made for one request (std::monostate when it takes none).
using DialogFactory = std::function<QDialog*(MainMDI&, const GoTo&)>;

struct ScreenSpec {
    QString name;                     // "GridClients"
    ScreenFactory create;
    // Key prefix of the stored placement ("GridClientWindow"): restored when
    // the screen opens, saved when it closes in the normal state. Empty: the
    // screen keeps the size it gives itself.
    QString placementPrefix;
    // A fixed frameless place in pixels (the Selection Menu).
    std::optional<QRect> fixedGeometry;
    // Where the screen opens every time, in pixels; the place is never stored.
    std::optional<QPoint> openAt{};
    // The frame offers no minimise or maximise button: the screen is only
    // ever shown at its own size.
    bool ownSizeOnly = false;
    // The window's own size in pixels, its title bar and borders included, as
    // a stored placement sizes the other screens' windows: a screen of one
    // fixed size takes the inside. Unset: the frame goes around the screen.
    std::optional<QSize> windowSize{};
};

// The frame of one screen inside the main window.
class ScreenWindow : public QMdiSubWindow {
    Q_OBJECT
public:
    ScreenWindow(QString name, QString placementPrefix, MainMDI& mdi);
    const QString& name() const { return name_; }
    // Shows the screen in this frame.
    void setScreen(QWidget* content);
signals:
    void closing(const QString& name);

protected:
    void closeEvent(QCloseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    // A screen that closes itself (its own Close button) takes its frame along.
    bool eventFilter(QObject* o, QEvent* e) override;
    // A screen deleted directly, without its close, takes its frame along too.
    void childEvent(QChildEvent* e) override;

private:
    void finishClose();
    bool inClose_ = false;
    bool finished_ = false;
    const QObject* content_ = nullptr;   // compared only: it may be half gone
    QString name_;
    QString prefix_;
    MainMDI& mdi_;
};

class ScreenRegistry : public QObject {
    Q_OBJECT
public:
    ScreenRegistry(MainMDI& mdi, QMdiArea* area);

    void registerScreen(const ScreenSpec& spec);
    void registerDialog(const QString& name, DialogFactory create);
    bool isRegistered(const QString& name) const;
    // Every screen the program can open, by name.
    QStringList registeredScreens() const;

    // Opens or raises; a minimised screen comes back to the normal state (a
    // maximised one stays maximised). Returns the screen, or nullptr when
    // the name is not registered or the screen failed to load.
    QWidget* open(const QString& name);
    QWidget* screen(const QString& name) const;
    QMdiSubWindow* window(const QString& name) const;
    bool isOpen(const QString& name) const { return window(name) != nullptr; }
    // Open screens in the order they were opened.
    QStringList openScreens() const;

    // Closes one screen (its own close step runs); false when it refused.
    bool close(const QString& name);
    // Closes every open screen but those kept, newest first; false when a
    // screen refused to close.
    bool closeAll(const QStringList& keep = {});
    // Whether closeAll is closing the screens: their work under way was
    // settled before it (or may be dropped unasked), so no screen asks again.
    bool closingAll() const { return closingAll_; }

    // Shows a registered dialog modally; returns its result (-1: unknown).
    int execDialog(const QString& name, const GoTo& request = {});

signals:
    void registered(const QString& name);
    void opened(const QString& name);
    void closed(const QString& name);

private:
    struct Open { QString name; QPointer<ScreenWindow> window; };
    MainMDI& mdi_;
    QMdiArea* area_;
    std::map<QString, ScreenSpec> specs_;
    std::map<QString, DialogFactory> dialogs_;
    std::vector<Open> open_;
    bool closingAll_ = false;
    void forget(const QString& name);
};

} // namespace app

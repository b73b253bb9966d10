#pragma once
// A fresh program folder with its own settings file and scripted prompt, and
// a main window over it.
#include "app/AppState.h"
#include "app/MainMDI.h"
#include "support/TestEnv.h"

#include <QCloseEvent>
#include <QDir>
#include <QLocale>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

namespace apptest {

// The state points at its sibling members, so it is declared last and destroyed first, and a Frame
// must outlive whatever uses its state.
struct Frame {
    testing_support::TestEnv env;
    std::unique_ptr<data::SettingsStore> settings;
    ui::ScriptedPrompt prompt;
    app::AppState state;

    explicit Frame(const QString& computer = "ALPHA", const QString& id = "1111")
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // Each computer name gets its own settings folder, "ALPHA" giving
        // settings-ALPHA/Dictalyne.ini, while programFolder stays the folder above it.
        QDir().mkpath(env.folder() + "/settings-" + computer);
        settings = std::make_unique<data::SettingsStore>(env.folder() + "/settings-" + computer + "/Dictalyne.ini");
        state.settings = settings.get();
        state.prompt = &prompt;
        state.programFolder = env.folder();
        state.identity = {computer, id};
    }
    QString setting(const QString& group, const QString& key) const
    {
        return settings->read(group, data::keys::kProgramSection, key, "<absent>");
    }
};

// A screen that records its closing.
class FakeScreen : public QWidget {
public:
    explicit FakeScreen(QString name, std::function<void(const QString&)> onClose = {})
        : name_(std::move(name)), onClose_(std::move(onClose))
    {
        setWindowTitle(name_);
    }
    bool refuse = false;

protected:
    void closeEvent(QCloseEvent* e) override
    {
        // A refused close returns before the callback, so onClose_ runs just for closes that are
        // accepted.
        if (refuse) {
            e->ignore();
            return;
        }
        if (onClose_) onClose_(name_);
        e->accept();
    }

private:
    QString name_;
    std::function<void(const QString&)> onClose_;
};

} // namespace apptest

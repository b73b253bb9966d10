#pragma once
// A stand-in for the program around a screen (app::ScreenServices): it keeps
// what the screen asked for. Every test workstation has one in
// state.services; a real main window put there replaces it.
#include "app/ScreenServices.h"

#include <QPrinter>
#include <QStringList>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace testing_support {

struct RecordingServices : app::ScreenServices {
    // Reports asked for; with reportFails each fails with "missing".
    std::vector<app::ReportRequest> reports;
    bool reportFails = false;
    // Help contexts asked for; shown when helpShown.
    std::vector<int> helpAsked;
    bool helpShown = false;
    // The screens and dialogs that exist (none by default), and those opened with their requests.
    QStringList available;
    std::vector<std::pair<QString, app::GoTo>> screens;
    std::vector<std::pair<QString, app::GoTo>> dialogs;
    // What an opened screen is, and what an opened dialog does (its result).
    std::function<QWidget*(const QString&, const app::GoTo&)> onScreen;
    std::function<int(const QString&, const app::GoTo&)> onDialog;
    std::vector<std::pair<int, QString>> status;
    // Progress box texts; with cancelAfterFirst the third text sets *cancelFlag,
    // with cancelAtText the text of that number (from 1) does.
    std::vector<QString> progress;
    bool cancelAfterFirst = false;
    int cancelAtText = 0;
    bool* cancelFlag = nullptr;
    // The printer prints to this PDF file; empty: no printer (the user declined one).
    QString pdfPath;
    std::vector<bool> printersAsked;   // landscape of each

    bool previewReport(const app::ReportRequest& r, QString* error) override
    {
        reports.push_back(r);
        if (reportFails && error) *error = "missing";
        return !reportFails;
    }
    bool showHelp(int context) override
    {
        helpAsked.push_back(context);
        return helpShown;
    }
    bool canOpen(const QString& name) const override { return available.contains(name); }
    QWidget* openScreen(const QString& name, const app::GoTo& request = {}) override
    {
        if (!canOpen(name)) return nullptr;
        screens.emplace_back(name, request);
        return onScreen ? onScreen(name, request) : nullptr;
    }
    int openDialog(const QString& name, const app::GoTo& request = {}) override
    {
        if (!canOpen(name)) return -1;
        dialogs.emplace_back(name, request);
        return onDialog ? onDialog(name, request) : 0;
    }
    // The screens that are open, by name; and those closed.
    std::map<QString, QWidget*> open;
    QStringList closed;
    QWidget* screen(const QString& name) const override
    {
        const auto it = open.find(name);
        return it == open.end() ? nullptr : it->second;
    }
    bool closeScreen(const QString& name) override
    {
        if (open.erase(name)) closed << name;
        return true;
    }
    // Upkeep letting go of the database and taking it back, counted.
    int databaseLetGo = 0, databaseTakenBack = 0;
    bool letGoOfDatabase(const std::function<bool()>& closeOthers) override
    {
        if (!closeOthers()) return false;
        ++databaseLetGo;
        return true;
    }
    QString takeDatabaseBack() override
    {
        ++databaseTakenBack;
        return {};
    }
    void setStatusText(int panel, const QString& text, const QString& = {}) override { status.emplace_back(panel, text); }

    struct Box : app::ProgressBox {
        RecordingServices* owner;
        explicit Box(RecordingServices* o) : owner(o) {}
        void setText(const QString& t) override
        {
            owner->progress.push_back(t);
            const size_t at = owner->cancelAfterFirst ? 3 : size_t(owner->cancelAtText);
            if (at > 0 && owner->cancelFlag && owner->progress.size() == at) *owner->cancelFlag = true;
        }
    };
    std::unique_ptr<app::ProgressBox> showProgress(app::ProgressFor = app::ProgressFor::Printing) override
    {
        return std::make_unique<Box>(this);
    }
    std::unique_ptr<QPrinter> printer(bool landscape) override
    {
        printersAsked.push_back(landscape);
        if (pdfPath.isEmpty()) return nullptr;
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(pdfPath);
        p->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        return p;
    }

    // The names of the screens opened, in order.
    QStringList screenNames() const
    {
        QStringList names;
        for (const auto& s : screens) names << s.first;
        return names;
    }
};

} // namespace testing_support

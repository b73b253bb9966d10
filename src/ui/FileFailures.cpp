#include "ui/FileFailures.h"

#include "ui/CommandUnderWay.h"
#include "ui/Prompt.h"

#include <QAbstractButton>
#include <QApplication>

namespace ui {

bool isFileFailure(const data::DbError& e)
{
    return e.busy() || e.readOnly();
}

bool runCommand(const PromptOf& prompt, const std::function<void()>& command)
{
    try {
        const CommandUnderWay underWay;
        command();
        return true;
    } catch (const data::DbError& e) {
        if (!isFileFailure(e)) throw;
        // The hourglass of the step that met the file is not left behind.
        while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
        Prompt* p = prompt ? prompt() : nullptr;
        // No prompt: a screen made without a workstation's, whose failure has
        // nowhere else to go than the event loop, which logs it.
        if (!p) throw;
        p->error(e.text().isEmpty() ? data::fileBusyText() : e.text());
        return false;
    }
}

std::function<void()> guardedCommand(PromptOf prompt, std::function<void()> command)
{
    return [prompt = std::move(prompt), command = std::move(command)] { runCommand(prompt, command); };
}

void onClick(QAbstractButton* button, QObject* context, PromptOf prompt, std::function<void()> command)
{
    QObject::connect(button, &QAbstractButton::clicked, context, guardedCommand(std::move(prompt), std::move(command)));
}

} // namespace ui

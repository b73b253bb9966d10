// The program's message box leaves its title bar room for the whole title:
// the window manager draws the title in a bold face beside the window's icon
// and its buttons, and elides it ("Dic…ne") when the box is narrower.
#include "ui/Prompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

struct Seen {
    QString title;
    int width = 0;
};

// Shows the message and reads the box while it is up, then answers it.
Seen show(const ui::Message& m)
{
    Seen seen;
    QTimer::singleShot(0, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        seen.title = box->windowTitle();
        seen.width = box->width();
        box->buttons().first()->click();
    });
    ui::QtPrompt prompt;
    prompt.message(m);
    return seen;
}

// The title in a bold face, with room for an icon and three title-bar
// buttons of about one and a half lines each.
int titleBarNeeds(const QString& title)
{
    QFont f = QApplication::font();
    f.setBold(true);
    const QFontMetrics fm(f);
    return fm.horizontalAdvance(title) + 6 * fm.height();
}

} // namespace

TEST(PromptBox, TheBoxIsWideEnoughForItsWholeTitle)
{
    const ui::Message cases[] = {
        {"Saved.", ui::kTitle, ui::Buttons::Ok, ui::Icon::None, {}},
        {"OK?", ui::kTitle, ui::Buttons::YesNo, ui::Icon::Question, {}},
        {"No.", ui::kErrorTitle, ui::Buttons::Ok, ui::Icon::Critical, {}},
        {"Retry?", "Drive Not Ready", ui::Buttons::RetryCancel, ui::Icon::Warning, {}},
        {"", ui::kTitle, ui::Buttons::Ok, ui::Icon::Information, {}},
    };
    for (const ui::Message& m : cases) {
        SCOPED_TRACE(m.title.toStdString() + " / " + m.text.toStdString());
        const Seen seen = show(m);
        ASSERT_EQ(seen.title, m.title);
        EXPECT_GE(seen.width, titleBarNeeds(m.title));
    }
}

// A long text still wraps as before: the room for the title adds no width to it.
TEST(PromptBox, ALongTextStillWraps)
{
    const QString text = QString("A line of a long message. ").repeated(40);
    const Seen seen = show({text, ui::kTitle, ui::Buttons::Ok, ui::Icon::None, {}});
    EXPECT_LT(seen.width, QFontMetrics(QApplication::font()).horizontalAdvance(text));
}

// The program's small dialogs are fixed dialogs to a window manager: a title
// and a close box, and no minimise or maximise button, which a window
// manager draws unless the flags it reads say otherwise.
#include "ui/Dialog.h"

#include <QCoreApplication>
#include <QWindow>
#include <gtest/gtest.h>

TEST(DialogFlags, ADialogAsksForItsTitleAndCloseBoxOnly)
{
    ui::Dialog d;
    d.setFixedSize(200, 100);
    d.show();
    ASSERT_NE(d.windowHandle(), nullptr);
    for (const Qt::WindowFlags flags : {d.windowFlags(), d.windowHandle()->flags()}) {
        EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
        // Without the customising flag a window manager is free to add its own buttons.
        EXPECT_TRUE(flags.testFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint));
        EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    }
    d.close();
}

// Where a window manager minimises a modal dialog all the same, it comes
// straight back up: the window under it would stay blocked out of the
// user's reach. (One that leaves the program free may stay minimised.)
TEST(DialogFlags, AModalDialogMinimisedComesBackUp)
{
    ui::Dialog d;
    d.setFixedSize(200, 100);
    d.setModal(true);
    d.show();
    d.setWindowState(d.windowState() | Qt::WindowMinimized);
    ASSERT_TRUE(d.isMinimized());
    for (int turns = 0; turns < 100 && d.isMinimized(); ++turns) QCoreApplication::processEvents();
    EXPECT_FALSE(d.isMinimized());
    EXPECT_TRUE(d.isVisible());
    d.close();
}

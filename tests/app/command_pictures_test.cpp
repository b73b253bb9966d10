// The command buttons of every screen are pictures: a record screen's show
// their picture without a caption and are named by their tool tips; a list
// screen's show their picture with their label drawn in it. Every picture
// must have been drawn from its file: a drawing that fails to load leaves
// its button blank, and fails here.
#include "app/ScreenNames.h"
#include "app/frmWelcome.h"
#include "support/ProgramWindow.h"
#include "ui/Pictures.h"

#include <QCoreApplication>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

void settle()
{
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// Whether the button shows a picture with painted pixels.
::testing::AssertionResult showsPicture(const QPushButton* b)
{
    if (b->icon().isNull()) return ::testing::AssertionFailure() << "its picture did not load";
    const QImage image = b->icon().pixmap(b->iconSize()).toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "its picture is blank";
}

// Whether the button's picture was drawn: a picture was given, and the icon
// it shows has painted pixels.
::testing::AssertionResult drawn(const QPushButton* b)
{
    if (ui::pictureOf(b).isEmpty()) return ::testing::AssertionFailure() << "no picture was given";
    return showsPicture(b) << " (" << ui::pictureOf(b).toStdString() << ")";
}

struct RecordScreenButtons {
    QString screen;
    QStringList buttons;
};

struct LabelledButton {
    const char* name;
    const char* label;
    char letter;   // underlined: the screen's Alt key for it
};

} // namespace

TEST(CommandPictures, RecordScreenButtonsArePicturesWithoutCaptions)
{
    const QStringList row = {"cmdFindPrev", "cmdFindNext", "cmdSave",  "cmdDelete", "cmdGrid",
                             "cmdPrint",    "cmdPrintPopup", "cmdHelp", "cmdClose", "cmdCancel"};
    const std::vector<RecordScreenButtons> screens = {
        {app::screens::frmInvoice, row + QStringList{"cmdSend", "cmdAdd", "cmdArchive", "cmdEmail", "cmdOpenGrid",
                                                      "cmdOpenGrid2", "cmdDateOpen"}},
        {app::screens::frmInvoiceArchive, row + QStringList{"cmdEmail", "cmdOpenGrid"}},
        {app::screens::frmExpenditures, row + QStringList{"cmdAdd", "cmdArchive", "cmdOpenGrid", "cmdDateOpen",
                                                           "cmdDateClose"}},
        {app::screens::frmExpendituresArchive, row + QStringList{"cmdOpenGrid", "cmdDateOpen", "cmdDateClose"}},
        // The accounts screen has no list of its own, but its activity's buttons.
        {app::screens::frmAccounts, QStringList{"cmdFindPrev", "cmdFindNext", "cmdAdd", "cmdSave", "cmdDelete",
                                                "cmdPrint", "cmdPrintPopup", "cmdHelp", "cmdClose", "cmdCancel",
                                                "cmdReconcile", "cmdUpdate", "cmdSortGrid", "cmdCustomize",
                                                "cmdGoTo", "cmdRefGrid"}},
        {app::screens::frmRoutines, QStringList{"cmdFindPrev", "cmdFindNext", "cmdAdd", "cmdSave", "cmdDelete",
                                                "cmdGrid", "cmdHelp", "cmdClose", "cmdCancel", "cmdDateOpen",
                                                "cmdDateClose"}},
        {app::screens::frmCalendar, {"cmdPrint", "cmdHelp", "cmdClose"}},
        {app::screens::frmMainScreen, {"cmdPrint", "cmdPrintPopup"}},
    };
    testing_support::ProgramWindow program{{}};
    for (const RecordScreenButtons& s : screens) {
        SCOPED_TRACE(s.screen.toStdString());
        QWidget* w = program.mdi->openScreen(s.screen);
        settle();
        ASSERT_TRUE(w);
        for (const QString& name : s.buttons) {
            SCOPED_TRACE(name.toStdString());
            auto* b = w->findChild<QPushButton*>(name);
            ASSERT_TRUE(b);
            EXPECT_TRUE(b->text().isEmpty()) << b->text().toStdString();
            EXPECT_FALSE(b->toolTip().isEmpty());
            EXPECT_TRUE(drawn(b));
            // The picture stays inside its button.
            EXPECT_LE(b->iconSize().width(), b->width() - 2);
            EXPECT_LE(b->iconSize().height(), b->height() - 2);
        }
        program.mdi->screens().close(s.screen);
        settle();
    }
}

TEST(CommandPictures, ListScreenButtonsArePicturesWithTheirLabels)
{
    const QStringList lists = {app::screens::GridClients,       app::screens::GridInvoice,
                               app::screens::GridInvoiceArch,   app::screens::GridPayment,
                               app::screens::GridPaymentArch,   app::screens::GridExpenditures,
                               app::screens::GridExpendituresArch, app::screens::GridRoutines};
    const std::vector<LabelledButton> labelled = {
        {"cmdDelete", "Delete Selected Records", 'D'},
        {"cmdPrint", "Print Selected Records", 'I'},
        {"cmdPrintScreen", "Print Screen", 'N'},
        {"cmdCustomize", "Customize", 'U'},
        {"cmdHelp", "Help", 'H'},
        {"cmdClose", "Close", 'C'},
    };
    testing_support::ProgramWindow program{{}};
    for (const QString& name : lists) {
        SCOPED_TRACE(name.toStdString());
        QWidget* w = program.mdi->openScreen(name);
        settle();
        ASSERT_TRUE(w);
        // Beside the list's own command Delete takes half the row: its first word, its whole name in its tip.
        const bool halfRow = w->findChild<QPushButton*>("cmdArchive") || w->findChild<QPushButton*>("cmdEmail");
        for (const LabelledButton& l : labelled) {
            SCOPED_TRACE(l.name);
            auto* b = w->findChild<QPushButton*>(l.name);
            ASSERT_TRUE(b);
            EXPECT_TRUE(b->text().isEmpty()) << b->text().toStdString();
            if (halfRow && QString(l.name) == "cmdDelete") {
                EXPECT_EQ(ui::labelOf(b), "Delete");
                EXPECT_EQ(b->toolTip(), l.label);
            } else {
                EXPECT_EQ(ui::labelOf(b), l.label);
            }
            EXPECT_EQ(ui::underlinedLetterOf(b), QChar(l.letter));
            EXPECT_FALSE(b->toolTip().isEmpty());
            EXPECT_TRUE(drawn(b));
        }
        // The go-to button names where it goes; the archive move its rows.
        auto* goTo = w->findChild<QPushButton*>("cmdGoTo");
        ASSERT_TRUE(goTo);
        EXPECT_TRUE(ui::labelOf(goTo).startsWith("Go To")) << ui::labelOf(goTo).toStdString();
        EXPECT_EQ(ui::underlinedLetterOf(goTo), QChar('T'));
        EXPECT_TRUE(drawn(goTo));
        if (auto* archive = w->findChild<QPushButton*>("cmdArchive")) {
            EXPECT_EQ(ui::labelOf(archive), "Archive");
            EXPECT_EQ(archive->toolTip(), "Archive Selected Records");
            EXPECT_EQ(ui::underlinedLetterOf(archive), QChar('R'));
            EXPECT_TRUE(drawn(archive));
        }
        auto* entry = w->findChild<QPushButton*>("cmdEntryForm");
        if (entry && entry->isVisibleTo(w)) {
            EXPECT_EQ(ui::labelOf(entry), "Entry Form");
            EXPECT_TRUE(drawn(entry));
        }
        // The report list's arrow and Excel are pictures alone.
        for (const char* only : {"cmdPrintPopup", "cmdXLS"}) {
            SCOPED_TRACE(only);
            auto* b = w->findChild<QPushButton*>(only);
            ASSERT_TRUE(b);
            EXPECT_TRUE(b->text().isEmpty());
            EXPECT_FALSE(b->toolTip().isEmpty());
            EXPECT_TRUE(drawn(b));
        }
        program.mdi->screens().close(name);
        settle();
    }
}

// The archived payments list labels its go-to as where it leads.
TEST(CommandPictures, ThePaymentListsGoToTheClientRecord)
{
    testing_support::ProgramWindow program{{}};
    for (const QString& name : {app::screens::GridPayment, app::screens::GridPaymentArch}) {
        QWidget* w = program.mdi->openScreen(name);
        settle();
        ASSERT_TRUE(w);
        EXPECT_EQ(ui::labelOf(w->findChild<QPushButton*>("cmdGoTo")), "Go To Client Record");
        program.mdi->screens().close(name);
        settle();
    }
}

// The Selection Menu's buttons show their pictures beside their captions.
TEST(CommandPictures, TheSelectionMenuButtonsShowTheirPictures)
{
    testing_support::ProgramWindow program{{}};
    settle();
    app::frmWelcome* menu = program.mdi->selectionMenu();
    ASSERT_TRUE(menu);
    for (const char* name : {"cmdMainScreen", "cmdInvoice", "cmdExpenditures", "cmdClients", "cmdScheduler",
                             "cmdAccounts", "cmdHelp", "cmdClose"}) {
        SCOPED_TRACE(name);
        auto* b = menu->findChild<QPushButton*>(name);
        ASSERT_TRUE(b);
        EXPECT_TRUE(showsPicture(b));
    }
    // The program's own icon on its window.
    EXPECT_FALSE(program.mdi->windowIcon().pixmap(32, 32).isNull());
}

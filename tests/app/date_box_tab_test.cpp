// A date typed into a screen's date box and left by Tab: what the user types
// next lands in the box that follows it, as it does after Enter. The picture
// buttons beside the box open the calendar for the mouse and never take the
// keys typed after the date.
#include "app/ScreenNames.h"
#include "support/ProgramWindow.h"
#include "support/Regions.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

void settle()
{
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

QString textOf(QWidget* w)
{
    if (auto* line = qobject_cast<QLineEdit*>(w)) return line->text();
    if (auto* notes = qobject_cast<QPlainTextEdit*>(w)) return notes->toPlainText();
    return {};
}

struct DateBoxCase {
    QString screen;
    const char* row;       // the record the screen shows
    const char* dateBox;
    const char* typedDate;
    const char* nextBox;     // where Tab, as Enter, leads from the date
    const char* typedNext;   // null where the next is the screen's command, not a box
};

} // namespace

TEST(DateBoxTab, WhatIsTypedAfterTabFromADateLandsInTheNextBox)
{
    testing_support::RegionScope region(QLocale(QLocale::English, QLocale::UnitedStates));
    const std::vector<DateBoxCase> cases = {
        {app::screens::frmInvoice, "INSERT INTO Invoices ([Invoice Number]) VALUES ('00101')", "txtDate",
         "5/2/2024", "txtMyName", "Jo"},
        {app::screens::frmInvoiceArchive, "INSERT INTO InvoicesArchive ([Invoice Number]) VALUES ('00100')",
         "txtDate", "5/2/2024", "txtMyName", "Jo"},
        {app::screens::frmExpenditures,
         "INSERT INTO Expenditures (Category, [Date], Description) VALUES ('Supplies', '2024-05-01', 'Paper')",
         "txtDate", "5/2/2024", "txtTime", "9"},
        {app::screens::frmExpendituresArchive,
         "INSERT INTO ExpendituresArchive (Category, [Date], Description) VALUES ('Supplies', '2024-05-01', 'Ink')",
         "txtDate", "5/2/2024", "txtTime", "9"},
        {app::screens::frmRoutines,
         "INSERT INTO Routines (Event, Time, Duration, Days) VALUES ('Swim', '07:00 AM', '1.0 Hours', 'M')",
         "rtbExclusions", "5/2/2024;", "cmdSave", nullptr},
    };
    for (const DateBoxCase& c : cases) {
        SCOPED_TRACE(c.screen.toStdString());
        testing_support::ProgramWindow program{{c.row}};
        QWidget* screen = program.mdi->openScreen(c.screen);
        ASSERT_TRUE(screen);
        settle();
        auto* date = screen->findChild<QWidget*>(c.dateBox);
        auto* next = screen->findChild<QWidget*>(c.nextBox);
        ASSERT_TRUE(date && next);
        date->setFocus();
        settle();
        ASSERT_EQ(QApplication::focusWidget(), date);
        QTest::keyClick(date, Qt::Key_A, Qt::ControlModifier);   // over what the record holds
        QTest::keyClicks(date, c.typedDate);
        QTest::keyClick(date, Qt::Key_Tab);
        settle();
        QWidget* landed = QApplication::focusWidget();
        EXPECT_EQ(landed, next) << "Tab went to " << (landed ? landed->objectName().toStdString() : "nothing");
        if (c.typedNext) {
            if (landed) QTest::keyClicks(landed, c.typedNext);
            EXPECT_TRUE(textOf(next).contains(c.typedNext)) << textOf(next).toStdString();
        }
        EXPECT_TRUE(textOf(date).contains(c.typedDate)) << textOf(date).toStdString();
        // The buttons beside the date still open the calendar for the mouse.
        auto* open = screen->findChild<QPushButton*>("cmdDateOpen");
        ASSERT_TRUE(open);
        QTest::mouseClick(open, Qt::LeftButton);
        settle();
        bool shown = false;
        for (auto* calendar : screen->findChildren<QCalendarWidget*>()) shown = shown || calendar->isVisible();
        EXPECT_TRUE(shown) << "a click on the calendar button left the calendar closed";
    }
}

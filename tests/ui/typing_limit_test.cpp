// A box's typing limit, as the user meets it: keys typed inside the text go
// where the cursor stands, and a listed entry longer than the limit is put in
// the box whole when it is picked.
#include "ui/Controls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

namespace {

// A shown, active window holding the control under test.
struct Window {
    QWidget w;
    Window()
    {
        w.resize(400, 100);
        w.show();
        QApplication::setActiveWindow(&w);
    }
};

} // namespace

TEST(TypingLimit, KeysTypedInsideTheTextGoWhereTheCursorStands)
{
    struct Case {
        const char* what;
        int limit;
        QString shown;                      // what the program puts in the box
        std::function<void(QLineEdit*)> keys;
        QString expected;
        int cursor;
    };
    const Case cases[] = {
        {"three letters two from the end", 50, "Marie",
         [](QLineEdit* e) {
             e->end(false);
             QTest::keyClick(e, Qt::Key_Left);
             QTest::keyClick(e, Qt::Key_Left);
             QTest::keyClicks(e, "XYZ");
         },
         "MarXYZie", 6},
        {"Home, Delete, a letter", 50, "Etude Moreau",
         [](QLineEdit* e) {
             QTest::keyClick(e, Qt::Key_Home);
             QTest::keyClick(e, Qt::Key_Delete);
             QTest::keyClicks(e, "E");
         },
         "Etude Moreau", 1},
        {"a shown text longer than the limit, shortened in its middle", 5, "Marie Curie",
         [](QLineEdit* e) {
             e->setCursorPosition(5);
             QTest::keyClick(e, Qt::Key_Backspace);
             QTest::keyClick(e, Qt::Key_Backspace);
             QTest::keyClick(e, Qt::Key_Left);
             QTest::keyClick(e, Qt::Key_Delete);
         },
         "Ma Curie", 2},
        {"a selection typed over inside the text", 50, "3 rue des Lilas bis",
         [](QLineEdit* e) {
             e->setSelection(2, 3);
             QTest::keyClicks(e, "av.");
         },
         "3 av. des Lilas bis", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Window win;
        auto* box = new QLineEdit(&win.w);
        box->show();
        ui::limitTyping(box, c.limit);
        ui::setBoxText(box, c.shown);
        box->setFocus();
        c.keys(box);
        EXPECT_EQ(box->text().toStdString(), c.expected.toStdString());
        EXPECT_EQ(box->cursorPosition(), c.cursor);
    }
}

TEST(TypingLimit, KeysTypedInsideAListsTextGoWhereTheCursorStands)
{
    Window win;
    QComboBox* list = ui::typingList(&win.w);
    list->addItems({"Paris", "Lyon"});
    list->show();
    ui::limitTyping(list, 30);
    ui::setValueOf(list, "Paris");
    list->setFocus();
    list->lineEdit()->setCursorPosition(3);
    QTest::keyClicks(list->lineEdit(), "PQ");
    EXPECT_EQ(list->currentText().toStdString(), "ParPQis");
}

// The list writes a picked entry into its box through the box's typing limit,
// which would cut an entry longer than it: the box must show it whole, the
// first entry as much as any other.
TEST(TypingLimit, APickedEntryLongerThanTheLimitStandsWhole)
{
    const QString longFirst = "Office Supplies and Stationery";
    const QString longThird = "Professional Development Courses";
    struct Case {
        const char* what;
        std::function<void(QComboBox*)> pick;
        QString expected;
    };
    const Case cases[] = {
        {"the first entry by the Down key from an empty box",
         [](QComboBox* l) { QTest::keyClick(l, Qt::Key_Down); }, longFirst},
        {"the first entry chosen in the open list",
         [](QComboBox* l) {
             l->showPopup();
             QAbstractItemView* v = l->view();
             v->setCurrentIndex(v->model()->index(0, 0));
             QTest::keyClick(v, Qt::Key_Return);
         },
         longFirst},
        {"the third entry chosen in the open list",
         [](QComboBox* l) {
             l->showPopup();
             QAbstractItemView* v = l->view();
             v->setCurrentIndex(v->model()->index(2, 0));
             QTest::keyClick(v, Qt::Key_Return);
         },
         longThird},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Window win;
        QComboBox* list = ui::typingList(&win.w);
        list->addItems({longFirst, "Rent", longThird});
        list->setCurrentIndex(-1);
        list->show();
        ui::limitTyping(list, 10);
        list->setFocus();
        c.pick(list);
        EXPECT_EQ(list->currentText().toStdString(), c.expected.toStdString());
        EXPECT_EQ(list->lineEdit()->text().toStdString(), c.expected.toStdString());
        // What the user types next still stops at the limit.
        list->lineEdit()->selectAll();
        QTest::keyClicks(list->lineEdit(), "abcdefghijklmno");
        EXPECT_EQ(list->currentText().toStdString(), "abcdefghij");
    }
}

// A box of one line takes a tab or a line break put into it as a space: a
// text pasted from a table or a letter keeps its words apart, and what the
// box hands on holds no character that would break a line or a column of
// what it is written into. A box in a list and a grid's cell are such boxes.
TEST(OneLineBoxes, TakeAPastedTabOrLineBreakAsASpace)
{
    struct Case {
        const char* what;
        QString pasted, expected;
    };
    const Case cases[] = {
        {"a tab", "Pages\t12", "Pages 12"},
        {"a line feed", "Proofreading\nchapter 3", "Proofreading chapter 3"},
        {"a carriage return and line feed as one", "Letter to\r\nMr Smith", "Letter to Mr Smith"},
        {"a lone carriage return", "one\rtwo", "one two"},
        {"the Unicode line and paragraph separators", QString("a") + QChar(0x2028) + "b" + QChar(0x2029) + "c",
         "a b c"},
        {"several, the cursor after the paste", "x\ty\n", "x y "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Window win;
        auto* box = new QLineEdit(&win.w);
        QComboBox* list = ui::typingList(&win.w);
        box->show();
        list->show();
        for (QLineEdit* e : {box, list->lineEdit()}) {
            e->setText("<>");
            e->setFocus();
            e->setCursorPosition(1);
            QGuiApplication::clipboard()->setText(c.pasted);
            QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(e->text().toStdString(), ("<" + c.expected + ">").toStdString());
            EXPECT_EQ(e->cursorPosition(), 1 + c.expected.size());
            // The rest of the typing goes on where the cursor stands.
            QTest::keyClicks(e, "Z");
            EXPECT_EQ(e->text().toStdString(), ("<" + c.expected + "Z>").toStdString());
        }
    }
}

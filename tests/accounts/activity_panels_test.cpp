// The accounts screen's activity through its two panels, driven as a user
// drives them inside the main window: sorting, filtering and summing a known
// set of expenditures, and choosing, moving and keeping its columns.
#include "AccountScreenFixture.h"
#include "grids/SortSearch.h"
#include "support/Pictures.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace account_test;

namespace {

struct ActivityPanels : AccountScreen {
    qint64 add(const char* date, const char* category, const char* description, const char* cost,
               const QVariant& check, const QString& account = "Checking")
    {
        file().execute("INSERT INTO Expenditures (Category, [Date], Account, Description, Cost, [Check No], Posted) "
                       "VALUES (?, ?, ?, ?, ?, ?, 'NO')",
                       {category, date, account, description, cur(cost).toVariant(), check});
        return file().lastInsertId();
    }
    // Checking's five expenditures (three of one date) and one of Savings.
    void knownFile()
    {
        addAccount(file(), "Checking", "Checking", cur("500"));
        addAccount(file(), "Savings", "Checking", cur("50"));
        add("2024-05-01", "Supplies", "Ink", "10", "CK-0042");
        add("2024-05-03", "Travel", "Train", "25.50", "CK-7");
        add("2024-05-03", "Supplies", "Paper", "4.25", "100");
        add("2024-04-20", "Meals", "Lunch", "12", QVariant());
        add("2024-05-03", "Supplies", "Pens", "3", QVariant());
        add("2024-05-02", "Supplies", "Elsewhere", "99", "1", "Savings");
    }
    // One column of every activity row, in the order the list holds them.
    static QStringList column(frmAccounts* s, const QString& header)
    {
        const grids::ListEngine& e = s->activity()->engine();
        const int c = int(e.headers().indexOf(header));
        QStringList out;
        for (int p = 0; p < e.count(); ++p) out << e.rowCells(p).value(c);
        return out;
    }
    static QStringList items(const QComboBox* box)
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
        return out;
    }
    static void choose(QComboBox* box, const QString& text)
    {
        const int i = box->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        box->setCurrentIndex(i);
    }
    // Column, operator and value, then Filter; the panel opened first as the user opens it.
    static void filter(frmAccounts* s, const QString& field, const QString& op, const QString& value)
    {
        s->cmdSortGrid->click();
        grids::SortSearch& p = s->sortSearch();
        choose(p.cboField, field);
        choose(p.cboOperator, op);
        p.txtValue->setText(value);
        p.cmdSearch->click();
    }
    static void shot(QWidget* w, const QString& name) { testing_support::keepPicture(*w, name); }
};

const QStringList kNewestFirst{"Train", "Paper", "Pens", "Ink", "Lunch"};

} // namespace

TEST_F(ActivityPanels, SortFilterAndSumOnAKnownFile)
{
    knownFile();
    auto* s = open();
    ASSERT_NE(s, nullptr);
    grids::SortSearch& p = s->sortSearch();
    // The expiration date stands on its own row under the Credit Line, clear of the Type frame.
    EXPECT_GT(s->txtExpiration->y(), s->txtCredit->y());
    for (QWidget* w : s->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != s->txtExpiration && w->isVisible() && !w->inherits("QLabel"))
            EXPECT_FALSE(w->geometry().intersects(s->txtExpiration->geometry())) << w->objectName().toStdString();
    // Newest first; the three of one date in the order they were entered.
    EXPECT_EQ(column(s, "Description"), kNewestFirst);
    EXPECT_EQ(items(p.Combo1), (QStringList{"Date", "Category", "Description", "Cost"}));
    EXPECT_EQ(items(p.cboField), items(p.Combo1));
    EXPECT_FALSE(s->frmPopupSort->isVisible());

    // Alt+O opens the panel; "Date" sorts as a date, any other column as text or by number.
    s->AltKey(Qt::Key_O);
    EXPECT_TRUE(s->frmPopupSort->isVisible());
    EXPECT_FALSE(p.optText->isEnabled() || p.optNumeric->isEnabled() || p.optText->isChecked());
    shot(s, "accounts-sort-panel.png");
    choose(p.Combo1, "Description");
    p.Combo1_Click();
    EXPECT_TRUE(p.optText->isEnabled() && p.optText->isChecked());
    p.cmdSort1->click();
    EXPECT_FALSE(s->frmPopupSort->isVisible());
    EXPECT_EQ(column(s, "Description"), (QStringList{"Ink", "Lunch", "Paper", "Pens", "Train"}));
    EXPECT_EQ(p.Combo1->currentText(), "Description");
    EXPECT_EQ(p.cboField->currentIndex(), 0);

    // Cost descending by its value, then ascending by the number its digits make.
    s->cmdSortGrid->click();
    choose(p.Combo1, "Cost");
    p.Combo1_Click();
    p.cmdSort2->click();
    EXPECT_EQ(column(s, "Description"), (QStringList{"Train", "Lunch", "Ink", "Paper", "Pens"}));
    s->cmdSortGrid->click();
    p.optNumeric->setChecked(true);
    p.cmdSort1->click();
    std::vector<double> numbers;
    for (const QString& n : column(s, "ToNumber")) numbers.push_back(n.toDouble());
    EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));
    EXPECT_EQ(numbers.at(column(s, "Description").indexOf("Paper")), 425);
    EXPECT_TRUE(file().scalar("SELECT ToNumber FROM Expenditures WHERE Description = 'Elsewhere'").isNull());

    // Filters add up; each closes the panel and keeps its column chosen.
    s->AltKey(Qt::Key_O);
    choose(p.Combo1, "Date");
    p.Combo1_Click();
    p.cmdSort2->click();
    filter(s, "Category", "[=] Equals", "Supplies");
    EXPECT_FALSE(s->frmPopupSort->isVisible());
    EXPECT_EQ(column(s, "Description"), (QStringList{"Paper", "Pens", "Ink"}));
    EXPECT_EQ(p.cboField->currentText(), "Category");
    filter(s, "Cost", "[>] Greater than", "3.50");
    EXPECT_EQ(column(s, "Description"), (QStringList{"Paper", "Ink"}));
    // One that finds nothing says so and leaves the rows as they were.
    prompt.clear();
    filter(s, "Description", "[Like]", "zz");
    EXPECT_EQ(prompt.lastText(), "Unable to find the entered value.");
    EXPECT_EQ(column(s, "Description"), (QStringList{"Paper", "Ink"}));
    EXPECT_FALSE(s->frmPopupSort->isVisible());

    // Values that cannot be searched leave everything as it is, the panel open.
    struct Refused {
        const char* field;
        const char* op;
        const char* value;
        const char* message;
    };
    const Refused refused[] = {
        {"Date", "[=] Equals", "not a date", "A valid Date format must be entered to search this date column."},
        {"Cost", "[=] Equals", "abc", "A valid currency value must be entered to search this column."},
        {"Category", "[=] Equals", "", "Enter a Value or Expression to search"},
        {"Cost", "[Like]", "3", "Search effort was unsuccessful"},
    };
    for (const Refused& r : refused) {
        filter(s, r.field, r.op, r.value);
        EXPECT_EQ(prompt.lastText(), r.message) << r.value;
        EXPECT_TRUE(s->frmPopupSort->isVisible()) << r.value;
        EXPECT_EQ(column(s, "Description"), (QStringList{"Paper", "Ink"})) << r.value;
    }

    // The sum goes over every row of the filtered activity and leaves the panel open.
    choose(p.cboField, "Cost");
    p.cmdSum->click();
    EXPECT_EQ(p.txtValue->text(), "Sum = " + cur("14.25").format());
    EXPECT_TRUE(s->frmPopupSort->isVisible());
    choose(p.cboField, "Date");
    p.cmdSum->click();
    EXPECT_EQ(p.txtValue->text(), "Sum = 0");

    // The focus going to another control closes the panel.
    s->activateWindow();
    s->txtName->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), s->txtName);
    EXPECT_FALSE(s->frmPopupSort->isVisible());

    // The summary printout names the filter.
    const QString text = printToPdf(s);
    EXPECT_TRUE(text.simplified().contains("Filtered for: Category = Supplies And Cost > 3.5"))
        << text.left(600).toStdString();

    // Refresh Grid drops both filters and keeps the sort.
    s->AltKey(Qt::Key_G);
    EXPECT_EQ(column(s, "Description"), kNewestFirst);
    s->AltKey(Qt::Key_O);
    choose(p.Combo1, "Description");
    p.Combo1_Click();
    p.cmdSort1->click();
    filter(s, "Category", "[<>] Not Equal to", "Supplies");
    EXPECT_EQ(column(s, "Description"), (QStringList{"Lunch", "Train"}));
    // Another account shows its own rows, and coming back shows all of this one's newest first.
    s->cmdFindNext_Click();
    EXPECT_EQ(column(s, "Description"), QStringList{"Elsewhere"});
    s->cmdFindPrev_Click();
    EXPECT_EQ(column(s, "Description"), kNewestFirst);
}

TEST_F(ActivityPanels, ChooserHidesAndMovesColumnsAndTheLayoutComesBack)
{
    knownFile();
    auto* s = open();
    ASSERT_NE(s, nullptr);
    grids::ListView* v = s->activity();
    EXPECT_EQ(v->columnWidths(), (QList<int>{0, 0, 1000, 2000, 2000, 1000, 0}));

    s->AltKey(Qt::Key_U);
    ASSERT_TRUE(s->frmpopupColumns->isVisible());
    grids::ColumnChooser& c = s->chooser();
    EXPECT_EQ(c.displayed(), (QStringList{"Date", "Category", "Description", "Cost"}));
    EXPECT_EQ(c.available(), (QStringList{"Item ID", "Check No", "Posted", "Receipt No", "Paid To"}));
    shot(s, "accounts-columns-panel.png");
    // Category out; Posted and Paid To in.
    c.List2->setCurrentRow(1);
    c.Command2->click();
    c.List1->setCurrentRow(c.available().indexOf("Posted"));
    c.Command1->click();
    c.List1->setCurrentRow(c.available().indexOf("Paid To"));
    c.Command1->click();
    c.cmdEnter->click();
    EXPECT_FALSE(s->frmpopupColumns->isVisible());
    const QStringList chosen{"Select", "Index", "Date", "Description", "Cost", "Posted", "Paid To", "ToNumber"};
    EXPECT_EQ(v->headerTexts(), chosen);
    EXPECT_EQ(v->columnWidths(), (QList<int>{0, 0, 1000, 2000, 1000, 600, 1500, 0}));
    EXPECT_EQ(items(s->sortSearch().Combo1), chosen.mid(2, 5));
    EXPECT_EQ(items(s->sortSearch().cboField), chosen.mid(2, 5));
    EXPECT_EQ(column(s, "Posted"), (QStringList{"NO", "NO", "NO", "NO", "NO"}));

    // Paid To dragged to the front: the query and both lists follow.
    v->MSFlexGrid1->horizontalHeader()->moveSection(6, 2);
    const QStringList moved{"Select", "Index", "Paid To", "Date", "Description", "Cost", "Posted", "ToNumber"};
    EXPECT_EQ(v->headerTexts(), moved);
    EXPECT_EQ(items(s->sortSearch().Combo1), moved.mid(2, 5));
    const QList<int> widths = v->columnWidths();

    // Closing keeps the layout; the next opening shows it again.
    s->close();
    QTest::qWait(20);
    EXPECT_EQ(one->state.settings->read("Grid Settings", "Accounts", "GridAccountNumFields"), "8");
    EXPECT_EQ(one->state.settings->read("Grid Settings", "Accounts", "GridAccountField0Name"), "Paid To");
    s = open();
    ASSERT_NE(s, nullptr);
    v = s->activity();
    EXPECT_EQ(v->headerTexts(), moved);
    EXPECT_EQ(v->columnWidths(), widths);
    EXPECT_EQ(items(s->sortSearch().Combo1), moved.mid(2, 5));
    EXPECT_EQ(items(s->sortSearch().cboField), moved.mid(2, 5));
    EXPECT_EQ(column(s, "Description"), kNewestFirst);

    // "<<" leaves Enter off, through Cancel and the next opening, until a column is chosen again.
    s->cmdCustomize->click();
    grids::ColumnChooser& again = s->chooser();
    again.Command4->click();
    EXPECT_FALSE(again.cmdEnter->isEnabled());
    again.cmdCancel->click();
    EXPECT_FALSE(s->frmpopupColumns->isVisible());
    EXPECT_EQ(v->headerTexts(), moved);
    s->cmdCustomize->click();
    EXPECT_FALSE(again.cmdEnter->isEnabled());
    EXPECT_EQ(again.displayed(), moved.mid(2, 5));
    // Default: the four columns, those already shown keeping their widths.
    again.cmdDefault->click();
    EXPECT_TRUE(again.cmdEnter->isEnabled());
    again.cmdEnter->click();
    EXPECT_EQ(v->headerTexts(), (QStringList{"Select", "Index", "Date", "Category", "Description", "Cost", "ToNumber"}));
    EXPECT_EQ(v->columnWidths(), (QList<int>{0, 0, 1000, 1500, 2000, 1000, 0}));
    shot(s, "accounts-activity.png");
}

// The printout's filter line names each condition as the user asked for it:
// quotes, brackets and parentheses in a typed value are part of it.
TEST_F(ActivityPanels, PrintoutNamesTheFilterAsTyped)
{
    knownFile();
    add("2024-05-04", "Supplies", "O'Brien [ink] (refill)", "7", QVariant());
    auto* s = open();
    ASSERT_NE(s, nullptr);
    filter(s, "Description", "[=] Equals", "O'Brien [ink] (refill)");
    ASSERT_EQ(column(s, "Description"), QStringList{"O'Brien [ink] (refill)"});
    const QString text = printToPdf(s).simplified();
    EXPECT_TRUE(text.contains("Filtered for: Description = O'Brien [ink] (refill)")) << text.left(600).toStdString();
}

// The activity's stored layout names the shown columns first and its three
// hidden columns after them (ToNumber, Select, Index); a layout stored that
// way is read back in its order, and one kept in the list screens' order (the
// row mark and the key first) still reads.
TEST_F(ActivityPanels, TheStoredLayoutListsTheShownColumnsFirst)
{
    knownFile();
    data::SettingsStore& store = *one->state.settings;
    const auto stored = [&] {
        QStringList out{store.read("Grid Settings", "Accounts", "GridAccountNumFields")};
        const int n = out.front().toInt();
        for (int i = 0; i < n; ++i)
            out << store.read("Grid Settings", "Accounts", QString("GridAccountField%1Name").arg(i)) + " "
                       + store.read("Grid Settings", "Accounts", QString("GridAccountField%1Width").arg(i));
        return out;
    };
    auto* s = open();
    ASSERT_NE(s, nullptr);
    s->close();
    QTest::qWait(20);
    EXPECT_EQ(stored(), (QStringList{"7", "Date 1000", "Category 2000", "Description 2000", "Cost 1000", "ToNumber 0",
                                     "Select 0", "Index 0"}));

    const struct {
        const char* name;
        QStringList keys;   // name and width of each column, in the stored order
        QStringList headers;
        QList<int> widths;
    } cases[] = {
        {"shown first",
         {"Cost 1100", "Paid To 1700", "Date 900", "ToNumber 0", "Select 0", "Index 0"},
         {"Select", "Index", "Cost", "Paid To", "Date", "ToNumber"},
         {0, 0, 1100, 1700, 900, 0}},
        {"kept in the list screens' order",
         {"Select 0", "Index 0", "Description 2200", "Cost 800", "ToNumber 0"},
         {"Select", "Index", "Description", "Cost", "ToNumber"},
         {0, 0, 2200, 800, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store.deleteSection("Grid Settings", "Accounts");
        store.write("Grid Settings", "Accounts", "GridAccountNumFields", QString::number(c.keys.size()));
        for (int i = 0; i < c.keys.size(); ++i) {
            const QString name = c.keys[i].section(' ', 0, -2), width = c.keys[i].section(' ', -1);
            store.write("Grid Settings", "Accounts", QString("GridAccountField%1Name").arg(i), name);
            store.write("Grid Settings", "Accounts", QString("GridAccountField%1Width").arg(i), width);
        }
        s = open();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->activity()->headerTexts(), c.headers);
        EXPECT_EQ(s->activity()->columnWidths(), c.widths);
        EXPECT_EQ(items(s->sortSearch().cboField), c.headers.mid(2, c.headers.size() - 3));
        s->close();
        QTest::qWait(20);
    }
    // Closing wrote the last one back shown columns first.
    EXPECT_EQ(stored(), (QStringList{"5", "Description 2200", "Cost 800", "ToNumber 0", "Select 0", "Index 0"}));
}

// Saving or cancelling an edit of the shown account that leaves its
// designation as it was keeps the activity's filter and order; a new
// designation shows that account's whole activity, newest first.
TEST_F(ActivityPanels, SavingOrCancellingTheSameAccountKeepsTheFilterAndTheOrder)
{
    knownFile();
    auto* s = open();
    ASSERT_NE(s, nullptr);
    grids::SortSearch& p = s->sortSearch();
    s->cmdSortGrid->click();
    choose(p.Combo1, "Description");
    p.Combo1_Click();
    p.cmdSort2->click();
    filter(s, "Category", "[=] Equals", "Supplies");
    const QStringList narrowed{"Pens", "Paper", "Ink"};
    ASSERT_EQ(column(s, "Description"), narrowed);

    // An edit of the street, saved.
    type(s->txtStreet, "1 Main Street");
    ASSERT_EQ(s->mode, app::Mode::Edit);
    s->cmdSave_Click();
    ASSERT_EQ(s->mode, app::Mode::Browse) << prompt.lastText().toStdString();
    EXPECT_EQ(column(s, "Description"), narrowed);

    // An edit of the city, cancelled.
    type(s->txtCity, "Springfield");
    ASSERT_EQ(s->mode, app::Mode::Edit);
    s->cmdCancel_Click();
    ASSERT_EQ(s->mode, app::Mode::Browse);
    EXPECT_EQ(column(s, "Description"), narrowed);

    // A new designation: its expenditures, all of them, newest first.
    type(s->txtDesignation, "Main Checking");
    s->cmdSave_Click();
    ASSERT_EQ(s->mode, app::Mode::Browse) << prompt.lastText().toStdString();
    EXPECT_EQ(column(s, "Description"), kNewestFirst);
}

// Esc is the column panel's Cancel: it closes the open panel and leaves the
// screen open; with the panel closed it does nothing.
TEST_F(ActivityPanels, EscCancelsTheColumnPanelAndNeverClosesTheScreen)
{
    knownFile();
    auto* s = open();
    ASSERT_NE(s, nullptr);
    const QPointer<frmAccounts> alive(s);
    s->activateWindow();
    s->txtName->setFocus();
    QApplication::processEvents();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    ASSERT_TRUE(alive);
    ASSERT_TRUE(s->isVisible());

    QTest::mouseClick(s->cmdCustomize, Qt::LeftButton);
    ASSERT_TRUE(s->frmpopupColumns->isVisible());
    const QStringList shown = items(s->sortSearch().Combo1);
    for (QWidget* from : {static_cast<QWidget*>(s->cmdCustomize), static_cast<QWidget*>(s->panels().chooser().List1)}) {
        SCOPED_TRACE(from->objectName().toStdString());
        if (!s->frmpopupColumns->isVisible()) QTest::mouseClick(s->cmdCustomize, Qt::LeftButton);
        from->setFocus();
        QApplication::processEvents();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QApplication::processEvents();
        ASSERT_TRUE(alive);
        ASSERT_TRUE(s->isVisible());
        EXPECT_FALSE(s->frmpopupColumns->isVisible());
        EXPECT_EQ(items(s->sortSearch().Combo1), shown);
    }
}

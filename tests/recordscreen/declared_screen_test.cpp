// A record screen of ten fields written as its three tables (placement,
// fields, commands) and one rule of its own, driven as a user would: every
// kind of field is shown, edited under the row's lock, saved exactly, put back
// by Cancel and cleared by Add, in every region.
#include "app/RecordScreen.h"
#include "data/Currency.h"
#include "data/Recordset.h"
#include "support/Regions.h"
#include "support/TestEnv.h"
#include "ui/DisplayText.h"
#include "ui/Layout.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using data::Currency;
using testing_support::TestEnv;

namespace {

// Wires three tables into the RecordScreen base: ui::build makes the controls, bindFields ties
// each to a column of Clients, and useCommands ties buttons to the base's add, save and cancel.
// Only two things are its own, the row source in OpenRecordset and the save rule in CheckFields.
// The test reaches controls by object name through get and button, so the names in the placement
// table are the keys for everything else.
class TermsCard : public app::RecordScreen {
public:
    explicit TermsCard(app::AppState& st) : RecordScreen(st, "Clients")
    {
        using ui::Make;
        // The two options name fraMethod as their parent, so their 120, 240 and 120, 540 are
        // measured inside the frame and not on the card.
        const ui::Controls c = ui::build(this, {
            {Make::TextBox, "txtName", "", 1200, 120, 3000, 285, {}, 50},
            {Make::TextBox, "txtStreet", "", 1200, 480, 3000, 285},
            {Make::TextBox, "txtCity", "", 1200, 840, 3000, 285},
            {Make::TextBox, "txtState", "", 1200, 1200, 600, 285},
            {Make::TextBox, "txtZip", "", 2400, 1200, 1800, 285},
            {Make::TextBox, "txtRate", "", 1200, 1560, 1500, 285},
            {Make::TextBox, "txtPaid", "", 1200, 1920, 1500, 285},
            {Make::TextBox, "txtChars", "", 1200, 2280, 600, 285},
            {Make::Check, "chkBlank", "Count Blank Lines", 1200, 2640, 2400, 255},
            {Make::Frame, "fraMethod", "Billing Method", 1200, 3000, 3000, 900},
            {Make::Option, "optGross", "Gross", 120, 240, 1200, 255, "fraMethod"},
            {Make::Option, "optCharacter", "Character", 120, 540, 1200, 255, "fraMethod"},
        });
        using app::FieldKind;
        // Billing Method is bound twice, once for each option: the text in a row is what the
        // column holds when that option is the checked one. The true on the Gross row marks the
        // choice a new record starts with.
        bindFields({
            {"Client Name", c["txtName"], FieldKind::Text, app::Typing::LooksUp},
            {"Street", c["txtStreet"]},
            {"City", c["txtCity"]},
            {"State", c["txtState"]},
            {"Postal Code", c["txtZip"]},
            {"Character Cost", c["txtRate"], FieldKind::Money},
            {"Last Payment Date", c["txtPaid"], FieldKind::Date},
            {"CharactersPerLine", c["txtChars"], FieldKind::Number},
            {"Blank Lines", c["chkBlank"], FieldKind::Check},
            {"Billing Method", c["optGross"], FieldKind::Option, app::Typing::Edits, {}, {}, "Gross", true},
            {"Billing Method", c["optCharacter"], FieldKind::Option, app::Typing::Edits, {}, {}, "Character"},
        });
        using namespace app;
        // Add and Save share one place, 120, 4200. That works because one belongs to Browsing and
        // the other to Changing, so the two are not shown together.
        useCommands({
            {"cmdAdd", "&Add", 120, 4200, 855, 495, Qt::Key_A, Browsing, Anytime, [this] { BeginAdd(); }},
            {"cmdSave", "&Save", 120, 4200, 855, 495, Qt::Key_S, Changing, Anytime, [this] { SaveRecord(); }},
            {"cmdCancel", "Cancel", 1080, 4200, 855, 495, Qt::Key_N, Changing, Anytime, [this] { CancelRecord(); }},
        });
        // Runs after the fields and commands are bound, since the first row is shown through them.
        // It also has to be called from this constructor: from the base's, a virtual call would
        // not yet reach the overrides below.
        LoadRows();
        RestoreButtons();
        mode = Mode::Browse;
    }
    // The search goes down through nested children, so the options inside the frame are found too.
    // A wrong name or type gives null, which the callers dereference unchecked.
    template <class T>
    T* get(const char* name) const { return findChild<T*>(name); }
    QPushButton* button(const char* name) const { return command(name); }

protected:
    std::unique_ptr<data::Recordset> OpenRecordset() override
    {
        return std::make_unique<data::Recordset>(state_.gDatabase, "SELECT * FROM Clients ORDER BY [Client Name]");
    }
    // The screen's own rule: a client billed by characters says how many make a line.
    bool CheckFields() override
    {
        // Returning false stops the save and leaves the mode as it was, so the typing stays and
        // the user can fill in the box and save again.
        if (get<QRadioButton>("optCharacter")->isChecked() && get<QLineEdit>("txtChars")->text().isEmpty()) {
            state_.prompt->info("Characters per Line cannot be blank.");
            return false;
        }
        return true;
    }
};

// The text must be a valid amount, because the parse result is dereferenced without a check.
Currency cur(const char* text) { return *Currency::parse(text); }

// Reads without a WHERE, so it is meaningful only while Clients holds a single row; once Bob is
// added the test names the client itself. NULL comes back as "(null)" to keep it apart from empty
// text.
std::string column(app::AppState& st, const char* name)
{
    const QVariant v = st.gDatabase->scalar(QString("SELECT [%1] FROM Clients").arg(name));
    // Money is stored as a whole number of ten-thousandths, so 125 in the file has to be converted
    // to read "0.0125".
    if (QString(name).endsWith("Cost")) {
        const auto c = Currency::fromVariant(data::Recordset::fromStorage(v, data::Kind::Money));
        return c ? c->toPlainString().toStdString() : "(null)";
    }
    return v.isNull() ? "(null)" : v.toString().toStdString();
}

void retype(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    // With everything selected, the first key typed replaces the old text. Empty text would send
    // no key at all, so Delete removes the selection instead.
    if (text.isEmpty()) QTest::keyClick(box, Qt::Key_Delete);
    else QTest::keyClicks(box, text);
}

} // namespace

TEST(DeclaredScreen, TenFieldsShownEditedSavedCancelledAndAdded)
{
    testing_support::inEveryRegion([](const testing_support::Region& region) {
        // A new environment for each region, so the rows saved under one are not there for the
        // next.
        TestEnv env;
        auto a = env.workstation("ALPHA", "1111");
        auto b = env.workstation("BETA", "2222");
        // Select is left out and so is NULL, meaning no workstation holds the row. The rate has
        // four decimals on purpose, more than its box shows.
        a->state.gDatabase->execute(
            "INSERT INTO Clients ([Client Name], Street, City, State, [Postal Code], [Character Cost], "
            "[Last Payment Date], CharactersPerLine, [Blank Lines], [Billing Method]) "
            "VALUES ('Ann', '1 Main St', 'York', 'NY', '10001', ?, '2026-03-04', 65, 1, 'Character')",
            {cur("0.0125").toVariant()});
        // Both cards load the same row before either edits it, each through its own workstation's
        // state.
        TermsCard card(**a), other(**b);
        card.show();

        // Shown: every kind in the region's forms.
        EXPECT_EQ(card.get<QLineEdit>("txtCity")->text(), "York");
        EXPECT_EQ(card.get<QLineEdit>("txtRate")->text(), ui::moneyText(cur("0.0125")));
        EXPECT_EQ(card.get<QLineEdit>("txtPaid")->text(), ui::dateText(QDate(2026, 3, 4)));
        EXPECT_EQ(card.get<QLineEdit>("txtChars")->text(), "65");
        EXPECT_TRUE(card.get<QCheckBox>("chkBlank")->isChecked());
        EXPECT_TRUE(card.get<QRadioButton>("optCharacter")->isChecked());
        EXPECT_TRUE(card.button("cmdAdd")->isVisible());
        EXPECT_FALSE(card.button("cmdSave")->isVisible());

        // Typing into any field takes the lock; the other workstation is refused.
        retype(card.get<QLineEdit>("txtCity"), "Leeds");
        ASSERT_EQ(card.mode, app::Mode::Edit);
        EXPECT_TRUE(card.button("cmdSave")->isVisible());
        other.TimerTick();
        QTest::keyClicks(other.get<QLineEdit>("txtState"), "X");
        EXPECT_EQ(other.mode, app::Mode::Browse);
        EXPECT_EQ(b->prompt->lastText(), "Record is currently locked by Computer: ALPHA.");

        // Saved: the typed values, and the four-decimal rate left as shown stays whole.
        QTest::mouseClick(card.get<QCheckBox>("chkBlank"), Qt::LeftButton);
        retype(card.get<QLineEdit>("txtChars"), "70");
        card.button("cmdSave")->click();
        EXPECT_EQ(card.mode, app::Mode::Browse) << a->prompt->lastText().toStdString();
        EXPECT_EQ(column(**a, "City"), "Leeds");
        // The box shows this rate to the cent, so storing its text would have turned 0.0125 into
        // 0.01.
        EXPECT_EQ(column(**a, "Character Cost"), "0.0125");
        EXPECT_EQ(column(**a, "CharactersPerLine"), "70");
        EXPECT_EQ(column(**a, "Blank Lines"), "0");
        EXPECT_EQ(column(**a, "Billing Method"), "Character");
        // The save has given the lock up, which lets the next retype start a fresh edit.
        EXPECT_EQ(column(**a, "Select"), "(null)");

        // Cancel puts every field back as stored.
        retype(card.get<QLineEdit>("txtRate"), testing_support::typedAmount("1.5", region.locale));
        QTest::mouseClick(card.get<QRadioButton>("optGross"), Qt::LeftButton);
        ASSERT_EQ(card.mode, app::Mode::Edit);
        card.button("cmdCancel")->click();
        EXPECT_EQ(card.get<QLineEdit>("txtRate")->text(), ui::moneyText(cur("0.0125")));
        EXPECT_TRUE(card.get<QRadioButton>("optCharacter")->isChecked());
        EXPECT_EQ(column(**a, "Character Cost"), "0.0125");

        // A retyped amount is saved to the cent its box shows, half away from zero.
        retype(card.get<QLineEdit>("txtRate"), testing_support::typedAmount("0.0150", region.locale));
        card.button("cmdSave")->click();
        // 0.0150 is one and a half cents, so the half goes up to 0.02.
        EXPECT_EQ(column(**a, "Character Cost"), "0.02");

        // Add clears every field (the group to its default), the screen's own rule holds the save.
        card.button("cmdAdd")->click();
        ASSERT_EQ(card.mode, app::Mode::Add);
        EXPECT_EQ(card.get<QLineEdit>("txtRate")->text(), "");
        EXPECT_FALSE(card.get<QCheckBox>("chkBlank")->isChecked());
        // The row shown before Add had Character checked, so this proves a reset and not a
        // leftover.
        EXPECT_TRUE(card.get<QRadioButton>("optGross")->isChecked());
        QTest::keyClicks(card.get<QLineEdit>("txtName"), "Bob");
        // Add left txtChars empty, so choosing Character here is what makes CheckFields refuse the
        // first save.
        QTest::mouseClick(card.get<QRadioButton>("optCharacter"), Qt::LeftButton);
        retype(card.get<QLineEdit>("txtRate"), testing_support::typedAmount("0.01", region.locale));
        card.button("cmdSave")->click();
        EXPECT_EQ(a->prompt->lastText(), "Characters per Line cannot be blank.");
        EXPECT_EQ(card.mode, app::Mode::Add);
        retype(card.get<QLineEdit>("txtChars"), "60");
        card.button("cmdSave")->click();
        EXPECT_EQ(card.mode, app::Mode::Browse);
        // Two clients exist now, hence the WHERE. The raw stored number is read: 0.01 times 10000
        // is 100.
        EXPECT_EQ(a->state.gDatabase->scalar("SELECT [Character Cost] FROM Clients WHERE [Client Name] = 'Bob'").toLongLong(),
                  100);   // as typed: a new row keeps nothing of the amount shown before
    });
}

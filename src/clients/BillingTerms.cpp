/*
 * Builds the input widgets for three ways of billing inside group boxes the caller supplies, and
 * returns plain pointers to those the screen works with. Small helpers create and place each kind
 * of widget, and the builder calls them frame by frame. Qt's parent ownership deletes the widgets
 * with their frames, so the pointers must not outlive them.
 */
#include "clients/BillingTerms.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace clients {

namespace {
QLineEdit* termBox(const char* name, QWidget* parent, int x, int y, int w)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setGeometry(x, y, w, 21);
    return e;
}
void termLabel(const QString& text, QWidget* parent, int x, int y)
{
    // Neither named nor returned: the parent frame alone keeps and deletes it.
    auto* l = new QLabel(text, parent);
    l->setGeometry(x, y, 120, 20);
}
QCheckBox* termCheck(const char* name, const QString& caption, QWidget* parent, int w)
{
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    c->setGeometry(8, 22, w, 20);
    return c;
}
} // namespace

BillingTermsControls buildBillingTerms(QGroupBox* gross, QGroupBox* chars, QGroupBox* hourly,
                                       const BillingTermsLook& look)
{
    BillingTermsControls c{};
    c.optGross = new QRadioButton(gross);
    c.optCharacters = new QRadioButton(chars);
    c.optHourly = new QRadioButton(hourly);
    c.optGross->setObjectName("optGross");
    c.optCharacters->setObjectName("optCharacters");
    c.optHourly->setObjectName("optHourly");
    // A frame without a parent owns the group itself, so the group always has an owner.
    auto* group = new QButtonGroup(gross->parentWidget() ? static_cast<QObject*>(gross->parentWidget()) : gross);
    // No button is checked here, so the group starts with no selection.
    for (QRadioButton* o : {c.optGross, c.optCharacters, c.optHourly}) {
        o->setGeometry(0, 0, 16, 16);
        group->addButton(o);
    }

    c.chkBlankLines = termCheck("chkBlankLines", "Count Blank Lines", gross, 134);
    termLabel("Cost per Line:", gross, 8, 50);
    c.txtGrossCost = termBox("txtGrossCost", gross, 8, 70, look.grossCostWidth);

    c.chkCountSpaces = termCheck("chkCountSpaces", "Count Blank Spaces", chars, 146);
    termLabel("Characters per Line:", chars, 8, 44);
    // The caption spans x 8 to 128 and this box starts at 122; created later, the box stacks above
    // that overlap.
    c.txtChar = termBox("txtChar", chars, 122, 43, 40);
    termLabel("Cost per Line:", chars, 8, 74);
    c.txtCharacterCost = termBox("txtCharacterCost", chars, 8, 94, 154);

    termLabel(look.hourlyCaption, hourly, 8, 24);
    c.txtHourlyCost = termBox("txtHourlyCost", hourly, 8, 46, 114);
    return c;
}

} // namespace clients

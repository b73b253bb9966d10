#pragma once

#include <QString>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;

namespace clients {

// The billing-terms controls shared by the clients tab and the Add Billing pop-up.
struct BillingTermsControls {
    QRadioButton *optGross, *optCharacters, *optHourly;
    QCheckBox *chkBlankLines, *chkCountSpaces;
    QLineEdit *txtGrossCost, *txtChar, *txtCharacterCost, *txtHourlyCost;
};

// The two screens lay the terms out alike but not identically.
struct BillingTermsLook {
    int grossCostWidth;
    QString hourlyCaption;
};

// Fills the three method frames (made by the caller, whose sizes differ per screen) with their option button at
// the caption's left end and their check boxes, captions and boxes. The three option buttons sit in separate frames,
// so one exclusive group (owned by the first frame's parent) keeps exactly one selected once one is: a click on
// the selected option leaves it selected.
BillingTermsControls buildBillingTerms(QGroupBox* gross, QGroupBox* chars, QGroupBox* hourly,
                                       const BillingTermsLook& look);

// The same, handing the controls to the screen's members of the same names.
template <class Screen>
void buildBillingTerms(Screen& s, QGroupBox* gross, QGroupBox* chars, QGroupBox* hourly, const BillingTermsLook& look)
{
    const BillingTermsControls c = buildBillingTerms(gross, chars, hourly, look);
    s.optGross = c.optGross;
    s.optCharacters = c.optCharacters;
    s.optHourly = c.optHourly;
    s.chkBlankLines = c.chkBlankLines;
    s.chkCountSpaces = c.chkCountSpaces;
    s.txtGrossCost = c.txtGrossCost;
    s.txtChar = c.txtChar;
    s.txtCharacterCost = c.txtCharacterCost;
    s.txtHourlyCost = c.txtHourlyCost;
}

} // namespace clients

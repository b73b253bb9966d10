#pragma once
// The "Check Document" tab of the Main Screen: counts one document for
// display only, by both line methods side by side, with the font changes the
// program-wide defaults select shown at one per change.
#include "app/AppState.h"
#include "counting/DocumentCount.h"
#include "counting/WordCount.h"

#include <QWidget>
#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace counting {

class WordCountTab : public QWidget {
    Q_OBJECT
public:
    WordCountTab(app::AppState& state, CountingState& counting, QWidget* parent = nullptr);
    ~WordCountTab() override;

    void setOpener(DocumentOpener open) { open_ = std::move(open); }
    // Sets the document's attributes to normal before it is counted (tests hand in their own).
    void setAttributeReset(AttributeReset reset) { makeNormal_ = std::move(reset); }
    // The first panel of the main window's status bar.
    void setStatusText(std::function<void(const QString&)> f) { statusText_ = std::move(f); }
    // Shows frmSettings2 modally; tests replace it.
    std::function<void()> showSettings;

    void cmdSelect_Click();
    void cmdCount_Click();
    void cmdCancelCount2_Click();
    void cmdSettings2_Click();
    // The number check of a rate or characters-per-line box; false when it refused the text.
    bool NumberCheck(QLineEdit* box);

    QPushButton* cmdSelect;
    QLineEdit* txtFilePath;
    QLineEdit *txtCharacters, *txtCostCharacter, *txtCostGross;
    QCheckBox *chkspace, *chkLine;
    QLabel *lblCharacterCount, *lblCharacterCost, *lblGrossCount, *lblGrossCost;
    std::array<QLabel*, 16> lblstat{};     // lblstat1 .. lblstat16
    QPushButton *cmdSettings2, *cmdCount, *cmdCancelCount2;
    QProgressBar* ProgressBar2;

private:
    void status(const QString& t) { if (statusText_) statusText_(t); }
    void idle();

    app::AppState& state_;
    CountingState& counting_;
    DocumentOpener open_ = defaultOpener();
    AttributeReset makeNormal_ = defaultAttributeReset();
    std::function<void(const QString&)> statusText_;
};

} // namespace counting

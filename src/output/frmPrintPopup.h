#pragma once
// "Print Options": prints a text its opener hands over (the calendar's day,
// week or month) with the chosen font, size, style, alignment and paper
// orientation, one-inch margins on every side; the choices can be stored as
// defaults (group Options, section Dictalyne).
#include "app/AppState.h"

#include "ui/Dialog.h"
#include <functional>
#include <memory>

class QComboBox;
class QPrinter;
class QRadioButton;
class QPushButton;
class QTextEdit;

namespace output {

struct PrintOptions {
    QString font;               // PrtFont
    QString size = "12";        // PrtSize
    QString style = "Regular";  // PrtStyle
    QString alignment = "Left"; // PrtAlignment
    QString orientation = "Portrait";   // PrtOrientation

    static PrintOptions read(const data::SettingsStore& settings);
    void write(data::SettingsStore& settings) const;
};

class frmPrintPopup : public ui::Dialog {
    Q_OBJECT
public:
    explicit frmPrintPopup(app::AppState& state, QWidget* parent = nullptr);

    QComboBox* cboFont;
    QComboBox* cboStyle;
    QComboBox* cboSize;
    QComboBox* cboAlignment;
    QRadioButton* optPortrait;
    QRadioButton* optLandscape;
    QPushButton* cmdDefault;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QTextEdit* RichTextBox1;    // the text to print; hidden

    void cmdOK_Click();
    void cmdDefault_Click();
    void cmdCancel_Click();

    // The printer OK prints on; nullptr when there is none. By default the
    // program's printer (app::ScreenServices::printer); tests print to a PDF file.
    std::function<std::unique_ptr<QPrinter>()> printerFactory;

    // After OK: whether a printer was found, and the pages it printed.
    bool printerMissing() const { return printerMissing_; }
    int pagesPrinted() const { return pagesPrinted_; }

    // Applies the chosen options to the whole text (OK's formatting steps).
    void FormatText();

    static const QStringList& styleEntries();
    static const QStringList& sizeEntries();
    static const QStringList& alignmentEntries();

private:
    void Load();
    app::AppState& state_;
    bool printerMissing_ = false;
    int pagesPrinted_ = 0;
};

} // namespace output

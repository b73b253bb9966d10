// The calendar's print options: stored choices, the whole-text formatting and
// printing inside one-inch margins.
#include "output/frmPrintPopup.h"
#include "support/TestEnv.h"
#include "support/Pictures.h"

#include <QComboBox>
#include <QFileInfo>
#include <QPrinter>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace output;
using testing_support::TestEnv;

namespace {

// Drives the print dialog as a user would and checks the choices it shows and stores, the
// formatting it applies to the text and the pages it prints. Each test gets a fresh workstation
// from the fixture, writes any settings it needs, and then builds a dialog whose printer factory
// is replaced by one that writes a PDF into the test folder. Settings go in before the dialog is
// opened, because the tests expect a new dialog to show what is stored at that moment. Results are
// read back from the dialog's controls, its page count, the settings and the PDF.
class PrintOptionsTest : public ::testing::Test {
protected:
    void SetUp() override { ws = env.workstation(); }
    void useSettings(std::initializer_list<std::pair<const char*, const char*>> values)
    {
        // Only the named keys are written, so a second call in the same test leaves the other keys
        // from the first call in place.
        for (const auto& [k, v] : values) ws->settings->write("Options", "Dictalyne", k, v);
    }
    std::unique_ptr<frmPrintPopup> open(const QString& text)
    {
        auto d = std::make_unique<frmPrintPopup>(ws->state);
        d->RichTextBox1->setPlainText(text);
        pdf = env.folder() + "/calendar.pdf";
        // The lambda captures the fixture, not the dialog, and runs only when a printer is asked
        // for. Until then printer stays null and no PDF is made here.
        d->printerFactory = [this] {
            auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
            p->setOutputFormat(QPrinter::PdfFormat);
            p->setOutputFileName(pdf);
            // This pointer is borrowed: ownership passes to the caller on return, so it may dangle
            // later and is fit only for a null check.
            printer = p.get();
            return p;
        };
        return d;
    }
    // Declared before ws, so it is destroyed after the workstation that was made from it.
    TestEnv env;
    std::unique_ptr<TestEnv::Workstation> ws;
    QString pdf;
    QPrinter* printer = nullptr;
};

TEST_F(PrintOptionsTest, FirstUseShowsTheDefaults)
{
    auto d = open("");
    EXPECT_EQ(d->windowTitle(), "Print Options");
    EXPECT_EQ(d->cboSize->currentText(), "12");
    EXPECT_EQ(d->cboStyle->currentText(), "Regular");
    EXPECT_EQ(d->cboAlignment->currentText(), "Left");
    EXPECT_TRUE(d->optPortrait->isChecked());
    ASSERT_GT(d->cboFont->count(), 0);
    const QString font = d->cboFont->currentText();
    // Installed fonts differ between machines, so either named font, or failing both the first
    // entry in the list, is accepted.
    EXPECT_TRUE(font == "Arial" || font == "Liberation Sans" || d->cboFont->currentIndex() == 0) << font.toStdString();
}

TEST_F(PrintOptionsTest, StoredChoicesComeBackAndUnknownValuesSelectNothing)
{
    useSettings({{"PrtSize", "18"}, {"PrtStyle", "Bold Italic"}, {"PrtAlignment", "Right"}, {"PrtOrientation", "Landscape"}});
    auto d = open("");
    EXPECT_EQ(d->cboSize->currentText(), "18");
    EXPECT_EQ(d->cboStyle->currentText(), "Bold Italic");
    EXPECT_EQ(d->cboAlignment->currentText(), "Right");
    EXPECT_TRUE(d->optLandscape->isChecked());

    // 13 is expected to match no entry in the size list, which gives index -1, and the lower-case
    // "portrait" tests that the comparison is case-sensitive.
    useSettings({{"PrtSize", "13"}, {"PrtOrientation", "portrait"}, {"PrtFont", "No Such Font"}});
    auto e = open("");
    EXPECT_EQ(e->cboSize->currentIndex(), -1);
    EXPECT_TRUE(e->optLandscape->isChecked()) << "anything but exactly Portrait is landscape";
    EXPECT_EQ(e->cboFont->currentIndex(), -1);
}

TEST_F(PrintOptionsTest, SetAsDefaultThenCancelStoresAndPrintsNothing)
{
    auto d = open("Monday");
    d->cboSize->setCurrentText("14");
    d->cboStyle->setCurrentText("Italic");
    d->cboAlignment->setCurrentText("Center");
    d->optLandscape->setChecked(true);
    d->cmdDefault_Click();
    // Cancelling after the store must neither undo the saved choices nor print, hence the check
    // that the PDF does not exist.
    d->cmdCancel_Click();
    EXPECT_EQ(ws->settings->read("Options", "Dictalyne", "PrtSize"), "14");
    EXPECT_EQ(ws->settings->read("Options", "Dictalyne", "PrtStyle"), "Italic");
    EXPECT_EQ(ws->settings->read("Options", "Dictalyne", "PrtAlignment"), "Center");
    EXPECT_EQ(ws->settings->read("Options", "Dictalyne", "PrtOrientation"), "Landscape");
    // The test never picks a font, so the stored one is compared with whatever the dialog selected
    // on this machine.
    EXPECT_EQ(ws->settings->read("Options", "Dictalyne", "PrtFont"), d->cboFont->currentText());
    EXPECT_FALSE(QFileInfo::exists(pdf));
}

TEST_F(PrintOptionsTest, OkFormatsTheWholeTextAndPrints)
{
    auto d = open("December-2026\n\nDay 3:  9:00 AM Deposition\nDay 17:  2:30 PM Court\n\nNotes: bring tapes");
    d->cboAlignment->setCurrentText("Center");
    d->cboStyle->setCurrentText("Bold");
    d->cboSize->setCurrentText("16");
    d->optLandscape->setChecked(true);
    d->cmdOK_Click();

    // The text makes six blocks, two of them blank. A blank block has no fragments, so the inner
    // loop skips it and only its alignment is checked.
    for (QTextBlock b = d->RichTextBox1->document()->begin(); b.isValid(); b = b.next()) {
        EXPECT_EQ(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter) << b.text().toStdString();
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            EXPECT_EQ(f.fontWeight(), QFont::Bold);
            EXPECT_FALSE(f.fontItalic());
            EXPECT_DOUBLE_EQ(f.fontPointSize(), 16.0);
        }
    }
    EXPECT_FALSE(d->printerMissing());
    EXPECT_EQ(d->pagesPrinted(), 1);
    EXPECT_GT(QFileInfo(pdf).size(), 500);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    // Non-null shows that the dialog got its printer from the replaced factory.
    ASSERT_NE(printer, nullptr);
}

TEST_F(PrintOptionsTest, EmptyTextStillPrintsOnePage)
{
    auto d = open("");
    d->cmdOK_Click();
    EXPECT_EQ(d->pagesPrinted(), 1);
    EXPECT_TRUE(QFileInfo::exists(pdf));
}

TEST_F(PrintOptionsTest, NoPrinterIsToldToTheCaller)
{
    auto d = open("Monday");
    // Replaces the factory set by open() with one that returns an empty pointer, which stands for
    // a machine with no printer.
    d->printerFactory = [] { return std::unique_ptr<QPrinter>(); };
    d->cmdOK_Click();
    EXPECT_TRUE(d->printerMissing());
    EXPECT_EQ(d->pagesPrinted(), 0);
}

TEST_F(PrintOptionsTest, Screenshot)
{
    auto d = open("Monday");
    d->show();
    EXPECT_TRUE(testing_support::keepPicture(*d, "frmPrintPopup.png"));
}

} // namespace

TEST_F(PrintOptionsTest, EnterPrintsThroughTheDefaultButtonAndEscapeCancels)
{
    auto d = open("Day 3:  9:00 AM Deposition");
    d->show();
    EXPECT_TRUE(d->cmdOK->isDefault());
    d->cboSize->setFocus();
    // The key goes to the size box rather than the button, so the test passes only if Return in a
    // field reaches the default button.
    QTest::keyClick(d->cboSize, Qt::Key_Return);
    EXPECT_EQ(d->pagesPrinted(), 1);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    auto e = open("Day 3:  9:00 AM Deposition");
    // Shown first, so that the later check for a hidden dialog proves Escape closed it; a dialog
    // never shown would pass anyway.
    e->show();
    QTest::keyClick(e.get(), Qt::Key_Escape);
    EXPECT_EQ(e->pagesPrinted(), 0);
    EXPECT_FALSE(e->isVisible());
}

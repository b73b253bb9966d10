// Label sheets: the catalogue, the box positions of the one-label dialog, the
// batch dialogs' runs, and one label laid out by the report engine.
#include "output/LabelDialogs.h"
#include "output/OutputServices.h"
#include "platform/reports/PreviewWidget.h"
#include "platform/reports/ReportRender.h"
#include "platform/reports/ReportRunner.h"
#include "support/BusyFile.h"
#include "support/TestEnv.h"
#include "OutputTestSupport.h"
#include "support/Pictures.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QPrinter>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace output;
using output_tests::RecordingRunner;
using testing_support::TestEnv;

namespace {

// ---- the position table: first and last box of every sheet

struct BoxCase {
    // Must match a catalogue name exactly, case included, since the lookup by name is
    // case-sensitive.
    QString sheet;
    // Counted from zero, along each row and then down. On a sheet three across, position 4 is the
    // second box of the second row.
    int position;
    // Whole twips, 1440 to the inch, rounded from fractional margins. A left margin of 0.188 inch
    // is 270.72 twips and is expected as 271.
    int top, left;      // what the runner is handed
};

class SheetPositions : public ::testing::TestWithParam<BoxCase> {};

// Goes from sheet name to picture to box margins, the lookup a one-label print depends on. Sheets
// can share a picture, so the catalogue entry supplies the picture's index.
TEST_P(SheetPositions, MarginsOfTheBox)
{
    const BoxCase c = GetParam();
    const LabelSheet* sheet = findLabelSheet(c.sheet);
    // Stops the test here, because the next line dereferences the sheet.
    ASSERT_NE(sheet, nullptr);
    const auto m = labelMargins(labelPictures().at(sheet->picture), c.position);
    // An index outside the picture gives no margins, so the value must be there before it is read.
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(wholeTwips(m->top), c.top);
    EXPECT_EQ(wholeTwips(m->left), c.left);
}

// The last position is across times down, less one. Avery 5160 is 3 by 10, so 29 is row 9, column
// 2: top 720 + 9 * 1440 = 13680, left 270.72 + 2 * 3960 = 8190.72, rounded to 8191. The middle
// case of Avery 5662 matters because even spacing between its first and last rows would put row 2
// at about 5041, not 5040.
INSTANTIATE_TEST_SUITE_P(
    FirstAndLastBoxes, SheetPositions,
    ::testing::Values(BoxCase{"Avery 5160", 0, 720, 271}, BoxCase{"Avery 5160", 29, 13680, 8191},
                      BoxCase{"Avery 5160", 4, 2160, 4231},
                      BoxCase{"Avery 5161", 0, 720, 225}, BoxCase{"Avery 5161", 19, 13680, 6255},
                      BoxCase{"Avery 5162", 0, 1200, 225}, BoxCase{"Avery 5162", 13, 12717, 6255},
                      BoxCase{"Avery 5163", 0, 720, 225}, BoxCase{"Avery 5163", 9, 12240, 6255},
                      BoxCase{"Avery 5260", 0, 720, 271}, BoxCase{"Avery 5260", 29, 13680, 8191},
                      BoxCase{"Avery 5261", 0, 720, 225}, BoxCase{"Avery 5261", 19, 13680, 6255},
                      BoxCase{"Avery 5262", 0, 1200, 225}, BoxCase{"Avery 5262", 13, 12717, 6255},
                      BoxCase{"Avery 5267", 0, 720, 405}, BoxCase{"Avery 5267", 79, 14400, 9317},
                      BoxCase{"Avery 5660", 0, 720, 225}, BoxCase{"Avery 5660", 29, 13680, 8159},
                      BoxCase{"Avery 5662", 0, 1202, 225}, BoxCase{"Avery 5662", 13, 12720, 6120},
                      BoxCase{"Avery 5662", 4, 5040, 225},     // row 2 lies at 3.5 inches
                      BoxCase{"Avery 5663", 0, 720, 225}, BoxCase{"Avery 5663", 9, 12240, 6120},
                      BoxCase{"Avery J8159", 0, 778, 360}, BoxCase{"Avery J8159", 23, 14184, 7934}));

// Ties the catalogue to what it refers to: both layouts of a sheet must exist in the source tree's
// reports folder, and the printed geometry must agree with the picture the user clicks on. A new
// sheet needs its name added here in list order.
TEST(LabelCatalogue, TwelveSheetsInListOrderWithTheirLayouts)
{
    const QStringList expected{"Avery 5160", "Avery 5161", "Avery 5162", "Avery 5163", "Avery 5260", "Avery 5261",
                               "Avery 5262", "Avery 5267", "Avery 5660", "Avery 5662", "Avery 5663", "Avery J8159"};
    EXPECT_EQ(labelSheetNames(), expected);
    for (const auto& sheet : labelSheets()) {
        EXPECT_TRUE(QFileInfo::exists(QString(DICTALYNE_SOURCE_DIR) + "/reports/" + sheet.clientReport)) << sheet.clientReport.toStdString();
        EXPECT_TRUE(QFileInfo::exists(QString(DICTALYNE_SOURCE_DIR) + "/reports/" + sheet.invoiceReport)) << sheet.invoiceReport.toStdString();
        const auto& pic = labelPictures().at(sheet.picture);
        // The sheet's geometry is held as display text, so the picture's number is turned into
        // text for the comparison.
        EXPECT_EQ(QString::number(pic.across), sheet.geometry.across) << sheet.name.toStdString();
        EXPECT_EQ(QString::number(pic.down), sheet.geometry.down) << sheet.name.toStdString();
        // One entry per row is needed in both lists; a short list would leave the lower boxes
        // without a position.
        EXPECT_EQ(pic.rowTops.size(), pic.down);
        EXPECT_EQ(pic.rowInches.size(), pic.down);
    }
    // Picture 0 has 30 boxes, numbered 0 to 29, so 30 is the first index past the end and must
    // give no margins.
    EXPECT_FALSE(labelMargins(labelPictures().at(0), 30).has_value());
    EXPECT_EQ(findLabelSheet("avery 5160"), nullptr) << "names compare with regard to case";
}

// ---- the dialogs

class LabelDialogs : public ::testing::Test {
protected:
    void SetUp() override { ws = env.workstation("ALPHA", "1111"); }
    // Reads the labels back in a fixed order: width, height, horizontal and vertical gap, top,
    // left, bottom and right margin, then across and down. The expected lists in the tests rely on
    // this order.
    QStringList geometry(LabelDialogBase& d)
    {
        return {d.lblWidth->text(), d.lblHeight->text(), d.lblHorizontal->text(), d.lblVertical->text(),
                d.lblTop->text(), d.lblLeft->text(), d.lblBottom->text(), d.lblRight->text(),
                d.lblAcross->text(), d.lblDown->text()};
    }
    // Picks a sheet as a user would from the list, calling the click handler directly after
    // setting the index. The name must be a listed one, since findText gives -1 otherwise. In the
    // one-label dialog this also puts the position back to box 0, so choose the sheet before
    // clicking a box.
    void choose(LabelDialogBase& d, const QString& name)
    {
        d.cboLabelType->setCurrentIndex(d.cboLabelType->findText(name));
        d.cboLabelType_Click();
    }
    // Members are destroyed in reverse order, so the runner and the workstation go before the
    // environment they were made in. Dialogs declared inside a test body go earlier still.
    TestEnv env;
    std::unique_ptr<TestEnv::Workstation> ws;
    RecordingRunner runner;
};

TEST_F(LabelDialogs, BatchDialogShowsTheStoredDefaultAndRunsThePreview)
{
    // Opened before any default has been saved, so it shows the sheet used when nothing is stored.
    frmMailingLabel fresh(ws->state, runner, "{Clients.Select} = 'x1111'", "+{Clients.Client Name}");
    EXPECT_EQ(fresh.windowTitle(), "Mail Label Selection");
    EXPECT_EQ(fresh.cboLabelType->currentText(), "Avery 5160");
    EXPECT_EQ(geometry(fresh), (QStringList{"2.625", "1.000", "0.125", "0.000", "0.500", "0.188", "0.500", "0.188", "3", "10"}));

    // Save As Default in the invoice dialog serves every label dialog.
    frmInvMailingLabel invoices(ws->state, runner, "{Invoices.Select} = 'x1111'", "+{Invoices.Client Name}");
    choose(invoices, "Avery J8159");
    invoices.cmdDefault_Click();
    // Has to be constructed after the default is saved, because the stored sheet is read when a
    // dialog opens.
    frmMailingLabel clients(ws->state, runner, "{Clients.Select} = 'x1111'", "+{Clients.Client Name}");
    EXPECT_EQ(clients.cboLabelType->currentText(), "Avery J8159");
    EXPECT_EQ(geometry(clients), (QStringList{"2.520", "1.330", "0.110", "0.000", "0.540", "0.250", "0.500", "0.200", "3", "8"}));

    choose(clients, "Avery 5260");
    EXPECT_EQ(clients.lblWidth->text(), "2.625");
    clients.cmdOK_Click();
    choose(invoices, "Avery 5260");
    invoices.cmdOK_Click();
    ASSERT_EQ(runner.runs.size(), 2u);
    const auto& c = runner.runs[0];
    // The same sheet leads to two layouts: the client dialog takes Avery5260.rpt and the invoice
    // dialog AveryInv5260.rpt.
    EXPECT_EQ(c.reportFile, env.folder() + "/Avery5260.rpt");
    EXPECT_EQ(c.selectionFormula, "{Clients.Select} = 'x1111'");
    EXPECT_EQ(c.sortField, "+{Clients.Client Name}");
    EXPECT_EQ(c.destination, reports::Destination::Window);
    EXPECT_EQ(c.windowState, reports::WindowState::Maximized);
    // A batch fills whole sheets and has no chosen box, so the run carries -1 instead of a margin.
    EXPECT_EQ(c.marginLeft, -1);
    const auto& i = runner.runs[1];
    EXPECT_EQ(i.reportFile, env.folder() + "/AveryInv5260.rpt");
    EXPECT_EQ(i.selectionFormula, "{Invoices.Select} = 'x1111'");
    EXPECT_EQ(i.sortField, "+{Invoices.Client Name}");
}

// Both lists write the same two shared state fields. The first dialog must go on using the
// selection and sort it was opened with, or its OK would print client labels with the invoice
// selection.
TEST_F(LabelDialogs, SelectionIsTakenWhenTheDialogOpens)
{
    ws->state.gMailLabelSelection = "{Clients.Select} = 'x1111'";
    ws->state.gMailLabelSort = "+{Clients.Client Name}";
    auto* clients = showBatchLabels(ws->state, runner, LabelKind::Client, ws->state.gMailLabelSelection,
                                    ws->state.gMailLabelSort);
    // The invoices list opens its labels meanwhile.
    ws->state.gMailLabelSelection = "{Invoices.Select} = 'x1111'";
    ws->state.gMailLabelSort = "+{Invoices.Client Name}";
    // The kind is worked out from the selection text: a formula on {Invoices.Select} gives the
    // invoice dialog.
    auto* invoices = showBatchLabels(ws->state, runner, labelKindOf(ws->state.gMailLabelSelection),
                                     ws->state.gMailLabelSelection, ws->state.gMailLabelSort);
    ASSERT_NE(clients, invoices);
    EXPECT_EQ(invoices->kind(), LabelKind::Invoice);
    clients->cmdOK_Click();
    ASSERT_EQ(runner.runs.size(), 1u);
    EXPECT_EQ(runner.runs[0].selectionFormula, "{Clients.Select} = 'x1111'");
    EXPECT_EQ(runner.runs[0].sortField, "+{Clients.Client Name}");
    invoices->cmdCancel_Click();
    // Carries out deletions posted with deleteLater, which would otherwise wait for an event loop.
    // The closed dialog's pointer must not be used after this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(runner.runs.size(), 1u) << "Cancel runs nothing";
}

// A label type typed stays as typed in every label dialog: a listed sheet
// that begins with the typing is not filled in, and the typed name, being no
// sheet, is refused by OK.
TEST_F(LabelDialogs, ATypedLabelTypeStaysAsTyped)
{
    frmMailingLabel clients(ws->state, runner, "{Clients.Select} = 'x1111'", "");
    frmInvMailingLabel invoices(ws->state, runner, "{Invoices.Select} = 'x1111'", "");
    frmMailLblClient single(ws->state, runner, "{Clients.Index} = 7", "");
    // Pointers to the common base let one loop cover the three dialog types.
    for (LabelDialogBase* d : std::initializer_list<LabelDialogBase*>{&clients, &invoices, &single}) {
        SCOPED_TRACE(d->windowTitle().toStdString());
        d->show();
        QApplication::setActiveWindow(d);
        d->cboLabelType->setFocus();
        d->cboLabelType->clearEditText();
        // "Avery 51" is the start of "Avery 5160", so a combo box with inline completion would
        // extend it. Keys are sent one by one because setting the text directly would not set off
        // completion.
        QTest::keyClicks(d->cboLabelType->lineEdit(), "Avery 51");
        EXPECT_EQ(d->cboLabelType->currentText().toStdString(), "Avery 51");
        // Emptied each time round, so the message checked below comes from this dialog's OK and
        // not from the one before.
        ws->prompt->clear();
        d->cmdOK_Click();
        EXPECT_TRUE(runner.runs.empty());
        EXPECT_TRUE(ws->prompt->lastText().contains("Avery 51")) << ws->prompt->lastText().toStdString();
    }
}

TEST_F(LabelDialogs, UnknownSheetTextIsRefusedWithAMessage)
{
    frmMailingLabel d(ws->state, runner, "{Clients.Select} = 'x1111'", "");
    d.cboLabelType->setEditText("Avery 9999");
    d.cmdOK_Click();
    EXPECT_TRUE(runner.runs.empty());
    EXPECT_EQ(ws->prompt->lastTitle(), "Dictalyne Error Message");
    EXPECT_TRUE(ws->prompt->lastText().contains("Avery 9999"));

    // A stored default that names no sheet is still shown as text. The geometry labels stay blank,
    // the one-label dialog shows no picture (-1), and OK runs nothing.
    ws->settings->write("Reports", "Dictalyne", "DefaultMailLabel", "My own sheet");
    frmMailingLabel stored(ws->state, runner, "", "");
    EXPECT_EQ(stored.cboLabelType->currentText(), "My own sheet");
    EXPECT_EQ(stored.lblWidth->text(), "");
    frmMailLblClient single(ws->state, runner, "{Clients.Index} = 7", "");
    EXPECT_EQ(single.shownPicture(), -1);
    single.cmdOK_Click();
    EXPECT_TRUE(runner.runs.empty());
}

TEST_F(LabelDialogs, SingleLabelStartsOnBoxZeroAndPrintsAtTheChosenBox)
{
    frmMailLblClient d(ws->state, runner, "{Clients.Index} = 7", "");
    d.show();
    // The window has to be on screen before a simulated mouse click can be relied on to reach the
    // box.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    EXPECT_EQ(d.cboLabelType->currentText(), "Avery 5160");
    EXPECT_EQ(d.picture(d.shownPicture())->objectName(), "fm5160");
    EXPECT_TRUE(d.box(0, 0)->chosen());
    EXPECT_DOUBLE_EQ(d.topMargin(), 720.0);
    // The dialog keeps the unrounded margin, 0.188 * 1440 = 270.72; rounding to whole twips shows
    // only in the run.
    EXPECT_NEAR(d.leftMargin(), 270.72, 1e-9);

    QTest::mouseClick(d.box(0, 4), Qt::LeftButton);
    EXPECT_EQ(d.labelPosition(), 4);
    EXPECT_FALSE(d.box(0, 0)->chosen());
    EXPECT_TRUE(d.box(0, 4)->chosen());
    d.cmdOK_Click();
    ASSERT_EQ(runner.runs.size(), 1u);
    const auto& r = runner.runs[0];
    EXPECT_EQ(r.reportFile, env.folder() + "/Avery5160.rpt");
    EXPECT_EQ(r.selectionFormula, "{Clients.Index} = 7");
    EXPECT_EQ(r.sortField, "");
    // Box 4 is row 1, column 1: top 720 + 1440 = 2160, left 270.72 + 3960 = 4230.72, rounded to
    // 4231.
    EXPECT_EQ(r.marginTop, 2160);
    EXPECT_EQ(r.marginLeft, 4231);
    // One label goes straight to the printer, while the batch dialogs open a preview window.
    EXPECT_EQ(r.destination, reports::Destination::Printer);
}

TEST_F(LabelDialogs, ChoosingASheetResetsThePosition)
{
    frmMailLblClient d(ws->state, runner, "{Clients.Index} = 7", "");
    d.show();
    // Moves off box 0 first, so the reset has something to undo.
    d.Box_Click(0, 7);
    choose(d, "Avery 5267");
    EXPECT_EQ(d.picture(d.shownPicture())->objectName(), "fm5267");
    EXPECT_EQ(d.labelPosition(), 0);
    choose(d, "Avery 5160");
    int blue = 0;
    // Counts the chosen boxes over the whole picture, highest index included. If only the position
    // were reset and box 7 stayed marked, the count would be 2.
    for (int i = 0; i <= labelPictures().at(0).highestIndex(); ++i) blue += d.box(0, i)->chosen();
    EXPECT_EQ(blue, 1);
    EXPECT_TRUE(d.box(0, 0)->chosen());

    // Avery 5260 has the same box layout as 5160 and shares its picture.
    choose(d, "Avery 5260");
    EXPECT_EQ(d.picture(d.shownPicture())->objectName(), "fm5160");
    choose(d, "Avery J8159");
    // The first argument is the picture's index, not the sheet's place in the list: J8159 is the
    // twelfth sheet but uses picture 8.
    d.Box_Click(8, 23);
    d.cmdOK_Click();
    ASSERT_EQ(runner.runs.size(), 1u);
    EXPECT_EQ(runner.runs[0].reportFile, env.folder() + "/AveryJ8159.rpt");
    EXPECT_EQ(runner.runs[0].marginTop, 14184);
    EXPECT_EQ(runner.runs[0].marginLeft, 7934);
}

// The error raised for the run must reach the user through the prompt with its own wording.
TEST_F(LabelDialogs, EngineFailureIsShownNotSwallowed)
{
    runner.failWith = reports::ReportError(reports::err::PrinterFailed, "No printer is installed to print the report.");
    frmMailLblClient d(ws->state, runner, "{Clients.Index} = 7", "");
    d.cmdOK_Click();
    EXPECT_EQ(ws->prompt->lastText(), "No printer is installed to print the report.");
}

// ---- one label through the report engine

TEST_F(LabelDialogs, LastBoxOfJ8159LandsAtItsSheetPositionInThePdf)
{
    auto& db = *ws->state.gDatabase;
    const qint64 client = output_tests::addClient(db, "Acme Legal");
    // A second client makes the count of one label below meaningful; alone, the first client would
    // give one label even if the selection were ignored.
    output_tests::addClient(db, "Baker Clinic");
    output_tests::copyLayout(env.folder(), "AveryJ8159.rpt");

    reports::ReportRunner engine(ws->state.gDatabase);
    const QString pdf = env.folder() + "/label.pdf";
    // Sends the print to a PDF file, so no real printer is needed. The path is captured by value
    // because the engine calls the factory later, when it prints.
    engine.setPrinterFactory([pdf] {
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(pdf);
        return p;
    });
    RunnerAdapter adapter(engine);
    frmMailLblClient d(ws->state, adapter, "{Clients.Index} = " + QString::number(client), "");
    choose(d, "Avery J8159");
    d.Box_Click(8, 23);

    // What OK hands the engine, laid out: one label, on the last box.
    RecordingRunner recorder;
    // Takes its selection and sort from the real dialog and gets the same sheet and box, so the
    // recorded run matches what that dialog's OK sends. The run can then be rendered and measured
    // without printing.
    frmMailLblClient probe(ws->state, recorder, d.selection(), d.sort());
    choose(probe, "Avery J8159");
    probe.Box_Click(8, 23);
    probe.cmdOK_Click();
    ASSERT_EQ(recorder.runs.size(), 1u);
    const reports::ReportDocument doc = engine.render(recorder.runs[0]);
    ASSERT_EQ(doc.pages.size(), 1);
    QList<reports::Band> labels;
    // Only detail bands are labels; other kinds of band on the page are left out of the count.
    for (const auto& band : doc.pages[0].bands)
        if (band.kind == reports::SectionKind::Details) labels << band;
    ASSERT_EQ(labels.size(), 1) << "only the selected client";
    // Box 23 of a sheet 3 across and 8 down is row 7, column 2. Left is (0.25 + 2 * 2.63) * 1440 =
    // 7934.4 and top (0.54 + 7 * 1.33) * 1440 = 14184, which the run holds as whole twips.
    EXPECT_NEAR(labels[0].rect.left(), 7934, 0.5);
    EXPECT_NEAR(labels[0].rect.top(), 14184, 0.5);

    // The second half prints for real. A failure would show as a prompt, and a missing file would
    // have size 0.
    d.cmdOK_Click();
    EXPECT_TRUE(ws->prompt->shown.empty()) << ws->prompt->lastText().toStdString();
    EXPECT_GT(QFileInfo(pdf).size(), 500);
}

// The one label's Print while another program holds the file: the busy
// file's words, nothing printed, and the dialog stays with the sheet and the
// box the user chose, to print once the file is free.
TEST_F(LabelDialogs, OneLabelsPrintOnABusyFileSaysSoAndKeepsTheChoice)
{
    auto& db = *ws->state.gDatabase;
    const qint64 client = output_tests::addClient(db, "Acme Legal");
    output_tests::copyLayout(env.folder(), "AveryJ8159.rpt");
    reports::ReportRunner engine(ws->state.gDatabase);
    const QString pdf = env.folder() + "/label.pdf";
    engine.setPrinterFactory([pdf] {
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(pdf);
        return p;
    });
    RunnerAdapter adapter(engine);
    frmMailLblClient d(ws->state, adapter, "{Clients.Index} = " + QString::number(client), "");
    d.show();
    choose(d, "Avery J8159");
    d.Box_Click(8, 23);
    ws->prompt->clear();
    {
        // The braces set how long the file is held: the waiter and the hold both end at the
        // closing brace, so the second OK further down finds the database free.
        testing_support::BusyWaiterDoubleInPlace waiter;
        testing_support::HeldFile other(env.dbPath(), testing_support::HeldFile::Hold::Whole);
        ASSERT_TRUE(other.holding());
        d.cmdOK_Click();
        EXPECT_GE(waiter->asked, 1) << "the Print never waited through the program's waiter";
    }
    // Compares the whole list, so a second message after the busy one would also fail the test.
    EXPECT_EQ(ws->prompt->texts(), QStringList{data::fileBusyText()});
    EXPECT_TRUE(d.isVisible()) << "the dialog closed with the user's choice";
    EXPECT_EQ(d.cboLabelType->currentText(), "Avery J8159");
    EXPECT_EQ(d.labelPosition(), 23);
    // The size is 0 for a missing file as well as an empty one, so either counts as nothing
    // printed.
    EXPECT_FALSE(QFileInfo(pdf).size() > 0);

    ws->prompt->clear();
    // The same dialog prints with no new choice made, which shows the sheet and box were kept.
    // This time it closes, as a successful print should.
    d.cmdOK_Click();
    EXPECT_TRUE(ws->prompt->shown.empty()) << ws->prompt->lastText().toStdString();
    EXPECT_GT(QFileInfo(pdf).size(), 500);
    EXPECT_FALSE(d.isVisible());
}

// No label dialog has a cancel button: Esc closes none of them and runs
// nothing, whichever control has the focus; the dialog stays as it was.
TEST_F(LabelDialogs, EscapeLeavesEveryLabelDialogOpen)
{
    frmMailingLabel clients(ws->state, runner, "{Clients.Select} = 'x1111'", "");
    frmInvMailingLabel invoices(ws->state, runner, "{Invoices.Select} = 'x1111'", "");
    frmMailLblClient single(ws->state, runner, "{Clients.Index} = 7", "");
    for (LabelDialogBase* d : std::initializer_list<LabelDialogBase*>{&clients, &invoices, &single}) {
        d->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
        QApplication::setActiveWindow(d);
        for (QWidget* focus : std::initializer_list<QWidget*>{d->cboLabelType, d->cmdOK, d->cmdCancel}) {
            SCOPED_TRACE((d->objectName() + " " + focus->objectName()).toStdString());
            focus->setFocus();
            QTest::keyClick(focus, Qt::Key_Escape);
            EXPECT_TRUE(d->isVisible());
            // If Esc did hide the dialog, this brings it back so the remaining focus cases still
            // run against a visible window.
            d->show();
            // Rejected is also the result a new dialog starts with, so this checks that Esc did
            // not accept the dialog.
            EXPECT_EQ(d->result(), QDialog::Rejected);
            EXPECT_EQ(d->cboLabelType->currentText(), "Avery 5160");
        }
        // Out of the way before the next dialog is shown and made active.
        d->hide();
    }
    EXPECT_TRUE(runner.runs.empty());
}

// A look at the one-label dialog as the user sees it.
TEST_F(LabelDialogs, Screenshot)
{
    frmMailLblClient d(ws->state, runner, "{Clients.Index} = 7", "");
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    d.Box_Click(0, 4);
    EXPECT_TRUE(testing_support::keepPicture(d, "frmMailLblClient.png"));
    frmMailingLabel batch(ws->state, runner, "", "");
    batch.show();
    EXPECT_TRUE(testing_support::keepPicture(batch, "frmMailingLabel.png"));
}

} // namespace

// A second request for the same kind hands back the open dialog instead of making another, so it
// must also restore the window if it was minimised.
TEST_F(LabelDialogs, OpeningAgainBringsAMinimisedDialogBack)
{
    auto* first = showBatchLabels(ws->state, runner, LabelKind::Client, "{Clients.Select} = 'x1111'", "");
    first->showMinimized();
    // Lets the change of window state be delivered before it is checked.
    QCoreApplication::processEvents();
    ASSERT_TRUE(first->isMinimized());
    auto* again = showBatchLabels(ws->state, runner, LabelKind::Client, "{Clients.Select} = 'x1111'", "");
    EXPECT_EQ(again, first);
    EXPECT_TRUE(again->isVisible());
    EXPECT_FALSE(again->isMinimized()) << "the labels command would seem to do nothing";
    // Closes and deletes the shared dialog before the fixture's state and runner go away. Both
    // pointers name the same dialog, so neither may be used afterwards.
    again->cmdCancel_Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

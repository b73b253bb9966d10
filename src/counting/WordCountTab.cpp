#include "counting/WordCountTab.h"

#include "data/AmountLimit.h"

#include "ui/ControlWatch.h"
#include "ui/Controls.h"
#include "ui/DisplayText.h"
#include "ui/Refusal.h"
#include "counting/frmSettings2.h"
#include "platform/system/FileSystem.h"
#include "ui/FileFailures.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>

namespace counting {

namespace {


QLabel* label(QWidget* parent, const QString& text, int left, int top, int width = 1800, int height = 240)
{
    auto* l = new QLabel(text, parent);
    ui::place(l, left, top, width, height);
    return l;
}

QLabel* result(QWidget* parent, const char* name, int left, int top, const char* color)
{
    auto* l = label(parent, QString(), left, top, 1100);
    l->setObjectName(name);
    l->setStyleSheet(QString("font-weight: bold; color: %1;").arg(color));
    return l;
}

template <class W>
struct Named {
    W** widget;
    const char* name;
};

// The foot both method frames share: the cost per line, the blank-counting check box, and the "Count Results"
// frame with the method's line count in blue and its cost in red.
void methodFoot(QGroupBox* method, Named<QLineEdit> costPerLine, Named<QCheckBox> check, const QString& checkCaption,
                const QString& linesCaption, Named<QLabel> count, Named<QLabel> cost)
{
    label(method, "Cost per Line:", 120, 720);
    auto* box = new QLineEdit(method);
    box->setObjectName(costPerLine.name);
    ui::place(box, 1800, 680, 855, 285);
    *costPerLine.widget = box;
    auto* chk = new QCheckBox(checkCaption, method);
    chk->setObjectName(check.name);
    ui::place(chk, 120, 1060, 2400, 255);
    *check.widget = chk;
    auto* results = new QGroupBox("Count Results", method);
    ui::place(results, 60, 1440, 2655, 915);
    label(results, linesCaption, 120, 300, 1300);
    *count.widget = result(results, count.name, 1440, 300, "#0000c0");
    label(results, "Cost:", 120, 600, 1300);
    *cost.widget = result(results, cost.name, 1440, 600, "#c00000");
}

const char* const kStatCaptions[16] = {
    "Characters (no Spaces):..", "Characters (with Spaces):", "Lines (including blanks):..",
    "Lines (with Text):.............", "Paragraphs:.....................", "Words:.............................",
    "Pages:.............................", "Bold Changes:.................", "Italic Changes:.................",
    "Underline Changes:.........", "Font Name Changes:.......", "Font Size Changes:.........",
    "Small Caps Changes:......", "Subscript Changes:........", "Superscript Changes:.....",
    "Strike-through Changes:"};

// The attribute each of lblstat8 .. lblstat16 shows.
const wordproc::FontAttribute kStatAttributes[9] = {
    wordproc::FontAttribute::Bold,      wordproc::FontAttribute::Italic,      wordproc::FontAttribute::Underline,
    wordproc::FontAttribute::Name,      wordproc::FontAttribute::Size,        wordproc::FontAttribute::SmallCaps,
    wordproc::FontAttribute::Subscript, wordproc::FontAttribute::Superscript, wordproc::FontAttribute::StrikeThrough};

} // namespace

WordCountTab::WordCountTab(app::AppState& state, CountingState& counting, QWidget* parent)
    : QWidget(parent), state_(state), counting_(counting)
{
    setMinimumSize(ui::tw(7200), ui::tw(6300));
    ui::useScreenFont(this);
    cmdSelect = new QPushButton("Selected File:", this);
    cmdSelect->setObjectName("cmdSelect");
    ui::place(cmdSelect, 360, 480, 1335, 300);
    txtFilePath = new QLineEdit(this);
    txtFilePath->setObjectName("txtFilePath");
    ui::place(txtFilePath, 1680, 480, 5055, 285);

    auto* fraChar = new QGroupBox("Character Line Method", this);
    ui::place(fraChar, 480, 840, 2775, 2415);
    label(fraChar, "Characters per Line:", 120, 360);
    txtCharacters = new QLineEdit(fraChar);
    txtCharacters->setObjectName("txtCharacters");
    ui::place(txtCharacters, 1800, 320, 855, 285);
    methodFoot(fraChar, {&txtCostCharacter, "txtCostCharacter"}, {&chkspace, "chkspace"}, "Count Blank Spaces",
               "Character Lines:", {&lblCharacterCount, "lblCharacterCount"}, {&lblCharacterCost, "lblCharacterCost"});

    auto* fraGross = new QGroupBox("Gross Line Method", this);
    ui::place(fraGross, 480, 3480, 2775, 2415);
    label(fraGross, "Characters per Line:", 120, 360);
    label(fraGross, "N/A", 1800, 360, 855);
    methodFoot(fraGross, {&txtCostGross, "txtCostGross"}, {&chkLine, "chkLine"}, "Count Blank Lines", "Gross Lines:",
               {&lblGrossCount, "lblGrossCount"}, {&lblGrossCost, "lblGrossCost"});

    // The frame keeps its designed size: its rows start just below its title, one every 240 twips, so the last
    // one ends above its bottom edge.
    auto* fraStats = new QGroupBox("Document Statistics", this);
    ui::place(fraStats, 3600, 840, 3015, 4335);
    for (int i = 0; i < 16; ++i) {
        const int top = 300 + i * 240 + (i >= 7 ? 120 : 0);
        label(fraStats, kStatCaptions[i], 120, top, 1920);
        lblstat[size_t(i)] = label(fraStats, QString(), 2040, top, 900);
        lblstat[size_t(i)]->setObjectName(QString("lblstat%1").arg(i + 1));
    }

    cmdSettings2 = new QPushButton("Additional Settings", this);
    cmdSettings2->setObjectName("cmdSettings2");
    ui::place(cmdSettings2, 3360, 5400, 1575, 375);
    cmdCount = new QPushButton("Count", this);
    cmdCount->setObjectName("cmdCount");
    ui::place(cmdCount, 5040, 5400, 1215, 375);
    cmdCancelCount2 = new QPushButton(this);
    cmdCancelCount2->setObjectName("cmdCancelCount2");
    cmdCancelCount2->setIcon(style()->standardIcon(QStyle::SP_BrowserStop));
    cmdCancelCount2->setToolTip("Cancel");
    ui::place(cmdCancelCount2, 5160, 5400, 975, 375);
    cmdCancelCount2->hide();
    ProgressBar2 = new QProgressBar(this);
    ProgressBar2->setObjectName("ProgressBar2");
    ProgressBar2->setRange(0, 100);
    ui::place(ProgressBar2, 480, 5880, 6375, 255);
    ProgressBar2->hide();

    for (QLineEdit* box : {txtCharacters, txtCostCharacter, txtCostGross})
        ui::onFocusLeft(box, [this, box] { NumberCheck(box); });

    showSettings = [this] {
        frmSettings2 dlg(state_, this);
        dlg.exec();
    };
    // A command that meets a file it cannot use tells it here, its typing kept.
    const ui::PromptOf tells = [this] { return state_.prompt; };
    ui::onClick(cmdSelect, this, tells, [this] { cmdSelect_Click(); });
    ui::onClick(cmdCount, this, tells, [this] { cmdCount_Click(); });
    connect(cmdCancelCount2, &QPushButton::clicked, this, [this] { cmdCancelCount2_Click(); });
    ui::onClick(cmdSettings2, this, tells, [this] { cmdSettings2_Click(); });
    // One count at a time: while the invoice run counts, this tab cannot start or change its settings.
    connect(&counting_, &CountingState::busyChanged, this, [this](bool busy) {
        cmdCount->setEnabled(!busy);
        cmdSelect->setEnabled(!busy);
        cmdSettings2->setEnabled(!busy);
    });
}

WordCountTab::~WordCountTab() = default;

bool WordCountTab::NumberCheck(QLineEdit* box)
{
    const QString text = box->text();
    // The text stays as typed: nothing on this tab is stored, and the count
    // reads a rate from the text exactly as it stands (up to four decimals).
    if (text.isEmpty() || (box == txtCharacters ? isNumericText(text) : ui::readMoney(text).has_value())) return true;
    const QString notANumber = "The entry of '" + text + "' is not a valid number.";
    // A rate past the largest amount is a number: the user is told it is too large.
    ui::refuse(box, [&] {
        state_.prompt->info(box == txtCharacters ? notANumber : ui::amountRefusal(text, notANumber), "Error Message");
    });
    return false;
}

void WordCountTab::cmdSelect_Click()
{
    // The file dialog takes a filter's patterns from between its parentheses,
    // separated by blanks: "(*.doc,*.wpd)" would be one pattern that no file
    // matches, and the first filter, the one in force, would show nothing.
    const QString path = state_.prompt->openFile(
        QString(), QString(), "All Documents (*.doc *.wpd);;Word Files (*.doc);;Word Perfect Files (*.wpd)");
    if (path.isEmpty()) return;
    txtFilePath->setText(path);
    cmdCount_Click();
}

void WordCountTab::cmdCancelCount2_Click()
{
    counting_.countCancelled = true;
}

void WordCountTab::cmdSettings2_Click()
{
    if (showSettings) showSettings();
}

void WordCountTab::idle()
{
    ProgressBar2->hide();
    cmdCancelCount2->hide();
    cmdCount->show();
    QApplication::restoreOverrideCursor();
}

void WordCountTab::cmdCount_Click()
{
    ui::Prompt& prompt = *state_.prompt;
    const QString path = txtFilePath->text();
    if (path.isEmpty()) {
        prompt.info("Select a file name.", "Error Message");
        return;
    }
    if (!platform::FileSystem::fileExists(path)) {
        prompt.info("Selected File does not exist at displayed location.", "Error Mesage");
        return;
    }
    if (!counting_.begin()) return;   // the invoice run is counting
    struct EndCount {
        CountingState& c;
        ~EndCount() { c.end(); }
    } endCount{counting_};

    QApplication::setOverrideCursor(Qt::WaitCursor);
    ProgressBar2->show();
    cmdCancelCount2->show();
    cmdCount->hide();
    ProgressBar2->setValue(10);

    // The copy beside the program, as every count makes it; the count itself reads the document where it is.
    const QString temp = state_.programFolder + "/TempDocs";
    const int slash = std::max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
    const QString fileName = slash >= 0 ? path.mid(slash + 1) : path;
    try {
        if (!platform::FileSystem::folderExists(temp)) platform::FileSystem::makeFolder(temp);
        platform::FileSystem::copyFile(path, temp + "/" + fileName, true);
    } catch (const platform::FileSystemError& e) {
        idle();
        prompt.info("Error " + e.message(), ui::kTitle);
        return;
    }

    ProgressBar2->setValue(20);
    QString why;
    const bool normal = !makeNormal_ || makeNormal_(path, &why);
    std::optional<wordproc::Document> doc;
    QString unreadable;
    try {
        doc.emplace(open_(path));
    } catch (const std::exception& e) {
        // The count still completes, with nothing counted: no figure of the
        // document counted before stays beside this one's path to be quoted.
        // The user is told why once the zeros show.
        unreadable = QString::fromLocal8Bit(e.what());
    }
    ProgressBar2->setValue(30);

    const CountDefaults defaults = CountDefaults::fromStore(*state_.settings);
    WordCountStatistics s;
    using wordproc::Statistic;
    if (doc) {
        s.characters = doc->statistics(Statistic::Characters, defaults.footNotes);
        s.charactersWithSpaces = doc->statistics(Statistic::CharactersWithSpaces, defaults.footNotes);
        s.lines = doc->statistics(Statistic::Lines, defaults.footNotes);
        s.paragraphs = doc->statistics(Statistic::Paragraphs, defaults.footNotes);
        s.words = doc->statistics(Statistic::Words, defaults.footNotes);
        s.pages = doc->statistics(Statistic::Pages, defaults.footNotes);
    }
    ProgressBar2->setValue(40);

    if (doc && defaults.anyFont()) {
        CountControl control;
        control.countCancelled = &counting_.countCancelled;
        control.letEventsRun = eventsEvery();
        control.statusText = [this](const QString& t) { status(t); };
        if (!GetFontChange(*doc, defaults.fontSelection, 1, s.fontChanges, control)) {
            counting_.countCancelled = false;
            idle();
            return;
        }
    }
    for (int i = 0; i < 9; ++i) {
        const auto a = size_t(kStatAttributes[i]);
        lblstat[size_t(7 + i)]->setText(defaults.fontSelection[a] ? QString::number(s.fontChanges[a]) : "N/A");
    }
    status(QString(""));
    ProgressBar2->setValue(90);
    if (doc) s.blankLines = doc->blankLines();
    doc.reset();

    const MethodResult c = characterMethod(s, txtCharacters->text(), txtCostCharacter->text(), chkspace->isChecked());
    lblCharacterCount->setText(c.count);
    if (c.cost) lblCharacterCost->setText(*c.cost);
    const MethodResult g = grossMethod(s, txtCostGross->text(), chkLine->isChecked());
    lblGrossCount->setText(g.count);
    if (g.cost) lblGrossCost->setText(*g.cost);

    const int values[7] = {s.characters, s.charactersWithSpaces, s.lines, s.lines - s.blankLines,
                           s.paragraphs, s.words, s.pages};
    for (int i = 0; i < 7; ++i) lblstat[size_t(i)]->setText(QString::number(values[i]));

    if (platform::FileSystem::folderExists(temp)) {
        try {
            platform::FileSystem::deleteFolder(temp, true);
        } catch (const platform::FileSystemError&) {
            // Safe to pass over: the copy is never read, and the next count removes the folder.
        }
    }
    ProgressBar2->setValue(100);
    idle();
    if (!unreadable.isEmpty()) prompt.info("Error " + unreadable, ui::kTitle);
    else if (!normal) prompt.info(attributesKeptText({fileName + ": " + why}), ui::kTitle);
    if (c.tooLarge || g.tooLarge) prompt.info(data::amountTooLargeText(), "Error Message");
}

} // namespace counting

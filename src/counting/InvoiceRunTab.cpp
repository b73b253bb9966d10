#include "counting/InvoiceRunTab.h"
#include "data/NameOrder.h"

#include "app/Application.h"
#include "ui/Controls.h"
#include "ui/FolderTree.h"
#include "data/Recordset.h"
#include "ui/FileFailures.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStorageInfo>
#include <QStyle>
#include <set>

namespace counting {

namespace {

// "Bill To:": read again each time it opens, so a client added or renamed on
// another workstation is offered as it now stands.
class BillToList : public QComboBox {
public:
    BillToList(QWidget* parent, std::function<void()> beforeOpening)
        : QComboBox(parent), beforeOpening_(std::move(beforeOpening))
    {
    }
    void showPopup() override
    {
        if (beforeOpening_) beforeOpening_();
        QComboBox::showPopup();
    }

private:
    std::function<void()> beforeOpening_;
};

} // namespace

InvoiceRunTab::InvoiceRunTab(app::AppState& state, CountingState& counting, MainScreenAccess access, QWidget* parent)
    : QWidget(parent), state_(state), counting_(counting), access_(std::move(access))
{
    setMinimumSize(ui::tw(7200), ui::tw(6600));
    ui::useScreenFont(this);
    // The folder list starts in the program's working folder, as a folder list does.
    dirPath_ = QDir::currentPath();
    Drive1 = new QComboBox(this);
    Drive1->setObjectName("Drive1");
    ui::place(Drive1, 240, 540, 2535, 315);
    std::set<QString> roots{QDir::rootPath()};
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes())
        if (v.isValid()) roots.insert(v.rootPath());
    for (const QString& r : roots) Drive1->addItem(r);

    // The folder list reads a branch each time the user opens it, and
    // watches nothing: a watched folder (the program's own, the system's
    // temporary folder above it) would be read again whole at every file any
    // program makes or removes there, keeping an idle program busy.
    Dir1 = new ui::FolderTree(this);
    Dir1->setObjectName("Dir1");
    ui::place(Dir1, 240, 960, 2535, 3915);
    // Open at the starting folder, its parents unfolded, so the user sees where the list is.
    showInFolderList(dirPath_);
    connect(Dir1, &ui::FolderTree::notFound, this, [this](const QString& typed) {
        state_.prompt->error("The folder '" + typed + "' was not found.");
    });

    lstFiles = new QListWidget(this);
    lstFiles->setObjectName("lstFiles");
    lstFiles->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ui::place(lstFiles, 2880, 840, 4095, 4110);

    cmdAll = new QPushButton("Select All", this);
    cmdAll->setObjectName("cmdAll");
    ui::place(cmdAll, 2880, 600, 975, 255);
    cmdClear = new QPushButton("Clear", this);
    cmdClear->setObjectName("cmdClear");
    ui::place(cmdClear, 3960, 600, 735, 255);
    cmdSubfolders = new QPushButton("Display SubFolders", this);
    cmdSubfolders->setObjectName("cmdSubfolders");
    ui::place(cmdSubfolders, 4800, 600, 1575, 255);
    cmdExpand = new QPushButton("< >", this);
    cmdExpand->setObjectName("cmdExpand");
    cmdExpand->setToolTip("Expand File List");
    ui::place(cmdExpand, 6540, 600, 420, 255);

    fraBilling = new QGroupBox("Bill To:", this);
    ui::place(fraBilling, 240, 5280, 3855, 735);
    cboBilling = new BillToList(fraBilling, [this] { refreshBillTo(); });
    cboBilling->setObjectName("cboBilling");
    cboBilling->setEditable(false);
    ui::place(cboBilling, 120, 240, 3615, 315);

    cmdRunInvoice = new QPushButton("Count and Preview Invoice", this);
    cmdRunInvoice->setObjectName("cmdRunInvoice");
    ui::place(cmdRunInvoice, 4320, 5520, 2295, 375);
    cmdCancelCount = new QPushButton(this);
    cmdCancelCount->setObjectName("cmdCancelCount");
    cmdCancelCount->setIcon(style()->standardIcon(QStyle::SP_BrowserStop));
    cmdCancelCount->setToolTip("Cancel");
    ui::place(cmdCancelCount, 4320, 5520, 2295, 375);
    cmdCancelCount->hide();
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setRange(0, 100);
    ui::place(ProgressBar1, 240, 6120, 6735, 255);
    ProgressBar1->hide();

    connect(Drive1, &QComboBox::activated, this, [this](int) { Drive1_Change(); });
    connect(Dir1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& idx) {
        if (settingPath_ || !idx.isValid()) return;
        dirPath_ = Dir1->pathOf(idx);
        Dir1_Change();
    });
    // A command that meets a file it cannot use tells it here, its typing kept.
    const ui::PromptOf tells = [this] { return state_.prompt; };
    ui::onClick(cmdAll, this, tells, [this] { cmdAll_Click(); });
    ui::onClick(cmdClear, this, tells, [this] { cmdClear_Click(); });
    ui::onClick(cmdSubfolders, this, tells, [this] { cmdSubfolders_Click(); });
    ui::onClick(cmdExpand, this, tells, [this] { cmdExpand_Click(); });
    connect(cboBilling, &QComboBox::activated, this, [this](int) { cboBilling_Click(); });
    ui::onClick(cmdRunInvoice, this, tells, [this] { cmdRunInvoice_Click(); });
    connect(cmdCancelCount, &QPushButton::clicked, this, [this] { cmdCancelCount_Click(); });
    // One count at a time: the word-count tab's count keeps this run from starting.
    connect(&counting_, &CountingState::busyChanged, this, [this](bool busy) { cmdRunInvoice->setEnabled(!busy); });
}

InvoiceRunTab::~InvoiceRunTab() = default;

void InvoiceRunTab::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (folderListShown_) return;
    folderListShown_ = true;
    // The list is laid out now: the starting folder is brought into view with its size known.
    Dir1->scrollTo(Dir1->currentIndex());
}

void InvoiceRunTab::status(int panel, const QString& text)
{
    if (access_.statusText) access_.statusText(panel, text);
}

void InvoiceRunTab::setDirPath(const QString& path)
{
    dirPath_ = path;
    showInFolderList(path);
    Dir1_Change();
}

void InvoiceRunTab::showInFolderList(const QString& path)
{
    settingPath_ = true;
    Dir1->showFolder(path);
    settingPath_ = false;
}

bool InvoiceRunTab::isTicked(int row) const
{
    const QListWidgetItem* it = lstFiles->item(row);
    return it && it->checkState() == Qt::Checked;
}

void InvoiceRunTab::setTicked(int row, bool ticked)
{
    if (QListWidgetItem* it = lstFiles->item(row)) it->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void InvoiceRunTab::showEntries(int currentRow)
{
    lstFiles->clear();
    for (size_t i = 0; i < entries_.size(); ++i) {
        auto* it = new QListWidgetItem(entries_[i].text, lstFiles);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Checked);
        it->setData(Qt::UserRole, int(i));
    }
    if (currentRow >= 0 && currentRow < lstFiles->count()) lstFiles->setCurrentRow(currentRow);
}

void InvoiceRunTab::setHorizontalExtent()
{
    // The list scrolls sideways far enough to show its longest entry with a
    // margin of five blanks. The list widget scrolls by its rows' widths, so
    // every row is made as wide as the widest one drawn (its check box and
    // margins) with the five blanks after its text.
    const QFontMetrics fm(lstFiles->font());
    int widest = 0, widestRow = -1;
    for (int row = 0; row < lstFiles->count(); ++row) {
        const int width = fm.horizontalAdvance(lstFiles->item(row)->text() + "     ");
        if (width > widest) {
            widest = width;
            widestRow = row;
        }
    }
    horizontalExtent_ = widest;
    if (widestRow < 0) return;
    const QSize drawn = lstFiles->sizeHintForIndex(lstFiles->model()->index(widestRow, 0));
    // The blanks are added to the row as drawn, not measured with its text:
    // the two ways round differently and can miss by a pixel.
    const QSize row(drawn.width() + fm.horizontalAdvance(QStringLiteral("     ")), drawn.height());
    for (int r = 0; r < lstFiles->count(); ++r) lstFiles->item(r)->setSizeHint(row);
}

void InvoiceRunTab::afterListing()
{
    setHorizontalExtent();
    status(1, QString::number(lstFiles->count()) + " Files");
}

void InvoiceRunTab::Dir1_Change()
{
    entries_.clear();
    listedFolder_ = QDir::cleanPath(dirPath_);
    entries_ = listFolderDocuments(listedFolder_);
    showEntries(0);
    afterListing();
}

void InvoiceRunTab::Drive1_Change()
{
    const QString root = Drive1->currentText();
    const QStorageInfo volume(root);
    if (!volume.isValid() || !volume.isReady()) {
        state_.prompt->message({"Please Check Disk Loaded in Drive.", "Disk Not Ready", ui::Buttons::Ok,
                                ui::Icon::None, {}});
        return;
    }
    setDirPath(root);
}

void InvoiceRunTab::cmdSubfolders_Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::vector<DocumentEntry> found;
    listSubfolderDocuments(listedFolder_, listedFolder_, found);
    // A second press adds nothing twice.
    std::set<QString> listed;
    for (const DocumentEntry& e : entries_) listed.insert(e.path);
    for (DocumentEntry& e : found)
        if (listed.insert(e.path).second) entries_.push_back(std::move(e));
    sortEntries(entries_);
    showEntries(0);
    if (lstFiles->count() > 0) lstFiles->setFocus();
    afterListing();
    QApplication::restoreOverrideCursor();
}

void InvoiceRunTab::cmdAll_Click()
{
    if (lstFiles->count() == 0) return;
    for (int i = 0; i < lstFiles->count(); ++i) setTicked(i, true);
    lstFiles->setCurrentRow(0);
    lstFiles->setFocus();
}

void InvoiceRunTab::cmdClear_Click()
{
    if (lstFiles->count() == 0) return;
    for (int i = 0; i < lstFiles->count(); ++i) setTicked(i, false);
    lstFiles->setFocus();
}

void InvoiceRunTab::cmdExpand_Click()
{
    if (lstFiles->width() == ui::tw(4095)) {
        lstFiles->setGeometry(ui::tw(120), lstFiles->y(), ui::tw(6855), lstFiles->height());
        cmdExpand->setText(">|<");
        cmdExpand->setToolTip("Collapse File List");
    } else {
        lstFiles->setGeometry(ui::tw(2880), lstFiles->y(), ui::tw(4095), lstFiles->height());
        cmdExpand->setText("<>");
        cmdExpand->setToolTip("Expand File List");
    }
    lstFiles->setFocus();
}

void InvoiceRunTab::refreshBillTo()
{
    std::vector<data::Row> rows;
    try {
        rows = state_.gDatabase->rows("SELECT [Index], [Client Name] FROM Clients ORDER BY " + data::inDesktopOrder("[Client Name]"));
    } catch (const data::DbError& e) {
        // The list keeps the names it held; the run reads the client again and tells its own failure.
        state_.prompt->error(app::Application::failureText(e.text()));
        return;
    }
    const QString shown = cboBilling->currentText();
    QStringList names;
    QString chosen;
    for (const data::Row& r : rows) {
        const QString name = r[1].toString();
        if (name.trimmed().isEmpty()) continue;
        names << name;
        if (billed_ && r[0].toLongLong() == billed_->index) chosen = name;
    }
    if (billed_ && !chosen.isEmpty()) billed_->name = chosen;
    // Without a client chosen here (the list was filled with a name chosen elsewhere), the name shown stays.
    if (!billed_ && names.contains(shown)) chosen = shown;
    cboBilling->clear();
    cboBilling->addItems(names);
    cboBilling->setCurrentIndex(chosen.isEmpty() ? -1 : cboBilling->findText(chosen));
}

std::optional<QString> InvoiceRunTab::billedClientRenamed() const
{
    if (!billed_) return std::nullopt;
    const QVariant now = state_.gDatabase->scalar("SELECT [Client Name] FROM Clients WHERE [Index] = ?", {billed_->index});
    if (!now.isValid() || now.toString() == billed_->name) return std::nullopt;
    return now.toString();
}

void InvoiceRunTab::cboBilling_Click()
{
    // The client chosen is kept by its Index, whatever the Main Screen does next.
    const QString name = cboBilling->currentText();
    try {
        const QVariant index = state_.gDatabase->scalar("SELECT [Index] FROM Clients WHERE [Client Name] = ?", {name});
        if (index.isValid()) billed_ = BilledClient{index.toLongLong(), name};
        else billed_.reset();
    } catch (const data::DbError&) {
        // Safe: the run looks the client up by the name shown, and tells its own failure.
        billed_.reset();
    }
    data::Recordset* rs = access_.clientsRecordset ? access_.clientsRecordset() : nullptr;
    if (!rs || rs->recordCount() == 0) return;
    const bool editing = access_.editing && access_.editing();
    if (editing || cboBilling->currentText().isEmpty()) return;
    try {
        rs->moveFirst();
        if (!rs->findFirst("[Client Name] = ?", {cboBilling->currentText()})) rs->moveFirst();
        if (access_.showCurrentClient) access_.showCurrentClient();
    } catch (const data::DbError&) {
        state_.prompt->error("Unable to find the selected Client.");
    }
}

void InvoiceRunTab::cmdCancelCount_Click()
{
    counting_.countCancelled = true;
}

void InvoiceRunTab::restoreIdle()
{
    ProgressBar1->hide();
    cmdCancelCount->hide();
    cmdRunInvoice->show();
    QApplication::restoreOverrideCursor();
}

void InvoiceRunTab::cmdRunInvoice_Click()
{
    ui::Prompt& prompt = *state_.prompt;
    if (cboBilling->currentText().isEmpty()) {
        prompt.info("A Client Name must be selected before an Invoice can be generated.");
        return;
    }
    data::Recordset* rs = access_.clientsRecordset ? access_.clientsRecordset() : nullptr;
    if (!rs || rs->recordCount() == 0) {
        prompt.info("No Client records exist in your database. Enter Client records and try again.");
        return;
    }
    if (lstFiles->count() == 0) {
        prompt.info("No Files are Listed");
        return;
    }
    bool anyTicked = false;
    for (int i = 0; i < lstFiles->count() && !anyTicked; ++i) anyTicked = isTicked(i);
    if (!anyTicked) {
        prompt.info("No Files are Selected");
        return;
    }
    if (!counting_.begin()) return;   // the other tab is counting

    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct EndCount {
        CountingState& c;
        ~EndCount() { c.end(); }
    } endCount{counting_};

    // Who is billed and what is counted are fixed now: browsing the clients
    // or the folders while the run lets events run changes neither.
    // The client billed is the one "Bill To:" names, whichever client the
    // clients tab shows by now.
    InvoiceRunInput in;
    std::optional<ClientTerms> client;
    std::optional<QString> renamed;
    const QString billTo = cboBilling->currentText();
    try {
        const QVariant billed = state_.gDatabase->scalar("SELECT [Index] FROM Clients WHERE [Client Name] = ?", {billTo});
        if (!billed.isNull()) client = ClientTerms::load(*state_.gDatabase, billed.toLongLong());
        else renamed = billedClientRenamed();
    } catch (const data::DbError& e) {
        QApplication::restoreOverrideCursor();
        prompt.error(app::Application::failureText(e.text()));
        return;
    }
    if (!client) {
        QApplication::restoreOverrideCursor();
        // The list no longer offers a name that is gone; a renamed client is
        // chosen under its new name, for the user to count again.
        refreshBillTo();
        if (renamed)
            prompt.info("The client " + billTo + " has been renamed " + *renamed + " on another workstation. Bill To: "
                        "now shows its new name: press Count and Preview Invoice again to bill it.");
        else
            prompt.error("Unable to find the selected Client.");
        return;
    }
    in.client = *client;
    if (in.client.method() == BillingMethod::Hourly) {
        const std::optional<QString> typed =
            prompt.input("Enter the total number of hours work for the selected client.", "Hours", QString());
        if (!typed || typed->isEmpty()) {
            QApplication::restoreOverrideCursor();
            return;
        }
        in.hours = parseHours(*typed);
        if (!in.hours) {
            QApplication::restoreOverrideCursor();
            prompt.info("Enter a valid number for hours worked.");
            return;
        }
    }
    // Each document goes by its own file name, as it was listed, never by its
    // line in the list cut after the first ".doc" or ".wpd": that cut names
    // "my.doc" for "my.document.doc", a file that does not exist, and the
    // document would be billed as unreadable (or another one counted).
    for (int i = 0; i < lstFiles->count(); ++i) {
        const int e = lstFiles->item(i)->data(Qt::UserRole).toInt();
        in.entries.push_back({entries_[size_t(e)].name, entries_[size_t(e)].path, isTicked(i)});
    }
    try {
        if (access_.ownDetails) in.own = access_.ownDetails();
        // The Main Screen has none when it could not read them: the file is asked.
        if (!in.own) in.own = readOwnDetails(*state_.gDatabase);
    } catch (const data::DbError& e) {
        // No invoice is written without the business's own details on it.
        QApplication::restoreOverrideCursor();
        prompt.error(app::Application::failureText(e.text()));
        return;
    }
    in.taxPercent = taxRateOf(state_.gTaxRate);
    in.computerName = state_.gComputerName();
    in.programFolder = state_.programFolder;
    in.numbering = {state_.gInvoiceNumberPart1, state_.gInvoiceNumberPart2, state_.gInvoiceNumberFormat};
    in.today = QDate::currentDate();

    ProgressBar1->setValue(0);
    ProgressBar1->show();
    cmdCancelCount->show();
    cmdRunInvoice->hide();

    InvoiceRun run(state_.gDatabase, in);
    run.open = open_;
    run.makeNormal = makeNormal_;
    run.control.countCancelled = &counting_.countCancelled;
    // The list's current row and the progress bar follow the run when the
    // window's events run (setting them repaints at once).
    int shownRow = -1, row = -1, shownProgress = -1, progress = 0;
    const auto showProgress = [&] {
        if (row != shownRow) lstFiles->setCurrentRow(shownRow = row);
        if (progress != shownProgress) ProgressBar1->setValue(shownProgress = progress);
    };
    run.control.letEventsRun = eventsEvery(50, showProgress);
    run.control.statusText = [this](const QString& t) { status(0, t); };
    run.progress = [&](int p) { progress = p; };
    run.entryStarted = [&](int r) { row = r; };
    const InvoiceRunResult r = run.run();
    showProgress();

    switch (r.outcome) {
    case InvoiceRunResult::Outcome::Cancelled:
        restoreIdle();
        return;
    case InvoiceRunResult::Outcome::Failed:
        restoreIdle();
        prompt.error("The invoice could not be written, nothing was saved: " + r.error);
        return;
    case InvoiceRunResult::Outcome::Written:
        break;
    }
    if (!r.unreadable.isEmpty() || !r.attributesKept.isEmpty()) {
        QApplication::restoreOverrideCursor();
        if (!r.unreadable.isEmpty())
            prompt.info("These documents could not be read. Their items on invoice " + r.invoiceNumber
                        + " bill nothing:\n\n" + r.unreadable.join("\n"));
        if (!r.attributesKept.isEmpty()) prompt.info(attributesKeptText(r.attributesKept));
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    state_.goToClient = app::GoToClient{in.client.index};
    if (access_.showNewInvoice) access_.showNewInvoice(r.invoiceIndex);
    restoreIdle();
}

} // namespace counting

#pragma once
// The "Run Invoice" tab of the Main Screen: the drive and folder lists, the
// document list with its ticks, "Bill To:", and "Count and Preview Invoice"
// with its cancel and progress. It is a widget of its own so that the Main
// Screen places it on its tab page and the tests drive it without the screen.
#include "app/AppState.h"
#include "counting/DocumentCount.h"
#include "counting/DocumentList.h"
#include "counting/InvoiceRun.h"
#include "counting/MainScreenAccess.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QGroupBox;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace ui {
class FolderTree;
}

namespace data {
class Recordset;
}

namespace counting {

class InvoiceRunTab : public QWidget {
    Q_OBJECT
public:
    InvoiceRunTab(app::AppState& state, CountingState& counting, MainScreenAccess access = {},
                  QWidget* parent = nullptr);
    ~InvoiceRunTab() override;

    void setAccess(MainScreenAccess access) { access_ = std::move(access); }
    // Opens documents for counting (tests hand in their own).
    void setOpener(DocumentOpener open) { open_ = std::move(open); }
    // Sets a document's attributes to normal before it is counted (tests hand in their own).
    void setAttributeReset(AttributeReset reset) { makeNormal_ = std::move(reset); }

    // The folder the folder list shows; setting it lists its documents.
    QString dirPath() const { return dirPath_; }
    void setDirPath(const QString& path);
    const QString& listedFolder() const { return listedFolder_; }
    // The entries in their shown order.
    const std::vector<DocumentEntry>& entries() const { return entries_; }
    bool isTicked(int row) const;
    // Pixel width the list scrolls to: its widest entry and five blanks; 0 when empty.
    int horizontalExtent() const { return horizontalExtent_; }
    void setTicked(int row, bool ticked);

    // Handlers, by their control names.
    void Dir1_Change();
    // Makes the folder list show a folder: chosen, in view, its parents unfolded.
    void showInFolderList(const QString& path);
    void Drive1_Change();
    void cmdSubfolders_Click();
    void cmdAll_Click();
    void cmdClear_Click();
    void cmdExpand_Click();
    void cboBilling_Click();
    // "Bill To:" read again from the client records, the client chosen kept
    // (under its new name where it was renamed elsewhere). Runs as the list
    // opens and whenever the Main Screen reads its client names again.
    void refreshBillTo();
    void cmdRunInvoice_Click();
    void cmdCancelCount_Click();

    // Controls.
    QComboBox* Drive1;
    ui::FolderTree* Dir1;
    QListWidget* lstFiles;
    QPushButton *cmdAll, *cmdClear, *cmdSubfolders, *cmdExpand;
    QGroupBox* fraBilling;
    QComboBox* cboBilling;      // filled by the Main Screen with the client names
    QPushButton *cmdRunInvoice, *cmdCancelCount;
    QProgressBar* ProgressBar1;

protected:
    void showEvent(QShowEvent* e) override;

private:
    // The new name of the client chosen under "Bill To:", when another
    // workstation renamed it since; nullopt otherwise.
    std::optional<QString> billedClientRenamed() const;
    void showEntries(int currentRow);
    void afterListing();
    void status(int panel, const QString& text);
    void setHorizontalExtent();
    void restoreIdle();

    app::AppState& state_;
    CountingState& counting_;
    MainScreenAccess access_;
    DocumentOpener open_ = defaultOpener();
    AttributeReset makeNormal_ = defaultAttributeReset();
    bool folderListShown_ = false;
    QString dirPath_;
    QString listedFolder_;
    std::vector<DocumentEntry> entries_;
    bool settingPath_ = false;
    int horizontalExtent_ = 0;
    // The client chosen under "Bill To:", by its Index: a name can change on another workstation.
    struct BilledClient {
        qint64 index = 0;
        QString name;
    };
    std::optional<BilledClient> billed_;
};

} // namespace counting

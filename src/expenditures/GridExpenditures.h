#pragma once
// The expenditures list and the archived expenditures list: the list browser
// over one expenditure table. The current list gives each deleted cost back
// to its account (when the user agrees) and moves ticked rows to the archive;
// the archived list deletes only, and no balance moves. Everything that tells
// them apart is the list description and the table configuration.
#include "expenditures/ExpenditurePosting.h"
#include "grids/ListBrowser.h"

namespace app { class MainMDI; }
namespace output { class OutputServices; }

namespace expenditures {

class GridExpenditures : public grids::ListBrowser {
    Q_OBJECT
public:
    // `archived`: the list of ExpendituresArchive.
    GridExpenditures(bool archived, app::AppState& state, grids::ListServices* services, QWidget* parent = nullptr);

    const ExpenditureTables& tables() const { return tables_; }
    bool archived() const { return !tables_.movesBalances; }

    // The archive move; null on the archived list.
    QPushButton* cmdArchive = nullptr;

    void cmdDelete_Click() override;
    void cmdArchive_Click();
    bool altKey(QChar letter) override;
    QString altLetters() const override;
    // Go To shows the highlighted row on the entry screen; Entry Form opens it and closes the list.
    void cmdGoTo_Click() override;
    void cmdEntryForm_Click() override;

private:
    QString entryScreen() const;
    struct Texts {
        QString noneTicked, question, questionTitle, queryFailed, skippedHeading;
    };
    // The common run of a command over the ticked rows: none ticked, the
    // question, the command, the list again, then what was left undone.
    void onTicked(const Texts& t, const std::function<BatchResult(ExpenditurePosting&)>& command);

    ExpenditureTables tables_;
};

// The two lists with the running program's services, for the main window's registry.
void registerExpenditureLists(app::MainMDI& mdi, output::OutputServices& output);

// The message naming the ticked rows a command left alone, and why.
QString skippedRowsText(const QString& heading, const std::vector<RowReport>& skipped);

} // namespace expenditures

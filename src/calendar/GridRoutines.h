#pragma once
// "Routines": the list of the weekly routines, with the way to the routine
// screen (Go To shows the highlighted routine, Entry Form opens the screen and
// closes the list). It prints only the list itself: routines have no reports.
#include "grids/ListBrowser.h"

namespace output { class OutputServices; }

namespace calendar {

const grids::ListDefinition& routinesDefinition();

class GridRoutines : public grids::ListBrowser {
    Q_OBJECT
public:
    GridRoutines(app::AppState& state, grids::ListServices* services, QWidget* parent = nullptr);

    void cmdGoTo_Click() override;
    void cmdEntryForm_Click() override;
    bool altKey(QChar letter) override;
    QString altLetters() const override;
};

GridRoutines* createGridRoutines(app::AppState& state, output::OutputServices* output);

} // namespace calendar

#pragma once
// The report picker of a record screen: a drop-down list that opens over the
// print buttons with the screen's own reports first, then the ".rpt" and
// ".txt" files of its report folder, and the stored choice current. A click
// on a row stores it as the choice; the Print button's tool tip names it.
#include "app/AppState.h"

#include <QStringList>
#include <QTableWidget>

class QPushButton;

namespace app {

struct ReportList {
    QString settingsKey;   // the stored choice: group Reports, section Dictalyne
    QStringList fixed;     // the screen's own reports; the first is the default choice
    QString folder;        // the report folder, under the program folder
    int leftTwips = 0;     // where the open list's left edge lies on the screen
};

class ReportPicker : public QTableWidget {
public:
    // `popup` opens and closes the list; `print`'s tool tip names the choice.
    ReportPicker(AppState& state, ReportList list, QPushButton* print, QPushButton* popup, QWidget* screen);

    // Rebuilds the list (each time the screen comes to the front). A stored
    // choice that is no longer listed is replaced by the first row.
    void fill();
    // The popup button: opens the list on the stored choice, or closes it.
    void toggle();
    // The stored choice (the first fixed report when none is stored).
    QString choice() const;
    // The choice's file: the screen's own reports lie in the program folder,
    // the ones the user put there in the report folder.
    QString choiceFile() const;
    // Whether the choice is a report the print can run: one of the screen's
    // own, or a ".rpt" layout still in the report folder.
    bool choicePrints() const;
    // A click on a row: stores it as the choice and closes the list.
    void choose(int row);
    // The chosen entry in black on light green; `whiteGridLines`: no lines
    // show between the entries.
    void showChoiceLightGreen(bool whiteGridLines);

private:
    void store(const QString& choice);
    AppState& state_;
    ReportList list_;
    QPushButton* print_;
    QPushButton* popup_;
};

} // namespace app

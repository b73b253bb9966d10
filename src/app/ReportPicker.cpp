/*
 * Keeps a one-column grid of report names that a popup button opens and closes, and the settings
 * entry that remembers the picked name. That entry is what counts as the choice: it is read again
 * for each question, and the grid's current row only follows it. fill() has to run before the
 * first opening, because it loads the rows and gives the grid its place and size.
 */
#include "app/ReportPicker.h"

#include "ui/Twips.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QPushButton>

namespace app {

ReportPicker::ReportPicker(AppState& state, ReportList list, QPushButton* print, QPushButton* popup, QWidget* screen)
    : QTableWidget(0, 1, screen), state_(state), list_(std::move(list)), print_(print), popup_(popup)
{
    setObjectName("gridReports");
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    hide();
    connect(popup_, &QPushButton::clicked, this, &ReportPicker::toggle);
    connect(this, &QTableWidget::cellClicked, this, [this](int row, int) { choose(row); });
}

QString ReportPicker::choice() const
{
    // value(0) yields an empty string for an empty list, where indexing would be out of range.
    const QString fallback = list_.fixed.value(0);
    return state_.settings ? state_.settings->read(data::keys::kReports, data::keys::kProgramSection, list_.settingsKey,
                                                   fallback)
                           : fallback;
}

QString ReportPicker::choiceFile() const
{
    const QString chosen = choice();
    return list_.fixed.contains(chosen) ? state_.programFolder + "/" + chosen
                                        : state_.programFolder + "/" + list_.folder + "/" + chosen;
}

bool ReportPicker::choicePrints() const
{
    const QString chosen = choice();
    // A chosen ".txt" file is listed by fill() but answers false here; a fixed report passes
    // without a look at the disk.
    return list_.fixed.contains(chosen) || (chosen.endsWith(".rpt") && QFileInfo::exists(choiceFile()));
}

void ReportPicker::store(const QString& choice)
{
    if (state_.settings)
        state_.settings->write(data::keys::kReports, data::keys::kProgramSection, list_.settingsKey, choice);
}

void ReportPicker::fill()
{
    clearContents();
    setRowCount(0);
    QStringList rows = list_.fixed;
    const QDir dir(state_.programFolder + "/" + list_.folder);
    if (dir.exists())
        for (const QString& f : dir.entryList(QDir::Files, QDir::NoSort))
            if (f.endsWith(".rpt") || f.endsWith(".txt")) rows << f;
    setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) setItem(i, 0, new QTableWidgetItem(rows[i]));
    QString chosen = choice();
    const int at = int(rows.indexOf(chosen));
    if (at >= 0) {
        // When the choice is gone, the first row is stored but not selected here; toggle() selects
        // it on opening.
        setCurrentCell(at, 0);
    } else if (!rows.isEmpty()) {
        chosen = rows.front();
        store(chosen);
    }
    setColumnWidth(0, ui::tw(2895) - 4);
    const int rowH = rowHeight(0) > 0 ? rowHeight(0) : 18;
    // At most nine rows show: 12 reports at 18 pixels give 162 pixels plus the margin, and the
    // rest scroll. The top is then counted upwards from the popup button, so moving the button
    // calls for another fill().
    const int h = rowH * std::min<int>(int(rows.size()), 9) + ui::tw(60);
    setGeometry(ui::tw(list_.leftTwips), popup_->y() - h - ui::tw(100), ui::tw(2895), h);
    print_->setToolTip("Print " + chosen);
}

void ReportPicker::toggle()
{
    if (isVisible()) {
        hide();
        return;
    }
    const QString chosen = choice();
    for (int r = 0; r < rowCount(); ++r)
        if (item(r, 0) && item(r, 0)->text() == chosen) {
            setCurrentCell(r, 0);
            break;
        }
    show();
    raise();
}

void ReportPicker::showChoiceLightGreen(bool whiteGridLines)
{
    setStyleSheet(QString("selection-background-color: rgb(192, 255, 192); selection-color: black;%1")
                      .arg(whiteGridLines ? " gridline-color: white;" : ""));
}

void ReportPicker::choose(int row)
{
    // A row without an item or text leaves the stored choice as it was.
    const QTableWidgetItem* it = item(row, 0);
    const QString chosen = it ? it->text() : QString();
    if (!chosen.isEmpty()) store(chosen);
    print_->setToolTip("Print " + chosen);
    hide();
}

} // namespace app

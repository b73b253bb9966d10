/*
 * Keeps a hidden one-column table of layout names in step with one stored setting. The setting is
 * read afresh by each call that needs the choice, so no copy of it is held here. The table starts
 * with no rows, so fill has to run before toggle has anything to show. A click on a row goes
 * through store, which updates both the setting and the tool tip, and then closes the list.
 */
#include "ui/ReportPicker.h"

#include "data/Settings.h"
#include "ui/Twips.h"

#include <QDir>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

namespace ui {

ReportPicker::ReportPicker(QWidget* screen, QPushButton* print, QPushButton* popup, data::SettingsStore* settings,
                           QString key, QStringList builtIn, QString folder)
    : QObject(screen), grid_(new QTableWidget(0, 1, screen)), print_(print), popup_(popup), settings_(settings),
      key_(std::move(key)), builtIn_(std::move(builtIn)), folder_(std::move(folder))
{
    grid_->setObjectName("gridReports");
    grid_->horizontalHeader()->hide();
    grid_->verticalHeader()->hide();
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setStyleSheet("selection-background-color: rgb(192, 255, 192); selection-color: black;");
    grid_->hide();
    connect(popup_, &QPushButton::clicked, this, &ReportPicker::toggle);
    // Only a click stores a choice; moving the current cell with the arrow keys changes nothing
    // stored.
    connect(grid_, &QTableWidget::cellClicked, this, [this](int row, int) {
        const QTableWidgetItem* it = grid_->item(row, 0);
        if (it && !it->text().isEmpty()) store(it->text());
        grid_->hide();
    });
}

// Without a settings store, or with nothing stored yet, the first built-in layout is the answer.
QString ReportPicker::choice() const
{
    return settings_ ? settings_->read(data::keys::kReports, data::keys::kProgramSection, key_, builtIn_.value(0))
                     : builtIn_.value(0);
}

void ReportPicker::store(const QString& choice)
{
    if (settings_) settings_->write(data::keys::kReports, data::keys::kProgramSection, key_, choice);
    print_->setToolTip("Print " + choice);
}

void ReportPicker::fill(const QString& programFolder, int leftTwips)
{
    grid_->clearContents();
    QStringList rows = builtIn_;
    const QDir dir(programFolder + "/" + folder_);
    if (dir.exists())
        for (const QString& f : dir.entryList(QDir::Files, QDir::NoSort))
            if (f.endsWith(".rpt") || f.endsWith(".txt")) rows << f;
    grid_->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) grid_->setItem(i, 0, new QTableWidgetItem(rows[i]));
    const QString c = choice();
    const int at = int(rows.indexOf(c));
    if (at >= 0) {
        grid_->setCurrentCell(at, 0);
        print_->setToolTip("Print " + c);
    } else {
        // Needs at least one row, which a built-in layout guarantees.
        store(rows.front());   // a choice no longer listed gives way to the first row
    }
    grid_->setColumnWidth(0, tw(2895) - 4);
    const int rowH = grid_->rowHeight(0) > 0 ? grid_->rowHeight(0) : 18;
    // At most nine rows show and the rest scroll: twelve rows of 18 pixels give 18 * 9 + 4 = 166,
    // so the top lies 172 pixels above the button's.
    const int h = rowH * std::min<int>(int(rows.size()), 9) + tw(60);
    grid_->setGeometry(tw(leftTwips), popup_->y() - h - tw(100), tw(2895), h);
}

void ReportPicker::toggle()
{
    if (grid_->isVisible()) {
        grid_->hide();
        return;
    }
    // Selects the stored choice again, since the keyboard may have moved the current cell without
    // storing.
    const QString c = choice();
    for (int r = 0; r < grid_->rowCount(); ++r)
        if (grid_->item(r, 0) && grid_->item(r, 0)->text() == c) {
            grid_->setCurrentCell(r, 0);
            break;
        }
    grid_->show();
    grid_->raise();
}

void ReportPicker::hide() { grid_->hide(); }

} // namespace ui

#pragma once
// The report picker of a record screen: a one-column list that opens above
// the narrow button beside Print, holding the screen's built-in layouts and
// then the user's files of its report folder. The choice is stored per user
// and shown in the Print button's tool tip.
#include <QObject>
#include <QString>
#include <QStringList>

class QPushButton;
class QTableWidget;
class QWidget;

namespace data {
class SettingsStore;
}

namespace ui {

class ReportPicker : public QObject {
    Q_OBJECT
public:
    // The list is made hidden on `screen` under the name "gridReports".
    ReportPicker(QWidget* screen, QPushButton* print, QPushButton* popup, data::SettingsStore* settings, QString key,
                 QStringList builtIn, QString folder);

    QTableWidget* grid() const { return grid_; }
    // At each activation: the rows again (the folder's ".rpt" and ".txt"
    // files, compared as written), the stored choice selected, or replaced by
    // the first row when it is no longer listed; the list placed above the
    // button with its left edge at `leftTwips`.
    void fill(const QString& programFolder, int leftTwips);
    // Shows the list, or hides it when it is shown.
    void toggle();
    void hide();
    QString choice() const;
    bool isBuiltIn(const QString& choice) const { return builtIn_.contains(choice); }
    const QString& folder() const { return folder_; }

private:
    void store(const QString& choice);
    QTableWidget* grid_;
    QPushButton* print_;
    QPushButton* popup_;
    data::SettingsStore* settings_;
    QString key_;
    QStringList builtIn_;
    QString folder_;
};

} // namespace ui

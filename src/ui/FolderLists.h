#pragma once
// The drive list and the folder list of the upkeep dialogs. The folder list
// shows the chosen folder's path from its root down, one indented line per
// folder, followed by the folders inside it; a double click (or Enter) on a
// line goes there. The drive list holds the roots of the mounted volumes;
// picking one is the caller's to act on (it may not be readable).
#include <QComboBox>
#include <QElapsedTimer>
#include <QListWidget>
#include <QString>

namespace ui {

class FolderList : public QListWidget {
    Q_OBJECT
public:
    explicit FolderList(QWidget* parent = nullptr);

    // The chosen folder, in the system's own form.
    QString path() const { return path_; }
    // Goes to a folder; false, changing nothing, when it cannot be read.
    bool setPath(const QString& folder);
    // Goes into the folder of a line, as a double click does.
    bool openLine(int row);
    // Type-ahead: the letters typed in quick succession find the next line
    // whose folder name starts with them, whatever its indent.
    void keyboardSearch(const QString& search) override;

signals:
    void pathChanged(const QString& path);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void fill();
    QString path_;
    QString typed_;
    QElapsedTimer typedAt_;
    int ancestors_ = 0;        // lines that are the path itself, root first
};

class DriveList : public QComboBox {
    Q_OBJECT
public:
    explicit DriveList(QWidget* parent = nullptr);

    // The root a path lies on (the longest mounted root that holds it).
    QString driveOf(const QString& path) const;
    QString drive() const { return currentData().toString(); }
    // Shows the drive of a path without raising driveChosen.
    void showDriveOf(const QString& path);

signals:
    // The user picked a drive.
    void driveChosen(const QString& root);

private:
    bool showing_ = false;
};

} // namespace ui

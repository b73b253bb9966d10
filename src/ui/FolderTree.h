#pragma once
// A folder list as a tree: each root of the file system, the folders inside
// a folder under it. A branch is read each time the user opens it (and each
// folder on the way to one the program goes to), so it shows what is there
// now, a folder made a minute ago included; nothing watches the disk in
// between, so an idle program stays idle.
//
// Letters typed find a folder of the list by its name, as in any list. Text
// typed with a separator in it is a path: it is gathered (shown in a tip)
// until Enter goes there, whole or from the folder shown when the typing
// began; a path that leads to no folder is told through `notFound` and the
// list stays where it was. Esc drops the typed path.
#include <QElapsedTimer>
#include <QString>
#include <QTreeView>

class QStandardItem;
class QStandardItemModel;

namespace ui {

class FolderTree : public QTreeView {
    Q_OBJECT
public:
    // The role under which each line keeps its folder's path (the file-system
    // model's own, so either kind of folder list answers it alike).
    static constexpr int PathRole = Qt::UserRole + 1;

    explicit FolderTree(QWidget* parent = nullptr);

    // The line of a folder, the folders on the way to it read afresh; invalid
    // when there is no such folder.
    QModelIndex indexOf(const QString& path);
    QString pathOf(const QModelIndex& index) const;
    // The folder chosen now; empty before one is.
    QString currentPath() const { return pathOf(currentIndex()); }
    // Chooses a folder: its parents open, its line in view. False, changing
    // nothing, when there is no such folder.
    bool showFolder(const QString& path);

    // The path being typed, empty when none is.
    const QString& typedPath() const { return typed_; }

    void keyboardSearch(const QString& search) override;

signals:
    // A path typed and Enter led to no folder; `typed` as the user typed it.
    void notFound(const QString& typed);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void readFolder(QStandardItem* folder);
    QStandardItem* newLine(const QString& name, const QString& path) const;
    bool typingPath() const;
    void findByName();
    void showTyped();
    void dropTyped();
    void goToTyped();

    QStandardItemModel* model_;
    QString typed_;
    QString typedFrom_;   // the folder shown when the typing began
    QElapsedTimer typedAt_;
};

} // namespace ui

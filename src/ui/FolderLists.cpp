/*
 * Builds two lists over the file system, one of folders and one of drives, which share no state
 * and are not connected to each other here. In the folder list a double click, Enter and a
 * caller's own request all end in setPath, which checks the folder, stores it, rebuilds the lines
 * and then announces a change. Each line carries its full path as item data, so navigation never
 * depends on the indented text. The drive list reads the mounted volumes once, when it is made.
 */
#include "ui/FolderLists.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QStorageInfo>

namespace ui {

namespace {

// Every folder from the root down to `path`, root first.
QStringList chainOf(const QString& path)
{
    QStringList out;
    QDir d(path);
    for (;;) {
        out.prepend(QDir::toNativeSeparators(d.absolutePath()));
        // A failed cdUp() ends the climb too, so the first entry is then the highest folder
        // reached and not the root.
        if (d.isRoot() || !d.cdUp()) break;
    }
    return out;
}

} // namespace

FolderList::FolderList(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* it) { openLine(row(it)); });
}

bool FolderList::setPath(const QString& folder)
{
    const QFileInfo fi(folder);
    if (folder.isEmpty() || !fi.isDir() || !fi.isReadable() || !fi.isExecutable()) return false;
    const QString canonical = QDir::toNativeSeparators(QDir::cleanPath(fi.absoluteFilePath()));
    const bool changed = canonical != path_;
    path_ = canonical;
    // Runs even for the folder already shown, so choosing it again rereads the disk; the signal
    // comes after, when the path and lines already agree.
    fill();
    if (changed) emit pathChanged(path_);
    return true;
}

bool FolderList::openLine(int row)
{
    if (row < 0 || row >= count()) return false;
    return setPath(item(row)->data(Qt::UserRole).toString());
}

void FolderList::fill()
{
    clear();
    const QStringList chain = chainOf(path_);
    ancestors_ = int(chain.size());
    for (int i = 0; i < chain.size(); ++i) {
        // fileName() of a root is empty, so the first line shows its whole path.
        const QString name = i == 0 ? chain[i] : QFileInfo(chain[i]).fileName();
        auto* it = new QListWidgetItem(QString(i * 2, ' ') + name, this);
        it->setData(Qt::UserRole, chain[i]);
    }
    const QFileInfoList inside =
        QDir(path_).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& f : inside) {
        auto* it = new QListWidgetItem(QString(ancestors_ * 2, ' ') + f.fileName(), this);
        it->setData(Qt::UserRole, QDir::toNativeSeparators(f.absoluteFilePath()));
    }
    // The chosen folder is the last of the path lines: "/home/ann" fills rows 0 to 2, ancestors_
    // is 3, row 2 becomes current and the folders inside are indented six blanks.
    setCurrentRow(ancestors_ - 1);
}

void FolderList::keyboardSearch(const QString& search)
{
    if (search.isEmpty()) return;
    const bool more = typedAt_.isValid() && typedAt_.elapsed() < QApplication::keyboardInputInterval();
    typed_ = more ? typed_ + search : search;
    typedAt_.restart();
    // A new search starts after the current line; more letters try the current line first.
    const int from = std::max(0, currentRow() + (more && typed_.size() > 1 ? 0 : 1));
    for (int k = 0; k < count(); ++k) {
        // Wraps past the end: from row 4 of 5 a new search starts at 5, which is row 0. An empty
        // list never gets here, so there is no division by zero.
        const int row = (from + k) % count();
        if (item(row)->text().trimmed().startsWith(typed_, Qt::CaseInsensitive)) {
            setCurrentRow(row);
            scrollToItem(item(row));
            return;
        }
    }
}

void FolderList::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        openLine(currentRow());
        // Enter stops here, so it does not also reach the dialog's default button.
        return;
    }
    QListWidget::keyPressEvent(e);
}

DriveList::DriveList(QWidget* parent) : QComboBox(parent)
{
    QStringList roots;
    for (const QStorageInfo& s : QStorageInfo::mountedVolumes()) {
        const QString r = QDir::toNativeSeparators(s.rootPath());
        if (!s.isValid() || roots.contains(r)) continue;
        // The system's own pseudo-file systems hold no user's folders.
        const QByteArray type = s.fileSystemType();
        if (type == "proc" || type == "sysfs" || type == "devpts" || type == "cgroup" || type == "cgroup2"
            || type == "mqueue" || type == "debugfs" || type == "securityfs" || type == "pstore")
            continue;
        roots << r;
    }
    const QString root = QDir::toNativeSeparators(QDir::rootPath());
    if (!roots.contains(root)) roots.prepend(root);
    roots.sort(Qt::CaseInsensitive);
    for (const QString& r : roots) addItem(r, r);
    connect(this, &QComboBox::activated, this, [this](int i) {
        if (!showing_) emit driveChosen(itemData(i).toString());
    });
}

QString DriveList::driveOf(const QString& path) const
{
    const QString p = QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    QString best;
    for (int i = 0; i < count(); ++i) {
        QString r = itemData(i).toString();
        QString withSep = r.endsWith(QDir::separator()) ? r : r + QDir::separator();
        // The added separator keeps "/mnt/usbkey" off the root "/mnt/usb"; "/mnt/usb/x" matches
        // both "/" and "/mnt/usb", and the longer wins.
        if ((p == r || p.startsWith(withSep, Qt::CaseInsensitive)) && r.size() > best.size()) best = r;
    }
    return best;
}

void DriveList::showDriveOf(const QString& path)
{
    const int i = findData(driveOf(path));
    showing_ = true;
    // A path on no listed root leaves the selection as it was.
    if (i >= 0) setCurrentIndex(i);
    showing_ = false;
}

} // namespace ui

#include "ui/FolderTree.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QStandardItemModel>
#include <QToolTip>

namespace ui {

static_assert(FolderTree::PathRole == QFileSystemModel::FilePathRole);

namespace {

// Whether a line's folder has been read since the list was made: until it
// is, the line offers to open, as a folder may hold others.
constexpr int kReadRole = FolderTree::PathRole + 1;

#ifdef Q_OS_WIN
constexpr Qt::CaseSensitivity kNames = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity kNames = Qt::CaseSensitive;
#endif

class FolderModel : public QStandardItemModel {
public:
    using QStandardItemModel::QStandardItemModel;
    bool hasChildren(const QModelIndex& parent) const override
    {
        if (parent.isValid() && !parent.data(kReadRole).toBool()) return true;
        return QStandardItemModel::hasChildren(parent);
    }
};

QString cleanAbsolute(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

} // namespace

FolderTree::FolderTree(QWidget* parent) : QTreeView(parent), model_(new FolderModel(this))
{
    setModel(model_);
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    for (const QFileInfo& root : QDir::drives()) {
        const QString path = cleanAbsolute(root.absoluteFilePath());
        model_->appendRow(newLine(QDir::toNativeSeparators(path), path));
    }
    // Opening a branch reads it again: what was made or removed there since shows.
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        readFolder(model_->itemFromIndex(index));
    });
}

QStandardItem* FolderTree::newLine(const QString& name, const QString& path) const
{
    static const QIcon folderIcon = QAbstractFileIconProvider().icon(QAbstractFileIconProvider::Folder);
    auto* line = new QStandardItem(folderIcon, name);
    line->setData(path, PathRole);
    line->setData(false, kReadRole);
    line->setEditable(false);
    return line;
}

void FolderTree::readFolder(QStandardItem* folder)
{
    if (!folder) return;
    const QString path = folder->data(PathRole).toString();
    const QStringList names =
        QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase | QDir::LocaleAware);
    // The lines that stay keep their own opened branches: the folders gone
    // go, then the new ones are put in among them in the same order.
    for (int r = folder->rowCount() - 1; r >= 0; --r)
        if (!names.contains(folder->child(r)->text(), kNames)) folder->removeRow(r);
    for (int i = 0; i < names.size(); ++i) {
        QStandardItem* there = folder->child(i);
        if (there && there->text().compare(names[i], kNames) == 0) continue;
        folder->insertRow(i, newLine(names[i], QDir(path).filePath(names[i])));
    }
    folder->setData(true, kReadRole);
}

QString FolderTree::pathOf(const QModelIndex& index) const { return index.data(PathRole).toString(); }

QModelIndex FolderTree::indexOf(const QString& path)
{
    const QString target = cleanAbsolute(path);
    if (!QFileInfo(target).isDir()) return {};
    // The root the path lies on, then each folder on the way down, read afresh.
    QStandardItem* line = nullptr;
    for (int r = 0; r < model_->rowCount(); ++r) {
        QStandardItem* root = model_->item(r);
        const QString rootPath = root->data(PathRole).toString();
        const QString withSeparator = rootPath.endsWith('/') ? rootPath : rootPath + '/';
        if (target.compare(rootPath, kNames) == 0 || target.startsWith(withSeparator, kNames)) {
            if (!line || rootPath.size() > line->data(PathRole).toString().size()) line = root;
        }
    }
    if (!line) return {};
    const QString rest = target.mid(line->data(PathRole).toString().size());
    for (const QString& name : rest.split('/', Qt::SkipEmptyParts)) {
        readFolder(line);
        QStandardItem* next = nullptr;
        for (int r = 0; r < line->rowCount() && !next; ++r)
            if (line->child(r)->text().compare(name, kNames) == 0) next = line->child(r);
        if (!next) return {};
        line = next;
    }
    return line->index();
}

bool FolderTree::showFolder(const QString& path)
{
    const QModelIndex index = indexOf(path);
    if (!index.isValid()) return false;
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent()) expand(p);
    setCurrentIndex(index);
    scrollTo(index);
    return true;
}

// ---------------------------------------------------------------- typing

bool FolderTree::typingPath() const { return typed_.contains('/') || typed_.contains('\\'); }

void FolderTree::keyboardSearch(const QString& search)
{
    if (search.isEmpty()) return;
    const bool more = typingPath() ||
                      (typedAt_.isValid() && typedAt_.elapsed() < QApplication::keyboardInputInterval());
    if (!more) {
        typed_.clear();
        typedFrom_ = currentPath();
    }
    typed_ += search;
    typedAt_.restart();
    if (typingPath()) {
        showTyped();
        return;
    }
    findByName();
}

void FolderTree::findByName()
{
    // Letters alone find a folder by its name, as any list does: the next
    // line shown whose name starts with them; more letters try the current
    // line first. The first line follows the last.
    const QModelIndex first = model_->index(0, 0);
    const auto next = [&](const QModelIndex& line) {
        const QModelIndex below = indexBelow(line);
        return below.isValid() ? below : first;
    };
    const QModelIndex current = currentIndex();
    const QModelIndex start = !current.isValid() ? first : typed_.size() > 1 ? current : next(current);
    QModelIndex line = start;
    do {
        if (line.data().toString().startsWith(typed_, Qt::CaseInsensitive)) {
            setCurrentIndex(line);
            scrollTo(line);
            return;
        }
        line = next(line);
    } while (line.isValid() && line != start);
}

void FolderTree::keyPressEvent(QKeyEvent* e)
{
    const bool path = typingPath();
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (path) {
            goToTyped();
            return;
        }
        break;
    case Qt::Key_Escape:
        if (path) {
            dropTyped();
            return;
        }
        break;
    case Qt::Key_Backspace:
        if (path) {
            typed_.chop(1);
            if (typingPath()) showTyped();
            else dropTyped();
            return;
        }
        break;
    default:
        // Within a path every character is the path's: "-" or "*" does not
        // fold or unfold the list, a blank does not choose a line.
        if (path && !e->text().isEmpty() && e->text().at(0).isPrint() &&
            !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            typed_ += e->text();
            showTyped();
            return;
        }
    }
    QTreeView::keyPressEvent(e);
}

void FolderTree::focusOutEvent(QFocusEvent* e)
{
    dropTyped();
    QTreeView::focusOutEvent(e);
}

void FolderTree::showTyped()
{
    const QRect line = visualRect(currentIndex());
    const QPoint at = line.isValid() ? line.bottomLeft() : QPoint(0, 0);
    QToolTip::showText(viewport()->mapToGlobal(at), typed_, this);
}

void FolderTree::dropTyped()
{
    typed_.clear();
    typedAt_.invalidate();
    QToolTip::hideText();
}

void FolderTree::goToTyped()
{
    const QString typed = typed_;
    const QString from = typedFrom_;
    dropTyped();
    const QString wanted = QDir::isAbsolutePath(QDir::fromNativeSeparators(typed))
                               ? QDir::fromNativeSeparators(typed)
                               : QDir(from).filePath(QDir::fromNativeSeparators(typed));
    if (showFolder(wanted)) return;
    // Letters typed before the separator may have moved the list: it goes back.
    if (!from.isEmpty() && currentPath() != from) showFolder(from);
    emit notFound(typed);
}

} // namespace ui

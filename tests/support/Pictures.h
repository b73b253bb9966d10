#pragma once
// Pictures of screens for a person to look at. They are kept only when the
// environment variable DICTALYNE_SCREENSHOTS names a folder, so a test run
// writes nothing outside its own temporary folders.
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace testing_support {

// The folder pictures are kept in; empty when none is asked for.
inline QString picturesFolder() { return qEnvironmentVariable("DICTALYNE_SCREENSHOTS"); }

// Whether a picture was taken (and, when a folder is named, saved there as `name`).
inline bool keepPicture(const QImage& image, const QString& name)
{
    if (image.isNull()) return false;
    const QString folder = picturesFolder();
    if (folder.isEmpty()) return true;
    QDir().mkpath(folder);
    return image.save(QDir(folder).filePath(name));
}

inline bool keepPicture(QWidget& widget, const QString& name) { return keepPicture(widget.grab().toImage(), name); }

} // namespace testing_support

#pragma once
// The fonts installed on this machine, as the font configuration lists them,
// and which file a family and style is laid out with.
//
// Counting needs no window system: this reads the font configuration
// directly, without the GUI font database. It chooses a file the way the GUI
// font database does for the same request (same listing order, the last file
// listed for a family, foundry and style wins; the best foundry by style,
// then the first), so a document counts the same whichever of the two lays
// it out. The listing is read once per process and never changes after.

#include <QByteArray>
#include <QString>

namespace wordproc {

struct FontFile {
    QByteArray path;      // empty: nothing installed answers the request
    int index = 0;        // face index in a collection
};

namespace installedfonts {

// Whether a family is installed under this name: listed as it is, or the
// family the font configuration's aliases put in its place is installed.
bool hasFamily(const QString &family);

// The file of the installed face closest to the family, weight and slant.
FontFile fileFor(const QString &family, bool bold, bool italic);

} // namespace installedfonts

} // namespace wordproc

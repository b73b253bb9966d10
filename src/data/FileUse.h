#pragma once
// Who holds the database file. Every open handle keeps a shared mark on a
// small file beside the database; upkeep that replaces or overwrites the file
// takes the mark alone, so it never replaces a file that another handle (of
// this workstation or another) still reads and writes, and no handle opens
// the file while the upkeep has it.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

namespace data {

class FileUse {
public:
    enum class Mode { Shared, Exclusive };
    // The mark, or null when another holder's mark stands in the way for
    // longer than a holder letting go needs to remove the file. Where no
    // mark file stands and none can be made (a read-only folder) no holder
    // can have one either, and the mark is granted. A mark file that stands
    // but cannot be opened or marked (another user's, unreadable to this one)
    // is refused too, never granted: `cannot` then says why, naming the file
    // (it is empty when another holder stands in the way).
    // A shared mark also names its holder's computer (`holder`, by default
    // the name given to nameHolders), so that upkeep refused can say which
    // computers hold the file.
    static std::unique_ptr<FileUse> take(const QString& databasePath, Mode mode, QString* cannot = nullptr);
    static std::unique_ptr<FileUse> take(const QString& databasePath, Mode mode, const QString& holder,
                                         QString* cannot = nullptr);
    static QString markPath(const QString& databasePath);
    // The computer this program runs on, named by the shared marks it takes from now on.
    static void nameHolders(const QString& computerName);
    // The computers whose shared marks hold the file now. A name left by a
    // holder that stopped without letting go (the computer was switched off)
    // is no holder: it is cleared, never named. A holder whose mark names no
    // computer is not named either.
    static QStringList holders(const QString& databasePath);
    // The mark a running copy of the program holds, for its whole run, on a
    // database file for its computer. Two copies on one computer are one
    // workstation to the record locks (each takes the other's locks for its
    // own), so a second copy finds this held and is null. Where no mark can
    // be made (a read-only folder) it is granted, and a mark that stands but
    // cannot be taken is null with `cannot` saying why, as for take(); a copy
    // that stopped without letting go holds nothing.
    static std::unique_ptr<FileUse> takeProgramCopy(const QString& databasePath, const QString& computer,
                                                    QString* cannot = nullptr);
    static QString programCopyPath(const QString& databasePath, const QString& computer);
    ~FileUse();
    FileUse(const FileUse&) = delete;
    FileUse& operator=(const FileUse&) = delete;

private:
    FileUse(int fd, QByteArray path) : fd_(fd), path_(std::move(path)) {}
    int fd_;
    QByteArray path_;   // the mark file, encoded for the file system
    std::unique_ptr<FileUse> name_;   // the mark on the file that names this holder's computer
};

} // namespace data

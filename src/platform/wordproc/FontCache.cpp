#include "platform/wordproc/FontCache.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <QtEndian>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>

namespace wordproc::fontcache {

namespace {

constexpr char kFileName[] = "font-measures.cache";
constexpr quint32 kMagic = 0x44464d31;     // "DFM1"
constexpr quint32 kVersion = 3;   // 3: the whole file checked by a checksum written last
// Bounds, so that a stream of documents naming ever new fonts cannot grow
// the file without end: past them the answers are found afresh each run.
constexpr qsizetype kMostAnswers = 4096;
constexpr qsizetype kMostFaces = 256;

// The settings that decide where the font configuration looks.
const char *const kSettings[] = {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "HOME",
                                 "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"};

// A file's or folder's state: its modification time and size, or that it
// is not there. A folder's time changes when a file is added or removed.
QByteArray stampOf(const QByteArray &path)
{
    struct stat st{};
    if (::stat(path.constData(), &st) != 0)
        return QByteArrayLiteral("none");
    return QByteArray::number(qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec) + '/'
           + QByteArray::number(qint64(st.st_size));
}

QByteArray stampOfEntry(const QByteArray &entry)
{
    if (entry.startsWith("env:")) {
        const char *v = std::getenv(entry.constData() + 4);
        return v ? QByteArray("=") + v : QByteArrayLiteral("unset");
    }
    return stampOf(entry);
}

QByteArray faceKey(const FontFile &file) { return file.path + '\0' + QByteArray::number(file.index); }

QString fileKey(const QString &family, bool bold, bool italic)
{
    return family + QLatin1Char('\x1f') + QLatin1Char(bold ? 'b' : '-') + QLatin1Char(italic ? 'i' : '-');
}

struct Face {
    QByteArray stamp;
    double unitsPerEm = 0;
    double lineHeight = 0;
    std::vector<FaceMeasures::Char> chars;
};

// A face's characters are kept as one block of bytes, nine a character
// (its code, its advance's bits, whether it is missing), so that reading
// them back is one copy, not a read a value.
constexpr qsizetype kCharBytes = 9;

QByteArray packed(const std::vector<FaceMeasures::Char> &chars)
{
    QByteArray out(qsizetype(chars.size()) * kCharBytes, Qt::Uninitialized);
    char *at = out.data();
    for (const FaceMeasures::Char &c : chars) {
        const quint32 ch = qToLittleEndian(quint32(c.ch));
        quint32 bits = 0;
        std::memcpy(&bits, &c.advance, 4);
        bits = qToLittleEndian(bits);
        std::memcpy(at, &ch, 4);
        std::memcpy(at + 4, &bits, 4);
        at[8] = c.missing ? 1 : 0;
        at += kCharBytes;
    }
    return out;
}

bool unpacked(const QByteArray &bytes, std::vector<FaceMeasures::Char> &chars)
{
    if (bytes.size() % kCharBytes != 0)
        return false;
    chars.resize(size_t(bytes.size() / kCharBytes));
    const char *at = bytes.constData();
    for (FaceMeasures::Char &c : chars) {
        quint32 ch = 0, bits = 0;
        std::memcpy(&ch, at, 4);
        std::memcpy(&bits, at + 4, 4);
        bits = qFromLittleEndian(bits);
        c.ch = char32_t(qFromLittleEndian(ch));
        std::memcpy(&c.advance, &bits, 4);
        c.missing = at[8] != 0;
        at += kCharBytes;
    }
    return true;
}

// A kept file is used only whole: a measure changed in it would change every
// count after it, where a missing one costs only the time of finding it again.
constexpr int kChecksumBytes = 32;
QByteArray checksumOf(const QByteArray &payload)
{
    return QCryptographicHash::hash(payload, QCryptographicHash::Sha256);
}

// The kept answers, or nothing when the file is missing, is not a regular
// file (a pipe in its place would block the read for ever), or does not read
// back whole and unchanged.
std::optional<QByteArray> readKept(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QFile f;
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    const QByteArray all = f.readAll();
    if (all.size() < kChecksumBytes)
        return std::nullopt;
    QDataStream in(all.left(all.size() - kChecksumBytes));
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0, version = 0;
    QByteArray payload;
    in >> magic >> version >> payload;
    if (in.status() != QDataStream::Ok || !in.atEnd() || magic != kMagic || version != kVersion
        || checksumOf(payload) != all.right(kChecksumBytes))
        return std::nullopt;
    return payload;
}

struct State {
    std::mutex lock;
    QString folder;
    bool loaded = false;
    bool dirty = false;
    std::vector<std::pair<QByteArray, QByteArray>> configuration;    // entry, its stamp
    QHash<QString, bool> families;
    QHash<QString, FontFile> files;
    QHash<QByteArray, Face> faces;
    QSet<QByteArray> facesChecked;      // faces whose file was checked in this run

    ~State()
    {
        const std::lock_guard<std::mutex> guard(lock);
        write();
    }

    void clear()
    {
        configuration.clear();
        families.clear();
        files.clear();
        faces.clear();
        facesChecked.clear();
    }

    void load()
    {
        if (loaded)
            return;
        loaded = true;
        if (folder.isEmpty())
            return;
        const std::optional<QByteArray> payload = readKept(QDir(folder).filePath(QString::fromLatin1(kFileName)));
        if (!payload)
            return;     // none kept, or not whole: everything is found afresh
        QDataStream in(*payload);
        in.setVersion(QDataStream::Qt_6_0);
        qint32 n = 0;
        in >> n;
        for (qint32 i = 0; i < n && in.status() == QDataStream::Ok; ++i) {
            QByteArray entry, stamp;
            in >> entry >> stamp;
            configuration.emplace_back(entry, stamp);
        }
        in >> families;
        in >> n;
        for (qint32 i = 0; i < n && in.status() == QDataStream::Ok; ++i) {
            QString key;
            QByteArray path;
            qint32 index = 0;
            in >> key >> path >> index;
            files.insert(key, FontFile{path, index});
        }
        in >> n;
        for (qint32 i = 0; i < n && in.status() == QDataStream::Ok; ++i) {
            QByteArray key, chars;
            Face face;
            in >> key >> face.stamp >> face.unitsPerEm >> face.lineHeight >> chars;
            if (!unpacked(chars, face.chars))
                in.setStatus(QDataStream::ReadCorruptData);
            faces.insert(key, std::move(face));
        }
        if (in.status() != QDataStream::Ok) {
            clear();    // a damaged file: everything is found afresh and written anew
            dirty = true;
            return;
        }
        // The answers stand only for the font configuration they were found
        // under; the faces stand on their own files.
        for (const auto &[entry, stamp] : configuration)
            if (stampOfEntry(entry) != stamp) {
                configuration.clear();
                families.clear();
                files.clear();
                dirty = true;
                break;
            }
    }

    void write()
    {
        if (!dirty || folder.isEmpty())
            return;
        dirty = false;
        QByteArray payload;
        {
            QDataStream out(&payload, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_6_0);
            out << qint32(configuration.size());
            for (const auto &[entry, stamp] : configuration)
                out << entry << stamp;
            out << families << qint32(files.size());
            for (auto it = files.cbegin(); it != files.cend(); ++it)
                out << it.key() << it->path << qint32(it->index);
            out << qint32(faces.size());
            for (auto it = faces.cbegin(); it != faces.cend(); ++it)
                out << it.key() << it->stamp << it->unitsPerEm << it->lineHeight << packed(it->chars);
        }
        // A cache that cannot be written only means the answers are found
        // again in the next run: nothing is lost, so a failure is not told.
        if (!QDir().mkpath(folder))
            return;
        QSaveFile f(QDir(folder).filePath(QString::fromLatin1(kFileName)));
        if (!f.open(QIODevice::WriteOnly))
            return;
        QDataStream out(&f);
        out.setVersion(QDataStream::Qt_6_0);
        out << kMagic << kVersion << payload;
        // Last, so that a file cut short or overwritten anywhere fails it.
        out.writeRawData(checksumOf(payload).constData(), kChecksumBytes);
        if (out.status() == QDataStream::Ok)
            f.commit();
    }

    Face *checkedFace(const FontFile &file)
    {
        const QByteArray key = faceKey(file);
        auto it = faces.find(key);
        if (it == faces.end())
            return nullptr;
        if (!facesChecked.contains(key)) {
            facesChecked.insert(key);
            if (stampOf(file.path) != it->stamp) {
                faces.erase(it);
                dirty = true;
                return nullptr;
            }
        }
        return &*it;
    }
};

State &state()
{
    static State s;
    return s;
}

} // namespace

QString programFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/Dictalyne");
}

void setFolder(const QString &folder)
{
    State &s = state();
    const std::lock_guard<std::mutex> guard(s.lock);
    if (s.folder == folder)
        return;
    s.write();
    s.clear();
    s.folder = folder;
    s.loaded = false;
}

void load()
{
    State &s = state();
    const std::lock_guard<std::mutex> guard(s.lock);
    s.load();
}

void save()
{
    State &s = state();
    const std::lock_guard<std::mutex> guard(s.lock);
    s.write();
}

void setConfiguration(const QByteArrayList &paths)
{
    State &s = state();
    const std::lock_guard<std::mutex> guard(s.lock);
    s.load();
    if (s.folder.isEmpty())
        return;
    std::vector<std::pair<QByteArray, QByteArray>> now;
    for (const char *setting : kSettings) {
        const QByteArray entry = QByteArray("env:") + setting;
        now.emplace_back(entry, stampOfEntry(entry));
    }
    for (const QByteArray &path : paths)
        now.emplace_back(path, stampOf(path));
    if (now == s.configuration)
        return;
    s.configuration = std::move(now);
    s.families.clear();
    s.files.clear();
    s.dirty = true;
}

std::optional<bool> hasFamily(const QString &name)
{
    State &s = state();
    const std::lock_guard<std::mutex> guard(s.lock);
    s.load();
    if (s.folder.isEmpty() || s.configuration.empty())
        return std::nullopt;
    const auto it = s.families.constFind(name);
    return it == s.families.constEnd() ? std::nullopt : std::optional<bool>(*it);
}

void rememberHasFamily(const QString &name, bool installed)
{
    State &s = state();
    const std::lock_guard<std::mutex> guard(s.lock);
    s.load();
    if (s.folder.isEmpty() || s.configuration.empty() || s.families.size() >= kMostAnswers)
        return;
    s.families.insert(name, installed);
    s.dirty = true;
}

std::optional<FontFile> fileFor(const QString &family, bool bold, bool italic)
{
    State &s = state();
    const std::lock_guard<std::mutex> guard(s.lock);
    s.load();
    if (s.folder.isEmpty() || s.configuration.empty())
        return std::nullopt;
    const auto it = s.files.constFind(fileKey(family, bold, italic));
    return it == s.files.constEnd() ? std::nullopt : std::optional<FontFile>(*it);
}

void rememberFileFor(const QString &family, bool bold, bool italic, const FontFile &file)
{
    State &s = state();
    const std::lock_guard<std::mutex> guard(s.lock);
    s.load();
    if (s.folder.isEmpty() || s.configuration.empty() || s.files.size() >= kMostAnswers)
        return;
    s.files.insert(fileKey(family, bold, italic), file);
    s.dirty = true;
}

std::optional<FaceMeasures> face(const FontFile &file)
{
    State &s = state();
    const std::lock_guard<std::mutex> guard(s.lock);
    s.load();
    const Face *f = s.folder.isEmpty() ? nullptr : s.checkedFace(file);
    if (!f)
        return std::nullopt;
    return FaceMeasures{f->unitsPerEm, f->lineHeight, f->chars};
}

void rememberFace(const FontFile &file, double unitsPerEm, double lineHeight)
{
    State &s = state();
    const std::lock_guard<std::mutex> guard(s.lock);
    s.load();
    if (s.folder.isEmpty() || s.faces.size() >= kMostFaces)
        return;
    Face &f = s.faces[faceKey(file)];
    f = Face{stampOf(file.path), unitsPerEm, lineHeight, {}};
    s.facesChecked.insert(faceKey(file));
    s.dirty = true;
}

void rememberChar(const FontFile &file, char32_t ch, float advance, bool missing)
{
    State &s = state();
    const std::lock_guard<std::mutex> guard(s.lock);
    const auto it = s.faces.find(faceKey(file));
    if (it == s.faces.end())
        return;
    it->chars.push_back({ch, advance, missing});
    s.dirty = true;
}

} // namespace wordproc::fontcache

/*
 * Keeps a registry-like tree of keys and values in a map and mirrors it in a text file. The store
 * reads the file once when it is built and writes it out whole after a change. The access class
 * works on one open key of a store it only refers to, so the store must outlive it. OpenRegistry
 * has to succeed before keys or values can be read or changed through that class; until then those
 * calls return false or an empty result. Names are matched without regard to letter case, while
 * their first spelling is kept.
 */
#include "platform/system/Registry.h"

#include "ui/Prompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>
#include <cmath>
#include <stdexcept>

namespace platform::system {

namespace {

QString joinPath(const QString& a, const QString& b)
{
    if (a.isEmpty()) return b;
    if (b.isEmpty()) return a;
    return a + "\\" + b;
}

// Drops leading, trailing and doubled backslashes, so "\A\\B\" and "A\B" name the same key.
QString cleanPath(const QString& p)
{
    QStringList parts = p.split('\\', Qt::SkipEmptyParts);
    return parts.join('\\');
}

} // namespace

// --- the store ---

RegistryStore::RegistryStore(QString path) : path_(std::move(path)) { load(); }

bool RegistryStore::isRoot(std::uint32_t root)
{
    return root == HKEY_CLASSES_ROOT || root == HKEY_CURRENT_USER || root == HKEY_LOCAL_MACHINE || root == HKEY_USERS
        || root == HKEY_CURRENT_CONFIG;
}

// The map key of a registry key: root in hex, then the cleaned path, all lower case. Root
// 0x80000001 with "Software\App" gives "80000001\software\app". Lookups must go through this form,
// or letter case would split one key into two.
QString RegistryStore::id(std::uint32_t root, const QString& keyPath)
{
    return (QString::number(root, 16) + "\\" + cleanPath(keyPath)).toLower();
}

bool RegistryStore::keyExists(std::uint32_t root, const QString& keyPath) const
{
    if (!isRoot(root)) return false;
    // A known root exists without an entry of its own in the map.
    return cleanPath(keyPath).isEmpty() || keys_.contains(id(root, keyPath));
}

bool RegistryStore::createKey(std::uint32_t root, const QString& keyPath)
{
    if (!isRoot(root)) return false;
    const QStringList parts = cleanPath(keyPath).split('\\', Qt::SkipEmptyParts);
    QString path;
    // Makes each missing level from the top down: "A\B\C" adds A, then A\B, then A\B\C. save()
    // relies on every ancestor having an entry, as it takes the spelling of each level from there.
    for (const QString& part : parts) {
        const QString parent = path;
        path = joinPath(path, part);
        if (keys_.contains(id(root, path))) continue;
        keys_.insert(id(root, path), Key{part, {}, {}});
        // The parent has its entry by now, from an earlier round or an earlier call. A top-level
        // key has no parent entry; subKeys finds those by scanning the map.
        if (!parent.isEmpty()) keys_[id(root, parent)].children << part;
    }
    return save();
}

bool RegistryStore::deleteKey(std::uint32_t root, const QString& keyPath)
{
    const QString p = cleanPath(keyPath);
    if (!isRoot(root) || p.isEmpty()) return false;
    auto it = keys_.find(id(root, p));
    // A key with sub-keys is refused, so a tree has to be deleted from its leaves upward and no
    // entry is left without its ancestors.
    if (it == keys_.end() || !it->children.isEmpty()) return false;
    keys_.erase(it);
    const int cut = int(p.lastIndexOf('\\'));
    // A cleaned path never starts with a backslash, so no cut means a top-level key, which no
    // child list mentions.
    if (cut > 0) {
        Key& parent = keys_[id(root, p.left(cut))];
        const QString name = p.mid(cut + 1);
        parent.children.removeIf([&](const QString& c) { return c.compare(name, Qt::CaseInsensitive) == 0; });
    }
    return save();
}

QStringList RegistryStore::subKeys(std::uint32_t root, const QString& keyPath) const
{
    const QString p = cleanPath(keyPath);
    if (p.isEmpty()) {
        QStringList top;
        const QString prefix = QString::number(root, 16) + "\\";
        // Top-level keys are those with no further backslash after the root's prefix. They come in
        // the map's order, by lower-case name, while deeper levels come in the order their child
        // list holds.
        for (auto it = keys_.cbegin(); it != keys_.cend(); ++it)
            if (it.key().startsWith(prefix) && !it.key().mid(prefix.size()).contains('\\')) top << it->name;
        return top;
    }
    // A missing key gives an empty list, the same as a key without sub-keys.
    return keys_.value(id(root, p)).children;
}

QStringList RegistryStore::valueNames(std::uint32_t root, const QString& keyPath) const
{
    QStringList out;
    for (const Value& v : keys_.value(id(root, keyPath)).values) out << v.name;
    return out;
}

bool RegistryStore::setValue(std::uint32_t root, const QString& keyPath, const QString& name, int type, const QByteArray& data)
{
    auto it = keys_.find(id(root, keyPath));
    // The key must exist already; setting a value does not make it.
    if (it == keys_.end()) return false;
    // An existing value is changed in place, so it keeps its position and its first spelling even
    // if the caller writes the name in another letter case.
    for (Value& v : it->values)
        if (v.name.compare(name, Qt::CaseInsensitive) == 0) {
            v.type = type;
            v.data = data;
            return save();
        }
    it->values << Value{name, type, data};
    return save();
}

bool RegistryStore::deleteValue(std::uint32_t root, const QString& keyPath, const QString& name)
{
    auto it = keys_.find(id(root, keyPath));
    if (it == keys_.end()) return false;
    const qsizetype before = it->values.size();
    it->values.removeIf([&](const Value& v) { return v.name.compare(name, Qt::CaseInsensitive) == 0; });
    // An unchanged count means no such value: the answer is false and the file is not written
    // again.
    if (it->values.size() == before) return false;
    return save();
}

// Fills type and data only when the value is found, so callers must go by the result. Both
// pointers must be valid.
bool RegistryStore::value(std::uint32_t root, const QString& keyPath, const QString& name, int* type, QByteArray* data) const
{
    auto it = keys_.find(id(root, keyPath));
    if (it == keys_.end()) return false;
    for (const Value& v : it->values)
        if (v.name.compare(name, Qt::CaseInsensitive) == 0) {
            *type = v.type;
            *data = v.data;
            return true;
        }
    return false;
}

// File form: one section per key, "[root-hex\path]", with a line per sub-key
// ("key=<name>") and per value ("value=<type>:<hex name>:<hex data>").
void RegistryStore::load()
{
    QFile f(path_);
    // A file that cannot be opened, such as one not yet made, leaves the store empty.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return;
    QTextStream in(&f);
    QString current;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith('[') && line.endsWith(']')) {
            const QString section = line.mid(1, line.size() - 2);
            const QString name = section.section('\\', -1);
            // While reading, entries stand under the hex names of the file; the loop at the end
            // replaces these with the usual ids.
            current = section.toLower();
            keys_.insert(current, Key{QString::fromLatin1(QByteArray::fromHex(name.toLatin1())), {}, {}});
        } else if (!current.isEmpty() && line.startsWith("key=")) {
            keys_[current].children << QString::fromLatin1(QByteArray::fromHex(line.mid(4).toLatin1()));
        } else if (!current.isEmpty() && line.startsWith("value=")) {
            const QStringList p = line.mid(6).split(':');
            // Hex text holds no colon, so a whole value line always splits into three parts; a
            // line with any other number is skipped.
            if (p.size() != 3) continue;
            keys_[current].values << Value{QString::fromLatin1(QByteArray::fromHex(p[1].toLatin1())), p[0].toInt(),
                                            QByteArray::fromHex(p[2].toLatin1())};
        }
    }
    // Keys are stored under hex names so any name survives; rebuild the ids.
    QMap<QString, Key> byId;
    for (auto it = keys_.begin(); it != keys_.end(); ++it) {
        // The first part is the root's number and stays as it is; the others are decoded. Section
        // "80000001\41\42" becomes the id "80000001\a\b", and its entry carries the name "B".
        const QStringList parts = it.key().split('\\');
        QStringList names{parts.value(0)};
        for (int i = 1; i < parts.size(); ++i) names << QString::fromLatin1(QByteArray::fromHex(parts[i].toLatin1()));
        byId.insert(names.join('\\').toLower(), it.value());
    }
    keys_ = byId;
}

bool RegistryStore::save() const
{
    // A store without a path lives in memory only, and saving it counts as success.
    if (path_.isEmpty()) return true;
    QDir().mkpath(QFileInfo(path_).absolutePath());
    // QSaveFile writes to a temporary file and replaces the real one only on commit, so a failed
    // write leaves the previous file whole.
    QSaveFile f(path_);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text)) return false;
    QTextStream out(&f);
    for (auto it = keys_.cbegin(); it != keys_.cend(); ++it) {
        const QStringList parts = it.key().split('\\');
        // The section keeps each key's own spelling, in hex.
        QStringList hexParts{parts.value(0)};
        // Grows the id one level at a time to look up each ancestor's entry, because the map key
        // itself holds only lower-case names.
        QString walk = parts.value(0);
        for (int i = 1; i < parts.size(); ++i) {
            walk += "\\" + parts[i];
            hexParts << QString::fromLatin1(keys_.value(walk).name.toLatin1().toHex());
        }
        out << "[" << hexParts.join('\\') << "]\n";
        for (const QString& c : it->children) out << "key=" << c.toLatin1().toHex() << "\n";
        for (const Value& v : it->values)
            out << "value=" << v.type << ":" << v.name.toLatin1().toHex() << ":" << v.data.toHex() << "\n";
    }
    // Text still buffered in the stream must reach the file before commit, or it would be missing
    // from the result.
    out.flush();
    return f.commit();
}

// --- the access class ---

cReadWriteEasyReg::cReadWriteEasyReg(RegistryStore& store, ui::Prompt* prompt) : store_(store), prompt_(prompt) {}

cReadWriteEasyReg::~cReadWriteEasyReg() { CloseRegistry(); }

bool cReadWriteEasyReg::OpenRegistry(std::uint32_t rootKey, const QString& keyPath)
{
    // Root 0 closes what was open but leaves the remembered root and path as they were.
    if (rootKey == 0) {
        open_ = false;
        return false;
    }
    // Remembered even when the open then fails, so OneBackOnKey can step up from a key that does
    // not exist.
    root_ = rootKey;
    subDirectory_ = keyPath;
    CloseRegistry();
    open_ = false;
    // Opening never makes a key. An empty path opens the root itself.
    if (!store_.keyExists(rootKey, keyPath)) return false;
    openPath_ = cleanPath(keyPath);
    open_ = true;
    return true;
}

bool cReadWriteEasyReg::CloseRegistry()
{
    if (!open_) return false;
    open_ = false;
    return true;
}

// Opens the parent of the path last asked for: "A\B\C" leads to "A\B", while "A" alone throws.
// Whether the parent could be opened is not returned; if it is missing, no key is open afterwards.
void cReadWriteEasyReg::OneBackOnKey()
{
    const int cut = int(subDirectory_.lastIndexOf('\\'));
    if (cut < 0) throw std::invalid_argument("The key path has no parent.");
    const QString shorter = subDirectory_.left(cut);
    CloseRegistry();
    OpenRegistry(root_, shorter);
}

RegResult cReadWriteEasyReg::GetAllSubDirectories()
{
    // Not being open gives nothing, which differs from the empty list of a key without sub-keys.
    if (!open_) return RegResult::nothing();
    QStringList names;
    for (const QString& n : store_.subKeys(root_, openPath_)) {
        if (n.size() > 255) break;   // a name that does not fit ends the listing
        names << n;
    }
    return RegResult::ofList(names);
}

bool cReadWriteEasyReg::CreateDirectory(const QString& subKey)
{
    if (!open_ || cleanPath(subKey).isEmpty()) return false;
    // The path is relative to the open key, and missing levels in between are made too. The open
    // key stays the same.
    return store_.createKey(root_, joinPath(openPath_, cleanPath(subKey)));
}

bool cReadWriteEasyReg::DeleteDirectory(const QString& subKey)
{
    if (!open_ || cleanPath(subKey).isEmpty()) return false;
    return store_.deleteKey(root_, joinPath(openPath_, cleanPath(subKey)));
}

RegResult cReadWriteEasyReg::GetAllValues()
{
    if (!open_) return RegResult::nothing();
    QStringList names;
    for (const QString& n : store_.valueNames(root_, openPath_)) {
        int type = 0;
        QByteArray data;
        store_.value(root_, openPath_, n, &type, &data);
        // A name of 239 characters and data of 240 bytes still pass. The first value beyond that
        // ends the loop, so the values after it are left out as well.
        if (n.size() >= 240 || data.size() > 240) break;   // does not fit the listing's buffers
        names << n;
    }
    return RegResult::ofList(names);
}

bool cReadWriteEasyReg::CreateValue(const QString& name, const QVariant& value, int valueType, const QVariant& further)
{
    if (!open_) return false;
    QByteArray data;
    switch (valueType) {
    case REG_SZ: case REG_EXPAND_SZ:
        // Text is stored with a closing NUL, which GetValue takes off again.
        data = value.toString().toLatin1() + '\0';
        break;
    case REG_DWORD: {
        bool ok = false;
        const double d = value.toDouble(&ok);
        // The number must fit a signed 32-bit integer: -1 is accepted, 3000000000 is refused and
        // nothing is stored.
        if (!ok || d < -2147483648.0 || d > 2147483647.0) return false;
        // Rounds to the nearest whole number; under the default rounding mode a half goes to the
        // even one, so 2.5 is stored as 2.
        const std::int32_t v = std::int32_t(std::nearbyint(d));
        const std::uint32_t u = std::uint32_t(v);
        // Lowest byte first: 258 becomes 02 01 00 00, and -2 becomes FE FF FF FF.
        for (int i = 0; i < 4; ++i) data += char((u >> (8 * i)) & 0xff);
        break;
    }
    // Each text ends in a NUL and one more closes the list: value "a" with further "b" is stored
    // as a, NUL, b, NUL, NUL.
    case REG_MULTI_SZ: {
        data = value.toString().toLatin1() + '\0';
        QVariantList more;
        if (further.isValid()) {
            // A list is taken element by element; a single text or number becomes one further
            // entry.
            if (further.canConvert<QVariantList>() && further.metaType().id() != QMetaType::QString) more = further.toList();
            else more << further;
        }
        for (const QVariant& e : more) {
            if (!e.isValid() || e.isNull()) continue;
            const QString s = e.toString();
            // Empty entries are left out, since two NULs in a row mark the end of such a list.
            if (s.isEmpty() || s == QString(QChar(0))) continue;
            data += s.toLatin1() + '\0';
        }
        data += '\0';
        break;
    }
    default:
        if (prompt_) prompt_->info("Unable To process that Type of data.", ui::kTitle);
        return false;
    }
    return store_.setValue(root_, openPath_, name, valueType, data);
}

bool cReadWriteEasyReg::DeleteValue(const QString& name)
{
    if (!open_) return false;
    return store_.deleteValue(root_, openPath_, name);
}

RegResult cReadWriteEasyReg::GetValue(const QString& name, bool raw)
{
    if (!open_) return RegResult::nothing();
    int type = 0;
    QByteArray data;
    // A missing value and a closed registry give the same result, so a caller cannot tell them
    // apart here.
    if (!store_.value(root_, openPath_, name, &type, &data)) return RegResult::nothing();
    auto hexBytes = [&]() {
        QString s;
        // Two capital hex digits and a space for each byte, the last one included: a stored number
        // 10 reads "0A 00 00 00 ".
        for (unsigned char c : data) s += QString("%1 ").arg(c, 2, 16, QChar('0')).toUpper();
        return s;
    };
    switch (type) {
    case REG_NONE: return RegResult::ofText("Not defined value_type=REG_NONE");
    case REG_SZ: case REG_EXPAND_SZ: return RegResult::ofText(QString::fromLatin1(data.left(data.size() - 1)));
    // With raw set, each byte comes back as one character instead of as hex text.
    case REG_BINARY: case REG_DWORD: return RegResult::ofText(raw ? QString::fromLatin1(data) : hexBytes());
    case REG_DWORD_BIG_ENDIAN: return RegResult::ofText(QString::fromLatin1(data));
    case REG_LINK: return RegResult::ofText("Not defined value_type=REG_LINK");
    case REG_MULTI_SZ: {
        QStringList out;
        QByteArray rest = data;
        // Cuts at each NUL up to the end of the data. The extra NUL that closes the list therefore
        // comes back as an empty last entry: "a" and "b" as stored by CreateValue read as "a", "b"
        // and "".
        while (!rest.isEmpty()) {
            const qsizetype nul = rest.indexOf('\0');
            if (nul < 0) {
                out << QString::fromLatin1(rest);
                break;
            }
            out << QString::fromLatin1(rest.left(nul));
            rest = rest.mid(nul + 1);
        }
        return RegResult::ofList(out);
    }
    case REG_RESOURCE_LIST: return RegResult::ofText("Not defined value_type=REG_RESOURCE_LIST");
    case REG_FULL_RESOURCE_DESCRIPTOR: return RegResult::ofText("Not defined value_type=REG_FULL_RESOURCE_DESCRIPTOR");
    case REG_RESOURCE_REQUIREMENTS_LIST:
        return RegResult::ofText("Not defined value_type=REG_RESOURCE_REQUIREMENTS_LIST");
    default: return RegResult::ofText("value_type=" + QString::number(type));
    }
}

// Returns a sorted copy, or the argument unchanged when it is no list, is a RegList that does not
// start at 0, or has elements that cannot be compared. A QStringList comes back as a QVariantList.
QVariant cReadWriteEasyReg::SortArrayAscending(const QVariant& list)
{
    QVariantList items;
    bool isRegList = false;
    if (list.metaType() == QMetaType::fromType<RegList>()) {
        const RegList l = list.value<RegList>();
        if (l.lowerBound != 0) return list;
        items = l.items;
        isRegList = true;
    } else if (list.metaType().id() == QMetaType::QVariantList || list.metaType().id() == QMetaType::QStringList) {
        items = list.toList();
    } else {
        return list;
    }
    // Greater-or-equal between two elements; numbers with numbers, texts with texts.
    auto isNumber = [](const QVariant& v) {
        const int t = v.metaType().id();
        return t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Double || t == QMetaType::UInt
            || t == QMetaType::ULongLong || t == QMetaType::Float;
    };
    bool comparable = true;
    auto geq = [&](const QVariant& a, const QVariant& b) {
        if (isNumber(a) && isNumber(b)) return a.toDouble() >= b.toDouble();
        // Compared with letter case, so "B" sorts before "a".
        if (a.metaType().id() == QMetaType::QString && b.metaType().id() == QMetaType::QString)
            return QString::compare(a.toString(), b.toString(), Qt::CaseSensitive) >= 0;
        // A number against a text, or any other kind, ends the shifting and makes the sort give
        // up.
        comparable = false;
        return false;
    };
    // Insertion sort: the items before i are in order, and larger or equal ones move up to make
    // room. 3, 1, 2 becomes 1, 3, 2 and then 1, 2, 3. Equal items change places, so their original
    // order is not kept.
    for (int i = 1; i < items.size(); ++i) {
        const QVariant taken = items[i];
        int j = i;
        while (j > 0 && geq(items[j - 1], taken)) {
            items[j] = items[j - 1];
            --j;
        }
        // Gives back the untouched argument, as items is a copy that may be half sorted by now.
        if (!comparable) return list;
        items[j] = taken;
    }
    if (isRegList) return QVariant::fromValue(RegList{0, items});
    return items;
}

} // namespace platform::system

#pragma once
// A small key/value registry in the manner of the Windows registry: root
// keys, key paths with backslashes, sub-keys and typed values, kept in an
// INI-like file of our own. cReadWriteEasyReg is the access class over it:
// open one key, list its sub-keys and values, create and delete them, read
// a value as text or as a list of texts, sort a list. Nothing in the
// program depends on it; the program's settings live in data::SettingsStore.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>

namespace ui { class Prompt; }

namespace platform::system {

// The predefined root keys.
constexpr std::uint32_t HKEY_CLASSES_ROOT = 0x80000000u;
constexpr std::uint32_t HKEY_CURRENT_USER = 0x80000001u;
constexpr std::uint32_t HKEY_LOCAL_MACHINE = 0x80000002u;
constexpr std::uint32_t HKEY_USERS = 0x80000003u;
constexpr std::uint32_t HKEY_CURRENT_CONFIG = 0x80000005u;

// Value types, by their registry numbers.
enum RegType : int {
    REG_NONE = 0, REG_SZ = 1, REG_EXPAND_SZ = 2, REG_BINARY = 3, REG_DWORD = 4, REG_DWORD_BIG_ENDIAN = 5,
    REG_LINK = 6, REG_MULTI_SZ = 7, REG_RESOURCE_LIST = 8, REG_FULL_RESOURCE_DESCRIPTOR = 9,
    REG_RESOURCE_REQUIREMENTS_LIST = 10,
};

// A list with its lower bound (the lists the class returns start at 0).
struct RegList {
    int lowerBound = 0;
    QVariantList items;
};

// What the listing and reading operations return: nothing, null, a text or
// a list of texts.
struct RegResult {
    enum class Kind { Nothing, Null, Text, List };
    Kind kind = Kind::Nothing;
    QString text;
    QStringList list;
    static RegResult nothing() { return {}; }
    static RegResult null() { return {Kind::Null, {}, {}}; }
    static RegResult ofText(const QString& t) { return {Kind::Text, t, {}}; }
    static RegResult ofList(const QStringList& l) { return {Kind::List, {}, l}; }
};

// The stored keys and values. Key and value names compare without regard to
// case, as the registry's do; texts are single-byte (Latin-1).
class RegistryStore {
public:
    explicit RegistryStore(QString path);
    const QString& path() const { return path_; }

    bool keyExists(std::uint32_t root, const QString& keyPath) const;
    bool createKey(std::uint32_t root, const QString& keyPath);      // with its parents
    bool deleteKey(std::uint32_t root, const QString& keyPath);      // only a key without sub-keys
    QStringList subKeys(std::uint32_t root, const QString& keyPath) const;
    QStringList valueNames(std::uint32_t root, const QString& keyPath) const;
    bool setValue(std::uint32_t root, const QString& keyPath, const QString& name, int type, const QByteArray& data);
    bool deleteValue(std::uint32_t root, const QString& keyPath, const QString& name);
    // False when the value does not exist.
    bool value(std::uint32_t root, const QString& keyPath, const QString& name, int* type, QByteArray* data) const;

private:
    struct Value { QString name; int type = REG_NONE; QByteArray data; };
    struct Key { QString name; QStringList children; QList<Value> values; };
    static bool isRoot(std::uint32_t root);
    static QString id(std::uint32_t root, const QString& keyPath);
    void load();
    bool save() const;
    QString path_;
    QMap<QString, Key> keys_;   // by lower-case "root\path"
};

class cReadWriteEasyReg {
public:
    // `prompt` shows the one message the class has (a value type it cannot write).
    explicit cReadWriteEasyReg(RegistryStore& store, ui::Prompt* prompt = nullptr);
    ~cReadWriteEasyReg();

    RegResult GetAllSubDirectories();
    bool CreateDirectory(const QString& subKey);
    bool DeleteDirectory(const QString& subKey);
    RegResult GetAllValues();
    bool CreateValue(const QString& name, const QVariant& value, int valueType, const QVariant& further = QVariant());
    bool DeleteValue(const QString& name);
    RegResult GetValue(const QString& name, bool raw = false);
    std::uint32_t RegistryRootKey() const { return root_; }
    const QString& SubDirectory() const { return subDirectory_; }
    bool OpenRegistry(std::uint32_t rootKey, const QString& keyPath);
    // Moves up one level; throws std::invalid_argument when the path has no backslash.
    void OneBackOnKey();
    bool CloseRegistry();
    // A list (QVariantList, QStringList or RegList from 0) sorted ascending
    // by insertion; anything else, or a list that cannot be compared or
    // does not start at 0, comes back unchanged.
    static QVariant SortArrayAscending(const QVariant& list);

    bool isOpen() const { return open_; }

private:
    RegistryStore& store_;
    ui::Prompt* prompt_;
    std::uint32_t root_ = 0;
    QString subDirectory_;
    QString openPath_;
    bool open_ = false;
};

} // namespace platform::system

Q_DECLARE_METATYPE(platform::system::RegList)

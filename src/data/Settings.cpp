#include "data/Settings.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

// Every setting of the program is kept in this store. There is no general
// class over the Windows registry beside it: nothing of the program would
// call such a class, and the desktops the program runs on have no registry
// for one to open; code that nothing calls is only code that nothing tests.

namespace data {

QString SettingsStore::defaultPath()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (dir.isEmpty()) dir = QDir::homePath() + "/.config/Dictalyne";
    return dir + "/Dictalyne.ini";
}

SettingsStore::SettingsStore(const QString& iniPath)
    : s_(std::make_unique<QSettings>(iniPath, QSettings::IniFormat))
{
}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::path() const { return s_->fileName(); }

QString SettingsStore::keyPath(const QString& group, const QString& section, const QString& key) const
{
    // QSettings treats '/' and '\' as separators; keep them inside a name.
    auto esc = [](QString n) { return n.replace('\\', "%5C").replace('/', "%2F"); };
    return esc(group) + "/" + esc(section) + (key.isNull() ? QString() : "/" + esc(key));
}

QString SettingsStore::read(const QString& group, const QString& section, const QString& key,
                            const QString& defaultValue) const
{
    const QVariant v = s_->value(keyPath(group, section, key));
    return v.isValid() ? v.toString() : defaultValue;
}

bool SettingsStore::exists(const QString& group, const QString& section, const QString& key) const
{
    return s_->contains(keyPath(group, section, key));
}

void SettingsStore::write(const QString& group, const QString& section, const QString& key, const QString& value)
{
    s_->setValue(keyPath(group, section, key), value);
}

void SettingsStore::deleteKey(const QString& group, const QString& section, const QString& key)
{
    s_->remove(keyPath(group, section, key));
}

void SettingsStore::deleteSection(const QString& group, const QString& section)
{
    s_->remove(keyPath(group, section, QString()));
}

void SettingsStore::sync() { s_->sync(); }

// QSettings reads the file again on a sync when its size or time changed,
// and writes what this store set meanwhile over it.
void SettingsStore::refresh() const { s_->sync(); }

std::optional<Decimal> settingDecimal(const QString& text)
{
    // The program writes no comma; a text with one was written by hand, in the region's form.
    const QString t = text.trimmed();
    if (!t.contains(',')) {
        if (const auto d = Decimal::parse(t)) return d;
    }
    return Decimal::parseTyped(t);
}

Decimal tolerantDecimal(const QString& text)
{
    if (const auto d = settingDecimal(text)) return *d;
    return Decimal::fromDouble(tolerantNumber(text));
}

double tolerantNumber(const QString& text)
{
    QString t;
    for (QChar c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') t += c;
    if (t.startsWith("&H", Qt::CaseInsensitive)) {
        int end = 2;
        while (end < t.size() && t[end].isLetterOrNumber() && QString("0123456789abcdefABCDEF").contains(t[end])) ++end;
        bool ok = false;
        const qlonglong v = t.mid(2, end - 2).toLongLong(&ok, 16);
        return ok ? double(v) : 0.0;
    }
    int i = 0;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
    const int digitsStart = i;
    while (i < t.size() && t[i].isDigit()) ++i;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && t[i].isDigit()) ++i;
    }
    if (i == digitsStart || (i == digitsStart + 1 && t[digitsStart] == '.')) return 0.0;
    // Exponent only when digits follow it.
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        int j = i + 1;
        if (j < t.size() && (t[j] == '-' || t[j] == '+')) ++j;
        if (j < t.size() && t[j].isDigit()) {
            while (j < t.size() && t[j].isDigit()) ++j;
            i = j;
        }
    }
    bool ok = false;
    const double v = t.left(i).toDouble(&ok);
    return ok ? v : 0.0;
}

QString GetWindowSetting(const SettingsStore& store, const QString& key, const QString& defaultValue)
{
    return store.read(keys::kWindowSizing, keys::kProgramSection, key, defaultValue);
}

const std::initializer_list<PlacementDefault>& placementDefaults()
{
    static const std::initializer_list<PlacementDefault> table = {
        {"MainMDIWindow", 8600, 12000, 0, 0},
        {"ClientWindow", 7305, 7440, 0, 3200},
        {"invoiceWindow", 7400, 9675, 0, 1300},
        {"invoicearchWindow", 7400, 9675, 0, 1300},
        {"expendWindow", 6900, 7110, 150, 2500},
        {"expendarchWindow", 6900, 7110, 150, 2500},
        {"AccountWindow", 7400, 8445, 0, 1600},
        {"CalendarWindow", 7400, 11805, 0, 0},
        {"GridClientWindow", 7400, 11800, 0, 0},
        {"GridInvoiceWindow", 7400, 11800, 0, 0},
        {"GridInvoiceArchWindow", 7400, 11800, 0, 0},
        {"GridPaymentWindow", 7400, 11800, 0, 0},
        {"GridPaymentArchWindow", 7400, 11800, 0, 0},
        {"GridExpWindow", 7400, 11800, 0, 0},
        {"GridExpArchWindow", 7400, 11800, 0, 0},
        {"GridRoutinesWindow", 7400, 11800, 0, 0},
    };
    return table;
}

const PlacementDefault* placementDefault(const QString& prefix)
{
    for (const auto& p : placementDefaults())
        if (prefix == QLatin1String(p.prefix)) return &p;
    return nullptr;
}

} // namespace data

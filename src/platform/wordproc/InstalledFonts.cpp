/*
 * Tells whether a font family is installed and which file serves a family at a given weight and
 * slant, using a table built from the fontconfig listing. hasFamily() and fileFor() ask the font
 * cache first; on a miss they call hasFamilyNow() or fileForNow() and store the answer, negative
 * ones included. The first miss builds the shared Database, whose constructor sorts the listing
 * into families, foundries and styles and gives the cache the configuration's paths. Lookups then
 * only read that table, and turn to fontconfig's substitution and ranking when the name alone
 * finds nothing.
 */
#include "platform/wordproc/InstalledFonts.h"

#include "platform/wordproc/FontCache.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace wordproc::installedfonts {

namespace {

// Weights and stretches on the GUI font database's scale.
constexpr int kNormal = 400, kBold = 700;
// Italic and Oblique stay distinct, so a Key with one does not equal a Key with the other, but
// bestStyle() counts them as near neighbours.
enum Slant { Upright = 0, Italic = 1, Oblique = 2 };

struct Key {
    int slant = Upright;
    int weight = kNormal;
    int stretch = 0;   // 0: any
    // A stretch of 0 on either side matches any, so this equality is not transitive: 75 and 100
    // both equal 0 but not each other. It must not be used for hashing or sorting.
    bool operator==(const Key &o) const
    {
        return slant == o.slant && weight == o.weight && (stretch == 0 || o.stretch == 0 || stretch == o.stretch);
    }
};

struct Style {
    Key key;
    QString name;
    bool scalable = true;
    FontFile file;
};

// One maker's styles within a family. The name is empty when the font files give no foundry.
struct Foundry {
    QString name;
    std::vector<Style> styles;
};

struct Family {
    QString name;
    // Other names for the same faces, in the order found. match() searches them, but m_index does
    // not hold them.
    QStringList aliases;
    std::vector<Foundry> foundries;
    bool placeholder = false;   // a generic name with no file of its own
};

int mapWeight(int fc, int fcLow, int fcHigh, int low, int high)
{
    // Linear between the two ends, with the fraction cut off. Book weight 75, between light 50 and
    // normal 80, gives 300 + 25 * 100 / 30 = 383. The two fontconfig ends must differ, or this
    // divides by zero.
    return low + (fc - fcLow) * (high - low) / (fcHigh - fcLow);
}

// The font configuration's weight on the 100-900 scale, piece by piece so
// that its named weights land on the same named weights.
int weightFromFc(int fc)
{
    // The tests must stay in rising order, since each takes its lower bound from the one before. A
    // weight of 140 passes medium (100), stops at demibold (180) and gives 500 + 40 * 100 / 80 =
    // 550.
    if (fc <= FC_WEIGHT_THIN)
        return 100;
    if (fc <= FC_WEIGHT_ULTRALIGHT)
        return mapWeight(fc, FC_WEIGHT_THIN, FC_WEIGHT_ULTRALIGHT, 100, 200);
    if (fc <= FC_WEIGHT_LIGHT)
        return mapWeight(fc, FC_WEIGHT_ULTRALIGHT, FC_WEIGHT_LIGHT, 200, 300);
    if (fc <= FC_WEIGHT_NORMAL)
        return mapWeight(fc, FC_WEIGHT_LIGHT, FC_WEIGHT_NORMAL, 300, 400);
    if (fc <= FC_WEIGHT_MEDIUM)
        return mapWeight(fc, FC_WEIGHT_NORMAL, FC_WEIGHT_MEDIUM, 400, 500);
    if (fc <= FC_WEIGHT_DEMIBOLD)
        return mapWeight(fc, FC_WEIGHT_MEDIUM, FC_WEIGHT_DEMIBOLD, 500, 600);
    if (fc <= FC_WEIGHT_BOLD)
        return mapWeight(fc, FC_WEIGHT_DEMIBOLD, FC_WEIGHT_BOLD, 600, 700);
    if (fc <= FC_WEIGHT_ULTRABOLD)
        return mapWeight(fc, FC_WEIGHT_BOLD, FC_WEIGHT_ULTRABOLD, 700, 800);
    if (fc <= FC_WEIGHT_BLACK)
        return mapWeight(fc, FC_WEIGHT_ULTRABOLD, FC_WEIGHT_BLACK, 800, 900);
    if (fc <= FC_WEIGHT_ULTRABLACK)
        return mapWeight(fc, FC_WEIGHT_BLACK, FC_WEIGHT_ULTRABLACK, 900, 1000);
    return 1000;
}

// The n-th value of a property, or a null string when it is missing or not text. The text is
// copied, so the result outlives the pattern.
QString fcString(FcPattern *p, const char *object, int n = 0)
{
    FcChar8 *v = nullptr;
    return FcPatternGetString(p, object, n, &v) == FcResultMatch ? QString::fromUtf8(reinterpret_cast<const char *>(v))
                                                                 : QString();
}

int fcInt(FcPattern *p, const char *object, int otherwise)
{
    int v = 0;
    return FcPatternGetInteger(p, object, 0, &v) == FcResultMatch ? v : otherwise;
}

// Word by word capitals, as a family request is normalised before alias
// resolution.
QString capitalised(QString s)
{
    // Starts as if after a space, so the first letter is raised too. Other letters keep their
    // case: "DejaVu sans" becomes "DejaVu Sans".
    bool space = true;
    for (QChar &c : s) {
        if (space)
            c = c.toUpper();
        space = c.isSpace();
    }
    return s;
}

class Database {
public:
    Database()
    {
        // Loads the default configuration, which the null configuration arguments below refer to.
        FcInit();
        // The same listing, in the same order, as the GUI font database
        // reads: where two files give the same family and style, the order
        // decides which one is used.
        FcObjectSet *os = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_WEIGHT, FC_SLANT, FC_SPACING, FC_FILE, FC_INDEX,
                                           FC_LANG, FC_CHARSET, FC_FOUNDRY, FC_SCALABLE, FC_PIXEL_SIZE, FC_WIDTH,
                                           FC_FAMILYLANG, FC_CAPABILITY, static_cast<char *>(nullptr));
        // An empty pattern sets no condition, so every font in the configuration is listed, with
        // just the properties named in the object set.
        FcPattern *pattern = FcPatternCreate();
        FcFontSet *fonts = os && pattern ? FcFontList(nullptr, pattern, os) : nullptr;
        if (os)
            FcObjectSetDestroy(os);
        if (pattern)
            FcPatternDestroy(pattern);
        // If the listing fails, the table holds nothing but the generic placeholders below.
        if (fonts) {
            for (int i = 0; i < fonts->nfont; ++i)
                add(fonts->fonts[i]);
            FcFontSetDestroy(fonts);
        }
        // Generic names the GUI database lists without a file of their own.
        for (const char *generic : {"Serif", "Sans Serif", "Monospace"}) {
            Family &f = family(QString::fromLatin1(generic));
            // A real font file with this family name has already given it a foundry, and then it
            // stays an ordinary family. Hence this loop has to follow the listing.
            if (f.foundries.empty()) {
                f.placeholder = true;
                f.foundries.push_back(Foundry{});
            }
        }
        fontcache::setConfiguration(configurationPaths());
        // A family with foundries "a" and "b" is listed as "X [a]" and "X [b]", not as plain "X";
        // with a single foundry it is just "X". This needs the finished table, as a later file can
        // add a second foundry.
        for (const Family &f : m_families) {
            if (f.foundries.size() == 1 || f.placeholder) {
                m_listed.insert(f.name.toCaseFolded());
                continue;
            }
            for (const Foundry &fo : f.foundries)
                m_listed.insert((fo.name.isEmpty() ? f.name : f.name + QStringLiteral(" [") + fo.name + QLatin1Char(']'))
                                    .toCaseFolded());
        }
    }

    bool listed(const QString &name) const { return m_listed.contains(name.toCaseFolded()); }
    // Unlike listed(), this accepts the bare name of a family that has several foundries.
    bool known(const QString &family) const { return m_index.contains(family.toCaseFolded()); }

    // The first family the font configuration's substitutions put in place
    // of a name (the name itself when no rule applies).
    static QString resolvedAlias(const QString &family)
    {
        FcPattern *pattern = FcPatternCreate();
        if (!pattern)
            return family;
        const QByteArray name = family.toUtf8();
        // An empty name is left out, so the result is then the configuration's own default family.
        if (!family.isEmpty())
            FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(name.constData()));
        // Substitution rules edit the family list in the pattern, and a replacement put ahead of
        // the requested name becomes the first value, which is the one read below.
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        const QString resolved = fcString(pattern, FC_FAMILY);
        FcPatternDestroy(pattern);
        return resolved;
    }

    // The families the font configuration ranks for a name, best first.
    static QStringList fallbacks(const QString &family, bool italic)
    {
        QStringList out;
        FcPattern *pattern = FcPatternCreate();
        if (!pattern)
            return out;
        const QByteArray name = family.toUtf8();
        FcValue value;
        value.type = FcTypeString;
        value.u.s = reinterpret_cast<const FcChar8 *>(name.constData());
        FcPatternAdd(pattern, FC_FAMILY, value, FcTrue);
        // Slant is part of the ranking but weight is not; bold is left to match(), which picks the
        // style within each family returned.
        FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultMatch;
        // FcFalse turns trimming off, so fonts that add no new characters stay in the ranking.
        FcFontSet *set = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
        FcPatternDestroy(pattern);
        if (!set)
            return out;
        // The requested family counts as seen, because fileForNow() has already tried it. A
        // family's several faces shrink to its first place: A, A, B, A gives A, B.
        QSet<QString> seen{family.toCaseFolded()};
        for (int i = 0; i < set->nfont; ++i) {
            const QString f = fcString(set->fonts[i], FC_FAMILY);
            if (!f.isEmpty() && !seen.contains(f.toCaseFolded())) {
                seen.insert(f.toCaseFolded());
                out << f;
            }
        }
        FcFontSetDestroy(set);
        return out;
    }

    // The face for a family request: the best style of each foundry, the
    // first foundry and family of the best score.
    const Style *match(const QString &familyName, const Key &request) const
    {
        std::vector<const Family *> candidates;
        for (const Family &f : m_families)
            if (!f.placeholder && (f.name.compare(familyName, Qt::CaseInsensitive) == 0
                                   || f.aliases.contains(familyName, Qt::CaseInsensitive)))
                candidates.push_back(&f);
        // Name order settles ties between families, because a later one has to score strictly
        // lower to win.
        std::stable_sort(candidates.begin(), candidates.end(), [](const Family *a, const Family *b) {
            return a->name.compare(b->name, Qt::CaseInsensitive) < 0;
        });
        const Style *best = nullptr;
        // Higher than either possible score, so the first style found is taken even when it is
        // inexact.
        unsigned score = ~0u;
        for (const Family *f : candidates) {
            unsigned familyScore = score;
            const Style *familyBest = nullptr;
            for (const Foundry &fo : f->foundries) {
                const Style *s = bestStyle(fo, request);
                if (!s)
                    continue;
                // Just two scores exist: exact or not. Between two inexact foundries the earlier
                // one wins, even if the later one's style lies nearer; the distance in bestStyle()
                // counts only within one foundry.
                const unsigned thisScore = request == s->key ? 0 : 0x2000;
                if (thisScore < familyScore) {
                    familyScore = thisScore;
                    familyBest = s;
                }
            }
            if (familyBest && familyScore < score) {
                score = familyScore;
                best = familyBest;
            }
            // Below 10 can only mean 0, an exact match, which no later family can beat.
            if (familyBest && familyScore < 10)
                break;
        }
        // Points into m_families, so it stays valid as long as the table is not changed. Null when
        // no candidate has a style.
        return best;
    }

private:
    // What the font configuration was read from: its files and font and
    // cache folders, with the folders a user's own configuration and fonts
    // would be added in.
    static QByteArrayList configurationPaths()
    {
        QByteArrayList paths;
        // Copies each string before FcStrListDone() frees the list.
        auto take = [&paths](FcStrList *list) {
            if (!list)
                return;
            while (FcChar8 *s = FcStrListNext(list))
                paths << QByteArray(reinterpret_cast<const char *>(s));
            FcStrListDone(list);
        };
        take(FcConfigGetConfigFiles(nullptr));
        take(FcConfigGetConfigDirs(nullptr));
        take(FcConfigGetFontDirs(nullptr));
        take(FcConfigGetCacheDirs(nullptr));
        paths << "/etc/fonts" << "/etc/fonts/conf.d";
        const QByteArray home = qgetenv("HOME");
        // A variable that is set but empty counts as unset, which gives the folder under the home
        // directory.
        const QByteArray config = qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME") ? home + "/.config" : qgetenv("XDG_CONFIG_HOME");
        const QByteArray data = qEnvironmentVariableIsEmpty("XDG_DATA_HOME") ? home + "/.local/share" : qgetenv("XDG_DATA_HOME");
        paths << config + "/fontconfig" << config + "/fontconfig/conf.d" << config + "/fontconfig/fonts.conf"
              << data + "/fonts" << home + "/.fonts" << home + "/.fonts.conf";
        // std::unique() removes only neighbouring duplicates, so the sort has to come first. It
        // also makes the result independent of the order fontconfig reports.
        std::sort(paths.begin(), paths.end());
        paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
        return paths;
    }

    static const Style *bestStyle(const Foundry &fo, const Key &request)
    {
        const Style *best = nullptr;
        int dist = 0xffff;
        for (const Style &s : fo.styles) {
            // The distance adds a tenth of the weight gap, the stretch gap and a slant penalty.
            // For bold upright, a regular upright face of the same width costs 30 and a bold
            // italic one 4096, so the right slant outweighs the right weight. Italic against
            // oblique costs just 1.
            int d = std::abs((request.weight - s.key.weight) / 10);
            if (request.stretch != 0 && s.key.stretch != 0)
                d += std::abs(request.stretch - s.key.stretch);
            if (request.slant != s.key.slant)
                d += request.slant != Upright && s.key.slant != Upright ? 0x0001 : 0x1000;
            // Strictly less, so the earlier style wins a tie. No distance reaches the starting
            // 0xffff, so null comes back only for a foundry without styles.
            if (d < dist) {
                best = &s;
                dist = d;
            }
        }
        return best;
    }

    // Finds or adds a family, ignoring case. The reference holds only until the next call that
    // adds one, since the vector may move its elements.
    Family &family(const QString &name)
    {
        const QString folded = name.toCaseFolded();
        auto it = m_index.constFind(folded);
        if (it != m_index.constEnd())
            return m_families[*it];
        // The size before the push is the new element's position. Positions are stored instead of
        // pointers because they survive reallocation.
        m_index.insert(folded, m_families.size());
        m_families.push_back(Family{name, {}, {}, false});
        return m_families.back();
    }

    void registerFace(const QString &familyName, const QString &styleName, const QString &foundryName,
                      bool foundryNull, const Key &key, bool scalable, const FontFile &file)
    {
        Family &f = family(familyName);
        Foundry *fo = nullptr;
        // A file that names no foundry joins the family's sole foundry, whatever its name. With
        // none or several, it goes under the empty name below.
        if (foundryNull && f.foundries.size() == 1)
            fo = &f.foundries.front();
        for (Foundry &x : f.foundries)
            if (!fo && x.name.compare(foundryName, Qt::CaseInsensitive) == 0)
                fo = &x;
        if (!fo) {
            f.foundries.push_back(Foundry{foundryName, {}});
            fo = &f.foundries.back();
        }
        Style *style = nullptr;
        for (Style &s : fo->styles) {
            const bool byName = !styleName.isEmpty() && !s.name.isEmpty();
            // Style names decide when both sides have one, so two differently named styles with
            // equal keys stay apart. The key is compared only when a name is missing. A style
            // found by name keeps the key it was first registered with.
            if (byName ? s.name == styleName : s.key == key) {
                style = &s;
                break;
            }
        }
        if (!style) {
            fo->styles.push_back(Style{key, styleName, scalable, {}});
            style = &fo->styles.back();
        }
        // A later file for the same family, foundry and style replaces the
        // earlier one.
        style->scalable = scalable;
        style->file = file;
    }

    void add(FcPattern *p)
    {
        const QString familyName = fcString(p, FC_FAMILY);
        if (familyName.isEmpty())
            return;
        const QString familyLang = fcString(p, FC_FAMILYLANG);
        const int slant = fcInt(p, FC_SLANT, FC_SLANT_ROMAN);
        Key key;
        key.slant = slant == FC_SLANT_ITALIC ? Italic : slant == FC_SLANT_OBLIQUE ? Oblique : Upright;
        key.weight = weightFromFc(fcInt(p, FC_WEIGHT, FC_WEIGHT_REGULAR));
        // The lower bound of 1 keeps a stored stretch from being 0, which would match any width.
        key.stretch = std::clamp(fcInt(p, FC_WIDTH, FC_WIDTH_NORMAL), 1, 4000);
        FcBool scalable = FcTrue;
        if (FcPatternGetBool(p, FC_SCALABLE, 0, &scalable) != FcResultMatch)
            scalable = FcTrue;
        FcChar8 *foundryValue = nullptr;
        // Read directly instead of through fcString(), because registerFace() treats a missing
        // foundry differently from one that is present but empty.
        const bool foundryNull = FcPatternGetString(p, FC_FOUNDRY, 0, &foundryValue) != FcResultMatch;
        const QString foundry = foundryNull ? QString() : QString::fromLatin1(reinterpret_cast<const char *>(foundryValue));
        const QString styleName = fcString(p, FC_STYLE);
        FcChar8 *fileValue = nullptr;
        FontFile file;
        if (FcPatternGetString(p, FC_FILE, 0, &fileValue) == FcResultMatch)
            file.path = QByteArray(reinterpret_cast<const char *>(fileValue));
        file.index = fcInt(p, FC_INDEX, 0);
        registerFace(familyName, styleName, foundry, foundryNull, key, scalable, file);
        // Other names of the family: a subfamily of its own (another style
        // name in the same language), else an alias.
        for (int k = 1;; ++k) {
            FcChar8 *v = nullptr;
            if (FcPatternGetString(p, FC_FAMILY, k, &v) != FcResultMatch)
                break;
            const QString alt = QString::fromUtf8(reinterpret_cast<const char *>(v));
            QString altStyle = fcString(p, FC_STYLE, k);
            // Asks again to tell a missing value from an empty one. A missing style or language
            // takes that of the first name.
            if (FcPatternGetString(p, FC_STYLE, k, &v) != FcResultMatch)
                altStyle = styleName;
            QString altLang = fcString(p, FC_FAMILYLANG, k);
            if (FcPatternGetString(p, FC_FAMILYLANG, k, &v) != FcResultMatch)
                altLang = familyLang;
            // With "X" / "Light" first and "X Light" / "Regular" second in the same language, "X
            // Light" becomes a family of its own with the same file and key. A name in another
            // language, or with the same style, becomes an alias of "X".
            if (familyLang == altLang && altStyle != styleName) {
                registerFace(alt, altStyle, foundry, foundryNull, key, scalable, file);
            } else {
                // Looked up afresh each time, because registering a subfamily may have moved the
                // families in memory.
                Family &f = family(familyName);
                if (!f.aliases.contains(alt, Qt::CaseInsensitive))
                    f.aliases << alt;
            }
        }
    }

    // Kept in listing order and only ever appended to, so the positions in m_index stay right.
    std::vector<Family> m_families;
    QHash<QString, qsizetype> m_index;     // case-folded name -> m_families
    QSet<QString> m_listed;                // case-folded names as the family list gives them
};

const Database &database()
{
    // Built on the first call, which C++ makes thread-safe, and then kept for the whole process;
    // fonts installed later do not show up in it.
    static const Database db;
    return db;
}

bool hasFamilyNow(const QString &family);
FontFile fileForNow(const QString &family, bool bold, bool italic);

} // namespace

bool hasFamily(const QString &family)
{
    // A stored false is an answer too: the test is whether the optional holds a value, not what
    // that value is.
    if (const std::optional<bool> known = fontcache::hasFamily(family))
        return *known;
    const bool has = hasFamilyNow(family);
    fontcache::rememberHasFamily(family, has);
    return has;
}

FontFile fileFor(const QString &family, bool bold, bool italic)
{
    if (const std::optional<FontFile> known = fontcache::fileFor(family, bold, italic))
        return *known;
    const FontFile file = fileForNow(family, bold, italic);
    // An empty result is stored as well, so a request that finds no file does not repeat the
    // search.
    fontcache::rememberFileFor(family, bold, italic, file);
    return file;
}

namespace {

bool hasFamilyNow(const QString &family)
{
    const Database &db = database();
    if (db.listed(family))
        return true;
    QString name = family;
    // Drops a foundry suffix, "X [b]" to "X", for names that are not listed in that form. Brackets
    // in the wrong order leave the name alone.
    if (const qsizetype open = name.indexOf(QLatin1Char('[')), close = name.lastIndexOf(QLatin1Char(']'));
        open >= 0 && close > open)
        name = name.left(open).trimmed();
    // A name also counts as present when the configuration substitutes an installed family for it,
    // even if no font bears the name itself.
    return db.known(Database::resolvedAlias(capitalised(name)));
}

FontFile fileForNow(const QString &familyRequest, bool bold, bool italic)
{
    const Database &db = database();
    Key request;
    request.slant = italic ? Italic : Upright;
    request.weight = bold ? kBold : kNormal;
    // Normal width on fontconfig's scale, the one add() stores, so at equal weight and slant a
    // normal face comes before a condensed one.
    request.stretch = 100;
    QString family = familyRequest;
    if (const qsizetype open = family.indexOf(QLatin1Char('[')), close = family.lastIndexOf(QLatin1Char(']'));
        open >= 0 && close > open)
        family = family.left(open).trimmed();
    // A style may have no file path if fontconfig gave none; the search then goes on to the
    // fallbacks.
    if (const Style *s = db.match(family, request); s && !s->file.path.isEmpty())
        return s->file;
    // The first ranked family that gives a file wins, even if its style is inexact: an
    // upright-only family can answer an italic request.
    for (const QString &fallback : Database::fallbacks(familyRequest, italic))
        if (const Style *s = db.match(fallback, request); s && !s->file.path.isEmpty())
            return s->file;
    // An empty path tells the caller that neither the name nor a fallback gave a file.
    return {};
}

} // namespace

} // namespace wordproc::installedfonts

#pragma once
// What the font configuration and the font files answered, kept between
// runs of the program in one file of its cache folder, so that a run counts
// without starting the font configuration (which reads and parses all of its
// configuration files) or opening a font file for characters it has measured
// before.
//
// The answers stand while the font configuration stands: its configuration
// files, font folders and the settings naming them are recorded with the
// answers, and when any of them changed (a font installed or removed, an
// alias added) every answer is dropped and found again. A face's measures
// stand while its file is unchanged (size and modification time).
//
// Nothing is kept between runs until a folder is set (the tests set none, or
// their own temporary folder). Safe to use from several threads.

#include "platform/wordproc/InstalledFonts.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

#include <optional>
#include <vector>

namespace wordproc::fontcache {

// The program's own cache folder, where it keeps the answers.
QString programFolder();

// The folder the answers are kept in (created when needed); empty: none.
// Answers already kept in the folder are read with the next question.
void setFolder(const QString &folder);

// Reads the answers kept in the folder, and checks them against the font
// configuration, now rather than with the first question: a program about
// to count documents can do it before it knows which.
void load();

// Writes what was learnt since the answers were read (done by itself when
// the program ends).
void save();

// The font configuration's files and folders, recorded with the answers
// found while it was loaded; answers recorded under other ones are dropped.
void setConfiguration(const QByteArrayList &paths);

std::optional<bool> hasFamily(const QString &name);
void rememberHasFamily(const QString &name, bool installed);

std::optional<FontFile> fileFor(const QString &family, bool bold, bool italic);
void rememberFileFor(const QString &family, bool bold, bool italic, const FontFile &file);

// A face's measures in design units: its em, single line height, and the
// characters measured so far.
struct FaceMeasures {
    double unitsPerEm = 0;
    double lineHeight = 0;
    struct Char {
        char32_t ch;
        float advance;
        bool missing;
    };
    std::vector<Char> chars;
};
std::optional<FaceMeasures> face(const FontFile &file);
void rememberFace(const FontFile &file, double unitsPerEm, double lineHeight);
void rememberChar(const FontFile &file, char32_t ch, float advance, bool missing);

} // namespace wordproc::fontcache

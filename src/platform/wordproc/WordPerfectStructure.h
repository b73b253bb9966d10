#pragma once
// What a WordPerfect file's own structure says about it, before the library
// is trusted with it.
//
// The library reads whatever it is given: a file cut off in the middle reads
// as a shorter document, and a stray byte passes for a headerless WordPerfect
// 4.2 or Macintosh 1.x document. A client is billed from what a document
// reads as, so such files are refused instead.
//
// From 5.0 on, a WordPerfect file starts with a header ("\xFFWPC", the offset
// of the document text, product, type and version) followed by an index of
// packets, each with its offset and length; from 6.0 on the header also
// records the file's length. The text runs from its offset to the end of the
// file, as a stream of characters, one-byte functions and function groups
// that carry their own lengths. A file is cut short when the header, an index
// block or a packet reaches past its end, when the text starts past it, when
// the last function group of the text runs past it, or (6.x) when it is
// shorter than its recorded length and its text does not end with a hard
// return or page break.
//
// A document of WordPerfect for the Macintosh 2.x to 3.5 (file type 0x2C)
// has the same header, then a Macintosh resource fork, then its text, whose
// function groups carry big-endian lengths; nothing in it records the file's
// length, so only a text start past the end or a function group the end
// cuts off shows it cut short. Other file types are left to the library.
//
// A 4.2 file has no header: its text runs from the first byte to the end,
// with function groups 0xC0-0xFE that begin and end with their own code. A
// file that reads as such up to a group the end of the file cuts off is cut
// short.
//
// Between the header and the text lies the prefix: the index blocks and the
// packets they name (the fonts used and their sizes, the initial codes), each
// in a place of its own. A part that reaches into another, into the header or
// into the text would be read from bytes that are not its own, and such a
// file is damaged.
//
// What cannot be seen: a 5.x or 4.2 file (no recorded length) cut inside
// plain text, or right after a hard return, reads as the shorter document it
// then is; whole documents end that way too.

#include <QByteArray>
#include <QString>

namespace wordproc {

enum class WordPerfectFault {
    None,               // nothing found against it
    NotWordPerfect,     // no header, and nothing that makes a headerless document
    Damaged,            // a header whose pointers cannot describe a document
    CutShort,           // the data ends before the text does
    PrefixOutOfPlace,   // an index block or packet reaches into another, the header or the text
};

// The fault found in a file's bytes. Files that start with the WordPerfect
// header are checked against their header, index and text; files without
// it must hold at least one multi-byte function and some text.
WordPerfectFault checkWordPerfectStructure(const QByteArray &bytes);

// Whether the bytes start with the WordPerfect 5.0-and-later header magic.
bool hasWordPerfectHeader(const QByteArray &bytes);

// The message shown for a fault (empty for None).
QString describe(WordPerfectFault fault);

} // namespace wordproc

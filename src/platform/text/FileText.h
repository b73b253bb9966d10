#pragma once
// What a user stored, made fit for the file it is written to. A field can
// hold any character: a vertical tab (what Word writes for a manual line
// break) pasted in with an address, a NUL or another control character from
// an imported file, U+FFFE. A file format holds only some of them, and a
// character it does not hold makes the file unreadable (XML is no longer
// well-formed) or cuts the text short. Every writer passes its text through
// the step of its format's family: plain text, XML (Word documents,
// workbooks, HTML), rich text.
#include <QString>
#include <QStringView>

namespace platform::filetext {

// The shared step: every line break (line feed, carriage return with or
// without a line feed, vertical tab, form feed, next line, line and paragraph
// separators) becomes one '\n'; a tab stays; the other control characters,
// U+FFFE and U+FFFF (of every plane) are left out; half a surrogate pair
// alone becomes U+FFFD, the replacement character. Every other character
// stays as it is.
QString clean(const QString& s);

// Text for XML and HTML content or attribute values (in double quotes):
// clean(), with & < > " escaped, each line break written as `lineBreak` and each tab as `tab`
// (markup, written as given).
QString xmlText(const QString& s, QStringView lineBreak = u"\n", QStringView tab = u"\t");

// Text for rich text: clean(), with \ { } escaped, a line break as \line, a
// tab as \tab and every character past ASCII as its UTF-16 units (\uN?).
QString rtfText(const QString& s);

} // namespace platform::filetext

#pragma once
// Many values as one bound parameter, read in a statement as
// `IN (SELECT value FROM json_each(?))` or joined from `json_each(?)`: a
// command on thousands of rows stays one statement, and no value ever
// becomes part of a statement's text.
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QString>
#include <QStringList>
#include <charconv>
#include <vector>

namespace data {

inline QString boundList(const std::vector<qint64>& values)
{
    // Written as bytes and widened once: a list of tens of thousands of rows
    // would otherwise make a text for each number.
    QByteArray out;
    out.reserve(qsizetype(values.size()) * 21 + 2);
    out += '[';
    char digits[24];
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) out += ',';
        out.append(digits, std::to_chars(digits, digits + sizeof digits, values[i]).ptr - digits);
    }
    out += ']';
    return QString::fromLatin1(out);
}

// Texts are written with JSON's quoting, so any name goes in as it is.
inline QString boundList(const QStringList& values)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(values)).toJson(QJsonDocument::Compact));
}

} // namespace data

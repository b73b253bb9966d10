#pragma once
// Record selection formulas, such as
//   {Clients.Index} = 12
//   {Clients.Select} = 'x1234' And {Clients.Balance} <> 0
// become an SQL condition whose values are all bound parameters: a value's
// text never becomes query text, whatever quotes it holds.
//
// Grammar: expr := term (Or term)* ; term := factor (And factor)* ;
// factor := Not factor | ( expr ) | {Table.Column} op value ;
// op := = <> < > <= >= ; value := number | 'text' | "text" | True | False | Null.
// A quote inside a text is written twice ('O''Brien'), or the text is put in
// the other kind of quotes ("O'Brien").
#include "data/Catalogue.h"

#include <QString>
#include <QVariant>
#include <functional>

namespace reports {

struct SqlCondition {
    QString sql;                // "" when the formula is empty
    QVariantList params;
};

// Names a field in SQL: returns the column's SQL text (e.g. "[Clients].[Index]")
// and its kind, or throws ReportError(BadFormula) for a field the report does not read.
using FieldResolver = std::function<QString(const QString& table, const QString& column, data::Kind* kind)>;

// How deeply parentheses and Not may nest. Far past any formula a person
// writes, and far short of what would exhaust the stack of the recursive
// translation.
constexpr int kMaxFormulaNesting = 100;

// Throws ReportError(BadFormula) for a malformed formula, or one nested
// deeper than kMaxFormulaNesting.
SqlCondition translateSelection(const QString& formula, const FieldResolver& resolve);

// A text value written as a formula literal: O'Brien -> 'O''Brien'.
QString formulaLiteral(const QString& text);

} // namespace reports

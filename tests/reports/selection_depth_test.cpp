// A selection formula is typed by a user: however deeply it nests, it gets
// the formula error, never a crash of the program.
#include "platform/reports/ReportError.h"
#include "platform/reports/Selection.h"

#include <gtest/gtest.h>

using namespace reports;

namespace {

// Gives every field the kind Long, so the comparison with 1 in the nested formulas is one between
// numbers, whatever the table and column.
QString resolve(const QString& table, const QString& column, data::Kind* kind)
{
    *kind = data::Kind::Long;
    return "[" + table + "].[" + column + "]";
}

// Returns 0 when the translation throws no ReportError, which is how the cases below spell an
// accepted formula.
int errorNumberOf(const QString& formula)
{
    try {
        translateSelection(formula, resolve);
    } catch (const ReportError& e) {
        return e.number();
    }
    return 0;
}

QString nested(const QString& open, const QString& close, int depth)
{
    // An empty close suits a prefix such as Not: "Not " at depth 2 gives "Not Not {Clients.Index}
    // = 1".
    return open.repeated(depth) + "{Clients.Index} = 1" + close.repeated(depth);
}

TEST(SelectionDepth, FormulasNestedPastTheLimitAreRefusedWithTheFormulaError)
{
    struct Case { QString formula; int number; };
    // The limit itself passes and one level more is refused. The last case opens
    // kMaxFormulaNesting + 2 parentheses in all but never has more than kMaxFormulaNesting - 1
    // open at once, so it passes only if closing a group gives its levels back.
    const Case cases[] = {
        {nested("(", ")", 100000), err::BadFormula},
        {nested("Not ", "", 100000), err::BadFormula},
        {nested("(Not ", ")", 50000), err::BadFormula},
        {nested("(", "", 100000), err::BadFormula},                      // never closed
        {nested("(", ")", kMaxFormulaNesting + 1), err::BadFormula},
        {nested("(", ")", kMaxFormulaNesting), 0},
        {nested("Not ", "", kMaxFormulaNesting), 0},
        {nested("(", ")", 3) + " And " + nested("(", ")", kMaxFormulaNesting - 1), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula.left(40).toStdString());
        EXPECT_EQ(errorNumberOf(c.formula), c.number);
    }
}

TEST(SelectionDepth, TheRefusalSaysWhy)
{
    try {
        translateSelection(nested("(", ")", 100000), resolve);
        FAIL() << "no error";
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.text().contains("nested too deeply")) << e.text().toStdString();
    }
}

} // namespace

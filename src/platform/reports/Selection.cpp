/*
 * Turns a selection formula into SQL text with ? marks and a list of bound values, in one pass
 * from left to right. The translator holds one token of lookahead: next() reads it, and expr(),
 * term() and factor() consume it by recursive descent, so each of them is entered with its first
 * token already loaded and returns with the token after its text loaded. The field's kind, learned
 * from the resolver, decides how the literal after the operator is converted. A malformed formula
 * leaves by way of fail(), which throws, so no partial condition is returned.
 */
#include "platform/reports/Selection.h"

#include "data/Currency.h"
#include "platform/reports/Layout.h"
#include "platform/reports/ReportError.h"

namespace reports {

// Only the single quote needs doubling: the tokenizer ends a text at the kind of quote that opened
// it, so a double quote inside passes through as an ordinary character.
QString formulaLiteral(const QString& text)
{
    QString t = text;
    t.replace('\'', "''");
    return "'" + t + "'";
}

namespace {

struct Token {
    enum Type { Field, Number, String, Word, Op, Open, Close, End } type = End;
    QString text;
    int pos = 0;
};

// Keeps the resolver by reference, so the resolver must outlive the translator. Good for one run()
// only, since position and parameters are not reset. The constructor already reads the first token
// and can therefore throw.
class Translator {
public:
    Translator(const QString& f, const FieldResolver& r) : f_(f), resolve_(r) { next(); }

    SqlCondition run()
    {
        SqlCondition c;
        if (tok_.type == Token::End) return c;
        c.sql = expr();
        // expr() stops at the first token it cannot use. Without this check a stray ) or a second
        // comparison with no And before it would be dropped silently and the report would select
        // other records.
        if (tok_.type != Token::End) fail(QString("unexpected \"%1\"").arg(tok_.text));
        c.params = params_;
        return c;
    }

private:
    [[noreturn]] void fail(const QString& why) const
    {
        throw ReportError(err::BadFormula,
                          QString("The selection formula %1 cannot be used: %2.").arg(f_, why));
    }

    void next()
    {
        while (pos_ < f_.size() && f_[pos_].isSpace()) ++pos_;
        // A fresh token has type End, so running out of text needs no further marking.
        tok_ = Token{};
        tok_.pos = pos_;
        if (pos_ >= f_.size()) return;
        const QChar c = f_[pos_];
        if (c == '{') {
            const int end = f_.indexOf('}', pos_);
            if (end < 0) fail("a field name has no closing }");
            tok_.type = Token::Field;
            // The braces are left out: for {A.B} at position 0 the closing brace is at 4, and
            // mid(1, 3) gives A.B.
            tok_.text = f_.mid(pos_ + 1, end - pos_ - 1);
            pos_ = end + 1;
        } else if (c == '\'' || c == '"') {
            // A doubled quote stands for one quote inside the text.
            QString s;
            int i = pos_ + 1;
            for (;;) {
                if (i >= f_.size()) fail("a text value has no closing quote");
                if (f_[i] == c) {
                    if (i + 1 < f_.size() && f_[i + 1] == c) { s += c; i += 2; continue; }
                    break;
                }
                s += f_[i++];
            }
            tok_.type = Token::String;
            tok_.text = s;
            pos_ = i + 1;
        } else if (c.isDigit() || ((c == '-' || c == '.') && pos_ + 1 < f_.size() && (f_[pos_ + 1].isDigit() || f_[pos_ + 1] == '.'))) {
            // A minus sign belongs to the number, as the grammar has no subtraction. The scan
            // takes digits and points in any arrangement; a text such as 1.2.3 is refused later,
            // when value() converts it.
            int i = pos_ + 1;
            while (i < f_.size() && (f_[i].isDigit() || f_[i] == '.')) ++i;
            tok_.type = Token::Number;
            tok_.text = f_.mid(pos_, i - pos_);
            pos_ = i;
        } else if (c.isLetter()) {
            int i = pos_;
            while (i < f_.size() && f_[i].isLetter()) ++i;
            tok_.type = Token::Word;
            tok_.text = f_.mid(pos_, i - pos_);
            pos_ = i;
        } else if (c == '(' || c == ')') {
            tok_.type = c == '(' ? Token::Open : Token::Close;
            tok_.text = c;
            ++pos_;
        } else if (c == '=' || c == '<' || c == '>') {
            QString op = c;
            if (pos_ + 1 < f_.size() && (f_[pos_ + 1] == '=' || (c == '<' && f_[pos_ + 1] == '>'))) op += f_[pos_ + 1];
            tok_.type = Token::Op;
            tok_.text = op;
            pos_ += int(op.size());
        } else {
            fail(QString("unexpected \"%1\"").arg(c));
        }
    }

    bool word(const char* w) const { return tok_.type == Token::Word && tok_.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0; }

    // Or is handled outside And, so And binds tighter, and each join adds its own parentheses to
    // keep that grouping in SQL. With A, B and C as comparisons, A Or B And C becomes (A OR (B AND
    // C)).
    QString expr()
    {
        QString s = term();
        while (word("or")) { next(); s = "(" + s + " OR " + term() + ")"; }
        return s;
    }
    QString term()
    {
        QString s = factor();
        while (word("and")) { next(); s = "(" + s + " AND " + factor() + ")"; }
        return s;
    }
    // Each Not and ( goes one level deeper into the translation.
    struct Nesting {
        // Counts a level for as long as the object lives, so the depth falls again on return from
        // factor(). Parentheses side by side therefore do not add up; only those inside one
        // another do.
        explicit Nesting(Translator& t) : t_(t)
        {
            if (++t_.depth_ > kMaxFormulaNesting)
                t_.fail(QString("it is nested too deeply (more than %1 levels of parentheses or Not)").arg(kMaxFormulaNesting));
        }
        ~Nesting() { --t_.depth_; }
        Translator& t_;
    };

    QString factor()
    {
        if (word("not")) {
            const Nesting level(*this);
            next();
            // Not takes just the next factor: Not A And B becomes ((NOT A) AND B).
            return "(NOT " + factor() + ")";
        }
        if (tok_.type == Token::Open) {
            const Nesting level(*this);
            next();
            QString s = expr();
            if (tok_.type != Token::Close) fail("a ( has no closing )");
            next();
            return "(" + s + ")";
        }
        if (tok_.type != Token::Field) fail(tok_.type == Token::End ? QString("it ends too early") : QString("\"%1\" is not a field").arg(tok_.text));
        QString table, column;
        if (!splitFieldName(tok_.text, &table, &column)) fail(QString("{%1} is not a field name").arg(tok_.text));
        data::Kind kind = data::Kind::Text;
        // The resolver must run before the value is read, because it fills in the kind by which
        // value() converts the literal.
        const QString col = resolve_(table, column, &kind);
        next();
        if (tok_.type != Token::Op) fail("a field must be compared with a value");
        const QString op = tok_.text;
        next();
        // value() looks at the current token without moving past it; the next() after it does
        // that.
        QVariant v = value(kind);
        next();
        // In SQL a comparison with NULL by = or <> is not true for any row, so Null becomes IS
        // NULL or IS NOT NULL and adds no parameter.
        if (v.isNull()) {
            if (op == "=") return col + " IS NULL";
            if (op == "<>") return col + " IS NOT NULL";
            fail("Null can only be compared with = or <>");
        }
        // Factors are translated from left to right, so the values are appended in the order of
        // their ? marks, which binding by position depends on.
        params_ << v;
        return col + " " + op + " ?";
    }

    // The literal, converted to the column's stored form.
    QVariant value(data::Kind kind)
    {
        const QString t = tok_.text;
        if (tok_.type == Token::Word) {
            if (word("null")) return QVariant();
            if (word("true") || word("false")) {
                const int b = word("true") ? 1 : 0;
                // True and False are bound as 1 and 0, and are refused for other kinds of column.
                if (kind == data::Kind::YesNo) return b;
                fail(QString("%1 can only be compared with a yes/no field").arg(t));
            }
            fail(QString("\"%1\" is not a value").arg(t));
        }
        if (tok_.type != Token::Number && tok_.type != Token::String) fail("a comparison has no value");
        switch (kind) {
        case data::Kind::Money: {
            auto c = data::Currency::parse(t);
            if (!c) fail(QString("\"%1\" is not an amount").arg(t));
            // Amounts are compared by the raw integer of the Currency value, not as decimal text
            // or a floating-point number.
            return QVariant::fromValue<qlonglong>(c->raw());
        }
        case data::Kind::AutoIndex:
        case data::Kind::Long:
        case data::Kind::YesNo: {
            bool ok = false;
            // A whole number stays an integer; one with a fraction falls back to double instead of
            // being rounded. So 12 is bound as the integer 12 and 12.5 as the double 12.5. A
            // quoted '12' is taken as well, since both token types reach this point.
            const qlonglong n = t.trimmed().toLongLong(&ok);
            if (ok) return n;
            const double d = t.trimmed().toDouble(&ok);
            if (ok) return d;
            fail(QString("\"%1\" is not a number").arg(t));
        }
        case data::Kind::Double: {
            bool ok = false;
            const double d = t.trimmed().toDouble(&ok);
            if (!ok) fail(QString("\"%1\" is not a number").arg(t));
            return d;
        }
        default:
            return t;   // text, memo and ISO dates compare as text
        }
    }

    QString f_;
    const FieldResolver& resolve_;
    int pos_ = 0;
    int depth_ = 0;
    Token tok_;
    QVariantList params_;
};

} // namespace

SqlCondition translateSelection(const QString& formula, const FieldResolver& resolve)
{
    return Translator(formula, resolve).run();
}

} // namespace reports

#include "platform/reports/ReportEngine.h"

#include "data/AmountLimit.h"
#include "data/Currency.h"
#include "data/ExactSum.h"
#include "platform/reports/TextWrap.h"
#include "ui/DisplayText.h"
#include "ui/LineFit.h"

#include <QFontMetricsF>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <vector>

namespace reports {

QList<const PageItem*> ReportDocument::itemsOf(int page, const QString& object) const
{
    QList<const PageItem*> out;
    if (page < 0 || page >= pages.size()) return out;
    for (const PageItem& i : pages[page].items)
        if (i.object.compare(object, Qt::CaseInsensitive) == 0) out << &i;
    return out;
}

void ItemSpan::add(const Page& page)
{
    for (const PageItem& it : page.items) {
        left = std::min(left, std::min(it.rect.left(), it.rect.right()));
        right = std::max(right, std::max(it.rect.left(), it.rect.right()));
    }
}

QVariant SectionFormat::value(const QString& field) const
{
    if (record < 0 || record >= records.count()) return {};
    QString t, c;
    if (!splitFieldName(field, &t, &c)) return {};
    const int i = records.fieldIndex(t + "." + c);
    return records.value(record, i);
}

QFont toQFont(const FontSpec& spec)
{
    QFont f(spec.family);
    f.setPixelSize(std::max(1, int(std::lround(spec.size * 20))));
    f.setBold(spec.bold);
    f.setItalic(spec.italic);
    f.setUnderline(spec.underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

namespace {

bool isZero(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return false;
    if (v.canConvert<data::Currency>() && v.metaType() == QMetaType::fromType<data::Currency>())
        return v.value<data::Currency>().raw() == 0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok && d == 0;
}

} // namespace

QString formatValue(const QVariant& v, data::Kind kind, const ReportObject& o, const QString& layoutDateFormat)
{
    if (!v.isValid() || v.isNull()) return {};
    if (o.hideIfZero && isZero(v)) return {};
    const QString dateFmt = o.dateFormat.isEmpty() ? layoutDateFormat : o.dateFormat;
    ValueFormat f = o.format;
    if (f == ValueFormat::Auto) {
        switch (kind) {
        case data::Kind::Money: f = ValueFormat::Money; break;
        case data::Kind::Date: f = ValueFormat::Date; break;
        case data::Kind::YesNo: f = ValueFormat::YesNo; break;
        case data::Kind::Double: f = ValueFormat::Number; break;
        case data::Kind::AutoIndex: case data::Kind::Long: f = ValueFormat::Integer; break;
        default: f = ValueFormat::Text; break;
        }
    }
    switch (f) {
    case ValueFormat::Money: {
        auto c = data::Currency::fromVariant(v);
        return c ? ui::moneyTextAsKept(*c) : v.toString();
    }
    case ValueFormat::Date:
        if (v.metaType().id() == QMetaType::QDate) return ui::dateInForm(v.toDate(), dateFmt);
        if (v.metaType().id() == QMetaType::QDateTime) return ui::dateInForm(v.toDateTime().date(), dateFmt);
        return v.toString();
    case ValueFormat::YesNo: return ui::yesNoText(v.toBool());
    case ValueFormat::IndexNumber: {
        // The last word of digits, with the mark that tells a repeated number
        // apart (" [#2]"); a number typed without one prints whole.
        static const QRegularExpression index(R"((?:^|\s)([0-9]+(?:\s+\[#[0-9]+\])?)\s*$)");
        const QString text = v.toString();
        const QRegularExpressionMatch m = index.match(text);
        return m.hasMatch() ? m.captured(1) : text;
    }
    case ValueFormat::Integer: {
        bool ok = false;
        const double d = v.toDouble(&ok);
        return ok ? QString::number(qlonglong(std::llround(d))) : v.toString();
    }
    case ValueFormat::Number: {
        bool ok = false;
        double d = v.toDouble(&ok);
        if (v.metaType() == QMetaType::fromType<data::Currency>()) { d = v.value<data::Currency>().toDouble(); ok = true; }
        if (!ok) return v.toString();
        if (o.decimals >= 0) return data::userLocale().toString(d, 'f', o.decimals);
        // As stored, with the region's decimal sign: a distance of 12.5 is "12,5" in Germany.
        QLocale plain = data::userLocale();
        plain.setNumberOptions(QLocale::OmitGroupSeparator);
        return plain.toString(d, 'g', 15);
    }
    default: break;
    }
    if (v.metaType().id() == QMetaType::QDate) return ui::dateInForm(v.toDate(), dateFmt);
    if (v.metaType() == QMetaType::fromType<data::Currency>()) return ui::moneyTextAsKept(v.value<data::Currency>());
    return v.toString();
}

namespace {

// A printed figure is never wrapped or clipped (a cut amount reads as another
// amount): one that is wider than its box is printed in a smaller size instead.
using ui::isFigure;

struct Metrics {
    QFont font;
    QFontMetricsF fm;
    explicit Metrics(const FontSpec& s) : font(toQFont(s)), fm(font) {}
};

class MetricsCache {
public:
    const Metrics& get(const FontSpec& s)
    {
        // Asked for on every text of every page: the key is made without formatting any text.
        const Key key{s.family, s.size, (s.bold ? 1 : 0) | (s.italic ? 2 : 0) | (s.underline ? 4 : 0)};
        auto it = cache_.find(key);
        if (it == cache_.end()) it = cache_.insert(key, std::make_shared<Metrics>(s));
        return **it;
    }

private:
    struct Key {
        QString family;
        qreal size;
        int style;
        bool operator==(const Key& o) const { return size == o.size && style == o.style && family == o.family; }
    };
    friend size_t qHash(const Key& k, size_t seed) { return qHashMulti(seed, k.family, k.size, k.style); }
    QHash<Key, std::shared_ptr<Metrics>> cache_;
};

// Running sum or count of one field, exact (see data::ExactSum).
struct Acc {
    bool money = true;
    data::ExactSum sum;
    qint64 count = 0;
    int keptDecimals = 2;   // of the most precise amount added
    void add(const QVariant& v)
    {
        if (!v.isValid() || v.isNull()) return;
        ++count;
        if (v.metaType() == QMetaType::fromType<data::Currency>()) {
            const auto amount = v.value<data::Currency>();
            sum.add(amount);
            keptDecimals = std::max(keptDecimals, amount.keptDecimals());
            return;
        }
        money = false;
        switch (v.metaType().id()) {
        case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::Bool:
            sum.addInteger(v.toLongLong());
            break;
        default: sum.addDouble(v.toDouble()); break;
        }
    }

    // The total in the object's format. A total no amount (or no sum) can
    // hold prints "###", as a figure too wide for its box does, and sets
    // `tooLarge`: the rows of the report are valid and print all the same.
    QString text(const ReportObject& o, const QString& layoutDateFormat, bool* tooLarge) const
    {
        if (sum.beyondReach()) return beyondReach(tooLarge);
        if (o.hideIfZero && sum.text(QLocale::c()) == "0") return {};
        ValueFormat f = o.format;
        if (f == ValueFormat::Auto) f = money ? ValueFormat::Money : ValueFormat::Number;
        switch (f) {
        case ValueFormat::Money: {
            // As many decimals as its most precise amount, as a list's Sum
            // shows: "77.9690" under "10.1234", not "77.969".
            const auto total = sum.amount();
            if (!total) return beyondReach(tooLarge);
            return total->formatWithDecimals(std::max(keptDecimals, total->keptDecimals()));
        }
        case ValueFormat::Integer: return sum.text(QLocale::c(), 0);
        case ValueFormat::Number:
            if (o.decimals >= 0) return sum.text(data::userLocale(), o.decimals, true);
            return sum.text(data::userLocale());
        default: return formatValue(sum.text(QLocale::c()).toDouble(), data::Kind::Double, o, layoutDateFormat);
        }
    }

    static QString beyondReach(bool* tooLarge)
    {
        *tooLarge = true;
        return ui::kFigureTooWide;
    }
};

class Engine {
public:
    Engine(const Layout& l, const ReportRecords& r, const EngineOptions& o)
        : layout_(l), records_(r), options_(o)
    {
        left_ = o.marginLeft >= 0 ? o.marginLeft : l.marginLeft;
        top_ = o.marginTop >= 0 ? o.marginTop : l.marginTop;
        printDate_ = o.printDate.isValid() ? o.printDate : QDate::currentDate();
        groupAcc_.resize(l.groups.size());
        groupFieldIdx_.reserve(l.groups.size());
        for (const QString& g : l.groups) groupFieldIdx_ << records_.fieldIndex(g);
        // Every field that some sum or count follows.
        for (const Section& s : l.sections)
            for (const ReportObject& ob : s.objects)
                if (ob.type == ObjectType::Formula && !ob.field.isEmpty() && !accFields_.contains(ob.field.toLower()))
                    accFields_.insert(ob.field.toLower(), records_.fieldIndex(ob.field));
    }

    // The whole report at once: every page kept, page counts filled in at the end.
    ReportDocument run()
    {
        begin();
        for (int r = 0; r < recordCount(); ++r) step(r);
        finish();
        fillDeferred(int(doc_.pages.size()));
        return std::move(doc_);
    }

    // ---- the report a page at a time: begin(), step() for each record in
    // turn, finish(); each page goes to the sink as it closes and is not kept.
    // The engine between two steps is a mark: a copy of it goes on from there.
    void setSink(std::function<void(int index, Page&& page)> sink) { sink_ = std::move(sink); }
    // The number of pages, once known, for "Page n of m" and the page count.
    void setPageTotal(int total) { total_ = total; }
    int recordCount() const { return records_.count(); }
    // The page now being filled (0-based).
    int pageIndex() const { return pageBase_ + int(doc_.pages.size()) - 1; }

    void begin()
    {
        doc_.title = layout_.title;
        doc_.pageSize = layout_.pageSize;
        doc_.sheet = layout_.columns > 1;
        doc_.marginTop = top_;
        doc_.marginBottom = layout_.marginBottom;
        doc_.recordCount = recordCount();
        startPage(recordCount() > 0 ? 0 : -1, true);
    }

    void step(int r)
    {
        const int n = recordCount();
        const int groups = int(layout_.groups.size());
        int changed = groups;   // outermost group level whose value changed
        if (r == 0) changed = 0;
        else
            for (int g = 0; g < groups; ++g)
                if (groupValue(r, g) != groupValue(r - 1, g)) { changed = g; break; }
        if (r > 0)
            for (int g = groups - 1; g >= changed; --g) groupFooters(g, r - 1);
        for (int g = changed; g < groups; ++g) {
            groupAcc_[g].clear();
            current_ = r;
            placingGroup_ = g;
            for (const Section* s : layout_.sectionsOf(SectionKind::GroupHeader, g)) place(*s, r);
            placingGroup_ = -1;
        }
        current_ = r;
        accumulate(r);
        // The last line of a group goes with the group's closing sections, so a
        // footer that runs onto a new page never stands there under an empty heading.
        int closing = r + 1 < n ? groups : 0;
        if (r + 1 < n)
            for (int g = 0; g < groups; ++g)
                if (groupValue(r + 1, g) != groupValue(r, g)) { closing = g; break; }
        keepWithLine_ = 0;
        for (int g = closing; g < groups; ++g)
            for (const Section* s : layout_.sectionsOf(SectionKind::GroupFooter, g)) keepWithLine_ += s->height;
        placingDetails_ = true;
        for (const Section* s : layout_.sectionsOf(SectionKind::Details))
            if (s->requiredField.isEmpty() || present(r, s->requiredField)) place(*s, r);
        placingDetails_ = false;
        keepWithLine_ = 0;
    }

    void finish()
    {
        const int n = recordCount();
        if (n > 0)
            for (int g = int(layout_.groups.size()) - 1; g >= 0; --g) groupFooters(g, n - 1);
        endColumns();
        for (const Section* s : layout_.sectionsOf(SectionKind::ReportFooter)) place(*s, n > 0 ? n - 1 : -1);
        closePage();
    }

    ReportDocument& document() { return doc_; }

private:
    struct Prepared {
        QStringList lines;
        Twips lineHeight = 0;
        Twips extra = 0;
        Twips shift = 0;
        bool deferred = false;
    };
    struct Deferred { int page; int item; FormulaKind kind; QString prefix, suffix; };

    // Writes the page counts into the pages held, once the number of pages is known.
    void fillDeferred(int total)
    {
        for (const Deferred& d : deferred_) {
            PageItem& it = doc_.pages[d.page].items[d.item];
            it.text = d.prefix
                      + (d.kind == FormulaKind::PageCount ? QString::number(total)
                                                          : QString("Page %1 of %2").arg(pageBase_ + d.page + 1).arg(total))
                      + d.suffix;
        }
        deferred_.clear();
    }

    QString groupValue(int r, int g) const
    {
        const int i = groupFieldIdx_[g];
        return i < 0 ? QString() : records_.value(r, i).toString();
    }

    bool present(int r, const QString& field) const
    {
        const int i = records_.fieldIndex(field);
        if (i < 0) return false;
        const QVariant v = records_.value(r, i);
        return v.isValid() && !v.isNull();
    }

    void accumulate(int r)
    {
        for (auto it = accFields_.begin(); it != accFields_.end(); ++it) {
            const QVariant v = records_.value(r, it.value());
            reportAcc_[it.key()].add(v);
            for (auto& g : groupAcc_) g[it.key()].add(v);
        }
        ++reportRecords_;
        for (int g = 0; g < int(groupAcc_.size()); ++g) groupAcc_[g]["\x01records"].count++;
    }

    void groupFooters(int g, int r)
    {
        endColumns();
        placingGroup_ = g;
        placingDetails_ = true;     // a footer that runs onto a new page shows its group's heading there
        for (const Section* s : layout_.sectionsOf(SectionKind::GroupFooter, g)) place(*s, r);
        placingDetails_ = false;
        placingGroup_ = -1;
    }

    Twips footerHeight(bool first) const
    {
        Twips h = 0;
        for (const Section* s : layout_.sectionsOf(SectionKind::PageFooter))
            if (first ? s->onFirstPage : true) h += s->height;
        return h;
    }

    void startPage(int record, bool first)
    {
        Page p;
        p.size = layout_.pageSize;
        doc_.pages << p;
        y_ = top_;
        col_ = 0;
        bodyPlaced_ = false;
        bottom_ = layout_.pageSize.height() - layout_.marginBottom - footerHeight(first);
        if (first)
            for (const Section* s : layout_.sectionsOf(SectionKind::ReportHeader)) put(*s, record);
        for (const Section* s : layout_.sectionsOf(SectionKind::PageHeader))
            if (!first || s->onFirstPage) put(*s, record);
        if (!first) {
            // A group that goes on over the page break shows its heading again.
            for (int g = 0; g < int(layout_.groups.size()); ++g)
                for (const Section* s : layout_.sectionsOf(SectionKind::GroupHeader, g))
                    if (s->repeatOnNewPage && placingDetails_ && current_ >= 0) put(*s, current_);
        }
        bodyPlaced_ = false;
    }

    void closePage()
    {
        const bool first = pageIndex() == 0;
        Twips y = layout_.pageSize.height() - layout_.marginBottom - footerHeight(first);
        for (const Section* s : layout_.sectionsOf(SectionKind::PageFooter)) {
            if (first && !s->onFirstPage) continue;
            y += emitSection(*s, current_, QPointF(left_, y));
        }
        // A closed page takes nothing more: its lists give back the room their
        // growth kept spare, which over thousands of pages was a third of the run's memory.
        doc_.pages.last().items.squeeze();
        doc_.pages.last().bands.squeeze();
        if (!sink_) return;
        // A page at a time: the page leaves with its counts and is not kept.
        if (total_ >= 0) fillDeferred(total_);
        deferred_.clear();
        Page done = std::move(doc_.pages.last());
        doc_.pages.clear();
        ++pageBase_;
        sink_(pageBase_ - 1, std::move(done));
    }

    void newPage()
    {
        closePage();
        startPage(current_, false);
    }

    void endColumns()
    {
        if (col_ > 0) { y_ += rowHeight_; col_ = 0; }
    }

    // Places a section in the flow of the page, breaking pages as needed.
    void place(const Section& s, int record)
    {
        if (pendingBreak_ && bodyPlaced_) newPage();
        pendingBreak_ = false;
        if (s.newPageBefore && bodyPlaced_) newPage();
        const bool across = s.kind == SectionKind::Details && layout_.columns > 1;
        if (!across) endColumns();
        Section inst = s;
        QList<Prepared> prep;
        Twips h = prepare(inst, record, prep);
        if (h < 0) return;     // suppressed by its hook
        if (across) {
            if (col_ == 0 && y_ + h > bottom_ + 0.5 && bodyPlaced_) newPage();
            const Twips pitch = layout_.columnPitch > 0 ? layout_.columnPitch : layout_.printableWidth() / layout_.columns;
            emitPrepared(inst, prep, h, record, QPointF(left_ + col_ * pitch, y_), pitch);
            rowHeight_ = col_ == 0 ? h : std::max(rowHeight_, h);
            if (++col_ >= layout_.columns) { y_ += rowHeight_; col_ = 0; }
        } else {
            // A group heading keeps the first line of its group with it.
            Twips next = 0;
            if (s.kind == SectionKind::GroupHeader)
                for (const Section* d : layout_.sectionsOf(SectionKind::Details)) next = std::max(next, d->height);
            // A group's last line keeps its closing sections with it (when they fit on a page).
            if (s.kind == SectionKind::Details && keepWithLine_ > 0 && keepWithLine_ + h <= bottom_ - top_)
                next = keepWithLine_;
            if (y_ + h + next > bottom_ + 0.5 && bodyPlaced_) newPage();
            emitPrepared(inst, prep, h, record, QPointF(left_, y_), layout_.printableWidth());
            y_ += h;
        }
        bodyPlaced_ = true;
        if (s.newPageAfter) pendingBreak_ = true;
    }

    // Places a header section at the current position without page logic.
    void put(const Section& s, int record)
    {
        Section inst = s;
        QList<Prepared> prep;
        const Twips h = prepare(inst, record, prep);
        if (h < 0) return;
        emitPrepared(inst, prep, h, record, QPointF(left_, y_), layout_.printableWidth());
        y_ += h;
    }

    Twips emitSection(const Section& s, int record, QPointF at)
    {
        Section inst = s;
        QList<Prepared> prep;
        const Twips h = prepare(inst, record, prep);
        if (h < 0) return 0;
        emitPrepared(inst, prep, h, record, at, layout_.printableWidth());
        return h;
    }

    // Runs the section's hook and works out its height with growing fields;
    // -1 when the hook suppresses it.
    Twips prepare(Section& inst, int record, QList<Prepared>& pending)
    {
        pending.clear();
        for (auto it = options_.hooks.begin(); it != options_.hooks.end(); ++it) {
            if (it.key().compare(inst.name, Qt::CaseInsensitive) != 0 || !it.value()) continue;
            SectionFormat f{layout_, inst, records_, record};
            it.value()(f);
            if (f.suppress) return -1;
        }
        // Text of every text-bearing object, wrapped where it grows or has room for several lines.
        Twips extraMax = 0;
        struct Grow { QRectF rect; Twips extra; };
        QList<Grow> grows;
        for (int i = 0; i < inst.objects.size(); ++i) {
            const ReportObject& o = inst.objects[i];
            Prepared p;
            switch (o.type) {
            case ObjectType::Text: p.lines = wrapIfNeeded(o, o.text); break;
            case ObjectType::Field: {
                QString v = affix(o, expand(o, o.text, record));
                if (v.isEmpty()) v = o.emptyText;
                p.lines = wrapIfNeeded(o, v);
                break;
            }
            case ObjectType::Formula: p.lines = {formula(o, &p.deferred)}; break;
            case ObjectType::Block:
                for (const QString& l : o.lines) {
                    bool any = false;
                    const QString t = expand(o, l, record, &any);
                    if (!any) continue;
                    p.lines << t;
                }
                break;
            default: break;
            }
            if (o.type == ObjectType::Text || o.type == ObjectType::Field || o.type == ObjectType::Block) {
                const Metrics& m = metrics_.get(o.font);
                p.lineHeight = o.type == ObjectType::Block && o.lineHeight > 0 ? o.lineHeight : m.fm.lineSpacing();
                if (o.type == ObjectType::Block && !o.canGrow) wrapBlockLines(o, p.lineHeight, p.lines);
                const Twips need = p.lines.size() * p.lineHeight;
                if (o.canGrow && need > o.rect.height()) {
                    p.extra = need - o.rect.height();
                    grows << Grow{o.rect, p.extra};
                }
            }
            pending << p;
        }
        // Objects below a growing one (sharing some of its width) move down with it.
        for (int i = 0; i < inst.objects.size(); ++i) {
            ReportObject& o = inst.objects[i];
            const QRectF r = o.rect.normalized();
            Twips shift = 0;
            for (const Grow& g : grows)
                if (r.top() >= g.rect.bottom() - 0.5 && r.left() < g.rect.right() && r.right() > g.rect.left())
                    shift = std::max(shift, g.extra);
            pending[i].shift = shift;
            extraMax = std::max(extraMax, shift + pending[i].extra);
        }
        return inst.height + extraMax;
    }

    void emitPrepared(const Section& inst, const QList<Prepared>& pending, Twips h, int record, QPointF at, Twips width)
    {
        Page& page = doc_.pages.last();
        page.bands << Band{inst.kind, inst.name, QRectF(at, QSizeF(width, h)), record};
        QList<int> wideFigures;     // items whose figure is wider than its box, fitted once the band is placed
        QList<int> captions;        // items of the layout's own fixed texts
        for (int i = 0; i < inst.objects.size() && i < pending.size(); ++i) {
            const ReportObject& o = inst.objects[i];
            const Prepared& p = pending[i];
            QRectF r = o.rect.translated(at + QPointF(0, p.shift));
            PageItem base;
            base.object = o.name;
            base.section = inst.name;
            base.font = o.font;
            base.align = o.align;
            base.color = o.color;
            switch (o.type) {
            case ObjectType::Line:
                base.kind = PageItem::Kind::Line;
                base.rect = r;
                base.penWidth = o.penWidth;
                page.items << base;
                break;
            case ObjectType::Box:
                base.kind = PageItem::Kind::Box;
                base.rect = r;
                base.penWidth = o.penWidth;
                base.fill = o.fill;
                page.items << base;
                break;
            case ObjectType::Picture: {
                if (o.image.isNull() || r.width() <= 0 || r.height() <= 0) break;
                base.kind = PageItem::Kind::Picture;
                base.image = o.image;
                QRectF target = r;
                if (o.keepAspect) {
                    QSizeF s = QSizeF(o.image.size()).scaled(r.size(), Qt::KeepAspectRatio);
                    Twips x = r.left();
                    if (o.align == Align::Center) x += (r.width() - s.width()) / 2;
                    else if (o.align == Align::Right) x += r.width() - s.width();
                    target = QRectF(QPointF(x, r.top()), s);
                }
                base.rect = target;
                page.items << base;
                break;
            }
            default: {
                if (p.lines.isEmpty()) break;
                const Twips lh = p.lineHeight > 0 ? p.lineHeight : metrics_.get(o.font).fm.lineSpacing();
                const Twips boxH = std::max(r.height() + p.extra, lh);
                Twips y = r.top();
                const Twips textH = p.lines.size() * lh;
                if (o.valign == VAlign::Center) y += std::max<Twips>(0, (boxH - textH) / 2);
                else if (o.valign == VAlign::Bottom) y += std::max<Twips>(0, boxH - textH);
                const int maxLines = o.canGrow ? int(p.lines.size()) : std::max(1, int(std::floor((boxH + 0.5) / lh)));
                for (int k = 0; k < p.lines.size() && k < maxLines; ++k) {
                    if (p.lines[k].isEmpty()) continue;
                    PageItem t = base;
                    t.kind = PageItem::Kind::Text;
                    t.text = p.lines[k];
                    t.rect = QRectF(r.left(), y + k * lh, r.width(), lh);
                    if (r.width() > 0 && textWidth(t) > r.width()) {
                        if (isFigure(t.text)) wideFigures << int(page.items.size());
                        else fitText(t, r.width());
                    }
                    if (o.type == ObjectType::Text) captions << int(page.items.size());
                    page.items << t;
                    if (p.deferred)
                        deferred_ << Deferred{int(doc_.pages.size()) - 1, int(page.items.size()) - 1, o.formula, o.prefix, o.suffix};
                }
                break;
            }
            }
        }
        // Left to right, so each takes its room knowing what the one before took.
        std::sort(wideFigures.begin(), wideFigures.end(),
                  [&](int a, int b) { return page.items[a].rect.left() < page.items[b].rect.left(); });
        if (!wideFigures.isEmpty()) inkWidths_.assign(page.items.size(), -1);
        for (const int i : wideFigures) fitFigure(page, i, captions, at.x(), at.x() + width);
    }

    QString affix(const ReportObject& o, const QString& v) const { return v.isEmpty() ? v : o.prefix + v + o.suffix; }

    // Replaces every {Alias.Column} of a template by the record's value. An
    // empty value takes with it the separator before it (after it, for the
    // first), when that separator is only blanks and punctuation: an address
    // with no State prints "Leeds  LS1 4AP", not "Leeds,   LS1 4AP".
    QString expand(const ReportObject& o, const QString& tpl, int record, bool* anyValue = nullptr)
    {
        QStringList literals{QString()}, values;
        bool any = false;
        int from = 0;
        while (true) {
            const int a = tpl.indexOf('{', from);
            const int b = a < 0 ? -1 : tpl.indexOf('}', a);
            if (b < 0) { literals.last() += tpl.mid(from); break; }
            literals.last() += tpl.mid(from, a - from);
            QString v;
            const int idx = fieldIndex(tpl.mid(a + 1, b - a - 1));
            if (idx >= 0 && record >= 0) v = formatValue(records_.value(record, idx), records_.kinds[idx], o, layout_.dateFormat);
            if (!v.trimmed().isEmpty()) any = true;
            values << v;
            literals << QString();
            from = b + 1;
        }
        const bool hasField = !values.isEmpty();
        // literals[i] stands before values[i]; the separators are literals[1 .. n-1].
        auto plainSeparator = [&](int i) {
            if (i < 1 || i >= values.size()) return false;
            for (const QChar ch : literals[i])
                if (!ch.isSpace() && !ch.isPunct()) return false;
            return true;
        };
        std::vector<bool> dropped(literals.size(), false);
        for (int i = 0; i < values.size(); ++i) {
            if (!values[i].trimmed().isEmpty()) continue;
            if (plainSeparator(i) && !dropped[i]) dropped[i] = true;
            else if (plainSeparator(i + 1)) dropped[i + 1] = true;
        }
        QString out = literals[0];
        for (int i = 0; i < values.size(); ++i) out += values[i] + (dropped[i + 1] ? QString() : literals[i + 1]);
        if (anyValue) *anyValue = hasField ? any : !out.trimmed().isEmpty();
        if (hasField) {
            // An address line whose first or last part is empty leaves no stray comma.
            out = out.trimmed();
            while (out.startsWith(',')) out = out.mid(1).trimmed();
            while (out.endsWith(',')) out = out.chopped(1).trimmed();
        }
        return out;
    }

    int fieldIndex(const QString& inner)
    {
        auto it = fieldCache_.find(inner);
        if (it != fieldCache_.end()) return *it;
        QString t, c;
        const int i = splitFieldName(inner, &t, &c) ? records_.fieldIndex(t + "." + c) : -1;
        fieldCache_.insert(inner, i);
        return i;
    }

    QString formula(const ReportObject& o, bool* deferred)
    {
        switch (o.formula) {
        case FormulaKind::PageNumber: return o.prefix + QString::number(pageIndex() + 1) + o.suffix;
        case FormulaKind::PageCount:
        case FormulaKind::PageNofM: *deferred = true; return "#";
        case FormulaKind::PrintDate:
            return o.prefix + ui::dateInForm(printDate_, o.dateFormat.isEmpty() ? layout_.dateFormat : o.dateFormat) + o.suffix;
        case FormulaKind::Sum:
        case FormulaKind::Count: {
            static const Acc none;
            const Acc* a = &none;
            const QString key = o.field.isEmpty() ? QString("\x01records") : o.field.toLower();
            if (o.scope == "group" && !groupAcc_.empty()) {
                const int g = placingGroup_ >= 0 ? placingGroup_ : int(groupAcc_.size()) - 1;
                auto it = groupAcc_[g].constFind(key);
                if (it != groupAcc_[g].constEnd()) a = &*it;
            } else if (o.field.isEmpty()) {
                return affix(o, QString::number(reportRecords_));
            } else {
                auto it = reportAcc_.constFind(key);
                if (it != reportAcc_.constEnd()) a = &*it;
            }
            if (o.formula == FormulaKind::Count) return affix(o, QString::number(a->count));
            bool tooLarge = false;
            const QString total = a->text(o, layout_.dateFormat, &tooLarge);
            if (tooLarge && !doc_.notices.contains(data::amountTooLargeText())) doc_.notices << data::amountTooLargeText();
            return affix(o, total);
        }
        }
        return {};
    }

    // Fits one line of text to its box's width, the same on every page and
    // export: a figure shrinks in half points until it fits (a shortened amount
    // would read as another amount); other text shrinks to three quarters of
    // its size at most, and what still does not fit ends in an ellipsis, so
    // the start of a name or number always shows.
    void fitText(PageItem& t, Twips width)
    {
        auto advance = [&] { return metrics_.get(t.font).fm.horizontalAdvance(t.text); };
        if (advance() <= width) return;
        const bool figure = isFigure(t.text);
        const qreal floor = figure ? 4.0 : std::max(6.0, std::ceil(t.font.size * 0.75 * 2) / 2);
        while (t.font.size - 0.5 >= floor && advance() > width) t.font.size -= 0.5;
        if (figure || advance() <= width) return;
        t.text = metrics_.get(t.font).fm.elidedText(t.text, Qt::ElideRight, width);
    }

    Twips textWidth(const PageItem& t) { return metrics_.get(t.font).fm.horizontalAdvance(t.text); }

    // Where on its line an item of the page shows ink, from `a` to `b` across
    // the page, when it shares some of the height from `top` to `bottom`: a
    // text where it prints within its box, a picture, an upright line, the
    // sides of a box (what lies inside a box is not in the way).
    struct Ink {
        std::pair<Twips, Twips> spans[2];
        int count = 0;
        const std::pair<Twips, Twips>* begin() const { return spans; }
        const std::pair<Twips, Twips>* end() const { return spans + count; }
    };
    Ink inkAcross(const Page& page, int k, Twips top, Twips bottom)
    {
        const PageItem& it = page.items[k];
        const QRectF r = it.rect.normalized();
        Ink ink;
        if (r.top() >= bottom - 1 || r.bottom() <= top + 1) return ink;
        switch (it.kind) {
        case PageItem::Kind::Text: {
            // A text's width is measured once for all the figures of its band.
            Twips& measured = inkWidths_[k];
            if (measured < 0) measured = textWidth(it);
            const Twips w = std::min(measured, r.width());
            const Twips a = it.align == Align::Right ? r.right() - w : it.align == Align::Center ? r.center().x() - w / 2 : r.left();
            ink.spans[ink.count++] = {a, a + w};
            break;
        }
        case PageItem::Kind::Picture: ink.spans[ink.count++] = {r.left(), r.right()}; break;
        case PageItem::Kind::Line:
            if (r.height() >= 1)     // a rule under or over the line is not in its way
                ink.spans[ink.count++] = {r.left() - it.penWidth / 2, r.right() + it.penWidth / 2};
            break;
        case PageItem::Kind::Box:
            ink.spans[ink.count++] = {r.left() - it.penWidth / 2, r.left() + it.penWidth / 2};
            ink.spans[ink.count++] = {r.right() - it.penWidth / 2, r.right() + it.penWidth / 2};
            break;
        }
        return ink;
    }

    // The free stretch of the line `box` stands on, from `left` to `right`:
    // up to a space (`gap`) short of the nearest item on either side that is
    // not one of `skip`, within the section's width. (An item reaching into
    // the box leaves less than the box.)
    std::pair<Twips, Twips> freeAround(const Page& page, const QRectF& box, const QList<int>& skip, Twips gap, Twips left, Twips right)
    {
        for (int k = 0; k < page.items.size(); ++k) {
            if (skip.contains(k)) continue;
            for (const auto& [a, b] : inkAcross(page, k, box.top(), box.bottom())) {
                if (a < box.left() && b < box.right()) left = std::max(left, b + gap);
                if (b > box.right() && a > box.left()) right = std::min(right, a - gap);
            }
        }
        return {left, right};
    }

    // A figure wider than its box is printed whole at its own size where the
    // line has room for it: its box grows on the side the figure grows to (a
    // right-aligned amount leftwards, a left-aligned one rightwards, a
    // centred one both ways) over what nothing else on the line prints in,
    // keeping a space clear of the next text, line or picture, and within its
    // section's width. The caption just before a right-aligned amount
    // ("Total Paid:") moves left within its own box to make room, staying
    // beside it. Only where that room too falls short does the figure shrink,
    // as little as the room allows.
    void fitFigure(Page& page, int index, const QList<int>& captions, Twips bandLeft, Twips bandRight)
    {
        const QRectF box = page.items[index].rect;
        const Align align = page.items[index].align;
        const Twips gap = metrics_.get(page.items[index].font).fm.horizontalAdvance(QLatin1Char(' '));
        auto [left, right] = freeAround(page, box, {index}, gap, bandLeft, bandRight);
        // The caption that ends where the room does.
        int caption = -1;
        Twips captionInk = 0;
        if (align == Align::Right)
            for (const int k : captions) {
                const PageItem& c = page.items[k];
                if (c.align != Align::Right) continue;
                const Ink ink = inkAcross(page, k, box.top(), box.bottom());
                if (ink.count != 1 || ink.spans[0].first >= box.left() || ink.spans[0].second >= box.right()) continue;
                if (std::abs(ink.spans[0].second + gap - left) < 0.5) {
                    caption = k;
                    captionInk = ink.spans[0].first;
                }
            }
        if (caption >= 0) {
            const QRectF c = page.items[caption].rect;
            const Twips captionLeft = std::max(c.left(), freeAround(page, c, {index, caption}, gap, bandLeft, bandRight).first);
            const Twips slack = std::max<Twips>(0, captionInk - captionLeft);
            left = std::max(freeAround(page, box, {index, caption}, gap, bandLeft, bandRight).first, left - slack);
        }
        left = std::min(left, box.left());
        right = std::max(right, box.right());
        PageItem& t = page.items[index];
        const Twips centre = box.center().x();
        const Twips room = align == Align::Right  ? box.right() - left
                           : align == Align::Left ? right - box.left()
                                                  : 2 * std::min(centre - left, right - centre);
        fitText(t, room);
        const Twips need = textWidth(t);
        inkWidths_[index] = need;
        const Twips w = std::min(room, std::max(box.width(), need + gap));
        if (align == Align::Right) t.rect.setLeft(box.right() - w);
        else if (align == Align::Left) t.rect.setRight(box.left() + w);
        else t.rect = QRectF(centre - w / 2, box.top(), w, box.height());
        if (caption >= 0) {
            const Twips captionEnd = box.right() - need - gap;
            PageItem& c = page.items[caption];
            if (c.rect.right() > captionEnd) c.rect.setRight(std::max(captionEnd, c.rect.left() + inkWidths_[caption]));
        }
    }

    QStringList wrapIfNeeded(const ReportObject& o, const QString& text)
    {
        const QStringList paras = text.split('\n');
        const Metrics& m = metrics_.get(o.font);
        const Twips lh = m.fm.lineSpacing();
        const bool roomForMore = o.canGrow || o.rect.height() >= 2 * lh - 0.5;
        if (!roomForMore) return {QString(paras.value(0)).remove('\r')};
        QStringList out;
        for (QString p : paras) {
            p.remove('\r');
            if (o.rect.width() <= 0 || m.fm.horizontalAdvance(p) <= o.rect.width() || isFigure(p)) { out << p; continue; }
            out << wrapWords(p, m.fm, o.rect.width());
        }
        return out;
    }

    static QStringList wrapWords(const QString& p, const QFontMetricsF& fm, Twips width)
    {
        return reports::wrapWords(p, [&fm](const QString& s) { return fm.horizontalAdvance(s); }, width);
    }

    // A block's lines (an address on a label): one too wide for the box goes on
    // over the next line while the box has room for every line, so the end of
    // an address, its postal code, is printed rather than cut off. Without
    // that room the line is fitted as any other.
    void wrapBlockLines(const ReportObject& o, Twips lineHeight, QStringList& lines)
    {
        const Metrics& m = metrics_.get(o.font);
        const Twips width = o.rect.width();
        if (width <= 0 || lineHeight <= 0) return;
        const int room = int(std::floor((o.rect.height() + 0.5) / lineHeight));
        for (int i = 0; i < lines.size(); ++i) {
            const QString line = QString(lines[i]).remove('\r').replace('\n', ' ');
            if (m.fm.horizontalAdvance(line) <= width || isFigure(line)) continue;
            const QStringList parts = wrapWords(line, m.fm, width);
            if (lines.size() - 1 + parts.size() > room) continue;
            lines.removeAt(i);
            for (int k = 0; k < parts.size(); ++k) lines.insert(i + k, parts[k]);
            i += int(parts.size()) - 1;
        }
    }

    const Layout& layout_;
    const ReportRecords& records_;
    const EngineOptions& options_;
    ReportDocument doc_;
    MetricsCache metrics_;
    QDate printDate_;
    Twips left_ = 0, top_ = 0, y_ = 0, bottom_ = 0, rowHeight_ = 0;
    int col_ = 0;
    int current_ = -1;
    int placingGroup_ = -1;
    bool bodyPlaced_ = false;
    bool placingDetails_ = false;
    Twips keepWithLine_ = 0;   // height of the sections that close after the line being placed
    bool pendingBreak_ = false;
    QList<Deferred> deferred_;
    QList<int> groupFieldIdx_;
    QHash<QString, int> accFields_;
    QHash<QString, Acc> reportAcc_;
    std::vector<QHash<QString, Acc>> groupAcc_;
    qint64 reportRecords_ = 0;
    QHash<QString, int> fieldCache_;
    std::vector<Twips> inkWidths_;  // the page's texts' widths while a band's figures are fitted, -1 unmeasured
    std::function<void(int, Page&&)> sink_;
    int pageBase_ = 0;      // pages already handed to the sink
    int total_ = -1;        // the number of pages, when known
};

} // namespace

ReportDocument layoutReport(const Layout& layout, const ReportRecords& records, const EngineOptions& options)
{
    return Engine(layout, records, options).run();
}

// ---- PagedReport

namespace {
// At most this many marks are kept: past it every other one goes and the
// pages between two marks double, so a report of any length keeps a bounded
// number, and a page is never more than a few dozen pages' layout away.
constexpr size_t kMostMarks = 1024;
constexpr int kFirstMarkSpacing = 4;
// How often, in records, a layout pass tells its progress.
constexpr int kProgressEvery = 64;
} // namespace

struct PagedReport::Impl {
    Layout layout;
    ReportRecords records;
    EngineOptions options;
    QString title;
    QSizeF pageSize;
    Twips marginTop = 0, marginBottom = 0;
    ItemSpan span;
    int pages = 0;
    QStringList notices;
    struct Mark {
        int record;                      // the next record its engine lays out
        std::shared_ptr<const Engine> engine;
    };
    std::vector<Mark> marks;
    // The run that made the page last asked for, going on from there.
    std::unique_ptr<Engine> cursor;
    int nextRecord = 0;
    bool finished = false;
    std::deque<std::pair<int, Page>> ready;

    Impl(Layout l, ReportRecords r, EngineOptions o) : layout(std::move(l)), records(std::move(r)), options(std::move(o)) {}

    void startAt(const Mark* mark)
    {
        if (mark) {
            cursor = std::make_unique<Engine>(*mark->engine);
            nextRecord = mark->record;
        } else {
            cursor = std::make_unique<Engine>(layout, records, options);
            cursor->begin();
            nextRecord = 0;
        }
        finished = false;
        ready.clear();
        cursor->setPageTotal(pages);
        cursor->setSink([this](int index, Page&& page) { ready.emplace_back(index, std::move(page)); });
    }

    Page page(int k)
    {
        const Mark* best = nullptr;
        for (auto it = marks.rbegin(); it != marks.rend(); ++it)
            if (it->engine->pageIndex() <= k) { best = &*it; break; }
        const int from = best ? best->engine->pageIndex() : 0;
        // The run under way goes on when it has not passed the page and is
        // nearer to it than the mark.
        const int at = !cursor ? -1 : !ready.empty() ? ready.front().first : cursor->pageIndex();
        if (!cursor || at > k || at < from) startAt(best);
        while (true) {
            while (!ready.empty() && ready.front().first < k) ready.pop_front();
            if (!ready.empty() && ready.front().first == k) return ready.front().second;
            if (finished) return {};
            if (nextRecord < cursor->recordCount()) {
                cursor->step(nextRecord++);
            } else {
                cursor->finish();
                finished = true;
            }
        }
    }
};

PagedReport::PagedReport(Layout layout, ReportRecords records, EngineOptions options)
    : d_(std::make_unique<Impl>(std::move(layout), std::move(records), std::move(options)))
{
    d_->title = d_->layout.title;
    d_->pageSize = d_->layout.pageSize;
}

PagedReport::~PagedReport() = default;

bool PagedReport::paginate(const RunProgress& progress)
{
    Impl& d = *d_;
    d.marks.clear();
    d.cursor.reset();
    d.pages = 0;
    d.span = {};
    Engine e(d.layout, d.records, d.options);
    int pages = 0;
    ItemSpan span;
    e.setSink([&pages, &span](int, Page&& page) {
        ++pages;
        span.add(page);
    });
    e.begin();
    d.marginTop = e.document().marginTop;
    d.marginBottom = e.document().marginBottom;
    const int n = e.recordCount();
    int spacing = kFirstMarkSpacing;
    int nextMark = 0;
    for (int r = 0; r < n; ++r) {
        if (e.pageIndex() >= nextMark) {
            d.marks.push_back({r, std::make_shared<const Engine>(e)});
            if (d.marks.size() > kMostMarks) {
                std::vector<Impl::Mark> kept;
                for (size_t i = 0; i < d.marks.size(); i += 2) kept.push_back(d.marks[i]);
                d.marks.swap(kept);
                spacing *= 2;
            }
            nextMark = e.pageIndex() + spacing;
        }
        if (progress && r % kProgressEvery == 0 && !progress(r, n)) {
            d.marks.clear();
            return false;
        }
        e.step(r);
    }
    e.finish();
    d.pages = pages;
    d.span = span;
    d.notices = e.document().notices;
    if (progress) progress(n, n);
    return true;
}

QString PagedReport::title() const { return d_->title; }
QSizeF PagedReport::pageSize() const { return d_->pageSize; }
bool PagedReport::isSheet() const { return d_->layout.columns > 1; }
int PagedReport::pageCount() const { return d_->pages; }
int PagedReport::recordCount() const { return d_->records.count(); }
Twips PagedReport::marginTop() const { return d_->marginTop; }
Twips PagedReport::marginBottom() const { return d_->marginBottom; }
ItemSpan PagedReport::itemSpan() const { return d_->span; }
QStringList PagedReport::notices() const { return d_->notices; }

Page PagedReport::page(int index) const
{
    if (index < 0 || index >= d_->pages) return {};
    return d_->page(index);
}

ReportDocument PagedReport::document() const
{
    ReportDocument doc;
    doc.title = title();
    doc.pageSize = pageSize();
    doc.sheet = isSheet();
    doc.marginTop = marginTop();
    doc.marginBottom = marginBottom();
    doc.recordCount = recordCount();
    doc.notices = notices();
    for (int i = 0; i < pageCount(); ++i) doc.pages << page(i);
    return doc;
}

} // namespace reports

#include "ui/DisplayText.h"

#include "data/DbError.h"

namespace ui {

QString dateText(const QDate& d) { return d.isValid() ? d.toString(kDateFormat) : QString(); }

QString dateText(const QVariant& v)
{
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime().date().toString(kDateFormat);
    if (v.metaType().id() == QMetaType::QDate) return v.toDate().toString(kDateFormat);
    return v.toString();
}

QString moneyText(const data::Currency& c) { return c.format(); }

QString moneyText(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return {};
    if (auto c = data::Currency::fromVariant(v)) return c->format();
    throw data::DbError(data::err::TypeMismatch, "Type mismatch.");
}

} // namespace ui

#pragma once
// Whether a box shows the whole of what it holds: its text fits the room the
// box draws it in, in the box's own type, or a figure too wide even in the
// smallest type shows as "###" with the whole of it in the tooltip.
#include "ui/MoneyBox.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <gtest/gtest.h>

namespace testing_support {

inline ::testing::AssertionResult showsWhole(const QLineEdit* box)
{
    const QString text = box->text();
    if (ui::shownText(box) == "###") {
        if (box->toolTip() == text) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "\"###\" without \"" << text.toStdString() << "\" in the tooltip";
    }
    const int frame = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box) : 0;
    const QMargins m = box->textMargins();
    const int room = box->contentsRect().width() - 2 * frame - 2 * 2 - m.left() - m.right();
    const int needs = QFontMetrics(box->font()).horizontalAdvance(text);
    if (needs <= room) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << '"' << text.toStdString() << "\" needs " << needs << " px of " << room;
}

} // namespace testing_support

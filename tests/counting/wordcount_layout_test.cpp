// The Check Document tab's statistics show each line whole inside their frame,
// which keeps its designed size: the first line below the frame's title, the
// last one above its bottom edge, each line as tall as its text.
#include "counting/WordCountTab.h"
#include "support/TestEnv.h"
#include "ui/Twips.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <gtest/gtest.h>

using counting::CountingState;
using counting::WordCountTab;

namespace {

// Where the style draws the frame's title and where it leaves room for what the frame holds.
QRect groupBoxPart(const QGroupBox& frame, QStyle::SubControl part)
{
    QStyleOptionGroupBox opt;
    opt.initFrom(&frame);
    opt.text = frame.title();
    opt.lineWidth = 1;
    opt.midLineWidth = 0;
    opt.textAlignment = frame.alignment();
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    return frame.style()->subControlRect(QStyle::CC_GroupBox, &opt, part, &frame);
}

} // namespace

TEST(CheckDocumentTab, EveryStatisticsLineShowsWholeInsideItsFrame)
{
    testing_support::TestEnv env;
    auto ws = env.workstation();
    CountingState counting;
    WordCountTab tab(ws->state, counting);
    tab.show();
    for (int i = 1; i <= 16; ++i) tab.findChild<QLabel*>(QString("lblstat%1").arg(i))->setText("123,456");

    auto* first = tab.findChild<QLabel*>("lblstat1");
    ASSERT_NE(first, nullptr);
    auto* frame = qobject_cast<QGroupBox*>(first->parentWidget());
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->title(), "Document Statistics");
    // The frame stands at its designed place and size; its lines fit inside that.
    EXPECT_EQ(frame->geometry(), ui::twipRect(3600, 840, 3015, 4335));
    const QRect title = groupBoxPart(*frame, QStyle::SC_GroupBoxLabel);
    const QRect inside = groupBoxPart(*frame, QStyle::SC_GroupBoxContents);
    ASSERT_FALSE(title.isEmpty());

    int previousBottom = title.bottom();
    for (QLabel* line : frame->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (line->text().isEmpty()) continue;
        SCOPED_TRACE(line->text().toStdString());
        const QRect r = line->geometry();
        EXPECT_GE(r.height(), QFontMetrics(line->font()).height()) << "the line is shorter than its text";
        EXPECT_GT(r.top(), title.bottom()) << "the line starts under the frame's title";
        EXPECT_GE(r.top(), inside.top()) << "the line starts above the frame's top edge";
        EXPECT_LE(r.bottom(), inside.bottom()) << "the line runs past the frame's bottom edge";
        EXPECT_LE(r.right(), inside.right()) << "the line runs past the frame's right edge";
        // Captions and figures share a row; a row does not reach into the one above.
        if (line->objectName().isEmpty()) {
            EXPECT_GT(r.top(), previousBottom) << "the line starts inside the one above";
            previousBottom = r.bottom();
        }
    }
}

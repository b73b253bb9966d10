// An option's caption and the room beside its round box: how far it draws,
// and its type stepping down only when the caption would be cut.
#include "ui/Controls.h"

#include <QFont>
#include <QRadioButton>
#include <QWidget>
#include <gtest/gtest.h>

// A caption exactly as wide as its option keeps the option's type; one pixel
// less room steps the type down until the caption is whole again. The
// letter marked for Alt ("&U") draws no "&" and takes no room.
TEST(OptionFit, ACaptionThatJustFitsKeepsItsTypeOneCutStepsDown)
{
    for (const char* caption : {"Other Expenses:", "&Utilities", "Machinery && Equipment", "Other Business Property"}) {
        SCOPED_TRACE(caption);
        QWidget frame;
        QFont f = frame.font();
        f.setPointSizeF(10);
        frame.setFont(f);
        QRadioButton fits(caption, &frame), cut(caption, &frame);
        const int drawn = ui::optionDrawnWidth(&fits);
        ASSERT_GT(drawn, 0);
        fits.resize(drawn, 20);
        cut.resize(drawn - 1, 20);
        frame.show();

        ui::fitOptionFont(&fits);
        EXPECT_EQ(fits.font().pointSizeF(), 10);
        EXPECT_EQ(ui::optionDrawnWidth(&fits), drawn);

        ui::fitOptionFont(&cut);
        EXPECT_LT(cut.font().pointSizeF(), 10);
        EXPECT_LE(ui::optionDrawnWidth(&cut), cut.width());
    }
    QRadioButton marked("&Utilities"), plain("Utilities");
    EXPECT_EQ(ui::optionDrawnWidth(&marked), ui::optionDrawnWidth(&plain));
}

// Measured before it is first shown, an option is measured in the type its
// frame's style sheet gives it, as it will be drawn.
TEST(OptionFit, AnOptionNotYetShownIsMeasuredInItsFramesType)
{
    QWidget frame;
    frame.setStyleSheet("QRadioButton { font-size: 20pt; }");
    QRadioButton option("Other Business Property", &frame);
    const int before = ui::optionDrawnWidth(&option);
    frame.show();
    EXPECT_EQ(option.font().pointSizeF(), 20);
    EXPECT_EQ(before, ui::optionDrawnWidth(&option));
}

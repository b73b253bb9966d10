// The command buttons' pictures: every drawing in the resources can be drawn,
// a button given one shows it (alone, or with its label and the Alt letter
// underlined), and a name with no drawing gives nothing rather than a blank.
#include "ui/DatePicker.h"
#include "ui/Pictures.h"

#include <QCalendarWidget>
#include <QImage>
#include <QPushButton>
#include <QSvgRenderer>
#include <gtest/gtest.h>

namespace {

// Whether any pixel of the picture is painted.
bool painted(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0) return true;
    return false;
}

// The number of painted pixels in the columns [from, to) of the picture.
int paintedIn(const QImage& image, int from, int to)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = from; x < to && x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0) ++n;
    return n;
}

} // namespace

TEST(Pictures, EveryDrawingInTheResourcesIsADrawing)
{
    const QStringList names = ui::pictureNames();
    ASSERT_GE(names.size(), 20);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        QSvgRenderer svg(":/pictures/" + name + ".svg");
        EXPECT_TRUE(svg.isValid());
        ASSERT_FALSE(ui::picture(name).isNull());
        const QPixmap pm = ui::pictureIn(name, {24, 24});
        ASSERT_FALSE(pm.isNull());
        EXPECT_TRUE(painted(pm.toImage()));
    }
}

TEST(Pictures, ANameWithoutADrawingGivesNoPicture)
{
    EXPECT_TRUE(ui::picture("no-such-picture").isNull());
    EXPECT_TRUE(ui::pictureIn("no-such-picture", {24, 24}).isNull());
}

TEST(Pictures, AButtonShowsItsPictureInPlaceOfItsCaption)
{
    QPushButton b("&Delete");
    b.resize(61, 33);
    b.show();
    ui::showPicture(&b, "delete", "Delete");
    EXPECT_TRUE(b.text().isEmpty());
    EXPECT_EQ(b.toolTip(), "Delete");
    EXPECT_EQ(ui::pictureOf(&b), "delete");
    EXPECT_FALSE(b.icon().isNull());
    EXPECT_LE(b.iconSize().height(), 33 - 4);
    // The picture grows with its button, up to its largest.
    b.resize(200, 60);
    EXPECT_EQ(b.iconSize(), QSize(24, 24));
    EXPECT_TRUE(painted(b.icon().pixmap(b.iconSize()).toImage()));
    // A disabled button shows it greyed, not blank.
    EXPECT_TRUE(painted(b.icon().pixmap(b.iconSize(), QIcon::Disabled).toImage()));
}

TEST(Pictures, ALabelledButtonDrawsItsLabelBesideThePicture)
{
    // As narrow as the list screens' buttons beside another: the label takes lines.
    QPushButton b;
    b.resize(73, 31);
    ui::showPictureAndLabel(&b, "delete", "&Delete Selected Records");
    EXPECT_TRUE(b.text().isEmpty());
    EXPECT_EQ(ui::labelOf(&b), "Delete Selected Records");
    EXPECT_EQ(b.accessibleName(), "Delete Selected Records");
    EXPECT_EQ(b.toolTip(), "Delete Selected Records");
    EXPECT_EQ(b.iconSize(), b.size());
    const QImage drawn = b.icon().pixmap(b.iconSize()).toImage();
    // The picture at the left, the label's letters to its right.
    EXPECT_GT(paintedIn(drawn, 0, 20), 0);
    EXPECT_GT(paintedIn(drawn, 30, 73), 0);

    // A tool tip of its own says more than the label.
    QPushButton print;
    print.resize(145, 31);
    ui::showPictureAndLabel(&print, "print", "Pr&int Selected Records", "Print Payments.rpt");
    EXPECT_EQ(print.toolTip(), "Print Payments.rpt");
    EXPECT_EQ(ui::labelOf(&print), "Print Selected Records");
}

TEST(Pictures, TheAltLetterOfALabelIsUnderlined)
{
    // The same label with and without its mark: only the underline differs.
    QPushButton marked, plain;
    for (QPushButton* b : {&marked, &plain}) b->resize(120, 30);
    ui::showPictureAndLabel(&marked, "help", "&Help");
    ui::showPictureAndLabel(&plain, "help", "Help");
    EXPECT_EQ(ui::labelOf(&marked), ui::labelOf(&plain));
    EXPECT_EQ(ui::underlinedLetterOf(&marked), QChar('H'));
    EXPECT_TRUE(ui::underlinedLetterOf(&plain).isNull());
    const QImage a = marked.icon().pixmap(marked.iconSize()).toImage();
    const QImage b = plain.icon().pixmap(plain.iconSize()).toImage();
    EXPECT_GT(paintedIn(a, 0, a.width()), paintedIn(b, 0, b.width()));
}

// The date picker's buttons (the payment pop-up's, the expenditure and
// routine screens', the invoice's one button) are pictures named by their tips.
TEST(Pictures, TheDatePickersButtonsArePictures)
{
    QWidget screen;
    screen.resize(400, 300);
    ui::DatePicker both(&screen, {2685, 990, 260, 230}, &screen, {0, 0}, "MonthView1");
    ui::DatePicker one(&screen, {2685, 1500, 260, 230}, &screen, {0, 0}, "mvwDate", ui::DatePicker::Buttons::OneButton);
    for (QPushButton* b : {both.cmdDateOpen, both.cmdDateClose, one.cmdDateOpen}) {
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_TRUE(b->text().isEmpty());
        EXPECT_FALSE(b->toolTip().isEmpty());
        EXPECT_FALSE(ui::pictureOf(b).isEmpty());
        ASSERT_FALSE(b->icon().isNull());
        EXPECT_TRUE(painted(b->icon().pixmap(b->iconSize()).toImage()));
    }
    EXPECT_NE(ui::pictureOf(both.cmdDateOpen), ui::pictureOf(both.cmdDateClose));
}

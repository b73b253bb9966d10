#pragma once
// The program's pictures: its icon and its buttons'. Each is an SVG file in the
// program's resources (src/ui/pictures/, named without its ".svg"), so a
// picture is changed by editing its file; every screen gets its buttons'
// pictures here, by name.
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QRectF>
#include <QString>
#include <QStringList>

class QAbstractButton;

namespace ui {

// Every picture the resources hold, by name.
QStringList pictureNames();
// The picture `name` at any size; a null icon when there is no such picture
// or its file is no drawing (said on the program's error output).
QIcon picture(const QString& name);
// The picture `name` drawn within `size`, its own proportions kept and
// centred; a null pixmap when it cannot be drawn.
QPixmap pictureIn(const QString& name, QSize size, qreal pixelRatio = 1.0);

// The button shows the picture `name` and no caption; `tip` names its
// command. Its Alt letter stays the screen's (its key handler), as a
// caption's mnemonic is gone with the caption. The picture grows and shrinks
// with the button.
void showPicture(QAbstractButton* button, const QString& name, const QString& tip);
// The button shows the picture `name` with its `label` drawn beside it,
// wrapped onto as many lines as the button's height holds and set smaller
// where it must, the letter after a '&' underlined (the screen's Alt key for
// it). The button has no caption of its own; its accessible name is the label.
// `tip` names the command when it says more than the label.
void showPictureAndLabel(QAbstractButton* button, const QString& name, const QString& label,
                         const QString& tip = {});
// How a button's label is drawn beside its picture: the type, the lines, and
// the room the lines take in the button (empty for a button without a label).
struct LabelLook {
    QFont font;
    QStringList lines;
    QRectF textRect;
};
LabelLook labelLook(const QAbstractButton* button);
// The picture a button was given (empty: none), its drawn label without the
// '&', and the letter underlined in it (upper case; none: a null character).
QString pictureOf(const QAbstractButton* button);
QString labelOf(const QAbstractButton* button);
QChar underlinedLetterOf(const QAbstractButton* button);

} // namespace ui

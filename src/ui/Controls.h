#pragma once
// The controls every screen builds, created at twip positions: a named text
// box, a caption, a command button, a frame, a check box. Screens give the
// twips they were designed in; nothing else converts.
#include "ui/Twips.h"

#include <QString>
#include <initializer_list>
#include <QStringList>
#include <QVariant>

class QCheckBox;
class QComboBox;
class QColor;
class QFrame;
class QGroupBox;
class QCalendarWidget;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ui {

// A text box; `maxLength` 0 leaves the length open.
QLineEdit* textBox(QWidget* parent, const char* name, int left, int top, int width, int height, int maxLength = 0);
// A box for an amount: its length is left open, since the largest amount in
// a region's currency form is longer than any fixed limit would allow, and a
// box that cut it would change the amount; its reader refuses what is no amount.
QLineEdit* moneyBox(QWidget* parent, const char* name, int left, int top, int width, int height);
QLabel* caption(QWidget* parent, const QString& text, int left, int top, int width, int height);
QPushButton* button(QWidget* parent, const char* name, const QString& text, int left, int top, int width, int height);
QGroupBox* frame(QWidget* parent, const char* name, const QString& title, int left, int top, int width, int height);
QCheckBox* checkBox(QWidget* parent, const char* name, const QString& caption, int left, int top, int width, int height);
// Tab (and the Enter rule that follows it) travels the controls in this order.
void tabOrder(std::initializer_list<QWidget*> order);
// The focus to the control Tab reaches after `box` among `screen`'s controls,
// as a Tab pressed in it would move it: never to a part of the box itself (an
// editable list's own line), nor to a control Tab passes by.
void focusAfter(QWidget* box, QWidget* screen);
// A small button beside a box (a drop-down's, the e-mail button) is for the
// mouse: Tab and Enter pass it by, going from the box to the box after it, so
// what the user types next lands there. A click still takes the focus as on any
// button: one that took none would hand it to the scrolling form around it,
// which leaves the box or open list the click was meant for.
void besideBox(QPushButton* button);

// What an entry control holds: a text box's, a list's or a multi-line box's
// text, whether a check box or option is ticked, a date box's date, a spin
// box's number. Null for other controls.
QVariant valueOf(const QWidget* w);
// Puts a value back (a text box's cursor at `cursor` when given); a list that
// does not take typing shows its first entry for a text it does not hold.
void setValueOf(QWidget* w, const QVariant& v, int cursor = -1);

// A typing limit that never cuts what the program shows: the user types at
// most `characters` into the box, while a longer text the screen puts there
// through setBoxText or setValueOf (a stored amount in a wide currency form)
// shows whole. A plain maximum length would cut such a text, and a box that
// cut an amount would change it.
void limitTyping(QLineEdit* box, int characters);
// The most characters the user may type into the box (0: no limit).
int typingLimit(const QLineEdit* box);
// Puts `text` into the box whole, past its typing limit if need be.
void setBoxText(QLineEdit* box, const QString& text);
// The same limit for a list the user may type into: what the user types
// stops at `characters`, while a longer text the program shows (a stored
// value, or a listed entry the user picks) stands in the box whole.
void limitTyping(QComboBox* list, int characters);

// A box of one line takes a tab or a line break put into it (pasted, dropped)
// as a space, a carriage return and line feed together as one: what it hands
// on holds no character that breaks a line or a column of a text it is
// written into. The program gives every such box this rule as it is first
// shown (a box in a spin box keeps its own rule, as does one given a rule of its own).
void keepOnOneLine(QLineEdit* box);

// A list the user may also type into, whose box holds what is typed: no
// typed text added to the list, and no listed entry that begins with the
// typing filled in or put back in the list's letter case when the box is left.
QComboBox* typingList(QWidget* parent);

// A list's entries replaced by `items`, its text kept as it was, no entry
// chosen and no change signalled.
void refillList(QComboBox* list, const QStringList& items);

// Gives `label` its font at the largest point size, up to `largestPointSize`,
// at which every line of its text fits whole inside it: a caption in a box
// drawn for a narrower face is set smaller, never cut.
void fitLabelFont(QLabel* label, double largestPointSize);
// An option's caption fits the room beside its round box: the type steps
// down by half points from the option's own until it does.
void fitOptionFont(QRadioButton* option);
// How far from its left edge an option draws, in pixels: its round box, the
// gap and its whole caption, in the style and type it is drawn in.
int optionDrawnWidth(QRadioButton* option);
// The widest entry of a drop-down list fits its box whole: the type steps
// down by half points from the list's own until it does (the box keeps its
// laid-out width).
void fitListFont(QComboBox* list);
// A button's caption fits inside its frame: the font steps down from the
// button's own until it does (the screens' buttons keep their laid-out widths).
void fitButtonFont(QPushButton* button);
// The weekday names over a month calendar fit their columns whole: the header
// font steps down from the calendar's own until the widest name fits.
void fitWeekdayNames(QCalendarWidget* calendar);

// The frame drawn as the screens were designed: its top line through the
// middle of its caption rather than under it (where this style would draw it
// across the captions and controls the design put at the frame's top).
void frameLineThroughCaption(QGroupBox* frame);

// A straight line drawn from (x1, y1) to (x2, y2), in twips, `pixels` thick,
// across or down from that start.
QFrame* line(QWidget* parent, const char* name, int x1, int y1, int x2, int y2, const QColor& colour, int pixels = 1);

// A borderless box drawn inside `frame`, a disabled empty box that shows its
// frame (with room for a picker's button at its right end): the frame is
// never reached by Tab nor typed into, and the box stands in front of it.
void frameBehind(QLineEdit* frame, QLineEdit* box);

// The small sans-serif face the dialogs' captions were sized for.
void useScreenFont(QWidget* w);

// Puts a window in the middle of the screen it opens on (the screen of the
// window it is opened from), now and each time the program shows it, where a
// dialog would otherwise open over the middle of that window. ui::Dialog asks
// for it; a window that is no dialog asks itself. Asked again, it places the
// window anew at once (its size changed while it was shown).
void centreOnScreen(QWidget* dialog);
// Puts a shown window in the middle of `over`'s window (the program's main
// window), kept on the screen: a notice about the program's own work stands
// over the program, wherever its window is.
void centreOverWindow(QWidget* dialog, const QWidget* over);
// Like centreOnScreen, each time the program shows it, but in the middle of
// the window it is opened from (its parent's window: the program's main
// window), kept on the screen: a dialog about the program's own rows.
void centreOverOwner(QWidget* dialog);

} // namespace ui

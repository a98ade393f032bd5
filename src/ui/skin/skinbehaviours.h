#pragma once

#include "ui/skin/skinstyle.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QColor>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QStringView>

#include <optional>

class QKeyEvent;
class QLabel;
class QPlainTextEdit;
class QWidget;

namespace velmora {

// The arithmetic of dragging a window by its title strip, in twips. The window follows the
// pointer in whole pixels; the first move after the press never moves it, so that the small
// jitter of a click does not shift the window.
class TitleDragState {
public:
    // A left press while not dragging remembers where the window and the pointer are.
    void press(Qt::MouseButton button, QPoint windowTwips, QPointF pointerTwips);
    // The window's new place, or none (not dragging, left button not held, first move).
    [[nodiscard]] std::optional<QPoint> move(Qt::MouseButtons held, QPointF pointerTwips);
    void release() { m_dragging = false; }
    [[nodiscard]] bool dragging() const { return m_dragging; }

private:
    bool m_dragging = false;
    bool m_firstMove = false;
    QPoint m_window;
    QPointF m_press;
};

// TitleDrag: drags `window` by `strip` (the invisible strip across a skinned window's top).
// It takes the strip's mouse events, so that the strip keeps the pointer while it is dragged;
// a window adds steps of its own through the signals. Where the window system moves windows
// itself (Wayland ignores a window's own move()), a press hands the drag to it.
class TitleDrag : public QObject {
    Q_OBJECT

public:
    TitleDrag(QWidget *strip, QWidget *window);

Q_SIGNALS:
    // Any button pressed on the strip, before the drag looks at it.
    void pressed(Qt::MouseButton button);
    // The window was moved to this place (pixels).
    void moved(QPoint position);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    TitleDragState m_state;
};

// The role a screen reader is told for `widget`, where Qt cannot tell it from the widget's class
// (a frameless window, a picture that is only a button's look).
void setAccessibleRole(QWidget *widget, QAccessible::Role role);

// Return, or Enter on the keypad, without a modifier: the key that confirms.
[[nodiscard]] bool isEnterKey(const QKeyEvent *event);

// The focus frame of the skinned controls: a keyboard user must see where the focus is on
// pictures that have no look of their own for it.
void paintSkinFocusFrame(QWidget *widget);

// The transparent click area on top of a skin picture, a real button: it takes the focus by Tab
// (and by click), shows the focus frame, clicks on Space, Return and Enter, and a screen reader
// finds a push button named `name` with a press action. It paints nothing else.
class SkinClickArea : public QAbstractButton {
    Q_OBJECT

public:
    SkinClickArea(const QString &name, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

// SkinButtonPress: a skinned button is a face picture with a caption label and a transparent
// click area on top. While the click area is held down (left button, or Space) the face sits
// one pixel right and down and the caption turns green. Other buttons change nothing.
class SkinButtonPress : public QObject {
    Q_OBJECT

public:
    SkinButtonPress(QAbstractButton *clickArea, QWidget *face, QLabel *caption);

Q_SIGNALS:
    // Pressed and released on the click area, or pressed from the keyboard or a screen reader.
    void clicked();

private:
    void pressedLook(bool down);

    QAbstractButton *m_clickArea;
    QWidget *m_face;
    QLabel *m_caption;
    std::optional<QPoint> m_restingPlace;
};

// The objectName of the control `control(index)`, e.g. "CmdLab_3".
[[nodiscard]] QString controlName(QStringView control, int index);

// A skinned button built whole: the face picture `CmdPic_i` at `place`, its centred bold
// caption `CTxtLab_i` and its click area `CmdLab_i` on top, with the pressed look. The click area
// is the button keyboards and screen readers use, named by the caption.
struct SkinButton {
    QLabel *face = nullptr;
    QLabel *caption = nullptr;
    SkinClickArea *clickArea = nullptr;
    SkinButtonPress *press = nullptr;
};
[[nodiscard]] SkinButton makeSkinButton(QWidget *parent, int index, const QRect &place, const QString &caption);

// Sets a skinned button caption's colour.
void setCaptionColour(QLabel *caption, const QColor &colour);

// A note of any length on a window's picture: read-only, wrapped, as many whole lines as `room`
// holds (never a line cut in half), and a scroll bar once it needs more. `inset`: the text's
// distance from the edges, as in the fields beside it.
[[nodiscard]] QPlainTextEdit *makeNoteView(QWidget *parent, const QString &name, const QRect &room, int inset);

// HandCursor: the pointer becomes the hand over a clickable picture or link.
void HandCursor(QWidget *widget);

} // namespace velmora

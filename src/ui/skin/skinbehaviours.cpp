#include "ui/skin/skinbehaviours.h"

#include "ui/skin/skinpictures.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextLayout>
#include <QWidget>
#include <QWindow>

#include <cmath>

namespace velmora {

namespace {

// Whole pixels, rounded down (towards minus infinity, also left of and above the screen).
int snapToPixel(qreal twips)
{
    return int(std::floor(twips / TwipsPerPixel)) * TwipsPerPixel;
}

QPointF inTwips(QPointF pixels)
{
    return pixels * TwipsPerPixel;
}

} // namespace

void TitleDragState::press(Qt::MouseButton button, QPoint windowTwips, QPointF pointerTwips)
{
    if (button != Qt::LeftButton || m_dragging)
        return;
    m_window = windowTwips;
    m_press = pointerTwips;
    m_dragging = true;
    m_firstMove = true;
}

std::optional<QPoint> TitleDragState::move(Qt::MouseButtons held, QPointF pointerTwips)
{
    std::optional<QPoint> target;
    if ((held & Qt::LeftButton) && m_dragging) {
        // The pointer is read within the strip, which travels with the window: keeping its
        // offset from the press makes the window follow the pointer.
        const QPointF from = m_firstMove ? pointerTwips : m_press;
        const QPoint next(snapToPixel(m_window.x() + pointerTwips.x() - from.x()),
            snapToPixel(m_window.y() + pointerTwips.y() - from.y()));
        if (!m_firstMove) {
            m_window = next;
            target = next;
        }
    }
    m_firstMove = false;
    return target;
}

TitleDrag::TitleDrag(QWidget *strip, QWidget *window)
    : QObject(strip)
    , m_window(window)
{
    strip->installEventFilter(this);
}

bool TitleDrag::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    // The second press of a double click comes as its own event; it may start a drag too.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        Q_EMIT pressed(mouse->button());
        // The window system moves the window where it can (and must, on Wayland); the drag
        // below is for the platforms that cannot.
        if (mouse->button() == Qt::LeftButton && !m_state.dragging() && m_window->windowHandle()
            && m_window->windowHandle()->startSystemMove())
            break;
        m_state.press(mouse->button(), m_window->pos() * TwipsPerPixel, inTwips(mouse->position()));
        break;
    }
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (const auto target = m_state.move(mouse->buttons(), inTwips(mouse->position()))) {
            const QPoint pixels = *target / TwipsPerPixel;
            m_window->move(pixels);
            Q_EMIT moved(pixels);
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        m_state.release();
        break;
    default:
        return QObject::eventFilter(watched, event);
    }
    return true;
}

bool isEnterKey(const QKeyEvent *event)
{
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

void paintSkinFocusFrame(QWidget *widget)
{
    if (!widget->hasFocus())
        return;
    QPainter painter(widget);
    // Dark enough on every skin picture and on white (over 4.5:1), one pixel inside the edge.
    painter.setPen(QPen(SkinFocusColour, 1, Qt::DotLine));
    painter.drawRect(widget->rect().adjusted(0, 0, -1, -1));
}

SkinClickArea::SkinClickArea(const QString &name, QWidget *parent)
    : QAbstractButton(parent)
{
    // The text is only the name a screen reader and a shortcut see; the caption shows it.
    setText(name);
    setFocusPolicy(Qt::StrongFocus);
}

void SkinClickArea::paintEvent(QPaintEvent *)
{
    paintSkinFocusFrame(this);
}

void SkinClickArea::keyPressEvent(QKeyEvent *event)
{
    if (isEnterKey(event)) {
        animateClick();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

SkinButtonPress::SkinButtonPress(QAbstractButton *clickArea, QWidget *face, QLabel *caption)
    : QObject(clickArea)
    , m_clickArea(clickArea)
    , m_face(face)
    , m_caption(caption)
{
    // A disabled button emits none of these, so it stays still.
    connect(clickArea, &QAbstractButton::pressed, this, [this] { pressedLook(true); });
    connect(clickArea, &QAbstractButton::released, this, [this] { pressedLook(false); });
    // Released before clicked: the click comes last, it may close the window.
    connect(clickArea, &QAbstractButton::clicked, this, &SkinButtonPress::clicked);
}

void SkinButtonPress::pressedLook(bool down)
{
    if (down && !m_restingPlace) {
        m_restingPlace = m_face->pos();
        m_face->move(m_face->pos() + QPoint(1, 1));
        setCaptionColour(m_caption, SkinGreen);
    } else if (!down && m_restingPlace) {
        m_face->move(*m_restingPlace);
        m_restingPlace.reset();
        setCaptionColour(m_caption, SkinBlue);
    }
}

void setCaptionColour(QLabel *caption, const QColor &colour)
{
    QPalette palette = caption->palette();
    palette.setColor(QPalette::WindowText, colour);
    caption->setPalette(palette);
}

void HandCursor(QWidget *widget)
{
    widget->setCursor(Qt::PointingHandCursor);
}

QString controlName(QStringView control, int index)
{
    return control + u'_' + QString::number(index);
}

namespace {

constexpr char AccessibleRoleProperty[] = "velmoraAccessibleRole";

// Widgets whose role Qt cannot tell from their class: a frameless top-level QWidget would read as
// a "filler", a button's face picture as an unnamed image.
QAccessibleInterface *skinAccessible(const QString &, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    const QVariant role = object->property(AccessibleRoleProperty);
    if (!role.isValid())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Role(role.toInt()));
}

} // namespace

void setAccessibleRole(QWidget *widget, QAccessible::Role role)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(skinAccessible);
        return true;
    }();
    (void)factoryInstalled;
    widget->setProperty(AccessibleRoleProperty, int(role));
}

SkinButton makeSkinButton(QWidget *parent, int index, const QRect &place, const QString &caption)
{
    SkinButton button;
    button.face = new QLabel(parent);
    // A screen reader finds the button by its click area; the face is only its look.
    setAccessibleRole(button.face, QAccessible::Pane);
    button.face->setObjectName(controlName(u"CmdPic", index));
    button.face->setGeometry(place);
    button.face->setPixmap(
        skinPixmap(QStringLiteral(":/skin/button_face.svg"), place.size(), parent->devicePixelRatioF()));

    button.caption = new QLabel(caption, button.face);
    button.caption->setObjectName(controlName(u"CTxtLab", index));
    QFont bold = button.caption->font();
    bold.setBold(true);
    button.caption->setFont(bold);
    button.caption->setAlignment(Qt::AlignCenter);
    button.caption->setGeometry(button.face->rect());
    setCaptionColour(button.caption, SkinBlue);

    button.clickArea = new SkinClickArea(caption, button.face);
    button.clickArea->setObjectName(controlName(u"CmdLab", index));
    button.clickArea->setGeometry(button.face->rect());
    button.press = new SkinButtonPress(button.clickArea, button.face, button.caption);
    return button;
}

namespace {

// Keeps to whole lines of its font whenever the font is set, which may happen after it is made.
class NoteView final : public QPlainTextEdit {
public:
    NoteView(QWidget *parent, const QRect &room, int inset)
        : QPlainTextEdit(parent)
        , m_room(room)
    {
        setReadOnly(true);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        document()->setDocumentMargin(inset);
        // It lies on the window's picture.
        for (QWidget *w : { static_cast<QWidget *>(this), viewport() }) {
            QPalette palette = w->palette();
            palette.setColor(QPalette::Base, Qt::transparent);
            w->setPalette(palette);
        }
        fit();
    }

protected:
    void changeEvent(QEvent *event) override
    {
        QPlainTextEdit::changeEvent(event);
        if (event->type() == QEvent::FontChange)
            fit();
    }

private:
    void fit()
    {
        // Laid out as the note lays out a line: the Chinese glyphs may come from a fallback font
        // whose lines are of another height than the widget's own font says.
        QTextLayout sample(QStringLiteral("备注 Note"), font());
        sample.beginLayout();
        const QTextLine line = sample.createLine();
        sample.endLayout();
        const qreal height = line.isValid() && line.height() > 0 ? line.height() : fontMetrics().lineSpacing();
        const qreal margins = 2 * document()->documentMargin();
        const int lines = std::max(1, int((m_room.height() - margins) / height));
        setGeometry(m_room.x(), m_room.y(), m_room.width(), int(std::ceil(lines * height + margins)));
    }

    QRect m_room;
};

} // namespace

QPlainTextEdit *makeNoteView(QWidget *parent, const QString &name, const QRect &room, int inset)
{
    auto *note = new NoteView(parent, room, inset);
    note->setObjectName(name);
    return note;
}

} // namespace velmora

#include "remind/ui/formring.h"

#include "remind/ringboard.h"
#include "remind/ui/reminderwindows.h"
#include "remind/ui/snoozemenu.h"
#include "ui/skin/skinbehaviours.h"
#include "ui/skin/skinpictures.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTimer>

namespace velmora {

namespace {

// Window, edge lines and text colours of the reminder window.
constexpr QSize WindowTwips(5265, 3135);
constexpr QColor EdgeColour(158, 201, 235);
// Where the note's room ends, a little above the buttons.
constexpr int NoteBottom = 2460;
// The count of the others sits at the title's height, right-aligned before the right edge.
constexpr int OthersLeftTwips = 2700;
constexpr int OthersRightTwips = 5100;

QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text, bool bold)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
    setCaptionColour(label, SkinBlue);
    return label;
}

// A reminder is an alert to a screen reader (AT-SPI role "alert"), which reads it out when it
// appears; Qt would call a window of this kind a plain client area.
QAccessibleInterface *ringAccessible(const QString &className, QObject *object)
{
    if (className == u"velmora::FormRing" && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::AlertMessage);
    return nullptr;
}

} // namespace

FormRing::FormRing(TaskId id, const ReminderDisplay &display, QWidget *parent)
    // A window of its own in the taskbar, with the program's icon: a reminder must be easy to find.
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_id(id)
    , m_background(QStringLiteral(":/skin/ring_background.svg"))
    , m_snoozeOffered(display.snoozeOffered)
{
    static const bool accessibleAsAlert = [] {
        QAccessible::installFactory(ringAccessible);
        return true;
    }();
    Q_UNUSED(accessibleAsAlert);

    addReminderWindow(this);
    setObjectName(QStringLiteral("FormRing"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(uiText(ReminderWindowCaption));
    setWindowIcon(QIcon(QStringLiteral(":/skin/app_icon.svg")));
    setFixedSize(twipsToPixels(WindowTwips.width()), twipsToPixels(WindowTwips.height()));

    // The layout is in pixels, so the text must be too: 9 points on a 96 dpi screen.
    QFont base = font();
    base.setPixelSize(12);
    setFont(base);

    if (display.power)
        m_countdown.emplace(display.powerTypeText, display.countdownSeconds);
    buildLayout(display);
    addKeys();

    if (m_countdown) {
        // Only a countdown needs the second; an ordinary reminder waits without a timer.
        m_timer = new QTimer(this);
        m_timer->setObjectName(QStringLiteral("Timer1"));
        m_timer->setInterval(1000);
        // A countdown of whole seconds must not drift on a coarse timer.
        m_timer->setTimerType(Qt::PreciseTimer);
        connect(m_timer, &QTimer::timeout, this, &FormRing::tick);
        m_timer->start();
    }
}

FormRing::~FormRing()
{
    if (!m_closed)
        removeReminderWindow(this);
}

void FormRing::buildLayout(const ReminderDisplay &display)
{
    QLabel *title = makeLabel(this, QStringLiteral("IdLab"), display.title, true);
    title->move(twipsToPixels(230), twipsToPixels(105));
    title->adjustSize();

    m_othersLabel = makeLabel(this, QStringLiteral("RingCount"), QString(), false);
    const int othersLeft = std::max(twipsToPixels(OthersLeftTwips), title->geometry().right() + 8);
    m_othersLabel->setGeometry(othersLeft, title->y(), twipsToPixels(OthersRightTwips) - othersLeft, title->height());
    m_othersLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_othersLabel->hide();

    const QStringList captions { tr("任务名称:"), tr("任务类型:"), tr("执行时间:"), tr("任务备注:") };
    const QStringList texts { display.name, display.typeText, display.timeText, display.note };
    const int tops[] = { 600, 885, 1170, 1455 };
    QStringList described;
    for (int i = 0; i < 4; ++i) {
        QLabel *caption = makeLabel(this, u"Label1_" + QString::number(i), captions[i], true);
        caption->move(twipsToPixels(240), twipsToPixels(tops[i]));
        caption->adjustSize();
        described.append(captions[i] + u' ' + texts[i]);

        if (i == 3) {
            // Down to the buttons in whole lines, a scroll bar for a longer note.
            QPlainTextEdit *note = makeNoteView(
                this, QStringLiteral("Text1_3"), twipsRect(1200, tops[i], 3855, NoteBottom - tops[i]), 0);
            note->setPlainText(texts[i]);
            QPalette palette = note->palette();
            palette.setColor(QPalette::Text, SkinBlue);
            note->setPalette(palette);
            // Read and scrolled from the keyboard; Tab goes on to the buttons.
            note->setTabChangesFocus(true);
            note->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
            note->setAccessibleName(caption->text());
            caption->setBuddy(note);
            continue;
        }
        QLabel *field = makeLabel(this, u"Text1_" + QString::number(i), texts[i], i == 0);
        QRect place = twipsRect(1200, tops[i], 3855, 180);
        // The one-line fields were sized for a smaller font; let descenders show.
        place.setHeight(qMax(place.height(), field->fontMetrics().height()));
        field->setGeometry(place);
        field->setTextInteractionFlags(Qt::TextSelectableByMouse);
        field->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        caption->setBuddy(field);
        if (i == 0) {
            // A name longer than the line ends in "…", whole in the tooltip and for screen readers.
            const QString shown = field->fontMetrics().elidedText(texts[i], Qt::ElideRight, place.width());
            if (shown != texts[i]) {
                field->setText(shown);
                field->setToolTip(texts[i]);
                field->setAccessibleName(texts[i]);
            }
        }
        if (i == 1)
            m_typeField = field;
    }
    if (display.typeInRed)
        setCaptionColour(m_typeField, SkinRed);
    m_description = described.join(u'\n');

    // Decoration only: no name, so that a screen reader passes over it.
    auto *illustration = new QLabel(this);
    illustration->setObjectName(QStringLiteral("Image2"));
    illustration->setGeometry(twipsRect(240, 1920, 795, 795));
    illustration->setPixmap(
        skinPixmap(QStringLiteral(":/skin/ring_illustration.svg"), illustration->size(), devicePixelRatioF()));

    // A task that rings at start-up only cannot be put off.
    m_snoozeButton = addButton(SnoozeButton, 1800, uiText(SnoozeCaption),
        QKeySequence(Qt::ALT | Qt::Key_S).toString(QKeySequence::NativeText));
    m_snoozeButton.face->setVisible(display.snoozeOffered);
    m_acknowledgeButton = addButton(AcknowledgeButton, 3480, display.acknowledgeCaption,
        QKeySequence(Qt::Key_Enter).toString(QKeySequence::NativeText));
    // Return answers it wherever the focus is; it starts there, so Space does too.
    m_acknowledgeButton.clickArea->setFocus();

    // The title strip lies above the title so that the whole strip drags.
    auto *strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("Image1"));
    strip->setGeometry(twipsRect(0, 0, 5295, 375));
    auto *drag = new TitleDrag(strip, this);
    connect(drag, &TitleDrag::pressed, this, &FormRing::makeTopmost);

    m_snoozeMenu = buildSnoozeMenu(this);
    connect(m_snoozeMenu, &QMenu::triggered, this, [this](QAction *action) { snooze(action->data().toInt()); });

    setAccessibleName(display.title);
    describe();
}

SkinButton FormRing::addButton(Button index, int leftTwips, const QString &caption, const QString &key)
{
    const SkinButton button = makeSkinButton(this, index, twipsRect(leftTwips, 2520, 1170, 345), caption);
    //: A button's caption and the key that presses it, e.g. 签收关闭（Enter）
    button.clickArea->setToolTip(tr("%1（%2）").arg(caption, key));
    connect(button.press, &SkinButtonPress::clicked, this, [this, index] { buttonClicked(index); });
    return button;
}

void FormRing::addKeys()
{
    // The usual keys for a menu, and one a user can learn from the tooltip.
    for (const QKeySequence &key :
        { QKeySequence(Qt::ALT | Qt::Key_S), QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10) }) {
        auto *shortcut = new QShortcut(key, this);
        connect(shortcut, &QShortcut::activated, this, &FormRing::openSnoozeMenu);
    }
}

void FormRing::setOthersRinging(int others)
{
    if (others == m_others)
        return;
    m_others = others;
    m_othersLabel->setText(othersRingingText(others));
    m_othersLabel->setVisible(others > 0);
    describe();
}

void FormRing::describe()
{
    setAccessibleDescription(m_others > 0 ? m_description + u'\n' + othersRingingText(m_others) : m_description);
}

void FormRing::bringToFront()
{
    raise();
    activateWindow();
}

void FormRing::tick()
{
    if (!m_countdown || m_closed || m_answered)
        return;
    if (m_countdown->tick()) {
        m_answered = true;
        m_timer->stop();
        Q_EMIT countdownFinished(m_id);
        return;
    }
    m_typeField->setText(m_countdown->text());
}

void FormRing::buttonClicked(int index)
{
    if (m_closed || m_answered)
        return;
    makeTopmost();
    if (index == SnoozeButton) {
        openSnoozeMenu();
    } else if (index == AcknowledgeButton) {
        m_answered = true;
        Q_EMIT acknowledgeRequested(m_id);
    }
}

void FormRing::openSnoozeMenu()
{
    if (!m_snoozeOffered || m_closed || m_answered)
        return;
    QWidget *button = m_snoozeButton.clickArea;
    // At the pointer when it was clicked; under the button when a key opened it, its first
    // command ready for the arrow keys and Return.
    if (button->rect().contains(button->mapFromGlobal(QCursor::pos()))) {
        m_snoozeMenu->popup(QCursor::pos());
        return;
    }
    m_snoozeMenu->popup(button->mapToGlobal(QPoint(0, button->height())));
    m_snoozeMenu->setActiveAction(m_snoozeMenu->actions().constFirst());
}

void FormRing::snooze(int step)
{
    if (m_closed || m_answered || step < 0 || step >= int(SnoozeChoices.size()))
        return;
    m_answered = true;
    Q_EMIT snoozeRequested(m_id, step);
}

void FormRing::keyPressEvent(QKeyEvent *event)
{
    // Reaches the window from wherever the focus is, except the snooze button's own Return.
    if (isEnterKey(event)) {
        buttonClicked(AcknowledgeButton);
        return;
    }
    // Never an answer: a reminder is not sent away by a stray key.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FormRing::makeTopmost()
{
    if (!(windowFlags() & Qt::WindowStaysOnTopHint)) {
        // Changing the flag re-creates the native window; keep it where it is.
        const QRect geometry = this->geometry();
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
        setGeometry(geometry);
        show();
    }
    bringToFront();
}

void FormRing::mousePressEvent(QMouseEvent *event)
{
    makeTopmost();
    QWidget::mousePressEvent(event);
}

void FormRing::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_background.render(&painter, QRectF(rect()));
    painter.setPen(EdgeColour);
    const int right = twipsToPixels(5250);
    const int bottom = twipsToPixels(3120);
    painter.drawLine(0, 0, 0, bottom);
    painter.drawLine(right, 0, right, bottom);
    painter.drawLine(0, bottom, right, bottom);
}

void FormRing::closeEvent(QCloseEvent *event)
{
    // The window manager's close (Alt+F4) would send the reminder away unanswered, never to ring
    // again in this run: it stays until it is answered.
    if (event->spontaneous() && !m_answered) {
        event->ignore();
        return;
    }
    if (!m_closed) {
        m_closed = true;
        removeReminderWindow(this);
        if (m_timer)
            m_timer->stop();
        if (!m_answered)
            Q_EMIT closed(m_id);
    }
    QWidget::closeEvent(event);
}

} // namespace velmora

#include "remind/ui/formring.h"

#include "platform/clock.h"
#include "platform/desktopnotifier.h"
#include "remind/reminderhost.h"
#include "remind/remindernotification.h"
#include "remind/ui/reminderwindows.h"
#include "remind/ui/snoozemenu.h"
#include "shell/ui/skin/skinbehaviours.h"
#include "shell/ui/skin/skinpictures.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>

namespace velmora {

namespace {

// Window, edge lines and text colours of the reminder window.
constexpr QSize WindowTwips(5265, 3135);
constexpr QColor EdgeColour(158, 201, 235);
// Where the note's room ends, a little above the buttons.
constexpr int NoteBottom = 2460;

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

} // namespace

FormRing *FormRing::open(const ReminderContext &context, TaskId id)
{
    const auto display
        = loadReminderDisplay(context.store, context.temporary, id, context.clock.now(), context.resourceDir);
    if (!display)
        return nullptr;
    auto *window = new FormRing(context, id, *display);
    window->start(display->soundPath);
    window->notify(*display);
    return window;
}

FormRing::FormRing(const ReminderContext &context, TaskId id, const ReminderDisplay &display)
    // A window of its own in the taskbar, with the program's icon: a reminder must be easy to find.
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_context(context)
    , m_id(id)
    , m_power(display.power)
    , m_background(QStringLiteral(":/skin/ring_background.svg"))
{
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

    if (m_power)
        m_countdown.emplace(display.powerTypeText, display.countdownSeconds);
    buildLayout(display);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(1000);
    // A countdown of whole seconds must not drift on a coarse timer.
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &FormRing::tick);
}

FormRing::~FormRing()
{
    if (!m_closed)
        removeReminderWindow(this);
}

int FormRing::openCount()
{
    return int(openReminderWindows().size());
}

void FormRing::buildLayout(const ReminderDisplay &display)
{
    QLabel *title = makeLabel(this, QStringLiteral("IdLab"), display.title, true);
    title->move(twipsToPixels(230), twipsToPixels(105));
    title->adjustSize();

    const QStringList captions { tr("任务名称:"), tr("任务类型:"), tr("执行时间:"), tr("任务备注:") };
    const QStringList texts { display.name, display.typeText, display.timeText, display.note };
    const int tops[] = { 600, 885, 1170, 1455 };
    for (int i = 0; i < 4; ++i) {
        QLabel *caption = makeLabel(this, u"Label1_" + QString::number(i), captions[i], true);
        caption->move(twipsToPixels(240), twipsToPixels(tops[i]));
        caption->adjustSize();

        if (i == 3) {
            // Down to the buttons in whole lines, a scroll bar for a longer note.
            QPlainTextEdit *note = makeNoteView(
                this, QStringLiteral("Text1_3"), twipsRect(1200, tops[i], 3855, NoteBottom - tops[i]), 0);
            note->setPlainText(texts[i]);
            QPalette palette = note->palette();
            palette.setColor(QPalette::Text, SkinBlue);
            note->setPalette(palette);
            continue;
        }
        QLabel *field = makeLabel(this, u"Text1_" + QString::number(i), texts[i], i == 0);
        QRect place = twipsRect(1200, tops[i], 3855, 180);
        // The one-line fields were sized for a smaller font; let descenders show.
        place.setHeight(qMax(place.height(), field->fontMetrics().height()));
        field->setGeometry(place);
        field->setTextInteractionFlags(Qt::TextSelectableByMouse);
        field->setAlignment(Qt::AlignLeft | Qt::AlignTop);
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

    auto *illustration = new QLabel(this);
    illustration->setObjectName(QStringLiteral("Image2"));
    illustration->setGeometry(twipsRect(240, 1920, 795, 795));
    illustration->setPixmap(
        skinPixmap(QStringLiteral(":/skin/ring_illustration.svg"), illustration->size(), devicePixelRatioF()));

    // A task that rings at start-up only cannot be put off.
    addButton(SnoozeButton, 1800, uiText(SnoozeCaption)).face->setVisible(display.snoozeOffered);
    (void)addButton(AcknowledgeButton, 3480, display.acknowledgeCaption);

    // The title strip lies above the title so that the whole strip drags.
    auto *strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("Image1"));
    strip->setGeometry(twipsRect(0, 0, 5295, 375));
    auto *drag = new TitleDrag(strip, this);
    connect(drag, &TitleDrag::pressed, this, &FormRing::makeTopmost);

    m_snoozeMenu = buildSnoozeMenu(this);
    connect(m_snoozeMenu, &QMenu::triggered, this, [this](QAction *action) { snooze(action->data().toInt()); });
}

SkinButton FormRing::addButton(Button index, int leftTwips, const QString &caption)
{
    const SkinButton button = makeSkinButton(this, index, twipsRect(leftTwips, 2520, 1170, 345), caption);
    connect(button.press, &SkinButtonPress::clicked, this, [this, index] { buttonClicked(index); });
    return button;
}

void FormRing::start(const QString &soundPath)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (screen)
        move(screen->availableGeometry().center() - rect().center());
    show();
    raise();
    activateWindow();
    m_timer->start();
    if (m_context.sounds)
        m_sound = m_context.sounds();
    if (m_sound && !soundPath.isEmpty())
        m_sound->play(soundPath, SoundOutput::Repeat::Loop);
}

void FormRing::tick()
{
    m_context.host.setListLocked(true);
    if (!m_countdown || m_closed)
        return;
    if (m_countdown->tick()) {
        // Rescheduled first: the system may end this program before anything else runs.
        acknowledge();
        m_context.power.request(*m_power);
        close();
        return;
    }
    m_typeField->setText(m_countdown->text());
}

void FormRing::buttonClicked(int index)
{
    if (m_closed)
        return;
    makeTopmost();
    if (index == SnoozeButton) {
        m_snoozeMenu->popup(QCursor::pos());
    } else if (index == AcknowledgeButton) {
        acknowledgeAndClose();
    }
}

void FormRing::acknowledgeAndClose()
{
    acknowledge();
    if (!m_countdown || !m_countdown->fired())
        close();
}

void FormRing::snooze(int step)
{
    if (m_closed || step < 0 || step >= int(SnoozeChoices.size()))
        return;
    const ReminderAnswer answer
        = snoozeReminder(m_context.store, m_context.temporary, m_id, step, m_context.clock.now());
    close();
    applyReminderAnswer(m_context.host, m_id, answer);
}

void FormRing::acknowledge()
{
    const ReminderAnswer answer
        = acknowledgeReminder(m_context.store, m_context.temporary, m_id, m_context.clock.now());
    applyReminderAnswer(m_context.host, m_id, answer);
}

void FormRing::notify(const ReminderDisplay &display)
{
    DesktopNotifier *notifier = m_context.notifier;
    const auto notification = notifier ? reminderNotification(display) : std::nullopt;
    if (!notification)
        return;
    m_notification = notifier->notify(*notification);
    if (!m_notification)
        return;
    connect(notifier, &DesktopNotifier::actionInvoked, this, &FormRing::notificationAnswered);
    connect(notifier, &DesktopNotifier::closed, this, [this](quint32 id) {
        // Dismissed: the window still waits for its answer.
        if (m_notification == id)
            m_notification.reset();
    });
}

void FormRing::notificationAnswered(quint32 id, const QString &key)
{
    if (m_closed || m_notification != id)
        return;
    if (key == AcknowledgeActionKey)
        acknowledgeAndClose();
    else if (key == SnoozeActionKey)
        snooze(NotificationSnoozeStep);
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
    raise();
    activateWindow();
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
    if (!m_closed) {
        m_closed = true;
        removeReminderWindow(this);
        m_timer->stop();
        if (m_sound)
            m_sound->stop();
        // Whichever way the window closes, its notification's buttons would answer nothing now.
        if (m_notification)
            m_context.notifier->close(*std::exchange(m_notification, std::nullopt));
        m_context.host.setListLocked(false);
    }
    QWidget::closeEvent(event);
}

} // namespace velmora

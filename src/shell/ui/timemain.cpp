#include "shell/ui/timemain.h"

#include "platform/clock.h"
#include "shell/clocktext.h"
#include "shell/ui/skin/skinbehaviours.h"
#include "shell/ui/skin/skinpictures.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace velmora {

namespace {

constexpr int px(int twips)
{
    return twipsToPixels(twips);
}

constexpr QColor CaptionGreen(3, 139, 0);

QLabel *makeLabel(const QString &text, QPoint pos, bool bold, QWidget *parent, const char *name)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, CaptionGreen);
    label->setPalette(palette);
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
    label->move(pos);
    label->adjustSize();
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

TimeMain::TimeMain(const Clock &clock, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_clock(clock)
{
    setObjectName(QStringLiteral("TimeMain"));
    setWindowTitle(QStringLiteral("Velmora"));
    setFixedSize(px(9000), px(7500));
    move(px(3225), px(1695));
    setMouseTracking(true);

    m_titleStrip = new QWidget(this);
    m_titleStrip->setObjectName(QStringLiteral("BlueTileImage"));
    m_titleStrip->setGeometry(0, 0, px(9015), px(375));
    m_titleStrip->setMouseTracking(true);
    new TitleDrag(m_titleStrip, this);
    // Installed after the drag, so it sees each move first; it only resets the small buttons.
    m_titleStrip->installEventFilter(this);

    m_clockLabel = makeLabel(QStringLiteral("Velmora "), { px(405), px(105) }, true, this, "Label1");

    const struct {
        int resource;
        QRect geometry;
        const char *tip;
    } buttons[] = {
        { 102, { px(8385), px(100), px(210), px(195) }, "最小化" },
        { 104, { px(8655), px(100), px(210), px(195) }, "隐藏" },
        { 106, { px(360), px(495), px(1515), px(915) }, "打开任务列表" },
        { 108, { px(1920), px(495), px(1515), px(915) }, "添加新的时间安排" },
        { 110, { px(3480), px(495), px(1515), px(915) }, "软件相关设置" },
    };
    for (int i = 0; i < 5; ++i) {
        auto *button = new PictureButton(buttons[i].resource, buttons[i].geometry.size(), this);
        button->setObjectName(QStringLiteral("imgcmd_%1").arg(i));
        button->move(buttons[i].geometry.topLeft());
        button->setToolTip(QString::fromUtf8(buttons[i].tip));
        m_buttons[i] = button;
    }
    // The settings button and its caption are part of the skin but never offered.
    m_buttons[4]->hide();

    connect(m_buttons[0], &PictureButton::hovered, this, [this] { m_buttons[0]->setPicture(101); });
    connect(m_buttons[1], &PictureButton::hovered, this, [this] { m_buttons[1]->setPicture(103); });
    connect(m_buttons[0], &PictureButton::released, this, [this] { m_buttons[0]->setPicture(102); });
    connect(m_buttons[1], &PictureButton::released, this, [this] { m_buttons[1]->setPicture(104); });
    connect(m_buttons[0], &PictureButton::clicked, this, [this] {
        m_shownMarker = QStringLiteral("0");
        showMinimized();
    });
    connect(m_buttons[1], &PictureButton::clicked, this, [this] {
        showMinimized();
        hide();
        m_shownMarker = QStringLiteral("0");
    });

    m_addEdit = makeLabel(EditorModeAdd.toString(), { px(2310), px(1140) }, true, this, "AddEdit");

    // The big buttons answer in their centres only, with a hand pointer.
    const QRect clickAreas[] = { { px(630), px(540), px(975), px(855) }, { px(2190), px(540), px(975), px(855) } };
    for (int i = 0; i < 2; ++i) {
        auto *area = new QWidget(this);
        area->setObjectName(QStringLiteral("Image1_%1").arg(i + 2));
        area->setGeometry(clickAreas[i]);
        HandCursor(area);
        area->installEventFilter(this);
    }

    makeLabel(QStringLiteral("Velmora:合理帮您安排各种事务!"), { px(240), px(7185) }, false, this, "Label2");

    m_clockTimer.setObjectName(QStringLiteral("Timer0"));
    m_scanTimer.setObjectName(QStringLiteral("Timer1"));
    m_webStripTimer.setObjectName(QStringLiteral("Timer2"));
    // The scan must see a due minute within its first second; coarse timers may slip.
    m_clockTimer.setTimerType(Qt::PreciseTimer);
    m_scanTimer.setTimerType(Qt::PreciseTimer);
    m_clockTimer.setInterval(1000);
    m_scanTimer.setInterval(1000);
    m_webStripTimer.setInterval(5000);
    m_webStripTimer.setSingleShot(true);
    connect(&m_clockTimer, &QTimer::timeout, this, &TimeMain::clockTick);
    connect(&m_scanTimer, &QTimer::timeout, this, &TimeMain::scanTick);
    connect(&m_webStripTimer, &QTimer::timeout, this, &TimeMain::webStripTimeout);
}

void TimeMain::startTimers()
{
    m_clockTimer.start();
    m_scanTimer.start();
    m_webStripTimer.start();
}

void TimeMain::stopTimers()
{
    m_clockTimer.stop();
    m_scanTimer.stop();
    m_webStripTimer.stop();
}

void TimeMain::toggle()
{
    if (m_shownMarker == u"0") {
        showNormal();
        raise();
        activateWindow();
        m_shownMarker = QStringLiteral("1");
    } else {
        showMinimized();
        hide();
        m_shownMarker = QStringLiteral("0");
    }
}

QString TimeMain::clockCaptionText() const
{
    return m_clockLabel->text();
}

void TimeMain::clockTick()
{
    const WallTime now = m_clock.now();
    m_clockLabel->setText(clockCaption(m_versionText, now));
    m_clockLabel->adjustSize();
    Q_EMIT trayTipChanged(trayTip(now));
}

void TimeMain::ShowPanel(int index)
{
    if (m_addEditTag == EditorModeModify && index != PanelEditor) {
        setEditorMode(EditorModeAdd);
        m_addEditTag.clear();
    }
    m_buttons[2]->setPicture(106);
    if (editorMode() == EditorModeAdd)
        m_buttons[3]->setPicture(108);
    m_buttons[4]->setPicture(110);

    // Later, not now: the command that switches panels may run from inside the old panel.
    if (m_panel) {
        m_panel->hide();
        m_panel->deleteLater();
        m_panel = nullptr;
    }
    m_panelIndex = 0;

    switch (index) {
    case PanelList:
        m_buttons[2]->setPicture(107);
        break;
    case PanelEditor:
        if (editorMode() == EditorModeAdd)
            m_buttons[3]->setPicture(109);
        break;
    case PanelSettings:
        m_buttons[4]->setPicture(105);
        break;
    default:
        return;
    }
    QWidget *panel = m_panelFactory ? m_panelFactory(index, this) : nullptr;
    if (!panel) {
        panel = new QWidget(this);
        panel->setAutoFillBackground(true);
        panel->setFixedSize(px(8550), px(5655));
    }
    m_panel = panel;
    m_panelIndex = index;
    panel->setParent(this);
    panel->move(PanelOffset);
    panel->show();
}

QString TimeMain::editorMode() const
{
    return m_addEdit->text();
}

void TimeMain::setEditorMode(QStringView mode)
{
    m_addEdit->setText(mode.toString());
    m_addEdit->adjustSize();
}

void TimeMain::showModifyPicture()
{
    m_buttons[3]->setPicture(111);
}

PictureButton *TimeMain::button(int index) const
{
    return index >= 0 && index < 5 ? m_buttons[index] : nullptr;
}

void TimeMain::resetSmallButtons()
{
    m_buttons[0]->setPicture(102);
    m_buttons[1]->setPicture(104);
}

void TimeMain::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_background.isValid())
        m_background.render(&painter, rect());
    else
        painter.fillRect(rect(), Qt::white);
}

void TimeMain::mouseMoveEvent(QMouseEvent *event)
{
    resetSmallButtons();
    QWidget::mouseMoveEvent(event);
}

bool TimeMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_titleStrip) {
        if (event->type() == QEvent::MouseMove)
            resetSmallButtons();
        return false;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        auto *area = qobject_cast<QWidget *>(watched);
        if (area && mouse->button() == Qt::LeftButton && area->rect().contains(mouse->position().toPoint())) {
            ShowPanel(area->objectName() == u"Image1_2" ? PanelList : PanelEditor);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace velmora

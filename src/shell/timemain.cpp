#include "shell/timemain.h"

#include "shell/clocktext.h"
#include "store/clock.h"

#include <QLabel>

namespace velmora {

TimeMain::TimeMain(const Clock &clock, QWidget *parent)
    : QWidget(parent)
    , m_clock(clock)
{
    setObjectName(QStringLiteral("TimeMain"));
    setWindowTitle(QStringLiteral("Velmora"));
    setFixedSize(600, 500);

    m_clockLabel = new QLabel(QStringLiteral("Velmora "), this);
    m_clockLabel->setObjectName(QStringLiteral("Label1"));
    m_clockLabel->move(27, 7);
    m_clockLabel->setStyleSheet(QStringLiteral("color: rgb(3, 139, 0); font-weight: bold;"));
    m_clockLabel->setMinimumWidth(520);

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

QString TimeMain::clockCaptionText() const
{
    return m_clockLabel->text();
}

void TimeMain::clockTick()
{
    const WallTime now = m_clock.now();
    m_clockLabel->setText(clockCaption(m_versionText, now));
    Q_EMIT trayTipChanged(trayTip(now));
}

} // namespace velmora

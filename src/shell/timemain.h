#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>

class QLabel;

namespace velmora {

class Clock;

// The main window: clock caption, the panels and the program's three timers.
class TimeMain : public QWidget
{
    Q_OBJECT

public:
    explicit TimeMain(const Clock &clock, QWidget *parent = nullptr);

    // Version text shown in the clock caption, set at start-up.
    void setVersionText(const QString &version) { m_versionText = version; }
    // Starts the clock, the due-task scan and the one-shot web strip timer.
    void startTimers();
    void stopTimers();

    // The shown/hidden marker of the tray toggle: "1" shown, "0" hidden or minimised.
    [[nodiscard]] QString shownMarker() const { return m_shownMarker; }
    void setShownMarker(const QString &marker) { m_shownMarker = marker; }

    [[nodiscard]] QString clockCaptionText() const;

public Q_SLOTS:
    // One clock tick: caption and tray tip.
    void clockTick();

Q_SIGNALS:
    void trayTipChanged(const QString &tip);
    // Every second; the due-task scan runs on it.
    void scanTick();
    // Five seconds after the load, once.
    void webStripTimeout();

private:
    const Clock &m_clock;
    QLabel *m_clockLabel = nullptr;
    QTimer m_clockTimer;
    QTimer m_scanTimer;
    QTimer m_webStripTimer;
    QString m_versionText;
    QString m_shownMarker = QStringLiteral("1");
};

} // namespace velmora

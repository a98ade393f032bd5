#pragma once

#include "platform/uitext.h"
#include "platform/wallclock.h"
#include "ui/panelhost.h"

#include <QDate>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QSvgRenderer>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>

class QLabel;

namespace velmora {

class Clock;
class ClockCaption;
class PictureButton;
class WindowCover;

// The buttons of the main window, as they are numbered (imgcmd_0 … imgcmd_4).
enum class MainButton { Minimise, Hide, List, Add, Settings };

// The caption under the add button, which names the editor's mode.
inline constexpr QStringView EditorModeAddCaption = u"" QT_TRANSLATE_NOOP("velmora", "添加任务");
inline constexpr QStringView EditorModeModifyCaption = u"" QT_TRANSLATE_NOOP("velmora", "修改任务");

// The skinned main window: clock caption, minimise and hide buttons, the two big panel
// buttons, the lunar day beside the clock picture, the slogan, the panel area, the seconds clock
// and the web strip's timer. Tab goes from the small buttons to the tabs and on into the panel;
// TaskListKey and AddTaskKey switch to the list and to a new task from anywhere in the window.
class TimeMain : public QWidget, public PanelHost {
    Q_OBJECT

public:
    explicit TimeMain(const Clock &clock, QWidget *parent = nullptr);

    // Version text shown in the clock caption, set at start-up.
    void setVersionText(const QString &version)
    {
        m_versionText = version;
        m_captionOfDay.clear();
    }
    // Starts the seconds clock (it ticks only while the window can be seen) and the one-shot web
    // strip timer.
    void startTimers();
    // Tells which windows are covered whole; without it the window counts as seen whenever it is
    // shown, not minimised and exposed.
    void setWindowCover(WindowCover *cover);
    // Whether the seconds clock ticks: the window is shown, not minimised, exposed (on the current
    // workspace) and not covered whole.
    [[nodiscard]] bool secondsShown() const { return m_clockTimer.isActive(); }
    void stopTimers();

    // What was last done to the window: shown, or hidden or minimised. Kept for the record; the
    // toggle looks at the window itself.
    [[nodiscard]] bool markedShown() const { return m_markedShown; }
    void setMarkedShown(bool shown) { m_markedShown = shown; }
    // The tray's click: hides a window that is in front of the user (visible, not minimised,
    // active) and brings forward one that is hidden, minimised or covered.
    void toggle();
    // Without a tray a hidden window could never be reached again: hiding then minimises.
    void setHidingAllowed(bool allowed) { m_hidingAllowed = allowed; }
    [[nodiscard]] bool hidingAllowed() const { return m_hidingAllowed; }
    // Ends with the window normal, mapped, raised and active, whatever it was.
    void bringForward();

    [[nodiscard]] QString clockCaptionText() const;
    // "农历冬月廿六", with the day's festival and solar term; empty outside the lunar table.
    [[nodiscard]] QString lunarDayText() const;

    // Builds a panel; the main window owns and places it.
    using PanelFactory = std::function<QWidget *(PanelRequest request, QWidget *parent)>;
    void setPanelFactory(PanelFactory factory) { m_panelFactory = std::move(factory); }

    // PanelHost
    void ShowPanel(PanelRequest request) override;
    [[nodiscard]] QWidget *currentPanel() const override { return m_panel; }

    [[nodiscard]] Panel currentPanelKind() const { return m_panelKind; }
    // The editor shown modifies a task: its caption and picture name the modification until
    // another panel or a new task is asked for.
    [[nodiscard]] bool modifying() const { return m_modifying; }

    [[nodiscard]] PictureButton *button(MainButton which) const;

    // Where panels sit in the window.
    static constexpr QPoint PanelOffset { 15, 94 };

public Q_SLOTS:
    // One clock tick: caption, lunar day and tray tip. The program calls it at midnight too, for
    // the day's texts, so they change while the window is hidden without a timer of their own,
    // and when the clock was set or the zone changed.
    void clockTick();

Q_SIGNALS:
    void trayTipChanged(const QString &tip);
    // Five seconds after the load, once.
    void webStripTimeout();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The title strip with the clock caption.
    void buildTitle();
    // The small buttons and the tabs, and what they do.
    void buildButtons();
    void connectButtons();
    // The add tab's caption, the tabs' click areas, the slogan and the lunar day.
    void buildLabels();
    void setUpTimers();
    // The skin's picture at the window's scale, drawn once.
    const QPixmap &backgroundPicture();
    void resetSmallButtons();
    void markHidden();
    // The seconds clock runs while the window can be seen, its ticks just after each second turns.
    [[nodiscard]] bool canBeSeen() const;
    void watchWindow();
    void followVisibility();
    void secondTick();
    void scheduleClockTick(qint64 utcMs);
    // The caption every time; the day's texts (the lunar day, the tray tip) when the day turned,
    // and the tip told when `tellTip` or the day turned.
    void showTime(const WallTime &now, bool tellTip);
    // The caption under the add tab, naming the editor's mode.
    void showEditorCaption(bool modify);
    // The add tab shows the editor again as it is: a modification is made afresh, not ended.
    [[nodiscard]] PanelRequest editorAgain() const;
    // The keyboard goes to the panel's first control in the Tab order.
    void focusFirstIn(QWidget *panel);

    const Clock &m_clock;
    // Parsed once, drawn once at the screen's scale; paints (the seconds clock) copy the picture.
    QSvgRenderer m_background { QStringLiteral(":/skin/main_background.svg") };
    QPixmap m_backgroundPicture;
    ClockCaption *m_clockLabel = nullptr;
    QLabel *m_lunarLabel = nullptr;
    // The day the lunar label and the tray tip show: they change once a day, not at each tick.
    QDate m_day;
    QString m_trayTip;
    // The caption of m_day, waiting for the time.
    QString m_captionOfDay;
    WindowCover *m_windowCover = nullptr;
    quintptr m_coverWatched = 0;
    bool m_watchingExposure = false;
    QLabel *m_addEdit = nullptr;
    QWidget *m_titleStrip = nullptr;
    std::array<PictureButton *, 5> m_buttons {};
    QPointer<QWidget> m_panel;
    Panel m_panelKind = Panel::None;
    PanelFactory m_panelFactory;
    bool m_modifying = false;
    QTimer m_clockTimer;
    QTimer m_webStripTimer;
    bool m_clockRunning = false;
    QString m_versionText;
    bool m_hidingAllowed = true;
    bool m_markedShown = true;
};

} // namespace velmora

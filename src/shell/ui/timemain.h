#pragma once

#include <QPointer>
#include <QString>
#include <QSvgRenderer>
#include <QTimer>
#include <QWidget>

#include <functional>

class QLabel;

namespace velmora {

class Clock;
class PictureButton;

// Panels of the lower area.
enum PanelIndex { PanelList = 2, PanelEditor = 3, PanelSettings = 4 };

inline constexpr QStringView EditorModeAdd = u"添加任务";
inline constexpr QStringView EditorModeModify = u"修改任务";

// The skinned main window: clock caption, minimise and hide buttons, the two big panel
// buttons, the slogan, the panel area and the program's three timers.
class TimeMain : public QWidget {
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
    // Shows and restores, or minimises and hides, by the marker.
    void toggle();

    [[nodiscard]] QString clockCaptionText() const;

    // Builds a panel for an index; the main window owns and places it.
    using PanelFactory = std::function<QWidget *(int index, QWidget *parent)>;
    void setPanelFactory(PanelFactory factory) { m_panelFactory = std::move(factory); }
    // Closes the panels and shows the one of `index` afresh.
    void ShowPanel(int index);
    [[nodiscard]] QWidget *currentPanel() const { return m_panel; }
    [[nodiscard]] int currentPanelIndex() const { return m_panelIndex; }

    // The editor mode: the add button's caption and the tag kept while modifying.
    [[nodiscard]] QString editorMode() const;
    void setEditorMode(QStringView mode);
    [[nodiscard]] QString editorModeTag() const { return m_addEditTag; }
    void setEditorModeTag(const QString &tag) { m_addEditTag = tag; }
    // The modify command shows the add button's "modify" picture before opening the editor.
    void showModifyPicture();

    [[nodiscard]] PictureButton *button(int index) const;

    // Where panels sit in the window.
    static constexpr QPoint PanelOffset { 15, 94 };

public Q_SLOTS:
    // One clock tick: caption and tray tip.
    void clockTick();

Q_SIGNALS:
    void trayTipChanged(const QString &tip);
    // Every second; the due-task scan runs on it.
    void scanTick();
    // Five seconds after the load, once.
    void webStripTimeout();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void resetSmallButtons();

    const Clock &m_clock;
    // Parsed once; drawn at the screen's scale on every paint.
    QSvgRenderer m_background { QStringLiteral(":/skin/main_background.svg") };
    QLabel *m_clockLabel = nullptr;
    QLabel *m_addEdit = nullptr;
    QWidget *m_titleStrip = nullptr;
    PictureButton *m_buttons[5] = {};
    QPointer<QWidget> m_panel;
    int m_panelIndex = 0;
    PanelFactory m_panelFactory;
    QString m_addEditTag;
    QTimer m_clockTimer;
    QTimer m_scanTimer;
    QTimer m_webStripTimer;
    QString m_versionText;
    QString m_shownMarker = QStringLiteral("1");
};

} // namespace velmora

#include "shell/ui/timemain.h"

#include "platform/clock.h"
#include "platform/windowcover.h"
#include "schedule/lunarday.h"
#include "shell/clocktext.h"
#include "ui/skin/skinbehaviours.h"
#include "ui/skin/skinpictures.h"

#include <QApplication>
#include <QGlyphRun>
#include <QKeySequence>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRawFont>
#include <QShortcut>
#include <QTextLayout>
#include <QWindow>

#include <array>
#include <cmath>
#include <functional>

namespace velmora {

namespace {

// A line of text as glyphs, laid out once: drawing it again lays out nothing.
struct LaidOutText {
    // Glyph positions are from the line's top left; its baseline lies `ascent` below.
    QList<QGlyphRun> glyphs;
    qreal ascent = 0;
    qreal height = 0;
    qreal width = 0;
};

LaidOutText layOut(const QString &text, const QFont &font)
{
    if (text.isEmpty())
        return {};
    QTextLayout layout(text, font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    return { layout.glyphRuns(), line.ascent(), line.height(), line.horizontalAdvance() };
}

} // namespace

// The clock caption: one line on the skin's title strip that changes every second while the
// window is seen. It paints the skin behind itself (opaque) and keeps its size whatever the text,
// so a new second repaints its own pixels alone, at once: no relayout, no repaint of the window
// behind it, no event posted for later. Only what changed is painted again (a new second changes
// the last digits of the time); the words before stay as they were laid out, and a time is drawn
// from the glyphs of its digits without laying out any text.
class ClockCaption final : public QWidget {
public:
    using PaintSkin = std::function<void(QPainter &painter, const QRect &area)>;

    ClockCaption(PaintSkin paintSkin, QWidget *parent)
        : QWidget(parent)
        , m_paintSkin(std::move(paintSkin))
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAccessibleRole(this, QAccessible::StaticText);
    }

    // The height of a line of `sample` in `font`, fallback fonts included.
    [[nodiscard]] static int lineHeight(const QFont &font, const QString &sample)
    {
        return int(std::ceil(qMax(layOut(sample, font).height, QFontMetricsF(font).height())));
    }

    [[nodiscard]] QString text() const { return m_text; }

    void setText(const QString &text)
    {
        if (text == m_text)
            return;
        // The head ends after the last space the old and the new text share.
        qsizetype same = 0;
        while (same < text.size() && same < m_text.size() && text[same] == m_text[same])
            ++same;
        const qsizetype headLength = same == 0 ? 0 : text.lastIndexOf(u' ', same - 1) + 1;
        const qreal oldTailEnd = m_head.width + m_tail.width;
        const qreal oldBaseline = baseline();
        const bool oldDigits = m_tailDigits;
        // Both texts have the same first headLength characters: a head of that length is the same.
        const bool sameHead = headLength == m_headLength;
        if (!sameHead) {
            m_head = layOut(text.first(headLength), font());
            m_headLength = headLength;
        }
        setTail(text.sliced(headLength));
        m_text = text;
        // Read as a label's text is; nothing to tell while no reader listens.
        if (QAccessible::isActive())
            setAccessibleName(text);
        // Digits drawn alike before and after: the characters the two times share keep their
        // places, and a new second repaints its last digit or two. Two pixels more on the left
        // take in a glyph that reaches left of its place.
        qreal from = 0;
        if (sameHead && baseline() == oldBaseline) {
            from = m_head.width;
            const qsizetype shared = same - headLength;
            if (oldDigits && m_tailDigits && shared > 0 && shared < m_tailPositions.size())
                from += m_tailPositions[shared].x() - 2;
        }
        const qreal to = qMax(oldTailEnd, m_head.width + m_tail.width);
        const int left = qMax(0, int(std::floor(from)));
        repaint(QRect(left, 0, int(std::ceil(to)) + 1 - left, height()).intersected(rect()));
    }

protected:
    void changeEvent(QEvent *event) override
    {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::PaletteChange)
            dropSkin();
        if (event->type() == QEvent::FontChange) {
            m_digits = {};
            m_secondsTiles = {};
            m_fontHeight = QFontMetricsF(font()).height();
            const QString text = m_text;
            m_text.clear();
            m_headLength = -1;
            setText(text);
        }
    }

    void paintEvent(QPaintEvent *event) override
    {
        const QRect area = event->rect();
        QPainter painter(this);
        if (const QPixmap *tile = secondsTile(area)) {
            const QPointF from = QPointF(area.topLeft() - m_tileArea.topLeft()) * m_skinRatio;
            painter.drawPixmap(area, *tile, QRectF(from, QSizeF(area.size()) * m_skinRatio));
            return;
        }
        paintCaption(painter, area, firstTailGlyphIn(area));
    }

    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        dropSkin();
    }

    void moveEvent(QMoveEvent *event) override
    {
        QWidget::moveEvent(event);
        dropSkin();
    }

private:
    // The characters a time is written with.
    static constexpr QStringView DigitCharacters = u"0123456789:";

    // All of the text on one baseline, as one laid-out line would have it, placed as a label
    // places it: centred by the height of the font itself, which a line drawn partly from
    // fallback fonts exceeds.
    [[nodiscard]] qreal baseline() const { return (height() - m_fontHeight) / 2 + qMax(m_head.ascent, m_tail.ascent); }

    // The skin behind the caption, painted once: a second then copies opaque pixels instead of
    // filling and blending the skin again.
    const QPixmap &skin()
    {
        const qreal ratio = devicePixelRatioF();
        if (m_skin.isNull() || m_skinRatio != ratio) {
            dropSkin();
            m_skinRatio = ratio;
            m_skin = QPixmap(size() * ratio);
            m_skin.setDevicePixelRatio(ratio);
            QPainter painter(&m_skin);
            m_paintSkin(painter, geometry());
        }
        return m_skin;
    }

    void dropSkin()
    {
        m_skin = {};
        m_secondsTiles = {};
    }

    // The skin, then the head when the area reaches it, then the tail from glyph `first` on.
    void paintCaption(QPainter &painter, const QRect &area, qsizetype first)
    {
        painter.drawPixmap(
            area, skin(), QRectF(QPointF(area.topLeft()) * m_skinRatio, QSizeF(area.size()) * m_skinRatio));
        painter.setPen(SkinGreen);
        const qreal line = baseline();
        if (area.left() < m_head.width) {
            for (const QGlyphRun &run : std::as_const(m_head.glyphs))
                painter.drawGlyphRun(QPointF(0, line - m_head.ascent), run);
        }
        if (!m_tailDigits) {
            for (const QGlyphRun &run : std::as_const(m_tail.glyphs))
                painter.drawGlyphRun(QPointF(m_head.width, line - m_tail.ascent), run);
            return;
        }
        if (first >= m_tailGlyphs.size())
            return;
        QGlyphRun run;
        run.setRawFont(m_digits);
        run.setRawData(
            m_tailGlyphs.constData() + first, m_tailPositions.constData() + first, int(m_tailGlyphs.size() - first));
        painter.drawGlyphRun(QPointF(m_head.width, line - m_tail.ascent), run);
    }

    // The digits in the area, and the one before them, whose ink may reach into it: a new second
    // draws one or two glyphs, not the whole time.
    [[nodiscard]] qsizetype firstTailGlyphIn(const QRect &area) const
    {
        qsizetype first = 0;
        while (first + 1 < m_tailPositions.size() && m_head.width + m_tailPositions[first + 1].x() < area.left())
            ++first;
        return qMax<qsizetype>(0, first - 1);
    }

    // A new second within the minute repaints the seconds alone. Each of the sixty is drawn once
    // (the colon before it and its two digits on the skin) and copied after that, for as long as
    // the time's digits stay where they are.
    const QPixmap *secondsTile(const QRect &area)
    {
        const qsizetype n = m_tailGlyphs.size();
        if (!m_tailDigits || n < 3 || m_text.size() < 3 || m_text[m_text.size() - 3] != u':')
            return nullptr;
        const int tens = m_text[m_text.size() - 2].digitValue();
        const int ones = m_text[m_text.size() - 1].digitValue();
        if (tens < 0 || tens > 5 || ones < 0)
            return nullptr;
        const qreal colon = m_head.width + m_tailPositions[n - 3].x();
        const qreal colonAdvance = m_tailPositions[n - 2].x() - m_tailPositions[n - 3].x();
        // Wide enough for any two digits and the slack of a repaint's rounding.
        const QRect tileArea(int(std::floor(colon)), 0, int(std::ceil(colonAdvance)) + 2 * m_widestDigit + 3, height());
        if (tileArea != m_tileArea || baseline() != m_tileBaseline) {
            m_secondsTiles = {};
            m_tileArea = tileArea;
            m_tileBaseline = baseline();
        }
        if (!m_tileArea.contains(area))
            return nullptr;
        (void)skin(); // first: a new skin drops the tiles and sets the ratio
        QPixmap &tile = m_secondsTiles[size_t(tens * 10 + ones)];
        if (tile.isNull()) {
            tile = QPixmap(m_tileArea.size() * m_skinRatio);
            tile.setDevicePixelRatio(m_skinRatio);
            QPainter painter(&tile);
            painter.translate(-m_tileArea.left(), 0);
            paintCaption(painter, m_tileArea, n - 3);
        }
        return &tile;
    }

    void setTail(const QString &tail)
    {
        if (!m_digits.isValid()) {
            m_digits = QRawFont::fromFont(font());
            m_digitGlyphs = m_digits.glyphIndexesForString(DigitCharacters.toString());
            m_digitAdvances = m_digits.advancesForGlyphIndexes(m_digitGlyphs);
            m_digitAscent = m_digits.ascent();
            m_widestDigit = 0;
            for (const QPointF &advance : std::as_const(m_digitAdvances))
                m_widestDigit = qMax(m_widestDigit, int(std::ceil(advance.x())));
            m_digitHeight = m_digitAscent + m_digits.descent();
        }
        // Filled in place: a second reuses the lists of the one before.
        m_tailGlyphs.resize(tail.size());
        m_tailPositions.resize(tail.size());
        qreal x = 0;
        for (qsizetype i = 0; i < tail.size(); ++i) {
            const qsizetype at = DigitCharacters.indexOf(tail[i]);
            // Anything else, or a digit the font has no glyph for, is laid out as text.
            if (at < 0 || at >= m_digitGlyphs.size() || m_digitGlyphs[at] == 0 || at >= m_digitAdvances.size()) {
                m_tail = layOut(tail, font());
                m_tailDigits = false;
                m_tailGlyphs.clear();
                m_tailPositions.clear();
                return;
            }
            m_tailGlyphs[i] = m_digitGlyphs[at];
            m_tailPositions[i] = QPointF(x, m_digitAscent);
            x += m_digitAdvances[at].x();
        }
        m_tailDigits = true;
        m_tail = { {}, m_digitAscent, m_digitHeight, x };
    }

    PaintSkin m_paintSkin;
    qreal m_fontHeight = QFontMetricsF(font()).height();
    QString m_text;
    LaidOutText m_head;
    qsizetype m_headLength = -1;
    LaidOutText m_tail;
    // Whether the tail is drawn from the digit glyphs; then its glyphs and where each starts.
    bool m_tailDigits = false;
    QList<quint32> m_tailGlyphs;
    QList<QPointF> m_tailPositions;
    QRawFont m_digits;
    QList<quint32> m_digitGlyphs;
    QList<QPointF> m_digitAdvances;
    qreal m_digitAscent = 0;
    qreal m_digitHeight = 0;
    int m_widestDigit = 0;
    QPixmap m_skin;
    qreal m_skinRatio = 0;
    std::array<QPixmap, 60> m_secondsTiles;
    QRect m_tileArea;
    qreal m_tileBaseline = 0;
};

namespace {

// From the caption's place to the minimise button, less a gap: room for the longest caption of
// either language.
constexpr int ClockCaptionRight = twipsToPixels(8385) - 6;

// Right of the tabs and left of the clock picture, centred on the clock's centre; two lines
// high for the languages whose day names take a line of their own.
constexpr QRect LunarDayArea = twipsRect(3600, 630, 4110, 600);

QLabel *makeLabel(const QString &text, QPoint pos, bool bold, QWidget *parent, const char *name)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, SkinGreen);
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
    setAccessibleRole(this, QAccessible::Window);
    setFixedSize(twipsToPixels(9000), twipsToPixels(7500));
    move(twipsToPixels(3225), twipsToPixels(1695));
    setMouseTracking(true);

    // In this order: the children's order is the Tab order and the stacking.
    buildTitle();
    buildButtons();
    connectButtons();
    buildLabels();
    setUpTimers();
}

void TimeMain::buildTitle()
{
    m_titleStrip = new QWidget(this);
    m_titleStrip->setObjectName(QStringLiteral("BlueTileImage"));
    m_titleStrip->setGeometry(0, 0, twipsToPixels(9015), twipsToPixels(375));
    m_titleStrip->setMouseTracking(true);
    new TitleDrag(m_titleStrip, this);
    // Installed after the drag, so it sees each move first; it only resets the small buttons.
    m_titleStrip->installEventFilter(this);

    // `area` in the window's coordinates, drawn at the caption's own.
    m_clockLabel = new ClockCaption(
        [this](QPainter &painter, const QRect &area) {
            const QRect target = area.translated(-m_clockLabel->pos());
            painter.fillRect(target, palette().window());
            const qreal ratio = devicePixelRatioF();
            painter.drawPixmap(QRectF(target), backgroundPicture(),
                QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio));
        },
        this);
    m_clockLabel->setObjectName(QStringLiteral("Label1"));
    {
        QFont bold = m_clockLabel->font();
        bold.setBold(true);
        m_clockLabel->setFont(bold);
        const QPoint at = twipsPoint(405, 105);
        // As tall as a caption of any day, whatever fonts its words come from.
        const int height
            = ClockCaption::lineHeight(bold, clockCaption(QString(), makeWallTime(QDate(2024, 5, 6), QTime(9, 5, 12))));
        m_clockLabel->setGeometry(at.x(), at.y(), ClockCaptionRight - at.x(), height);
    }
    m_clockLabel->setText(QStringLiteral("Velmora "));
}

void TimeMain::buildButtons()
{
    const struct {
        SkinPicture picture;
        QRect geometry;
        const char *name;
        const char *tip;
        QKeyCombination key;
    } buttons[] = {
        { SkinPicture::Minimise, twipsRect(8385, 100, 210, 195), QT_TR_NOOP("最小化"), QT_TR_NOOP("最小化"), {} },
        { SkinPicture::Hide, twipsRect(8655, 100, 210, 195), QT_TR_NOOP("隐藏"), QT_TR_NOOP("隐藏"), {} },
        { SkinPicture::ListTab, twipsRect(360, 495, 1515, 915), QT_TR_NOOP("任务列表"), QT_TR_NOOP("打开任务列表"),
            TaskListKey },
        { SkinPicture::AddTab, twipsRect(1920, 495, 1515, 915), QT_TR_NOOP("添加任务"), QT_TR_NOOP("添加新的时间安排"),
            AddTaskKey },
        { SkinPicture::SettingsTab, twipsRect(3480, 495, 1515, 915), QT_TR_NOOP("软件相关设置"),
            QT_TR_NOOP("软件相关设置"), {} },
    };
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        auto *button = new PictureButton(buttons[i].picture, buttons[i].geometry.size(), tr(buttons[i].name), this);
        button->setObjectName(QStringLiteral("imgcmd_%1").arg(i));
        button->move(buttons[i].geometry.topLeft());
        const bool hasKey = buttons[i].key.key() != Qt::Key_unknown;
        //: A tooltip with its key, as in 打开任务列表（Ctrl+L）
        button->setToolTip(hasKey
                ? tr("%1（%2）")
                      .arg(tr(buttons[i].tip), QKeySequence(buttons[i].key).toString(QKeySequence::NativeText))
                : tr(buttons[i].tip));
        m_buttons[i] = button;
    }
}

void TimeMain::connectButtons()
{
    // The tabs' keys work wherever the keyboard is in the window.
    connect(new QShortcut(QKeySequence(TaskListKey), this), &QShortcut::activated, this, [this] {
        if (m_panelKind == Panel::List)
            m_panel->setFocus(Qt::ShortcutFocusReason);
        else
            ShowPanel(Panel::List);
    });
    connect(new QShortcut(QKeySequence(AddTaskKey), this), &QShortcut::activated, this, [this] {
        // Already adding: what has been typed stays.
        if (m_panelKind == Panel::Editor && !m_modifying)
            return;
        ShowPanel(Panel::Editor);
    });
    // The tabs answer the pointer in their centres only (the click areas below); the keyboard
    // and screen readers press the tabs themselves.
    for (MainButton tab : { MainButton::List, MainButton::Add }) {
        button(tab)->setAttribute(Qt::WA_TransparentForMouseEvents);
        connect(button(tab), &PictureButton::clicked, this,
            [this, tab] { ShowPanel(tab == MainButton::List ? Panel::List : editorAgain()); });
    }
    // The settings button and its caption are part of the skin but never offered.
    button(MainButton::Settings)->hide();

    PictureButton *minimise = button(MainButton::Minimise);
    PictureButton *hideButton = button(MainButton::Hide);
    connect(minimise, &PictureButton::hovered, this, [minimise] { minimise->setPicture(SkinPicture::MinimiseHover); });
    connect(
        hideButton, &PictureButton::hovered, this, [hideButton] { hideButton->setPicture(SkinPicture::HideHover); });
    connect(minimise, &PictureButton::released, this, [minimise] { minimise->setPicture(SkinPicture::Minimise); });
    connect(hideButton, &PictureButton::released, this, [hideButton] { hideButton->setPicture(SkinPicture::Hide); });
    connect(minimise, &PictureButton::clicked, this, [this] {
        m_markedShown = false;
        showMinimized();
    });
    connect(hideButton, &PictureButton::clicked, this, &TimeMain::markHidden);
}

void TimeMain::buildLabels()
{
    m_addEdit = makeLabel(uiText(EditorModeAddCaption), twipsPoint(2310, 1140), true, this, "AddEdit");

    // The big buttons answer in their centres only, with a hand pointer.
    const QRect clickAreas[] = { twipsRect(630, 540, 975, 855), twipsRect(2190, 540, 975, 855) };
    for (int i = 0; i < 2; ++i) {
        auto *area = new QWidget(this);
        area->setObjectName(QStringLiteral("Image1_%1").arg(i + 2));
        area->setGeometry(clickAreas[i]);
        HandCursor(area);
        area->installEventFilter(this);
    }

    makeLabel(tr("Velmora:合理帮您安排各种事务!"), twipsPoint(240, 7185), false, this, "Label2");

    // Beside the clock picture, in the strip's free space right of the tabs; right-aligned so the
    // day's text ends by the clock whatever its length.
    m_lunarLabel = makeLabel(QString(), QPoint(), false, this, "LunarDay");
    m_lunarLabel->setGeometry(LunarDayArea);
    m_lunarLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void TimeMain::setUpTimers()
{
    m_clockTimer.setParent(this);
    m_webStripTimer.setParent(this);
    m_clockTimer.setObjectName(QStringLiteral("Timer0"));
    m_webStripTimer.setObjectName(QStringLiteral("Timer2"));
    // Each tick is aimed at the turn of a second; a coarse timer would slip across it.
    m_clockTimer.setTimerType(Qt::PreciseTimer);
    m_clockTimer.setSingleShot(true);
    m_webStripTimer.setInterval(5000);
    m_webStripTimer.setSingleShot(true);
    connect(&m_clockTimer, &QTimer::timeout, this, &TimeMain::secondTick);
    connect(&m_webStripTimer, &QTimer::timeout, this, &TimeMain::webStripTimeout);
}

void TimeMain::startTimers()
{
    m_clockRunning = true;
    followVisibility();
    m_webStripTimer.start();
}

void TimeMain::stopTimers()
{
    m_clockRunning = false;
    m_clockTimer.stop();
    m_webStripTimer.stop();
}

void TimeMain::setWindowCover(WindowCover *cover)
{
    if (m_windowCover)
        disconnect(m_windowCover, nullptr, this, nullptr);
    m_windowCover = cover;
    m_coverWatched = 0;
    if (m_windowCover) {
        connect(m_windowCover, &WindowCover::changed, this, [this](quintptr window) {
            if (windowHandle() && window == windowHandle()->winId())
                followVisibility();
        });
    }
    watchWindow();
    followVisibility();
}

void TimeMain::watchWindow()
{
    // The window's exposure and cover come to its QWindow, which exists from the first show on.
    QWindow *window = windowHandle();
    if (!window)
        return;
    if (!m_watchingExposure) {
        window->installEventFilter(this);
        m_watchingExposure = true;
    }
    if (m_windowCover && m_coverWatched != window->winId()) {
        m_coverWatched = window->winId();
        m_windowCover->watch(m_coverWatched);
    }
}

bool TimeMain::canBeSeen() const
{
    if (!isVisible() || isMinimized())
        return false;
    // Unmapped (another workspace, or on its way to or from the screen) or, on Wayland, left
    // without frames by the compositor.
    const QWindow *window = windowHandle();
    if (!window || !window->isExposed())
        return false;
    return !m_windowCover || !m_windowCover->covered(window->winId());
}

void TimeMain::followVisibility()
{
    if (m_clockRunning && canBeSeen()) {
        if (!m_clockTimer.isActive()) {
            // Seen again: the caption may be minutes old.
            const ClockReading reading = m_clock.read();
            showTime(reading.local, false);
            scheduleClockTick(reading.utcMs);
        }
    } else {
        m_clockTimer.stop();
    }
}

void TimeMain::secondTick()
{
    // One reading for the text and the aim of the next tick.
    const ClockReading reading = m_clock.read();
    showTime(reading.local, false);
    scheduleClockTick(reading.utcMs);
}

void TimeMain::scheduleClockTick(qint64 utcMs)
{
    const qint64 intoSecond = ((utcMs % 1000) + 1000) % 1000;
    m_clockTimer.start(int(1000 - intoSecond) + 2);
}

void TimeMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    watchWindow();
    followVisibility();
}

void TimeMain::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    followVisibility();
}

void TimeMain::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        followVisibility();
}

void TimeMain::markHidden()
{
    m_markedShown = false;
    if (!m_hidingAllowed) {
        showMinimized();
        return;
    }
    // Withdrawn at once, not minimised first: an iconify request still on its way to the window
    // manager would turn the next show into an icon.
    hide();
}

void TimeMain::toggle()
{
    // By what the window is now, not by what was last done to it: the window manager, the
    // taskbar or another window may have changed it since. Only a window the user has in front
    // of them is hidden; a hidden, minimised or covered one comes forward.
    if (isVisible() && !isMinimized() && isActiveWindow()) {
        markHidden();
        return;
    }
    bringForward();
}

void TimeMain::bringForward()
{
    // Normal before it is mapped: a window mapped while marked minimised is mapped as an icon.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    // Hiding took the active window from the widgets but not the focus window from Qt: when the
    // same window gets the focus back, Qt sees no change and the widgets would stay inactive
    // (no keyboard focus, Tab going nowhere).
    if (QGuiApplication::focusWindow() == windowHandle() && QApplication::activeWindow() != this)
        QApplication::setActiveWindow(this);
    m_markedShown = true;
}

QString TimeMain::clockCaptionText() const
{
    return m_clockLabel->text();
}

QString TimeMain::lunarDayText() const
{
    return m_lunarLabel->text();
}

void TimeMain::clockTick()
{
    showTime(m_clock.now(), true);
}

void TimeMain::showTime(const WallTime &now, bool tellTip)
{
    if (now.date() != m_day) {
        m_day = now.date();
        m_captionOfDay.clear();
        m_lunarLabel->setText(lunarDayCaption(m_day));
        m_trayTip = trayTip(now);
        tellTip = true;
    }
    if (m_captionOfDay.isEmpty())
        m_captionOfDay = clockCaptionOfDay(m_versionText, m_day);
    m_clockLabel->setText(m_captionOfDay.arg(longTimeText(now.time())));
    if (tellTip)
        Q_EMIT trayTipChanged(m_trayTip);
}

void TimeMain::ShowPanel(PanelRequest request)
{
    const Panel panel = request.panel;
    // Leaving a modification, for another panel or a new task, returns the tab to adding.
    if (m_modifying != request.modify)
        showEditorCaption(request.modify);
    m_modifying = false;
    button(MainButton::List)->setPicture(SkinPicture::ListTab);
    button(MainButton::Add)->setPicture(request.modify ? SkinPicture::ModifyTabSelected : SkinPicture::AddTab);
    button(MainButton::Settings)->setPicture(SkinPicture::SettingsTab);

    // A keyboard that was in the old panel goes on in the new one; one on the tabs stays there.
    const QWidget *focus = focusWidget();
    const bool focusInPanel = !focus || focus == this || (m_panel && m_panel->isAncestorOf(focus));
    // Later, not now: the command that switches panels may run from inside the old panel.
    if (m_panel) {
        m_panel->hide();
        m_panel->deleteLater();
        m_panel = nullptr;
    }
    m_panelKind = Panel::None;

    switch (panel) {
    case Panel::List:
        button(MainButton::List)->setPicture(SkinPicture::ListTabSelected);
        break;
    case Panel::Editor:
        m_modifying = request.modify;
        if (!m_modifying)
            button(MainButton::Add)->setPicture(SkinPicture::AddTabSelected);
        break;
    case Panel::Settings:
        button(MainButton::Settings)->setPicture(SkinPicture::SettingsTabSelected);
        break;
    case Panel::None:
        return;
    }
    QWidget *made = m_panelFactory ? m_panelFactory(request, this) : nullptr;
    if (!made) {
        made = new QWidget(this);
        made->setAutoFillBackground(true);
        made->setFixedSize(twipsToPixels(8550), twipsToPixels(5655));
    }
    m_panel = made;
    m_panelKind = panel;
    made->setParent(this);
    made->move(PanelOffset);
    made->show();
    if (focusInPanel && !made->isAncestorOf(focusWidget()))
        focusFirstIn(made);
}

void TimeMain::focusFirstIn(QWidget *panel)
{
    if (panel->focusProxy()) {
        panel->setFocus(Qt::TabFocusReason);
        return;
    }
    for (QWidget *w = panel->nextInFocusChain(); w != panel && panel->isAncestorOf(w); w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(this) && w->isEnabled()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void TimeMain::showEditorCaption(bool modify)
{
    m_addEdit->setText(uiText(modify ? EditorModeModifyCaption : EditorModeAddCaption));
    m_addEdit->adjustSize();
    // The tab is named as its caption reads.
    button(MainButton::Add)->setText(m_addEdit->text());
}

PanelRequest TimeMain::editorAgain() const
{
    return { Panel::Editor, m_modifying };
}

PictureButton *TimeMain::button(MainButton which) const
{
    return m_buttons[size_t(which)];
}

void TimeMain::resetSmallButtons()
{
    button(MainButton::Minimise)->setPicture(SkinPicture::Minimise);
    button(MainButton::Hide)->setPicture(SkinPicture::Hide);
}

const QPixmap &TimeMain::backgroundPicture()
{
    const qreal ratio = devicePixelRatioF();
    if (m_backgroundPicture.isNull() || m_backgroundPicture.size() != size() * ratio) {
        m_backgroundPicture = QPixmap(size() * ratio);
        m_backgroundPicture.setDevicePixelRatio(ratio);
        m_backgroundPicture.fill(Qt::transparent);
        QPainter picture(&m_backgroundPicture);
        m_background.render(&picture, rect());
    }
    return m_backgroundPicture;
}

void TimeMain::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_background.isValid()) {
        painter.fillRect(rect(), Qt::white);
        return;
    }
    painter.drawPixmap(0, 0, backgroundPicture());
}

void TimeMain::mouseMoveEvent(QMouseEvent *event)
{
    resetSmallButtons();
    QWidget::mouseMoveEvent(event);
}

bool TimeMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == windowHandle()) {
        // Qt has set the window's exposure before it tells of it.
        if (event->type() == QEvent::Expose)
            followVisibility();
        return false;
    }
    if (watched == m_titleStrip) {
        if (event->type() == QEvent::MouseMove)
            resetSmallButtons();
        return false;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        auto *area = qobject_cast<QWidget *>(watched);
        if (area && mouse->button() == Qt::LeftButton && area->rect().contains(mouse->position().toPoint())) {
            ShowPanel(area->objectName() == u"Image1_2" ? Panel::List : editorAgain());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace velmora

/*
 * Maps each skin picture to its SVG resource, renders SVGs into pixmaps sized for the screen's
 * pixel ratio, and builds the picture buttons on top of them. A button's setPicture looks up the
 * path, renders it once at the button's size and keeps the pixmap; paintEvent only draws that
 * pixmap and then the focus frame. SkinCloseButton watches its window, the title strip and itself,
 * so the hover picture falls back to the plain one when the pointer moves elsewhere.
 */
#include "ui/skin/skinpictures.h"

#include "ui/skin/skinbehaviours.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>

#include <array>
#include <utility>

namespace velmora {

namespace {

// Searched linearly by key, so the order of the entries need not follow the numbers; a picture
// left out gets an empty path.
constexpr std::array<std::pair<SkinPicture, QStringView>, 19> Pictures = { {
    { SkinPicture::MinimiseHover, u"minimize_hover.svg" },
    { SkinPicture::Minimise, u"minimize.svg" },
    { SkinPicture::HideHover, u"hide_hover.svg" },
    { SkinPicture::Hide, u"hide.svg" },
    { SkinPicture::SettingsTabSelected, u"settings_selected.svg" },
    { SkinPicture::ListTab, u"list_tab.svg" },
    { SkinPicture::ListTabSelected, u"list_tab_selected.svg" },
    { SkinPicture::AddTab, u"add_tab.svg" },
    { SkinPicture::AddTabSelected, u"add_tab_selected.svg" },
    { SkinPicture::SettingsTab, u"settings_tab.svg" },
    { SkinPicture::ModifyTabSelected, u"modify_tab_selected.svg" },
    { SkinPicture::CategoryWork, u"category_work.svg" },
    { SkinPicture::CategoryStudy, u"category_study.svg" },
    { SkinPicture::CategoryLife, u"category_life.svg" },
    { SkinPicture::CategoryEmotion, u"category_emotion.svg" },
    { SkinPicture::CategoryFun, u"category_fun.svg" },
    { SkinPicture::CategoryOther, u"category_other.svg" },
    { SkinPicture::CategoryChoose, u"category_choose.svg" },
    { SkinPicture::CategoryTemporary, u"category_temp.svg" },
} };

} // namespace

QString skinPicturePath(SkinPicture picture)
{
    for (const auto &[known, file] : Pictures) {
        if (known == picture)
            return QStringLiteral(":/skin/") + file;
    }
    return {};
}

SkinPicture categoryPicture(int category)
{
    if (category < 1 || category > 6)
        return SkinPicture::CategoryChoose;
    // Relies on the six categories being consecutive from CategoryWork: category 3 gives 112 + 3 -
    // 1 = 114, CategoryLife.
    return SkinPicture(int(SkinPicture::CategoryWork) + category - 1);
}

QPixmap skinPixmap(const QString &path, QSize logicalSize, qreal devicePixelRatio)
{
    // Device pixels: 14×13 at ratio 1.5 becomes 21×20 (19.5 rounds up); setting the ratio below
    // makes it draw at 14×13 logical pixels.
    QPixmap pixmap(logicalSize * devicePixelRatio);
    // Filled first so that a path the renderer cannot read leaves a transparent picture; a valid
    // SVG is stretched over the whole pixmap.
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(path);
    if (renderer.isValid()) {
        QPainter painter(&pixmap);
        renderer.render(&painter);
    }
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

PictureButton::PictureButton(SkinPicture picture, QSize size, const QString &name, QWidget *parent)
    : QAbstractButton(parent)
{
    setFixedSize(size);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // The name a screen reader and a shortcut see; the picture shows it.
    setText(name);
    setPicture(picture);
}

void PictureButton::setPicture(SkinPicture picture)
{
    // On the constructor's call m_picture is still empty, so the first picture is always rendered;
    // setting the same picture again renders nothing.
    if (m_picture == picture)
        return;
    m_picture = picture;
    // Uses the current size, which is why the constructor fixes the size before setting the
    // picture.
    m_pixmap = skinPixmap(skinPicturePath(picture), size(), devicePixelRatioF());
    update();
}

void PictureButton::paintEvent(QPaintEvent *)
{
    {
        // Scoped so this painter ends before paintSkinFocusFrame opens its own on the same widget.
        QPainter painter(this);
        painter.drawPixmap(0, 0, m_pixmap);
    }
    paintSkinFocusFrame(this);
}

void PictureButton::mouseMoveEvent(QMouseEvent *event)
{
    QAbstractButton::mouseMoveEvent(event);
    // Mouse tracking makes this fire on moves with no button held too.
    Q_EMIT hovered();
    // Taken here: the window behind resets the buttons on moves that reach it.
    event->accept();
}

void PictureButton::keyPressEvent(QKeyEvent *event)
{
    if (isEnterKey(event)) {
        animateClick();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

SkinCloseButton::SkinCloseButton(QWidget *window, QWidget *titleStrip, QPoint position)
    : PictureButton(SkinPicture::Hide, QSize(14, 13), tr("关闭"), window)
{
    setObjectName(QStringLiteral("imgcmd"));
    setToolTip(tr("关闭（Esc）"));
    // Esc closes these windows from anywhere; the picture would only take the first focus from
    // the window's own controls.
    setFocusPolicy(Qt::NoFocus);
    move(position);
    connect(this, &PictureButton::hovered, this, [this] { setPicture(SkinPicture::HideHover); });
    connect(this, &PictureButton::released, this, [this] { setPicture(SkinPicture::Hide); });
    connect(this, &PictureButton::clicked, window, &QWidget::close);
    // Moves over the window or the strip and leaving the button itself reset the picture.
    window->installEventFilter(this);
    titleStrip->installEventFilter(this);
    installEventFilter(this);
}

bool SkinCloseButton::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched != this && event->type() == QEvent::MouseMove) || (watched == this && event->type() == QEvent::Leave))
        setPicture(SkinPicture::Hide);
    return PictureButton::eventFilter(watched, event);
}

} // namespace velmora

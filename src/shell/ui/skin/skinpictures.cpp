#include "shell/ui/skin/skinpictures.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>

#include <array>
#include <utility>

namespace velmora {

namespace {

constexpr std::array<std::pair<int, QStringView>, 19> Pictures = { {
    { 101, u"minimize_hover.svg" },
    { 102, u"minimize.svg" },
    { 103, u"hide_hover.svg" },
    { 104, u"hide.svg" },
    { 105, u"settings_selected.svg" },
    { 106, u"list_tab.svg" },
    { 107, u"list_tab_selected.svg" },
    { 108, u"add_tab.svg" },
    { 109, u"add_tab_selected.svg" },
    { 110, u"settings_tab.svg" },
    { 111, u"modify_tab_selected.svg" },
    { 112, u"category_work.svg" },
    { 113, u"category_study.svg" },
    { 114, u"category_life.svg" },
    { 115, u"category_emotion.svg" },
    { 116, u"category_fun.svg" },
    { 117, u"category_other.svg" },
    { 118, u"category_choose.svg" },
    { 119, u"category_temp.svg" },
} };

} // namespace

QString skinPicturePath(int resource)
{
    for (const auto &[number, file] : Pictures) {
        if (number == resource)
            return QStringLiteral(":/skin/") + file;
    }
    return {};
}

QPixmap skinPixmap(const QString &path, QSize logicalSize, qreal devicePixelRatio)
{
    QPixmap pixmap(logicalSize * devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(path);
    if (renderer.isValid()) {
        QPainter painter(&pixmap);
        renderer.render(&painter);
    }
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

PictureButton::PictureButton(int resource, QSize size, QWidget *parent)
    : QLabel(parent)
{
    setFixedSize(size);
    setMouseTracking(true);
    setPicture(resource);
}

void PictureButton::setPicture(int resource)
{
    if (resource == m_resource)
        return;
    m_resource = resource;
    setPixmap(skinPixmap(skinPicturePath(resource), size(), devicePixelRatioF()));
}

void PictureButton::mouseMoveEvent(QMouseEvent *event)
{
    Q_EMIT hovered();
    // Taken here: the window behind resets the buttons on moves that reach it.
    event->accept();
}

void PictureButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
    QLabel::mousePressEvent(event);
}

void PictureButton::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    Q_EMIT released();
    if (click)
        Q_EMIT clicked();
}

SkinCloseButton::SkinCloseButton(QWidget *window, QWidget *titleStrip, QPoint position)
    : PictureButton(104, QSize(14, 13), window)
{
    setObjectName(QStringLiteral("imgcmd"));
    setToolTip(QStringLiteral("关闭"));
    move(position);
    connect(this, &PictureButton::hovered, this, [this] { setPicture(103); });
    connect(this, &PictureButton::released, this, [this] { setPicture(104); });
    connect(this, &PictureButton::clicked, window, &QWidget::close);
    window->installEventFilter(this);
    titleStrip->installEventFilter(this);
    installEventFilter(this);
}

bool SkinCloseButton::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched != this && event->type() == QEvent::MouseMove) || (watched == this && event->type() == QEvent::Leave))
        setPicture(104);
    return PictureButton::eventFilter(watched, event);
}

} // namespace velmora

/*
 * Gives a small window a fixed-size skin picture and a title strip across its top. The strip's
 * widget drags the window, and it holds a bold title that lets mouse presses through and a close
 * picture. paintEvent draws only the pixmap that setSkin stored, so a window whose setSkin was
 * never called paints nothing of its own.
 */
#include "ui/skin/skintoolwindow.h"

#include "ui/skin/skinbehaviours.h"
#include "ui/skin/skinpictures.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

namespace velmora {

SkinToolWindow::SkinToolWindow(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    setMouseTracking(true);
    setAccessibleRole(this, QAccessible::Dialog);
}

void SkinToolWindow::setSkin(QSize size, const QString &background)
{
    setFixedSize(size);
    // The pixmap is made once here at the window's current device pixel ratio; each paint only
    // copies it.
    m_background = skinPixmap(background, size, devicePixelRatioF());
}

void SkinToolWindow::addTitleStrip(
    const QRect &strip, const QString &titleName, const QString &title, int titleLeft, QPoint closeAt)
{
    auto *stripWidget = new QWidget(this);
    stripWidget->setObjectName(QStringLiteral("Image1"));
    stripWidget->setGeometry(strip);
    stripWidget->setMouseTracking(true);
    new TitleDrag(stripWidget, this);

    // Part of the strip: pressing on the title drags the window too.
    auto *label = new QLabel(title, stripWidget);
    label->setObjectName(titleName);
    QFont bold = font();
    bold.setBold(true);
    label->setFont(bold);
    // Without this the label would take the presses over the title, and pressing there would not
    // drag.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    setCaptionColour(label, SkinBlue);
    label->adjustSize();
    // Centred on the strip's height: a 30-pixel strip and a 16-pixel label give y = (30 - 16) / 2
    // = 7.
    label->move(titleLeft, (stripWidget->height() - label->height()) / 2);

    new SkinCloseButton(this, stripWidget, closeAt);
}

void SkinToolWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_background);
}

void SkinToolWindow::keyPressEvent(QKeyEvent *event)
{
    // Only a bare Esc closes; Shift+Esc and the like go on to QWidget's own handling.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace velmora

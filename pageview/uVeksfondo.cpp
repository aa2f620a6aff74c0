/*
 * Fills the exposed part of a widget with the page's colour or picture through
 * PaintPageBackground.
 */
#include "uVeksfondo.h"

#include "VekBackgroundPainter.h"

#include <QPaintEvent>
#include <QPainter>

TVeksfondo::TVeksfondo(QWidget *parent) : QWidget(parent)
{
    // Qt then does not erase the widget first, so paintEvent must cover the whole exposed
    // rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TVeksfondo::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    PaintPageBackground(painter, event->rect(), Color, Picture);
}

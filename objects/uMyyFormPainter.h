// Paints the form controls that draw themselves (check boxes and radio buttons) and the look of edits and push
// buttons, on any painter: the widgets, an image, a printer.
#pragma once

#include <QRect>
#include <QString>

class QPainter;

// M: half the font's height; the box stands around it so that the caption at (14, 0) lines up with it.
void PaintCheckedControl(QPainter &painter, bool radio, bool checked, bool pressed, int m, const QString &caption);
void PaintEditField(QPainter &painter, const QRect &bounds, const QString &text, bool password);
void PaintPushButton(QPainter &painter, const QRect &bounds, const QString &caption);

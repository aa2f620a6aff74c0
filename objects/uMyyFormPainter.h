// Paints the form controls that draw themselves (check boxes and radio buttons) and the look of edits and push
// buttons, on any painter: the widgets, an image, a printer.
#pragma once

#include <QRect>
#include <QString>

#include <utility>
#include <vector>

class QPainter;

// M: half the font's height; the box stands around it so that the caption at (14, 0) lines up with it.
void PaintCheckedControl(QPainter &painter, bool radio, bool checked, bool pressed, int m, const QString &caption);
void PaintEditField(QPainter &painter, const QRect &bounds, const QString &text, bool password);
void PaintPushButton(QPainter &painter, const QRect &bounds, const QString &caption);
// A text area, a list (its rows with their selected state, RowHeight apart) and a drop-down list.
void PaintTextArea(QPainter &painter, const QRect &bounds, const QString &text);
void PaintListField(QPainter &painter, const QRect &bounds, const std::vector<std::pair<QString, bool>> &rows,
                    int rowHeight);
void PaintComboField(QPainter &painter, const QRect &bounds, const QString &text);

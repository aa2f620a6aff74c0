// The one painter of a picture on a page: the picture, or the current frame of its animation, stretched over the
// displayed size, with the outlines of its click zones when asked; on any QPainter (the control, an image, the
// printed page).
#pragma once

#include "objects/uMyyZoneModel.h"

#include <QRect>
#include <QSize>

#include <vector>

class QImage;
class QPainter;
class TPicture;

struct TMyyImagePaintOptions {
    // The animation's current frame, drawn instead of the still.
    const QImage *Frame = nullptr;
    // Zones to outline (in pixels of the displayed size); none when nil.
    const std::vector<ZoneRect> *ZoneOutlines = nullptr;
    // The displayed size the zones are measured in; the target's size when empty.
    QSize Displayed;
};

// Draws Picture (nil or empty: nothing) stretched into Target; a picture that cannot be drawn here (a metafile)
// shows the picture painter's placeholder.
void PaintPlacedImage(QPainter &painter, const TPicture *picture, const QRect &target,
                      const TMyyImagePaintOptions &options = {});

// A page background alone (a page shown without its text): the background colour, or the background picture
// tiled from the view's corner.
#pragma once

#include "foundation/Colors.h"

#include <QWidget>

class TVekoggetto;

class TVeksfondo : public QWidget {
    Q_OBJECT
public:
    explicit TVeksfondo(QWidget *parent = nullptr);

    TColor Color = 0xFFFFFF;
    // The picture object tiled (not owned; nil: the colour alone).
    const TVekoggetto *Picture = nullptr;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The about box TFabout: the start-up splash of both programs and the box of "&Info...". It shows the logos and
// the version and scrolls a text through its picture area after a click on a logo; what shows when is decided
// by TAboutModel (u3aboutsModel.h).
#pragma once

#include "writer/shared/u3aboutsModel.h"

#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QTimer>
#include <functional>

class QFrame;
class QPushButton;

// A picture of the box that reports clicks to the box.
class TAboutImage : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> OnClick, OnDoubleClick, OnMouseDown;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};

class TFabout : public QDialog {
    Q_OBJECT
public:
    // ProgramFile: the program whose version record is shown; MainWindowExists: opened from the menu.
    TFabout(const std::string &programFile, bool mainWindowExists, bool reader = false, QWidget *parent = nullptr);

    TAboutModel Model;

    TAboutImage *ImagePellio, *ImageCorvane, *Image1, *Image2, *Image3, *Image4, *ImageSS, *ImageOx, *ImageRd;
    QFrame *Shape1;
    QLabel *labelv, *LabelWeb;
    QPushButton *BOk;
    QTimer Timer1;

    // Opened from "&Info...": "OK" shows.
    void ShowAsInfoBox();
    // The main window's first showing: the splash takes its loading look.
    void MainWindowShown();
    // Low-colour screens (8 bits or fewer) show the plain look; set from the screen at creation.
    bool LowColour = false;

    void CloseClick();
    void ImageCorvaneClick();
    void ImagePellioClick();
    void Timer1Timer();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void startScrolling(TAboutModel::Scroll which);
    void applyModel();

    bool mainWindowExists_;
    QImage bitmap_; // the scrolling area while a text scrolls
};

/*
 * Draws an information box that also serves as a splash picture, and scrolls lines of text in it
 * when a logo is clicked. Clicks, keys and window events go to the model, and applyModel then
 * copies the model's flags to the widgets, so it has to follow each change of state. While text
 * scrolls, a timer asks the model for the lines of the next step, draws them into an off-screen
 * image and requests a repaint, which copies that image onto the box. Closing or finishing stops
 * the timer.
 */
#include "u3abouts.h"

#include "platform/Win1252.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

namespace {

// The box's pictures are drawn here rather than shipped: a rounded plate with the name on it.
QPixmap plate(QSize size, QColor from, QColor to, const QString &text, int pointSize)
{
    QPixmap p(size);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    QLinearGradient grad(0, 0, 0, size.height());
    grad.setColorAt(0, from);
    grad.setColorAt(1, to);
    g.setBrush(grad);
    g.setPen(Qt::NoPen);
    g.drawRoundedRect(QRectF(0, 0, size.width(), size.height()), 10, 10);
    QFont f("Arial", pointSize, QFont::Bold);
    g.setFont(f);
    g.setPen(Qt::white);
    g.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, text);
    return p;
}

TAboutImage *image(QWidget *parent, const QRect &rect, const QPixmap &pixmap = {})
{
    auto *i = new TAboutImage(parent);
    i->setGeometry(rect);
    if (!pixmap.isNull())
        i->setPixmap(pixmap);
    return i;
}

} // namespace

// OnMouseDown comes before the other handlers. With none set, the press goes on to the parent box.
void TAboutImage::mousePressEvent(QMouseEvent *event)
{
    // A picture with a click of its own keeps the press, which would otherwise reach the box and close it.
    if (OnMouseDown)
        OnMouseDown();
    else if (OnClick || OnDoubleClick)
        event->accept();
    else
        QLabel::mousePressEvent(event);
}

void TAboutImage::mouseReleaseEvent(QMouseEvent *event)
{
    // A click counts only when the button is released inside the picture, so dragging off it
    // cancels.
    if (OnClick && rect().contains(event->position().toPoint()))
        OnClick();
    else
        QLabel::mouseReleaseEvent(event);
}

void TAboutImage::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (OnDoubleClick)
        OnDoubleClick();
    else
        QLabel::mouseDoubleClickEvent(event);
}

TFabout::TFabout(const std::string &programFile, bool mainWindowExists, bool reader, QWidget *parent)
    : QDialog(parent), mainWindowExists_(mainWindowExists)
{
    setWindowTitle("Corvane Quillmere");
    setFixedSize(420, 300);
    Model.Reader = reader;
    // Eight bits per pixel, 256 colours, or fewer count as low colour. Without a screen the
    // default stays.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        LowColour = screen->depth() <= 8;

    // The backdrop is made first because later siblings lie above earlier ones; the logos and the
    // loading text must be on top of it.
    Image2 = image(this, QRect(0, 0, 420, 232),
                   plate(QSize(420, 232), QColor(40, 70, 130), QColor(150, 180, 220), "Quillmere", 28));
    ImagePellio = image(this, QRect(20, 20, 120, 80),
                        plate(QSize(120, 80), QColor(200, 90, 40), QColor(240, 170, 60), "Pellio", 16));
    ImageCorvane = image(this, QRect(280, 20, 120, 60),
                         plate(QSize(120, 60), QColor(30, 30, 30), QColor(90, 90, 90), "Corvane", 13));
    Image1 = image(this, QRect(150, 20, 120, 80));
    ImageRd = image(this, QRect(150, 20, 120, 80),
                    plate(QSize(120, 80), QColor(30, 110, 70), QColor(90, 180, 120), "Glassleaf", 13));
    Image4 = image(this, QRect(20, 110, 380, 112));
    ImageSS = image(this, QRect(110, 190, 200, 30));
    ImageSS->setText("Loading in progress...");
    ImageSS->setAlignment(Qt::AlignCenter);
    ImageOx =
        image(this, QRect(184, 100, 53, 73), plate(QSize(53, 73), QColor(120, 60, 20), QColor(200, 140, 60), "Ox", 12));
    Image3 = image(this, QRect(398, 278, 17, 17));
    Shape1 = new QFrame(this);
    Shape1->setGeometry(15, 105, 390, 122);
    Shape1->setFrameShape(QFrame::Box);
    labelv = new QLabel(this);
    labelv->setGeometry(20, 240, 200, 20);
    LabelWeb = new QLabel("www.corvane.example", this);
    LabelWeb->setGeometry(20, 262, 200, 20);
    BOk = new QPushButton("OK", this);
    BOk->setGeometry(320, 252, 80, 28);
    // This label is never shown. Its rectangle marks where the scrolling text is painted, and a
    // visible widget there would cover it.
    Image4->hide();
    Image1->hide();

    // Every part but the logos closes the box.
    ImagePellio->OnClick = [this] { ImagePellioClick(); };
    ImageCorvane->OnClick = [this] { ImageCorvaneClick(); };
    // Image1 has two roles: a click starts the product information and a double click the
    // acknowledgements.
    Image1->OnClick = [this] { ImageCorvaneClick(); };
    Image1->OnDoubleClick = [this] { ImagePellioClick(); };
    for (TAboutImage *closes : {Image2, Image4, ImageSS})
        closes->OnClick = [this] { CloseClick(); };
    // An empty handler still counts as a handler, so the press is kept here and the box stays
    // open.
    Image3->OnClick = [] {};
    connect(BOk, &QPushButton::clicked, this, [this] {
        Timer1.stop();
        accept();
    });
    // 18 milliseconds a step gives about 55 steps a second.
    Timer1.setInterval(18);
    connect(&Timer1, &QTimer::timeout, this, &TFabout::Timer1Timer);

    // The version label is read only after the model has been given the program file.
    Model.FormCreate(programFile);
    labelv->setText(QString::fromStdString(Model.VersionLabel()));
    applyModel();
}

void TFabout::ShowAsInfoBox()
{
    Model.BOkVisible = true;
    applyModel();
}

void TFabout::MainWindowShown()
{
    mainWindowExists_ = true;
    Model.MainWindowShown();
    applyModel();
    // Repaints immediately, without waiting for the event loop.
    repaint();
}

void TFabout::applyModel()
{
    ImagePellio->setVisible(Model.ImagePellioVisible);
    Image1->setVisible(Model.Image1Visible);
    Image2->setVisible(Model.Image2Visible);
    ImageSS->setVisible(Model.ImageSSVisible);
    // White stands out on the splash picture only; without it the text is drawn on the window's own colour.
    ImageSS->setStyleSheet(Model.Image2Visible ? "color: white; font: bold 10pt 'Arial';"
                                               : "color: palette(window-text); font: bold 10pt 'Arial';");
    Shape1->setVisible(Model.Shape1Visible);
    ImageOx->setVisible(Model.ImageOxVisible);
    ImageRd->setVisible(Model.ImageRdVisible);
    BOk->setVisible(Model.BOkVisible);
    // The model decides whether the background is erased, from the colour depth and whether the
    // main window exists, so this is set again whenever either may have changed.
    setAutoFillBackground(Model.ErasesBackground(LowColour, mainWindowExists_));
}

void TFabout::showEvent(QShowEvent *event)
{
    Model.FormShow(LowColour, mainWindowExists_);
    applyModel();
    QDialog::showEvent(event);
}

void TFabout::changeEvent(QEvent *event)
{
    // Activation changes are also sent when the window loses focus, so isActiveWindow keeps only
    // the gain. The model is asked last and has the final say on whether a redraw is needed.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && Model.FormActivate()) {
        applyModel();
        update();
    }
    QDialog::changeEvent(event);
}

void TFabout::closeEvent(QCloseEvent *event)
{
    Model.FormClose();
    Timer1.stop();
    bitmap_ = QImage();
    QDialog::closeEvent(event);
}

void TFabout::CloseClick()
{
    Timer1.stop();
    accept();
}

void TFabout::ImageCorvaneClick()
{
    startScrolling(TAboutModel::Scroll::ProductInformation);
}

void TFabout::ImagePellioClick()
{
    startScrolling(TAboutModel::Scroll::Acknowledgements);
}

void TFabout::startScrolling(TAboutModel::Scroll which)
{
    // The model may answer a click by closing the box, and then neither the image nor the timer is
    // started.
    if (Model.StartScrolling(which) == TAboutModel::ClickResult::Close) {
        accept();
        return;
    }
    applyModel();
    // The image has the size of the hidden label, 380 by 112, so lines that are partly outside it
    // are clipped at its edges as they scroll.
    bitmap_ = QImage(Image4->size(), QImage::Format_RGB32);
    Timer1.start();
}

void TFabout::Timer1Timer()
{
    std::vector<TAboutModel::Line> lines;
    // A false result means that the text has run out: the image is dropped, and applyModel brings
    // back the widgets for the model's new state.
    if (!Model.TimerStep(lines)) {
        Timer1.stop();
        bitmap_ = QImage();
        applyModel();
        update();
        return;
    }
    if (bitmap_.isNull())
        return;
    // Each step redraws from a blank image, or the lines of the step before would remain as
    // smears.
    bitmap_.fill(Qt::white);
    QPainter g(&bitmap_);
    g.setFont(QFont("Arial", Model.PointSize()));
    g.setPen(Qt::black);
    for (const TAboutModel::Line &l : lines)
        g.drawText(QRect(0, l.y, bitmap_.width(), Model.LineHeight()), Qt::AlignHCenter | Qt::AlignTop,
                   plat::toQString(l.text));
    // The painter is ended before the image is used elsewhere, and only the text area is
    // repainted.
    g.end();
    update(Image4->geometry());
}

void TFabout::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    // Child widgets are painted above the box, so the text shows only where no visible child
    // covers it. Both conditions matter, as the image may be gone while the model still scrolls.
    if (!bitmap_.isNull() && Model.Scrolling()) {
        QPainter g(this);
        g.drawImage(Image4->pos(), bitmap_);
    }
}

void TFabout::keyPressEvent(QKeyEvent *event)
{
    // The comparison is exact: Alt together with Shift or Ctrl doesn't count as Alt. The base
    // class still gets the key, so Esc closes the box.
    Model.KeyDown(event->key(), event->modifiers() == Qt::AltModifier);
    applyModel();
    QDialog::keyPressEvent(event);
}

void TFabout::keyReleaseEvent(QKeyEvent *event)
{
    Model.KeyUp();
    applyModel();
    QDialog::keyReleaseEvent(event);
}

void TFabout::mousePressEvent(QMouseEvent *event)
{
    // A click on the box itself, or on its frame, closes it.
    Q_UNUSED(event);
    CloseClick();
}

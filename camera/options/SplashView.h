// The about box: the program's title and version, the maker's lines and the licence, closed with OK. The same
// form serves as the splash at start, which keeps itself open until its timer has run.
#pragma once

#include <QDialog>
#include <QTimer>

#include <string>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace cam {

class TSplashScreen : public QDialog {
public:
    // AboutMode: the label gets the title and the maker's lines.
    TSplashScreen(QWidget *owner, bool aboutMode, const std::string &applicationTitle = "VerEda 3.5");

    QFrame *Panel = nullptr;
    QLabel *lblAbout = nullptr;
    QLabel *Image14 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *Button1 = nullptr;
    QLabel *Image = nullptr;
    QTimer Timer;
    // 0: the form refuses to close while its timer still runs; 1: it closes at once.
    int Tag = 0;

    void done(int result) override;

protected:
    void closeEvent(QCloseEvent *event) override;
};

// Sets the about box up as the about box shows: caption, licence, timer stopped, panel in front, Tag 1.
void PrepareAbout(TSplashScreen &form, const std::string &programFolder);

} // namespace cam

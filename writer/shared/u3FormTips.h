// The tips window TTipForm: one tip about the writer at a time, "&Next >" for another, and whether it opens at the
// next start. It is also the writer's start-up splash. The decisions are TTipModel's (u3FormTipsModel.h).
#pragma once

#include "writer/shared/u3FormTipsModel.h"

#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;

class TTipForm : public QDialog {
    Q_OBJECT
public:
    explicit TTipForm(QWidget *parent = nullptr);

    TTipModel Model;
    QLabel *Header, *DidYouKnow, *TipText, *Picture;
    QCheckBox *ShowAtStart;
    QPushButton *Next, *CloseBtn;
    // F1: the writer's help on this window; unset, F1 does nothing.
    std::function<void()> ShowDialogHelp;

    void NextClick();
    void OkClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showTip();
};

// The writer's splash: the tips window with the built-in tips, captioned "Loading in progress", shown at once.
std::unique_ptr<TTipForm> ShowTipsWindow(const std::string &tipText);

// TOxToolBar97: a toolbar of the main windows that follows the three-way visibility rule (uTB97ext.h).
#pragma once

#include "uTB97ext.h"

#include <QToolBar>

class TOxToolBar97 : public QToolBar {
    Q_OBJECT
public:
    explicit TOxToolBar97(const QString &title, QWidget *parent = nullptr);

    TVisibleMode VisibleMode() const { return rule_.VisibleMode(); }
    bool Disabled() const { return rule_.Disabled(); }
    void SetVisibleMode(TVisibleMode value) { rule_.SetVisibleMode(value); }
    void SetDisabled(bool value) { rule_.SetDisabled(value); }

private:
    TOxToolBar97Rule rule_;
};

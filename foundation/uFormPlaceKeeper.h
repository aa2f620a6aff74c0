// Keeps a form's place under the program's "forms" key (uFormPlace.h): the stored place is taken when the form is
// first shown, and the place is written whenever it is hidden (closed, or ended as a dialog) while keeping is on.
#pragma once

#include <QObject>

#include <string>

class QWidget;

class TFormPlaceKeeper : public QObject {
    Q_OBJECT
public:
    // Owned by the form.
    TFormPlaceKeeper(QWidget &form, std::string formName);
    // Off after the kept places were reset, so that closing does not write them again.
    bool Keep = true;
    // Only the stored position is taken when the form shows; its size stays its own.
    bool PositionOnly = false;
    // The form's keeper, if it has one.
    static TFormPlaceKeeper *Of(const QWidget &form);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget &form_;
    std::string name_;
    bool placed_ = false;
};

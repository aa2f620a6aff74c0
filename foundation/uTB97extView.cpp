/*
 * Passes the rule's look to the Qt toolbar whenever it is applied.
 */
#include "uTB97extView.h"

TOxToolBar97::TOxToolBar97(const QString &title, QWidget *parent) : QToolBar(title, parent)
{
    rule_.OnApply = [this](const TToolbarLook &look) {
        setVisible(look.Visible);
        setEnabled(look.Enabled);
    };
}

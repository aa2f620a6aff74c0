#include "platform/FormLayouts.h"

#include <QLayout>
#include <QWidget>

namespace plat {

void RefreshFormLayouts(QWidget *root)
{
    // A layout keeps the size of each widget it holds apart from its own measures: the widgets forget theirs too.
    for (QWidget *widget : root->findChildren<QWidget *>())
        widget->updateGeometry();
    for (QLayout *layout : root->findChildren<QLayout *>())
        layout->invalidate();
}

} // namespace plat

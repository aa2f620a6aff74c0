#include "platform/FormLayouts.h"

#include <QLayout>
#include <QWidget>

namespace plat {

void RefreshFormLayouts(QWidget *root)
{
    for (QLayout *layout : root->findChildren<QLayout *>())
        layout->invalidate();
}

} // namespace plat

/*
 * Opens the search window for a request, creating it once per host window and finding that same
 * child again afterwards.
 */
#include "writer/dialogs/search/SearchDialogs.h"

#include "writer/dialogs/search/SearchWindowView.h"

#include <QWidget>

void RegisterSearchDialogs(TDialogFactory &factory)
{
    factory.Register<SearchDialog, TFcerca>([](TDialogHostBase &host, const TSearchRequest &request) {
        QWidget *window = host.Window();
        auto *search = window->findChild<TFcerca *>(QString(), Qt::FindDirectChildrenOnly);
        if (!search) {
            search = new TFcerca(request.Replace, window);
            // Closing merely hides the dialog, so the next request finds it with its fields and
            // histories kept.
            search->setAttribute(Qt::WA_DeleteOnClose, false);
        }
        if (request.OnTop)
            search->setWindowFlag(Qt::WindowStaysOnTopHint, *request.OnTop);
        search->ShowTab(request.Tab);
        search->show();
        search->raise();
        return search;
    });
}

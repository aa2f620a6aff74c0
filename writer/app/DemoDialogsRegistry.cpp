#include "writer/app/DemoDialogs.h"

#include "frames/uVekCornice.h"
#include "writer/app/u3demo.h"

#include <QToolBar>
#include <QWidget>

#include <memory>

TFdemo *ShownDemo(QWidget &window)
{
    return window.findChild<TFdemo *>(QString(), Qt::FindDirectChildrenOnly);
}

void RegisterDemoDialogs(TDialogFactory &factory)
{
    factory.Register<DemoDialog, TFdemo>([](TDialogHostBase &host, const TDemoRequest &request) {
        QWidget *window = host.Window();
        std::unique_ptr<TFdemo> made;
        TFdemo *demo = ShownDemo(*window);
        if (!demo) {
            made = std::make_unique<TFdemo>(*request.Main, window);
            demo = made.get();
        }
        demo->LoadDocument(request.Document);
        demo->Preview->Navigator.ShowCoverPage();
        demo->Main->setVisible(true);
        // Shown again as a modal window: a "DemoWindow" link may have shown it as a window of its own.
        demo->hide();
        return RunModally(*demo, host.Modal());
    });
}

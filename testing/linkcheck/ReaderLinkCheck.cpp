// Linked from every object file of the reader's libraries and nothing else: it builds only while the code both
// programs share reaches no writer-only symbol (saving, reference removal, undo and redo, editing, import,
// export). Run, it shows a page of a new document in a text box as the reader would.
#include "document/EngineServices.h"
#include "document/uVekset.h"
#include "objects/uMyyForms.h"
#include "objects/uMyyImage.h"
#include "objects/uMyyMultimedia.h"
#include "objects/uMyyTable.h"
#include "platform/ByteStream.h"
#include "platform/QtPrompter.h"
#include "textbox/TextMeasurer.h"
#include "textbox/uVekboxView.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    plat::InstallGuiServices(plat::services());
    InstallTextBoxFactory();
    InstallImageControl();
    InstallTableControl();
    InstallFormControls();
    InstallMediaControls();
    TVekset document;
    document.New();
    TVekbox box(&document, ScreenMeasurer());
    box.resize(300, 200);
    plat::MemoryStream text(std::string("<Z S0 >A page shown by the reader's libraries alone.") + '\0');
    box.Model().LoadText(0, &text, nullptr, nullptr);
    if (box.Model().LayoutAll(300) <= 0 || box.grab().isNull()) {
        std::fprintf(stderr, "the page was not shown\n");
        return 1;
    }
    return 0;
}

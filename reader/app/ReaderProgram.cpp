#include "reader/app/ReaderProgram.h"

#include "convert/uVekrtfText.h"
#include "document/EngineSlots.h"
#include "foundation/FoundationSlots.h"
#include "foundation/ProgramSwitches.h"
#include "foundation/QtMediaPlayer.h"
#include "foundation/SecretService.h"
#include "frames/FrameSetSlots.h"
#include "objects/ObjectSlots.h"
#include "pageview/PageSpellingSlots.h"
#include "platform/EndSignals.h"
#include "platform/QtPrompter.h"
#include "platform/Services.h"
#include "reader/app/u3MainFormReader.h"
#include "textbox/TextBoxSlots.h"
#include "writer/shared/u3email.h"

#include <QAction>
#include <QCoreApplication>

namespace {

// The reader shows and prints pages but edits nothing: these slots stay empty on purpose.
plat::HookSlots editingSlots()
{
    plat::HookSlots all;
    for (const plat::HookSlots &part : {EngineWriterSlots(), TextEditSlots(), BoxEditingSlots(), FrameSetEditingSlots(),
                                        ObjectEditingSlots(), PageSpellingSlots()})
        plat::AppendSlots(all, part);
    return all;
}

} // namespace

void InstallReaderProgram(plat::Services &services)
{
    plat::InstallGuiServices(services);
    SetIdentity(ProgramIdentity::readerProgram());
    InstallReaderServices();
    InstallRtfCopy();
    InstallMailSettingsDialog();
    InstallQtMediaPlayer();
    secrets::InstallSecretService();
    for (const plat::HookSlot &slot : editingSlots())
        plat::MarkNotInThisProgram(slot.Name);
    plat::MarkProgramStarted();
}

void EndReaderOnSignals(plat::EndSignals &ends, TMainFormReader &window)
{
    ends.Connect([&window] {
        plat::EndThroughExit([&window] {
            window.ExitAction->trigger();
            // The program ends here whatever Exit left open: a window that outlives the main one (the tips, a tool
            // window of its own) or a close refused. Exit's status; quit would ask the windows again.
            QCoreApplication::exit(0);
        });
    });
}

plat::HookSlots ReaderProgramSlots()
{
    plat::HookSlots all = plat::PlatformSlots();
    for (const plat::HookSlots &part :
         {EngineSlots(), editingSlots(), TextCopySlots(), FormMailSlots(), MediaPlayerSlots(), SecretStoreSlots()})
        plat::AppendSlots(all, part);
    return all;
}

#include "writer/app/WriterProgram.h"

#include "convert/TextImportSlots.h"
#include "convert/uVekrtf.h"
#include "document/EngineSlots.h"
#include "foundation/FoundationSlots.h"
#include "foundation/OxSpellerDialogView.h"
#include "foundation/OxSpellers.h"
#include "foundation/ProgramSwitches.h"
#include "foundation/QtMediaPlayer.h"
#include "frames/FrameSetSlots.h"
#include "frames/uVekCorniceWrite.h"
#include "objects/ObjectSlots.h"
#include "pageview/PageSpellingSlots.h"
#include "pageview/uVekPageSpellCheck.h"
#include "platform/EndSignals.h"
#include "platform/FirstPaint.h"
#include "platform/ProgramFolder.h"
#include "platform/QtPrompter.h"
#include "platform/Services.h"
#include "textbox/TextBoxSlots.h"
#include "textbox/uUndoBox.h"
#include "writer/app/u3MainForm.h"
#include "writer/dialogs/choosers/PagePickerView.h"
#include "writer/dialogs/print/PrintDialogModel.h"
#include "writer/shared/u3email.h"

#include <QAction>
#include <QCoreApplication>

void InstallWriterProgram(plat::Services &services)
{
    plat::InstallGuiServices(services);
    plat::InstallFirstPaintReport(services);
    SetIdentity(ProgramIdentity::writer());
    InstallWriterServices();
    EngineServices &engine = Engine();
    InstallDocumentWriter(engine);
    InstallFrameSetBlockWriter(engine);
    InstallUndoHistoryBox();
    InstallRtfClipboard();
    InstallSpellerDialogView();
    InstallPagePicker();
    InstallMailSettingsDialog();
    InstallQtMediaPlayer();
    // The installed hunspell dictionaries are the speller's languages; the user's words go to the program folder.
    RegisterInstalledDictionaries(SystemDictionaryFolder, plat::programFolder(Identity().program) + "CUSTOM.DIC");
    plat::MarkProgramStarted();
}

std::unique_ptr<TMainForm> StartWriterWindow(const std::vector<std::string> &args)
{
    auto form = std::make_unique<TMainForm>();
    InstallPageSpelling(*form->SpellChecker());
    plat::ReportFirstPaint(*form);
    form->Start(args);
    return form;
}

void EndWriterOnSignals(plat::EndSignals &ends, TMainForm &window)
{
    ends.Connect([&window] {
        plat::EndThroughExit([&window] {
            window.Files->Items.Exit->trigger();
            // The program ends here whatever Exit left open: a window that outlives the main one (the tips, a tool
            // window of its own) or a close refused. Exit's status; quit would ask the windows again.
            QCoreApplication::exit(0);
        });
    });
}

plat::HookSlots WriterProgramSlots()
{
    plat::HookSlots all = plat::PlatformSlots();
    for (const plat::HookSlots &part :
         {EngineSlots(), TextEditSlots(), TextCopySlots(), BoxEditingSlots(), FrameSetEditingSlots(), FormMailSlots(),
          ObjectEditingSlots(), TextImportSlots(), PageSpellingSlots(), MediaPlayerSlots(), SpellerDialogSlots()})
        plat::AppendSlots(all, part);
    // The page picker's slot belongs to the print and export dialogs, which the reader shares without it.
    all.push_back(plat::SlotOf("PagePickerService::Pick", &PagePickerService::Pick));
    return all;
}

// What Penmoor's main window lends the dialogs it opens by id: the one TDialogHost of the window
// (`TMainForm::DialogHost`), over the window's document, page host, modal runner and help.
#pragma once

#include "writer/app/WindowPorts.h"
#include "writer/dialogs/parts/DialogFactory.h"

namespace writerapp {

class TWriterDialogHost : public TDialogHost {
public:
    TWriterDialogHost(TDocumentWindow &window, TWindowFrame &frame, TWindowParts &parts, TProgramSettings &settings)
        : window_(window), frame_(frame), parts_(parts), settings_(settings)
    {
    }

    QWidget *Window() override;
    // Read when a dialog runs, so a runner set later (a test's) is the one used.
    TRunModal Modal() override;
    std::function<void()> DialogHelp() override;
    TVekset &Document() override;
    TInsiemeCornici *PageHost() override;
    TVekbox *CurrentBox() override;
    void SetModified() override;
    void ReloadPage() override;
    std::optional<std::string> FindFile() override;
    std::optional<TVekPictureResult> PickPicture(TVekoggetto *current) override;
    // An image reference (kind 21) takes a picture of the document's album, a page, file or main-object reference
    // (22 to 24) a page, address or embedded file of the link dialog in its pick mode (a new address joins the
    // document). The window is not ready meanwhile; in help mode nothing happens.
    void PickReference(int kind, std::int32_t &ref) override;
    void ShowPage(TVekoggetto &page) override;
    TVekoggetto *ChooseObject(int mode, int tab, TVekoggetto *start) override;
    void ShowPasswords() override;
    void SaveAs() override;
    void AddRecentPage(TVekoggetto &page) override;
    void InsertPageCopy(const std::string &text, const std::string &background, bool caretToStart) override;
    void InsertAtCaret(std::unique_ptr<TVekoggetto> object) override;
    void ShowImageEditorOptions() override;
    void FollowLink(TVekoggetto &link) override;
    void ShowFileLink(TVekoggetto &file) override;
    void CloseLinkExplorer() override;
    TVekset *ComponentLibrary() override;
    bool OffersCustomComponents() override;
    TConvertHost Converters() override;

private:
    TDocumentWindow &window_;
    TWindowFrame &frame_;
    TWindowParts &parts_;
    TProgramSettings &settings_;
};

// Registers every dialog of the writer in its factory; called by the program's composition root.
void RegisterWriterDialogs(TDialogFactory &factory);

} // namespace writerapp

// The image editing dialog's logic: a picture of the document edited in an outside program (the associated one
// or an image plug-in), or a new picture made by a text or object plug-in, taken back when the program ends or
// when the author applies it. Widget-free; the window is TFeditImg (u3editImgView.h).
#pragma once

#include "writer/dialogs/pictures/ExternalEdit.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TFeditImgModel {
public:
    enum Modes : int { Associated = 0, ImagePlugin = 1, TextPlugin = 2, ObjectPlugin = 3 };
    enum Scope : int { ThisPicture = 0, EveryUse = 1 };
    // The modal result after the program ended following an abort (the window never sees it: stopping the
    // watch silences that end).
    static constexpr int ResultEndedAfterAbort = 3;

    explicit TFeditImgModel(TVekset &document) : doc_(document) {}
    TVekset &Document() const { return doc_; }

    // ---- inputs
    int Mode = Associated;
    TVekoggetto *PictureObject = nullptr; // the picture on a page (modes 0 and 1)
    TVekoggetto *ImageObject = nullptr;   // its picture
    std::string PluginProgram;
    std::vector<std::string> PluginParams; // each one argument
    int EditScope = EveryUse;

    // ---- what the window lends
    // Around a change of one picture on a page: the undo backup before, the repaint after.
    std::function<void(TVekoggetto &)> BeforeEdit, AfterEdit;
    std::function<void()> Relayout;
    // Modes 2 and 3: the selection goes and the new picture on a page goes in at the caret.
    std::function<void(std::unique_ptr<TVekoggetto>)> InsertAtCaret;
    // A bitmap the program wrote instead of the file: its converted file, empty when refused. Unset: GIF.
    std::function<std::string(const std::string &bitmap)> ConvertBitmap;
    // "&Options...": the program options where image editors are defined; unset, the button does nothing.
    std::function<void()> ShowOptions;
    // The dialog closes with this result (1 OK, 2 Cancel).
    std::function<void(int)> Closed;

    // ---- the window's state
    bool OptionsVisible() const { return Mode == Associated; }
    bool ScopeVisible() const { return Mode == Associated || Mode == ImagePlugin; }
    // Modes 2 and 3 start by themselves shortly after showing.
    bool StartsByItself() const { return Mode == TextPlugin || Mode == ObjectPlugin; }
    std::string Caption() const;
    bool Running() const { return edit_.Running(); }
    bool ApplyEnabled() const { return edit_.Running(); }
    const std::string &EditFile() const { return editFile_; }
    std::string Status;
    int Result = 0; // 0 while open

    // OK: writes the file and starts the program (`form` is the window the end notice belongs to). False, after
    // the hint, when nothing started.
    bool Start(QObject *form);
    // "Apply": takes the file as it is now; the program's later end changes nothing.
    void Apply();
    // "Cancel": an edit that runs is aborted; nothing changes.
    void Cancel();

private:
    void ended();
    // Takes the edited file into the document; False (after a report) when it could not be taken.
    bool take();
    void close(int result);
    TVekset &doc_;
    TExternalEdit edit_;
    std::string editFile_;
};

// The style-import dialog's logic: a ".vek" file read into a private document, its styles listed with ticks, and
// on OK every ticked style copied into the open document unless an equal one is there (names made unique).
// Widget-free.
#pragma once

#include "document/uVekset.h"

#include <memory>
#include <string>
#include <vector>

namespace styles {

class TFimpStiliModel {
public:
    static constexpr const char *kCaption = "Import styles:";

    explicit TFimpStiliModel(TVekset &target);
    ~TFimpStiliModel();

    // The file typed or chosen: a ".vek" file (any case) that exists is read, once; anything else empties the
    // list. True when the file counts.
    bool SelectFile(const std::string &path);
    const std::string &LoadedFile() const { return loaded_; }
    bool PanelShown() const { return !loaded_.empty(); }

    // The private document's styles, with their ticks.
    const std::vector<TVekoggetto *> &Styles() const { return styles_; }
    std::vector<bool> Ticked;
    // Ticks every style that can be imported, or none.
    void SetAll(bool on);
    // The letters of a listed style's name that the open document's code page lacks (the other book may be of
    // another): empty for a style that can be imported; one that cannot is listed with them and never copied.
    const QString &Lacking(std::size_t index) const { return lacking_[index]; }
    bool Importable(std::size_t index) const { return lacking_[index].isEmpty(); }
    // The list's line of a listed style: its name as its own book reads it, and for a style that cannot be
    // imported, why.
    QString Line(std::size_t index) const;
    // The words that tell why a listed style cannot be imported (the refusal of the document's code page).
    std::string WhyNotImported(std::size_t index) const;
    bool OkEnabled() const;
    // Copies the ticked styles in list order; the number copied (equal styles are skipped).
    int Ok();
    int ModalResult = 0;

    TVekset &Private() { return *private_; }

    // "Search": the typed path's folder part (empty without one) and its name part.
    struct TTypedPath {
        std::string Folder;
        std::string Name;
    };
    static TTypedPath SplitTyped(const std::string &typed);
    // The list line Name finds among Captions: the same name (without case), else the first that starts with it,
    // else the first that holds it; -1 when none or Name is empty.
    static int FindCaption(const std::vector<std::string> &captions, const std::string &name);

private:
    TVekset &target_;
    std::unique_ptr<TVekset> private_;
    std::string loaded_;
    std::vector<TVekoggetto *> styles_;
    std::vector<QString> lacking_;
};

} // namespace styles

// The small choosers' logic: the choice list (an index, -1 for none), the new-hypertext chooser (a template or an
// existing ".vek" document, or nothing for an empty one) and the open-HTML choice (how to import a plain page,
// or what to do with a page exported from a hypertext). Widget-free.
#pragma once

#include <functional>
#include <string>
#include <vector>

// The folder Name in the program folder; when that does not exist, Name among the writer's installed resources
// (platform/ShippedFolders.h) when it is there, else Name in the program folder cut after its fourth "/" from the
// end.
std::string FolderBesideProgram(const std::string &programFolder, const std::string &name);

// TFlist: the entry chosen; -1 with nothing selected.
struct TFlistModel {
    std::vector<std::string> Items;
    int ItemIndex = -1;
    int Result = -1;
    bool Accepted = false;
    void Ok()
    {
        Result = ItemIndex >= 0 && ItemIndex < static_cast<int>(Items.size()) ? ItemIndex : -1, Accepted = true;
    }
    void DoubleClick(int index)
    {
        ItemIndex = index;
        Ok();
    }
};

// TFNewHyp: ChosenPath after OK, empty for a new empty document.
class TFNewHypModel {
public:
    enum class Tab { Template, Existing, New };
    static constexpr const char *kTemplatesFolder = "HypTemplates";

    std::string ChosenPath;
    Tab Active = Tab::Template;
    std::string Selected; // the selected file of the active list
    // Loads a file into the preview; empties it for an empty path.
    std::function<void(const std::string &path)> Preview;

    // The templates folder: "HypTemplates" in the program folder, else beside the program's folder cut after its
    // fourth "/" from the end.
    static std::string TemplatesFolder(const std::string &programFolder);

    void Show();
    void Select(const std::string &path);
    bool OkEnabled() const;
    bool Ok();

private:
    std::string previewed_;
};

// TFScegliApriHtml: Choice 0-2 for a plain page, 3-6 for a page whose hypertext is known.
class TFScegliApriHtmlModel {
public:
    std::string SourceDocument;
    int KindIndex = 0; // RGkind
    int VekIndex = 0;  // RGvek
    int Choice = 0;

    bool KindVisible() const { return SourceDocument.empty(); }
    bool SearchVisible() const;
    std::string Explanation() const;
    // False when the not-found question was answered No: the dialog stays open.
    bool Ok();
};

/*
 * Collects the lines of a contents list from either a sortable flat list of pages or the
 * document's ordered tree, and reads an anchor number from text. Load fills both sources; Ok then
 * rebuilds Lines from the one Active names.
 */
#include "writer/dialogs/pages/ContentsModel.h"

#include <charconv>

TFindiceModel::TFindiceModel(TVekset *document) : Tree(document)
{
    PageList.LinkedVekset = document;
    PageList.Objects = testoHtml;
    Tree.Objects = testoHtml;
}

void TFindiceModel::Load()
{
    Tree.Editable = false;
    Tree.Reload();
    PageList.Reload();
    PageList.Sort(0);
}

void TFindiceModel::Ok()
{
    Lines.clear();
    if (Active == Tab::Predefined) {
        Lines = Tree.GetOutline();
        return;
    }
    // Items are walked in their current sort order, which becomes the order of the lines.
    for (int i = 0; i < static_cast<int>(PageList.Items.size()); ++i)
        if (!SelectedOnly || Selected.count(PageList.Items[static_cast<std::size_t>(i)].Id))
            if (TVekoggetto *page = PageList.ItemObject(i))
                Lines.push_back({"1.", page});
}

int TFancoraModel::Parse(const std::string &text)
{
    long long value = 0;
    const char *begin = text.data(), *end = text.data() + text.size();
    while (begin < end && *begin == ' ')
        ++begin;
    // Parsing must reach the end: "12a" stops at "a" and gives 0.
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || ptr != end || value < INT32_MIN || value > INT32_MAX)
        return 0;
    return static_cast<int>(value);
}

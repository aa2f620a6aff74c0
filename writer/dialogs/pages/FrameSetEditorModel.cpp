/*
 * Stores an edited frame map in a document, and lists and compares template folders. The functions
 * share no state; the map function takes ownership of the new map and stamps the page when
 * something has changed.
 */
#include "writer/dialogs/pages/FrameSetEditorModel.h"

#include "document/VekHeader.h"
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "platform/Win1252.h"

#include <algorithm>
#include <filesystem>

bool StoreEditedFrameMap(TVekset &document, TVekoggetto &page, std::unique_ptr<TVekoggetto> newMap)
{
    TVekoggetto *old = document.PageFrameSet(page.Number);
    if (!old && !newMap)
        return false;
    if (old) {
        // The slot number is read before Clear empties the old map, so that the new one can take
        // the same slot and the page's reference to it stays right.
        const std::int32_t slot = old->Number;
        old->Clear();
        if (newMap)
            document.Objects().Register(std::move(newMap), slot);
        else
            vek::PageEdit(page).SetFrameSet(-1);
    } else {
        TVekoggetto *made = document.Objects().Register(std::move(newMap));
        vek::PageEdit(page).SetFrameSet(made->Number);
    }
    page.SetRevision(document.Header().saveCounter());
    return true;
}

std::vector<std::string> FrameTemplateFiles(const std::string &folder)
{
    std::vector<std::string> files;
    std::error_code ec;
    // Errors go into ec instead of being thrown, and any error ends the loop with the names found
    // so far.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (it->is_regular_file(ec) && plat::lowerAscii(it->path().extension().string()) == ".frm")
            files.push_back(name);
    }
    std::sort(files.begin(), files.end());
    return files;
}

bool SameTemplateFolder(const std::string &a, const std::string &b)
{
    const auto norm = [](std::string s) {
        s = plat::lowerCase(s);
        // "/Forms" and "/forms/" both become "/forms/".
        if (s.empty() || s.back() != '/')
            s += '/';
        return s;
    };
    return norm(a) == norm(b);
}

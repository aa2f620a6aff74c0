// The frame-set editor's logic without widgets: Ok's step that puts the edited layout into the page's frame map
// (its old slot reused, freed when the layout has no frames left, a first free slot for a page that had none),
// and the ".frm" files of a template folder.
#pragma once

#include <memory>
#include <string>
#include <vector>

class TVekoggetto;
class TVekset;

// NewMap: the frame map made of the edited layout, nil when it has no frames. False when the page had no map and
// gets none (nothing changed).
bool StoreEditedFrameMap(TVekset &document, TVekoggetto &page, std::unique_ptr<TVekoggetto> newMap);

// The layout files (".frm", without case) of a folder, sorted; empty for a folder that cannot be read.
std::vector<std::string> FrameTemplateFiles(const std::string &folder);
// Whether two folders are the same, compared in lower case with a trailing separator.
bool SameTemplateFolder(const std::string &a, const std::string &b);

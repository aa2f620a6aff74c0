// The writer's replacing for the search window: the text the last find selected in the page host's current box
// is replaced as typed text, with its undo entry.
#pragma once

#if !__has_include(<PmWriterSide.h>)
#error "a writer-only header: only the writer's libraries have cmake/writer-side/ on their include path"
#endif

#include "writer/dialogs/search/SearchWindowModel.h"

class TVekCustomFrameSet;

class TReplaceInBox : public TReplaceService {
public:
    explicit TReplaceInBox(TVekCustomFrameSet *frameSet) : frameSet_(frameSet) {}
    void ReplaceSelection(const std::string &with) override;

private:
    TVekCustomFrameSet *frameSet_;
};

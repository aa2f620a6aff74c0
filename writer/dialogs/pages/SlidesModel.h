// The slides dialog's logic: the chain of pages that follows a page (each page's slide seconds and next slide
// page in its record), listed, edited (added one by one or all at once, removed, moved, timed) and written back on
// Ok. Widget-free; the window (`TFslides`) shows the lists and the preview.
#pragma once

#include "document/VekKinds.h"
#include "document/uVekListViewModel.h"

#include <string>
#include <vector>

class TVekoggetto;
class TVekset;

struct TSlide {
    std::string Caption;
    ObjectId Id = NoObject;
    std::string Time; // the "Time" column: seconds as decimal text
};

class TFslidesModel {
public:
    explicit TFslidesModel(TVekset *document);

    TVekoggetto *StartPage = nullptr;
    std::vector<TSlide> Slides; // ListView1
    int Selected = -1;
    TVekListViewModel PageList; // VekListViewPag, sorted by title
    int PageIndex = -1;
    int AddSeconds = 5; // Etempo
    ObjectId PreviewPage = -1;
    bool Accepted = false;

    // Fills the lists from the chain after StartPage; False without a start page (the dialog then cancels).
    bool Show();
    void AddSlide(TVekoggetto *page, int seconds, bool atSelection);
    // "Add selected page": the page selected in the page list before the selected slide, or at the end.
    void AddSelectedPage();
    void AddAllByNumber(); // "All (0,1..)"
    void AddAllByTitle();  // "All (A,B..)"
    void RemoveSelected();
    void MoveUp();
    void MoveDown();
    // A slide dragged onto another: it takes the target's place and stays selected.
    void MoveSlide(int from, int to);
    // A page dropped from the page list onto the slide at Target (-1: below the last one).
    void DropPage(int target);
    // The seconds the selected slide shows (EtempoCorr) and their change.
    int SelectedSeconds() const;
    void SetSelectedTime(const std::string &text);
    // Writes the chain into the page records.
    void Ok();

private:
    TVekset *document_;
    bool loadedEmpty_ = true;
    ObjectId oldEnd_ = NoObject;
    std::int32_t oldEndNext_ = -1;
};

// The slide seconds and the next slide page of a page's record.
std::int16_t SlideSeconds(const TVekoggetto &page);
std::int32_t NextSlide(const TVekoggetto &page);

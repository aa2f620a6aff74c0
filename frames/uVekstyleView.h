// The writer's preview of one paragraph style: a read-only frame set over a small document of its own whose sample
// page is laid out in the style being edited.
#pragma once

#if !__has_include(<PmWriterSide.h>)
#error "a writer-only header: only the writer's libraries have cmake/writer-side/ on their include path"
#endif

#include "frames/uVekCornice.h"

#include <memory>

class TVekstyleView : public TVekCustomFrameSet {
    Q_OBJECT
public:
    // The sample page's text: three paragraphs in style 2 with links, 530 characters with its closing zero.
    static const std::string SampleText;

    explicit TVekstyleView(QWidget *parent = nullptr);
    ~TVekstyleView() override;

    TVekset &StyleDocument() { return *styleDocument_; }
    TVekoggetto *StyleObject() const { return styleObject_; }
    TVektesto *SamplePage() const { return sample_; }

    TFrameNotifyEvent OnStyleChange;

    // Takes a copy of Style (through its snapshot) and shows the sample in it: the sample is shown when it was
    // not, laid out again when it was.
    void SetStyle(const TVekoggetto &style);
    // Copies the previewed style into Style.
    void GetStyle(TVekoggetto &style) const;
    // A fresh style named "Nuovo stile " and a number below 10000; nothing is shown.
    void NewStyle();

    // Page 0 is the sample; any other number shows nothing.
    void SetMainPageNumber(int value) override;

private:
    std::unique_ptr<TVekset> styleDocument_;
    TVekoggetto *styleObject_ = nullptr;
    TVektesto *sample_ = nullptr;
};

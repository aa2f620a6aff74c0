/*
 * Previews one paragraph style on a fixed sample text held in a document of the widget's own. The
 * constructor fills that document with a style object and a sample page before linking the frame
 * set to it. Styles pass in and out as stream snapshots, and the page number decides whether the
 * sample's frame exists.
 */
#include "frames/uVekstyleView.h"

#include "document/EngineServices.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "platform/ByteStream.h"

#include <random>

namespace {

constexpr const char *kFox = "The quick brown fox jumps over the lazy dog.";

void copyObject(const TVekoggetto &from, TVekoggetto &to)
{
    plat::MemoryStream snapshot;
    from.SaveToStream(snapshot);
    // Writing leaves the position at the end, so the load would find nothing without this.
    snapshot.setPosition(0);
    to.LoadFromStream(snapshot);
}

} // namespace

const std::string TVekstyleView::SampleText =
    std::string("<Z S2 >") + kFox + " The quick <$00000000>brown<%> fox jumps over the lazy dog. " + kFox + "<Z S2 >" +
    kFox + " The quick brown fox <$00000000>jumps over the lazy dog. The quick brown fox jumps<%> over " +
    "the lazy dog,  1234567890 times. " + kFox + "<Z S2 >" + kFox +
    " The quick <$00000000>brown<%> fox jumps over the lazy dog. " + kFox + std::string(1, '\0');

TVekstyleView::TVekstyleView(QWidget *parent) : TVekCustomFrameSet(parent), styleDocument_(std::make_unique<TVekset>())
{
    styleDocument_->New();
    std::unique_ptr<TVekoggetto> style = styleDocument_->Objects().NewObject(stileParagrafo);
    style->InitNew();
    styleObject_ = styleDocument_->Objects().Register(std::move(style));
    auto page = styleDocument_->Objects().NewObject(testoHtml);
    page->InitNew();
    page->SetPrimary(std::make_unique<plat::MemoryStream>(SampleText));
    sample_ = dynamic_cast<TVektesto *>(styleDocument_->Objects().Register(std::move(page)));
    SetLinkedVekset(styleDocument_.get());
    ShowNested = false;
    SetReadOnly(true);
    SetSaveOnExit(false);
    SetMainPageNumber(-1);
}

TVekstyleView::~TVekstyleView()
{
    // The frame and the link go while the document still exists: members are destroyed before the
    // base class, which would otherwise be left with a pointer to a freed document.
    SetMainPageNumber(-1);
    SetLinkedVekset(nullptr);
}

void TVekstyleView::SetMainPageNumber(int value)
{
    StoreMainPageNumber(value);
    if (value == 0 && sample_)
        BuildSingleFrame(sample_);
    else
        delete TopFrame.data();
}

void TVekstyleView::SetStyle(const TVekoggetto &style)
{
    // The object is overwritten in place and before either branch below, so the layout already
    // sees the new style.
    copyObject(style, *styleObject_);
    if (MainPageNumber() != 0)
        SetMainPageNumber(0);
    else
        ReformatFramePages();
    if (OnStyleChange)
        OnStyleChange(this);
}

void TVekstyleView::GetStyle(TVekoggetto &style) const
{
    copyObject(*styleObject_, style);
}

void TVekstyleView::NewStyle()
{
    styleObject_->Clear();
    styleObject_->InitNew();
    // Both bounds are included, and no check is made against names given earlier.
    std::uniform_int_distribution<int> number(0, 9999);
    styleObject_->SetName("Nuovo stile " + std::to_string(number(Engine().Random)));
    // Hiding the sample makes the next SetStyle build its frame again instead of only reformatting
    // it.
    SetMainPageNumber(-1);
}

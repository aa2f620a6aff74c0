// Hostile bytes as a transfer stream (any program can put bytes on the clipboard under the private format): the
// staging reader refuses what does not hold together, and what it accepts inserts into a box whose paragraphs
// stay whole and whose text writes back.
#include "FuzzGui.h"
#include "FuzzSupport.h"
#include "document/uVekset.h"
#include "platform/ByteStream.h"
#include "testing/FakePageView.h"
#include "textbox/TextMeasurer.h"
#include "textbox/uVekTextAttributes.h"
#include "textbox/uVekTransfer.h"
#include "textbox/uVekbox.h"

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzzing::scratchFolder();
    fuzzing::quietPrompts();
    fuzzing::guiApplication();
    static TVekset doc;
    // Every run starts from the same document: a new one, so registrations of earlier inputs do not pile up.
    doc.New();

    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    transfer::Refusal why = transfer::Refusal::None;
    const bool accepted = transfer::Read(bytes, &doc, why).has_value();
    check(accepted == (why == transfer::Refusal::None));

    FixedTextMeasurer measurer;
    // A page that shows no controls: embedded objects are adopted and read back by their registry indexes.
    testing_support::PageObjectsDouble<> page;
    TVekboxModel box(&doc, measurer, &page);
    plat::MemoryStream text(std::string("<Z S0 >head tail<Z S0 >next") + '\0');
    box.LoadText(0, &text, nullptr, nullptr);
    box.LayoutAll(300);
    TVekTextPos caret;
    caret.ParaIndex = 0;
    caret.CharIndex = 5;
    box.SetSelectionEnds(caret, caret);
    const bool inserted = box.TextAttributes().InsertFromStream(bytes, nullptr, static_cast<bool>(size & 1));
    check(inserted == accepted);
    for (const auto &p : box.Paragraphs)
        check(p->Chars.size() == p->Text.size() + 1);
    plat::MemoryStream out;
    box.WriteBodyText(out);
    out.writeU8(0);
    out.setPosition(0);
    TVekboxModel again(&doc, measurer, &page);
    again.LoadText(0, &out, nullptr, nullptr);
    return 0;
}

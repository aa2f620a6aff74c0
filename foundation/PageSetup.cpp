/*
 * Holds one printer's margins, paper and page measures, loads and saves them as named profiles,
 * and directs a print to a queue or a PDF file. TProgramPrinter makes the printer and its
 * TPageSetupDialog together on first use. The dialog object keeps margins in 1/100 mm in margin_,
 * hands them to the printer before a Qt dialog opens, and reads them back afterwards before
 * refreshing the page measures. Profiles go through ProfileStore, so loading is the same for an
 * INI section and a registry key. TPrintDestination borrows the printer for one print: construct
 * it, check Ready, print, call Finish, then destroy it.
 */
#include "PageSetup.h"

#include "foundation/uMsgDir.h"
#include "foundation/uOptionStore.h"
#include "platform/IniFile.h"
#include "platform/Prompter.h"
#include "platform/Registry.h"
#include "platform/ReplacingFile.h"

#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QTimer>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>

const char *const kNoPrinterMessage =
    "No printer is available.\rAdd a printer in the system's printer settings, or print to a PDF file.";

namespace {

// In 1/100 mm, the unit of margin_; it stands in for a margin that a saved profile lacks.
constexpr int kDefaultMargin = 2500; // 25 mm

// One profile, as an INI section or a registry key: values that may be missing.
class ProfileStore {
public:
    // SetIniSettings destroys the store through a pointer to this base, so the destructor has to
    // be virtual.
    virtual ~ProfileStore() = default;
    // An empty result means the value is missing, which lets the caller keep the printer's present
    // setting instead of applying a made-up one.
    virtual std::optional<std::string> ReadString(const char *name) = 0;
    virtual std::optional<int> ReadInteger(const char *name) = 0;
    virtual void WriteString(const char *name, const std::string &value) = 0;
    virtual void WriteInteger(const char *name, int value) = 0;
};

class IniProfile : public ProfileStore {
public:
    IniProfile(const std::string &path, std::string section) : ini_(path), section_(std::move(section)) {}
    std::optional<std::string> ReadString(const char *name) override
    {
        if (!ini_.valueExists(section_, name))
            return std::nullopt;
        return ini_.readString(section_, name);
    }
    std::optional<int> ReadInteger(const char *name) override
    {
        // Existence is tested first because the fallback of 0 below could not be told from a
        // stored 0.
        if (!ini_.valueExists(section_, name))
            return std::nullopt;
        return ini_.readInteger(section_, name, 0);
    }
    void WriteString(const char *name, const std::string &value) override { ini_.writeString(section_, name, value); }
    void WriteInteger(const char *name, int value) override { ini_.writeInteger(section_, name, value); }

private:
    plat::IniFile ini_;
    std::string section_;
};

class RegistryProfile : public ProfileStore {
public:
    // The key is borrowed: it must be open already and stay alive for as long as values are read
    // or written through this profile.
    explicit RegistryProfile(plat::RegKey &key) : key_(key) {}
    std::optional<std::string> ReadString(const char *name) override
    {
        if (!key_.valueExists(name))
            return std::nullopt;
        // A value that exists but raises a RegistryError when read counts as missing, so one bad
        // entry does not stop the rest of the profile from loading.
        try {
            return key_.readString(name);
        } catch (const plat::RegistryError &) {
            return std::nullopt;
        }
    }
    std::optional<int> ReadInteger(const char *name) override
    {
        if (!key_.valueExists(name))
            return std::nullopt;
        try {
            return key_.readInteger(name);
        } catch (const plat::RegistryError &) {
            return std::nullopt;
        }
    }
    void WriteString(const char *name, const std::string &value) override { key_.writeString(name, value); }
    void WriteInteger(const char *name, int value) override { key_.writeInteger(name, value); }

private:
    plat::RegKey &key_;
};

// The printer settings a profile keeps, under the names of their device-mode fields.
struct PrinterSetting {
    // The name is both the INI or registry value name and the link between get, used when saving,
    // and set, used when loading. A set function ignores numbers it cannot apply, because they
    // come from stored text or registry data.
    const char *name;
    std::function<int(const QPrinter &)> get;
    std::function<void(QPrinter &, int)> set;
};

const std::vector<PrinterSetting> &printerSettings()
{
    // The order matters when loading: the paper size is set first, since the length and width
    // entries look at the paper the printer has by then.
    static const std::vector<PrinterSetting> settings = {
        {"dmPaperSize", [](const QPrinter &p) { return static_cast<int>(p.pageLayout().pageSize().id()); },
         [](QPrinter &p, int v) {
             // Custom is passed over because the id alone carries no measurements. A refused value
             // leaves the printer's paper as it is.
             if (v >= 0 && v < QPageSize::LastPageSize && v != QPageSize::Custom)
                 p.setPageSize(QPageSize(static_cast<QPageSize::PageSizeId>(v)));
         }},
        // Paper length and width in tenths of a millimetre; a custom paper takes them.
        {"dmPaperLength",
         [](const QPrinter &p) {
             // QPageSize does not turn with the orientation, so A4 gives 297 mm and is stored as
             // 2970 in landscape too.
             return static_cast<int>(std::lround(p.pageLayout().pageSize().size(QPageSize::Millimeter).height() * 10));
         },
         [](QPrinter &p, int v) {
             // A standard paper keeps its own measurements; the stored length acts only if the
             // printer's paper is custom at this point.
             if (v > 0 && p.pageLayout().pageSize().id() == QPageSize::Custom) {
                 // The width is carried over, so that this entry and the width entry can each
                 // replace one side without losing the other.
                 const QSizeF s = p.pageLayout().pageSize().size(QPageSize::Millimeter);
                 p.setPageSize(QPageSize(QSizeF(s.width(), v / 10.0), QPageSize::Millimeter));
             }
         }},
        {"dmPaperWidth",
         [](const QPrinter &p) {
             return static_cast<int>(std::lround(p.pageLayout().pageSize().size(QPageSize::Millimeter).width() * 10));
         },
         [](QPrinter &p, int v) {
             if (v > 0 && p.pageLayout().pageSize().id() == QPageSize::Custom) {
                 const QSizeF s = p.pageLayout().pageSize().size(QPageSize::Millimeter);
                 p.setPageSize(QPageSize(QSizeF(v / 10.0, s.height()), QPageSize::Millimeter));
             }
         }},
        {"dmOrientation",
         [](const QPrinter &p) { return p.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1; },
         [](QPrinter &p, int v) {
             // 1 is portrait and 2 is landscape; another number leaves the orientation alone.
             if (v == 1 || v == 2)
                 p.setPageOrientation(v == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
         }},
        {"dmScale", [](const QPrinter &) { return 100; }, [](QPrinter &, int) {}},
        {"dmCopies", [](const QPrinter &p) { return p.copyCount(); },
         [](QPrinter &p, int v) {
             if (v > 0)
                 p.setCopyCount(v);
         }},
        {"dmDefaultSource", [](const QPrinter &p) { return static_cast<int>(p.paperSource()); },
         [](QPrinter &p, int v) {
             // The range is checked before the cast, so that a stray number does not become a
             // paper source Qt does not know.
             if (v >= 0 && v <= QPrinter::LastPaperSource)
                 p.setPaperSource(static_cast<QPrinter::PaperSource>(v));
         }},
        // The resolution stays the printer's: a profile saved on another printer must not change it.
        {"dmPrintQuality", [](const QPrinter &p) { return p.resolution(); }, [](QPrinter &, int) {}},
        {"dmColor", [](const QPrinter &p) { return p.colorMode() == QPrinter::Color ? 2 : 1; },
         [](QPrinter &p, int v) {
             if (v == 1 || v == 2)
                 p.setColorMode(v == 2 ? QPrinter::Color : QPrinter::GrayScale);
         }},
        {"dmDuplex", [](const QPrinter &p) { return static_cast<int>(p.duplex()) + 1; },
         [](QPrinter &p, int v) {
             // Stored as Qt's duplex mode plus one: DuplexNone, 0 in Qt, is saved as 1 and
             // DuplexShortSide, 3 in Qt, as 4. The accepted range 1 to 4 therefore maps back to 0
             // to 3.
             if (v >= 1 && v <= 4)
                 p.setDuplex(static_cast<QPrinter::DuplexMode>(v - 1));
         }},
    };
    return settings;
}

// Indexed by side, in the same order as margin_ and min_: 0 left, 1 top, 2 right, 3 bottom.
const char *const kMarginNames[4] = {"Left", "Top", "Right", "Bottom"};

// Shared by the INI and registry branches of SaveSettings. The margins come from the caller and
// not from the printer, whose layout may not have received the latest ones yet.
void writeProfile(ProfileStore &store, QPrinter &printer, const int margins[4])
{
    const auto limited = [](std::string s) { return s.size() > 79 ? s.substr(0, 79) : s; };
    store.WriteString("device", limited(printer.printerName().toStdString()));
    // The driver and port values are written for the record; SetIniSettings reads back the device
    // but neither of these.
    store.WriteString("driver", limited(printer.outputFormat() == QPrinter::PdfFormat ? "pdf" : "native"));
    store.WriteString("port", limited(printer.outputFileName().toStdString()));
    for (const PrinterSetting &s : printerSettings())
        store.WriteInteger(s.name, s.get(printer));
    // Written in the order left, right, top, bottom.
    store.WriteInteger("Left", margins[0]);
    // The index is 2 here and 1 for the top, because the array runs left, top, right, bottom while
    // the writing order differs.
    store.WriteInteger("Right", margins[2]);
    store.WriteInteger("Top", margins[1]);
    store.WriteInteger("Bottom", margins[3]);
    // Marks the profile as saved. SetIniSettings ignores a profile in which this is missing or 0,
    // so it is written after the values it vouches for.
    store.WriteInteger("PrnParsSaved", 1);
}

} // namespace

// Loading and saving both take the name from here and so meet in the same place: "Draft" gives
// "PrnSettings_Draft".
std::string PrinterProfileName(const std::string &settings)
{
    return "PrnSettings_" + settings;
}

TProgramPrinter::TProgramPrinter(std::string regString) : regString_(std::move(regString)) {}

// Defined here because the header only declares QPrinter, and destroying the unique_ptr needs the
// full type. The members go in reverse order, the page settings before the printer they point to.
TProgramPrinter::~TProgramPrinter() = default;

// The reference holds until the next Replace, which destroys the settings it refers to.
TPageSetupDialog &TProgramPrinter::Setup()
{
    if (!setup_)
        Replace(std::make_unique<QPrinter>());
    return *setup_;
}

// The new settings are completed while the old pair still stands, then setup_ is exchanged before
// printer_, so the old settings are gone before the printer they point to. Moving the unique_ptrs
// does not move the objects, so the printer pointer inside the settings and the reference given to
// OnMade stay good.
void TProgramPrinter::Replace(std::unique_ptr<QPrinter> printer)
{
    auto setup = std::make_unique<TPageSetupDialog>(printer.get());
    setup->RegString = regString_;
    // The registry path is already set, so the callee can load a profile at once. It must use its
    // argument and not call Setup: on the first call setup_ is still null and Setup would start
    // another Replace.
    if (OnMade)
        OnMade(*setup);
    setup_ = std::move(setup);
    printer_ = std::move(printer);
}

TPageSetupDialog::TPageSetupDialog(QPrinter *printer) : printer_(printer)
{
    // Fixed for the life of this object; a printer that becomes available later needs a new one,
    // as Replace makes.
    noPrinter_ = !printer_ || !printer_->isValid();
    if (!noPrinter_) {
        // Printing measures the whole sheet and places everything by our own margins.
        printer_->setFullPage(true);
        takePrinterMargins();
        UpdatePageMetrics();
    }
    // Both minimum-margin options count as newly added here, so poDefaultMinMargins wins and
    // poMinMargins is dropped. The flags come out as 0x2 | 0x8 = 0xA, since poDefaultMinMargins
    // has no bit of its own.
    SetOptions({poDefaultMinMargins, poMargins, poMinMargins, poHundredthsOfMillimeters});
}

// Keeps at most one member of each opposing pair. What counts is the change from the former
// options: if poDefaultMinMargins was set and the new value holds both, poMinMargins is the
// newcomer and the default is removed.
void TPageSetupDialog::SetOptions(TPageOptions value)
{
    const TPageOptions old = options_;
    const auto added = [&](TPageSetupFlags f) { return value.Has(f) && !old.Has(f); };
    if (added(poDefaultMinMargins))
        value.Remove(poMinMargins);
    else if (added(poMinMargins))
        value.Remove(poDefaultMinMargins);
    if (added(poHundredthsOfMillimeters))
        value.Remove(poThousandthsOfInches);
    else if (added(poThousandthsOfInches))
        value.Remove(poHundredthsOfMillimeters);
    options_ = value;
    static const std::pair<TPageSetupFlags, std::uint32_t> flags[] = {
        {poDefaultMinMargins, 0},
        {poDisableMargins, PSD_DISABLEMARGINS},
        {poMargins, PSD_MARGINS},
        {poMinMargins, PSD_MINMARGINS},
        {poDisableOrientation, PSD_DISABLEORIENTATION},
        {poDisablePaper, PSD_DISABLEPAPER},
        {poDisablePrinter, PSD_DISABLEPRINTER},
        {poHundredthsOfMillimeters, PSD_INHUNDREDTHSOFMILLIMETERS},
        {poThousandthsOfInches, PSD_INTHOUSANDTHSOFINCHES},
    };
    // Built up from zero, so that an option just removed also loses its bit.
    flags_ = 0;
    for (const auto &[member, flag] : flags)
        if (options_.Has(member))
            flags_ |= flag;
}

// A refusal is silent. When margin and minimum both move, order matters: with a minimum of 1000
// and a margin of 2000, going to 500 needs the minimum lowered first, while raising the minimum to
// 3000 needs the margin raised first.
void TPageSetupDialog::setMargin(int side, int v)
{
    if (v >= min_[side])
        margin_[side] = v;
}

void TPageSetupDialog::setMin(int side, int v)
{
    if (v <= margin_[side])
        min_[side] = v;
}

// Turns millimetres into 1/100 mm, 12.7 becoming 1270, and rounds because the product may fall
// just short of the whole number. The setters apply the minimums, so a printer margin below its
// minimum is not taken and margin_ then differs from the printer's layout.
void TPageSetupDialog::takePrinterMargins()
{
    const QMarginsF m = printer_->pageLayout().margins(QPageLayout::Millimeter);
    SetMarginLeft(static_cast<int>(std::lround(m.left() * 100)));
    SetMarginTop(static_cast<int>(std::lround(m.top() * 100)));
    SetMarginRight(static_cast<int>(std::lround(m.right() * 100)));
    SetMarginBottom(static_cast<int>(std::lround(m.bottom() * 100)));
}

// The margin setters change margin_ alone, so this must run before the printer's layout is shown
// in a dialog. Full-page mode, set in the constructor, lets Qt accept margins smaller than the
// printer's own minimum.
void TPageSetupDialog::givePrinterMargins()
{
    printer_->setPageMargins(QMarginsF(margin_[0] / 100.0, margin_[1] / 100.0, margin_[2] / 100.0, margin_[3] / 100.0),
                             QPageLayout::Millimeter);
}

void TPageSetupDialog::UpdatePageMetrics()
{
    if (!printer_ || noPrinter_)
        return;
    // The full rectangle ignores margins but follows the orientation: A4 in landscape gives a
    // PageWidth of 29700 and a PageHeight of 21000.
    const QSizeF paper = printer_->pageLayout().fullRect(QPageLayout::Millimeter).size();
    PageWidth = static_cast<int>(std::lround(paper.width() * 100));
    PageHeight = static_cast<int>(std::lround(paper.height() * 100));
    // From the resolution itself: the paper's size in whole millimetres would put the scales a pixel off.
    PixelsPerUnitX = static_cast<float>(printer_->logicalDpiX() / 2540.0);
    // An inch is 2540 units of 1/100 mm, so 600 dpi gives about 0.236 pixels per unit.
    PixelsPerUnitY = static_cast<float>(printer_->logicalDpiY() / 2540.0);
}

// The name is remembered even if there is no store or no saved profile, so a later SaveSettings
// writes under it. Without a printer nothing happens and the former name stays.
void TPageSetupDialog::SetIniSettings(const std::string &value)
{
    if (noPrinter_)
        return;
    iniSettings_ = value;
    const std::string name = PrinterProfileName(value);
    std::unique_ptr<ProfileStore> store;
    // Declared outside the branch because RegistryProfile keeps a reference to it and the reads
    // come further down.
    std::optional<plat::RegKey> key;
    // An INI file takes precedence when both places are set.
    if (!IniFile.empty()) {
        store = std::make_unique<IniProfile>(IniFile, name);
    } else if (!RegString.empty()) {
        key.emplace(plat::RegRoot::CurrentUser);
        if (!key->openKey(RegString + "\\" + name, true))
            return;
        store = std::make_unique<RegistryProfile>(*key);
    } else {
        return;
    }
    // A profile never saved (a new installation) leaves everything as it is.
    const std::optional<int> saved = store->ReadInteger("PrnParsSaved");
    if (!saved || *saved == 0)
        return;
    const std::optional<std::string> device = store->ReadString("device");
    // Qt switches to PDF output on an empty name and to native output on a valid printer's name.
    // Skipping an empty device and leaving a PDF printer alone keeps the current kind of output.
    if (device && !device->empty() && printer_->outputFormat() == QPrinter::NativeFormat)
        printer_->setPrinterName(QString::fromStdString(*device));
    // Done after the printer is chosen, so the settings land on the printer they were stored for.
    for (const PrinterSetting &s : printerSettings())
        if (const std::optional<int> v = store->ReadInteger(s.name))
            s.set(*printer_, *v);
    int margins[4];
    for (int side = 0; side < 4; ++side)
        margins[side] = store->ReadInteger(kMarginNames[side]).value_or(kDefaultMargin);
    // Stored margins pass through the setters and so still obey the minimums: with a left minimum
    // of 500, a stored 300 is refused and the present margin stays.
    SetMarginLeft(margins[0]);
    SetMarginTop(margins[1]);
    SetMarginRight(margins[2]);
    SetMarginBottom(margins[3]);
    givePrinterMargins();
    // The profile may have changed paper, orientation or printer, so the page measures are out of
    // date until this runs.
    UpdatePageMetrics();
}

void TPageSetupDialog::SaveSettings()
{
    if (noPrinter_)
        return;
    const std::string name = PrinterProfileName(iniSettings_);
    if (!IniFile.empty()) {
        IniProfile store(IniFile, name);
        writeProfile(store, *printer_, margin_);
    } else if (!RegString.empty()) {
        // The callable refers to the local name and to this object, so it must run before
        // SaveSettings returns.
        WriteSettings([&] {
            plat::RegKey key(plat::RegRoot::CurrentUser);
            if (!key.openKey(RegString + "\\" + name, true))
                return;
            RegistryProfile store(key);
            writeProfile(store, *printer_, margin_);
        });
    }
}

void TPageSetupDialog::Execute()
{
    if (noPrinter_) {
        ShowInfoBox(kNoPrinterMessage);
        return;
    }
    givePrinterMargins();
    QPageSetupDialog dialog(printer_);
    // Centred across the screen, a third of the free height from its top.
    QTimer::singleShot(0, &dialog, [&dialog] {
        // Run from a zero timer, inside the dialog's event loop, because the dialog's final size
        // is not settled before it is shown. On a 1920 by 1080 screen at the origin, a 520 by 480
        // dialog goes to 700, 200.
        if (const QScreen *screen = dialog.screen()) {
            const QRect area = screen->geometry();
            dialog.move(area.left() + (area.width() - dialog.width()) / 2,
                        area.top() + (area.height() - dialog.height()) / 3);
        }
    });
    dialog.exec();
    takePrinterMargins();
    UpdatePageMetrics();
}

// Margins and page measures are refreshed on cancel as well; the result reports acceptance alone.
// The choice made here can turn the printer to PDF output, which TPrintDestination checks later.
bool TPageSetupDialog::ExecutePrinterSetup(QWidget *parent, const std::function<int(QDialog &)> &runModal)
{
    if (noPrinter_) {
        ShowInfoBox(kNoPrinterMessage);
        return false;
    }
    givePrinterMargins();
    QPrintDialog dialog(printer_, parent);
    dialog.setWindowTitle("Printer setup");
    const bool accepted = (runModal ? runModal(dialog) : dialog.exec()) == QDialog::Accepted;
    takePrinterMargins();
    UpdatePageMetrics();
    return accepted;
}

// Works through three cases: a printer queue leaves file_ empty, a PDF printer without a name asks
// for one, and a PDF printer with a name uses it. Each early return leaves ready_ false and the
// printer's file name untouched. The printer must outlive this object, because the destructor may
// use it again.
TPrintDestination::TPrintDestination(TPageSetupDialog *setup, const std::string &proposedName)
{
    printer_ = setup && !setup->NoPrinter() ? setup->Printer() : nullptr;
    if (!printer_) {
        ShowErrorBox(kNoPrinterMessage);
        return;
    }
    if (printer_->outputFormat() == QPrinter::PdfFormat && printer_->outputFileName().isEmpty()) {
        plat::FileRequest request;
        request.kind = plat::FileRequest::Kind::Save;
        request.title = "Print to PDF file";
        request.filter = "PDF files (*.pdf)|*.pdf";
        request.defaultExt = "pdf";
        // "docs/report.txt" proposes "report.pdf" in the folder "docs"; an empty name proposes
        // "print.pdf" and no folder.
        const std::filesystem::path proposed(proposedName.empty() ? std::string("print") : proposedName);
        if (proposed.has_parent_path())
            request.initialDir = proposed.parent_path().string();
        request.fileName = proposed.stem().string() + ".pdf";
        const std::vector<std::string> chosen = plat::prompter().files(request);
        if (chosen.empty() || chosen.front().empty())
            return;
        // previous_ stays empty in this case, so the destructor takes the chosen name off the
        // printer again.
        file_ = chosen.front();
    } else if (printer_->outputFormat() == QPrinter::PdfFormat) {
        file_ = printer_->outputFileName().toStdString();
        // Remembered because the printer is about to be pointed at the temporary file; the
        // destructor puts this name back.
        previous_ = file_;
    }
    if (!file_.empty()) {
        try {
            // Made before the printer is redirected, so that a failure here leaves partial_ null
            // and nothing to restore.
            partial_ = std::make_unique<plat::ReplacingFile>(file_, plat::ReplaceOptions{.createMode = 0666});
        } catch (const plat::ReplaceError &e) {
            ShowErrorBox("Error writing file " + file_ + ": " + e.reason());
            return;
        }
        printer_->setOutputFileName(QString::fromStdString(partial_->temporaryName()));
    }
    ready_ = true;
}

void TPrintDestination::Finish()
{
    if (!partial_)
        return;
    std::error_code ec;
    // An error in reading the size counts like an empty file. Returning without a commit leaves a
    // file already standing under the name as it was.
    if (std::filesystem::file_size(partial_->temporaryName(), ec) == 0 || ec)
        return; // nothing was printed
    try {
        partial_->commit();
    } catch (const plat::ReplaceError &e) {
        // The failure is shown and goes no further; the caller gets no result to test.
        ShowErrorBox("Error writing file " + file_ + ": " + e.reason());
    }
}

// An unfinished print's temporary goes with the writer of the file (ReplacingFile).
TPrintDestination::~TPrintDestination()
{
    // partial_ is set exactly when the printer was redirected, so a printer queue is left alone.
    // This body runs before the members are destroyed, so the printer stops naming the temporary
    // before its writer goes.
    if (printer_ && partial_)
        printer_->setOutputFileName(QString::fromStdString(previous_));
}

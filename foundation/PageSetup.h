// The page setup: the four page margins and their minimums in 1/100 mm, the printer they apply to, named printer
// profiles (printer, paper settings, margins) kept in an INI file or under a registry key, and the printer's page
// size and resolution that printing takes its printable area and scales from.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QPrinter;
class QDialog;
class QWidget;

enum TPageSetupFlags : std::uint8_t {
    poDefaultMinMargins,
    poDisableMargins,
    poMargins,
    poMinMargins,
    poDisableOrientation,
    poDisablePaper,
    poDisablePrinter,
    poHundredthsOfMillimeters,
    poThousandthsOfInches,
};

// A set of TPageSetupFlags.
class TPageOptions {
public:
    TPageOptions() = default;
    TPageOptions(std::initializer_list<TPageSetupFlags> flags)
    {
        for (TPageSetupFlags f : flags)
            bits_ |= bit(f);
    }
    bool Has(TPageSetupFlags f) const { return (bits_ & bit(f)) != 0; }
    void Add(TPageSetupFlags f) { bits_ |= bit(f); }
    void Remove(TPageSetupFlags f) { bits_ &= static_cast<std::uint16_t>(~bit(f)); }
    bool operator==(const TPageOptions &) const = default;

private:
    static std::uint16_t bit(TPageSetupFlags f) { return static_cast<std::uint16_t>(1u << f); }
    std::uint16_t bits_ = 0;
};

// The dialog flags of the options.
enum : std::uint32_t {
    PSD_MINMARGINS = 0x1,
    PSD_MARGINS = 0x2,
    PSD_INTHOUSANDTHSOFINCHES = 0x4,
    PSD_INHUNDREDTHSOFMILLIMETERS = 0x8,
    PSD_DISABLEMARGINS = 0x10,
    PSD_DISABLEPRINTER = 0x20,
    PSD_DISABLEORIENTATION = 0x100,
    PSD_DISABLEPAPER = 0x200,
};

class TPageSetupDialog {
public:
    // Printer: the program's printer (not owned); nil or an invalid printer leaves the component without one,
    // and then it does nothing. The printer's own margins become the first margins.
    explicit TPageSetupDialog(QPrinter *printer);

    TPageOptions Options() const { return options_; }
    // Members newly added win over their opposites (default minimums over minimums, hundredths of millimetres over
    // thousandths of inches, in that precedence).
    void SetOptions(TPageOptions value);
    std::uint32_t Flags() const { return flags_; }

    int MarginLeft() const { return margin_[0]; }
    int MarginTop() const { return margin_[1]; }
    int MarginRight() const { return margin_[2]; }
    int MarginBottom() const { return margin_[3]; }
    int MinMarginLeft() const { return min_[0]; }
    int MinMarginTop() const { return min_[1]; }
    int MinMarginRight() const { return min_[2]; }
    int MinMarginBottom() const { return min_[3]; }
    // A margin below its minimum, or a minimum above its margin, is refused and the old value stays.
    void SetMarginLeft(int v) { setMargin(0, v); }
    void SetMarginTop(int v) { setMargin(1, v); }
    void SetMarginRight(int v) { setMargin(2, v); }
    void SetMarginBottom(int v) { setMargin(3, v); }
    void SetMinMarginLeft(int v) { setMin(0, v); }
    void SetMinMarginTop(int v) { setMin(1, v); }
    void SetMinMarginRight(int v) { setMin(2, v); }
    void SetMinMarginBottom(int v) { setMin(3, v); }

    std::string IniFile;   // profiles in this INI file; empty: in the registry
    std::string RegString; // the registry path (under HKEY_CURRENT_USER) of the profile keys
    const std::string &IniSettings() const { return iniSettings_; }
    // Names the current profile and loads it. A profile never saved changes nothing; a saved one missing some
    // values applies what it holds (margins it lacks are 2500, printer settings it lacks stay).
    void SetIniSettings(const std::string &value);
    // Writes the current profile ("PrnSettings_" + IniSettings).
    void SaveSettings();

    // Shows the page-setup dialog over the printer; the margins come back from it whether accepted or not.
    void Execute();
    // Printer setup: the desktop's print dialog over the printer (the printer queues and a PDF file); False when
    // cancelled or without a printer (said).
    // RunModal runs the dialog when given (else its own exec).
    bool ExecutePrinterSetup(QWidget *parent = nullptr, const std::function<int(QDialog &)> &runModal = {});

    bool NoPrinter() const { return noPrinter_; }
    QPrinter *Printer() const { return printer_; }
    // The paper's size in 1/100 mm and printer pixels per 1/100 mm, from the printer; recomputed after every
    // dialog and profile load.
    int PageWidth = 0, PageHeight = 0;
    float PixelsPerUnitX = 0, PixelsPerUnitY = 0;
    void UpdatePageMetrics();

private:
    void setMargin(int side, int v);
    void setMin(int side, int v);
    // The printer's page layout margins (millimetres) as ours, and ours onto it.
    void takePrinterMargins();
    void givePrinterMargins();

    QPrinter *printer_;
    bool noPrinter_ = false;
    TPageOptions options_;
    std::uint32_t flags_ = 0;
    int margin_[4] = {0, 0, 0, 0};
    int min_[4] = {0, 0, 0, 0};
    std::string iniSettings_;
};

namespace plat {
class ReplacingFile;
}

// Where one print goes. A printer that writes a PDF file (no printer queue, or a PDF file chosen in printer setup)
// without a file name asks for one first, proposing ProposedName (".pdf" added); that name lasts for this print
// only. Not Ready: there is no printer (said once) or the file dialog was cancelled; print nothing then.
// A PDF is written into a temporary file beside the one named (platform/ReplacingFile.h), which takes the name only
// when the print is whole (Finish, once the printer's painter has ended): while the print waits for an answer, or
// when it stops or prints nothing, no cut file stands under the name; the temporary goes with the destination.
class TPrintDestination {
public:
    TPrintDestination(TPageSetupDialog *setup, const std::string &proposedName);
    ~TPrintDestination();
    TPrintDestination(const TPrintDestination &) = delete;
    TPrintDestination &operator=(const TPrintDestination &) = delete;
    bool Ready() const { return ready_; }
    // The PDF file written ("" for a printer queue).
    const std::string &FileName() const { return file_; }
    // The print is whole: a PDF written takes its name (a failure is said). Nothing to do for a printer queue.
    void Finish();

private:
    QPrinter *printer_ = nullptr;
    bool ready_ = false;
    std::string file_, previous_;
    std::unique_ptr<plat::ReplacingFile> partial_;
};

// A program's printer and its page settings, made when first asked for: making a printer asks the print system for
// its queues, which costs a window's start more than anything it shows, and nothing needs it before printing.
class TProgramPrinter {
public:
    // RegString: the registry path of the printer profiles (TPageSetupDialog::RegString).
    explicit TProgramPrinter(std::string regString);
    ~TProgramPrinter();
    TProgramPrinter(const TProgramPrinter &) = delete;
    TProgramPrinter &operator=(const TProgramPrinter &) = delete;

    // The page settings over the system's default printer, made on the first call.
    TPageSetupDialog &Setup();
    // Takes Printer (null: none) in place of the one held; the page settings are made anew for it.
    void Replace(std::unique_ptr<QPrinter> printer);
    // Told of the page settings each time they are made (the page host keeps a pointer to them).
    std::function<void(TPageSetupDialog &)> OnMade;

private:
    std::string regString_;
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<TPageSetupDialog> setup_;
};

// The message when there is no printer at all.
extern const char *const kNoPrinterMessage;

// The section or key name of a profile.
std::string PrinterProfileName(const std::string &settings);

// The page setup's options, margins, printer metrics and printer profiles in INI files and the registry.
#include "foundation/PageSetup.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "testing/ScriptedPrompter.h"

#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testing_support::ScriptedPrompter;

namespace {

class PageSetup : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QPrinter printer{QPrinter::HighResolution};
    std::unique_ptr<TPageSetupDialog> setup;

    void SetUp() override
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setResolution(600);
        printer.setOutputFileName(dir.path() + "/out.pdf");
        setup = std::make_unique<TPageSetupDialog>(&printer);
    }
    void margins(TPageSetupDialog &s, int l, int t, int r, int b)
    {
        s.SetMarginLeft(l), s.SetMarginTop(t), s.SetMarginRight(r), s.SetMarginBottom(b);
    }
    std::array<int, 4> margins(const TPageSetupDialog &s)
    {
        return {s.MarginLeft(), s.MarginTop(), s.MarginRight(), s.MarginBottom()};
    }
};

TEST_F(PageSetup, NewlyAddedOptionsWinOverTheirOpposites)
{
    EXPECT_EQ(setup->Options(), (TPageOptions{poDefaultMinMargins, poMargins, poHundredthsOfMillimeters}));
    EXPECT_EQ(setup->Flags(), PSD_MARGINS | PSD_INHUNDREDTHSOFMILLIMETERS);
    struct Step {
        TPageOptions set, result;
        std::uint32_t flags;
    } steps[] = {
        {{}, {}, 0},
        {{poDefaultMinMargins, poMinMargins}, {poDefaultMinMargins}, 0},
        {{poDefaultMinMargins, poMinMargins}, {poMinMargins}, PSD_MINMARGINS},
        {{poThousandthsOfInches, poHundredthsOfMillimeters, poMinMargins},
         {poHundredthsOfMillimeters, poMinMargins},
         PSD_INHUNDREDTHSOFMILLIMETERS | PSD_MINMARGINS},
        {{poThousandthsOfInches, poHundredthsOfMillimeters}, {poThousandthsOfInches}, PSD_INTHOUSANDTHSOFINCHES},
        {{poDisableMargins, poDisableOrientation, poDisablePaper, poDisablePrinter},
         {poDisableMargins, poDisableOrientation, poDisablePaper, poDisablePrinter},
         PSD_DISABLEMARGINS | PSD_DISABLEORIENTATION | PSD_DISABLEPAPER | PSD_DISABLEPRINTER},
    };
    for (const Step &s : steps) {
        setup->SetOptions(s.set);
        EXPECT_EQ(setup->Options(), s.result);
        EXPECT_EQ(setup->Flags(), s.flags);
    }
}

TEST_F(PageSetup, MarginsBelowTheirMinimumAndMinimumsAboveTheirMarginAreRefused)
{
    margins(*setup, 1000, 1000, 1000, 1000);
    struct Case {
        int min, margin, expectedMin, expectedMargin;
    } cases[] = {
        {500, 500, 500, 500}, // equal to the minimum: accepted
        {500, 499, 500, 500}, // below: ignored
        {800, 900, 500, 900}, // a minimum above the margin: ignored
        {900, 900, 900, 900},
    };
    for (const Case &c : cases) {
        setup->SetMinMarginTop(c.min);
        setup->SetMarginTop(c.margin);
        EXPECT_EQ(setup->MinMarginTop(), c.expectedMin);
        EXPECT_EQ(setup->MarginTop(), c.expectedMargin);
    }
}

TEST_F(PageSetup, PixelsPerHundredthOfAMillimetreComeFromTheResolution)
{
    EXPECT_NEAR(setup->PixelsPerUnitX, 600 / 2540.0, 1e-6);
    EXPECT_NEAR(setup->PixelsPerUnitY, 600 / 2540.0, 1e-6);
    printer.setPageSize(QPageSize(QPageSize::A4));
    setup->UpdatePageMetrics();
    EXPECT_EQ(setup->PageWidth, 21000);
    EXPECT_EQ(setup->PageHeight, 29700);
}

TEST_F(PageSetup, AnIniProfileRoundTripsAndAnUnsavedOneChangesNothing)
{
    const std::string ini = (dir.path() + "/print.ini").toStdString();
    setup->IniFile = ini;
    margins(*setup, 1100, 1200, 1300, 1400);
    printer.setPageOrientation(QPageLayout::Landscape);
    setup->SetIniSettings("PrinterSettings1");
    EXPECT_EQ(margins(*setup), (std::array<int, 4>{1100, 1200, 1300, 1400})) << "never saved: nothing changes";
    setup->SaveSettings();
    plat::IniFile file(ini);
    EXPECT_TRUE(file.readBool("PrnSettings_PrinterSettings1", "PrnParsSaved", false));
    EXPECT_EQ(file.readInteger("PrnSettings_PrinterSettings1", "dmOrientation", 0), 2);
    EXPECT_EQ(file.readInteger("PrnSettings_PrinterSettings1", "Right", 0), 1300);

    QPrinter other(QPrinter::HighResolution);
    other.setOutputFormat(QPrinter::PdfFormat);
    TPageSetupDialog second(&other);
    second.IniFile = ini;
    second.SetIniSettings("PrinterSettings1");
    EXPECT_EQ(margins(second), (std::array<int, 4>{1100, 1200, 1300, 1400}));
    EXPECT_EQ(other.pageLayout().orientation(), QPageLayout::Landscape);

    // Saved but without margins: each is 25 mm.
    for (const char *side : {"Left", "Top", "Right", "Bottom"})
        file.deleteKey("PrnSettings_PrinterSettings1", side);
    second.SetIniSettings("PrinterSettings1");
    EXPECT_EQ(margins(second), (std::array<int, 4>{2500, 2500, 2500, 2500}));
}

TEST_F(PageSetup, ARegistryProfileWithMissingValuesLoadsWhatItHas)
{
    setup->RegString = "Software\\Corvane\\Penmoor";
    margins(*setup, 1000, 1000, 1000, 1000);
    // A new installation: the key is made, nothing changes and printing goes on.
    setup->SetIniSettings("PrinterSettings1");
    plat::RegKey key;
    EXPECT_TRUE(key.keyExists("Software\\Corvane\\Penmoor\\PrnSettings_PrinterSettings1"));
    EXPECT_EQ(margins(*setup), (std::array<int, 4>{1000, 1000, 1000, 1000}));

    margins(*setup, 1500, 1600, 1700, 1800);
    setup->SaveSettings();
    ASSERT_TRUE(key.openKey("Software\\Corvane\\Penmoor\\PrnSettings_PrinterSettings1", false));
    EXPECT_TRUE(key.readBool("PrnParsSaved"));
    key.deleteValue("Top");
    key.deleteValue("dmCopies");
    key.closeKey();

    margins(*setup, 1000, 1000, 1000, 1000);
    setup->SetIniSettings("PrinterSettings1");
    EXPECT_EQ(margins(*setup), (std::array<int, 4>{1500, 2500, 1700, 1800}));
}

TEST(PageSetupWithoutPrinter, DoesNothingAndExecuteSaysSo)
{
    TPageSetupDialog setup(nullptr);
    EXPECT_TRUE(setup.NoPrinter());
    setup.RegString = "Software\\Corvane\\Penmoor";
    setup.SetIniSettings("PrinterSettings1");
    EXPECT_EQ(setup.IniSettings(), "");
    ScriptedPrompter prompter;
    prompter.expectMessage(
        "No printer is available.\rAdd a printer in the system's printer settings, or print to a PDF "
        "file.");
    setup.Execute();
}

} // namespace

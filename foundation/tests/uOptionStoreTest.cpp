#include "foundation/uOptionStore.h"
#include "foundation/ProgramSwitches.h"
#include "platform/Registry.h"
#include "testing/FileSizeLimit.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using testing_support::ScriptedPrompter;

namespace {
const std::string kOptions = "\\SOFTWARE\\Corvane\\Quillmere_E\\options\\";
}

TEST(OptionStore, OptionsRoundTripAndAbsentValuesReadEmpty)
{
    SetIdentity(ProgramIdentity::writer());
    EXPECT_EQ(ReadOption("TimeSave"), "");
    plat::Registry hkcu(plat::RegRoot::CurrentUser);
    EXPECT_TRUE(hkcu.keyExists(kOptions)); // reading left the key behind
    WriteOption("Bak", "1");
    WriteOptionInt("TimeSave", 7);
    WriteOptionInt("FormLim", 70000); // wider than a byte: stored whole
    EXPECT_EQ(ReadOption("Bak"), "1");
    EXPECT_EQ(ReadOption("TimeSave"), "7");
    EXPECT_EQ(ReadOption("FormLim"), "70000");
    EXPECT_EQ(ReadOption("bak"), "1"); // names are case-blind
    const auto v = hkcu.readValue(kOptions, "TimeSave");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->type, plat::RegType::String);
}

TEST(OptionStore, AValueOfAnotherTypeReachesTheCallerAsTheWrappersError)
{
    plat::Registry hkcu(plat::RegRoot::CurrentUser);
    hkcu.writeDword(kOptions, "Number", 5);
    EXPECT_THROW(ReadOption("Number"), plat::RegistryError);
}

TEST(OptionStore, SectionsListAndDelete)
{
    SetIdentity(ProgramIdentity::writer());
    WriteWriterKey("RecentFile", "0", "/docs/a.vek");
    WriteWriterKeyInt("htmlexp", "Depth", 3);
    WriteWriterKey("forms\\Main", "Left", "10");
    WriteWriterKey("forms\\About", "Left", "20");
    EXPECT_EQ(ReadWriterKey("RecentFile", "0"), "/docs/a.vek");
    EXPECT_EQ(ReadWriterKey("htmlexp", "Depth"), "3");
    std::vector<std::string> list{"stale"};
    ListWriterKeys("forms", list);
    EXPECT_EQ(list, (std::vector<std::string>{"About", "Main"}));
    DeleteWriterKey("forms");
    DeleteWriterKey("never-there");
    ListWriterKeys("forms", list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(ReadWriterKey("forms\\Main", "Left"), "");
}

TEST(OptionStore, TheReaderHasItsOwnProgramKey)
{
    SetIdentity(ProgramIdentity::readerProgram());
    WriteOption("AtStartBlank", "1");
    plat::Registry hkcu(plat::RegRoot::CurrentUser);
    EXPECT_TRUE(hkcu.valueExists("\\SOFTWARE\\Corvane\\Leggion_E\\options", "AtStartBlank"));
    EXPECT_FALSE(hkcu.keyExists("\\SOFTWARE\\Corvane\\Quillmere_E\\options"));
    SetIdentity(ProgramIdentity::writer());
}

TEST(OptionStore, GeneralKeysAndPaths)
{
    const std::string shared = "\\SOFTWARE\\Corvane\\PellioRD\\";
    EXPECT_EQ(RegReadString(shared, "cddrive"), ""); // missing value in an existing key: empty, not "notfound"
    RegWriteString(shared, "cddrive", "/media/cdrom/");
    EXPECT_EQ(RegReadString(shared, "cddrive"), "/media/cdrom/");
    EXPECT_EQ(RegPathString(shared + "cddrive", "", true), "/media/cdrom/");
    EXPECT_EQ(RegPathString(shared + "other", "x", false), "");
    EXPECT_EQ(RegReadString(shared, "other"), "x");
    EXPECT_EQ(RegPathString(shared + "missing", "", true), ""); // no message
    EXPECT_EQ(RegPathString("novalue", "", true), "");
    EXPECT_EQ(RegPathString(shared, "", true), "");
}

TEST(OptionStore, AKeyThatCannotBeOpenedIsReportedByPathAndNotfoundByRead)
{
    // The hive's folder is a plain file, so no key can be opened or created (whoever runs the test).
    const std::filesystem::path folder =
        std::filesystem::path(plat::Registry::hiveFile(plat::RegRoot::CurrentUser)).parent_path();
    std::filesystem::create_directories(folder.parent_path());
    {
        std::ofstream(folder.string()) << "not a folder";
    }
    EXPECT_EQ(RegReadString("\\SOFTWARE\\New\\Key", "v"), "notfound");
    EXPECT_EQ(ReadOption("Anything"), "");
    WriteOption("Anything", "1"); // does nothing, raises nothing
    ScriptedPrompter p;
    p.expect({.caption = Identity().title,
              .text = "Key not found in registry:\\SOFTWARE\\New\\, (string \"v\")",
              .icon = plat::MsgIcon::None});
    EXPECT_EQ(RegPathString("\\SOFTWARE\\New\\v", "", true), "");
}

TEST(OptionStore, FileTypeTable)
{
    WriteWriterKey("ext\\.bmp", "comp", "3");
    WriteWriterKey("ext\\.bmp", "appPath", "/usr/bin/gimp");
    WriteWriterKey("ext\\.avi", "comp", "");
    WriteWriterKey("ext\\.mid", "comp", "x");
    // Sorted table: .avi 0, .bmp 1, .mid 2.
    EXPECT_EQ(GetFileTypeKind(".BMP", -1), 3);
    EXPECT_EQ(GetFileTypeKind(".avi", -1), 0); // empty "comp" gives 0, not the default
    EXPECT_EQ(GetFileTypeKind(".mid", -1), 2); // not a number: its place in the sorted table
    EXPECT_EQ(GetFileTypeKind(".gif", 9), 9);
    EXPECT_EQ(GetFileTypeApp(".bmp"), "/usr/bin/gimp");
    EXPECT_EQ(GetFileTypeApp(".gif"), "");
}

// A full disk: the first setting that cannot be written is told, later ones quietly, and nothing ends the program.
TEST(OptionStore, ASettingThatCannotBeWrittenIsToldOnceAndTheProgramGoesOn)
{
    SetIdentity(ProgramIdentity::writer());
    WriteOption("Bak", "1");
    ScriptedPrompter prompter;
    {
        // Files may grow to 16 bytes, as good as a full disk for the settings file.
        const testing_support::FileSizeLimit full(16);
        prompter.expect({});
        EXPECT_NO_THROW(WriteOption("LastDetWordN", "-9"));
        EXPECT_NO_THROW(WriteOption("demoShown", "1"));
        EXPECT_NO_THROW(WriteWriterKeyInt("htmlexp", "expAlt", 0));
    }
    EXPECT_TRUE(prompter.finished());
    ASSERT_EQ(prompter.seen().size(), 1u);
    EXPECT_EQ(prompter.seen().front().text.rfind("The settings could not be saved: ", 0), 0u)
        << prompter.seen().front().text;
    EXPECT_EQ(ReadOption("Bak"), "1");
}

// The registry form of settings: numbers and switches as decimal text, texts as they are, an inner object in a
// subkey, Name and Tag never kept, and an empty key reading as zeros and empty texts.
#include "camera/profiles/StorageUtils.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

using namespace cam;

namespace {

// Sits inside Settings as Area, so its Level belongs in a subkey, not beside the outer values.
struct Inner : TPublishedObject {
    std::int64_t Level = 0;
    std::vector<TPublishedProperty> PublishedProperties() override
    {
        // The accessors capture this, so the list is usable only while this object lives, and a
        // copied object must build its own.
        return {{"Level", TPublishedProperty::Kind::Integer, [this] { return Level; },
                 [this](std::int64_t v) { Level = v; }}};
    }
};

struct Settings : TPublishedObject {
    std::int64_t Tag = 0, Interval = 0;
    bool Enabled = false;
    std::string Name, Folder;
    double Ratio = 0;
    Inner Area;
    std::vector<TPublishedProperty> PublishedProperties() override
    {
        using K = TPublishedProperty::Kind;
        // The slots are positional: name, kind, integer getter and setter, text getter and setter,
        // object getter. Empty braces skip the slots a kind does not use; Ratio, of kind Other,
        // has no accessors at all.
        return {
            {"Name", K::Text, {}, {}, [this] { return Name; }, [this](const std::string &v) { Name = v; }},
            {"Tag", K::Integer, [this] { return Tag; }, [this](std::int64_t v) { Tag = v; }},
            {"Interval", K::Integer, [this] { return Interval; }, [this](std::int64_t v) { Interval = v; }},
            {"Enabled", K::Integer, [this] { return std::int64_t(Enabled); },
             [this](std::int64_t v) { Enabled = v != 0; }},
            {"Folder", K::Text, {}, {}, [this] { return Folder; }, [this](const std::string &v) { Folder = v; }},
            {"Ratio", K::Other},
            {"Area", K::Object, {}, {}, {}, {}, [this] { return &Area; }},
        };
    }
};

} // namespace

TEST(RegistryStorage, PropertiesRoundTripAsTextValuesWithObjectsInSubkeys)
{
    Settings s;
    s.Name = "motion";
    s.Tag = 3;
    s.Interval = -250;
    s.Enabled = true;
    // The \xe9 byte lies outside ASCII and must come back unchanged.
    s.Folder = "C:\\Security\\caf\xe9";
    s.Area.Level = 42;
    SavePublishedToRegistry(s, "Software\\Brindle Software\\VerEda\\Motion");

    plat::Registry hive(plat::RegRoot::CurrentUser);
    const std::string key = "Software\\Brindle Software\\VerEda\\Motion";
    // Comparing the whole list pins the order of publishing and shows that Name, Tag and Ratio
    // leave no value and Area none in the parent key.
    EXPECT_EQ(hive.valueNames(key), (std::vector<std::string>{"Interval", "Enabled", "Folder"}));
    EXPECT_EQ(hive.readValue(key, "Enabled")->data, "1");
    EXPECT_EQ(hive.readValue(key + "\\Area", "Level")->data, "42");

    Settings back;
    LoadPublishedFromRegistry(key, back);
    EXPECT_EQ(back.Interval, -250);
    EXPECT_TRUE(back.Enabled);
    EXPECT_EQ(back.Folder, s.Folder);
    EXPECT_EQ(back.Area.Level, 42);
    EXPECT_EQ(back.Name, "");
    EXPECT_EQ(back.Tag, 0);
}

TEST(RegistryStorage, AnEmptyKeyReadsAsZerosAndEmptyTexts)
{
    // Each field starts away from zero, so the zeros expected below can only come from the load,
    // not from untouched defaults.
    Settings s;
    s.Interval = 9;
    s.Enabled = true;
    s.Folder = "x";
    s.Area.Level = 5;
    // Interval exists but is not a number and must read as 0 rather than stay 9; the other values
    // are absent.
    plat::Registry(plat::RegRoot::CurrentUser).writeString("Software\\Empty", "Interval", "not a number");
    LoadPublishedFromRegistry("Software\\Empty", s);
    EXPECT_EQ(s.Interval, 0);
    EXPECT_FALSE(s.Enabled);
    EXPECT_EQ(s.Folder, "");
    EXPECT_EQ(s.Area.Level, 0);
}

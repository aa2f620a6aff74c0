// The add-in host with fixture libraries: which add-ins load, in which order, what each is told, and what is
// refused, each named with its reason in the events: an unregistered ProgID, an object without the add-in
// interface, a library outside the program folder's "AddIns" or linked there from outside (a refused library is
// never even opened).
#include "camera/tests/AddInRegistration.h"
#include "camera/tests/FakeAutomationHost.h"
#include "camera/automation/AddInFolders.h"
#include "camera/automation/AutomationServer.h"
#include "camera/profiles/uEventsList.h"
#include "platform/ComRegistry.h"
#include "platform/ProgramFolder.h"
#include "platform/Registry.h"
#include "testing/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

namespace fs = std::filesystem;
using com::ComPtr;

namespace {

// A file that cannot be opened gives an empty list rather than an error, so a caller sees "nothing
// was written" and "no file" alike.
std::vector<std::string> ReadLines(const std::string &file)
{
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Builds the add-in folder and its registrations anew for each test. Copying and linking fail if
// the target already exists, so SetUp needs a program folder without leftovers from an earlier
// test.
class AddInHostFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        markers = testing_support::testRoot() + "/loads.txt";
        // Set before a server exists, because the fixture libraries report their loading through
        // the file named here.
        setenv("PM_ADDIN_MARKERS", markers.c_str(), 1);
        // The result is joined without a separator, so programFolder has to end in one; addIns
        // itself does not, which is why the paths built from it add "/".
        addIns = plat::programFolder("vigilo") + "AddIns";
        fs::create_directories(addIns);
        Install("Fixture.Good", PM_FIXTURE_GOOD, "{6A1E0001-0000-4000-8000-000000000001}", true);
        Install("Fixture.NoExtender", PM_FIXTURE_NOEXT, "{6A1E0001-0000-4000-8000-000000000002}", true);
        Install("Fixture.FailConnect", PM_FIXTURE_FAILCONN, "{6A1E0001-0000-4000-8000-000000000003}", true);
        // The same kind of library, registered where it was built: outside "AddIns".
        Install("Fixture.Outside", PM_FIXTURE_OUTSIDE, "{6A1E0001-0000-4000-8000-000000000004}", false);
        // A link inside "AddIns" that leads out of it.
        const std::string link = addIns + "/linked.so";
        // By its name the link lies in "AddIns", but it resolves to the library outside, so a
        // check of the path's text alone would let it through.
        fs::create_symlink(PM_FIXTURE_OUTSIDE, link);
        // Takes the class id that Fixture.Outside already has, so that class now leads to the
        // link. This is why the first test expects Fixture.Outside to be refused with linked.so as
        // its library instead of the path it was built at.
        com::RegisterInprocClass(com::Guid::FromString("{6A1E0001-0000-4000-8000-000000000004}"), "Fixture.Symlinked",
                                 "", link);
        // Listed, but no class behind it.
        plat::Registry(plat::RegRoot::CurrentUser).createKey(std::string(cam::kAddInsKey) + "\\Fixture.Unregistered");
    }
    // The environment belongs to the whole process, so the variable would otherwise carry over
    // into tests that do not use this fixture.
    void TearDown() override { unsetenv("PM_ADDIN_MARKERS"); }

    // With copyIn the library is copied into "AddIns" under its own file name and registered
    // there; without it the built path is registered as it is. Two libraries with the same file
    // name would collide, since copy_file throws on an existing target.
    void Install(const std::string &progId, const std::string &built, const char *clsid, bool copyIn)
    {
        std::string path = built;
        if (copyIn) {
            path = addIns + "/" + fs::path(built).filename().string();
            fs::copy_file(built, path);
        }
        camera_test::RegisterAddIn(clsid, progId, path);
    }

    std::string markers, addIns;
    cam_test::TFakeHost host;
};

TEST_F(AddInHostFixture, LoadsWhatItMayAndTellsEachOne)
{
    cam::TAutomationServer server(host, {addIns});
    EXPECT_FALSE(cam::AddInsButtonVisible(host.tree.Root()));
    server.LoadAddIns();

    // Registry order: FailConnect, Good, NoExtender, Outside, Symlinked, Unregistered. A failed connection stays.
    ASSERT_EQ(server.AddIns().Items.size(), 2u);
    // The events list is shared by the whole program, so the fixtures' own lines are picked out by
    // their prefix; rfind(x, 0) == 0 is true only when the line starts with x.
    std::vector<std::string> said;
    for (const auto &line : cam::EventsList().Lines)
        if (line.rfind("Fixture", 0) == 0)
            said.push_back(line);
    // Pins two rounds: both add-ins are connected before either hears that startup is complete, in
    // the same order each time. The one whose connection failed still gets the second call.
    EXPECT_EQ(said, (std::vector<std::string>{"Fixture 2: connected mode 0 with itself",
                                              "Fixture 0: connected mode 0 with itself", "Fixture 2: startup complete",
                                              "Fixture 0: startup complete"}));
    EXPECT_TRUE(cam::AddInsButtonVisible(host.tree.Root())) << "the good add-in put an item into AddIns";

    // Each refused one is named, with why ("Fixture.Outside" shares its class with the link, which leads out).
    std::vector<std::string> refused;
    for (const auto &line : cam::EventsList().Lines)
        if (line.rfind("Automation Error:The add-in ", 0) == 0)
            refused.push_back(line);
    // Has to stop the test on a mismatch, because the entries are indexed next.
    ASSERT_EQ(refused.size(), 3u);
    EXPECT_EQ(refused[0], "Automation Error:The add-in Fixture.NoExtender was not loaded: it is not an add-in of "
                          "this program");
    EXPECT_EQ(refused[1], "Automation Error:The add-in Fixture.Outside was not loaded: its library " + addIns +
                              "/linked.so is not in the add-in folder " + addIns);
    EXPECT_EQ(refused[2], "Automation Error:The add-in Fixture.Unregistered was not loaded: it is not registered "
                          "(run vigilo-regsvr on its library)");

    // Nothing from outside "AddIns" was ever loaded.
    const auto loads = ReadLines(markers);
    // Three loads for two add-ins: the library of Fixture.NoExtender has to be opened before its
    // object can be found to lack the interface.
    EXPECT_EQ(loads.size(), 3u);
    // The folder is resolved first so that links in its own path do not matter, and the added "/"
    // keeps a sibling such as "AddIns.real" from passing as the folder.
    for (const auto &path : loads)
        EXPECT_EQ(path.rfind(fs::canonical(addIns).string() + "/", 0), 0u) << path;
}

// Walks the collection by index and by enumerator side by side, and pins what each answers past
// its end.
TEST_F(AddInHostFixture, TheCollectionAndItsEnumeratorAgree)
{
    cam::TAutomationServer server(host, {addIns});
    server.LoadAddIns();
    // Hides the fixture's folder string of the same name from here on; the server above has
    // already been given the string.
    ComPtr<orvex::IAddIns> addIns;
    ASSERT_EQ(server.App()->get_AddIns(addIns.Put()), com::S_OK);
    std::int32_t count = 0;
    addIns->get_Count(&count);
    ASSERT_EQ(count, 2);

    ComPtr<com::IUnknown> unk;
    ASSERT_EQ(addIns->get__NewEnum(unk.Put()), com::S_OK);
    // get__NewEnum hands out a plain IUnknown, so the enumerator interface must be asked for, and
    // the pointer is empty if the object lacks it.
    auto enumerator = unk.As<orvex::IEnumUnknown>();
    ASSERT_TRUE(enumerator);
    for (std::int32_t i = 0; i < count; ++i) {
        ComPtr<com::IUnknown> byIndex, byEnum;
        addIns->get_AddIn(i, byIndex.Put());
        ASSERT_EQ(enumerator->Next(byEnum.Put()), com::S_OK);
        // Pointers to one COM object may differ by interface, so the two are compared by identity
        // and not by address.
        EXPECT_EQ(com::Identity(byIndex.Get()), com::Identity(byEnum.Get()));
        EXPECT_TRUE(byIndex.As<orvex::IZintraAppExtender>());
    }
    ComPtr<com::IUnknown> end;
    // The end shows in the result code as well as in the pointer: S_FALSE, with nothing handed
    // out.
    EXPECT_EQ(enumerator->Next(end.Put()), com::S_FALSE);
    EXPECT_FALSE(end);
    // With two add-ins these are -1 and 2, the nearest indexes on either side of the range. Both
    // answer S_OK with an empty pointer, so a caller must test the pointer and not the result.
    for (std::int32_t outside : {-1, count}) {
        ComPtr<com::IUnknown> none;
        EXPECT_EQ(addIns->get_AddIn(outside, none.Put()), com::S_OK);
        EXPECT_FALSE(none);
    }
}

TEST_F(AddInHostFixture, ReleasingTheAddInsClosesTheirLibraries)
{
    cam::TAutomationServer server(host, {addIns});
    server.LoadAddIns();
    // One more than the add-ins kept: the library of the refused Fixture.NoExtender also stays
    // open until Shutdown.
    EXPECT_EQ(server.Loader().OpenLibraries(), 3u);
    server.Shutdown();
    EXPECT_EQ(server.Loader().OpenLibraries(), 0u);
}

// Runs without the fixture, so no add-in is registered here; loading must create the missing key
// and leave the AddIns button hidden.
TEST(AddInHost, NoKeyMakesAnEmptyOneAndLoadsNothing)
{
    cam_test::TFakeHost host;
    cam::TAutomationServer server(host, cam::AddInFolders());
    server.LoadAddIns();
    EXPECT_TRUE(server.AddIns().Items.empty());
    EXPECT_TRUE(plat::Registry(plat::RegRoot::CurrentUser).keyExists(cam::kAddInsKey));
    EXPECT_FALSE(cam::AddInsButtonVisible(host.tree.Root()));
}

} // namespace

namespace {

// Spoils the folder or one library in a single way per case, loads again, and checks both how many
// add-ins remain and the reason given.
TEST_F(AddInHostFixture, AddInsComeOnlyFromAFolderTheUserOwns)
{
    const std::string good = addIns + "/" + fs::path(PM_FIXTURE_GOOD).filename().string();
    // One complete run with a server of its own. The shared events list is emptied first so that
    // only this run's refusals are collected, and the add-ins are counted before Shutdown releases
    // them.
    const auto loadedAndSaid = [&] {
        cam::EventsList().Lines.clear();
        cam::TAutomationServer server(host, {addIns});
        server.LoadAddIns();
        std::vector<std::string> said;
        for (const auto &line : cam::EventsList().Lines)
            if (line.find(" was not loaded: ") != std::string::npos)
                said.push_back(line);
        const std::size_t loaded = server.AddIns().Items.size();
        server.Shutdown();
        return std::make_pair(loaded, said);
    };
    // The baseline: the untouched folder gives two add-ins, so a lower count below comes from the
    // case's change.
    ASSERT_EQ(loadedAndSaid().first, 2u);

    // make applies the change, undo takes it back, and why is the text looked for within the first
    // refusal.
    struct Case {
        const char *what;
        std::function<void()> make, undo;
        std::string why;
    };
    const std::string real = addIns + ".real";
    const std::vector<Case> cases = {
        {"a folder anyone may write into",
         [&] { fs::permissions(addIns, fs::perms::others_write, fs::perm_options::add); },
         [&] { fs::permissions(addIns, fs::perms::others_write, fs::perm_options::remove); },
         "cannot be trusted: the folder " + addIns + " can be written by others"},
        {"a library anyone may write", [&] { fs::permissions(good, fs::perms::others_write, fs::perm_options::add); },
         [&] { fs::permissions(good, fs::perms::others_write, fs::perm_options::remove); },
         "cannot be trusted: it can be written by others"},
        {"another user's library",
         [&] { ASSERT_EQ(::chown(good.c_str(), ::geteuid() + 4242, static_cast<gid_t>(-1)), 0); },
         [&] { ASSERT_EQ(::chown(good.c_str(), ::geteuid(), static_cast<gid_t>(-1)), 0); },
         "cannot be trusted: it belongs to another user"},
        {"a folder that is a link",
         [&] {
             // The folder moves aside and a link takes its name, so the same libraries are still
             // reached by the same path and only the link is new.
             fs::rename(addIns, real);
             fs::create_directory_symlink(real, addIns);
         },
         [&] {
             // remove deletes the link itself, not the folder behind it, and must come first so
             // that the name is free for the rename.
             fs::remove(addIns);
             fs::rename(real, addIns);
         },
         "cannot be trusted: the folder " + addIns + " is a link"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (std::string(c.what) == "another user's library" && ::geteuid() != 0)
            continue; // only the super-user can give a file away
        c.make();
        const auto [loaded, said] = loadedAndSaid();
        // Undone before the checks, since a failing ASSERT leaves the test at once and would skip
        // it.
        c.undo();
        // The expected count hangs on the case's wording: with "library" in it only Fixture.Good
        // is lost and one add-in remains, otherwise the whole folder is refused and none does. A
        // new case has to be named accordingly.
        EXPECT_EQ(loaded, std::string(c.what).find("library") != std::string::npos ? 1u : 0u);
        ASSERT_FALSE(said.empty());
        // The first refusal is the one that matters. When only Fixture.Good is spoiled, its line
        // comes ahead of those for NoExtender, Outside and Unregistered, which are refused in any
        // case.
        EXPECT_NE(said.front().find(c.why), std::string::npos) << said.front();
    }
    // Back to two, which shows that the undo steps restored the folder.
    EXPECT_EQ(loadedAndSaid().first, 2u);
}

} // namespace

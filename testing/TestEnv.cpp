#include "TestEnv.h"

#include "ScriptedPrompter.h"

#include "platform/Messages.h"
#include "platform/Services.h"
#include "platform/ServicesEnd.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace testing_support {

namespace {

// The private folder of the test that runs.
std::string &currentRoot()
{
    static std::string root;
    return root;
}

class PrivateWorld : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override
    {
        static const std::filesystem::path base = std::filesystem::temp_directory_path();
        std::string pattern = (base / "pmtest-XXXXXX").string();
        char *made = ::mkdtemp(pattern.data());
        ASSERT_NE(made, nullptr);
        currentRoot() = made;
        const auto sub = [](const char *name) {
            std::string p = currentRoot() + "/" + name;
            std::filesystem::create_directories(p);
            return p;
        };
        ::setenv("HOME", sub("home").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", sub("config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", sub("data").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", sub("cache").c_str(), 1);
        ::setenv("TMPDIR", sub("tmp").c_str(), 1);
        // The data shipped with the programs are what a test puts here, never an installation's.
        ::setenv("PM_RESOURCES", sub("resources").c_str(), 1);
        // The modules the programs load on first use are the build's own (the test programs lie deeper).
        ::setenv("PM_MODULES", PM_BUILD_MODULES, 1);
        for (const char *program : {"PENMOOR", "GLASSLEAF", "VIGILO", "TESSEL", "EXTENDER"}) {
            std::string lower(program);
            for (auto &c : lower)
                c = static_cast<char>(c + 32);
            ::setenv((std::string(program) + "_HOME").c_str(), (currentRoot() + "/programs/" + lower).c_str(), 1);
        }
        // A fresh services object for every test: nothing one test installs or remembers reaches the next.
        services_ = std::make_unique<plat::Services>();
        services_->RunPostedMessages = plat::deliverPostedMessages; // every test program has an application
        scope_ = std::make_unique<plat::ScopedServices>(*services_);
        strict_ = std::make_unique<ScriptedPrompter>();
    }

    void OnTestEnd(const ::testing::TestInfo &) override
    {
        strict_.reset();
        plat::EndServices(); // still installed: a part that saves as it ends finds the others
        scope_.reset();
        services_.reset();
        std::error_code ec;
        if (!currentRoot().empty() && !std::getenv("PM_KEEP_TEST_FILES"))
            std::filesystem::remove_all(currentRoot(), ec);
    }

    std::unique_ptr<plat::Services> services_;
    std::unique_ptr<plat::ScopedServices> scope_;
    std::unique_ptr<ScriptedPrompter> strict_;
};

} // namespace

const std::string &testRoot()
{
    return currentRoot();
}

std::string sourceDir()
{
    const char *v = std::getenv("PM_SOURCE_DIR");
    return v ? std::string(v) : std::string(".");
}

void installPrivateWorld()
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new PrivateWorld);
}

} // namespace testing_support

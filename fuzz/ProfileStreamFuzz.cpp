// Feeds arbitrary bytes to the profile file reader: every length is checked against what is there, unknown
// options are stepped over by their type, and a read either fills the profile or throws plat::StreamError. The
// bytes opened as the live profile's file switch it exactly when they read, and leave it as it was otherwise.
#include "camera/profiles/UserProfileUnit.h"
#include "camera/profiles/uEventsList.h"
#include "platform/ByteStream.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The profile's start values name the camera folder: keep it out of the user's home.
    char dir[] = "/tmp/fuzz-vigilo-XXXXXX";
    if (char *made = ::mkdtemp(dir))
        ::setenv("VIGILO_HOME", made, 1);
    return 0;
}

namespace {

std::string Written(const cam::TUserProfile &profile)
{
    plat::MemoryStream out;
    profile.WriteStream(out);
    return out.data();
}

// The same bytes as a profile file opened for the live profile: it switches when they read, and otherwise is
// refused with a reason and leaves the live profile as it was.
void OpenAsProfileFile(const std::string &bytes, bool reads)
{
    const char *home = std::getenv("VIGILO_HOME");
    if (!home)
        return;
    const std::string file = std::string(home) + "/Input.wcp";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    const std::string before = Written(cam::CurrentProfile());
    std::string why;
    const bool opened = cam::OpenUserProfileFile(file, &why);
    if (opened != reads || opened != why.empty() || (!opened && Written(cam::CurrentProfile()) != before))
        std::abort();
    // The events line a refusal adds is kept by the program for its run, not by this input.
    cam::EventsList().Lines.clear();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    plat::MemoryStream in(bytes);
    cam::TUserProfile profile;
    profile.SaveEnabled = false;
    try {
        profile.ReadStream(in);
    } catch (const plat::StreamError &) {
        OpenAsProfileFile(bytes, false);
        return 0;
    }
    OpenAsProfileFile(bytes, true);
    // What was read is written back and reads again.
    plat::MemoryStream out;
    profile.WriteStream(out);
    out.setPosition(0);
    cam::TUserProfile again;
    again.SaveEnabled = false;
    again.ReadStream(out);
    return 0;
}

// Feeds arbitrary bytes to the profile file reader: every length is checked against what is there, unknown
// options are stepped over by their type, and a read either fills the profile or throws plat::StreamError.
#include "camera/profiles/UserProfileUnit.h"
#include "platform/ByteStream.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The profile's start values name the camera folder: keep it out of the user's home.
    char dir[] = "/tmp/fuzz-vigilo-XXXXXX";
    if (char *made = ::mkdtemp(dir))
        ::setenv("VIGILO_HOME", made, 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    plat::MemoryStream in(std::string(reinterpret_cast<const char *>(data), size));
    cam::TUserProfile profile;
    try {
        profile.ReadStream(in);
    } catch (const plat::StreamError &) {
        return 0;
    }
    // What was read is written back and reads again.
    plat::MemoryStream out;
    profile.WriteStream(out);
    out.setPosition(0);
    cam::TUserProfile again;
    again.ReadStream(out);
    return 0;
}

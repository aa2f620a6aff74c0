/*
 * Keeps settings as text values in the current user's registry. The option and section functions
 * build a full key below the program key and hand it to readValue or writeValue; the RegRead,
 * RegWrite and RegPath functions take the key from their caller. Value writes run inside
 * WriteSettings, which turns a registry failure into one message per run, shared by all writers
 * through a service. The file-type lookup is built on the section functions.
 */
#include "uOptionStore.h"

#include "ProgramSwitches.h"
#include "platform/Prompter.h"
#include "platform/Registry.h"
#include "platform/Services.h"
#include "uMsgDir.h"
#include "platform/Win1252.h"

#include <algorithm>
#include <charconv>

namespace {

// No separator is put after the program key, so that key must itself end with a backslash. The
// section "ext\.bmp" becomes the program key followed by "ext\.bmp\".
std::string sectionKey(const std::string &section) { return Identity().programKey + section + "\\"; }

std::string optionsKey() { return sectionKey("options"); }

// Whether this run has told the user that its settings could not be written.
struct OptionWritesTold : plat::Service {
    bool told = false;
};

// Opens (creating when missing) and reads one value; empty when the key cannot be opened.
std::string readValue(const std::string &key, const std::string &name)
{
    plat::RegKey reg(plat::RegRoot::CurrentUser);
    if (!reg.openKey(key, true))
        return {};
    return reg.readString(name);
}

void writeValue(const std::string &key, const std::string &name, const std::string &value)
{
    // Opening is inside the guarded part as well, since creating a missing key already changes the
    // store and can fail.
    WriteSettings([&] {
        plat::RegKey reg(plat::RegRoot::CurrentUser);
        if (reg.openKey(key, true))
            reg.writeString(name, value);
    });
}

bool toInt(const std::string &text, int &out)
{
    const char *b = text.data();
    const char *e = b + text.size();
    auto [ptr, ec] = std::from_chars(b, e, out);
    // The whole text must be a number: "12" passes, while "12a", " 12", "+5", an empty text and a
    // value too large for int fail. After a failure out may already have been changed, so it is to
    // be used only on true.
    return ec == std::errc() && ptr == e && !text.empty();
}

} // namespace

bool WriteSettings(const std::function<void()> &write, const std::function<void(const std::string &why)> &tell)
{
    try {
        write();
        // Exceptions other than RegistryError are not caught here and reach the caller.
        return true;
    } catch (const plat::RegistryError &e) {
        bool &told = plat::services().Get<OptionWritesTold>().told;
        // Later failures return false without calling tell, so a caller that must know of each
        // failure has to use the result.
        if (told)
            return false;
        // Set before the telling, so that another write failing while the message is on screen
        // does not bring up a second one.
        told = true;
        if (tell)
            tell(e.what());
        else
            ShowErrorBox(Utf8Text{std::string("The settings could not be saved: ") + e.what() +
                                  "\nThe program goes on; settings changed from now on may not be kept."});
    }
    return false;
}

void WriteOption(const std::string &name, const std::string &value) { writeValue(optionsKey(), name, value); }

void WriteOptionInt(const std::string &name, int value) { WriteOption(name, std::to_string(value)); }

std::string ReadOption(const std::string &name) { return readValue(optionsKey(), name); }

void WriteWriterKey(const std::string &section, const std::string &name, const std::string &value)
{
    writeValue(sectionKey(section), name, value);
}

void WriteWriterKeyInt(const std::string &section, const std::string &name, int value)
{
    WriteWriterKey(section, name, std::to_string(value));
}

std::string ReadWriterKey(const std::string &section, const std::string &name)
{
    return readValue(sectionKey(section), name);
}

void ListWriterKeys(const std::string &section, std::vector<std::string> &list)
{
    plat::RegKey reg(plat::RegRoot::CurrentUser);
    if (!reg.openKey(sectionKey(section), true))
        return;
    list = reg.getKeyNames();
}

void DeleteWriterKey(const std::string &section)
{
    plat::RegKey reg(plat::RegRoot::CurrentUser);
    try {
        // The key is named without the closing backslash that sectionKey would add.
        reg.deleteKey(Identity().programKey + section);
    } catch (const std::exception &) {
        // A section that cannot be deleted stays; nothing depends on its absence.
    }
}

std::string RegReadString(const std::string &key, const std::string &name)
{
    plat::RegKey reg(plat::RegRoot::CurrentUser);
    if (!reg.openKey(key, true))
        return "notfound";
    return reg.readString(name);
}

void RegWriteString(const std::string &key, const std::string &name, const std::string &value)
{
    writeValue(key, name, value);
}

std::string RegPathString(const std::string &path, const std::string &value, bool read)
{
    // "\A\B\Name" splits into the key "\A\B\" and the value name "Name"; the key keeps its
    // backslash.
    const auto slash = path.rfind('\\');
    if (slash == std::string::npos || slash + 1 == path.size())
        return {};
    const std::string key = path.substr(0, slash + 1);
    const std::string name = path.substr(slash + 1);
    plat::RegKey reg(plat::RegRoot::CurrentUser);
    if (!reg.openKey(key, true)) {
        plat::prompter().message({Identity().title,
                                  "Key not found in registry:" + key + ", (string \"" + name + "\")",
                                  plat::MsgIcon::None, plat::MsgButtons::Ok});
        return {};
    }
    if (read)
        return reg.readString(name);
    WriteSettings([&] { reg.writeString(name, value); });
    return {};
}

int GetFileTypeKind(const std::string &extension, int def)
{
    std::vector<std::string> registered;
    ListWriterKeys("ext", registered);
    // The order matters beyond the search, because the position in this sorted list can become the
    // result below.
    std::sort(registered.begin(), registered.end(),
              [](const std::string &a, const std::string &b) { return plat::compareText(a, b) < 0; });
    const std::string wanted = plat::lowerCase(extension);
    // With .bmp, .jpg and .txt registered, asking for .jpg gives 3 when its "comp" is "3", 1 (its
    // position) when it is "abc", and 0 when it is empty. An extension that is not registered
    // gives def.
    for (std::size_t i = 0; i < registered.size(); ++i) {
        if (!plat::sameText(registered[i], wanted))
            continue;
        const std::string comp = ReadWriterKey("ext\\" + extension, "comp");
        if (comp.empty())
            return 0;
        int kind = 0;
        // Text that is not a number gives the extension's place in the sorted table, as it always has.
        return toInt(comp, kind) ? kind : static_cast<int>(i);
    }
    return def;
}

std::string GetFileTypeApp(const std::string &extension) { return ReadWriterKey("ext\\" + extension, "appPath"); }

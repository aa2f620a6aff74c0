// The writer's plug-ins without widgets: each is a registry entry naming a menu text, a program and its own
// arguments, listed under one key per kind (text effects, image effects, object generators), and the argument
// list a text or object plug-in is handed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace writerapp {

enum class TPluginKind { Text, Image, Object };

// The kind's key below the current user, created when missing.
std::string PluginKey(TPluginKind kind);

struct TPlugin {
    std::string name; // "effectName", the menu text
    std::string path; // "effectPath", the program
    std::string pars; // "effectPars", its own arguments
};

// The kind's plug-ins in the order the registry lists its subkeys; a subkey without a menu text is skipped, and
// a key that cannot be opened lists none. A plug-in's tag is its place in this list.
std::vector<TPlugin> LoadPlugins(TPluginKind kind);
// The main window's list for a kind: path then arguments of each plug-in, so tag t sits at 2t and 2t + 1.
std::vector<std::string> PluginList(const std::vector<TPlugin> &plugins);

// What a text or object plug-in is told of the text it works on (engine text; colours as the engine keeps them).
struct TPluginText {
    std::string caption;
    std::string fontName;
    int size = 0;
    std::uint32_t color = 0;
    std::uint32_t background = 0;
    bool bold = false, italic = false;
};

// The caption an object plug-in gets when no text is selected.
inline constexpr const char *ObjectPluginSample = "TextForTestPurposeOnly";
// "Select a text block, please.": a text plug-in without a selection.
inline constexpr const char *SelectTextBlockText = "Select a text block, please.";

// Text in double quotes with each double quote doubled.
std::string QuotedPluginText(const std::string &text);
// An engine colour (red + green * 256 + blue * 65536) as six hexadecimal digits red, green, blue.
std::string PluginColor(std::uint32_t color);
// The plug-in's own arguments (split as a command line) and then one word for each of ours:
// /Icaption="..." /Ifont="..." /Isize=n /Icolor=#rrggbb /Ibg=#rrggbb /Ib=0|1 /Ii=0|1. UTF-8.
std::vector<std::string> TextPluginArguments(const std::string &pars, const TPluginText &text);
// The plug-in's own arguments as words.
std::vector<std::string> SplitPluginPars(const std::string &pars);

} // namespace writerapp

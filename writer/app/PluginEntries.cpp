/*
 * Reads the plug-in entries of one kind from the current user's registry and builds the argument
 * words a plug-in is started with. LoadPlugins yields the entries, PluginList flattens them into
 * path and argument pairs, and TextPluginArguments appends the text's attributes to the entry's
 * own split arguments. Arguments and text are taken as Windows-1252 and leave as UTF-8 words.
 */
#include "PluginEntries.h"

#include "platform/Registry.h"
#include "platform/Win1252.h"

#include <QProcess>
#include <QString>

#include <cstdio>

namespace writerapp {

std::string PluginKey(TPluginKind kind)
{
    switch (kind) {
    case TPluginKind::Text: return "\\SOFTWARE\\Corvane\\pellio\\PluginText\\";
    case TPluginKind::Image: return "\\SOFTWARE\\Corvane\\pellio\\PluginImage\\";
    case TPluginKind::Object: break;
    }
    // Object breaks out of the switch to reach this key, and so would a value outside the
    // enumeration.
    return "\\SOFTWARE\\Corvane\\pellio\\PluginObj\\";
}

std::vector<TPlugin> LoadPlugins(TPluginKind kind)
{
    std::vector<TPlugin> plugins;
    try {
        plat::RegKey reg(plat::RegRoot::CurrentUser);
        const std::string key = PluginKey(kind);
        if (!reg.openKey(key, true))
            return plugins;
        const std::vector<std::string> names = reg.getKeyNames();
        for (const std::string &name : names) {
            plat::RegKey entry(plat::RegRoot::CurrentUser);
            // The kind's key already ends in a backslash, so the subkey name is joined directly;
            // an entry that will not open is passed over.
            if (!entry.openKey(key + name + "\\", false))
                continue;
            // A value of the wrong type reads as absent: a broken entry costs its own item, not the menu.
            auto read = [&entry](const char *value) {
                try {
                    return entry.readString(value);
                } catch (const plat::RegistryError &) {
                    return std::string();
                }
            };
            TPlugin plugin{read("effectName"), read("effectPath"), read("effectPars")};
            // A dropped entry leaves no gap: if the second of three has no name, the third gets
            // tag 1.
            if (!plugin.name.empty())
                plugins.push_back(std::move(plugin));
        }
    } catch (const plat::RegistryError &) {
        // An error outside the value reads also discards the entries already collected.
        plugins.clear();
    }
    return plugins;
}

std::vector<std::string> PluginList(const std::vector<TPlugin> &plugins)
{
    std::vector<std::string> list;
    for (const TPlugin &p : plugins) {
        list.push_back(p.path);
        list.push_back(p.pars);
    }
    return list;
}

std::string QuotedPluginText(const std::string &text)
{
    // For example, say "hi" becomes "say ""hi""", outer quotes included.
    std::string out = "\"";
    for (char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + '"';
}

std::string PluginColor(std::uint32_t color)
{
    char hex[8];
    // The lowest byte is red and is printed first: 33023 is 255 + 128 * 256 and gives FF8000.
    std::snprintf(hex, sizeof hex, "%02X%02X%02X", color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    return hex;
}

std::vector<std::string> SplitPluginPars(const std::string &pars)
{
    std::vector<std::string> words;
    // Double quotes keep spaces inside a word: /a "b c" gives the two words /a and b c.
    for (const QString &w : QProcess::splitCommand(QString::fromStdString(plat::cp1252ToUtf8(pars))))
        words.push_back(w.toStdString());
    return words;
}

std::vector<std::string> TextPluginArguments(const std::string &pars, const TPluginText &text)
{
    std::vector<std::string> args = SplitPluginPars(pars);
    args.push_back("/Icaption=" + plat::cp1252ToUtf8(QuotedPluginText(text.caption)));
    args.push_back("/Ifont=" + plat::cp1252ToUtf8(QuotedPluginText(text.fontName)));
    args.push_back("/Isize=" + std::to_string(text.size));
    args.push_back("/Icolor=#" + PluginColor(text.color));
    args.push_back("/Ibg=#" + PluginColor(text.background));
    args.push_back(std::string("/Ib=") + (text.bold ? "1" : "0"));
    args.push_back(std::string("/Ii=") + (text.italic ? "1" : "0"));
    return args;
}

} // namespace writerapp

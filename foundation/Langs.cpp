/*
 * Answers questions about Windows locale identifiers from one constant table: names, ANSI code
 * page, font character set, and whether a locale counts as installed. The lookups by identifier go
 * through a binary search over that table, while the lookup by a name such as "en_US" scans it
 * from the top, so the order of the rows matters to both. Nothing changes at run time, and an
 * unknown identifier gives each function's fallback rather than an error.
 */
#include "foundation/Langs.h"

#include "platform/CodePages.h"
#include "platform/Win1252.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <iterator>

namespace {

// One row of the table; the language and territory pair serves both the names that Qt supplies and
// the matching of locale names, so only the code page and the abbreviation are spelled out here.
struct LocaleEntry {
    int lcid;
    QLocale::Language language;
    QLocale::Territory territory;
    int codePage;
    const char *abbreviation;
};

// Sorted by identifier.
constexpr LocaleEntry Locales[] = {
    {1025, QLocale::Arabic, QLocale::SaudiArabia, 1256, "ARA"},
    {1026, QLocale::Bulgarian, QLocale::Bulgaria, 1251, "BGR"},
    {1027, QLocale::Catalan, QLocale::Spain, 1252, "CAT"},
    {1028, QLocale::Chinese, QLocale::Taiwan, 950, "CHT"},
    {1029, QLocale::Czech, QLocale::CzechRepublic, 1250, "CSY"},
    {1030, QLocale::Danish, QLocale::Denmark, 1252, "DAN"},
    {1031, QLocale::German, QLocale::Germany, 1252, "DEU"},
    {1032, QLocale::Greek, QLocale::Greece, 1253, "ELL"},
    {1033, QLocale::English, QLocale::UnitedStates, 1252, "ENU"},
    {1034, QLocale::Spanish, QLocale::Spain, 1252, "ESP"},
    {1035, QLocale::Finnish, QLocale::Finland, 1252, "FIN"},
    {1036, QLocale::French, QLocale::France, 1252, "FRA"},
    {1037, QLocale::Hebrew, QLocale::Israel, 1255, "HEB"},
    {1038, QLocale::Hungarian, QLocale::Hungary, 1250, "HUN"},
    {1039, QLocale::Icelandic, QLocale::Iceland, 1252, "ISL"},
    {1040, QLocale::Italian, QLocale::Italy, 1252, "ITA"},
    {1041, QLocale::Japanese, QLocale::Japan, 932, "JPN"},
    {1042, QLocale::Korean, QLocale::SouthKorea, 949, "KOR"},
    {1043, QLocale::Dutch, QLocale::Netherlands, 1252, "NLD"},
    {1044, QLocale::NorwegianBokmal, QLocale::Norway, 1252, "NOR"},
    {1045, QLocale::Polish, QLocale::Poland, 1250, "PLK"},
    {1046, QLocale::Portuguese, QLocale::Brazil, 1252, "PTB"},
    {1048, QLocale::Romanian, QLocale::Romania, 1250, "ROM"},
    {1049, QLocale::Russian, QLocale::Russia, 1251, "RUS"},
    {1050, QLocale::Croatian, QLocale::Croatia, 1250, "HRV"},
    {1051, QLocale::Slovak, QLocale::Slovakia, 1250, "SKY"},
    {1053, QLocale::Swedish, QLocale::Sweden, 1252, "SVE"},
    {1054, QLocale::Thai, QLocale::Thailand, 874, "THA"},
    {1055, QLocale::Turkish, QLocale::Turkey, 1254, "TRK"},
    {1058, QLocale::Ukrainian, QLocale::Ukraine, 1251, "UKR"},
    {1060, QLocale::Slovenian, QLocale::Slovenia, 1250, "SLV"},
    {1061, QLocale::Estonian, QLocale::Estonia, 1257, "ETI"},
    {1062, QLocale::Latvian, QLocale::Latvia, 1257, "LVI"},
    {1063, QLocale::Lithuanian, QLocale::Lithuania, 1257, "LTH"},
    {1066, QLocale::Vietnamese, QLocale::Vietnam, 1258, "VIT"},
    {1069, QLocale::Basque, QLocale::Spain, 1252, "EUQ"},
    {2052, QLocale::Chinese, QLocale::China, 936, "CHS"},
    {2055, QLocale::German, QLocale::Switzerland, 1252, "DES"},
    {2057, QLocale::English, QLocale::UnitedKingdom, 1252, "ENG"},
    {2058, QLocale::Spanish, QLocale::Mexico, 1252, "ESM"},
    {2060, QLocale::French, QLocale::Belgium, 1252, "FRB"},
    {2064, QLocale::Italian, QLocale::Switzerland, 1252, "ITS"},
    {2067, QLocale::Dutch, QLocale::Belgium, 1252, "NLB"},
    {2068, QLocale::NorwegianNynorsk, QLocale::Norway, 1252, "NON"},
    {2070, QLocale::Portuguese, QLocale::Portugal, 1252, "PTG"},
    {3079, QLocale::German, QLocale::Austria, 1252, "DEA"},
    {3081, QLocale::English, QLocale::Australia, 1252, "ENA"},
    {3082, QLocale::Spanish, QLocale::Spain, 1252, "ESN"},
    {3084, QLocale::French, QLocale::Canada, 1252, "FRC"},
    {4105, QLocale::English, QLocale::Canada, 1252, "ENC"},
    {4108, QLocale::French, QLocale::Switzerland, 1252, "FRS"},
};

// Binary search, so a new row must go in at its place by number; a row out of order could be
// missed, or hide others.
const LocaleEntry *find(int lcid)
{
    const auto it = std::lower_bound(std::begin(Locales), std::end(Locales), lcid,
                                     [](const LocaleEntry &e, int id) { return e.lcid < id; });
    // The search stops at the first row not below the identifier: 1047 lands on 1048 and fails the
    // equality test, and 5000 lands on the end, which must not be read.
    return it != std::end(Locales) && it->lcid == lcid ? &*it : nullptr;
}

} // namespace

std::string LanguageNameOfKind(int Lcid, int NameKind)
{
    const LocaleEntry *e = find(Lcid);
    if (!e)
        return {};
    // The own name can depend on the country as well as the language, so the locale is built from
    // both.
    const QLocale locale(e->language, e->territory);
    switch (NameKind) {
    case 1: return plat::fromQString(QLocale::languageToString(e->language), '?');
    case 2: return plat::fromQString(locale.nativeLanguageName(), '?');
    case 3: return e->abbreviation;
    default:
        // Kind 0 and any unknown kind end here; 1031 gives "German (Germany)".
        return plat::fromQString(
            QLocale::languageToString(e->language) + " (" + QLocale::territoryToString(e->territory) + ")", '?');
    }
}

std::string LanguageName(int Lcid)
{
    return LanguageNameOfKind(Lcid, 0);
}

int LanguageCodePage(int Lcid)
{
    const LocaleEntry *e = find(Lcid);
    return e ? e->codePage : 1252;
}

int LanguageCharset(int Lcid)
{
    // An unknown locale reaches this as code page 1252, which gives character set 0.
    return plat::fontCharsetOfCodePage(LanguageCodePage(Lcid));
}

bool IsLocaleInstalled(int Lcid)
{
    return find(Lcid) != nullptr;
}

int LcidOfLocaleName(const std::string &name)
{
    const QStringList parts = QString::fromStdString(name).split(QRegularExpression("[_-]"));
    // Case is evened out to that of Qt's codes, lower for languages and upper for territories, so
    // "EN-us" splits into "en" and "US"; a missing second part reads as empty.
    const QString language = parts.value(0).toLower();
    const QString territory = parts.value(1).toUpper();
    if (language.isEmpty())
        return 0;
    for (const LocaleEntry &e : Locales) {
        if (QLocale::languageToCode(e.language) != language)
            continue;
        // The first fitting row wins: "en" gives 1033, "de" 1031, and "es_ES" gives 1034 although
        // 3082 is Spanish in Spain too.
        if (territory.isEmpty() || QLocale::territoryToCode(e.territory) == territory)
            return e.lcid;
    }
    return 0;
}

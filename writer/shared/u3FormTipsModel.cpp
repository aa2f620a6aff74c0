/*
 * Splits a text into tips, picks one at random for each showing or click, and stores whether the
 * window should open at the next start. FormShow guarantees a non-empty list before the first
 * pick.
 */
#include "u3FormTipsModel.h"

#include "foundation/uOptionStore.h"

#include <chrono>
#include <memory>
#include <random>

TTipModel::TTipModel()
{
    // A std::function may be copied, and the shared pointer lets the copies advance one engine.
    auto engine = std::make_shared<std::mt19937>(
        static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    Random = [engine](int count) { return std::uniform_int_distribution<int>(0, count - 1)(*engine); };
}

void TTipModel::LoadTips(const std::string &text)
{
    Tips.clear();
    std::size_t at = 0;
    // "a\r\n\r\nb\n" gives "a", an empty tip and "b".
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        Tips.push_back(std::move(line));
        at = end + 1;
    }
}

void TTipModel::FormShow()
{
    if (Tips.empty())
        Tips.emplace_back("No tips available !");
    NextEnabled = Tips.size() != 1;
    NextClick();
}

void TTipModel::NextClick()
{
    // The draw may give the same tip again.
    Index = Random(static_cast<int>(Tips.size()));
}

void TTipModel::OkClick()
{
    WriteOption("TipOfTheDay", ShowAtStart ? "1" : "0");
}

const std::string &TTipModel::Current() const
{
    static const std::string none;
    return Index >= 0 && Index < static_cast<int>(Tips.size()) ? Tips[static_cast<std::size_t>(Index)] : none;
}

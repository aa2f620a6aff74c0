// A media player for tests: it plays nothing (no sound card needed), records what it was asked, fails to open as
// told, and ends a play when the test says so (Finish). InstallFakeMediaPlayers makes every new player a fake
// and keeps the ones made for the test to look at.
#pragma once

#include "foundation/MediaPlayer.h"

#include <optional>
#include <string>
#include <vector>

namespace testing_support {

class FakeMediaPlayer : public TMediaPlayer {
public:
    std::string file;
    TMediaState state = TMediaState::Closed;
    std::vector<std::string> calls; // "open", "close", "play N", "stop", "rewind"
    int plays = 0;
    std::optional<TMediaError> openError;
    QObject *surface = nullptr;
    int displayLeft = 0, displayTop = 0, displayWidth = 0, displayHeight = 0;

    void Open(const std::string &path) override
    {
        calls.emplace_back("open");
        if (openError)
            throw *openError;
        if (state == TMediaState::Closed)
            state = TMediaState::Stopped;
        file = path;
    }
    void Close() override
    {
        calls.emplace_back("close");
        state = TMediaState::Closed;
    }
    void Play(int loops) override
    {
        calls.push_back("play " + std::to_string(loops));
        if (state == TMediaState::Closed)
            throw TMediaError(TMediaFault::Other, "The device is not open.");
        state = TMediaState::Playing;
        ++plays;
    }
    void Stop() override
    {
        calls.emplace_back("stop");
        if (state != TMediaState::Closed)
            state = TMediaState::Stopped;
    }
    void Rewind() override
    {
        calls.emplace_back("rewind");
        if (state != TMediaState::Closed)
            state = TMediaState::Stopped;
    }
    TMediaState State() const override { return state; }
    std::int64_t Position() const override { return 0; }
    void SetDisplay(QObject *s, int left, int top, int width, int height) override
    {
        surface = s;
        displayLeft = left, displayTop = top, displayWidth = width, displayHeight = height;
    }
    // The play reached its end.
    void Finish()
    {
        state = TMediaState::Stopped;
        if (OnEnd)
            OnEnd();
    }
};

// Every player made from now on (in the services in force) is a fake; `made` lists them, newest last.
struct FakeMediaPlayers {
    std::vector<FakeMediaPlayer *> made;
    std::optional<TMediaError> openError; // given to each new player
    FakeMediaPlayers()
    {
        MediaPlayers().Make = [this] {
            auto player = std::make_unique<FakeMediaPlayer>();
            player->openError = openError;
            made.push_back(player.get());
            return std::unique_ptr<TMediaPlayer>(std::move(player));
        };
    }
    ~FakeMediaPlayers() { MediaPlayers().Make = nullptr; }
    FakeMediaPlayers(const FakeMediaPlayers &) = delete;
    FakeMediaPlayers &operator=(const FakeMediaPlayers &) = delete;
};

} // namespace testing_support

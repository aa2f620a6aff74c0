// The player of sound and video files behind the multimedia objects on pages: what a page asks of a player, the
// service that makes one (the program installs the Qt Multimedia player, tests a fake), and its errors.
#pragma once

#include "platform/Services.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

class QObject;

enum class TMediaState { Closed, Stopped, Playing, Paused };

// Why a file could not be opened: the device is missing or broken, the file is held by another player, or
// anything else (the message then says what).
enum class TMediaFault { NoDevice, InUse, Other };

class TMediaError : public std::runtime_error {
public:
    TMediaError(TMediaFault fault, const std::string &message) : std::runtime_error(message), Fault(fault) {}
    TMediaFault Fault;
};

class TMediaPlayer {
public:
    virtual ~TMediaPlayer() = default;
    // Opens the file for playing; throws TMediaError when it cannot. Opening the open file again does nothing.
    virtual void Open(const std::string &path) = 0;
    virtual void Close() = 0;
    // Plays from the current position Loops times (-1: until stopped); throws TMediaError when closed.
    virtual void Play(int loops = 1) = 0;
    virtual void Stop() = 0;
    // Back to the start, stopped.
    virtual void Rewind() = 0;
    virtual TMediaState State() const = 0;
    // Milliseconds from the start.
    virtual std::int64_t Position() const = 0;
    // Where a video shows: a widget (a QWidget the player draws into) and the rectangle inside it; nil: nowhere.
    virtual void SetDisplay(QObject *surface, int left, int top, int width, int height) = 0;

    // Fired when a play reached its end (the last loop), on the GUI thread.
    std::function<void()> OnEnd;
};

// The service that makes players; without a maker no player exists (multimedia objects then show their
// label only).
struct MediaPlayerService : plat::Service {
    std::function<std::unique_ptr<TMediaPlayer>()> Make;
};
MediaPlayerService &MediaPlayers();
// A new player from the installed maker; nil when none is installed.
std::unique_ptr<TMediaPlayer> MakeMediaPlayer();

// The media player of the programs: Qt Multimedia plays the files (video into a video widget on the display
// surface). It lives in the module "media.so" (platform/ProgramModule.h), which the maker loads when the first
// player is asked for: Qt Multimedia and the sound libraries under it (about twenty) cost a start nothing.
// InstallQtMediaPlayer puts that maker into the services at program start; without the module no player is made
// (multimedia objects then show their label only).
#pragma once

class TMediaPlayer;

void InstallQtMediaPlayer();

// What the module exports: a new player, owned by the caller.
extern "C" TMediaPlayer *MakeModuleMediaPlayer();

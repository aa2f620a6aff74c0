// The media player of the programs: Qt Multimedia plays the files (video into a video widget on the display
// surface). InstallQtMediaPlayer puts its maker into the services at program start.
#pragma once

void InstallQtMediaPlayer();

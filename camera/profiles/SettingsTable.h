// The one table of the profile options that the settings automation object exposes: from it come the settings
// interfaces' members (in their slot order), the object's gets and puts, and the tests' round trips.
//
// X(Name, dispid, Type, Access, Store, Apply, Check)
//   Type    Long (int32_t), Bool, Text (QString), Color (int32_t), Font (QFont), Strings (QStringList)
//   Access  RW get and put, RO get only, WO put only
//   Store   F the profile's field of that name, S its getter and Set<Name> setter, N nothing stored by the table
//   Apply   None the profile only, Capture the capture device's property of that name first, Custom written out
//   Check   the values a put accepts, as the option's page in the options dialogs takes them (for an option without
//           a page, as the code that uses it does); an add-in's put of any other value is ignored and still
//           succeeds, a call over the bus is refused with an error
#pragma once

// Lists the options as rows that produce nothing until a caller passes in a macro of seven
// parameters, which is expanded once per row; the same list can so generate declarations, gets and
// puts that agree. Row order and dispid are independent: CamCyclerList has 29 yet follows Yield
// with 89, so sorting rows by number would move interface slots. Dispids are unique across both
// tables, the second using 52, which the first leaves free. Each row with store N has Apply
// Custom, so its handling must be written by hand. Every row but the last needs its trailing
// backslash.
#define ORVEX_SETTINGS(X)                                                                                              \
    X(AudioBits, 1, Long, RW, F, Capture, Bits)                                                                        \
    X(AudioChannels, 2, Long, RW, F, Capture, OneTwo)                                                                  \
    X(AudioSampleRate, 3, Long, RW, F, Capture, Rate)                                                                  \
    X(AutoLoadGallery, 4, Bool, RW, F, None, Any)                                                                      \
    X(AutoSave, 5, Bool, RW, F, Capture, Any)                                                                          \
    X(AutoStretch, 6, Long, RW, F, Capture, ZeroTwo)                                                                   \
    X(BorderVisible, 7, Bool, RW, F, Capture, Any)                                                                     \
    X(BorderWidth, 8, Long, RW, F, Capture, Border)                                                                    \
    X(CameraCycler, 9, Bool, RW, F, None, Any)                                                                         \
    X(CamCyclerInterval, 10, Long, RW, F, None, Cycler)                                                                \
    X(Caption, 11, Text, RW, F, Capture, Any)                                                                          \
    X(CaptionFont, 12, Font, RW, N, Custom, Any)                                                                       \
    X(CaptionBgColor, 13, Color, RW, F, None, Any)                                                                     \
    X(CaptionForeColor, 14, Color, RW, N, Custom, Any)                                                                 \
    X(CaptionHeight, 15, Long, RW, F, Capture, Side)                                                                   \
    X(CaptionLeft, 16, Long, RW, F, Capture, Place)                                                                    \
    X(CaptionTop, 17, Long, RW, F, Capture, Place)                                                                     \
    X(CaptionTransparent, 18, Bool, RW, F, None, Any)                                                                  \
    X(CaptionWidth, 19, Long, RW, F, Capture, Side)                                                                    \
    X(CaptureAlert, 20, Bool, RW, F, None, Any)                                                                        \
    X(CaptureAudio, 21, Bool, RW, F, Capture, Any)                                                                     \
    X(CaptureStatus, 22, Bool, RW, F, None, Any)                                                                       \
    X(ClipCaption, 23, Bool, RW, F, Capture, Any)                                                                      \
    X(ConnectAtStart, 24, Bool, RW, F, None, Any)                                                                      \
    X(DeviceName, 25, Text, RO, F, None, Any)                                                                          \
    X(DefaultFileExt, 26, Text, RW, F, None, Any)                                                                      \
    X(FrameFile, 27, Text, RW, F, None, FileName)                                                                      \
    X(FrameRate, 28, Long, RW, F, Capture, Fps)                                                                        \
    X(FTPDirectory, 30, Text, RW, S, None, Any)                                                                        \
    X(FTPFileName, 31, Text, RW, S, None, FileName)                                                                    \
    X(FTPPort, 32, Text, RW, S, None, PortText)                                                                        \
    X(FTPPassword, 33, Text, WO, N, Custom, Any)                                                                       \
    X(FTPRename, 34, Bool, RW, S, None, Any)                                                                           \
    X(FTPServer, 35, Text, RW, S, None, Any)                                                                           \
    X(FTPThumbnail, 36, Bool, RW, F, None, Any)                                                                        \
    X(FTPThumbnailHeight, 37, Long, RW, F, None, Thumb)                                                                \
    X(FTPThumbnailWidth, 38, Long, RW, F, None, Thumb)                                                                 \
    X(FTPTimeout, 39, Long, RW, F, None, Timeout)                                                                      \
    X(FTPUserName, 40, Text, RW, S, Capture, Any)                                                                      \
    X(FTPUploadEnable, 41, Bool, RW, F, Custom, Any)                                                                   \
    X(FTPUploadInterval, 42, Long, RW, F, Custom, Interval)                                                            \
    X(GrabFileName, 43, Text, RW, F, None, Any)                                                                        \
    X(GrabFolder, 45, Text, RW, F, Custom, Any)                                                                        \
    X(HAlign, 47, Long, RW, F, Capture, Byte)                                                                          \
    X(IncrementMethod, 48, Long, RW, F, None, ZeroTwo)                                                                 \
    X(IncrementFileCount, 49, Long, RW, F, None, Count)                                                                \
    X(IncrementIndex, 50, Long, RW, F, None, Index)                                                                    \
    X(LocalSaveOnUpload, 53, Bool, RW, F, None, Any)                                                                   \
    X(LogFile, 55, Bool, RW, F, None, Any)                                                                             \
    X(Preview, 56, Bool, RW, F, Custom, Any)                                                                           \
    X(PreviewRate, 57, Long, RW, F, Capture, PreviewFps)                                                               \
    X(ProfileInTitle, 58, Bool, RW, F, Custom, Any)                                                                    \
    X(ProxyServer, 59, Text, RW, S, None, Any)                                                                         \
    X(ProxyServerUse, 60, Bool, RW, S, None, Any)                                                                      \
    X(RasConnection, 61, Text, RW, F, None, Any)                                                                       \
    X(RasEnabled, 62, Bool, RW, F, None, Any)                                                                          \
    X(RasUserName, 63, Text, RW, F, None, Any)                                                                         \
    X(RasPassword, 64, Text, WO, N, Custom, Any)                                                                       \
    X(RasRemain, 65, Bool, RW, F, None, Any)                                                                           \
    X(RasMaintain, 66, Bool, RW, F, None, Any)                                                                         \
    X(RasForceDrop, 67, Bool, RW, F, None, Any)                                                                        \
    X(RasRetries, 68, Long, RW, F, None, Retries)                                                                      \
    X(RegularToolbar, 69, Bool, RW, F, Custom, Any)                                                                    \
    X(ResX, 70, Long, RW, F, Custom, Side)                                                                             \
    X(ResY, 71, Long, RW, F, Custom, Side)                                                                             \
    X(SaveFileType, 72, Long, RW, F, None, FileType)                                                                   \
    X(SaveJPGChromFactor, 73, Long, RW, F, Capture, Factor)                                                            \
    X(SaveJPGLumFactor, 74, Long, RW, F, Capture, Factor)                                                              \
    X(SaveJPGProgressive, 75, Bool, RW, F, Capture, Any)                                                               \
    X(SaveJPGSubSampling, 76, Long, RW, F, Capture, Byte)                                                              \
    X(ScalePercent, 77, Long, RW, F, Capture, Scale)                                                                   \
    X(ScaleHeight, 78, Long, RW, F, Capture, Side)                                                                     \
    X(ScaleWidth, 79, Long, RW, F, Capture, Side)                                                                      \
    X(ShadowText, 80, Bool, RW, F, Capture, Any)                                                                       \
    X(StreamFile, 82, Text, RW, F, Custom, FileName)                                                                   \
    X(TimeLimit, 83, Long, RW, F, Capture, Seconds)                                                                    \
    X(TimersList, 84, Strings, RW, F, None, Any)                                                                       \
    X(VAlign, 86, Long, RW, F, Capture, ZeroOne)                                                                       \
    X(UpdateGallery, 87, Bool, RW, F, None, Any)                                                                       \
    X(Version, 88, Text, RO, S, None, Any)                                                                             \
    X(Yield, 89, Bool, RW, F, Capture, Any)                                                                            \
    X(CamCyclerList, 29, Strings, RW, F, None, Any)                                                                    \
    X(RasTimersList, 90, Strings, RW, F, None, Any)                                                                    \
    X(FilterIndex, 91, Long, RW, F, None, Filter)                                                                      \
    X(FTPDefaultServer, 85, Text, RW, F, None, Any)                                                                    \
    X(FTPServerList, 92, Strings, RW, N, Custom, Any)                                                                  \
    X(GalleryFilter, 93, Long, RW, F, None, ZeroOne)                                                                   \
    X(ConnectionType, 94, Long, RW, F, None, ZeroOne)                                                                  \
    X(CaptionTimeStamp, 46, Long, RW, F, None, ZeroTwo)                                                                \
    X(RasRetry, 54, Bool, RW, F, None, Any)                                                                            \
    X(FTPSaveCache, 81, Bool, RW, F, None, Any)                                                                        \
    X(GalleryAlignment, 96, Long, RW, F, Custom, Edge)                                                                 \
    X(GalleryHeight, 97, Long, RW, F, Custom, Side)                                                                    \
    X(GalleryWidth, 98, Long, RW, F, Custom, Side)                                                                     \
    X(GalleryVisible, 99, Bool, RW, F, Custom, Any)                                                                    \
    X(CaptureHeight, 44, Long, RO, F, None, Any)                                                                       \
    X(CaptureWidth, 51, Long, RO, F, None, Any)

// The second interface's properties, after those above.
#define ORVEX_SETTINGS2(X)                                                                                             \
    X(IPAddress, 101, Text, RW, F, None, Any)                                                                          \
    X(LocalIPPort, 103, Long, RW, F, None, Port)                                                                       \
    X(NetworkDrive, 104, Bool, RW, F, None, Any)                                                                       \
    X(NetworkDriveFolder, 105, Text, RW, F, None, Any)                                                                 \
    X(WebCamMode, 52, Long, RW, F, None, ZeroOne)

// The program's automation object and add-ins for the run.
#include "camera/automation/AutomationServer.h"

#include "camera/capture/CaptureDevice.h"
#include "camera/profiles/uEventsList.h"

#include <QFont>

namespace cam {

// Builds the automation object around the window's host, loads add-ins against it and takes the
// whole apart in a fixed order; beside that, it sets capture properties by name. The object and
// the loader share one add-in list, which the loader fills and the object's collection reads.
// Lines from the events list reach the object's event sinks through a hook that lives from
// construction to Shutdown.
bool SetCaptureProperty(TCaptureProperties &p, const std::string &name, const QVariant &value)
{
    // Names are matched exactly, case included, and each table holds member pointers of one type,
    // so a new property needs just an entry in the table of its type.
    static const std::pair<const char *, int TCaptureProperties::*> ints[] = {
        {"AudioBits", &TCaptureProperties::AudioBits},
        {"AudioChannels", &TCaptureProperties::AudioChannels},
        {"AudioSampleRate", &TCaptureProperties::AudioSampleRate},
        {"AutoStretch", &TCaptureProperties::AutoStretch},
        {"HAlign", &TCaptureProperties::HAlign},
        {"VAlign", &TCaptureProperties::VAlign},
        {"ResX", &TCaptureProperties::ResX},
        {"ResY", &TCaptureProperties::ResY},
        {"ScaleHeight", &TCaptureProperties::ScaleHeight},
        {"ScaleWidth", &TCaptureProperties::ScaleWidth},
        {"ScalePercent", &TCaptureProperties::ScalePercent},
        {"FrameRate", &TCaptureProperties::FrameRate},
        {"TimeLimit", &TCaptureProperties::TimeLimit},
        {"CaptionLeft", &TCaptureProperties::CaptionLeft},
        {"CaptionTop", &TCaptureProperties::CaptionTop},
        {"CaptionWidth", &TCaptureProperties::CaptionWidth},
        {"CaptionHeight", &TCaptureProperties::CaptionHeight},
        {"ForeColor", &TCaptureProperties::ForeColor},
        {"PreviewRate", &TCaptureProperties::PreviewRate},
        {"SaveJPGChromFactor", &TCaptureProperties::SaveJPGChromFactor},
        {"SaveJPGLumFactor", &TCaptureProperties::SaveJPGLumFactor},
        {"Interval", &TCaptureProperties::Interval},
        {"BorderWidth", &TCaptureProperties::BorderWidth}};
    static const std::pair<const char *, bool TCaptureProperties::*> bools[] = {
        {"AutoSave", &TCaptureProperties::AutoSave},
        {"Yield", &TCaptureProperties::Yield},
        {"CaptureAudio", &TCaptureProperties::CaptureAudio},
        {"ClipCaption", &TCaptureProperties::ClipCaption},
        {"ShadowText", &TCaptureProperties::ShadowText},
        {"Preview", &TCaptureProperties::Preview},
        {"SaveJPGProgressive", &TCaptureProperties::SaveJPGProgressive},
        {"BorderVisible", &TCaptureProperties::BorderVisible}};
    static const std::pair<const char *, std::string TCaptureProperties::*> texts[] = {
        {"StreamFile", &TCaptureProperties::StreamFile}, {"FTPUserName", &TCaptureProperties::FTPUserName}};
    for (const auto &[n, field] : ints)
        if (name == n) {
            // A value that QVariant cannot turn into a number is stored as 0, and the name still
            // counts as set.
            p.*field = value.toInt();
            return true;
        }
    for (const auto &[n, field] : bools)
        if (name == n) {
            p.*field = value.toBool();
            return true;
        }
    for (const auto &[n, field] : texts)
        if (name == n) {
            p.*field = value.toString().toStdString();
            return true;
        }
    if (name == "Font") {
        const QFont font = value.value<QFont>();
        p.Font.Name = font.family().toStdString();
        // The height is kept negative: a pixel size of 16 becomes -16, and the lower bound of 1
        // keeps the result below zero.
        p.Font.Height = -std::max(1, font.pixelSize());
        p.Font.Style = {font.bold(), font.italic(), font.underline(), font.strikeOut()};
        return true;
    }
    return false;
}

TAutomationServer::TAutomationServer(TAutomationHost &host, std::vector<std::string> addInsFolders)
    : host_(host), loader_(std::move(addInsFolders)), app_(new TZintraApp(host, addIns_))
{
    // The hook captures a plain pointer and counts no reference, so it has to be cleared before
    // app_ is released; Shutdown does that.
    EventsList().OnEventsListUpdate = [app = app_.Get()](const std::string &line) {
        app->FireEventsListUpdate(QString::fromStdString(line));
    };
}

TAutomationServer::~TAutomationServer()
{
    Shutdown();
}

void TAutomationServer::LoadAddIns()
{
    // The loader lists an add-in before calling its OnConnection, so one that asks for the
    // collection there already finds itself in it.
    loader_.LoadAddIns(static_cast<orvex::IZintraApp *>(app_.Get()), addIns_);
}

void TAutomationServer::Shutdown()
{
    if (shut_)
        return;
    // Set before the teardown starts, so a nested call made during it returns at once.
    shut_ = true;
    EventsList().OnEventsListUpdate = nullptr;
    // Handlers can belong to add-in libraries, so they are released while those are still open;
    // Unload may close them next.
    host_.MainMenu().ReleaseHandlers();
    loader_.Unload(addIns_);
    // Comes last, so an add-in being released in Unload can still reach the host through the
    // object.
    app_->Detach();
}

} // namespace cam

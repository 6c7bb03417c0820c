/*
 * Turns a live run into a record, and a record's events back into engine calls. While recording,
 * the input and window observers queue events in the writer between steps, and Step writes them
 * out with the frame's time step before running the frame. For a replay, HandOver passes one event
 * at a time to the input, the engine, the screen or the application. A recording run needs its
 * header first, then Start, then a Step per frame, then Finish.
 */
#include "app/Replay.h"

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Window.h"
#include "engine/render/Screen.h"
#include "engine/scene/Engine.h"
#include "game/services/TrackedDatas.h"

#include <cmath>

namespace app {

// An error from this late Finish is lost, so a caller that needs to know whether the record is
// whole calls Finish itself.
PlayRecorder::~PlayRecorder() {
    if (writer_.isOpen()) Finish();
}

std::string PlayRecorder::Start(const std::filesystem::path& file, const RecordHeader& header) {
    // Opening comes first, so a file that can't be created leaves the calendar and the input
    // observer as they were.
    if (std::string error = writer_.Open(file, header); !error.empty()) return error;
    UseRecordedCalendar(header.calendarStart);
    engine::Input::SetFeedObserver([this](const engine::Input::FedEvent& event) {
        if (!stepping_) Add(RecordedEvent::FromInput(event));
    });
    return "";
}

void PlayRecorder::Watch(engine::Window& window) {
    // Finish calls the window through this pointer, so the window must still exist then.
    window_ = &window;
    window.SetEventObserver([this](const engine::WindowEvent& event) {
        if (stepping_) return;
        RecordedEvent e;
        using W = engine::WindowEvent::Kind;
        using K = RecordedEvent::Kind;
        e.on = event.on;
        switch (event.kind) {
            case W::Focus:
                e.kind = K::Focus;
                break;
            case W::Pause:
                e.kind = K::Pause;
                break;
            case W::FullScreen:
                e.kind = K::FullScreen;
                break;
            case W::Resize:
                e.kind = K::Resize;
                // The flag was copied above for all kinds; a resize has no on or off, so it is
                // cleared here.
                e.on = false;
                e.id = event.width;
                e.height = event.height;
                e.x = event.dpi;
                break;
            case W::Quit:
                e.kind = K::Quit;
                e.on = false;
                break;
        }
        Add(e);
    });
}

void PlayRecorder::Add(const RecordedEvent& event) {
    writer_.AddEvent(event);
}

void PlayRecorder::Step(engine::Engine& engine, float dt, double realtimeBeyond) {
    // Written before the step, so the frame takes the events queued since the last one, and the
    // clock moves before the game can read it.
    writer_.WriteFrame(dt, realtimeBeyond);
    engine::Time::AdvanceManualClock(realtimeBeyond);
    stepping_ = true;
    engine.Step(dt);
    stepping_ = false;
}

std::string PlayRecorder::Finish() {
    // Both observers capture this recorder, so they are removed before it can go away.
    engine::Input::SetFeedObserver({});
    if (window_ != nullptr) window_->SetEventObserver({});
    window_ = nullptr;
    return writer_.Finish();
}

void HandOver(const RecordedEvent& event, engine::Engine& engine) {
    using K = RecordedEvent::Kind;
    // Window kinds give no input event and fall through to the switch.
    if (const auto input = event.ToInput()) {
        engine::Input::Refeed(*input);
        return;
    }
    switch (event.kind) {
        case K::Focus:
            engine.SendApplicationFocus(event.on);
            break;
        case K::Pause:
            engine.SendApplicationPause(event.on);
            break;
        case K::FullScreen:
            engine::Screen::StateWriter::SetFullScreen(event.on);
            engine::Screen::setFullScreen(event.on);
            break;
        case K::Resize:
            engine::Screen::StateWriter::SetSize(event.id, event.height);
            engine::Screen::StateWriter::SetDpi(event.x);
            break;
        case K::Quit:
            // Asked while the window's events were handled, so the frame that follows still ran.
            engine::Application::Quit();
            break;
        default:
            break;
    }
}

void UseRecordedCalendar(int64_t start) {
    using TG::Studio::Analytics::SerializableDateTime;
    SerializableDateTime::SetNowSource([start] {
        // With 10,000,000 ticks to the second, a reading of 1.5 s gives start + 15,000,000.
        const double ticks = engine::Time::realtimeSinceStartup() * SerializableDateTime::kTicksPerSecond;
        return SerializableDateTime{start + std::llround(ticks)};
    });
}

void SetRecordedScreen(const RecordHeader& header) {
    engine::Screen::StateWriter::SetSize(header.screenWidth, header.screenHeight);
    engine::Screen::StateWriter::SetDpi(header.dpi);
    engine::Screen::StateWriter::SetFullScreen(header.fullScreen);
    engine::Screen::setFullScreen(header.fullScreen);
}

RecordHeader HeaderForRun(uint64_t folderIdentity, uint32_t seed, const std::string& scene, bool framesDrawn,
                          bool selfPlaying) {
    RecordHeader h;
    h.seed = seed;
    h.folderIdentity = folderIdentity;
    // Read through Now(), so take the header before Start replaces the source of the time.
    h.calendarStart = TG::Studio::Analytics::SerializableDateTime::Now().longTimeTicks;
    h.framesDrawn = framesDrawn;
    h.selfPlaying = selfPlaying;
    h.screenWidth = engine::Screen::width();
    h.screenHeight = engine::Screen::height();
    h.dpi = engine::Screen::dpi();
    h.fullScreen = engine::Screen::fullScreen();
    h.gameVersion = engine::Application::version();
    h.scene = scene;
    return h;
}

}  // namespace app

// Recording a run's frames as they are played, and handing a record's frames back to the engine.
#pragma once

#include <filesystem>
#include <string>

#include "app/InputRecord.h"

namespace engine {
class Engine;
class Window;
struct WindowEvent;
}  // namespace engine

namespace app {

// Keeps what the game is handed between frames (every Feed call, and the window's focus, pause,
// size and quit) and writes it with each frame's time step. Input fed while a frame is being
// stepped comes from the game itself, which a replay runs again, so it is not kept.
class PlayRecorder {
  public:
    PlayRecorder() = default;
    ~PlayRecorder();
    PlayRecorder(const PlayRecorder&) = delete;
    PlayRecorder& operator=(const PlayRecorder&) = delete;

    // Opens the record and starts listening to the input; empty when it could, else why not.
    // The calendar moves from the header's start with the run's real time from now on.
    std::string Start(const std::filesystem::path& file, const RecordHeader& header);
    // Listens to the window too, from now on.
    void Watch(engine::Window& window);
    // Steps one frame of `engine` and records it, with the real seconds that passed beyond `dt`.
    void Step(engine::Engine& engine, float dt, double realtimeBeyond = 0);
    // Stops listening and writes the end; empty when the whole record was written.
    std::string Finish();
    bool recording() const { return writer_.isOpen(); }

  private:
    void Add(const RecordedEvent& event);

    RecordWriter writer_;
    engine::Window* window_ = nullptr;
    bool stepping_ = false;
};

// The event as the platform would have handed it over: input is fed, a window event goes to the
// engine (focus, pause) or to the screen (size, full screen); a quit is asked as the window asked
// it, and the record ends with the frame it came before.
void HandOver(const RecordedEvent& event, engine::Engine& engine);

// The local date and time the game reads from now on: `start`, moved on by the real time the
// engine keeps, so that a recorded run and its replay see the same calendar at every frame.
void UseRecordedCalendar(int64_t start);

// The screen a record's run started with.
void SetRecordedScreen(const RecordHeader& header);

// The record's header for a run about to start on the data folder: its identity, the seed, the
// screen and the local date and time as they are now.
RecordHeader HeaderForRun(uint64_t folderIdentity, uint32_t seed, const std::string& scene, bool framesDrawn,
                          bool selfPlaying);

// The seed a run uses when none is given: the random source's own starting seed.
constexpr uint32_t kDefaultSeed = 5489u;

}  // namespace app

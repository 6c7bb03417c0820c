// The local stand-in of the publisher's ads-and-analytics SDK (its analytics half): it starts up a
// moment after it is started, then announces itself, and appends every design event as one JSON
// line to analytics.jsonl in the data folder it is given. Nothing leaves the machine.
//
// It knows nothing of the engine: the host hands it the data folder and, every frame, the real
// time that passed, so that a run driven by the same frames (a test, a replay) writes the same
// lines. Main thread only.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/Signal.h"

namespace Adrova {

class Sdk {
  public:
    // Real seconds between Start and the initialisation.
    static constexpr double kInitialisationDelay = 0.5;
    static constexpr const char* kFileName = "analytics.jsonl";

    Sdk() = default;
    ~Sdk();
    Sdk(const Sdk&) = delete;
    Sdk& operator=(const Sdk&) = delete;

    // Begins the start-up clock; events go to `dataFolder` / analytics.jsonl once initialised.
    // A second Start while started is refused with a warning.
    void Start(std::filesystem::path dataFolder);
    // The real seconds of the frame that just ran (negative or not finite counts as 0). The SDK
    // initialises on the tick that brings its clock to kInitialisationDelay: it writes the events
    // it holds, in order, then raises events().onInitialized.
    void Tick(double realSeconds);
    // Writes what it still holds (a run shorter than the start-up loses nothing), closes the file
    // and returns to the state before Start. Subscribers stay.
    void Shutdown();

    bool IsInitialized() const { return initialized_; }
    bool IsStarted() const { return started_; }
    // Real seconds since Start, as told by Tick; 0 before Start.
    double time() const { return time_; }
    const std::filesystem::path& analyticsFile() const { return file_; }

    // Accepted at any time. Before the initialisation (and while the file cannot be written) the
    // event is held with the time it was tracked at and written later, in order.
    void TrackDesignEvent(std::string_view eventName, float eventValue);

    EventHub& events() { return events_; }

    // Where the SDK's own warnings and errors go (stderr by default); the message carries its
    // "[WARNING]" or "[ERROR]" tag. Null restores stderr.
    using LogHandler = std::function<void(bool isError, const std::string& message)>;
    void SetLogHandler(LogHandler handler) { log_ = std::move(handler); }

    // One event as the line written to the file, without its newline: {"name":…,"value":…,
    // "time":…}. The name is escaped for JSON (invalid UTF-8 becomes U+FFFD), the numbers are the
    // shortest text that reads back to the same value; a value that is not finite is null.
    static void AppendLine(std::string& out, std::string_view name, float value, double time);

  private:
    struct HeldEvent {
        std::string name;
        float value;
        double time;
    };
    void Initialise();
    // Writes every held event; keeps them when the file cannot be written.
    void Flush();
    void Report(bool isError, const std::string& message) const;

    EventHub events_;
    std::filesystem::path file_;
    std::FILE* out_ = nullptr;
    std::vector<HeldEvent> held_;
    std::string line_;  // reused for every write
    double time_ = 0;
    bool started_ = false;
    bool initialized_ = false;
    bool writeFailing_ = false;
    bool lineCut_ = false;  // a failed write may have left part of a line in the file
    LogHandler log_;
};

// The process's one SDK.
Sdk& Instance();

}  // namespace Adrova

// A record of play: what a run was given, frame by frame, so that another run given the same
// replays it exactly. It keeps the seed, the data folder's identity at the start, the screen, and
// for each frame its time step, the real time that passed beyond it, and every input and window
// event handed to the game before it.
//
// The file, little-endian throughout:
//
//     "QSRECORD"  u16 version (1)
//     blocks, each:  u8 type, u32 length, length bytes, u32 CRC-32 of the type, length and bytes
//
// The first block is the header ('H'):
//     u32 seed, u64 data folder identity, i64 local date and time at the start (100 ns ticks
//     since the first day of year 1), u8 flags (1: frames drawn, 2: self-playing run),
//     i32 screen width, i32 screen height, f32 dpi, u8 full screen,
//     str game version, str start scene          (str: u16 length, bytes)
// Then one block per frame ('F'):
//     f32 time step, f64 real seconds beyond the step, u16 event count, events
// Last, the end ('E'): u64 frame count, u16 event count, events (those after the last frame,
// such as the quit). Nothing may follow it.
//
// An event is u8 kind, then: mouse move, scroll: f32 x, f32 y; mouse button: u8 button, u8 down;
// touch down, move, up: i32 finger, f32 x, f32 y; touch cancel: i32 finger; key: u8 key, u8 down;
// focus, pause, full screen: u8 on; resize: i32 width, i32 height, f32 dpi; quit: nothing.
//
// The reader tolerates nothing: a wrong magic or version, an unknown block or event, a checksum
// that does not match, a block that is short or has bytes left over, a value out of range (a time
// step that is negative or not finite, a key the game does not have), a frame count that is not
// the number of frames, a missing end or anything after it is an error naming the frame.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/Input.h"

namespace app {

struct RecordedEvent {
    enum class Kind : uint8_t {
        MouseMove = 1,
        MouseButton,
        Scroll,
        TouchDown,
        TouchMove,
        TouchUp,
        TouchCancel,
        Key,
        Focus,
        Pause,
        Resize,
        FullScreen,
        Quit,
    };
    Kind kind = Kind::MouseMove;
    int32_t id = 0;   // button, finger or key; the width of a resize
    bool on = false;  // a button or key down, focused, paused, full screen
    float x = 0;      // a position or a scroll; the dpi of a resize
    float y = 0;
    int32_t height = 0;  // of a resize

    static RecordedEvent FromInput(const engine::Input::FedEvent& event);
    // The input event, for the kinds that are input.
    std::optional<engine::Input::FedEvent> ToInput() const;
    bool operator==(const RecordedEvent&) const = default;
};

struct RecordHeader {
    uint32_t seed = 0;
    uint64_t folderIdentity = 0;
    // The calendar the run read: from this moment on, by the run's real time.
    int64_t calendarStart = 0;
    bool framesDrawn = false;
    bool selfPlaying = false;
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    float dpi = 0;
    bool fullScreen = false;
    std::string gameVersion;
    std::string scene;
    bool operator==(const RecordHeader&) const = default;
};

struct RecordedFrame {
    float deltaTime = 0;
    // Real seconds that passed before the frame beyond its time step (0 in a headless run).
    double realtimeBeyond = 0;
    std::vector<RecordedEvent> events;
    bool operator==(const RecordedFrame&) const = default;
};

struct PlayRecord {
    RecordHeader header;
    std::vector<RecordedFrame> frames;
    // Handed over after the last frame, before the run ended.
    std::vector<RecordedEvent> closingEvents;
};

struct RecordReadResult {
    PlayRecord record;
    // Empty when the record is whole; otherwise what is wrong and at which frame.
    std::string error;
};

// Reads a whole record from its bytes.
RecordReadResult ReadRecord(std::string_view bytes);
// Reads the file; a file bigger than kMaxRecordBytes is refused.
RecordReadResult ReadRecordFile(const std::filesystem::path& file);
constexpr uint64_t kMaxRecordBytes = uint64_t{1} << 30;

// The CRC-32 (the zip and PNG one) each block carries of its type, length and bytes.
uint32_t RecordChecksum(std::string_view bytes);

// The bytes of a whole record, as the writer writes them.
std::string EncodeRecord(const PlayRecord& record);

// Writes a record as the run goes: the header at once, each frame as it starts, the end when the
// run ends. The file is flushed every second of frames, so a run that dies leaves a record of its
// frames up to then (which a replay refuses as cut short, naming where).
class RecordWriter {
  public:
    RecordWriter() = default;
    ~RecordWriter();
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;

    // Creates (or replaces) the file and writes the header; empty when it could, else why not.
    std::string Open(const std::filesystem::path& file, const RecordHeader& header);
    bool isOpen() const { return file_ != nullptr; }
    // The events handed to the game since the last frame, in order.
    void AddEvent(const RecordedEvent& event);
    // Writes the frame about to be stepped with the events added since the last one.
    void WriteFrame(float deltaTime, double realtimeBeyond);
    // Writes the end with the events added since the last frame and closes the file; empty when
    // every write went through.
    std::string Finish();
    int64_t frames() const { return frames_; }

  private:
    void WriteBlock(char type, const std::string& payload);

    std::FILE* file_ = nullptr;
    std::filesystem::path path_;
    std::vector<RecordedEvent> pending_;
    int64_t frames_ = 0;
    bool failed_ = false;
};

}  // namespace app

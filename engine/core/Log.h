// The engine's log: leveled messages to stderr and to any sinks a test or tool installs.
// Messages are kept exactly as written; the game's own messages carry their "[ERROR]" or
// "[WARNING]" tag in the text.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string message;
};

class Log {
  public:
    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }
    static void Write(LogLevel level, std::string_view message);

    // Lowest level printed to stderr (default Info); sinks see every message.
    static void SetConsoleLevel(LogLevel level);

    using Sink = std::function<void(const LogEntry&)>;
    // Returns a token for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int token);
};

// Records every message written while it lives; for tests.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& entries() const { return entries_; }
    // True when some message contains `text`.
    bool Contains(std::string_view text) const;
    // Number of messages that contain `text`.
    int Count(std::string_view text) const;
    void Clear() { entries_.clear(); }

  private:
    std::vector<LogEntry> entries_;
    int token_;
};

}  // namespace engine

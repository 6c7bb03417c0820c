/*
 * Sends each message to stderr, if its level is high enough, and then to every registered sink
 * whatever its level. Sinks live in one process-wide list under integer tokens. LogCapture is such
 * a sink, registered for exactly its own lifetime.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace engine {

namespace {
struct LogState {
    LogLevel consoleLevel = LogLevel::Info;
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextToken = 1;
};

LogState& State() {
    static LogState state;
    return state;
}
}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
    LogState& s = State();
    if (level >= s.consoleLevel) {
        // The explicit length is needed because a string_view need not end in a null character.
        std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
    }
    if (s.sinks.empty()) return;
    const LogEntry entry{level, std::string(message)};
    // A sink may remove itself while it runs.
    const auto sinks = s.sinks;
    for (const auto& [token, sink] : sinks)
        sink(entry);
}

void Log::SetConsoleLevel(LogLevel level) {
    State().consoleLevel = level;
}

int Log::AddSink(Sink sink) {
    LogState& s = State();
    s.sinks.emplace_back(s.nextToken, std::move(sink));
    return s.nextToken++;
}

void Log::RemoveSink(int token) {
    auto& sinks = State().sinks;
    std::erase_if(sinks, [token](const auto& entry) { return entry.first == token; });
}

// The sink holds this object's address, so the destructor must remove it before the entries go
// away.
LogCapture::LogCapture() : token_(Log::AddSink([this](const LogEntry& e) { entries_.push_back(e); })) {}

LogCapture::~LogCapture() {
    Log::RemoveSink(token_);
}

bool LogCapture::Contains(std::string_view text) const {
    return Count(text) > 0;
}

// Counts messages, not occurrences: a message holding the text twice adds one.
int LogCapture::Count(std::string_view text) const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [text](const LogEntry& e) {
        return e.message.find(text) != std::string::npos;
    }));
}

}  // namespace engine

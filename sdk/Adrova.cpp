/*
 * Writes named events to a file, one JSON object a line, stamped by a clock that Tick moves
 * forward. Start sets the file and resets the clock, and initialisation follows after a delay
 * counted in ticks; until then events wait in held_, even those tracked before Start. From then on
 * an event is flushed when tracked, and a failed write is retried by later ticks. Shutdown makes
 * the last attempt and resets the state for another Start.
 */
#include "sdk/Adrova.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iostream>
#include <system_error>

namespace Adrova {

namespace {

// Length of the valid UTF-8 sequence at the start of `text`, or 0 when it is not one (overlong
// forms, surrogates and code points past U+10FFFF included).
std::size_t Utf8SequenceLength(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length;
    char32_t codePoint;
    // C0 and C1 could only start overlong forms, and leads from F5 up would pass U+10FFFF. For E2
    // 82 AC the lead gives 2, then 0x82, then 0x20AC, with length 3.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        codePoint = (codePoint << 6) | (byte(i) & 0x3F);
    }
    // Two-byte forms need no such check: their lowest lead, C2, already gives at least 0x80.
    if (length == 3 && (codePoint < 0x800 || (codePoint >= 0xD800 && codePoint <= 0xDFFF))) return 0;
    if (length == 4 && (codePoint < 0x10000 || codePoint > 0x10FFFF)) return 0;
    return length;
}

void AppendEscaped(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    while (!text.empty()) {
        const unsigned char c = static_cast<unsigned char>(text.front());
        if (c < 0x80) {
            switch (c) {
                case '"':
                    out += "\\\"";
                    break;
                case '\\':
                    out += "\\\\";
                    break;
                case '\b':
                    out += "\\b";
                    break;
                case '\f':
                    out += "\\f";
                    break;
                case '\n':
                    out += "\\n";
                    break;
                case '\r':
                    out += "\\r";
                    break;
                case '\t':
                    out += "\\t";
                    break;
                default:
                    if (c < 0x20 || c == 0x7F) {
                        out += "\\u00";
                        out += kHex[c >> 4];
                        out += kHex[c & 0xF];
                    } else {
                        out += static_cast<char>(c);
                    }
            }
            text.remove_prefix(1);
            continue;
        }
        const std::size_t length = Utf8SequenceLength(text);
        if (length == 0) {
            out += "\xEF\xBF\xBD";  // the replacement character keeps the line valid JSON
            // Only the bad byte is skipped, so a good character right after it survives.
            text.remove_prefix(1);
        } else {
            out.append(text.substr(0, length));
            text.remove_prefix(length);
        }
    }
    out += '"';
}

// JSON has no NaN or infinity, so they become null. The number keeps its own type because to_chars
// writes the shortest text that reads back the same: the float 0.1 gives 0.1, not the longer
// digits it has as a double. A double takes at most 24 characters here, so 32 suffice.
template <class Number>
void AppendNumber(std::string& out, Number number) {
    if (!std::isfinite(number)) {
        out += "null";
        return;
    }
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    out.append(buffer, result.ptr);
}

}  // namespace

Sdk::~Sdk() {
    if (out_ != nullptr) std::fclose(out_);
}

void Sdk::AppendLine(std::string& out, std::string_view name, float value, double time) {
    out += "{\"name\":";
    AppendEscaped(out, name);
    out += ",\"value\":";
    AppendNumber(out, value);
    out += ",\"time\":";
    AppendNumber(out, time);
    out += '}';
}

void Sdk::Start(std::filesystem::path dataFolder) {
    if (started_) {
        Report(false, "[WARNING] Adrova: Start called again while started; ignored");
        return;
    }
    started_ = true;
    initialized_ = false;
    time_ = 0;
    const AdsSetting setting = AdsSettingFile::Read(dataFolder);
    if (!setting.warning.empty()) Report(false, setting.warning);
    settingMode_ = setting.mode;
    file_ = std::move(dataFolder) / kFileName;
}

void Sdk::Tick(double realSeconds) {
    if (!started_) return;
    // A negative or non-finite step counts as zero; one NaN added to time_ would stay there.
    const double seconds = std::isfinite(realSeconds) && realSeconds > 0 ? realSeconds : 0;
    time_ += seconds;
    if (!initialized_) {
        // A small tolerance, so thirty frames of 1/60 s make the half second despite rounding.
        if (time_ >= kInitialisationDelay - 1e-9) Initialise();
    } else {
        if (!held_.empty()) Flush();  // a write that failed earlier is tried again once a frame
        if (showing_) showing_->elapsed = std::min(showing_->duration, showing_->elapsed + seconds);
        LoadPendingBanner();
    }
}

void Sdk::Initialise() {
    // Set before the listeners run, so what they track is flushed at once; the flush ahead of them
    // keeps the earlier events first in the file.
    initialized_ = true;
    Flush();
    events_.onInitialized.Raise();
    NoteAvailability();
}

void Sdk::Shutdown() {
    // Started but not yet initialised is enough: events still waiting for the delay are written
    // here.
    if (started_) Flush();
    if (!held_.empty())
        Report(true,
               "[ERROR] Adrova: " + std::to_string(held_.size()) + " design events could not be written");
    held_.clear();
    if (out_ != nullptr) std::fclose(out_);
    out_ = nullptr;
    started_ = false;
    initialized_ = false;
    writeFailing_ = false;
    lineCut_ = false;
    time_ = 0;
    file_.clear();
    ResetAds();
}

void Sdk::TrackDesignEvent(std::string_view eventName, float eventValue) {
    // The name is copied, as the event may wait, and the time is that of the tracking, not of the
    // write.
    held_.push_back({std::string(eventName), eventValue, time_});
    if (initialized_) Flush();
}

void Sdk::Flush() {
    if (held_.empty() || file_.empty()) return;
    if (out_ == nullptr) out_ = std::fopen(file_.c_str(), "ab");
    line_.clear();
    // A line cut short by an earlier failed write is ended first, so it spoils only itself.
    if (out_ != nullptr && lineCut_) line_ += '\n';
    for (const HeldEvent& event : held_) {
        AppendLine(line_, event.name, event.value, event.time);
        line_ += '\n';
    }
    // The flush is part of the test: buffered data may fail only when it is really written out, on
    // a full disk for instance.
    const bool written = out_ != nullptr &&
                         std::fwrite(line_.data(), 1, line_.size(), out_) == line_.size() &&
                         std::fflush(out_) == 0;
    if (written) {
        held_.clear();
        writeFailing_ = false;
        lineCut_ = false;
        return;
    }
    // Reported once per run of failures, as ticks retry every frame.
    if (!writeFailing_)
        Report(true, "[ERROR] Adrova: cannot write " + file_.string() + "; the events are kept for later");
    writeFailing_ = true;
    // Only a file that did open can hold half a line; the mark stays through failed retries.
    // Closing the file makes the next attempt open it afresh.
    lineCut_ = lineCut_ || out_ != nullptr;
    if (out_ != nullptr) std::fclose(out_);
    out_ = nullptr;
}

void Sdk::Report(bool isError, const std::string& message) const {
    if (log_)
        log_(isError, message);
    else
        std::cerr << message << '\n';
}

Sdk& Instance() {
    // Built on the first call and destroyed at program exit, where its destructor closes the file
    // without flushing held_.
    static Sdk sdk;
    return sdk;
}

}  // namespace Adrova

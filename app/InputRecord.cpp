/*
 * Turns a run of play into bytes and back: a magic and version, a header block, one block per
 * frame and an end block, each block with its type, length and checksum. RecordWriter streams
 * those blocks to a file while the game runs, holding events in pending_ until the next frame or
 * the end takes them; EncodeRecord builds the same layout in memory. ReadRecordFile loads a file
 * for ReadRecord, which refuses it at the first thing wrong and says where. The payload builders
 * and ReadRecord must keep the same field order, as nothing in the bytes names a field.
 */
#include "app/InputRecord.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <system_error>

namespace app {

namespace {
// Eight single characters without a closing zero, so sizeof gives the exact number of bytes
// written and compared.
constexpr char kMagic[8] = {'Q', 'S', 'R', 'E', 'C', 'O', 'R', 'D'};
// ReadRecord accepts this number alone, so a change to the layout needs a new one, or old records
// would be misread.
constexpr uint16_t kVersion = 1;
constexpr char kHeaderBlock = 'H';
constexpr char kFrameBlock = 'F';
constexpr char kEndBlock = 'E';
// Bits of the header's flag byte: a run with both set stores 3. ReadRecord refuses a byte with
// other bits set.
constexpr uint8_t kFramesDrawn = 1;
constexpr uint8_t kSelfPlaying = 2;
// Type, length and checksum around each block's bytes.
constexpr size_t kBlockOverhead = 1 + 4 + 4;
// No frame or header is near this; a damaged length is caught before any allocation.
constexpr uint32_t kMaxBlockBytes = 1u << 24;
// Frames between two flushes of a record being written: a second at 60 frames a second.
constexpr int64_t kFlushFrames = 60;

// CRC-32 in its reflected form. Inverting on the way in and out lets a call continue an earlier
// one: Crc32(b, Crc32(a)) equals the checksum of a followed by b.
uint32_t Crc32(std::string_view bytes, uint32_t crc = 0) {
    // Built on the first call and shared from then on; entry i is the result of shifting byte i
    // through eight steps of the polynomial.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1u) != 0 ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (const char ch : bytes)
        crc = table[(crc ^ static_cast<uint8_t>(ch)) & 0xffu] ^ (crc >> 8);
    return ~crc;
}

// Appends values to a growing string with no padding or type marks, so the reader must ask for the
// same widths in the same order.
class Encoder {
  public:
    void U8(uint8_t v) { out_.push_back(static_cast<char>(v)); }
    void U16(uint16_t v) { Little(v, 2); }
    void U32(uint32_t v) { Little(v, 4); }
    void U64(uint64_t v) { Little(v, 8); }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    // Floats go out as their bit patterns, not as text, so a time step reads back exactly and the
    // replay is not bent by rounding.
    void F32(float v) { U32(std::bit_cast<uint32_t>(v)); }
    void F64(double v) { U64(std::bit_cast<uint64_t>(v)); }
    // A 16-bit length, then the bytes. A longer string is cut to 65535 bytes so that the length
    // still matches what follows it.
    void Str(const std::string& s) {
        const size_t n = std::min<size_t>(s.size(), std::numeric_limits<uint16_t>::max());
        U16(static_cast<uint16_t>(n));
        out_.append(s, 0, n);
    }
    void Events(const std::vector<RecordedEvent>& events);
    std::string& bytes() { return out_; }

  private:
    // Lowest byte first, whatever the machine's own order: 0x0102 written as two bytes becomes 02
    // 01. Decoder::Little undoes it.
    void Little(uint64_t v, int n) {
        for (int i = 0; i < n; ++i)
            out_.push_back(static_cast<char>((v >> (8 * i)) & 0xffu));
    }
    std::string out_;
};

// A 16-bit count, then for each event its kind in one byte and the fields of that kind. No event
// carries a length, so ReadEvents must read the same fields for each kind, or the events after it
// fall out of step. A mouse move takes 1 + 4 + 4 = 9 bytes. The kind's number is part of the
// format: renumbering the enum changes what existing records mean.
void Encoder::Events(const std::vector<RecordedEvent>& events) {
    const size_t n = std::min<size_t>(events.size(), std::numeric_limits<uint16_t>::max());
    U16(static_cast<uint16_t>(n));
    for (size_t i = 0; i < n; ++i) {
        const RecordedEvent& e = events[i];
        U8(static_cast<uint8_t>(e.kind));
        using K = RecordedEvent::Kind;
        switch (e.kind) {
            case K::MouseMove:
            case K::Scroll:
                F32(e.x);
                F32(e.y);
                break;
            case K::MouseButton:
            case K::Key:
                // The id has one byte here, against four for a touch, so button and key codes must
                // stay below 256 to read back as they were.
                U8(static_cast<uint8_t>(e.id));
                U8(e.on ? 1 : 0);
                break;
            case K::TouchDown:
            case K::TouchMove:
            case K::TouchUp:
                I32(e.id);
                F32(e.x);
                F32(e.y);
                break;
            case K::TouchCancel:
                I32(e.id);
                break;
            case K::Focus:
            case K::Pause:
            case K::FullScreen:
                U8(e.on ? 1 : 0);
                break;
            case K::Resize:
                I32(e.id);
                I32(e.height);
                F32(e.x);
                break;
            case K::Quit:
                break;
        }
    }
}

// The checksum is taken before it is appended, and covers the type and length as well as the
// payload, so damage to those shows too. An eventless frame has a payload of 4 + 8 + 2 = 14 bytes
// and makes a block of 23.
std::string Block(char type, const std::string& payload) {
    Encoder e;
    e.U8(static_cast<uint8_t>(type));
    e.U32(static_cast<uint32_t>(payload.size()));
    e.bytes() += payload;
    const uint32_t crc = Crc32(e.bytes());
    e.U32(crc);
    return std::move(e.bytes());
}

// ReadRecord takes these fields apart in this very order. The two strings come last, after 34
// bytes of fixed-width fields.
std::string HeaderPayload(const RecordHeader& h) {
    Encoder e;
    e.U32(h.seed);
    e.U64(h.folderIdentity);
    e.U64(static_cast<uint64_t>(h.calendarStart));
    e.U8(static_cast<uint8_t>((h.framesDrawn ? kFramesDrawn : 0) | (h.selfPlaying ? kSelfPlaying : 0)));
    e.I32(h.screenWidth);
    e.I32(h.screenHeight);
    e.F32(h.dpi);
    e.U8(h.fullScreen ? 1 : 0);
    e.Str(h.gameVersion);
    e.Str(h.scene);
    return std::move(e.bytes());
}

std::string FramePayload(float deltaTime, double realtimeBeyond, const std::vector<RecordedEvent>& events) {
    Encoder e;
    e.F32(deltaTime);
    e.F64(realtimeBeyond);
    e.Events(events);
    return std::move(e.bytes());
}

// The frame count catches what checksums cannot: with a whole frame block gone from the middle,
// the blocks left still check out, but their number no longer agrees. The events are those that
// came after the last frame.
std::string EndPayload(int64_t frames, const std::vector<RecordedEvent>& events) {
    Encoder e;
    e.U64(static_cast<uint64_t>(frames));
    e.Events(events);
    return std::move(e.bytes());
}

std::string FileStart() {
    Encoder e;
    e.bytes().assign(kMagic, sizeof kMagic);
    e.U16(kVersion);
    return std::move(e.bytes());
}

// Reads one block's payload; every read past its end marks it short.
class Decoder {
  public:
    // Holds a view, not a copy, so the bytes must outlive the decoder.
    explicit Decoder(std::string_view bytes) : in_(bytes) {}
    // Once false it stays false, and later reads give zeros. Callers can thus read a run of fields
    // and ask once, but must ask before judging the values.
    bool ok() const { return ok_; }
    bool done() const { return at_ == in_.size(); }
    uint8_t U8() { return static_cast<uint8_t>(Little(1)); }
    uint16_t U16() { return static_cast<uint16_t>(Little(2)); }
    uint32_t U32() { return static_cast<uint32_t>(Little(4)); }
    uint64_t U64() { return Little(8); }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    float F32() { return std::bit_cast<float>(U32()); }
    double F64() { return std::bit_cast<double>(U64()); }
    std::string Str() {
        const size_t n = U16();
        if (!ok_ || in_.size() - at_ < n) {
            ok_ = false;
            return {};
        }
        std::string s(in_.substr(at_, n));
        at_ += n;
        return s;
    }

  private:
    // A read that does not fit leaves at_ where it is, so at_ never passes the size and the
    // subtraction cannot wrap below zero.
    uint64_t Little(int n) {
        if (!ok_ || in_.size() - at_ < static_cast<size_t>(n)) {
            ok_ = false;
            return 0;
        }
        uint64_t v = 0;
        // Each char goes through uint8_t before widening: a signed 0xff would otherwise become all
        // ones and overwrite the higher bytes of the result.
        for (int i = 0; i < n; ++i)
            v |= static_cast<uint64_t>(static_cast<uint8_t>(in_[at_ + static_cast<size_t>(i)])) << (8 * i);
        at_ += static_cast<size_t>(n);
        return v;
    }
    std::string_view in_;
    size_t at_ = 0;
    bool ok_ = true;
};

bool Finite(float v) {
    return std::isfinite(v);
}

// Reads an event list; empty when it is sound, else what is wrong with it.
std::string ReadEvents(Decoder& d, std::vector<RecordedEvent>& events) {
    const uint16_t count = d.U16();
    using K = RecordedEvent::Kind;
    // Stopping at the first short read keeps a false count, say 65535 in a tiny block, from
    // running the loop to its end.
    for (uint16_t i = 0; i < count && d.ok(); ++i) {
        RecordedEvent e;
        const uint8_t kind = d.U8();
        if (!d.ok()) break;
        // This takes MouseMove as the lowest kind and Quit as the highest; a kind added outside
        // that span would be refused here.
        if (kind < static_cast<uint8_t>(K::MouseMove) || kind > static_cast<uint8_t>(K::Quit))
            return "event " + std::to_string(i + 1) + " is of no known kind (" + std::to_string(kind) + ")";
        e.kind = static_cast<K>(kind);
        // Stores a one-byte flag and tells whether it was a proper 0 or 1; a 2 is refused rather
        // than taken for true.
        const auto flag = [&](bool& to) {
            const uint8_t v = d.U8();
            to = v == 1;
            return v <= 1;
        };
        bool sound = true;
        switch (e.kind) {
            case K::MouseMove:
            case K::Scroll:
                e.x = d.F32();
                e.y = d.F32();
                sound = Finite(e.x) && Finite(e.y);
                break;
            case K::MouseButton:
                e.id = d.U8();
                sound = flag(e.on) && e.id < 3;
                break;
            case K::Key:
                e.id = d.U8();
                sound = flag(e.on) && e.id > 0 && e.id < static_cast<int>(engine::KeyCode::Count);
                break;
            case K::TouchDown:
            case K::TouchMove:
            case K::TouchUp:
                e.id = d.I32();
                e.x = d.F32();
                e.y = d.F32();
                sound = e.id >= 0 && Finite(e.x) && Finite(e.y);
                break;
            case K::TouchCancel:
                e.id = d.I32();
                sound = e.id >= 0;
                break;
            case K::Focus:
            case K::Pause:
            case K::FullScreen:
                sound = flag(e.on);
                break;
            case K::Resize:
                e.id = d.I32();
                e.height = d.I32();
                e.x = d.F32();
                sound = e.id > 0 && e.height > 0 && Finite(e.x) && e.x >= 0;
                break;
            case K::Quit:
                break;
        }
        // A short read yields zeros, which could look like a bad value, such as a width of 0.
        // Asking ok() first leaves that case to the message about the block's end.
        if (d.ok() && !sound) return "event " + std::to_string(i + 1) + " has a value out of range";
        events.push_back(e);
    }
    if (!d.ok()) return "its events run past the block's end";
    return "";
}

// Names the place for an error message, counting frames from 1: with 12 frames read, the next
// block is "frame 13". A type other than the end's is called a frame too, since this runs before
// the checksum has vouched for the type.
std::string Where(size_t framesRead, char type) {
    if (type == kEndBlock) return "the end of the record (after frame " + std::to_string(framesRead) + ")";
    return "frame " + std::to_string(framesRead + 1);
}
}  // namespace

uint32_t RecordChecksum(std::string_view bytes) {
    return Crc32(bytes);
}

// Copies all the input's fields first, then clears those that the event's kind does not write to
// the record.
RecordedEvent RecordedEvent::FromInput(const engine::Input::FedEvent& event) {
    using F = engine::Input::FedEvent::Kind;
    RecordedEvent e;
    e.id = event.id;
    e.on = event.down;
    e.x = event.value.x;
    e.y = event.value.y;
    switch (event.kind) {
        case F::MouseMove:
            e.kind = Kind::MouseMove;
            break;
        case F::MouseButton:
            e.kind = Kind::MouseButton;
            break;
        case F::Scroll:
            e.kind = Kind::Scroll;
            break;
        case F::TouchDown:
            e.kind = Kind::TouchDown;
            break;
        case F::TouchMove:
            e.kind = Kind::TouchMove;
            break;
        case F::TouchUp:
            e.kind = Kind::TouchUp;
            break;
        case F::TouchCancel:
            e.kind = Kind::TouchCancel;
            break;
        case F::Key:
            e.kind = Kind::Key;
            break;
    }
    // Fields a kind does not carry are left at their defaults, so an event reads back equal.
    switch (e.kind) {
        case Kind::MouseMove:
        case Kind::Scroll:
            e.id = 0;
            e.on = false;
            break;
        case Kind::MouseButton:
        case Kind::Key:
            e.x = e.y = 0;
            break;
        case Kind::TouchCancel:
            e.x = e.y = 0;
            [[fallthrough]];
        // Touches land here: down, move and up keep their id and position and lose only the flag,
        // while a cancel has already lost its position above.
        default:
            e.on = false;
            break;
    }
    return e;
}

// Gives nothing for focus, pause, full screen, resize and quit, which are not input; the caller
// has to handle those itself.
std::optional<engine::Input::FedEvent> RecordedEvent::ToInput() const {
    using F = engine::Input::FedEvent::Kind;
    engine::Input::FedEvent e;
    e.id = id;
    e.down = on;
    e.value = {x, y};
    switch (kind) {
        case Kind::MouseMove:
            e.kind = F::MouseMove;
            return e;
        case Kind::MouseButton:
            e.kind = F::MouseButton;
            return e;
        case Kind::Scroll:
            e.kind = F::Scroll;
            return e;
        case Kind::TouchDown:
            e.kind = F::TouchDown;
            return e;
        case Kind::TouchMove:
            e.kind = F::TouchMove;
            return e;
        case Kind::TouchUp:
            e.kind = F::TouchUp;
            return e;
        case Kind::TouchCancel:
            e.kind = F::TouchCancel;
            return e;
        case Kind::Key:
            e.kind = F::Key;
            return e;
        default:
            return std::nullopt;
    }
}

// The same sequence of blocks that RecordWriter writes through Open, WriteFrame and Finish, and
// what ReadRecord reads back.
std::string EncodeRecord(const PlayRecord& record) {
    std::string out = FileStart();
    out += Block(kHeaderBlock, HeaderPayload(record.header));
    for (const RecordedFrame& frame : record.frames)
        out += Block(kFrameBlock, FramePayload(frame.deltaTime, frame.realtimeBeyond, frame.events));
    out += Block(kEndBlock, EndPayload(static_cast<int64_t>(record.frames.size()), record.closingEvents));
    return out;
}

// Walks the blocks in order and checks each one's length, then its checksum, then its contents, so
// that no field is interpreted from damaged bytes. An empty error means the whole record is sound.
RecordReadResult ReadRecord(std::string_view bytes) {
    RecordReadResult result;
    PlayRecord& record = result.record;
    // The result keeps whatever was read before the failure, so a caller must look at the error
    // before using the record.
    const auto fail = [&](std::string error) {
        result.error = std::move(error);
        return result;
    };
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return fail("the file is not a record of play (it does not start with QSRECORD)");
    Decoder start(bytes.substr(sizeof kMagic, 2));
    const uint16_t version = start.U16();
    if (!start.ok()) return fail("the record is cut short in its header");
    if (version != kVersion)
        return fail("the record is of version " + std::to_string(version) + ", and this game reads version " +
                    std::to_string(kVersion));
    size_t at = sizeof kMagic + 2;
    bool headerRead = false;
    bool ended = false;
    while (at < bytes.size()) {
        const size_t framesRead = record.frames.size();
        // The end block has to be the last thing in the file, so even one byte after it refuses
        // the record.
        if (ended)
            return fail("bytes follow the end of the record (after frame " + std::to_string(framesRead) +
                        ")");
        const std::string_view rest = bytes.substr(at);
        // Type and length take 1 + 4 = 5 bytes; with fewer left, the decoder goes short and the
        // record counts as cut.
        Decoder lead(rest.substr(0, std::min<size_t>(rest.size(), 5)));
        const char type = static_cast<char>(lead.U8());
        const uint32_t length = lead.U32();
        const std::string where = !headerRead ? std::string("the header") : Where(framesRead, type);
        // A length over the limit is kept out of this test, so that it is reported below as
        // damaged rather than as a file cut short. Past both tests, the block and its checksum lie
        // wholly within the bytes.
        if (!lead.ok() || (length <= kMaxBlockBytes && rest.size() < kBlockOverhead + length))
            return fail(where + ": the record is cut short");
        if (length > kMaxBlockBytes) return fail(where + ": the block's length is damaged");
        const std::string_view block = rest.substr(0, 5 + length);
        Decoder tail(rest.substr(5 + length, 4));
        if (tail.U32() != Crc32(block))
            return fail(where + ": the checksum does not match (the record is damaged)");
        at += kBlockOverhead + length;
        Decoder d(block.substr(5));
        std::string problem;
        if (!headerRead) {
            // The first block must be the header. A second header later matches neither a frame
            // nor the end and is refused as an unknown kind.
            if (type != kHeaderBlock) return fail("the record does not start with its header");
            RecordHeader& h = record.header;
            h.seed = d.U32();
            h.folderIdentity = d.U64();
            h.calendarStart = static_cast<int64_t>(d.U64());
            const uint8_t flags = d.U8();
            h.framesDrawn = (flags & kFramesDrawn) != 0;
            h.selfPlaying = (flags & kSelfPlaying) != 0;
            h.screenWidth = d.I32();
            h.screenHeight = d.I32();
            h.dpi = d.F32();
            const uint8_t full = d.U8();
            h.fullScreen = full == 1;
            h.gameVersion = d.Str();
            h.scene = d.Str();
            // Judged only if all the fields were there, since missing ones read as zero. A dpi of
            // 0 and an empty game version pass; an empty scene does not, as a replay has to start
            // somewhere.
            if (d.ok() && ((flags & ~(kFramesDrawn | kSelfPlaying)) != 0 || full > 1 || h.screenWidth <= 0 ||
                           h.screenHeight <= 0 || h.calendarStart < 0 || !Finite(h.dpi) || h.dpi < 0 ||
                           h.scene.empty()))
                problem = "a value is out of range";
            headerRead = true;
        } else if (type == kFrameBlock) {
            RecordedFrame frame;
            frame.deltaTime = d.F32();
            frame.realtimeBeyond = d.F64();
            // A step of exactly 0 is allowed. Negative or non-finite times are refused, as they
            // would upset the clock that a replay moves by them.
            if (d.ok() && (!Finite(frame.deltaTime) || frame.deltaTime < 0 ||
                           !std::isfinite(frame.realtimeBeyond) || frame.realtimeBeyond < 0))
                problem = "its time step is out of range";
            if (problem.empty()) problem = ReadEvents(d, frame.events);
            record.frames.push_back(std::move(frame));
        } else if (type == kEndBlock) {
            const uint64_t frames = d.U64();
            if (d.ok() && frames != framesRead)
                problem = "it counts " + std::to_string(frames) + " frames where the record holds " +
                          std::to_string(framesRead);
            if (problem.empty()) problem = ReadEvents(d, record.closingEvents);
            ended = true;
        } else {
            return fail(where + ": a block of no known kind");
        }
        // This matters for the header: in frames and the end, ReadEvents has already reported a
        // short block as a problem of its own.
        if (problem.empty() && !d.ok()) problem = "the block is shorter than its contents";
        // Leftover bytes mean that writer and reader disagree about the layout, even though the
        // checksum is right.
        if (problem.empty() && !d.done()) problem = "the block has bytes left over";
        if (!problem.empty()) return fail(where + ": " + problem);
    }
    if (!headerRead) return fail("the record is cut short in its header");
    // A run that stopped before Finish leaves such a file. It is refused even if its frames are
    // whole, because the closing events and the count are missing.
    if (!ended)
        return fail("frame " + std::to_string(record.frames.size() + 1) +
                    ": the record is cut short (it ends without its end block)");
    return result;
}

RecordReadResult ReadRecordFile(const std::filesystem::path& file) {
    RecordReadResult result;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        result.error = "it is not a file that can be read";
        return result;
    }
    const uintmax_t size = std::filesystem::file_size(file, ec);
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (ec || size > kMaxRecordBytes) {
        result.error = ec ? "its size cannot be read" : "it is bigger than a record of play can be";
        return result;
    }
    std::ifstream in(file, std::ios::binary);
    std::string bytes(static_cast<size_t>(size), '\0');
    // Also fails if the file could not be opened or has shrunk since its size was taken. An empty
    // file passes, and ReadRecord then refuses it for lacking the magic.
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        result.error = "it cannot be read";
        return result;
    }
    return ReadRecord(bytes);
}

// Closes the file without an end block, so a record dropped before Finish reads as cut short.
RecordWriter::~RecordWriter() {
    if (file_ != nullptr) std::fclose(file_);
}

// Replaces a file already there. Returns an empty string on success, else the reason; events added
// before this call are not part of the record.
std::string RecordWriter::Open(const std::filesystem::path& file, const RecordHeader& header) {
    file_ = std::fopen(file.c_str(), "wb");
    if (file_ == nullptr) return std::string("it cannot be written: ") + std::strerror(errno);
    path_ = file;
    frames_ = 0;
    failed_ = false;
    pending_.clear();
    const std::string start = FileStart();
    if (std::fwrite(start.data(), 1, start.size(), file_) != start.size()) failed_ = true;
    WriteBlock(kHeaderBlock, HeaderPayload(header));
    // Flushing at once brings out a full disk or similar trouble before the run starts, not
    // minutes into it.
    if (std::fflush(file_) != 0 || failed_)
        return std::string("it cannot be written: ") + std::strerror(errno);
    return "";
}

// Held until the next WriteFrame, so an event belongs to the frame that follows it; those after
// the last frame go into the end block. Without an open file the event is dropped.
void RecordWriter::AddEvent(const RecordedEvent& event) {
    if (file_ != nullptr) pending_.push_back(event);
}

// Writes the frame with the events gathered since the one before. Trouble is not returned but kept
// in failed_, which Finish reports, so the game plays on.
void RecordWriter::WriteFrame(float deltaTime, double realtimeBeyond) {
    if (file_ == nullptr) return;
    // A frame's count has 16 bits; no platform hands over that many events between two frames,
    // but a record that dropped some would replay another game.
    if (pending_.size() > std::numeric_limits<uint16_t>::max()) failed_ = true;
    WriteBlock(kFrameBlock, FramePayload(deltaTime, realtimeBeyond, pending_));
    pending_.clear();
    // A crash thus loses about the last second of frames at most from the stream's buffer. The
    // count goes up even if the write failed, and ends up in the end block.
    if (++frames_ % kFlushFrames == 0 && std::fflush(file_) != 0) failed_ = true;
}

// Writes the end block and closes the file; an empty string means that every write since Open went
// through. The close is checked too, as an error may first show there. Clearing file_ keeps the
// destructor from closing it again and turns later calls into no-ops or an error.
std::string RecordWriter::Finish() {
    if (file_ == nullptr) return "the record was not open";
    if (pending_.size() > std::numeric_limits<uint16_t>::max()) failed_ = true;
    WriteBlock(kEndBlock, EndPayload(frames_, pending_));
    pending_.clear();
    if (std::fflush(file_) != 0) failed_ = true;
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    return failed_ ? "not every frame of it could be written" : "";
}

// Needs an open file, which its callers make sure of. A short write sets failed_, and nothing but
// a new Open clears it.
void RecordWriter::WriteBlock(char type, const std::string& payload) {
    const std::string block = Block(type, payload);
    if (std::fwrite(block.data(), 1, block.size(), file_) != block.size()) failed_ = true;
}

}  // namespace app

/*
 * Turns the save record into XML and back, and loads and stores it as a file. Load checks the file
 * and hands its bytes to Parse, which matches elements against tables of named readers, each
 * applying the XML Schema text form of one field. Save writes ToXml's text to a temporary file,
 * syncs it and renames it over the old one, so the path holds the whole old record or the whole
 * new one. Failures come back as an empty or false result with a reason.
 */
#include "game/persistence/SaveContainer.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <pugixml.hpp>
#include <system_error>

namespace PGSDK {
namespace {

constexpr const char* kRoot = "SaveContainer";
constexpr const char* kXsiNamespace = "http://www.w3.org/2001/XMLSchema-instance";
constexpr const char* kXsdNamespace = "http://www.w3.org/2001/XMLSchema";
// The record is a few hundred bytes; a file far beyond that is no save of ours, and reading it
// whole would only cost memory.
constexpr std::uintmax_t kMaxFileBytes = 1 << 20;

// --- Lexical forms of XML Schema -------------------------------------------------------------

// Values are whitespace-collapsed before they are read, as the schema types' facets say.
std::string_view Trim(std::string_view text) {
    constexpr std::string_view kSpace = " \t\r\n";
    const size_t first = text.find_first_not_of(kSpace);
    // Empty or all-blank text gives an empty view, which the bool and number parsers then refuse.
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(kSpace);
    return text.substr(first, last - first + 1);
}

// Accepts exactly four spellings, and case matters: "True" is refused. On failure `out` keeps its
// value.
bool ParseBool(std::string_view text, bool& out) {
    text = Trim(text);
    if (text == "true" || text == "1") {
        out = true;
        return true;
    }
    if (text == "false" || text == "0") {
        out = false;
        return true;
    }
    return false;
}

// Reads a whole decimal integer and writes `out` only on success. " +42 " gives 42; a number too
// large for Int is refused, not clipped to the limit.
template <class Int>
bool ParseInt(std::string_view text, Int& out) {
    text = Trim(text);
    // from_chars takes a minus but no plus; the schema allows either.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // Without this check "+-5" would lose its plus and read as -5.
        if (!text.empty() && text.front() == '-') return false;
    }
    if (text.empty()) return false;
    Int value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    // from_chars is content with a leading number, so the end is checked too: "12a" stops at the a
    // and is refused.
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    out = value;
    return true;
}

// The special values are matched by exact spelling first, because the character filter further
// down would turn their letters away. "1.5e3" gives 1500, and a value beyond float's range such as
// "1e50" is refused. `out` changes only on success.
bool ParseFloat(std::string_view text, float& out) {
    text = Trim(text);
    if (text == "INF" || text == "+INF") {
        out = std::numeric_limits<float>::infinity();
        return true;
    }
    if (text == "-INF") {
        out = -std::numeric_limits<float>::infinity();
        return true;
    }
    if (text == "NaN") {
        out = std::numeric_limits<float>::quiet_NaN();
        return true;
    }
    // from_chars also reads "inf", "nan(...)" and "infinity", which are not the schema's forms.
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-'))
            return false;
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return false;
    }
    if (text.empty()) return false;
    float value = 0;
    const auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    out = value;
    return true;
}

std::string BoolText(bool value) {
    return value ? "true" : "false";
}

template <class Int>
std::string IntText(Int value) {
    // The longest 64-bit integer takes 20 characters with its sign, so the conversion cannot run
    // out of room and its error code needs no check.
    std::array<char, 24> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

// The shortest text that reads back to the same float.
std::string FloatText(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
    std::array<char, 48> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    // to_chars writes no terminator, so the end pointer alone bounds the text.
    return std::string(buffer.data(), result.ptr);
}

// --- Reading -----------------------------------------------------------------------------------

// A record field read from its element's text; false when the text does not parse.
using FieldReader = std::function<bool(const pugi::xml_node&)>;

// Ties an element name to the reader that stores its value. The name is matched by strcmp, so case
// counts.
struct Field {
    const char* name;
    FieldReader read;
};

std::string_view TextOf(const pugi::xml_node& node) {
    return node.text().get();
}

// The reader keeps a reference to `field`, so it must not be used after the record it points into
// is gone. The same holds for the two makers below.
FieldReader BoolField(bool& field) {
    return [&field](const pugi::xml_node& n) { return ParseBool(TextOf(n), field); };
}
template <class Int>
FieldReader IntField(Int& field) {
    return [&field](const pugi::xml_node& n) { return ParseInt(TextOf(n), field); };
}
FieldReader FloatField(float& field) {
    return [&field](const pugi::xml_node& n) { return ParseFloat(TextOf(n), field); };
}

// Reads the element children of `parent` by name in whatever order they come; elements the
// record does not have are skipped, and a repeated element's last value counts.
bool ReadFields(const pugi::xml_node& parent, const std::vector<Field>& fields, std::string& error) {
    for (const pugi::xml_node& child : parent.children()) {
        // Text lying between the elements is a child node as well, and is passed over.
        if (child.type() != pugi::node_element) continue;
        for (const Field& field : fields) {
            if (std::strcmp(child.name(), field.name) != 0) continue;
            if (!field.read(child)) {
                // A section's own reader names the value inside it that failed.
                if (!error.empty()) return false;
                error = std::string("the value of <") + field.name + "> does not parse: \"" +
                        std::string(TextOf(child)) + "\"";
                return false;
            }
            break;
        }
    }
    // Elements that never appeared are no error: their fields keep the value the caller gave them,
    // so a shorter file loads with defaults for the rest.
    return true;
}

bool ReadSettings(const pugi::xml_node& node, SaveContainer::Settings& s, std::string& error) {
    return ReadFields(
        node, {{"isVibrationsOn", BoolField(s.isVibrationsOn)}, {"isSoundsOn", BoolField(s.isSoundsOn)}},
        error);
}

// A bad <level> fills `error` here, in the string the outer ReadFields also checks, so the message
// names <level> and not <progression>.
bool ReadProgression(const pugi::xml_node& node, SaveContainer::Progression& p, std::string& error) {
    return ReadFields(node,
                      {{"highScore", IntField(p.highScore)},
                       {"coins", IntField(p.coins)},
                       {"level", IntField(p.level)},
                       {"levelDuration", FloatField(p.levelDuration)},
                       {"stoneBlockMined", IntField(p.stoneBlockMined)}},
                      error);
}

// --- Writing -----------------------------------------------------------------------------------

struct StringWriter : pugi::xml_writer {
    std::string text;
    // pugixml hands over its output in pieces, so each call appends to what is there.
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
};

// The value goes in raw: set() copies it, and pugixml escapes characters such as & and < when the
// document is saved.
void AddValue(pugi::xml_node& parent, const char* name, const std::string& value) {
    parent.append_child(name).text().set(value.c_str());
}

// --- Files -------------------------------------------------------------------------------------

std::string ErrnoText(const std::string& what, const std::filesystem::path& path) {
    return what + " " + path.string() + ": " + std::strerror(errno);
}

// write may take fewer bytes than offered, so the loop carries on with the rest: if 600 of 1000
// bytes are taken, the next call offers the last 400. On false, errno still holds the cause for
// the caller's message.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            // A signal interrupted the call before anything was written, so the same bytes are
            // offered again.
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Syncs the folder's own entries, which a sync of the file inside it does not cover. Save needs
// this after its rename.
bool SyncFolder(const std::filesystem::path& folder, std::string& error) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = ErrnoText("cannot open the folder", folder);
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    // The message is built before close, which may overwrite errno.
    if (!synced) error = ErrnoText("cannot sync the folder", folder);
    ::close(fd);
    return synced;
}

}  // namespace

std::optional<SaveContainer> SaveContainer::Parse(std::string_view bytes, std::string* error) {
    std::string reason;
    const auto fail = [&](std::string why) -> std::optional<SaveContainer> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    pugi::xml_document document;
    // load_buffer works on its own copy, so the caller's bytes stay unchanged. The encoding is
    // detected from the bytes, which also accepts the byte order mark that ToXml writes.
    const pugi::xml_parse_result parsed =
        document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto);
    if (!parsed)
        return fail(std::string("not XML (") + parsed.description() + " at byte " +
                    std::to_string(parsed.offset) + ")");
    const pugi::xml_node root = document.document_element();
    if (!root) return fail("no root element");
    if (std::strcmp(root.name(), kRoot) != 0)
        return fail(std::string("the root element is <") + root.name() + ">, not <" + kRoot + ">");
    // A default namespace would put every element in it, and the record's are in none.
    if (const pugi::xml_attribute ns = root.attribute("xmlns"); ns && *ns.value())
        return fail(std::string("the root element is in the namespace ") + ns.value());
    for (const pugi::xml_attribute& attribute : root.attributes()) {
        // The attribute's prefix is whatever the file bound to the schema-instance namespace.
        const std::string_view name = attribute.name();
        const size_t colon = name.find(':');
        // Only a prefixed attribute whose local name is nil matters here; a plain "nil" has no
        // prefix and is ignored.
        if (colon == std::string_view::npos || name.substr(colon + 1) != "nil") continue;
        // For p:nil the attribute to look up is xmlns:p. If it is absent, pugixml gives an empty
        // value, the comparison fails and the attribute has no effect.
        const std::string binding = "xmlns:" + std::string(name.substr(0, colon));
        bool nil = false;
        if (std::strcmp(root.attribute(binding.c_str()).value(), kXsiNamespace) == 0 &&
            ParseBool(attribute.value(), nil) && nil)
            return fail("the root element is marked as empty");
    }

    // Starts from the class's defaults, and the tables below fill it in place. It is returned only
    // after every read has succeeded, so a caller never gets a half-read record.
    SaveContainer record;
    const std::vector<Field> fields = {
        {"appVersion",
         [&record](const pugi::xml_node& n) {
             // Taken untrimmed, and any text will do. An empty element gives an empty string,
             // which differs from no version at all.
             record.appVersion = std::string(TextOf(n));
             return true;
         }},
        {"noads", BoolField(record.noads)},
        {"isGdprAccepted", BoolField(record.isGdprAccepted)},
        {"listenToGdprEvent", BoolField(record.listenToGdprEvent)},
        {"isFirstLaunch", BoolField(record.isFirstLaunch)},
        {"settings",
         [&record, &reason](const pugi::xml_node& n) {
             // A repeated section replaces the earlier one whole instead of merging with it.
             record.settings = Settings{};
             return ReadSettings(n, record.settings, reason);
         }},
        {"progression",
         [&record, &reason](const pugi::xml_node& n) {
             // Likewise: if a first section has coins 50 and a second has only level 3, coins ends
             // at its default, not at 50.
             record.progression = Progression{};
             return ReadProgression(n, record.progression, reason);
         }},
    };
    if (!ReadFields(root, fields, reason)) return fail(reason);
    return record;
}

std::optional<SaveContainer> SaveContainer::Load(const std::filesystem::path& path, std::string* error) {
    const auto fail = [&](std::string why) -> std::optional<SaveContainer> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    std::error_code ec;
    // The error_code form reports a missing or unreachable path as false where the other overload
    // could throw.
    if (!std::filesystem::is_regular_file(path, ec)) return fail(path.string() + " is not a file");
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return fail("cannot read " + path.string() + ": " + ec.message());
    if (size > kMaxFileBytes)
        return fail(path.string() + " is " + std::to_string(size) + " bytes, more than a save holds");
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(ErrnoText("cannot open", path));
    std::string bytes(static_cast<size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The file may have shrunk since its size was taken, so the buffer is cut to the bytes that
    // really arrived and no zero padding reaches the parser.
    bytes.resize(static_cast<size_t>(in.gcount()));
    if (in.bad()) return fail(ErrnoText("cannot read", path));
    if (bytes.empty()) return fail(path.string() + " is empty");
    std::string reason;
    std::optional<SaveContainer> record = Parse(bytes, &reason);
    if (!record) return fail(path.string() + ": " + reason);
    return record;
}

std::string SaveContainer::ToXml() const {
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "utf-8";
    pugi::xml_node root = document.append_child(kRoot);
    // Both declarations bind prefixes only. A plain xmlns here would put the elements in a
    // namespace, and Parse refuses such a root.
    root.append_attribute("xmlns:xsi") = kXsiNamespace;
    root.append_attribute("xmlns:xsd") = kXsdNamespace;
    // An unset version writes no element, so it reads back as unset and not as an empty string.
    if (appVersion) AddValue(root, "appVersion", *appVersion);
    AddValue(root, "noads", BoolText(noads));
    AddValue(root, "isGdprAccepted", BoolText(isGdprAccepted));
    AddValue(root, "listenToGdprEvent", BoolText(listenToGdprEvent));
    AddValue(root, "isFirstLaunch", BoolText(isFirstLaunch));
    pugi::xml_node s = root.append_child("settings");
    AddValue(s, "isVibrationsOn", BoolText(settings.isVibrationsOn));
    AddValue(s, "isSoundsOn", BoolText(settings.isSoundsOn));
    pugi::xml_node p = root.append_child("progression");
    AddValue(p, "highScore", IntText(progression.highScore));
    AddValue(p, "coins", IntText(progression.coins));
    AddValue(p, "level", IntText(progression.level));
    AddValue(p, "levelDuration", FloatText(progression.levelDuration));
    AddValue(p, "stoneBlockMined", IntText(progression.stoneBlockMined));
    StringWriter writer;
    document.save(writer, "  ", pugi::format_indent | pugi::format_write_bom, pugi::encoding_utf8);
    return writer.text;
}

// A false result does not prove that the old file is still there: when only the folder sync fails,
// the new record is already in place. Every earlier failure leaves the old file untouched.
bool SaveContainer::Save(const std::filesystem::path& path, std::string* error) const {
    std::string reason;
    const auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    const std::string bytes = ToXml();
    std::filesystem::path folder = path.parent_path();
    // A bare file name has an empty parent path; "." names the same folder in a form that can be
    // opened for the sync.
    if (folder.empty()) folder = ".";
    // Beside the file, so the rename stays within one file system and replaces it in one step.
    std::filesystem::path temporary = path;
    // += extends the file name itself, so save.xml becomes save.xml.tmp in the same folder.
    temporary += ".tmp";
    // O_TRUNC empties a temporary file left by an interrupted save, so no old bytes trail the new
    // ones.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return fail(ErrnoText("cannot create", temporary));
    const auto discard = [&](std::string why) {
        ::unlink(temporary.c_str());
        return fail(std::move(why));
    };
    if (!WriteAll(fd, bytes)) {
        // The text is taken before close and unlink run, since either may change errno.
        std::string why = ErrnoText("cannot write", temporary);
        ::close(fd);
        return discard(std::move(why));
    }
    // The contents must reach the disk before the rename; otherwise a power cut could leave the
    // final name on an empty or partial file.
    if (::fsync(fd) != 0) {
        std::string why = ErrnoText("cannot sync", temporary);
        ::close(fd);
        return discard(std::move(why));
    }
    // close can still report a write error that was held back, so the old file is not replaced
    // until it succeeds.
    if (::close(fd) != 0) return discard(ErrnoText("cannot close", temporary));
    if (::rename(temporary.c_str(), path.c_str()) != 0)
        return discard(ErrnoText("cannot rename " + temporary.string() + " to", path));
    // Without this the rename itself may not survive a power cut.
    if (!SyncFolder(folder, reason)) return fail(path.string() + " was replaced, but " + reason);
    return true;
}

bool SaveContainer::operator==(const SaveContainer& other) const {
    const auto sameFloat = [](float a, float b) {
        // Follows what FloatText writes: NaN equals NaN, though == says otherwise, and 0 differs
        // from -0, which is written "-0".
        return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
    };
    const Progression& p = progression;
    const Progression& q = other.progression;
    // Compares field by field, so a field added to the record must be listed here as well as in
    // Parse's tables and in ToXml.
    return appVersion == other.appVersion && noads == other.noads && isGdprAccepted == other.isGdprAccepted &&
           listenToGdprEvent == other.listenToGdprEvent && isFirstLaunch == other.isFirstLaunch &&
           settings.isVibrationsOn == other.settings.isVibrationsOn &&
           settings.isSoundsOn == other.settings.isSoundsOn && p.highScore == q.highScore &&
           p.coins == q.coins && p.level == q.level && sameFloat(p.levelDuration, q.levelDuration) &&
           p.stoneBlockMined == q.stoneBlockMined;
}

}  // namespace PGSDK

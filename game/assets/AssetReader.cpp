/*
 * Loads JSON files into memory, gives checked access to their values, and decides which folder
 * they come from. A reader owns one State on the heap, holding the document and the first error;
 * the fields made by root(), operator[] and At are light handles pointing into it. Moving through
 * the document records no error, only reading a value or a size does, and once one is recorded
 * Node() hides the whole document, so later reads yield neutral values. AssetPaths is separate:
 * Find picks a folder, SetRoot stores it for the process, and Resolve builds paths under it.
 */
#include "game/assets/AssetReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <system_error>

#ifndef QS_ASSET_ROOT
// A relative fallback, so it is looked up from the process's working directory.
#define QS_ASSET_ROOT "assets"
#endif

namespace game {

using Json = nlohmann::json;

// Fields keep a raw pointer to this object, so it must stay at one address; being on the heap, it
// does so even when the reader is moved.
struct AssetReader::State {
    std::string file;
    Json document;
    // Mutable because reading is const all through the interface, yet a read may have to record an
    // error.
    mutable AssetError error;
    mutable bool failed = false;

    // Keeps the first error and drops the rest, since later ones may merely follow from it. An
    // empty field name, as the root has, is shown as "(file)".
    void Fail(std::string_view field, std::string_view message) const {
        if (failed) return;
        failed = true;
        error = {file, std::string(field.empty() ? "(file)" : field), std::string(message)};
    }
};

std::string AssetError::ToString() const {
    return file + ": " + field + ": " + message;
}

namespace {
const Json* AsJson(const void* node) {
    return static_cast<const Json*>(node);
}

// Uses the stream's default six significant digits, so 0.05f is shown as 0.05 and 1e6f as 1e+06.
std::string Range(double min, double max) {
    std::ostringstream text;
    text << "from " << min << " to " << max;
    return text.str();
}
}  // namespace

namespace {
// Reads a whole data file into `text`, or says why it cannot be read. The checks are made on the
// opened file itself, so a file swapped for a link or a device after a check is still refused.
std::optional<std::string> ReadDataFile(const std::filesystem::path& path, std::string& text) {
    // Non-blocking, so that opening a pipe given as a data file does not wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::string(std::strerror(errno));
    // Closes the descriptor on every return below. The returned text is built before the
    // destructor runs, so close() cannot disturb the errno being reported.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) return std::string(std::strerror(errno));
    // Tested ahead of the general check just to give a folder a clearer message.
    if (S_ISDIR(info.st_mode)) return std::string("it is a folder, not a file");
    if (!S_ISREG(info.st_mode)) return std::string("it is not a regular file");
    constexpr auto kLimit = AssetReader::kMaxFileBytes;
    const auto tooBig = [] {
        return "it is larger than " + std::to_string(kLimit) + " bytes, the most a data file may hold";
    };
    // The sign is tested first because a negative size would turn into a huge number in the cast.
    if (info.st_size < 0 || static_cast<unsigned long long>(info.st_size) > kLimit) return tooBig();
    // Read to the end rather than trusting the size: the file may grow while it is read. One byte
    // past the limit is enough to know it is too big.
    text.resize(kLimit + 1);
    size_t filled = 0;
    // A read may deliver less than asked for, so this goes on until the end of the file or until
    // the buffer, one byte over the limit, is full.
    while (filled < text.size()) {
        const ssize_t got = ::read(fd, text.data() + filled, text.size() - filled);
        if (got < 0) {
            // A signal interrupted the call before any data came; that is no error, so try again.
            if (errno == EINTR) continue;
            return std::string(std::strerror(errno));
        }
        if (got == 0) break;
        filled += static_cast<size_t>(got);
    }
    if (filled > kLimit) return tooBig();
    // Cuts off the unused zero bytes, which would otherwise follow the JSON and make it malformed.
    text.resize(filled);
    return std::nullopt;
}
}  // namespace

// A state must exist before the file is read, so that a failure has somewhere to go. On success
// the whole reader is replaced by the one FromText builds.
AssetReader::AssetReader(const std::filesystem::path& path) : state_(std::make_unique<State>()) {
    state_->file = path.string();
    std::string text;
    if (const auto reason = ReadDataFile(path, text)) {
        state_->Fail("", "cannot be read: " + *reason);
        return;
    }
    *this = FromText(path.string(), text);
}

AssetReader AssetReader::FromText(std::string name, std::string_view text) {
    AssetReader reader;
    reader.state_ = std::make_unique<State>();
    reader.state_->file = std::move(name);
    // With exceptions off, malformed text, empty text included, comes back as a discarded value.
    Json parsed = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) {
        reader.state_->Fail("", "is not valid JSON");
    } else {
        reader.state_->document = std::move(parsed);
    }
    return reader;
}

// Defined here rather than in the header because unique_ptr needs the complete State to destroy
// it.
AssetReader::~AssetReader() = default;
// The moved-from reader is left with no state, so it may only be destroyed or assigned to; fields
// taken earlier now belong to the new owner's state.
AssetReader::AssetReader(AssetReader&&) noexcept = default;
AssetReader& AssetReader::operator=(AssetReader&&) noexcept = default;

bool AssetReader::ok() const {
    return !state_->failed;
}
const AssetError& AssetReader::error() const {
    return state_->error;
}
const std::string& AssetReader::fileName() const {
    return state_->file;
}
AssetReader::Field AssetReader::root() const {
    return Field(state_.get(), &state_->document, "");
}
void AssetReader::Fail(std::string_view field, std::string_view message) const {
    state_->Fail(field, message);
}

// Null means either that the field is absent or that the reader has already failed, which is why
// the readers below check the failed flag before reporting "is missing".
const void* AssetReader::Field::Node() const {
    return state_->failed ? nullptr : node_;
}

void AssetReader::Field::Fail(std::string_view message) const {
    state_->Fail(path_, message);
}

// Never fails by itself: an absent parent gives a field without a node but with its full path. If
// "mine" is absent, reading mine["layerCount"] reports "mine.layerCount: is missing".
AssetReader::Field AssetReader::Field::operator[](std::string_view key) const {
    const std::string path = path_.empty() ? std::string(key) : path_ + "." + std::string(key);
    const Json* node = AsJson(Node());
    if (node == nullptr || !node->is_object()) return Field(state_, nullptr, path);
    auto it = node->find(key);
    return Field(state_, it == node->end() ? nullptr : &*it, path);
}

// A key whose value is a JSON null counts as present. After a failure the answer is false for any
// key.
bool AssetReader::Field::Has(std::string_view key) const {
    const Json* node = AsJson(Node());
    return node != nullptr && node->is_object() && node->contains(key);
}

size_t AssetReader::Field::size() const {
    const Json* node = AsJson(Node());
    if (node == nullptr) {
        if (!state_->failed) Fail("is missing");
        return 0;
    }
    if (!node->is_array()) {
        Fail("must be a list");
        return 0;
    }
    return node->size();
}

// An index past the end gives a missing field, which is reported when it is read.
AssetReader::Field AssetReader::Field::At(size_t index) const {
    const std::string path = path_ + "[" + std::to_string(index) + "]";
    const Json* node = AsJson(Node());
    if (node == nullptr || !node->is_array() || index >= node->size()) return Field(state_, nullptr, path);
    return Field(state_, &(*node)[index], path);
}

float AssetReader::Field::Float(float min, float max) const {
    const Json* node = AsJson(Node());
    if (node == nullptr) {
        if (!state_->failed) Fail("is missing");
        return 0;
    }
    if (!node->is_number()) {
        Fail("must be a number");
        return 0;
    }
    const double value = node->get<double>();
    // The bounds are floats and so is the result: compare the number as it will be kept, so a
    // bound written in the file ("0.05") matches the same bound in code (0.05f, a hair above).
    const bool fits = std::isfinite(value) && std::fabs(value) <= std::numeric_limits<float>::max();
    // Tested before the cast because a double such as 1e39 does not fit in a float, and converting
    // it would be undefined.
    const float kept = fits ? static_cast<float>(value) : 0.0f;
    if (!fits || kept < min || kept > max) {
        Fail("must be a number " + Range(min, max));
        return 0;
    }
    return kept;
}

// The fallback is returned without a range check. It applies to an absent field only: an explicit
// null goes to Float and is refused as not a number.
float AssetReader::Field::FloatOr(float fallback, float min, float max) const {
    if (state_->failed) return 0;
    return node_ == nullptr ? fallback : Float(min, max);
}

int AssetReader::Field::Int(int min, int max) const {
    const Json* node = AsJson(Node());
    if (node == nullptr) {
        if (!state_->failed) Fail("is missing");
        return 0;
    }
    // Goes by how the number is written: 3 is accepted, 3.0 is refused.
    if (!node->is_number_integer()) {
        Fail("must be a whole number");
        return 0;
    }
    // Values above INT64_MAX are clamped, as a plain conversion would wrap: 18446744073709551615
    // would become -1 and could pass a range that allows it.
    const int64_t value = node->is_number_unsigned() && node->get<uint64_t>() > uint64_t(INT64_MAX)
                              ? std::numeric_limits<int64_t>::max()
                              : node->get<int64_t>();
    // Compared in 64 bits before narrowing; otherwise 4294967297 would become 1 and be accepted.
    if (value < min || value > max) {
        Fail("must be a whole number " + Range(min, max));
        return 0;
    }
    return static_cast<int>(value);
}

int AssetReader::Field::IntOr(int fallback, int min, int max) const {
    if (state_->failed) return 0;
    return node_ == nullptr ? fallback : Int(min, max);
}

bool AssetReader::Field::Bool() const {
    const Json* node = AsJson(Node());
    if (node == nullptr) {
        if (!state_->failed) Fail("is missing");
        return false;
    }
    if (!node->is_boolean()) {
        Fail("must be true or false");
        return false;
    }
    return node->get<bool>();
}

bool AssetReader::Field::BoolOr(bool fallback) const {
    if (state_->failed) return false;
    return node_ == nullptr ? fallback : Bool();
}

// An empty text is a valid result here; a caller that needs a name has to refuse it.
std::string AssetReader::Field::String() const {
    const Json* node = AsJson(Node());
    if (node == nullptr) {
        if (!state_->failed) Fail("is missing");
        return {};
    }
    if (!node->is_string()) {
        Fail("must be a text");
        return {};
    }
    return node->get<std::string>();
}

std::string AssetReader::Field::StringOr(std::string fallback) const {
    if (state_->failed) return {};
    return node_ == nullptr ? std::move(fallback) : String();
}

engine::Color AssetReader::Field::Color() const {
    const std::string text = String();
    if (state_->failed) return {};
    // The size is tested first so that text[0] exists, and the search starts at 1 so that a second
    // '#' is refused.
    const bool wellFormed = (text.size() == 7 || text.size() == 9) && text[0] == '#' &&
                            text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
    if (!wellFormed) {
        Fail("must be a colour written #RRGGBB or #RRGGBBAA");
        return {};
    }
    return engine::Color::FromHex(text.c_str());
}

engine::Vector3 AssetReader::Field::Vector3() const {
    const Json* node = AsJson(Node());
    if (node == nullptr) {
        if (!state_->failed) Fail("is missing");
        return {};
    }
    if (!node->is_array() || node->size() != 3) {
        Fail("must be a list of three numbers [x, y, z]");
        return {};
    }
    const float limit = std::numeric_limits<float>::max();
    // A braced list is evaluated left to right, so the first bad component is the one reported,
    // for example "offset[1]". The limits admit any finite float.
    return {At(0).Float(-limit, limit), At(1).Float(-limit, limit), At(2).Float(-limit, limit)};
}

namespace {
// Built on first use, so it is ready even for code that runs during static initialisation.
std::filesystem::path& RootPath() {
    static std::filesystem::path root = QS_ASSET_ROOT;
    return root;
}
}  // namespace

AssetPaths::Found AssetPaths::Find(const Candidates& candidates,
                                   const std::function<bool(const std::filesystem::path&)>& holdsFiles) {
    const auto missing = [](const std::string& place, const std::filesystem::path& folder) {
        return Found{
            {}, place + " " + folder.string() + " does not hold the game's data (no " + kMarkerFile + ")"};
    };
    if (!candidates.explicitDir.empty()) {
        if (holdsFiles(candidates.explicitDir)) return {candidates.explicitDir, ""};
        return missing("--assets", candidates.explicitDir);
    }
    if (candidates.environment && !candidates.environment->empty()) {
        const std::filesystem::path folder(*candidates.environment);
        if (holdsFiles(folder)) return {folder, ""};
        return missing(kEnvironmentVariable, folder);
    }
    std::string lookedAt;
    // An empty folder is skipped without being mentioned. A failed one is added with a trailing
    // comma, so that the final message can carry on the sentence.
    const auto tryFolder = [&](const std::filesystem::path& folder, const char* what) {
        if (folder.empty()) return false;
        if (holdsFiles(folder)) return true;
        lookedAt += folder.string() + " (" + what + "), ";
        return false;
    };
    // bin/quarry-swarm -> share/quarry-swarm, wherever the prefix is.
    const std::filesystem::path installed =
        candidates.executable.empty()
            ? std::filesystem::path()
            : candidates.executable.parent_path().parent_path() / "share" / "quarry-swarm";
    if (tryFolder(installed, "installed beside the executable")) return {installed, ""};
    if (tryFolder(candidates.buildTree, "the build tree")) return {candidates.buildTree, ""};
    return {{},
            "cannot find the game's data (" + std::string(kMarkerFile) + "): looked in " + lookedAt +
                "no --assets DIR given, " + kEnvironmentVariable + " not set"};
}

// The error code overload makes a folder that cannot be examined count as not holding the data
// instead of throwing.
bool AssetPaths::HoldsFiles(const std::filesystem::path& folder) {
    std::error_code ec;
    return std::filesystem::is_regular_file(folder / kMarkerFile, ec);
}

std::filesystem::path AssetPaths::BuildTree() {
    return QS_ASSET_ROOT;
}

// Returns a reference to the stored path, so a caller holding on to it sees later SetRoot calls.
const std::filesystem::path& AssetPaths::Root() {
    return RootPath();
}

void AssetPaths::SetRoot(std::filesystem::path root) {
    RootPath() = std::move(root);
}

std::filesystem::path AssetPaths::Resolve(std::string_view name) {
    const std::filesystem::path relative(name);
    // Joining an absolute path to the root with "/" would discard the root altogether, so such
    // names stop here.
    if (name.empty() || relative.is_absolute() || relative.has_root_name()) return {};
    for (const auto& part : relative) {
        // Compares whole parts: "a..b.json" is accepted, while "anim/../level.json" is refused
        // even though it would stay inside the folder.
        if (part == "..") return {};
    }
    // Whether the file exists is not checked here; opening it reports that.
    return Root() / relative;
}

}  // namespace game

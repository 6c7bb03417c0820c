// Reading a designer's data file: JSON whose fields are checked as they are read. The first
// problem is kept with the file and the field it concerns, so a broken file stops the start with
// a message a designer can act on ("assets/level.json: mine.layerCount: must be from 1 to 64").
//
//     AssetReader reader(AssetPaths::Resolve("level.json"));
//     const auto mine = reader.root()["mine"];
//     settings.layerCount = mine["layerCount"].Int(1, 64);
//     settings.spacing = mine["rowSpacing"].FloatOr(0, 0, 10);
//     if (!reader.ok()) return Fail(reader.error());
//
// After the first error every read returns a neutral value (0, false, "") and changes nothing.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace game {

struct AssetError {
    std::string file;
    std::string field;
    std::string message;
    // "file: field: message".
    std::string ToString() const;
};

class AssetReader {
  public:
    class Field;

    // The largest data file read, in bytes: the game's files are a few kilobytes, and a bound
    // keeps a wrong file (a log, a disk image, /dev/zero behind a link) from filling the memory.
    static constexpr size_t kMaxFileBytes = 1024 * 1024;

    // Reads and parses a file. A missing or unreadable file, anything but a regular file (a
    // folder, a device, a pipe; a link is followed), a file over kMaxFileBytes or a malformed
    // one is an error on the field "(file)": "cannot be read: <why>" or "is not valid JSON".
    explicit AssetReader(const std::filesystem::path& path);
    // Parses text already in memory; `name` stands for the file in messages.
    static AssetReader FromText(std::string name, std::string_view text);

    ~AssetReader();
    AssetReader(AssetReader&&) noexcept;
    AssetReader& operator=(AssetReader&&) noexcept;

    bool ok() const;
    // The first problem met; empty while ok().
    const AssetError& error() const;
    const std::string& fileName() const;
    Field root() const;

    // Records a problem found by the caller (a value that is fine alone but wrong with another).
    void Fail(std::string_view field, std::string_view message) const;

  private:
    struct State;
    AssetReader() = default;
    std::unique_ptr<State> state_;
};

// A place in the document, named by its path ("mine.templates[2].life"). Reading a field that is
// missing or of the wrong kind records an error; the *Or forms give a default when it is absent.
class AssetReader::Field {
  public:
    Field operator[](std::string_view key) const;
    bool Has(std::string_view key) const;
    // Array access; size() is 0 (and an error is recorded) when the field is not an array.
    size_t size() const;
    Field At(size_t index) const;
    const std::string& path() const { return path_; }

    float Float(float min, float max) const;
    float FloatOr(float fallback, float min, float max) const;
    int Int(int min, int max) const;
    int IntOr(int fallback, int min, int max) const;
    bool Bool() const;
    bool BoolOr(bool fallback) const;
    std::string String() const;
    std::string StringOr(std::string fallback) const;
    // "#RRGGBB" or "#RRGGBBAA".
    engine::Color Color() const;
    // [x, y, z].
    engine::Vector3 Vector3() const;

    // Records an error about this field.
    void Fail(std::string_view message) const;

  private:
    friend class AssetReader;
    Field(const AssetReader::State* state, const void* node, std::string path)
        : state_(state), node_(node), path_(std::move(path)) {}
    const void* Node() const;

    const AssetReader::State* state_;
    const void* node_;  // the JSON value, or null when missing
    std::string path_;
};

// Where the game's data files live: the source tree's assets folder unless set otherwise; the
// executable sets the folder Find chose before it reads anything.
class AssetPaths {
  public:
    // Set to a folder of data files, for a player who keeps them somewhere of their own.
    static constexpr const char* kEnvironmentVariable = "QUARRY_SWARM_ASSETS";
    // The file whose presence marks a folder as holding the game's data.
    static constexpr const char* kMarkerFile = "level.json";

    // The places a run may find its data in, as the process sees them.
    struct Candidates {
        std::filesystem::path explicitDir;       // --assets DIR; empty when not given
        std::optional<std::string> environment;  // the variable's value; none when unset
        std::filesystem::path executable;        // the running binary's own path; empty when unknown
        std::filesystem::path buildTree;         // the assets folder of the tree the binary was built from
    };
    struct Found {
        std::filesystem::path root;  // empty when nothing holds the files
        std::string error;           // one line, naming every place looked at; empty when found
    };

    // Chooses the data folder. A folder the user names (--assets, then the variable) wins over
    // every other place, and when it does not hold the files that is an error at once rather than
    // a quiet fall back to other data than the one asked for. An empty variable counts as unset.
    // Otherwise ../share/quarry-swarm beside the executable's folder (an installed game), then the
    // build tree (a developer's build). `holdsFiles` says whether a folder holds the data.
    static Found Find(const Candidates& candidates,
                      const std::function<bool(const std::filesystem::path&)>& holdsFiles);
    // Whether `folder` holds the data: kMarkerFile in it is a regular file (a link is followed).
    static bool HoldsFiles(const std::filesystem::path& folder);
    // The build tree's assets folder, compiled in.
    static std::filesystem::path BuildTree();

    static const std::filesystem::path& Root();
    static void SetRoot(std::filesystem::path root);
    // The file `name` under the root. Names are plain relative paths: absolute names and ".."
    // parts are refused (an empty path is returned) so data cannot point outside the folder.
    static std::filesystem::path Resolve(std::string_view name);
};

}  // namespace game

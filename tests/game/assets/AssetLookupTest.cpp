/*
 * Checks how the folder with the game's data is chosen. The search takes its candidate places and
 * the "holds the files" check as arguments, so the first two tests run it over made-up paths
 * without touching the disk. The other two work on real folders: one settles what counts as
 * holding the files, the other applies that rule to the folder BuildTree() names. A search gives
 * back a root and an error, and the table expects one to be empty whenever the other is filled.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>

#include "game/assets/AssetReader.h"
#include "tests/support/EngineTest.h"

using game::AssetPaths;
namespace fs = std::filesystem;

namespace {
const fs::path kExplicit = "/home/p/my-assets";
const fs::path kEnv = "/srv/qs-assets";
const fs::path kExecutable = "/opt/qs/bin/quarry-swarm";
// Not handed to Find as a candidate: it has to be worked out from kExecutable, from
// /opt/qs/bin/quarry-swarm up to /opt/qs and down into share/quarry-swarm. The two paths must be
// changed together.
const fs::path kInstalled = "/opt/qs/share/quarry-swarm";
const fs::path kBuildTree = "/src/quarry/assets";

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}
}  // namespace

TEST(AssetLookup, ChoosesTheFirstPlaceInOrderAndAUserChoiceWins) {
    struct Case {
        const char* what;
        fs::path explicitDir;
        // No value means the variable is not set; an empty string means it is set to nothing. Both
        // must lead to the same search.
        std::optional<std::string> env;
        std::set<fs::path> holding;
        fs::path expected;  // empty: an error
        // Only a part of the message, looked at when `expected` is empty. Rows that find a folder
        // need a wholly empty error instead.
        std::string errorMentions;
    };
    // The rows named "nothing holds them" share one set-up; each looks for a different part of the
    // same message, which has to list the places tried.
    const Case cases[] = {
        {"installed copy beside the binary", {}, {}, {kInstalled}, kInstalled, ""},
        {"installed copy before the build tree", {}, {}, {kInstalled, kBuildTree}, kInstalled, ""},
        {"build tree when not installed", {}, {}, {kBuildTree}, kBuildTree, ""},
        {"--assets over everything", kExplicit, kEnv.string(), {kExplicit, kEnv, kInstalled}, kExplicit, ""},
        {"variable over the installed copy", {}, kEnv.string(), {kEnv, kInstalled, kBuildTree}, kEnv, ""},
        {"an empty variable is unset", {}, "", {kInstalled}, kInstalled, ""},
        // The user's choice is not quietly replaced by other data when it is wrong.
        {"--assets without the files",
         kExplicit,
         {},
         {kInstalled, kBuildTree},
         {},
         "--assets /home/p/my-assets"},
        {"--assets without the files, variable fine", kExplicit, kEnv.string(), {kEnv}, {}, "--assets"},
        {"variable without the files",
         {},
         kEnv.string(),
         {kInstalled},
         {},
         "QUARRY_SWARM_ASSETS /srv/qs-assets"},
        {"nothing holds them", {}, {}, {}, {}, "/opt/qs/share/quarry-swarm (installed"},
        {"nothing holds them", {}, {}, {}, {}, "/src/quarry/assets (the build tree)"},
        {"nothing holds them", {}, {}, {}, {}, "no --assets DIR given, QUARRY_SWARM_ASSETS not set"},
    };
    for (const Case& c : cases) {
        AssetPaths::Candidates places;
        places.explicitDir = c.explicitDir;
        places.environment = c.env;
        places.executable = kExecutable;
        places.buildTree = kBuildTree;
        const auto found =
            AssetPaths::Find(places, [&](const fs::path& folder) { return c.holding.count(folder) > 0; });
        EXPECT_EQ(found.root, c.expected) << c.what;
        if (c.expected.empty()) {
            EXPECT_TRUE(Contains(found.error, c.errorMentions)) << c.what << ": " << found.error;
            // The message has to stay on one line even when it lists several places.
            EXPECT_FALSE(Contains(found.error, "\n")) << c.what;
        } else {
            EXPECT_EQ(found.error, "") << c.what;
        }
    }
}

TEST(AssetLookup, AnUnknownExecutableOrBuildTreeIsSkipped) {
    AssetPaths::Candidates places;
    places.buildTree = kBuildTree;
    // Records the folders the search asks about, so a place that should be skipped shows up even
    // if the answer for it was no.
    std::set<fs::path> asked;
    const auto holds = [&](const fs::path& folder) {
        asked.insert(folder);
        return folder == kBuildTree;
    };
    EXPECT_EQ(AssetPaths::Find(places, holds).root, kBuildTree);
    // The executable was left empty, so a folder derived from it would appear here as a second
    // entry.
    EXPECT_EQ(asked, std::set<fs::path>{kBuildTree});

    places.buildTree.clear();
    // Without this the folder from the first search would still be in the set and the emptiness
    // check below would fail.
    asked.clear();
    const auto none = AssetPaths::Find(places, holds);
    EXPECT_TRUE(none.root.empty());
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(Contains(none.error, "cannot find the game's data")) << none.error;
}

TEST(AssetLookup, AFolderHoldsTheFilesWhenItsLevelFileIsARegularFile) {
    testing_support::TempFolder temp;
    const fs::path withFile = temp.path() / "with-file";
    const fs::path withFolder = temp.path() / "with-folder";
    const fs::path withLink = temp.path() / "with-link";
    const fs::path withDanglingLink = temp.path() / "with-dangling-link";
    const fs::path empty = temp.path() / "empty";
    for (const fs::path& folder : {withFile, withFolder, withLink, withDanglingLink, empty})
        fs::create_directories(folder);
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is checked or linked to.
    std::ofstream(withFile / "level.json") << "{}";
    fs::create_directories(withFolder / "level.json");
    fs::create_symlink(withFile / "level.json", withLink / "level.json");
    // The link's target is never created; making the link succeeds all the same.
    fs::create_symlink(temp.path() / "gone.json", withDanglingLink / "level.json");

    struct Case {
        fs::path folder;
        bool holds;
    };
    // Links are followed to what they point at, so only the one ending at a regular file counts.
    // The last row passes a file where a folder is expected, which must give a plain no.
    const Case cases[] = {
        {withFile, true},
        {withLink, true},
        {withFolder, false},
        {withDanglingLink, false},
        {empty, false},
        {temp.path() / "missing", false},
        {withFile / "level.json", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AssetPaths::HoldsFiles(c.folder), c.holds) << c.folder;
}

TEST(AssetLookup, TheBuildTreeIsTheSourceAssetsFolder) {
    // What developers' builds fall back to must be the folder the tests read their data from.
    EXPECT_TRUE(AssetPaths::HoldsFiles(AssetPaths::BuildTree())) << AssetPaths::BuildTree();
}

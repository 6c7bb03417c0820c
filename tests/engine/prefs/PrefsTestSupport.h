// Helpers shared by the preference store tests: a fresh temporary folder per test, file bytes,
// and a raw SQLite connection to look at (or tamper with) the store file the way a tool would.
#pragma once

#include <grp.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace prefs_test {

class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qs-prefs-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The page size an SQLite file's header gives (bytes 16-17, big-endian; 1 stands for 65536).
inline std::size_t SqlitePageSize(const std::filesystem::path& file) {
    const std::string bytes = ReadBytes(file);
    if (bytes.size() < 100) throw std::runtime_error("not an SQLite file: " + file.string());
    const auto size = static_cast<std::size_t>(static_cast<unsigned char>(bytes[16]) << 8 |
                                               static_cast<unsigned char>(bytes[17]));
    return size == 1 ? 65536 : size;
}

// The bytes of page `page` (counted from 1, as SQLite does).
inline std::string SqlitePage(const std::filesystem::path& file, std::size_t page) {
    const std::size_t size = SqlitePageSize(file);
    const std::string bytes = ReadBytes(file);
    if (page == 0 || page * size > bytes.size()) throw std::runtime_error("no such page");
    return bytes.substr((page - 1) * size, size);
}

// Overwrites page `page` with bytes no SQLite page holds, the same ones every time.
inline void GarblePage(const std::filesystem::path& file, std::size_t page) {
    const std::size_t size = SqlitePageSize(file);
    std::string bytes = ReadBytes(file);
    if (page == 0 || page * size > bytes.size()) throw std::runtime_error("no such page");
    std::uint32_t state = 0x9e3779b9u;
    for (std::size_t i = 0; i < size; ++i) {
        state = state * 1664525u + 1013904223u;
        bytes[(page - 1) * size + i] = static_cast<char>(state >> 24);
    }
    WriteBytes(file, bytes);
}

// Names in `folder` that start with `prefix`, sorted.
inline std::vector<std::string> FilesStartingWith(const std::filesystem::path& folder,
                                                  const std::string& prefix) {
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(folder)) {
        const std::string name = item.path().filename().string();
        if (name.rfind(prefix, 0) == 0) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A plain connection, as the sqlite3 tool or a second process would have.
class RawDb {
  public:
    explicit RawDb(const std::filesystem::path& file) {
        if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db_));
    }
    ~RawDb() { sqlite3_close(db_); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    // Returns SQLite's result code; fine for statements without rows.
    int Exec(const std::string& sql) { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr); }

    // Every row of a query, each column as text ("NULL" for a null).
    std::vector<std::vector<std::string>> Query(const std::string& sql) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
        std::vector<std::vector<std::string>> rows;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
                row.emplace_back(text != nullptr ? std::string(text, static_cast<std::size_t>(
                                                                         sqlite3_column_bytes(statement, c)))
                                                 : std::string("NULL"));
            }
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(statement);
        return rows;
    }

  private:
    sqlite3* db_ = nullptr;
};

// Runs `body` in a child process that is refused what the permission bits refuse, and returns
// the "name=value" lines the body wrote (or "child=..." saying how the child failed). Root, whom
// the bits do not bind, becomes the unprivileged user "nobody" in the child; the files the test
// made must then be readable by others.
inline std::map<std::string, std::string> InChildBoundByPermissions(
    const std::function<std::string()>& body) {
    int channel[2];
    if (pipe(channel) != 0) throw std::runtime_error("pipe failed");
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        close(channel[0]);
        constexpr uid_t kNobody = 65534;
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
            _exit(3);
        const std::string report = body();
        std::size_t written = 0;
        while (written < report.size()) {
            const ssize_t n = write(channel[1], report.data() + written, report.size() - written);
            if (n <= 0) _exit(4);
            written += static_cast<std::size_t>(n);
        }
        _exit(0);
    }
    close(channel[1]);
    std::string report;
    char buffer[512];
    ssize_t n;
    while ((n = read(channel[0], buffer, sizeof buffer)) > 0)
        report.append(buffer, static_cast<std::size_t>(n));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    std::map<std::string, std::string> values;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        values["child"] = WIFEXITED(status) ? "exited " + std::to_string(WEXITSTATUS(status)) : "was killed";
        return values;
    }
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
        const auto equals = line.find('=');
        if (equals != std::string::npos) values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return values;
}

}  // namespace prefs_test

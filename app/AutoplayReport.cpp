#include "app/AutoplayReport.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "app/CommandLine.h"

namespace app {

namespace {
namespace fs = std::filesystem;

std::string Shown(const fs::path& path) {
    return "'" + Printable(path.string()) + "'";
}

std::string Seconds(double seconds) {
    char text[48];
    std::snprintf(text, sizeof text, "%.2f", seconds);
    return text;
}

// Closes the descriptor and removes the file unless told the file is to stay.
class TemporaryFile {
  public:
    TemporaryFile(fs::path path, int fd) : path_(std::move(path)), fd_(fd) {}
    ~TemporaryFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!kept_) ::unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int fd() const { return fd_; }
    // Closes the file; false (with errno) when its last writes failed.
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }
    void Keep() { kept_ = true; }

  private:
    fs::path path_;
    int fd_;
    bool kept_ = false;
};

std::string Failure(const std::string& what, const fs::path& path, int error) {
    return what + " " + Shown(path) + ": " + std::strerror(error);
}
}  // namespace

std::string WriteFileWhole(const fs::path& file, const std::string& text) {
    // Beside the file, so the rename stays within one file system; the process id keeps two
    // runs writing into one folder apart.
    fs::path temporary = file;
    temporary.replace_filename("." + file.filename().string() + "." + std::to_string(::getpid()) + ".tmp");
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return Failure("cannot write", file, errno);
    TemporaryFile out(temporary, fd);
    for (size_t done = 0; done < text.size();) {
        const ssize_t wrote = ::write(out.fd(), text.data() + done, text.size() - done);
        if (wrote < 0) {
            if (errno == EINTR) continue;
            return Failure("cannot write", file, errno);
        }
        done += static_cast<size_t>(wrote);
    }
    // On the disk before it takes the real name: a crash then leaves the old file or the new one.
    if (::fsync(out.fd()) != 0 || !out.Close()) return Failure("cannot write", file, errno);
    if (::rename(temporary.c_str(), file.c_str()) != 0) return Failure("cannot replace", file, errno);
    out.Keep();
    return {};
}

std::string AutoplayReport::PrepareFolder(const fs::path& folder) {
    std::error_code ec;
    const fs::file_status status = fs::status(folder, ec);
    if (ec && status.type() != fs::file_type::not_found)
        return "the report folder " + Shown(folder) + " cannot be reached: " + ec.message();
    if (status.type() == fs::file_type::not_found) {
        // One level only, as mkdir makes it: a mistyped parent is said rather than made.
        if (!fs::create_directory(folder, ec) && ec)
            return "the report folder " + Shown(folder) + " cannot be created: " + ec.message();
    } else if (status.type() != fs::file_type::directory) {
        return "the report folder " + Shown(folder) + " is not a folder";
    }
    for (const char* name : {kTimelineFile, kLevelsFile}) {
        const fs::file_status taken = fs::symlink_status(folder / name, ec);
        if (!ec && taken.type() != fs::file_type::not_found && taken.type() != fs::file_type::regular &&
            taken.type() != fs::file_type::symlink)
            return "the report folder " + Shown(folder) + " holds a " + name + " that is not a file";
    }
    // Written to once now, the way the report will be, so a folder that takes no files is said
    // before the run rather than after it.
    std::string probe = (folder / ".report-probe-XXXXXX").string();
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) return "the report folder " + Shown(folder) + " cannot be written: " + std::strerror(errno);
    ::close(fd);
    ::unlink(probe.c_str());
    return {};
}

void AutoplayReport::AddSample(Sample sample) {
    samples_.push_back(std::move(sample));
}

void AutoplayReport::AddLevel(const LevelRow& row) {
    levels_.push_back(row);
}

std::string AutoplayReport::TimelineCsv() const {
    std::vector<std::string> names;
    for (const Sample& sample : samples_)
        for (const auto& [name, level] : sample.upgrades)
            if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    std::string csv = "time,money,stone,level,blocks_left";
    for (const std::string& name : names)
        csv += "," + name;
    csv += "\n";
    for (const Sample& s : samples_) {
        csv += Seconds(s.time) + "," + std::to_string(s.money) + "," + std::to_string(s.stone) + "," +
               std::to_string(s.level) + "," + std::to_string(s.blocksLeft);
        for (const std::string& name : names) {
            csv += ",";
            for (const auto& [upgrade, level] : s.upgrades)
                if (upgrade == name) {
                    csv += std::to_string(level);
                    break;
                }
        }
        csv += "\n";
    }
    return csv;
}

std::string AutoplayReport::LevelsCsv() const {
    std::string csv = "level,start,end,duration,blocks,gain,money_end\n";
    for (const LevelRow& row : levels_) {
        csv += std::to_string(row.level) + "," + Seconds(row.start) + "," + Seconds(row.end) + "," +
               Seconds(row.end - row.start) + "," + std::to_string(row.blocks) + "," +
               std::to_string(row.gain) + "," + std::to_string(row.moneyEnd) + "\n";
    }
    return csv;
}

std::string AutoplayReport::Write(const fs::path& folder) const {
    if (std::string error = WriteFileWhole(folder / kTimelineFile, TimelineCsv()); !error.empty())
        return error;
    return WriteFileWhole(folder / kLevelsFile, LevelsCsv());
}

}  // namespace app

// The game's executable run from a test as a player's system runs it, to its end, with what it
// printed caught in files of a scratch folder.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace testing_support {

inline std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct GameRun {
    // The exit code; -1 when the run ended by a signal.
    int code = -1;
    std::string out;
    std::string err;
};

// Runs `program` with `args` to its end. `unprivileged`: as root, whom permission bits do not
// bind, the run becomes "nobody".
inline GameRun RunToEnd(const std::string& program, const std::vector<std::string>& args,
                        const std::filesystem::path& scratch, bool unprivileged = false) {
    static int runs = 0;
    const std::filesystem::path out = scratch / ("out-" + std::to_string(++runs));
    const std::filesystem::path err = out.string() + ".err";
    const pid_t pid = fork();
    if (pid == 0) {
        const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (o < 0 || e < 0 || dup2(o, STDOUT_FILENO) < 0 || dup2(e, STDERR_FILENO) < 0) _exit(120);
        constexpr uid_t kNobody = 65534;
        if (unprivileged && geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
            _exit(121);
        std::string path = program;
        std::vector<std::string> copies = args;
        std::vector<char*> argv{path.data()};
        for (std::string& arg : copies)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        execv(path.c_str(), argv.data());
        _exit(122);
    }
    GameRun run;
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.code = WEXITSTATUS(status);
    run.out = ReadFile(out);
    run.err = ReadFile(err);
    return run;
}

}  // namespace testing_support

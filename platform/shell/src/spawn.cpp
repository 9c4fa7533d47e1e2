/*
 * Checks that a path is absolute, exists and is an executable regular file, looks a bare name up
 * in the absolute folders of PATH, and starts a program from an argument vector with posix_spawn
 * without waiting for it. ProgramProblem is the one check: IsStartableProgram and
 * FindProgramOnPath rest on it, and StartDetached refuses any program that fails it before
 * spawning, then leaves a detached thread to reap the child.
 */
#include "shell/spawn.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace shell {

int ProgramProblem(const std::string& path) {
    if (path.empty() || path.front() != '/') return EINVAL;
    struct stat st {};
    // stat follows links; an EACCES from a folder along the way is kept, and every other failure
    // is reported as ENOENT.
    if (::stat(path.c_str(), &st) != 0) return errno == EACCES ? EACCES : ENOENT;
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (!S_ISREG(st.st_mode)) return ENOEXEC;
    return ::access(path.c_str(), X_OK) == 0 ? 0 : EACCES;
}

bool IsStartableProgram(const std::string& path) {
    return ProgramProblem(path) == 0;
}

std::string FindProgramOnPath(std::string_view name) {
    if (name.empty() || name.find('/') != std::string_view::npos) return {};
    const char* path = std::getenv("PATH");
    // With PATH unset, the search falls back to /usr/bin:/bin.
    const std::string_view folders = path ? path : "/usr/bin:/bin";
    // The <= lets a trailing empty entry be seen: for "/bin:" the second turn has start 5 equal to
    // the size, yields an empty folder that is skipped, and sets start to 6, ending the loop.
    for (std::size_t start = 0; start <= folders.size();) {
        std::size_t end = folders.find(':', start);
        if (end == std::string_view::npos) end = folders.size();
        const std::string_view folder = folders.substr(start, end - start);
        // Only absolute folders: an empty or relative entry would name the
        // current folder.
        if (!folder.empty() && folder.front() == '/') {
            std::string candidate(folder);
            candidate += '/';
            candidate += name;
            if (IsStartableProgram(candidate)) return candidate;
        }
        start = end + 1;
    }
    return {};
}

int StartDetached(const std::vector<std::string>& arguments, const std::string& folder) {
    if (arguments.empty() || !IsStartableProgram(arguments[0])) {
        // Whatever ProgramProblem answered, the result is ENOENT when there are no arguments or
        // nothing exists at the path, and EACCES otherwise.
        return arguments.empty() || ::access(arguments[0].c_str(), F_OK) != 0 ? ENOENT : EACCES;
    }
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    // posix_spawn takes char* const[]; the strings stay alive in arguments until the call returns.
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 0 of the child is reopened on /dev/null; other inherited descriptors are left as
    // they are.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    const int error = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return error;
    // The program runs on its own; this only keeps it from staying a zombie.
    std::thread([pid] {
        int status = 0;
        // Retries only on EINTR; any other failure of waitpid ends the thread.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return 0;
}

}  // namespace shell

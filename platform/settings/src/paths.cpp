/*
 * Works out the folders where settings, user data, documents, pictures and module files live, from
 * environment variables, the password database, the desktop's user-dirs.dirs file and the dynamic
 * loader. An environment value is used only when it is set, non-empty and absolute; otherwise the
 * next choice in each chain is taken. HomeFolder is the last fallback of most chains. The module
 * folder may be replaced by a process-wide override set under a mutex. PrivateTempFolder creates a
 * per-user folder under the temporary folder and then checks it before returning it.
 */
#include "settings/paths.h"

#include <dlfcn.h>
#include <link.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Unset, empty and relative values all give nullopt, so callers fall through to their next choice
// instead of using a path relative to the working folder.
std::optional<fs::path> AbsoluteFromEnv(const char* name) {
    const char* v = std::getenv(name);
    if (!v || !*v) return std::nullopt;
    fs::path p(v);
    if (!p.is_absolute()) return std::nullopt;
    return p;
}

fs::path HomeFolder() {
    if (auto home = AbsoluteFromEnv("HOME")) return *home;
    struct passwd pw;
    struct passwd* result = nullptr;
    char buf[4096];
    // A passwd entry too large for the buffer, or a home that is not absolute, falls through to
    // "/".
    if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &result) == 0 && result && result->pw_dir &&
        result->pw_dir[0] == '/') {
        return result->pw_dir;
    }
    return "/";
}

// This mutex guards g_moduleOverride, which SetModuleFolderForTesting may change while another
// thread calls GetModuleFolder.
std::mutex g_moduleMutex;
std::optional<fs::path> g_moduleOverride;

fs::path ProgramFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // Without a readable /proc/self/exe the working folder is used instead; if that fails too,
    // current_path sets ec and returns an empty path.
    if (ec) return fs::current_path(ec);
    return exe.parent_path();
}

// The value of one entry of user-dirs.dirs: a quoted path that is absolute
// or starts with "$HOME/", with \" and \\ escaped. Anything else is skipped,
// as the desktop's own reader does.
std::optional<fs::path> UserDirEntry(std::string_view key) {
    fs::path file =
        (AbsoluteFromEnv("XDG_CONFIG_HOME").value_or(HomeFolder() / ".config")) / "user-dirs.dirs";
    std::ifstream in(file);
    std::string line;
    std::optional<fs::path> found;
    // The loop does not stop at the first match: each matching line overwrites found, so the last
    // valid entry for the key wins.
    while (std::getline(in, line)) {
        std::size_t i = line.find_first_not_of(" \t");
        if (i == std::string::npos || line.compare(i, key.size(), key) != 0) continue;
        i += key.size();
        i = line.find_first_not_of(" \t", i);
        if (i == std::string::npos || line[i] != '=') continue;
        i = line.find_first_not_of(" \t", i + 1);
        if (i == std::string::npos || line[i] != '"') continue;
        std::string value;
        bool closed = false;
        for (++i; i < line.size(); ++i) {
            if (line[i] == '\\' && i + 1 < line.size()) {
                value += line[++i];
            } else if (line[i] == '"') {
                closed = true;
                break;
            } else {
                value += line[i];
            }
        }
        if (!closed) continue;
        static constexpr std::string_view kHome = "$HOME";
        // "$HOME/Documents" gives HomeFolder()/"Documents", and "$HOME" alone gives the home
        // folder itself. "$HOMEX" matches neither branch, because it does not start with '/', so
        // it is skipped.
        if (value.compare(0, kHome.size(), kHome) == 0 &&
            (value.size() == kHome.size() || value[kHome.size()] == '/')) {
            std::string rest = value.substr(kHome.size());
            while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
            found = rest.empty() ? HomeFolder() : HomeFolder() / rest;
        } else if (!value.empty() && value.front() == '/') {
            found = fs::path(value);
        }
    }
    return found;
}

}  // namespace

fs::path UserDocumentsFolder() {
    return UserDirEntry("XDG_DOCUMENTS_DIR").value_or(HomeFolder() / "Documents");
}

fs::path UserPicturesFolder() {
    return UserDirEntry("XDG_PICTURES_DIR").value_or(HomeFolder() / "Pictures");
}

fs::path UserConfigFolder() {
    if (auto dir = AbsoluteFromEnv("VANTOR_USER_CONFIG_DIR")) return *dir;
    if (auto xdg = AbsoluteFromEnv("XDG_CONFIG_HOME")) return *xdg / "vantor";
    return HomeFolder() / ".config" / "vantor";
}

fs::path UserDataFolder() {
    if (auto xdg = AbsoluteFromEnv("XDG_DATA_HOME")) return *xdg;
    return HomeFolder() / ".local" / "share";
}

fs::path MachineConfigFolder() {
    if (auto dir = AbsoluteFromEnv("VANTOR_MACHINE_CONFIG_DIR")) return *dir;
    return UserConfigFolder() / "machine";
}

fs::path GetModuleFolder(const void* addressInModule) {
    {
        // The lock is held only while the override is read, and released before the slower loader
        // and file system calls.
        std::lock_guard lock(g_moduleMutex);
        if (g_moduleOverride) return *g_moduleOverride;
    }
    if (auto dir = AbsoluteFromEnv("VANTOR_MODULE_DIR")) return *dir;
    if (addressInModule) {
        Dl_info info{};
        link_map* map = nullptr;
        // RTLD_DL_LINKMAP returns the link map entry of the object containing the address; a zero
        // return or an empty l_name falls through to the program folder.
        if (dladdr1(addressInModule, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) &&
            map && map->l_name && map->l_name[0] != '\0') {
            // The main program has an empty name in the link map; shared
            // objects carry the path they were loaded from.
            std::error_code ec;
            // canonical resolves links, so the folder returned is where the library really is;
            // when that fails, the folder of the name as loaded is used.
            fs::path lib = fs::canonical(map->l_name, ec);
            if (!ec) return lib.parent_path();
            return fs::path(map->l_name).parent_path();
        }
    }
    return ProgramFolder();
}

void SetModuleFolderForTesting(std::optional<fs::path> folder) {
    std::lock_guard lock(g_moduleMutex);
    g_moduleOverride = std::move(folder);
}

std::optional<std::filesystem::path> PrivateTempFolder() {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) return std::nullopt;
    const std::filesystem::path folder = base / ("vantor-" + std::to_string(::getuid()));
    // EEXIST is accepted here, because a folder made earlier must then pass the same ownership and
    // permission checks below.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
    struct stat st {};
    // lstat, not stat, so a link placed at this name is refused instead of followed. A mode with
    // any group or other bits is refused even though mkdir asked for 0700.
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
        (st.st_mode & 077) != 0) {
        return std::nullopt;
    }
    return folder;
}

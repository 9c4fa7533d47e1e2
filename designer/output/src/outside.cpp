// Outside programs: App Paths, the graph tool and the real launcher.
#include "designer/output/outside.h"

#include <filesystem>

#include "designer/regkeys.h"
#include "shell/spawn.h"

namespace designer {

// Returns an empty string for an empty name or one containing a backslash, so the name cannot
// reach another key. Otherwise it reads the default value of the name's App Paths subkey. The path
// comes back only if shell::IsStartableProgram accepts it.
std::string FindAppPath(const std::string& name) {
    if (name.empty() || name.find('\\') != std::string::npos) return {};
    std::string key = kAppPathsKey;
    AppendRegistryPath(key, name.c_str());
    char buffer[260] = {};
    DWORD bytes = sizeof buffer;
    CRegCtrl().ReadString(HKEY_LOCAL_MACHINE, key.c_str(), "", buffer, &bytes);
    // The last byte is forced to a terminator in case the read filled all 260 bytes without one.
    buffer[sizeof buffer - 1] = '\0';
    std::string path = buffer;
    return shell::IsStartableProgram(path) ? path : std::string();
}

void CPlotvia::FindProgram() {
    // When lookup fails, program_ stays empty, so Arguments returns nothing and Execute returns
    // false.
    program_ = FindAppPath("Quarn.exe");
}

std::vector<std::string> CPlotvia::Arguments(short mode, const std::string& folder) const {
    if (program_.empty()) return {};
    // For mode 1 and folder "/d", this gives {program_, "-s1:/d", "-c1:", "-b:"}. For mode 3, only
    // the first two are given.
    std::vector<std::string> arguments = {program_, "-s" + std::to_string(mode) + ":" + folder};
    if (mode == 1 || mode == 2) {
        arguments.push_back("-c1:");
        arguments.push_back("-b:");
    }
    return arguments;
}

bool CPlotvia::Execute(ProgramLauncher* launcher, short mode, const std::string& folder) const {
    const std::vector<std::string> arguments = Arguments(mode, folder);
    if (arguments.empty() || !launcher) return false;
    return launcher->Start(arguments, "");
}

std::string MakeSourceDataFolder(const std::string& folder) {
    return (std::filesystem::path(folder) / "元データ").string();
}

// The verb is ignored. A startable file runs directly, with all parameters as one argument; any
// other file is handed to xdg-open from PATH. Success means StartDetached returned 0.
bool SystemLauncher::Open(const std::string&, const std::string& file,
                          const std::string& parameters, const std::string& folder) {
    if (shell::IsStartableProgram(file)) {
        std::vector<std::string> arguments = {file};
        if (!parameters.empty()) arguments.push_back(parameters);
        return shell::StartDetached(arguments, folder) == 0;
    }
    const std::string opener = FindProgram(file);
    if (opener.empty() || file.empty()) return false;
    return shell::StartDetached({opener, file}, folder) == 0;
}

bool SystemLauncher::Start(const std::vector<std::string>& arguments, const std::string& folder) {
    return shell::StartDetached(arguments, folder) == 0;
}

std::string SystemLauncher::FindProgram(const std::string&) {
    return shell::FindProgramOnPath("xdg-open");
}

}  // namespace designer

/*
 * Turns the program's argument list into CVantorCommandLineInfo. Parse first pulls --screenshot
 * PATH and --run out of any position, then passes each remaining argument to ParseParam, with the
 * leading "-" or "/" already stripped from switches. ParseParam sets the database kind, web
 * service and dde switches, and keeps the first plain argument as the file name.
 */
#include "app/startup/commandline.h"

#include <cstring>

namespace app {

namespace {

bool EqualNoCase(const char* a, const char* b) {
    return strcasecmp(a, b) == 0;
}

// A parameter behind "/" is a switch only when it is one: an absolute path
// also begins with "/", and a switch holds no further "/" except in the
// address of "/w:".
bool IsSlashSwitch(const std::string& arg) {
    // A lone "/" is never a switch. Any "/w:" argument is one even when its address holds slashes,
    // as in "/w:a/b". Otherwise "/o" is a switch and "/tmp/a" is a path.
    if (arg.size() < 2 || arg[0] != '/') return false;
    if (strncasecmp(arg.c_str() + 1, "w:", 2) == 0) return true;
    return arg.find('/', 1) == std::string::npos;
}

}  // namespace

void CVantorCommandLineInfo::ParseParam(const char* param, BOOL flag, BOOL last) {
    if (flag) {
        static const struct {
            const char* name;
            int kind;
        } kKinds[] = {{"o", 1}, {"n", 2}, {"f", 3}, {"d", 4}, {"c", 5}, {"s", 7}};
        // Every table entry is compared case-insensitively, so "/O" and "-o" both set kind 1. A
        // name matching no entry leaves m_nDBKind unchanged.
        for (const auto& k : kKinds) {
            if (EqualNoCase(param, k.name)) m_nDBKind = k.kind;
        }
        if (strncasecmp(param, "w:", 2) == 0) m_strWebService = param + 2;
        // The framework's own switch.
        if (EqualNoCase(param, "dde")) m_nShellCommand = FileDDE;
    } else if (m_strFileName.empty()) {
        m_strFileName = param;
    }
    // Only the call for the last parameter can turn FileNew into FileOpen, so a file name followed
    // by switches still opens. A dde switch keeps FileDDE.
    if (last && m_nShellCommand == FileNew && !m_strFileName.empty()) m_nShellCommand = FileOpen;
}

bool CVantorCommandLineInfo::Parse(const std::vector<std::string>& args, std::string* error) {
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--screenshot") {
            // An absent or empty path after --screenshot fails the whole parse.
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                if (error) *error = "--screenshot needs the path of the picture to write";
                return false;
            }
            m_strScreenshot = args[++i];
        } else if (args[i] == "--run") {
            m_bRun = true;
        } else {
            rest.push_back(args[i]);
        }
    }
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const std::string& arg = rest[i];
        // A single "-" is not a flag, so it is taken as a file name.
        const bool flag = (arg.size() > 1 && arg[0] == '-') || IsSlashSwitch(arg);
        ParseParam(flag ? arg.c_str() + 1 : arg.c_str(), flag, i + 1 == rest.size());
    }
    return true;
}

}  // namespace app

#pragma once
// Runs one of the tree's programs from a test through the shell.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// The text quoted for the shell, as one word.
inline std::string ShellQuoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs `program` with `arguments` in the folder `where` (the test's own when
// empty), its output into `output`. The programs reach databases through the
// ODBC libraries, which are unloaded before they end: what those libraries
// keep to the end can no longer be named by the leak checker's suppressions,
// so the leak check is off for the program. The exit status, or -1 when it
// did not end by itself.
inline int RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::filesystem::path& where = {},
                      const std::filesystem::path& output = "/dev/null") {
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string options = std::string(asan ? asan : "") + ":detect_leaks=0";
    std::string line = where.empty() ? std::string() : "cd " + ShellQuoted(where.string()) + " && ";
    line += "ASAN_OPTIONS=" + ShellQuoted(options) + " " + ShellQuoted(program);
    for (const std::string& a : arguments) line += " " + ShellQuoted(a);
    line += " >" + ShellQuoted(output.string()) + " 2>&1";
    const int r = std::system(line.c_str());
    return r != -1 && WIFEXITED(r) ? WEXITSTATUS(r) : -1;
}

}  // namespace testsupport

#pragma once
// Text the tests compare line by line: a database shell's answer, a golden
// file.
#include <sstream>
#include <string>
#include <vector>

namespace coretest {

// The lines of the text, without their line feeds.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace coretest

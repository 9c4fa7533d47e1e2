#pragma once
// The program's command line: the framework's file and shell command, the
// database kind and web-service switches, and our --screenshot PATH and --run.
#include <string>
#include <vector>

#include "base/types.h"

namespace app {

class CVantorCommandLineInfo {
  public:
    enum ShellCommand { FileNew, FileOpen, FileDDE };

    // One parameter; for a flag, the text after "/" or "-".
    void ParseParam(const char* param, BOOL flag, BOOL last);
    // The whole command line without the program's name. False (with the
    // reason) for "--screenshot" without a path.
    bool Parse(const std::vector<std::string>& args, std::string* error = nullptr);

    int m_nDBKind = 0;  // 0: no switch, else a DB_KIND
    std::string m_strWebService;
    std::string m_strFileName;
    ShellCommand m_nShellCommand = FileNew;
    // Where to write a picture of the window once it is shown, then end.
    std::string m_strScreenshot;
    // --run: the current command runs once the program has started.
    bool m_bRun = false;
};

}  // namespace app

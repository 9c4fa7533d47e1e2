#pragma once
// One running program per user: a start that finds the program running
// hands it its file (or asks it to come to the front) over the DDE socket
// and ends with the answer; `vantor --dde STRING` sends one string for
// scripts.
#include <optional>
#include <string>

#include "app/startup/commandline.h"

namespace app {

// Our own request, outside the DDE strings' grammar: the running program
// raises its window.
inline constexpr char kRaiseRequest[] = "\x1b[raise]";

// Exit codes of `vantor --dde`.
inline constexpr int kDdeExitDone = 0;
inline constexpr int kDdeExitRefused = 1;
inline constexpr int kDdeExitNoProgram = 2;

// Sends the string to the running program; one of the exit codes above (a
// broken exchange counts as refused). Reasons go to stderr.
int SendDdeFromCommandLine(const std::string& text);

// The string a start forwards: "[open(<full path>)]" for its file, else
// the raise request.
std::string ForwardedString(const CVantorCommandLineInfo& info);

// When another program answers on the socket, the start's string is handed
// to it and the exit code (0 when it carried it out, else 1) comes back;
// nullopt when this start goes on as the running program.
std::optional<int> ForwardToRunningProgram(const CVantorCommandLineInfo& info);

}  // namespace app

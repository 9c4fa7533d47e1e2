#pragma once
// Outside programs that show output: the programs the output settings name,
// found through the App Paths keys of the settings store and checked before
// they start; the graph tool's launcher; the real launcher of the control,
// which starts programs with an argument vector and opens documents with the
// desktop's associated program (xdg-open).
#include <string>
#include <vector>

#include "designer/services.h"

namespace designer {

// The machine-wide key whose default values name the programs.
inline constexpr const char* kAppPathsKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths";

// The program registered under App Paths for the name ("IExplore.exe",
// "123w.exe", ...), when it is a startable program; "" otherwise.
std::string FindAppPath(const std::string& name);

// The graph tool: its program from App Paths ("Quarn.exe") and the
// arguments it is started with.
class CPlotvia {
  public:
    void FindProgram();
    const std::string& program() const { return program_; }
    void SetProgram(std::string path) { program_ = std::move(path); }
    // The program, "-s<mode>:<folder>", and for modes 1 and 2 "-c1:" and
    // "-b:"; empty when no program is registered.
    std::vector<std::string> Arguments(short mode, const std::string& folder) const;
    // Starts the tool without waiting; false when nothing started.
    bool Execute(ProgramLauncher* launcher, short mode, const std::string& folder) const;

  private:
    std::string program_;
};

// A launcher of the graph tool with its program found.
inline CPlotvia MakePlotvia() {
    CPlotvia plotvia;
    plotvia.FindProgram();
    return plotvia;
}

// The graph tool's data folder: "元データ" inside the folder.
std::string MakeSourceDataFolder(const std::string& folder);

// The launcher the window hands the control: posix_spawn with an argument
// vector, never a shell; documents go to xdg-open.
class SystemLauncher final : public ProgramLauncher {
  public:
    // Opens a document with its associated program, or starts a program
    // with the parameters as its one argument.
    bool Open(const std::string& verb, const std::string& file, const std::string& parameters,
              const std::string& folder) override;
    bool Start(const std::vector<std::string>& arguments, const std::string& folder) override;
    // xdg-open, which hands any document to the program the desktop
    // associates with its type; "" when it is not installed.
    std::string FindProgram(const std::string& file) override;
};

}  // namespace designer

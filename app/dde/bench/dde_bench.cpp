// Where users and scripts wait on DDE: one string's round trip to the
// running program (TaviWrite 0, queued and answered), and a second start
// that hands its command file to the running program, until the file is
// opened there, beside a cold start that opens it and shows its window.
// Offscreen, on the walk-through's demo file over the SQLite ODBC driver.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/settings/records.h"
#include "datasource.h"
#include "ipc/ddesocket.h"
#include "testsupport/programrun.h"
#include "testsupport/settingsfolders.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

pid_t Spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    return posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? pid : 0;
}

int Wait(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// The demo, its logon remembered, and the program's private folders.
class Demo {
  public:
    Demo() {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        db2test::UseTestDrivers(odbc_.path());
        fs::create_symlink(VANTOR_DRIVER, folders_.module() / "qorapid.so");
        ok_ = testsupport::RunProgram(VANTOR_WALKTHROUGH, {demo_.path().string()}) == 0;
        app::CConnectData connect;
        connect.Load();
        connect.connectDbIndex = 5;
        connect.memorySet = 1;
        connect.memoryServer = "DRIVER={Vantor SQLite};Database=" + (demo_ / "goods.db").string();
        connect.Save();
        ok_ = ok_ && app::AppProfile().Flush();
    }
    bool ok() const { return ok_; }
    std::string File() const { return (demo_ / "goods.kqf").string(); }
    fs::path Socket() const { return folders_.runtime() / "vantor" / "dde"; }
    std::string Picture() const { return (demo_ / "vantor.png").string(); }

    // Starts the program on the file and waits until it listens.
    pid_t StartListening() {
        const pid_t pid = Spawn({VANTOR_PROGRAM, File()});
        for (int i = 0; pid && i < 6000 && !fs::exists(Socket()); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return fs::exists(Socket()) ? pid : 0;
    }
    void Stop(pid_t pid) {
        ipc::SendDdeString(Socket(), "[TaviExecute()]");
        Wait(pid);
    }

  private:
    testsupport::SettingsFolders folders_;
    testsupport::TempFolder odbc_;
    testsupport::TempFolder demo_;
    bool ok_ = false;
};

void BM_TaviWriteRoundTrip(benchmark::State& state) {
    Demo demo;
    const pid_t pid = demo.ok() ? demo.StartListening() : 0;
    if (!pid) {
        state.SkipWithError("the program did not start");
        return;
    }
    for (auto _ : state) {
        if (ipc::SendDdeString(demo.Socket(), "[TaviWrite(0,x)]") != ipc::DdeSend::Done) {
            state.SkipWithError("the string was refused");
            break;
        }
    }
    demo.Stop(pid);
}

void BM_SecondStartToOpened(benchmark::State& state) {
    Demo demo;
    const pid_t pid = demo.ok() ? demo.StartListening() : 0;
    if (!pid) {
        state.SkipWithError("the program did not start");
        return;
    }
    for (auto _ : state) {
        if (Wait(Spawn({VANTOR_PROGRAM, demo.File()})) != 0) {
            state.SkipWithError("the running program did not open the file");
            break;
        }
    }
    demo.Stop(pid);
}

void BM_ColdStartToOpened(benchmark::State& state) {
    Demo demo;
    if (!demo.ok()) {
        state.SkipWithError("no demo");
        return;
    }
    for (auto _ : state) {
        if (Wait(Spawn({VANTOR_PROGRAM, demo.File(), "--screenshot", demo.Picture()})) != 0) {
            state.SkipWithError("the program did not open the file");
            break;
        }
    }
}

BENCHMARK(BM_TaviWriteRoundTrip)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(200)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK(BM_SecondStartToOpened)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK(BM_ColdStartToOpened)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

}  // namespace

BENCHMARK_MAIN();

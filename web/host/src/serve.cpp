// The command line of vantor-web: serve a site folder until interrupted.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "com/classtable.h"
#include "frame/registration.h"
#include "web/guids.h"
#include "web/runtime/module.h"
#include "webhost/server.h"

namespace webhost {

namespace {

constexpr const char* kUsage =
    "使い方: vantor-web serve SITE [--bind ADDR] [--port N] [--threads N]\n";

// The pages create "QorWeb.Command": the runtime library this program runs
// with names itself in the settings store when the store does not name it.
bool RegisterComponents() {
    CLSID clsid;
    if (SUCCEEDED(CLSIDFromProgID("QorWeb.Command", &clsid)) && clsid == CLSID_Command) return true;
    return SUCCEEDED(frame::RegisterLibraryOf(
               reinterpret_cast<const void*>(&web::runtime::InstanceCount))) &&
           SUCCEEDED(CLSIDFromProgID("QorWeb.Command", &clsid));
}

bool ParseNumber(const char* text, int lo, int hi, int* out) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (!end || *end || v < lo || v > hi) return false;
    *out = static_cast<int>(v);
    return true;
}

}  // namespace

int ServeMain(int argc, char** argv) {
    if (argc < 3 || std::string(argv[1]) != "serve") {
        std::fputs(kUsage, stderr);
        return 2;
    }
    HostOptions options;
    options.site = argv[2];
    for (int i = 3; i < argc; ++i) {
        std::string arg = argv[i];
        if (i + 1 >= argc) {
            std::fputs(kUsage, stderr);
            return 2;
        }
        const char* value = argv[++i];
        bool ok = true;
        if (arg == "--bind") {
            options.bind = value;
        } else if (arg == "--port") {
            ok = ParseNumber(value, 0, 65535, &options.port);
        } else if (arg == "--threads") {
            ok = ParseNumber(value, 1, 256, &options.threads);
        } else {
            ok = false;
        }
        if (!ok) {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    if (!RegisterComponents()) std::fputs("vantor-web: QorWeb.Command を登録できません\n", stderr);
    // Ctrl+C and SIGTERM end the serving; they are waited for, not handled.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    WebHost host(options);
    std::string error;
    int port = host.Start(&error);
    if (port < 0) {
        std::fprintf(stderr, "vantor-web: %s\n", error.c_str());
        return 1;
    }
    std::printf("http://%s:%d/\n", options.bind.c_str(), port);
    std::fflush(stdout);
    int sig = 0;
    sigwait(&signals, &sig);
    host.Stop();
    return 0;
}

}  // namespace webhost

/*
 * Hands a request to the running program over the user's DDE socket and maps the answer to an exit
 * code. SendDdeFromCommandLine serves `--dde`. ForwardToRunningProgram sends ForwardedString's
 * open or raise request and returns nullopt when no program answers, so the caller goes on as the
 * running program.
 */
#include "app/dde/forward.h"

#include <cstdio>
#include <filesystem>

#include "ipc/ddesocket.h"

namespace app {

int SendDdeFromCommandLine(const std::string& text) {
    std::string error;
    const auto socket = ipc::DdeSocketPath(&error);
    if (!socket) {
        std::fprintf(stderr, "vantor: %s\n", error.c_str());
        return kDdeExitNoProgram;
    }
    switch (ipc::SendDdeString(*socket, text, &error)) {
        case ipc::DdeSend::Done:
            return kDdeExitDone;
        case ipc::DdeSend::Refused:
            return kDdeExitRefused;
        case ipc::DdeSend::NoProgram:
            std::fprintf(stderr, "vantor: no program is running\n");
            return kDdeExitNoProgram;
        case ipc::DdeSend::Failed:
            break;
    }
    std::fprintf(stderr, "vantor: %s\n", error.c_str());
    return kDdeExitRefused;
}

std::string ForwardedString(const CVantorCommandLineInfo& info) {
    if (info.m_strFileName.empty()) return kRaiseRequest;
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(info.m_strFileName, ec);
    // When the absolute path cannot be formed, the name is sent as given; lexically_normal then
    // drops "." and ".." parts without reading the disk.
    if (ec) full = info.m_strFileName;
    return "[open(" + full.lexically_normal().string() + ")]";
}

std::optional<int> ForwardToRunningProgram(const CVantorCommandLineInfo& info) {
    // Without a usable folder there is no socket either: this start runs.
    const auto socket = ipc::DdeSocketPath(nullptr);
    if (!socket) return std::nullopt;
    std::string error;
    switch (ipc::SendDdeString(*socket, ForwardedString(info), &error)) {
        case ipc::DdeSend::Done:
            return 0;
        case ipc::DdeSend::Refused:
            return 1;
        case ipc::DdeSend::NoProgram:
            return std::nullopt;
        case ipc::DdeSend::Failed:
            break;
    }
    std::fprintf(stderr, "vantor: %s\n", error.c_str());
    return 1;
}

}  // namespace app

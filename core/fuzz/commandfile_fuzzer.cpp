// Coverage-guided fuzzing of command files through the public interfaces
// only, as a program would use them: each input is a file on disk, opened and
// loaded, every command is read in full and asked for every statement. The
// file is then saved elsewhere and loaded again, and must give the same
// statements: a save never loses what was read.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "com/classtable.h"
#include "core/commandfile.h"
#include "core/commandinfo.h"
#include "frame/persist.h"
#include "storage/storage.h"

namespace {

// Each input is written to this per-process file; LLVMFuzzerInitialize sets it once.
std::string g_path;

// Returns p as interface I, or an empty pointer when p is null or lacks the interface.
template <class I>
ComPtr<I> Query(IUnknown* p) {
    ComPtr<I> out;
    if (p) p->QueryInterface(I::kIid, out.put_void());
    return out;
}

// One output line per call: the member, its HRESULT in decimal, and the SQL text in quotes or null
// when none came back, so a null result and an empty text never compare equal.
std::string Text(const char* member, HRESULT hr, const BSTR& sql) {
    return std::string(member) + " " + std::to_string(hr) + " " +
           (sql.is_null() ? "null" : "\"" + sql.str() + "\"");
}

// Every statement of every command, in the file's order.
std::vector<std::string> Statements(ICommandFile* file) {
    std::vector<std::string> out;
    LONG count = 0;
    // Commands are listed by index and then fetched by name; one that cannot be fetched as
    // ICommandInfo adds only its "command" line.
    file->GetCommandNum(&count);
    ComPtr<IDispatch> fileDispatch = Query<IDispatch>(file);
    for (LONG i = 0; i < count; ++i) {
        BSTR name;
        file->GetCommandName(i, &name);
        out.push_back("command " + name.str());
        ComPtr<IDispatch> d;
        file->GetCommand(name, d.put());
        ComPtr<ICommandInfo> cmd = Query<ICommandInfo>(d.get());
        if (!cmd) continue;
        for (SHORT form : {0, 1}) {
            // Preset to 99, so a call that leaves the code unset shows as 99 in both runs.
            SHORT code = 99;
            HRESULT hr = cmd->CheckSQL(form, &code);
            out.push_back("CheckSQL " + std::to_string(hr) + " " + std::to_string(code));
        }
        // Forms 0 to 4, each with update 0 and 1: ten GetSQL and ten GetSQL2 lines per command,
        // each with its HRESULT, so a call that fails only after the reload also shows as a
        // difference.
        for (SHORT form = 0; form <= 4; ++form) {
            for (LONG update = 0; update <= 1; ++update) {
                BSTR sql;
                HRESULT hr = cmd->GetSQL(form, update, &sql);
                out.push_back(Text("GetSQL", hr, sql));
                hr = cmd->GetSQL2(form, update, fileDispatch.get(), &sql);
                out.push_back(Text("GetSQL2", hr, sql));
            }
        }
        SHORT code = 99;
        HRESULT hr = cmd->CanUpdate(&code);
        out.push_back("CanUpdate " + std::to_string(hr) + " " + std::to_string(code));
        BSTR sql;
        // The insert, delete and update statements are asked for with fixed arguments and null
        // pointers, the same in both runs.
        hr = cmd->GetInsertSQL(2, nullptr, &sql);
        out.push_back(Text("GetInsertSQL", hr, sql));
        hr = cmd->GetDeleteSQL(0, 2, nullptr, &sql);
        out.push_back(Text("GetDeleteSQL", hr, sql));
        for (SHORT flag : {0, 1}) {
            hr = cmd->GetUpdateSQL(flag, 0, nullptr, &sql);
            out.push_back(Text("GetUpdateSQL", hr, sql));
        }
    }
    return out;
}

// A fresh command file is loaded from `stg` through IPersistStorage; `hr` is E_FAIL when that
// interface is absent, and the object is returned whether or not the load worked.
ComPtr<ICommandFile> Load(IStorage* stg, HRESULT* hr) {
    ComPtr<ICommandFile> file;
    CoCreateInstance(CLSID_CommandFile, nullptr, CLSCTX_ALL, ICommandFile::kIid, file.put_void());
    ComPtr<IPersistStorage> persist = Query<IPersistStorage>(file.get());
    *hr = persist ? persist->Load(stg) : E_FAIL;
    return file;
}

}  // namespace

// The folder is /dev/shm when writable, else TMPDIR when set and not empty, else /tmp; the pid in
// the name keeps parallel fuzzing processes apart.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* tmp = std::getenv("TMPDIR");
    const std::string folder = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm"
                               : tmp && *tmp                   ? tmp
                                                               : "/tmp";
    g_path = folder + "/commandfile_fuzz." + std::to_string(::getpid()) + ".kqf";
    // No settings of the user's are read: the settings folders are empty.
    const std::string settings = folder + "/commandfile_fuzz.settings";
    ::setenv("VANTOR_USER_CONFIG_DIR", settings.c_str(), 1);
    ::setenv("VANTOR_MACHINE_CONFIG_DIR", settings.c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // O_TRUNC means a shorter input leaves no bytes of an earlier, longer one.
    int fd = ::open(g_path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return 0;
    // An input not written in full is skipped, as is one that does not open as a storage.
    const bool written = ::write(fd, data, size) == static_cast<ssize_t>(size);
    ::close(fd);
    ComPtr<IStorage> root;
    // Opened read-only and transacted with writes denied, so reading cannot change the input file.
    if (written && SUCCEEDED(StgOpenStorage(g_path.c_str(), nullptr,
                                            STGM_READ | STGM_SHARE_DENY_WRITE | STGM_TRANSACTED,
                                            nullptr, 0, root.put()))) {
        HRESULT hr;
        ComPtr<ICommandFile> file = Load(root.get(), &hr);
        if (SUCCEEDED(hr)) {
            const std::vector<std::string> statements = Statements(file.get());
            ComPtr<IStorage> copy;
            // The copy is saved to memory, so the round trip leaves the input file as written.
            StgCreateInMemory(copy.put());
            if (SUCCEEDED(Query<IPersistStorage>(file.get())->Save(copy.get(), FALSE))) {
                ComPtr<ICommandFile> again = Load(copy.get(), &hr);
                const std::vector<std::string> reloaded = Statements(again.get());
                // A failed reload, or any line that differs, including a different count, counts
                // as a lost statement.
                if (FAILED(hr) || reloaded != statements) {
                    // Finds the first differing line; "(end)" is printed for the list that ran out
                    // first.
                    std::size_t i = 0;
                    while (i < statements.size() && i < reloaded.size() &&
                           statements[i] == reloaded[i]) {
                        ++i;
                    }
                    std::fprintf(stderr, "broken: saved and loaded again, the file differs\n");
                    std::fprintf(stderr, "loaded:   %s\nreloaded: %s\n",
                                 i < statements.size() ? statements[i].c_str() : "(end)",
                                 i < reloaded.size() ? reloaded[i].c_str() : "(end)");
                    // Aborting makes the fuzzer keep this input as a crash.
                    std::abort();
                }
            }
        }
    }
    // The storage is released before the file is removed, so no open storage still refers to it.
    root = nullptr;
    ::unlink(g_path.c_str());
    return 0;
}

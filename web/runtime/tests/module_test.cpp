// The library's process-wide state, each case in a child process that has
// not used the library yet: nothing is made while it loads or registers,
// "QorWeb.ini" beside it is read when the first Command is made, and that
// Command's making keeps another; and whether a Command's Close leaves its
// connection for the next Open, as those settings say.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>

#include "com/classtable.h"
#include "datasource.h"
#include "frame/registration.h"
#include "settings/registry.h"
#include "testsupport/settingsfolders.h"
#include "web/runtime/command.h"
#include "web/runtime/module.h"

namespace {

using namespace web::runtime;

// What fn answers, computed in a child process.
std::string InChild(const std::function<std::string()>& fn) {
    int out[2];
    if (pipe(out) != 0) return "pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(out[0]);
        const std::string text = fn();
        [[maybe_unused]] auto n = write(out[1], text.data(), text.size());
        _exit(0);
    }
    close(out[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return text;
}

std::string SettingsText() {
    const ModuleSettings s = Settings();
    return std::to_string(s.connectionPool) + "," + std::to_string(s.lifeTime) + "," +
           std::to_string(s.disconnectClose) + "," + std::to_string(s.maxConnections);
}

// Before and after the first Command: settings, kept Command, instances and
// the new Command's LifeTime.
std::string FirstCommand() {
    std::string text = SettingsText() + " " + std::to_string(HasKeptCommand()) + " " +
                       std::to_string(InstanceCount());
    ComPtr<ICommand> command;
    CoCreateInstance(CLSID_Command, nullptr, CLSCTX_ALL, ICommand::kIid, command.put_void());
    LONG lifeTime = -1;
    if (command) command->get_LifeTime(&lifeTime);
    text += " | " + SettingsText() + " " + std::to_string(HasKeptCommand()) + " " +
            std::to_string(InstanceCount()) + " " + std::to_string(lifeTime);
    command = nullptr;
    return text + " " + std::to_string(InstanceCount());
}

TEST(RuntimeModule, SettingsAreReadBesideTheLibraryAtTheFirstCommand) {
    struct Case {
        const char* what;
        const char* ini;  // null: no file
        std::string expected;
    };
    const Case cases[] = {
        {"missing", nullptr, "0,0,0,0 0 0 | 0,0,0,0 1 2 0 1"},
        {"present",
         "[QorWeb]\nConnectionPool=1\nLifeTime=15\nDisconnectClose=1\nMaxConnections=8\n",
         "0,0,0,0 0 0 | 1,15,1,8 1 2 15 1"},
        {"partial", "[QorWeb]\nLifeTime=30\n[Other]\nMaxConnections=3\n",
         "0,0,0,0 0 0 | 0,30,0,0 1 2 30 1"},
    };
    for (const Case& c : cases) {
        testsupport::SettingsFolders folders;
        if (c.ini) std::ofstream(folders.module() / kSettingsFile) << c.ini;
        EXPECT_EQ(InChild(FirstCommand), c.expected) << c.what;
    }
}

TEST(RuntimeModule, RegisteringMakesNothingAndTheKeptCommandHoldsTheLibrary) {
    testsupport::SettingsFolders folders;
    std::ofstream(folders.module() / kSettingsFile) << "[QorWeb]\nLifeTime=5\n";
    const std::string text = InChild([] {
        void* library = dlopen(QORWEB_RUNTIME_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
        auto canUnload =
            library ? reinterpret_cast<HRESULT (*)()>(dlsym(library, "DllCanUnloadNow")) : nullptr;
        if (!canUnload) return std::string("no library");
        std::string out =
            std::to_string(frame::RegisterLibraryOf(reinterpret_cast<const void*>(&InstanceCount)));
        out += " " + SettingsText() + " " + std::to_string(HasKeptCommand()) + " " +
               std::to_string(InstanceCount()) + " " + std::to_string(canUnload());
        // Made by its ProgID from the store, as the generators make it.
        CLSID clsid{};
        const HRESULT found = CLSIDFromProgID("QorWeb.Command", &clsid);
        ComPtr<IDispatch> command;
        CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IDispatch::kIid, command.put_void());
        command = nullptr;
        out += " | " + std::to_string(found) + " " + std::to_string(clsid == CLSID_Command) + " " +
               SettingsText() + " " + std::to_string(InstanceCount()) + " " +
               std::to_string(canUnload());
        dlclose(library);
        return out;
    });
    EXPECT_EQ(text, "0 0,0,0,0 0 0 0 | 0 1 0,5,0,0 1 1");
}

// The server process behind each of two Opens of one Command around a
// Close, on the private PostgreSQL cluster: the same process is the same
// connection, taken again from the pool.
std::string TwoOpens(const db2test::Logon& logon, LONG lifeTime) {
    ComPtr<ICommand> command;
    CoCreateInstance(CLSID_Command, nullptr, CLSCTX_ALL, ICommand::kIid, command.put_void());
    if (!command) return "no command";
    command->put_DBKind(DB_ODBC);
    command->put_Server(BSTR(logon.server));
    if (lifeTime >= 0) command->put_LifeTime(lifeTime);
    std::string pids;
    for (int i = 0; i < 2; ++i) {
        VARIANT names, pid;
        if (command->Open(BSTR(""), BSTR(logon.user), BSTR(logon.password)) != S_OK ||
            command->Query(BSTR("SELECT pg_backend_pid()"), &names) != S_OK ||
            command->MoveFirst() != S_OK || command->get_Value(0, &pid) != S_OK ||
            pid.vt != VT_BSTR) {
            return "failed at open " + std::to_string(i + 1);
        }
        pids += (i ? " " : "") + pid.bstrVal.str();
        command->Close();
    }
    const std::size_t space = pids.find(' ');
    return pids.substr(0, space) == pids.substr(space + 1) ? "same" : "another";
}

TEST(RuntimeModule, CloseLeavesTheConnectionForTheNextOpenOnlyWhenPooling) {
    struct Case {
        const char* ini;
        LONG lifeTime;  // the Command's, -1 for the settings' own
        const char* expected;
    };
    const Case cases[] = {
        {"[QorWeb]\nConnectionPool=1\nLifeTime=5\nDisconnectClose=0\n", -1, "same"},
        {"[QorWeb]\nConnectionPool=0\nLifeTime=5\nDisconnectClose=0\n", -1, "another"},
        {"[QorWeb]\nConnectionPool=1\nLifeTime=0\nDisconnectClose=0\n", -1, "another"},
        {"[QorWeb]\nConnectionPool=1\nLifeTime=5\nDisconnectClose=0\n", 0, "another"},
        {"[QorWeb]\nConnectionPool=1\nLifeTime=5\nDisconnectClose=1\n", -1, "another"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ini) + " LifeTime " + std::to_string(c.lifeTime));
        testsupport::SettingsFolders folders;
        std::ofstream(folders.module() / kSettingsFile) << c.ini;
        RegSetString(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", "DriverFolder",
                     std::filesystem::path(VANTOR_QORAPID).parent_path().string());
        testsupport::TempFolder databases;
        db2test::Database db(db2test::Kind::Postgres, databases);
        ASSERT_TRUE(db.ok());
        EXPECT_EQ(InChild([&] { return TwoOpens(db.logon(), c.lifeTime); }), c.expected);
    }
}

}  // namespace

#pragma once
// What the command-file tests share: a control over the recording
// neighbours whose data object holds a real command file, message boxes
// answered from a script, and command files written by the command model or
// by hand.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "com/classtable.h"
#include "core/commandfile.h"
#include "designer/files/commandfiles.h"
#include "designertest/recording.h"
#include "frame/persist.h"
#include "logontest.h"
#include "storage/storage.h"
#include "testsupport/tempfolder.h"
#include "ui/msgbox.h"

namespace filestest {

struct CompoundFile {
    DB_KIND kind = DB_DB2;
    std::string server = "SALES";
    std::string password;
    LONG hideTree = FALSE;
    std::string connectOption;
    std::vector<std::string> commands = {"売上"};
};

// Writes a compound command file through the command model.
inline void WriteCompound(const std::filesystem::path& path, const CompoundFile& f) {
    ComPtr<ICommandFile> file;
    ASSERT_EQ(CoCreateInstance(CLSID_CommandFile, &file), S_OK);
    file->put_DBKind(f.kind);
    file->put_Server(BSTR(f.server));
    file->put_Password(BSTR(f.password));
    file->put_HideTree(f.hideTree);
    file->put_ConnectOption(BSTR(f.connectOption));
    for (const std::string& name : f.commands) {
        ComPtr<IDispatch> made;
        ASSERT_EQ(file->NewCommand(made.put()), S_OK);
        ComPtr<ICommandInfo> command = made.As<ICommandInfo>();
        command->put_CommandName(BSTR(name));
        LONG added = FALSE;
        file->AddCommand(made.get(), &added);
        ASSERT_TRUE(added);
    }
    auto persist = ComPtr<ICommandFile>(file).As<IPersistStorage>();
    ASSERT_EQ(StgSaveToPath(path.c_str(), [&](IStorage* s) { return persist->Save(s, FALSE); }),
              S_OK);
}

// The head of a flat file: code, version, the server in 36 bytes, and more.
inline std::string FlatHeadBytes(int code, int version, const std::string& server,
                                 std::size_t serverField = 36) {
    std::string s;
    s += static_cast<char>(code & 0xFF);
    s += static_cast<char>(code >> 8);
    s += static_cast<char>(version & 0xFF);
    s += static_cast<char>(version >> 8);
    std::string field = server;
    field.resize(serverField, '\0');
    return s + field + std::string(40, '\x01');
}

class Control {
  public:
    explicit Control(SHORT kind = DB_DB2) {
        EXPECT_EQ(CoCreateInstance(CLSID_CommandFile, &file), S_OK);
        rig.data->commandFile = ComPtr<IDispatch>(file.get());
        EXPECT_EQ(rig.Initialize(), S_OK);
        ctrl().put_DBKind(kind);
        // As the data object hands its kind to its command file.
        file->put_DBKind(static_cast<DB_KIND>(kind));
        ctrl().put_DispMessage(TRUE);
        ui::SetMessageBoxBackend(boxes);
        rig.Take();
    }
    ~Control() {
        // The control lets go of its files before the folder goes.
        LONG done = FALSE;
        ctrl().Disconnect(&done);
        ui::SetMessageBoxBackend(nullptr);
    }
    designer::CVantorCtrl& ctrl() { return rig.ctrl(); }
    std::string Path(const std::string& name) const { return (dir / name).string(); }

    // The next logon dialog logs on to this server.
    void ScriptLogon(const std::string& server) { rig.ScriptLogon(server); }
    // Connects through the logon dialog to this server.
    bool Connect(const std::string& server) { return rig.ConnectTo(server); }
    // The texts of the boxes shown, emptied.
    std::vector<std::string> Boxes() {
        std::vector<std::string> texts;
        for (const auto& b : boxes->Shown()) texts.push_back(b.text);
        boxes->Clear();
        return texts;
    }
    // A password dialog answered with OK and this entry, or cancelled.
    void Password(const std::string& entry) { rig.dialogs.answers.push_back({IDOK, {entry}}); }
    void CancelPassword() { rig.dialogs.answers.push_back({IDCANCEL, {}}); }

    logontest::DataFolder folder;
    testsupport::TempFolder dir;
    designertest::DesignerRig rig;
    ComPtr<ICommandFile> file;
    std::shared_ptr<ui::ScriptedMessageBoxes> boxes = std::make_shared<ui::ScriptedMessageBoxes>();
};

// Holds the file open for writing, denying writes to others, in a child
// process until the object goes.
class OtherProcessHolds {
  public:
    explicit OtherProcessHolds(const std::string& path) {
        int ready[2], stop[2];
        EXPECT_EQ(::pipe(ready), 0);
        EXPECT_EQ(::pipe(stop), 0);
        child_ = ::fork();
        if (child_ == 0) {
            ::close(ready[0]);
            ::close(stop[1]);
            IStorage* storage = nullptr;
            const HRESULT hr = StgOpenStorage(
                path.c_str(), nullptr, STGM_TRANSACTED | STGM_READWRITE | STGM_SHARE_DENY_WRITE,
                nullptr, 0, &storage);
            const char ok = SUCCEEDED(hr) ? 1 : 0;
            (void)!::write(ready[1], &ok, 1);
            char c;
            (void)!::read(stop[0], &c, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(stop[0]);
        stop_ = stop[1];
        char ok = 0;
        EXPECT_EQ(::read(ready[0], &ok, 1), 1);
        EXPECT_EQ(ok, 1) << "the child could not open " << path;
        ::close(ready[0]);
    }
    ~OtherProcessHolds() {
        ::close(stop_);
        int status = 0;
        ::waitpid(child_, &status, 0);
    }

  private:
    pid_t child_ = -1;
    int stop_ = -1;
};

// Whether another open may take the file for itself.
inline bool FreeForOthers(const std::string& path) {
    ComPtr<IStorage> other;
    return StgOpenStorage(path.c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                          other.put()) == S_OK;
}

inline std::string FileServer(ICommandFile* file) {
    BSTR server;
    file->get_Server(&server);
    return server.str();
}

inline std::vector<std::string> CommandNames(ICommandFile* file) {
    std::vector<std::string> names;
    LONG count = 0;
    file->GetCommandNum(&count);
    for (LONG i = 0; i < count; ++i) {
        BSTR name;
        file->GetCommandName(i, &name);
        names.push_back(name.str());
    }
    return names;
}

}  // namespace filestest

#pragma once
// The control's command file: the storage it is open on, its path, whether
// it was opened read-only, and the temporary copy of a downloaded one; new,
// open, save, the file dialog and the questions about files on disk. The
// control reaches it through CommandFiles, and it reaches the control's
// logon, command and tree state through FilesContext.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/commandfile.h"
#include "core/commandinfo.h"
#include "core/outputinfo.h"
#include "designer/context.h"
#include "designer/files/commandfiles.h"
#include "storage/storage.h"

namespace designer::files {

// What the command files ask of the control beyond the common context.
class FilesContext : public virtual ControlContext {
  public:
    // -- the database kind and the connection --
    virtual SHORT DBKind() = 0;
    // The DBKind property's setter.
    virtual void SetDBKind(SHORT kind) = 0;
    virtual bool IsConnected() = 0;
    // Connected through Connect2: files then open without checking tables.
    virtual bool IsConnectOnly() = 0;
    // The remembered logon's server, and its connect option taken from a
    // file before it connects.
    virtual std::string RememberedServer() = 0;
    virtual void SetRememberedConnectOption(const BSTR& option) = 0;
    // The server of a file being opened, offered by the logon loop.
    virtual void SetCommandFileServer(const std::string& server) = 0;
    // Connect, or Connect2 when only connecting, without the remembered
    // tables and with ShowMemorySet off meanwhile; whether connected.
    virtual bool ConnectForFile(bool connectOnly) = 0;
    virtual void Disconnect() = 0;
    // The server as a command file keeps it: without a password.
    virtual std::string StoredServer(const std::string& server) = 0;

    // -- the command file object and the current command --
    virtual ComPtr<ICommandFile> CommandFile() = 0;
    // Makes the command current (none when null).
    virtual void SetCurrentCommand(ICommandInfo* command) = 0;
    // The menu-macro file gives way to a command file, without a Close.
    virtual void DropMacro() = 0;
    // The temporary output settings a new command takes, if any.
    virtual ComPtr<IOutputInfo> TempOutput() = 0;
    // The remembered tables, and one of them added to the current command.
    virtual std::vector<std::pair<std::string, std::string>> RememberedTables() = 0;
    virtual void AddTableToCommand(const std::string& owner, const std::string& table) = 0;
    // The FileDBName property's setter: the open file's server.
    virtual HRESULT SetFileServer(const BSTR& server) = 0;

    // -- properties read or set on the way --
    virtual bool ConfirmsReadOnly() = 0;
    virtual bool ExtractsConditions() = 0;
    virtual SHORT QueryTimeOut() = 0;
    virtual SHORT UpdateTimeOut() = 0;
    virtual SHORT ViewStyle() = 0;
    // The HideTree property's setter, and its value set without it.
    virtual void SetHideTree(LONG hide) = 0;
    virtual void KeepHideTree(LONG hide) = 0;
};

// The results of opening a file (OpenCommandFile's answers).
inline constexpr SHORT kOpened = 0;
inline constexpr SHORT kPasswordCancelled = 1;
inline constexpr SHORT kOtherServerDeclined = 2;
inline constexpr SHORT kNotConnected = 3;
inline constexpr SHORT kReadOnlyDeclined = 4;
inline constexpr SHORT kNoFile = -1;
inline constexpr SHORT kUnknownKind = -2;
inline constexpr SHORT kUnreadable = -3;

class CommandFiles {
  public:
    explicit CommandFiles(FilesContext* context) : context_(context) {}
    CommandFiles(const CommandFiles&) = delete;
    CommandFiles& operator=(const CommandFiles&) = delete;
    // A downloaded copy goes with the object.
    ~CommandFiles() { ReleaseStorage(); }

    // -- state --
    // The current compound file's path ("" after New), whether it was opened
    // read-only, and the temporary copy of a downloaded file.
    const std::string& path() const { return path_; }
    bool IsReadOnly() const { return readOnly_; }
    bool IsDownloaded() const { return downloaded_; }
    const std::string& downloadedPath() const { return downloadedPath_; }
    IStorage* storage() const { return storage_.get(); }

    // -- questions about a file on disk --
    // The file's database kind; DB_NONE when it cannot tell (told why when
    // the file cannot be read).
    SHORT FileDBKind(const std::string& path);
    // The file's server and whether it has a password (a flat file has none).
    BOOL ServerAndPassword(const std::string& path, std::string* server);
    bool CheckPassword(const std::string& path, const std::string& password);
    // The password dialog until a right entry or a cancel: IDOK or IDCANCEL.
    INT_PTR AskPassword(const std::string& path);
    // Whether the control's command file has changes not saved.
    bool IsModified();
    // The file loaded into a command file object of its own, after its
    // password; none when cancelled or unreadable.
    ComPtr<IDispatch> Properties(const std::string& path);
    // Changes the server a file names (the open one through the control);
    // whether it was written.
    bool SetServer(const std::string& path, const BSTR& server);
    // A reader that has loaded the file, or none.
    std::unique_ptr<CBaseCommandFileReader> CreateReader(const std::string& path);

    // -- opening, new and save --
    // Opens the file (downloading an http URL first), connecting for it when
    // not connected: one of the results above. The second open
    // (OpenCommandFile2) may change the database kind while connected and
    // lets a menu-macro file go.
    SHORT Open(const std::string& path, LONG* readOnly, bool second);
    // An empty command file with one new command holding the remembered
    // tables; false without a command file object.
    bool New();
    // Saves to the path: the open storage when it is that file, else a new
    // file that becomes the open one.
    bool Save(const std::string& path);
    // The file dialog: the chosen path, "" when cancelled.
    std::string AskFileName(bool readOnlyBox, bool open, const std::string& name);

    // Deletes the downloaded copy when there is one.
    void DeleteDownloaded();
    // Releases the open storage, then deletes the downloaded copy.
    void ReleaseStorage();
    // The file is closed: no storage, no copy, no path.
    void Forget();

  private:
    SHORT Load(const std::string& local, LONG* readOnly, bool second, bool madeConnection);
    std::string LocalPath(const std::string& path, bool* downloaded);
    void ClearPanes();
    int Box(UINT id, UINT type);
    int FormatBox(UINT id, const std::string& one, const std::string& two, UINT type);
    void ReportLoadError(HRESULT hr);
    void ReportHeaderError(const std::string& path, HRESULT hr);

    FilesContext* context_;
    ComPtr<IStorage> storage_;
    std::string path_;
    bool readOnly_ = false;
    bool downloaded_ = false;
    std::string downloadedPath_;
};

}  // namespace designer::files

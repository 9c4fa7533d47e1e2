#pragma once
// One open menu-macro file: a web document of the macro kind whose
// top-level pages are the macros and whose first-child chains are their
// further steps, with a copy of the file's logon so that the view can
// connect before the first step, and the execution log of a run.
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "app/macro/macroaction.h"
#include "app/macro/macrolog.h"
#include "com/unknown.h"
#include "core/commandfile.h"
#include "core/commandinfo.h"
#include "core/outputinfo.h"
#include "designer/dvantor.h"
#include "web/page.h"
#include "web/webfile.h"

namespace app {

inline constexpr char kWebFileProgId[] = "QorWeb.QorWebFile";
inline constexpr std::size_t kEncodedPasswordBytes = 34;
// Longest password the 34-byte block holds, in CP932 bytes.
inline constexpr std::size_t kMaxMacroPasswordBytes = 33;
// Longest macro title or command name, in CP932 bytes.
inline constexpr std::size_t kMaxMacroNameBytes = 64;

// Texts of the macro file and its scenario.
inline constexpr char kCannotOpenForWriting[] = "ファイルを書き込みモードでオープンできません。";
inline constexpr char kMacroCommandMissing[] =
    "マクロで設定されているコマンドがコマンドファイルに存在しません。";
inline constexpr char kNoRunnableMacro[] = "実行できるマクロが存在しませんでした。";
inline constexpr char kSkipScreenOutput[] = "マクロ [%1]は出力先が画面の為、実行しません。";
inline constexpr char kSkipMissingCommand[] =
    "マクロ [%1]で設定されているコマンドが存在しない為、実行しません。";
inline constexpr char kCannotSetCommand[] = "コマンドが設定できません。";

// The label of a macro output type; empty for a value outside 0 to 13.
const char* GetOutputTypeName(int type);

class CMacroFile {
  public:
    // Throws ComError when the web document cannot be made.
    CMacroFile();
    ~CMacroFile();
    CMacroFile(const CMacroFile&) = delete;
    CMacroFile& operator=(const CMacroFile&) = delete;

    static LONG IsMacroFile(const std::string& path);
    // -1 for a Kind and Detail the table does not list.
    static int ToOutputType(IOutputInfo* info);
    static int ToOutputType(LONG kind, LONG detail);
    static std::string GetOutputTypeName(int type) { return app::GetOutputTypeName(type); }

    BOOL NewMacroFile(_DVantor& control);
    BOOL Open(const std::string& path, BOOL readOnly);
    // The command file the macro file embeds is read into commandFile; a
    // password it carries is asked for.
    BOOL OpenWithCommandFile(const std::string& path, ICommandFile* commandFile, BOOL readOnly);
    BOOL Save(const std::string& path);
    BOOL SaveInnerCommandFile(const std::string& path, ICommandFile* commandFile);
    LONG IsIncludeCommandFile(const std::string& path);
    LONG HasInnerCommandFile() const { return innerCommandFile_; }
    BOOL Close();
    void Clear();

    // ---- logon
    void ApplyLogonToControl(_DVantor& control) const;
    // False for a password over 33 CP932 bytes or one the control refuses.
    bool EncodePassword(const std::string& password, _DVantor& control);
    bool ChangeLogon(const std::string& server, const std::string& user, BOOL changePassword,
                     const std::string& password, _DVantor& control);
    void WriteLogonToPage(IPage* page) const;
    const std::string& GetCommandFileName() const { return commandFile_; }
    const std::string& GetServerName() const { return server_; }
    const std::string& GetUserName() const { return user_; }
    LONG GetDBKind() const { return dbKind_; }
    const std::array<BYTE, kEncodedPasswordBytes>& EncodedPassword() const { return password_; }
    LONG GetDecodeKey() const { return key_; }
    void SetCommandFileName(const std::string& path);
    void SetServerName(const std::string& server);

    // ---- document settings
    std::string GetTitle();
    void SetTitle(const std::string& title);
    int GetExecMode();
    void SetExecMode(int mode);
    int GetTerminate();
    void SetTerminate(int flag);
    int GetAutoLogon();
    void SetAutoLogon(int flag);
    int GetHorzArrange();
    void SetHorzArrange(int count);
    int GetVertArrange();
    void SetVertArrange(int count);
    int GetArrangeDir();
    void SetArrangeDir(int dir);
    int GetDlgType();
    void SetDlgType(int type);
    int GetSaveLogFile();
    void SetSaveLogFile(int flag);
    std::string GetLogPathName();
    void SetLogPathName(const std::string& path);
    BOOL IsModified();

    // ---- pages
    ComPtr<IPage> GetRootPage();
    ComPtr<IPage> GetNextTopPage(LONG id);
    int GetTopPageCount();
    LONG GetTopPageId(int index);
    ComPtr<IPage> FindTopPage(LONG id);
    ComPtr<IPage> FindTopPageByTitle(const std::string& title);
    BOOL HasTopPage(const std::string& title) {
        return static_cast<bool>(FindTopPageByTitle(title));
    }
    ComPtr<IPage> FindChildPage(const std::string& title, IPage* parent);
    ComPtr<IPage> GetChildPage(IPage* parent);
    BOOL DeleteTopPage(LONG id);
    void ArrangeTopPages(const LONG* ids, int count);
    // Null when the title or the command's name is over 64 CP932 bytes.
    ComPtr<IPage> AddMacro(const std::string& title, ICommandInfo* command, int commandType);
    ComPtr<IPage> AddMacroCommand(const std::string& title, ICommandInfo* command,
                                  const CRelationDataArray& relations, IPage* parent,
                                  int commandType, int newWindow, int cookie);

    // ---- scenarios
    BOOL BuildScenario(CMacroScenario& scenario, const std::string& title,
                       ICommandFile* commandFile);
    BOOL PrepareScenario(CMacroScenario& scenario, const std::string& title,
                         ICommandFile* commandFile);
    BOOL PrepareAllScenarios(CMacroScenario& scenario, ICommandFile* commandFile);

    // ---- logging: only while a log exists
    void LogLogon(SHORT dbKind);
    void LogText(std::string_view text);
    void LogError(std::string_view text);
    void LogMacro(std::string_view name);
    const CMacroLogFile* Log() const { return log_.get(); }

    IQorWebFile* Document() const { return document_.get(); }

  private:
    void ClearLogon();
    bool ReadLogonFromRoot(bool keyOnlyWithPassword);
    void StartLog(const std::string& path, BOOL readOnly);
    ComPtr<IPage> NewPage(const std::string& title, ICommandInfo* command, int commandType);
    template <class F>
    void ForEachChain(F&& f);

    // The logon block, in the file's order.
    std::string commandFile_;
    std::string server_;
    std::string user_;
    std::array<BYTE, kEncodedPasswordBytes> password_{};
    LONG key_ = 0;
    LONG dbKind_ = 0;
    LONG rdbKind_ = 0;
    std::string account_;
    std::string connectionId_;
    std::string rdbDir_;
    std::string rdbWorkFile_;
    std::string schema_;
    std::string connectOption_;

    ComPtr<IQorWebFile> document_;
    std::unique_ptr<CMacroLogFile> log_;
    LONG innerCommandFile_ = 0;
};

// Tells the file dialogs and the start dialog which files are menu-macro
// files, through the web document.
void InstallMacroFileInspector();

// Replaces the first %1 of a message.
std::string FormatMessage1(std::string_view text, std::string_view value);

// A page's values (16-bit flags sign-extended); a failing call throws
// ComError.
std::string PageText(IPage* page, HRESULT (IPage::*get)(BSTR*));
LONG PageLong(IPage* page, HRESULT (IPage::*get)(LONG*));
int PageFlag(IPage* page, HRESULT (IPage::*get)(VARIANT_BOOL*));

// The command file of the control's data object; throws ComError when the
// control has none.
ComPtr<ICommandFile> ControlCommandFile(_DVantor& control);
// The command of that name; null when the file holds none.
ComPtr<ICommandInfo> FindCommand(ICommandFile* commands, const std::string& name);
// The Kind of a command's output (-1 without output information).
LONG OutputKindOf(ICommandInfo* command);

}  // namespace app

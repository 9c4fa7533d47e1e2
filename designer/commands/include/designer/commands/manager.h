#pragma once
// Command management as one object: new, register, select, delete, rename
// and import commands of the open command file, union queries, and the
// services that keep the panes in step with the current command. The
// control reaches it through CommandManager, and it reaches the control
// through CommandsContext; the current command stays the control's.
#include <string>
#include <utility>
#include <vector>

#include "core/commandfile.h"
#include "designer/commands/records.h"
#include "designer/context.h"
#include "designer/hosted.h"

namespace designer::commands {

// What command management asks of the control beyond the common context.
class CommandsContext : public virtual ControlContext {
  public:
    // Makes a command current (or none).
    virtual void SetCurrentCommand(ICommandInfo* command) = 0;
    // The data object's command file, or none.
    virtual ComPtr<ICommandFile> CommandFile() = 0;
    // The open compound file's path ("" for a new file).
    virtual std::string CommandFilePath() = 0;
    // The kind of a file, its server and password, and the password dialog
    // (IDOK or IDCANCEL), as the command files answer them.
    virtual SHORT FileDBKind(const std::string& path) = 0;
    virtual BOOL FileServerAndPassword(const std::string& path, std::string* server) = 0;
    virtual INT_PTR AskFilePassword(const std::string& path) = 0;
    // The DBKind and RDBKind properties.
    virtual SHORT DBKind() = 0;
    virtual SHORT RDBKind() = 0;
    virtual bool IsConnected() = 0;
    // The remembered logon's server.
    virtual std::string RememberedServer() = 0;
    // The tables a new command starts with, which the logon remembers too.
    virtual std::vector<std::pair<std::string, std::string>>& KeptTables() = 0;
    // The owner window a column block carries.
    virtual LONG OwnerWindow() = 0;
    // ExtractCondition, ConfirmReadOnly, HideTree and ViewStyle.
    virtual LONG ExtractCondition() = 0;
    virtual bool ConfirmsReadOnly() = 0;
    virtual LONG HideTree() = 0;
    virtual SHORT ViewStyle() = 0;
    // The display mode (kDisplayDesigner...).
    virtual int DisplayMode() = 0;
    // The palette colour of a table by its place in the command.
    virtual COLORREF TableColor(int index) = 0;
    // The run's SQL-edit flag and its variable values.
    virtual bool IsEditingSql() = 0;
    virtual void SetEditingSql(bool editing) = 0;
    virtual void ClearVariableValues() = 0;
    // The temporary output settings filled with the control's output
    // defaults, or none when there are none; and made the command's.
    virtual ComPtr<IOutputInfo> DefaultOutput() = 0;
    virtual void SetTempOutput(IOutputInfo* output) = 0;
    // The menu-macro file's document, made when missing (none when it
    // cannot be made), and its closing.
    virtual WebFile* MacroDocument() = 0;
    virtual void CloseMacro() = 0;
};

class CommandManager {
  public:
    explicit CommandManager(CommandsContext* context) : context_(context) {}
    CommandManager(const CommandManager&) = delete;
    CommandManager& operator=(const CommandManager&) = delete;

    // -- the control's command members (same meaning as the _DVantor members) --
    HRESULT NewCommand(BSTR* pbstrCommandName, LONG* pfRet);
    HRESULT NewCommand2(const BSTR& pszCommandName, LONG* pfRet);
    HRESULT NewUnionQuery(BSTR* pbstrCommandName, LONG fEdit, LONG* pfRet);
    HRESULT RegisterCommand(const BSTR& pszCommandName, LONG* pfRet);
    HRESULT DeleteCommand(const BSTR& pszCommandName, LONG* pfRet);
    HRESULT SetCommand(const BSTR& pszCommandName, LONG* pfRet);
    HRESULT SetCommand2(const BSTR& pszCommandName, LONG* pfRet);
    HRESULT RenameCommand(const BSTR& pszOldName, const BSTR& pszNewName);
    HRESULT IsCommandModified(LONG* pfRet);
    HRESULT CancelCommandUpdate(SHORT* pnRet);
    HRESULT SetCommandPos(SHORT nIndex, const BSTR& pszCommandName);
    HRESULT GetCommandNum(SHORT* pnRet);
    HRESULT GetCommandName(SHORT nIndex, BSTR* pbstrRet);
    HRESULT CheckCommandName(const BSTR& pszCommandName, LONG* pfRet);
    HRESULT GetCommandKind(const BSTR& pszCommandName, SHORT* pnRet);
    HRESULT CommandInfo();
    HRESULT RenameSchema(const BSTR& pszCommandFile, const BSTR& pszOldSchema,
                         const BSTR& pszNewSchema, LONG* pfRet);
    HRESULT ImportCommand(const BSTR& pszCommandFile, LONG* pfRet);

    // -- services to the panes and the other concerns --
    // Adds a table of the database tree to the current command through the
    // table window: its result, or -2 when the owner or table is not in the
    // tree or the table is already in the command.
    int AddTableToCommand(const std::string& owner, const std::string& table);
    // A table leaves the current command: its mark, its setting items and
    // its column-tree item go.
    void RefreshTableMark(const std::string& owner, const std::string& table);
    BOOL IsTableMarkedInTree(const std::string& owner, const std::string& table);
    void ExpandOwnerNode(const std::string& owner);
    BOOL DeleteSelectedTableBox();
    // Makes the current command a user-SQL command of the name and registers
    // it; the current command after it.
    ComPtr<ICommandInfo> StoreSQLCommand(const std::string& name, const std::string& sql);
    // Whether the current command uses a table the table window holds as
    // not available.
    bool HasUnusableItems() const { return unusableItems_; }
    // The design-view branch of EditSQL2: toggles the SQL editor pane,
    // asking first (while messages show) when the edited text would be
    // lost; FALSE.
    BOOL ToggleSqlEditor() { return ToggleSqlEditor(context_->ShowsMessages()); }
    // Shows the message of a CheckSQL result (while messages show).
    void ReportCheckSql(SHORT result) const;

  private:
    IVantorData* data() const { return context_->Data(); }
    ICommandInfo* command() const { return context_->Command(); }
    Neighbours& hosts() const { return context_->Hosts(); }
    // The data object's command file into *file; false without one.
    bool File(ComPtr<ICommandFile>* file) const;
    int MessageBox(UINT id, UINT type) const;
    int FormatBox(UINT id, const std::string& one, const std::string& two, UINT type) const;

    BOOL ToggleSqlEditor(bool ask);
    void ClearCommandPanes();
    TreeItem FindOwnerNode(const std::string& owner);
    TreeItem FindTableItem(TreeItem ownerNode, const std::string& table, bool viaDisplayMap);
    void RememberTables(ICommandInfo* command, std::vector<CRect>* rects);
    BOOL StartNewCommand(const std::string* givenName, BSTR* chosenName);
    ComPtr<ICommandInfo> RenameAsCopy(ICommandFile* file, const std::string& name);
    void RecomputeUnusableItems();
    bool TakeStoredCommand(ICommandFile* file, const BSTR& name, bool emptyJoins);
    ColumnDragBlock CommandColumnsBlock(ICommandInfo* command, bool markUnusable);
    BOOL ImportFromCommandFile(const std::string& path);
    BOOL ImportFromMacroFile(WebFile& document, const std::string& path);
    BOOL ChooseAndImport(ICommandFile* source);

    CommandsContext* context_;
    bool unusableItems_ = false;
};

}  // namespace designer::commands

#pragma once
// The command file class: its header fields, its commands with their
// identifiers (the numbers of their sub-storages), the edit backup, and the
// root storage commands are read from on first use.
#include <string>
#include <vector>

#include "catalog/datalink.h"
#include "command/commandinfo.h"
#include "commandfile/nameindex.h"
#include "core/commandcontext.h"
#include "core/commandfile.h"
#include "core/vantordata.h"
#include "frame/object.h"
#include "frame/ptrarray.h"

class CCommandFile final
    : public frame::Object<CCommandFile, ICommandFile, frame::ErrorInfo<ICommandFile>,
                           frame::PersistStorageOf<CCommandFile>,
                           frame::Events<CCommandFile, DIID__ICommandFileEvents>,
                           CommandContextHolder> {
  public:
    static constexpr const CLSID& kClsid = CLSID_CommandFile;
    static constexpr const char* kProgId = "TOLQ.CommandFile.1";

    CCommandFile() = default;
    ~CCommandFile();

#define COMMANDFILE_FIELDS(F)                           \
    F(Author, BSTR, {}, Dirty, NoCopy)                  \
    F(Comment, BSTR, {}, Dirty, NoCopy)                 \
    F(Password, BSTR, {}, Dirty, NoCopy)                \
    F(HideTree, LONG, 0, Dirty, NoCopy)                 \
    F(DBKind, DB_KIND, DB_NONE, Plain, NoCopy)          \
    F(RDBKind, RDB_KIND, RDB_NONE, Custom, NoCopy)      \
    F(DBMSKind, DBMS_KIND, DBMS_NONE, Plain, NoCopy)    \
    F(ServerOS, SERVEROS_KIND, SV_NONE, Custom, NoCopy) \
    F(ServerRDB, RDB_KIND, RDB_NONE, Custom, NoCopy)    \
    F(Server, BSTR, {}, Dirty, NoCopy)                  \
    F(ConnectTimeOut, SHORT, 0, Custom, NoCopy)         \
    F(QueryTimeOut, SHORT, 0, Custom, NoCopy)           \
    F(UpdateTimeOut, SHORT, 0, Custom, NoCopy)          \
    F(ConnectOption, BSTR, {}, Plain, NoCopy)
    FRAME_FIELDS(ICommandFile, COMMANDFILE_FIELDS)

    // Properties that reach the commands too (commandfile.cpp).
    HRESULT get_RDBKind(RDB_KIND* pVal) override;
    HRESULT put_RDBKind(RDB_KIND newVal) override;
    HRESULT get_ServerOS(SERVEROS_KIND* pVal) override;
    HRESULT put_ServerOS(SERVEROS_KIND newVal) override;
    HRESULT get_ServerRDB(RDB_KIND* pVal) override;
    HRESULT put_ServerRDB(RDB_KIND newVal) override;
    HRESULT get_ConnectTimeOut(SHORT* pVal) override;
    HRESULT put_ConnectTimeOut(SHORT newVal) override;
    HRESULT get_QueryTimeOut(SHORT* pVal) override;
    HRESULT put_QueryTimeOut(SHORT newVal) override;
    HRESULT get_UpdateTimeOut(SHORT* pVal) override;
    HRESULT put_UpdateTimeOut(SHORT newVal) override;
    HRESULT get_VantorData(IDispatch** pVal) override;
    HRESULT put_VantorData(IDispatch* newVal) override;

    // The context of the commands (commandfile.cpp).
    ComPtr<CommandContext> Context() override;
    void SetContext(CommandContext* context) override;

    // The command list (commandfile.cpp).
    HRESULT GetCommandNum(LONG* plCommandNum) override;
    HRESULT GetCommandName(LONG lIndex, BSTR* pbstrCommandName) override;
    HRESULT GetCommand(const BSTR& bstrCommandName, IDispatch** ppDispatch) override;
    HRESULT NewCommand(IDispatch** ppDispatch) override;
    HRESULT AddCommand(IDispatch* pDispatch, LONG* pfRet) override;
    HRESULT DeleteCommand(const BSTR& bstrCommandName, LONG* pfRet) override;
    HRESULT CancelUpdate(SHORT nMode, IDispatch* pDispatch, SHORT* pnRet) override;
    HRESULT SetCommandPos(LONG lIndex, const BSTR& bstrCommandName) override;
    HRESULT SaveCommand(IDispatch* pDispatch) override;
    HRESULT GetCommandKind(const BSTR& bstrCommandName, SHORT* pnRet) override;
    HRESULT RenameSchema(const BSTR& bstrOldName, const BSTR& bstrNewName, LONG* pfRet) override;

    // Files on disk, read without loading them (persist.cpp).
    HRESULT GetFileDBKind(const BSTR& bstrFileName, DB_KIND* pDBKind) override;
    HRESULT IsExistFilePassword(const BSTR& bstrFileName, BSTR* pbstrServer, LONG* pfRet) override;
    HRESULT CheckFilePassword(const BSTR& bstrFileName, const BSTR& bstrPassword,
                              LONG* pfRet) override;
    HRESULT IsHideTreeFile(const BSTR& bstrFileName, LONG* pfRet) override;

    // The older flat form (oldfile.cpp).
    HRESULT OpenOldFile(const BSTR& bstrFileName, SHORT* pnRet) override;

    // IPersistStorage (persist.cpp).
    HRESULT InitNewStorage(IStorage* stg);
    HRESULT LoadFromStorage(IStorage* stg);
    HRESULT SaveToStorage(IStorage* stg, BOOL sameAsLoad);
    bool ChildrenDirty();

    // Helpers.
    // Position of the first command named name, -1 when none.
    LONG FindCommand(const BSTR& name);
    // The smallest identifier no command uses.
    LONG FreeIdentifier();
    // Appends a command with its identifier to the list.
    void AppendCommand(ICommandInfo* command, LONG id);
    // The list changed other than at its end.
    void ListChanged();
    // The command at index, made and read in full from the root storage on
    // first use; null for an index outside the list.
    ComPtr<ICommandInfo> CompleteCommand(LONG index);
    // Makes the command of a slot read from the file, header and body; when
    // its storage cannot be opened, with what the list knows of it only.
    void MakeCommand(LONG index);
    // Replaces the edit backup by a new copy of command.
    void RefreshBackup(ICommandInfo* command);
    // Empties the command list and what hangs on it, the data object's
    // command tables included.
    void ReleaseCommands();
    // Offers command to the data object as a table, in place of any command
    // table of the same name.
    void PublishCommandTable(ICommandInfo* command);
    // Offers the command stored in sub to the data object as a table, as its
    // header part alone gives it, without keeping the command.
    void PublishHeadTable(IStorage* sub);
    // Puts the data object's alias column settings into the shown columns of
    // a command just read in full.
    void ApplyAliasSettings(ICommandInfo* command);

    // The data object, while it lives: it owns this file, so the link does
    // not keep it alive.
    ComPtr<IVantorData> VantorData() const {
        return m_VantorData.Get();
    }

    // Fields besides the properties.
    catalog::DataLink m_VantorData;
    // A context set apart from a data object; it holds nothing of the file.
    ComPtr<CommandContext> m_Context;
    CommandSlots m_Slots;
    // Declared after the list, so that it lets the commands go before they go.
    CommandNameIndex m_NameIndex;
    // Properties put on the file since it was read, which commands made
    // later take from it too, a bit each.
    unsigned m_Pushed = 0;
    static constexpr unsigned kPushedRDBKind = 1u << 0;
    static constexpr unsigned kPushedServerOS = 1u << 1;
    static constexpr unsigned kPushedServerRDB = 1u << 2;
    static constexpr unsigned kPushedConnectTimeOut = 1u << 3;
    static constexpr unsigned kPushedQueryTimeOut = 1u << 4;
    static constexpr unsigned kPushedUpdateTimeOut = 1u << 5;
    // The identifiers in use, by number; rebuilt from the list when stale.
    std::vector<bool> m_IdUsed;
    bool m_IdUsedValid = false;
    std::size_t m_FreeHint = 0;  // no identifier below it is free
    ComPtr<ICommandInfo> m_Backup;
    SHORT m_NextNumber = 1;
    LONG m_Older = 0;
    SHORT m_FileVersion = 0;  // of the file read, which its commands are read at
    ComPtr<IStorage> m_Root;
};

namespace commandfile {

// "Command%d" for an identifier.
std::string StorageName(LONG id);

// The first three fields of "Contents": the database-kind code, the version
// word and the server.
struct Header {
    DB_KIND kind = DB_NONE;
    SHORT version = 0;
    BSTR server;
};
HRESULT ReadHeader(IStream* stm, Header* header);

DB_KIND KindOfCode(USHORT code);
USHORT CodeOfKind(DB_KIND kind);

}  // namespace commandfile

#pragma once
// The command class. Its interface is assembled from several member lists
// (core/commandinfo/*.h); each list is implemented in its own source file of
// this folder, all on the one set of fields declared here.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/columncondition.h"
#include "core/columninfo.h"
#include "core/commandcontext.h"
#include "core/commandinfo.h"
#include "core/dbprofile.h"
#include "core/excelform.h"
#include "core/forminfo.h"
#include "core/tableinfo.h"
#include "frame/object.h"
#include "frame/ptrarray.h"
#include "sql/generation.h"
#include "sql/snapshot.h"

// One entry of a join group: a column of a table of the command.
struct JoinColumn {
    LONG TableNo = 0;   // index into the command's tables
    LONG ColumnNo = 0;  // index of the column within that table
    BSTR ColumnName;
    DATA_TYPE DataType = TYPE_UNKNOWN;
};

// An outer join between two table columns, its kind relative to the order held.
using OuterJoin = sql::OuterJoin;

// A join group; a slot of the command's group list may be empty (null).
using JoinGroup = std::vector<JoinColumn>;

class CCommandInfo;

// Told when a command's name changes or the command goes: a command file's
// index of its commands by name (commandfile/nameindex.h).
class CommandNameListener {
  public:
    virtual void CommandRenamed(CCommandInfo* command, std::string_view oldName) = 0;
    virtual void CommandGone(CCommandInfo* command) = 0;

  protected:
    ~CommandNameListener() = default;
};

class CCommandInfo final
    : public frame::Object<CCommandInfo, ICommandInfo, frame::ErrorInfo<ICommandInfo>,
                           frame::PersistStorageOf<CCommandInfo>,
                           frame::Events<CCommandInfo, DIID__ICommandInfoEvents>,
                           CommandStatements> {
  public:
    static constexpr const CLSID& kClsid = CLSID_CommandInfo;
    static constexpr const char* kProgId = "TOLQ.CommandInfo.1";

    CCommandInfo();
    ~CCommandInfo();

    // The command's own properties (Dirty is the frame's m_fDirty).
#define COMMANDINFO_FIELDS(F)                                  \
    F(New, LONG, 0, Plain, NoCopy)                             \
    F(DBKind, DB_KIND, DB_NONE, Modify, NoCopy)                \
    F(RDBKind, RDB_KIND, RDB_NONE, Modify, NoCopy)             \
    F(DBMSKind, DBMS_KIND, DBMS_NONE, Modify, NoCopy)          \
    F(ServerOS, SERVEROS_KIND, SV_NONE, Plain, NoCopy)         \
    F(ServerRDB, RDB_KIND, RDB_NONE, Plain, NoCopy)            \
    F(AutoCommit, LONG, 0, Modify, NoCopy)                     \
    F(QuoteChar, BSTR, "\"", Modify, NoCopy)                   \
    F(CommandKind, COMMAND_KIND, ZAN_COM_AUTO, Modify, NoCopy) \
    F(CommandName, BSTR, {}, Custom, NoCopy)                   \
    F(DefaultForm, BSTR, {}, Modify, NoCopy)                   \
    F(ConnectTimeOut, SHORT, 0, Custom, NoCopy)                \
    F(QueryTimeOut, SHORT, 0, Custom, NoCopy)                  \
    F(UpdateTimeOut, SHORT, 0, Custom, NoCopy)                 \
    F(UserSQL, BSTR, {}, Plain, NoCopy)                        \
    F(FileVersion, SHORT, 0, Plain, NoCopy)                    \
    F(GroupFlag, LONG, 0, GetOnly, NoCopy)
    FRAME_FIELDS(ICommandInfo, COMMANDINFO_FIELDS)

    // Members with rules of their own (base.cpp).
    HRESULT put_CommandName(const BSTR& newVal) override;
    HRESULT get_CommandName(BSTR* pVal) override;
    HRESULT get_OutputInfo(IOutputInfo** pVal) override;
    HRESULT put_OutputInfo(IOutputInfo* newVal) override;
    HRESULT get_ConnectTimeOut(SHORT* pVal) override;
    HRESULT put_ConnectTimeOut(SHORT newVal) override;
    HRESULT get_QueryTimeOut(SHORT* pVal) override;
    HRESULT put_QueryTimeOut(SHORT newVal) override;
    HRESULT get_UpdateTimeOut(SHORT* pVal) override;
    HRESULT put_UpdateTimeOut(SHORT newVal) override;
    HRESULT SetDirty(LONG fDirty) override;
    LONG DuplicateFrom(ICommandInfo* source);  // Duplicate, on a command source

    // The storage of one command (storage.cpp).
    HRESULT InitNewStorage(IStorage* stg);
    HRESULT LoadFromStorage(IStorage* stg);
    HRESULT SaveToStorage(IStorage* stg, BOOL sameAsLoad);
    bool ChildrenDirty();

    // The other member lists, one source file each.
    FRAME_OVERRIDES(ICOMMANDINFO_FORMS_MEMBERS)       // forms.cpp
    FRAME_OVERRIDES(ICOMMANDINFO_TABLES_MEMBERS)      // tables.cpp, joins.cpp, lists.cpp
    FRAME_OVERRIDES(ICOMMANDINFO_SELECT_MEMBERS)      // generation.cpp
    FRAME_OVERRIDES(ICOMMANDINFO_CONDITIONS_MEMBERS)  // conditions.cpp, generation.cpp
    FRAME_OVERRIDES(ICOMMANDINFO_VARIABLES_MEMBERS)   // variables.cpp, generation.cpp, union.cpp,
                                                      // commandtables.cpp
    FRAME_OVERRIDES(ICOMMANDINFO_DML_MEMBERS)         // dml.cpp

    // Fields without a property of their own here; the members that show
    // them are declared with their lists.
    ComPtr<IOutputInfo> m_OutputInfo;
    BSTR m_Comment;
    LONG m_Reserved = 0;
    SHORT m_FixedCellCount = 0;
    CComPtrArray<ITableInfo> m_Tables;
    CComPtrArray<IColumnInfo> m_Columns;
    std::vector<std::unique_ptr<JoinGroup>> m_JoinGroups;
    std::vector<OuterJoin> m_OuterJoins;
    CComPtrArray<IFormInfo> m_Forms;
    CComPtrArray<IExcelFormInfo> m_ExcelForms;
    std::vector<BSTR> m_VariableItems;
    std::vector<BSTR> m_LastVariableItems;
    std::vector<BSTR> m_VariableDisplays;
    std::vector<BSTR> m_SavedVariableItems;
    ULONG m_ColumnID = 0;
    ULONG m_VariableID = 0;
    LONG m_AllRead = 1;
    LONG m_SaveFlag = 0;
    std::vector<BSTR> m_ConditionHistory;
    // The command file holds its commands, so this link back does not count
    // (a counted one would keep both alive); it reads as null once the file
    // is gone.
    frame::ParentRef<IDispatch> m_CommandFilePtr;
    // The index of the file whose list holds this command, not owned.
    CommandNameListener* m_NameListener = nullptr;
    // Tells the index that the name was oldName before.
    void NameChanged(const BSTR& oldName);
    LONG m_UseConditionHistory = 0;
    BSTR m_CommandOwnerName;
    LONG m_UnionCounter = 0;
    LONG m_UnionQuery = 0;
    std::vector<BSTR> m_UnionParams;
    BSTR m_OrderBy{""};

    // Helpers shared by the member lists, one group per set of source files;
    // each group is written by the files it names.

    // -- base.cpp, storage.cpp, forms.cpp --

    // The command object behind an interface pointer, or null when p is not
    // a command of this library. The pointer lives as long as p's object.
    static CCommandInfo* FromInterface(IUnknown* p);
    bool QueryExtraInterface(REFIID riid, void** ppv) override;
    // The command or one of its parts changed, or it was marked for saving.
    bool NeedsSave() {
        return m_SaveFlag != 0 || IsDirtyDeep();
    }
    // The context of the command file that holds this command, if any.
    ComPtr<CommandContext> Context();
    // The collections of "Contents" after the header part, each from its
    // stream or storage (files from 0x704) or its numbered sub-storages.
    HRESULT LoadBody(IStorage* stg, IStream* contents, SHORT version);
    HRESULT SaveBody(IStorage* stg, IStream* contents, BOOL sameAsLoad);
    HRESULT LoadTables(IStorage* stg, IStream* contents, SHORT version);
    HRESULT LoadColumns(IStorage* stg, IStream* contents, SHORT version);
    HRESULT LoadJoinGroups(IStorage* stg, IStream* contents, SHORT version);
    HRESULT LoadOuterJoins(IStorage* stg, IStream* contents, SHORT version);
    HRESULT LoadForms(IStorage* stg, IStream* contents, SHORT version);
    HRESULT LoadExcelForms(IStorage* stg, IStream* contents, SHORT version);
    // The DATA_TYPE of column ColumnNo of table TableNo, 0 when unknown.
    DATA_TYPE JoinDataType(LONG tableNo, LONG columnNo);
    // Index of the form of Forms named name whose Type is (dataEntry ? 0 :
    // not 0), the last such; -1 when none.
    LONG FindForm(const BSTR& name, bool dataEntry);

    // -- tables.cpp, joins.cpp, lists.cpp --
    // The table at a table number; null for a number outside the list.
    ITableInfo* TableAt(LONG tableNo) const {
        return m_Tables.Peek(tableNo);
    }
    // The first table of the owner and name, as the statement builders look
    // it up (NEC RDB without an RDB product: by name alone); null when none.
    ComPtr<IDispatch> FindTable(const BSTR& owner, const BSTR& table);
    // Joins each NOT NULL key-like column of the table just added to the first
    // equal column of another table; the last join's result, 0 when none.
    LONG AddAutomaticJoin(LONG tableNo);
    // What forms show of a deleted item: elements of the forms of one type
    // that carry the ID (with the label linked to them), cells of spreadsheet
    // forms that show it.
    void DeleteFormObjectsByID(ULONG id, LONG formType, bool linked);
    void DeleteExcelItemsByID(ULONG id);
    // Moves every table number of the join and outer-join records to
    // newNumber[old]; numbers outside the map are left as they are.
    void RenumberJoinTables(const std::vector<LONG>& newNumber);
    // The group at a join number; null for an empty slot or a number outside
    // the list.
    JoinGroup* JoinGroupAt(LONG joinNo) const;
    void ClearJoins();
    void ClearOuterJoins();
    // 0 when every join group is linked to the others through shared tables,
    // -11 when not, -82 when there are more join slots than a command allows.
    LONG CheckJoinConnection() const;
    // The join groups by table and column number, an empty slot as an empty
    // group.
    std::vector<sql::JoinEntries> JoinEntriesOfGroups() const;
    static bool IsSameAsOuterJoin(const JoinGroup& group, const OuterJoin& outer);
    static void SwapOuterJoin(OuterJoin& outer);
    // mode 0: the lower table number first; mode 1: the higher first.
    static void NormalizeOuterJoin(OuterJoin& outer, LONG mode);
    // The first group holding both columns, with their last positions in it;
    // -1 when none.
    LONG FindJoinGroup(LONG t1, LONG c1, LONG t2, LONG c2, LONG* pos1, LONG* pos2) const;
    static void FindJoinColumns(const JoinGroup& group, LONG t1, LONG c1, LONG t2, LONG c2,
                                LONG* pos1, LONG* pos2);
    LONG FindOuterJoin(LONG t1, LONG c1, LONG t2, LONG c2) const;
    // Name and data type of column c of table t; null and TYPE_UNKNOWN when
    // there is no such column.
    void GetJoinColumnInfo(LONG t, LONG c, BSTR* name, DATA_TYPE* type);
    // Cuts group joinNo between the entries at pos and pos + 1.
    void CutJoinChain(LONG joinNo, LONG pos);

    // -- generation.cpp, snapshot.cpp, dml.cpp: the adapters of the statement
    // builders (sql/) --
    // The dialect of the command's kinds and quote character.
    sql::Dialect MakeDialect() const;
    // What the builders read of the command, taken from its objects now;
    // the entered values given, or the command's own.
    std::shared_ptr<sql::Command> TakeSnapshot(const std::vector<BSTR>* entered = nullptr);
    // Writes what a generation left for the command into its fields and
    // condition objects; ownEntered: the command's entered values were used.
    void WriteBack(const sql::Result& result, bool ownEntered = true);
    // GetSQL and GetSQL2 inside a generation already under way (the guard
    // knows the commands being generated), the statement built with the
    // given command file.
    sql::Result GenerateSelect(SHORT nFlag, LONG fUpdate, IDispatch* commandFile,
                               sql::CycleGuard& guard);
    // entered: values for this statement in place of the command's own,
    // which it then neither reads nor changes.
    // lockClause: the clause a run reads without locks by, or empty.
    sql::Result GenerateStatement(SHORT nFlag, LONG fUpdate, IDispatch* commandFile,
                                  sql::CycleGuard& guard,
                                  const std::vector<BSTR>* entered = nullptr,
                                  std::string_view lockClause = {});
    BSTR StatementWith(SHORT form, LONG forUpdate, IDispatch* commandFile,
                       const BSTR& values) override;
    BSTR StatementWith(SHORT form, LONG forUpdate, IDispatch* commandFile,
                       const std::vector<BSTR>& entered, std::string_view lockClause = {});
    // The entered values, which the command gives up (ClearVariableItem).
    std::vector<BSTR> TakeVariableItems() {
        return std::exchange(m_VariableItems, {});
    }
    // 0, or the check code of the last statement (sql::CheckCode): an entered
    // variable value that is no literal of its place, a command that reaches
    // itself again, a union member that names no command.
    SHORT m_ConditionCheck = 0;

    // -- conditions.cpp, variables.cpp, union.cpp, commandtables.cpp --
    // Text with its date markers expanded (the expansion GetFormatString answers).
    BSTR FormatParameter(const BSTR& param);
    // A list of variable texts joined with one TAB between entries.
    static BSTR JoinVariableTexts(const std::vector<BSTR>& list);
    // The entered values of a text of them: every piece ended by a TAB, an
    // empty one too; the piece after the last TAB when it holds something.
    static std::vector<BSTR> SplitVariableTexts(std::string_view text);
    // Writes value at place index of list, first filling it with empty texts.
    static void StoreVariableText(std::vector<BSTR>& list, std::size_t index, const BSTR& value);
    // A variable condition of the command and its variable ordinal.
    struct VariableCondition {
        ComPtr<IColumnInfo> column;
        ComPtr<IColumnCondition> condition;
        std::size_t ordinal = 0;
    };
    // User SQL: the variables are the markers of the text.
    bool IsUserSQL() const {
        return m_CommandKind != ZAN_COM_AUTO;
    }
    // The ordinal of the first variable condition (Variable 1) that carries
    // id; the id itself for user SQL.
    LONG VariableOrdinalFromID(LONG id);
    // Every condition whose Variable is not 0, column by column.
    std::vector<VariableCondition> VariableConditions();
    // The first variable condition that carries id; none for a negative id.
    std::optional<VariableCondition> FindVariableCondition(LONG id);
    // The number of variables: markers of a user SQL, variable conditions
    // otherwise.
    std::size_t VariableCount();
    // Stores value at the place of variable id in list; 1 when stored, 0 when
    // there is no such variable.
    LONG StoreVariableByID(std::vector<BSTR>& list, LONG id, const BSTR& value);
    // Names of the commands this command uses as tables (GetCommandTables):
    // through its items' tables, then its own tables, each once.
    std::vector<BSTR> CommandTableNames();

    // -- end of helpers --
};

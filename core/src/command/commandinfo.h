#pragma once
// The command class. Its interface is assembled from several member lists
// (core/commandinfo/*.h); each list is implemented in its own source file of
// this folder, all on the one set of fields declared here.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/columncondition.h"
#include "core/columninfo.h"
#include "core/commandinfo.h"
#include "core/excelform.h"
#include "core/forminfo.h"
#include "core/tableinfo.h"
#include "core/vantordata.h"
#include "frame/object.h"
#include "frame/ptrarray.h"

// One entry of a join group: a column of a table of the command.
struct JoinColumn {
    LONG TableNo = 0;   // index into the command's tables
    LONG ColumnNo = 0;  // index of the column within that table
    BSTR ColumnName;
    DATA_TYPE DataType = TYPE_UNKNOWN;
};

// An outer join between two table columns, its kind relative to the order held.
struct OuterJoin {
    LONG TableNo1 = 0;
    LONG ColumnNo1 = 0;
    LONG TableNo2 = 0;
    LONG ColumnNo2 = 0;
    OUTERJOIN_KIND OuterKind = OUTER_EQUAL;
};

// A join group; a slot of the command's group list may be empty (null).
using JoinGroup = std::vector<JoinColumn>;

class CCommandInfo final
    : public frame::Object<CCommandInfo, ICommandInfo, frame::ErrorInfo<ICommandInfo>,
                           frame::PersistStorageOf<CCommandInfo>,
                           frame::Events<CCommandInfo, DIID__ICommandInfoEvents>> {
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
    FRAME_OVERRIDES(ICOMMANDINFO_SELECT_MEMBERS)      // select.cpp, from.cpp
    FRAME_OVERRIDES(ICOMMANDINFO_CONDITIONS_MEMBERS)  // clauses.cpp, conditions.cpp, reference.cpp
    FRAME_OVERRIDES(ICOMMANDINFO_VARIABLES_MEMBERS)   // variables.cpp, datemarkers.cpp, union.cpp,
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
    // The data object of the command file that holds this command, if any.
    ComPtr<IVantorData> FileVantorData();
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

    // -- select.cpp, from.cpp --
    class TableAliasMap;  // command/select.h
    // Appends the name between two QuoteChar (bare with an empty QuoteChar).
    void AppendQuoted(std::string& text, std::string_view name) const;
    // Owners are written unless empty, and never on NEC RDB RIQS1.
    bool ShouldQualifyOwner(std::string_view owner) const;
    // Empties text, then writes the quoted owner (when written), "." and the
    // quoted table.
    void QualifiedTableName(std::string& text, std::string_view owner,
                            std::string_view table) const;
    // Empties text, then writes alias "." quoted column.
    void ColumnReference(std::string& text, std::string_view alias, std::string_view column) const;
    // The kind names computed select-list items with AS.
    bool SupportsColumnAlias() const;
    // One setting item's pieces of the statement, and the whole SELECT.
    struct SelectParts;  // command/select.h
    void BuildSelectItem(LONG index, SelectParts& parts);
    std::string BuildSelect(SHORT nFlag, LONG fUpdate);
    BSTR UserSQLText(SHORT nFlag);
    // The user policy forbids the item's table or column; such items are
    // left out of the statement (the command itself keeps them).
    bool IsPolicyHidden(IColumnInfo* item, IDispatch* data);
    // Commands used as tables or sub-queries lead back to this one, or to
    // another command on the way.
    bool HasCommandCycle();

    // Aliases, FROM and joins (from.cpp).
    struct ResolvedColumn;   // command/select.h
    struct OuterJoinGroups;  // command/select.h
    LONG BuildTableAliases(TableAliasMap& aliases, std::vector<bool>& hidden);
    LONG JoinGroupTableNames(std::vector<std::string>& names, const JoinGroup* group);
    LONG AliasJoinedTables(TableAliasMap& aliases, std::vector<const JoinGroup*>& selected);
    // " ( " the statement of the command of that name " ) "; empty when the
    // command is missing, is this one, or is being generated already.
    std::string CommandTableReference(std::string_view name);
    bool ResolveTableColumn(LONG tableNo, LONG columnNo, const TableAliasMap& aliases,
                            ResolvedColumn& out);
    std::string QualifiedNameOfTable(LONG tableNo);
    bool SplitQualifiedName(std::string_view name, std::string& owner, std::string& table) const;
    LONG BuildFromList(std::string& out, const TableAliasMap& map, std::vector<std::string>& tokens,
                       bool lock);
    LONG BuildOuterJoinFromText(std::string& out, const TableAliasMap& aliases,
                                std::vector<std::string>& tokens, bool lock);
    bool BuildOuterJoinChain(std::string& out, LONG firstTable, std::vector<bool>& visited,
                             const OuterJoinGroups& groups, const TableAliasMap& aliases);
    bool BuildJoinConditions(std::string& out, const std::vector<const JoinGroup*>& selected,
                             const TableAliasMap& aliases, bool sql92);
    bool IsOuterJoinGroup(const JoinGroup& group) const;
    bool IsOuterOptionalTable(std::string_view owner, std::string_view table);
    bool AllowsOuterJoinOperators() const;

    // -- clauses.cpp, conditions.cpp, reference.cpp --
    // WHERE tokens are "(", ")", the connectors " AND " and " OR ", and
    // condition terms, in the order BuildColumnCondition appends them.

    // Cleans and joins the WHERE tokens into out (appended); records the text
    // in the condition history when it is in use. True when the list held
    // tokens on entry, also when nothing was written (the list is then emptied).
    bool AssembleConditionTokens(std::string& out, std::vector<std::string>& tokens);
    // The column conditions and the condition history, appended to a WHERE
    // text that may already hold the join conditions (" AND " between parts).
    void AppendWhereConditions(std::string& where, std::vector<std::string>& tokens);
    // Appends the items with the separator between them; answers their number.
    static size_t JoinTexts(std::string& out, const std::vector<std::string>& items,
                            std::string_view separator);
    // " GROUP BY ", " HAVING ", " ORDER BY " and the items, when there are any.
    static size_t BuildGroupByClause(std::string& out, const std::vector<std::string>& items);
    static size_t BuildHavingClause(std::string& out, const std::vector<std::string>& terms);
    static size_t BuildOrderByClause(std::string& out, const std::vector<std::string>& items);
    // The lock clause at the end of a statement read for update.
    void AppendLockClause(std::string& out, LONG fUpdate, const std::string& lockColumn) const;
    // The hint written after each FROM item of a statement read for update
    // (not the count form); empty where the database takes none.
    std::string_view TableLockHint() const;
    // The operator words of condition codes 0 to 17; false for other codes
    // (text untouched).
    static bool GetOperatorText(std::string& out, SHORT code);
    // String literals of this type take the N prefix.
    bool UseNationalLiteral(DATA_TYPE type) const;
    // n tokens "(" (opening) or ")".
    static void AppendParentheses(std::vector<std::string>& tokens, LONG n, bool opening);
    // The conditions of one setting item, appended to the statement's WHERE
    // tokens: column is the item (IColumnInfo), columnText its expression in
    // front of every operator, hasTokens whether the statement's list held
    // tokens already, aliases the statement's alias map, variableCount the
    // running variable ordinal of the statement (read and advanced),
    // markerForm set for query form 4 (variables stay markers).
    void BuildColumnCondition(IDispatch* column, const std::string& columnText, bool hasTokens,
                              bool resolveReferences, const TableAliasMap& aliases,
                              LONG& variableCount, std::vector<std::string>& tokens,
                              bool markerForm);
    // The same on an item already read (command/conditions.h).
    struct ConditionColumn;
    void BuildConditionTokens(const ConditionColumn& column, const std::string& columnText,
                              bool hasTokens, bool resolveReferences, const TableAliasMap& aliases,
                              LONG& variableCount, std::vector<std::string>& tokens,
                              bool markerForm);
    // A HAVING term: the group function over item, with the setting's group
    // operator and parameter. False when there is no term.
    static bool BuildHavingTerm(std::string& out, IDispatch* setting, SHORT groupFunction,
                                const std::string& item);
    // "[#" item operator, the expanded default in "[!" "]" when there is one,
    // and "]" (appended).
    bool AppendVariableMarker(std::string& out, const std::string& item, const std::string& op,
                              const std::string& defaultText);
    // The value of the variable at ordinal: the entered one (entered set) or,
    // with useDefault, the expanded default, which is also shown as the
    // variable's display text. False when there is none (out untouched).
    bool GetVariableValueText(std::string& out, LONG ordinal, const std::string& defaultText,
                              bool useDefault, bool* entered = nullptr);
    // Ordinal and VariableID of the variable conditions, in Columns order.
    LONG VariableIDFromOrdinal(LONG ordinal);
    LONG VariableOrdinalFromID(LONG id);
    // The statement of another command of the file, for a sub-query. False
    // without a command file, when the name is no command, or the statement
    // is empty; true with an empty statement when no command has the name.
    bool GetCommandSQL(const std::string& name, std::string& sql);
    // The data object's UseDefaultValue; on without a command file or data
    // object.
    bool UseDefaultValueOfData();
    // The security policy's fixed conditions of a table, as tokens; prefix is
    // the table's alias (or empty).
    void AppendAliasConditions(const std::string& owner, const std::string& table,
                               const std::string& prefix, std::vector<std::string>& tokens);
    // Names of a reference text rewritten to the statement's aliases and
    // physical column names (reference.cpp).
    std::string ResolveReferenceText(std::string_view text, bool ownerQualified,
                                     const TableAliasMap& aliases);
    // The column that rest starts with in the command's table owner.table:
    // its physical name and what follows it. Without rest, remainder is the
    // owner and table joined. False when no column is found.
    bool SplitColumnReference(const std::string& owner, const std::string& table,
                              const std::optional<std::string>& rest, std::string& column,
                              std::optional<std::string>& remainder);
    // 0, or the check code of the last statement (conditions.h): an entered
    // variable value that is no literal of its place, a command that reaches
    // itself again, a union member that names no command.
    SHORT m_ConditionCheck = 0;

    // -- variables.cpp, datemarkers.cpp, union.cpp, commandtables.cpp --
    // Text with its date markers expanded (the expansion GetFormatString answers).
    BSTR FormatParameter(const BSTR& param);
    // A list of variable texts joined with one TAB between entries.
    static BSTR JoinVariableTexts(const std::vector<BSTR>& list);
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
    // The execution form of a user SQL: every variable marker replaced by
    // the entered value of its number (none when there is no entry), each
    // value used recorded in SavedVariableItems at that number. An entered
    // value inside quotes has its quotes doubled; one that stands bare must be
    // a literal. False, with out untouched, when a value is refused.
    bool ReplaceVariableMarkers(std::string* out);
    // Names of the commands this command uses as tables (GetCommandTables):
    // through its items' tables, then its own tables, each once.
    std::vector<BSTR> CommandTableNames();

    // -- dml.cpp --
    // The table of an INSERT, UPDATE or DELETE: owner and the table's name in
    // the database (TableOrgName of the command's table, when it has one).
    std::string DmlTableText(const BSTR& owner, const BSTR& table);
    // Owner and table of setting item 0; false without items.
    bool DmlItemTable(BSTR* owner, BSTR* table);
    // name=value, or name IS NULL for an empty value; false when the value
    // cannot be written safely.
    bool AppendKeyCondition(std::string& sql, std::string_view name, std::string_view value,
                            DATA_TYPE type);
    // The command's conditions, without aliases, for a set-wise UPDATE or
    // DELETE; nullopt when a value cannot be written safely.
    std::optional<std::string> SetWiseConditions();
    // Cleans the tokens of a set-wise statement's conditions.
    static std::vector<std::string> TidySetWiseTokens(std::vector<std::string> tokens);
    // A reference condition of the item names a column of another table.
    bool ReferencesAnotherTable(IColumnInfo* item);

    // -- end of helpers --
};

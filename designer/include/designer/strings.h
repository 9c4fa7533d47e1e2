#pragma once
// The control's string table and its module (caption of its message boxes).
#include <initializer_list>
#include <string>
#include <string_view>

#include "ui/module.h"

namespace designer {

inline constexpr UINT kIdsCommandList = 10015;
// Setting Mode on a command that cannot be changed: insertion, deletion and
// update, each for user SQL, joined tables and other reasons.
inline constexpr UINT kIdsInsertUserSql = 20033;
inline constexpr UINT kIdsInsertJoined = 20034;
inline constexpr UINT kIdsInsertOther = 20035;
inline constexpr UINT kIdsDeleteUserSql = 20036;
inline constexpr UINT kIdsDeleteJoined = 20037;
inline constexpr UINT kIdsDeleteOther = 20038;
inline constexpr UINT kIdsUpdateUserSql = 20039;
inline constexpr UINT kIdsUpdateJoined = 20040;
inline constexpr UINT kIdsUpdateOther = 20041;
// The message that refuses a mode (1 insertion, 2 and 3 deletion, else
// update) for a command CanUpdate answered `reason` for.
UINT UpdateRefusalId(SHORT mode, SHORT reason);
// The message of a CheckSQL result: the texts after this one for -1 to -12
// in order, 30044 for the policy's refusal; 0 for a command that passed and
// for results without a message.
inline constexpr UINT kIdsCheckBase = 20018;
UINT CheckSqlMessageId(SHORT result);

// The logon dialogs' missing entries, and a database name that would add keys
// to the connect option (our own).
inline constexpr UINT kIdsEnterDatabase = 20003;
inline constexpr UINT kIdsEnterStation = 20004;
inline constexpr UINT kIdsEnterServer = 20005;
inline constexpr UINT kIdsEnterUser = 20006;
inline constexpr UINT kIdsNoSysUser = 20075;

// Command files: opening, saving, passwords and the server name.
// The database tree's Oracle public-synonym pseudo-owner.
inline constexpr UINT kIdsPublicSynonym = 1008;
inline constexpr UINT kIdsOpenFilter = 1009;
inline constexpr UINT kIdsSaveFilter = 1040;
inline constexpr UINT kIdsItemDatabase = 10004;
inline constexpr UINT kIdsItemStation = 10005;
inline constexpr UINT kIdsItemServer = 10006;
inline constexpr UINT kIdsItemDataSource = 10007;
inline constexpr UINT kIdsTableNotFound = 20055;
inline constexpr UINT kIdsWrongPassword = 20057;
inline constexpr UINT kIdsReadOnlyNoChange = 20064;
inline constexpr UINT kIdsInUseNoChange = 20065;
inline constexpr UINT kIdsOpenReadOnly = 30016;
inline constexpr UINT kIdsOverwriteOlder = 30017;
inline constexpr UINT kIdsOtherServer = 30018;
// The standard file messages: a missing path, a denied read, any other
// failure to open.
inline constexpr UINT kIdpFailedToOpenDoc = 61697;
inline constexpr UINT kIdpFailedInvalidPath = 61729;
inline constexpr UINT kIdpFailedAccessRead = 61731;

// Command management: the checks of a command (20019 to 20030 are 20018 plus
// the check's code), registering, importing and union queries.
inline constexpr UINT kIdsCheckSqlBase = 20018;
inline constexpr UINT kIdsSelectOnly = 20047;
inline constexpr UINT kIdsOracleFile = 20048;
inline constexpr UINT kIdsNecFile = 20049;
inline constexpr UINT kIdsFujitsuFile = 20050;
inline constexpr UINT kIdsDb2File = 20051;
inline constexpr UINT kIdsOdbcFile = 20052;
inline constexpr UINT kIdsNoMacroCommands = 20084;
inline constexpr UINT kIdsSqlServerFile = 20901;
inline constexpr UINT kIdsUnionColumnCount = 20902;
inline constexpr UINT kIdsFormsInUserSql = 30004;
inline constexpr UINT kIdsUnusableItems = 30044;
inline constexpr UINT kIdsSqlEdited = 30031;
// Running a command: an output file without a name, a column shown twice
// outside the search mode, the record limit of a fetch.
inline constexpr UINT kIdsEnterOutputFile = 20002;
inline constexpr UINT kIdsSelectOnlyRun = 20046;
// The SQL dialog: the statement of another mode than the search, and the
// register button's name checks.
inline constexpr UINT kIdsInsertOnlyRun = 20070;
inline constexpr UINT kIdsDeleteOnlyRun = 20071;
inline constexpr UINT kIdsUpdateOnlyRun = 20072;
inline constexpr UINT kIdsEnterCommandName = 20032;
inline constexpr UINT kIdsOverwriteCommand = 30002;
inline constexpr UINT kIdsSameColumnTwice = 20063;
inline constexpr UINT kIdsRecordLimit = 20080;
// The designer's tables: no further table may be added to the command.
inline constexpr UINT kIdsTooManyTables = 20054;
// The search history: the toolbar's texts (status text, a line break, the
// tooltip) and the window's texts.
inline constexpr UINT kIdHistorySortAscending = 32811;
inline constexpr UINT kIdHistorySortDescending = 32812;
inline constexpr UINT kIdHistoryDelete = 32814;
// Output of results: the work file, a destination that cannot be written
// (our own), the programs the destinations name and the report page's title.
inline constexpr UINT kIdsNoWorkFile = 20086;
inline constexpr UINT kIdsOutputFileError = 20949;
inline constexpr UINT kIdsProgramIExplore = 129;
inline constexpr UINT kIdsProgram123 = 134;
inline constexpr UINT kIdsProgramChrome = 136;
// A program the output settings name that is not started, and why.
inline constexpr UINT kIdsProgramRefused = 20974;
inline constexpr UINT kIdsProgramNotAbsolute = 20975;
inline constexpr UINT kIdsProgramMissing = 20976;
inline constexpr UINT kIdsProgramNotFile = 20977;
inline constexpr UINT kIdsProgramNotExecutable = 20978;
inline constexpr const char* kSorelTitle = "ソレルレポート";
// Applying result edits: refusals, the questions and the report, and what
// stands after a failure on a driver that commits each statement (our own).
inline constexpr UINT kIdsNoKeyColumn = 20042;
inline constexpr UINT kIdsNoDeleteRecord = 20043;
inline constexpr UINT kIdsNothingToApply = 20044;
inline constexpr UINT kIdsNoInsertRecord = 20045;
inline constexpr UINT kIdsEmptyNotNull = 20068;
inline constexpr UINT kIdsNoUpdateValue = 20074;
inline constexpr UINT kIdsNothingDeleted = 20079;
inline constexpr UINT kIdsWillInsert = 30005;
inline constexpr UINT kIdsInserted = 30006;
inline constexpr UINT kIdsWillDelete = 30007;
inline constexpr UINT kIdsDeleted = 30008;
inline constexpr UINT kIdsWillUpdate = 30009;
inline constexpr UINT kIdsUpdated = 30010;
inline constexpr UINT kIdsDeleteAllRows = 30011;
inline constexpr UINT kIdsDeleteMatchingRows = 30012;
inline constexpr UINT kIdsUpdateAllRows = 30013;
inline constexpr UINT kIdsUpdateMatchingRows = 30014;
inline constexpr UINT kIdsKeyChanged = 30015;
inline constexpr UINT kIdsFewerRows = 30024;
inline constexpr UINT kIdsMoreRows = 30025;
inline constexpr UINT kIdsAppliedBeforeFailure = 20950;
inline constexpr UINT kIdsSchema = 1003;
inline constexpr UINT kIdsNameSuffix = 135;

// Importing records: the failed checks, the question about a failing
// record, the report, the record element of an XML file; and our own texts
// for a record cut inside quotes, a file in neither UTF-8 nor CP932 and a
// value holding a NUL.
inline constexpr UINT kIdsImportWrongType = 20067;
inline constexpr UINT kIdsImportNotNull = 20068;
inline constexpr UINT kIdsImportOverLength = 20069;
inline constexpr UINT kIdsImportRuleBroken = 20092;
inline constexpr UINT kIdsImportRecordError = 20087;
inline constexpr UINT kIdsXmlRecordRefused = 20085;
inline constexpr UINT kIdsImported = 10002;
inline constexpr UINT kIdsImportFailed = 10003;
inline constexpr UINT kIdsImportCutRecord = 20970;
inline constexpr UINT kIdsImportBadText = 20971;
// A value holding a NUL character, refused by the result set.
inline constexpr UINT kIdsImportNulValue = 20973;
// A table whose name a drag block cannot hold whole stays out of the drag.
inline constexpr UINT kIdsDragNameRefused = 20972;

// The report-viewer page: an HTML resource, filled by the template engine.
inline constexpr UINT kIdrReportPage = 229;
// The command panes: the command tree's folders, the command list's
// headings and cells, a table name too long, a table in use, deleting a
// form.
inline constexpr UINT kIdsCommandTables = 1014;
inline constexpr UINT kIdsCommandForms = 1015;
inline constexpr UINT kIdsCommandExcelForms = 1016;
inline constexpr UINT kIdsCommandProperties = 1017;
inline constexpr UINT kIdsTableName = 1004;
inline constexpr UINT kIdsTableExplanation = 1005;
inline constexpr UINT kIdsColumnName = 1006;
inline constexpr UINT kIdsColumnExplanation = 1007;
inline constexpr UINT kIdsDataType = 1018;
inline constexpr UINT kIdsSize = 1019;
inline constexpr UINT kIdsScale = 1020;
inline constexpr UINT kIdsNull = 1021;
inline constexpr UINT kIdsFormName = 1023;
inline constexpr UINT kIdsFormKind = 1024;
inline constexpr UINT kIdsRecordForm = 1031;
inline constexpr UINT kIdsVariableForm = 1032;
inline constexpr UINT kIdsYes = 1033;
inline constexpr UINT kIdsNo = 1034;
inline constexpr UINT kIdsBook = 1038;
inline constexpr UINT kIdsSheet = 1039;
inline constexpr UINT kIdsTableNameTooLong = 20076;
inline constexpr UINT kIdsTableInUse = 30019;
inline constexpr UINT kIdsDeleteForm = 30036;
// A name made unique with a number: "%s_%d" (string 135) filled in; a "%d"
// inside the name stays as it is.
std::string NumberedName(std::string_view base, int number);

inline constexpr const char* kControlModuleName = "VantorCtl";

// Fills the module's string table once per process.
void RegisterControlStrings();
ui::Module& ControlModule();
std::string ControlString(UINT id);
// The string with "%1", "%2"... replaced by the arguments in order.
std::string FormatControlString(UINT id, std::initializer_list<std::string_view> args);
// The control's message box while its messages show (DispMessage); a box
// not shown answers its default (IDYES for a question, else IDOK).
int ControlMessageBox(bool shown, UINT id, UINT type);
// The same with "%1" and "%2" filled in.
int ControlFormatBox(bool shown, UINT id, std::string_view one, std::string_view two, UINT type);

}  // namespace designer

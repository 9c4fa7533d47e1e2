/*
 * Describes the control's whole automation surface as preprocessor lists. Each group macro takes a
 * callback X and calls it once per member, passing a kind tag, a DISPID, a name, and either a type
 * or a parameter list. DVANTOR_MEMBERS strings the groups together, and the same list is handed to
 * both frame/dual.h generators, so the interface and its name-to-DISPID table cannot drift apart.
 * The form defaults need an adapter because their rows carry two extra columns. After the
 * interface come the event interface a host implements and a sink that ignores every event.
 */
#pragma once
// The query designer control's dispatch interface _DVantor, declared once as
// member lists (one per group of properties) from which both the vtable and
// the DISPID table are generated; and its event interface _DVantorEvents.
// BOOL values travel as LONG, colours (OLE_COLOR) as ULONG, fonts as font
// objects (designer/font.h).
#include "designer/guids.h"
#include "frame/dual.h"

using OLE_COLOR = ULONG;

// Database kind, logon behaviour and the two logon records.
#define DVANTOR_LOGON_MEMBERS(X)              \
    X(PROP, 1, DBKind, SHORT)                 \
    X(PROP, 49, RDBKind, SHORT)               \
    X(PROP, 48, LastServer, SHORT)            \
    X(PROP, 29, StartConnectDlg, LONG)        \
    X(PROP, 30, FixConnect, LONG)             \
    X(PROP, 32, Memory, LONG)                 \
    X(PROP, 53, MemorySet, LONG)              \
    X(PROP, 120, ShowMemorySet, LONG)         \
    X(PROP, 513, ConnectNoRetry, LONG)        \
    X(PROP, 503, AutoLogon, LONG)             \
    X(PROP, 323, SynonymType, SHORT)          \
    X(PROP, 324, PolicyFile, BSTR)            \
    X(PROP, 502, WebService, BSTR)            \
    X(PROP, 2, AutoLoginServer, BSTR)         \
    X(PROP, 3, AutoLoginUserID, BSTR)         \
    X(PROP, 4, AutoLoginPassword, BSTR)       \
    X(PROP, 127, AutoLoginRDB, SHORT)         \
    X(PROP, 128, AutoLoginAccountName, BSTR)  \
    X(PROP, 129, AutoLoginConnectionID, BSTR) \
    X(PROP, 130, AutoLoginRDBDir, BSTR)       \
    X(PROP, 131, AutoLoginRDBWorkFile, BSTR)  \
    X(PROP, 132, AutoLoginRDBSchema, BSTR)    \
    X(PROP, 54, MemoryServer, BSTR)           \
    X(PROP, 55, MemoryUser, BSTR)             \
    X(PROP, 56, MemoryRDB, SHORT)             \
    X(PROP, 57, MemoryAcntName, BSTR)         \
    X(PROP, 58, MemoryConnectionID, BSTR)     \
    X(PROP, 50, RDBDir, BSTR)                 \
    X(PROP, 51, RDBWorkFile, BSTR)            \
    X(PROP, 52, RDBSchema, BSTR)              \
    X(PROP, 622, ConnectOption, BSTR)         \
    X(PROP, 31, MemoryPassword, VARIANT)

// Connecting and disconnecting, and the lists the logon dialogs offer.
#define DVANTOR_CONNECT_MEMBERS(X)                                                               \
    X(METHOD, 145, Connect, LONG bUseMemory, LONG* pfRet)                                        \
    X(METHOD, 146, Disconnect, LONG* pfRet)                                                      \
    X(METHOD, 147, IsConnected, LONG* pfRet)                                                     \
    X(METHOD, 314, Connect2, LONG bUseMemory, LONG* pfRet)                                       \
    X(METHOD, 310, EncodePassword, const BSTR& bstrPassword, VARIANT* pvaPassword, LONG* plCode) \
    X(METHOD, 212, RegisterServerName, const BSTR& pszServerName, const BSTR& pszUserName)       \
    X(METHOD, 213, DeleteServerName)                                                             \
    X(METHOD, 358, IsIgnoreMemoryConnect, LONG* pfRet)

// Command file and commands.
#define DVANTOR_FILE_MEMBERS(X)          \
    X(PROP, 5, DefaultCommandFile, BSTR) \
    X(PROP, 6, DefaultCommandName, BSTR) \
    X(PROP, 7, DefaultFormName, BSTR)    \
    X(PROP, 9, FileAuthor, BSTR)         \
    X(PROP, 10, FileComment, BSTR)       \
    X(PROP, 11, FilePassword, BSTR)      \
    X(PROP, 12, FileDBName, BSTR)        \
    X(PROP, 13, FileHideTree, LONG)      \
    X(PROP, 105, ConfirmReadOnly, LONG)  \
    X(PROP, 356, CommandTreeName, BSTR)  \
    X(PROP, 341, MaxCommandName, SHORT)  \
    X(PROP, 342, MaxFormNum, SHORT)      \
    X(PROP, 340, ExtractCondition, LONG)

// Creating, opening, saving and inspecting command files.
#define DVANTOR_COMMANDFILE_MEMBERS(X)                                                             \
    X(METHOD, 148, NewCommandFile, LONG* pfRet)                                                    \
    X(METHOD, 149, OpenCommandFile, const BSTR& bstrFileName, LONG* pfReadOnly, SHORT* pnRet)      \
    X(METHOD, 150, SaveCommandFile, const BSTR& bstrFileName, LONG* pfRet)                         \
    X(METHOD, 151, IsExistPassword, const BSTR& bstrFileName, LONG* pfRet)                         \
    X(METHOD, 152, CheckPassword, const BSTR& bstrFileName, const BSTR& bstrPassword, LONG* pfRet) \
    X(METHOD, 153, IsFileModified, LONG* pfRet)                                                    \
    X(METHOD, 259, GetFileDBKind, const BSTR& bstrFileName, SHORT* pnRet)                          \
    X(METHOD, 271, GetFileProperty, const BSTR& bstrFileName, IDispatch** ppDispatch)              \
    X(METHOD, 277, SetFileDBName2, const BSTR& bstrFileName, const BSTR& bstrServer, LONG* pfRet)  \
    X(METHOD, 333, OpenCommandFile2, const BSTR& bstrFileName, LONG fReadOnly, SHORT* pnRet)       \
    X(METHOD, 334, GetOpenFileName, LONG fReadOnlyBox, LONG fOpen, const BSTR& bstrFileName,       \
      BSTR* pbstrRet)

// Designer view and behaviour.
#define DVANTOR_VIEW_MEMBERS(X)                       \
    X(PROP, 8, Mode, SHORT)                           \
    X(PROPGET, 122, Locked, LONG)                     \
    X(PROP, 16, HideTree, LONG)                       \
    X(PROP, 501, ViewStyle, SHORT)                    \
    X(PROP, 512, TableInfoViewStyle, SHORT)           \
    X(PROP, 306, SortTree, LONG)                      \
    X(PROP, 23, DispColumnNo, LONG)                   \
    X(PROP, 33, DispExplanation, LONG)                \
    X(PROP, 106, TableBackColor, OLE_COLOR)           \
    X(PROP, 107, DBTreeSize, LONG)                    \
    X(PROP, 108, TableWindowSize, LONG)               \
    X(PROP, 109, SettingWindowSize, LONG)             \
    X(PROP, 700, AutomaticJoin, LONG)                 \
    X(PROP, 359, OuterJoinCondition, LONG)            \
    X(PROP, 621, OuterJoinSQL92, LONG)                \
    X(PROP, 19, OptimizeNumber, LONG)                 \
    X(PROP, 307, DispMessage, LONG)                   \
    X(PROP, 316, DispVariableItemDialog, LONG)        \
    X(PROP, 28, EnableVariableItem, LONG)             \
    X(PROP, 509, VariableConditionDetaultValue, LONG) \
    X(PROP, -520, Appearance, SHORT)

// Query run and result data, and the result colours.
#define DVANTOR_RESULT_MEMBERS(X)              \
    X(PROP, 15, NoticeFetchCount, LONG)        \
    X(PROP, 20, ConnectTimeOut, SHORT)         \
    X(PROP, 21, QueryTimeOut, SHORT)           \
    X(PROP, 22, UpdateTimeOut, SHORT)          \
    X(PROP, 26, CheckNull, LONG)               \
    X(PROP, 27, DateFormat, BSTR)              \
    X(PROP, 25, CopyPrevRecord, LONG)          \
    X(PROP, 624, DatetimeAccuracy, LONG)       \
    X(PROP, 59, DataColor, OLE_COLOR)          \
    X(PROP, 60, SelectColor, OLE_COLOR)        \
    X(PROP, 61, InsertColor, OLE_COLOR)        \
    X(PROP, 62, DeleteColor, OLE_COLOR)        \
    X(PROP, 63, UpdateColor, OLE_COLOR)        \
    X(PROP, 126, SelectRecordColor, OLE_COLOR) \
    X(PROP, 64, InsertRecordColor, OLE_COLOR)  \
    X(PROP, 65, DeleteRecordColor, OLE_COLOR)  \
    X(PROP, 66, UpdateRecordColor, OLE_COLOR)  \
    X(PROP, 660, WarningRecordColor, OLE_COLOR)

// The grid's settings.
#define DVANTOR_SHEET_MEMBERS(X)           \
    X(PROP, 67, SheetDispLineNo, LONG)     \
    X(PROP, 68, SheetColumnWidth, SHORT)   \
    X(PROP, 69, SheetCursorRule, SHORT)    \
    X(PROP, 70, SheetTextColor, OLE_COLOR) \
    X(PROP, 71, SheetBackColor, OLE_COLOR) \
    X(PROP, 72, SheetFont, IDispatch*)     \
    X(PROP, 623, Ketakugiri, LONG)         \
    X(PROP, 510, FixedCell, LONG)          \
    X(PROP, 511, FixedCellCount, SHORT)

// The form control's element defaults and the selected elements' font and
// alignment: property of the control, its DISPID and type, and the form
// control's member (PROP a property; PAIR a pair of methods Get<member> and
// Set<member>). F is applied with X passed through.
#define DVANTOR_FORM_DEFAULTS(F, X)                                              \
    F(X, PROP, FormStaticFontFace, 73, BSTR, StaticFontFace)                     \
    F(X, PROP, FormStaticFontSize, 74, SHORT, StaticFontSize)                    \
    F(X, PROP, FormStaticFontItalic, 75, LONG, StaticFontItalic)                 \
    F(X, PROP, FormStaticFontWeight, 76, SHORT, StaticFontWeight)                \
    F(X, PROP, FormStaticTextColor, 77, OLE_COLOR, StaticTextColor)              \
    F(X, PROP, FormStaticHorAlign, 78, SHORT, StaticHorAlign)                    \
    F(X, PROP, FormStaticVerAlign, 79, SHORT, StaticVerAlign)                    \
    F(X, PROP, FormStaticBgColor, 80, OLE_COLOR, StaticBgColor)                  \
    F(X, PROP, FormStaticBorderColor, 81, OLE_COLOR, StaticBorderColor)          \
    F(X, PROP, FormStaticBorderThick, 82, SHORT, StaticBorderThick)              \
    F(X, PROP, FormStaticBorderStyle, 83, SHORT, StaticBorderStyle)              \
    F(X, PROP, FormStaticSize, 84, BSTR, StaticSize)                             \
    F(X, PROP, FormStaticPattern, 125, SHORT, StaticPattern)                     \
    F(X, PROP, FormStaticTextTurn, 320, LONG, StaticTextTurn)                    \
    F(X, PROP, FormEditFontFace, 85, BSTR, EditFontFace)                         \
    F(X, PROP, FormEditFontSize, 86, SHORT, EditFontSize)                        \
    F(X, PROP, FormEditFontItalic, 87, LONG, EditFontItalic)                     \
    F(X, PROP, FormEditFontWeight, 88, SHORT, EditFontWeight)                    \
    F(X, PROP, FormEditHorAlign, 89, SHORT, EditHorAlign)                        \
    F(X, PROP, FormEditSize, 90, BSTR, EditSize)                                 \
    F(X, PROP, FormEditTextColor, 118, OLE_COLOR, EditTextColor)                 \
    F(X, PROP, FormLineColor, 91, OLE_COLOR, LineColor)                          \
    F(X, PROP, FormLineThick, 92, SHORT, LineThick)                              \
    F(X, PROP, FormLineStyle, 93, SHORT, LineStyle)                              \
    F(X, PROP, FormLineSize, 94, BSTR, LineSize)                                 \
    F(X, PROP, FormRectBgColor, 95, OLE_COLOR, RectBgColor)                      \
    F(X, PROP, FormRectBorderColor, 96, OLE_COLOR, RectBorderColor)              \
    F(X, PROP, FormRectBorderThick, 97, SHORT, RectBorderThick)                  \
    F(X, PROP, FormRectBorderStyle, 98, SHORT, RectBorderStyle)                  \
    F(X, PROP, FormRectSize, 99, BSTR, RectSize)                                 \
    F(X, PROP, FormRectPattern, 119, SHORT, RectPattern)                         \
    F(X, PROP, FormImageRatio, 100, SHORT, ImageRatio)                           \
    F(X, PROP, FormImageSize, 101, BSTR, ImageSize)                              \
    F(X, PROP, FormDispColumnLength, 102, LONG, TitleColumnLength)               \
    F(X, PROP, FormDispColumnNo, 103, LONG, TitleItemNo)                         \
    F(X, PROP, FormDispMultiLine, 104, LONG, UseMultiLine)                       \
    F(X, PROP, FormGridOn, 121, LONG, GridOn)                                    \
    F(X, PROP, FormReadyObjectType, 123, SHORT, ReadyObjectType)                 \
    F(X, PAIR, FormSelectObjectFontFace, 111, BSTR, SelectObjectFontFace)        \
    F(X, PAIR, FormSelectObjectFontSize, 112, SHORT, SelectObjectFontSize)       \
    F(X, PAIR, FormSelectObjectWeight, 113, SHORT, SelectObjectWeight)           \
    F(X, PAIR, FormSelectObjectItalic, 114, SHORT, SelectObjectItalic)           \
    F(X, PAIR, FormSelectObjectAlignLeft, 115, SHORT, SelectObjectAlignLeft)     \
    F(X, PAIR, FormSelectObjectAlignCenter, 116, SHORT, SelectObjectAlignCenter) \
    F(X, PAIR, FormSelectObjectAlignRight, 117, SHORT, SelectObjectAlignRight)

// Bridges the six-column form-default rows to the four-column member shape: it calls the X it was
// passed with the kind forced to PROP and the member column dropped. A PAIR row therefore still
// reaches the interface as an ordinary property. For example, F(X, PAIR, FormSelectObjectFontFace,
// 111, BSTR, SelectObjectFontFace) becomes X(PROP, 111, FormSelectObjectFontFace, BSTR). The kind
// and member columns are not read here, so switching a row between PAIR and PROP never changes
// _DVantor.
#define DVANTOR_FORM_DEFAULT_AS_MEMBER(X, kind, name, dispid, T, member) X(PROP, dispid, name, T)

// The form control's settings; the four picture paths are write-only
// properties with a BOOL parameter, reached late through their own entries.
#define DVANTOR_FORM_MEMBERS(X)                                        \
    DVANTOR_FORM_DEFAULTS(DVANTOR_FORM_DEFAULT_AS_MEMBER, X)           \
    X(PROP, 124, DefaultFormFont, IDispatch*)                          \
    X(VTBL, 302, put_FormImageSelect, LONG fParam, const BSTR& newVal) \
    X(VTBL, 303, put_FormImageInsert, LONG fParam, const BSTR& newVal) \
    X(VTBL, 304, put_FormImageDelete, LONG fParam, const BSTR& newVal) \
    X(VTBL, 305, put_FormImageUpdate, LONG fParam, const BSTR& newVal)

// Output settings.
#define DVANTOR_OUTPUT_MEMBERS(X)              \
    X(PROP, 133, OutputKind, SHORT)            \
    X(PROP, 134, OutputDetail, SHORT)          \
    X(PROP, 135, OutputFormName, BSTR)         \
    X(PROP, 136, OutputExcelStringData, LONG)  \
    X(PROP, 137, OutputExcelForm, LONG)        \
    X(PROP, 138, OutputExcelFormName, BSTR)    \
    X(PROP, 139, OutputBrowserKind, SHORT)     \
    X(PROP, 140, OutputUserAppName, BSTR)      \
    X(PROP, 141, OutputUserAppFileType, SHORT) \
    X(PROP, 142, OutputFileName, BSTR)         \
    X(PROP, 143, OutputFileColumnName, LONG)   \
    X(PROP, 144, OutputFileAppend, LONG)       \
    X(PROP, 504, OutputZeroSuppress, LONG)     \
    X(PROP, 505, OutputFormPathName, BSTR)     \
    X(PROP, 506, OutputFolderName, BSTR)       \
    X(PROP, 507, OutputExecProgram, LONG)      \
    X(PROP, 508, OutputAfterAction, SHORT)     \
    X(PROP, 14, OutputInfo, IDispatch*)        \
    X(PROP, 110, TempOutputInfo, IDispatch*)

// Settings of the HTML result files and values kept for the host only.
#define DVANTOR_HOST_MEMBERS(X)            \
    X(PROP, 34, HTMLPageTitle, BSTR)       \
    X(PROP, 35, HTMLTableTitle, BSTR)      \
    X(PROP, 36, HTMLPageImage, BSTR)       \
    X(PROP, 37, HTMLAlign, SHORT)          \
    X(PROP, 38, HTMLBorder, SHORT)         \
    X(PROP, 39, HTMLSpace, SHORT)          \
    X(PROP, 40, HTMLPadding, SHORT)        \
    X(PROP, 41, HTMLTableImage, BSTR)      \
    X(PROP, 42, HTMLBackColor, OLE_COLOR)  \
    X(PROP, 43, HTMLTextColor, OLE_COLOR)  \
    X(PROP, 44, HTMLLinkColor, OLE_COLOR)  \
    X(PROP, 45, HTMLVLinkColor, OLE_COLOR) \
    X(PROP, 46, HTMLALinkColor, OLE_COLOR) \
    X(PROP, 47, HTMLTableColor, OLE_COLOR) \
    X(PROP, 17, DDETimeOut, SHORT)         \
    X(PROP, 18, AddColumnName, LONG)       \
    X(PROP, 24, AutoIME, LONG)

// Methods of the control object itself and of its events.
#define DVANTOR_OBJECT_MEMBERS(X)                                                     \
    X(METHOD, 602, SetManagingServer, const BSTR& bstrServer)                         \
    X(METHOD, 615, SetLogServer, const BSTR& bstrServer)                              \
    X(METHOD, 661, GetDevelopedFileName, const BSTR& bstrFileName, BSTR* pbstrResult) \
    X(METHOD, -552, AboutBox)

// Command management, command import and union queries.
#define DVANTOR_COMMAND_MEMBERS(X)                                                     \
    X(METHOD, 206, NewCommand, BSTR* pbstrCommandName, LONG* pfRet)                    \
    X(METHOD, 354, NewCommand2, const BSTR& pszCommandName, LONG* pfRet)               \
    X(METHOD, 207, RegisterCommand, const BSTR& pszCommandName, LONG* pfRet)           \
    X(METHOD, 208, DeleteCommand, const BSTR& pszCommandName, LONG* pfRet)             \
    X(METHOD, 209, SetCommand, const BSTR& pszCommandName, LONG* pfRet)                \
    X(METHOD, 315, SetCommand2, const BSTR& pszCommandName, LONG* pfRet)               \
    X(METHOD, 240, RenameCommand, const BSTR& pszOldName, const BSTR& pszNewName)      \
    X(METHOD, 241, IsCommandModified, LONG* pfRet)                                     \
    X(METHOD, 242, CancelCommandUpdate, SHORT* pnRet)                                  \
    X(METHOD, 243, SetCommandPos, SHORT nIndex, const BSTR& pszCommandName)            \
    X(METHOD, 234, GetCommandNum, SHORT* pnRet)                                        \
    X(METHOD, 235, GetCommandName, SHORT nIndex, BSTR* pbstrRet)                       \
    X(METHOD, 257, CheckCommandName, const BSTR& pszCommandName, LONG* pfRet)          \
    X(METHOD, 258, GetCommandKind, const BSTR& pszCommandName, SHORT* pnRet)           \
    X(METHOD, 217, CommandInfo)                                                        \
    X(METHOD, 256, GetVantorData, IDispatch** ppDispatch)                              \
    X(METHOD, 265, GetCommandFileName, BSTR* pbstrRet)                                 \
    X(METHOD, 357, RenameSchema, const BSTR& pszCommandFile, const BSTR& pszOldSchema, \
      const BSTR& pszNewSchema, LONG* pfRet)                                           \
    X(METHOD, 337, ImportCommand, const BSTR& pszCommandFile, LONG* pfRet)             \
    X(METHOD, 338, CanImportCommand, LONG* pfRet)                                      \
    X(METHOD, 650, NewUnionQuery, BSTR* pbstrCommandName, LONG fEdit, LONG* pfRet)

// Running a command.
#define DVANTOR_RUN_MEMBERS(X)                                                                     \
    X(METHOD, 201, QuerySQL, LONG fFetch, LONG* pfRet)                                             \
    X(METHOD, 205, CancelQuery)                                                                    \
    X(METHOD, 330, ReQuerySQL, LONG fFetch, LONG* pfRet)                                           \
    X(METHOD, 280, CanQuerySQL, LONG* pfRet)                                                       \
    X(METHOD, 281, CanQueryCount, LONG* pfRet)                                                     \
    X(METHOD, 331, IsEditSQL, LONG* pfRet)                                                         \
    X(METHOD, 202, QueryCount, LONG* plRet)                                                        \
    X(METHOD, 200, EditSQL, LONG* pfRet)                                                           \
    X(METHOD, 332, EditSQL2, LONG* pfRet)                                                          \
    X(METHOD, 355, CanEditSQL, LONG* pfRet)                                                        \
    X(METHOD, 251, GetVariableItemNum, SHORT* pnRet)                                               \
    X(METHOD, 252, SetVariableItem, const BSTR& pszVariable)                                       \
    X(METHOD, 308, GetVariableIDs, VARIANT* pvaVariableID, LONG* plRet)                            \
    X(METHOD, 309, GetVariableInfo, LONG lID, SHORT* pnType, BSTR* pbstrItem, BSTR* pbstrOperator, \
      BSTR* pbstrDefault, LONG* pfRet)                                                             \
    X(METHOD, 311, SetVariableItem2, LONG lID, const BSTR& pszVariable)

// Result mode: the display, record navigation and marking, questions about
// the result, sorting and the stack of result sets.
#define DVANTOR_RESULTMODE_MEMBERS(X)                                                           \
    X(METHOD, 154, EndQueryResult)                                                              \
    X(METHOD, 155, EndEditForm, LONG* pfRet)                                                    \
    X(METHOD, 203, ChangeDisplay, SHORT nKind, const BSTR& pszFormName, LONG* pfRet)            \
    X(METHOD, 214, MoveRecord, LONG lIndex, LONG* pfRet)                                        \
    X(METHOD, 215, MarkDeleteRecord, LONG* pfRet)                                               \
    X(METHOD, 216, InsertRecord, LONG* pfRet)                                                   \
    X(METHOD, 253, GetRecordNum, LONG* plRet)                                                   \
    X(METHOD, 254, GetQueryData, LONG lRecord, LONG lColumn, BSTR* pbstrRet)                    \
    X(METHOD, 255, GetRecordPos, LONG* plRet)                                                   \
    X(METHOD, 260, CanChangeMode, SHORT nMode, LONG* pfRet)                                     \
    X(METHOD, 264, GetUpdateRecordNum, LONG* plInsertNum, LONG* plUpdateNum, LONG* plDeleteNum) \
    X(METHOD, 266, GetDisplayMode, SHORT* pnRet)                                                \
    X(METHOD, 273, SheetInPlaceEdit)                                                            \
    X(METHOD, 278, SetQueryData, LONG lRecord, LONG lColumn, const BSTR& pszData, LONG* pfRet)  \
    X(METHOD, 279, CanAllDelete, LONG* pfRet)                                                   \
    X(METHOD, 290, GetCurrentText, BSTR* pbstrRet)                                              \
    X(METHOD, 291, IsSheetMultiSelected, LONG* pfRet)                                           \
    X(METHOD, 299, HideRecord, LONG* pfRet)                                                     \
    X(METHOD, 312, PushQueryData, LONG* pfRet)                                                  \
    X(METHOD, 313, PopQueryData, LONG* pfRet)                                                   \
    X(METHOD, 317, ColumnIDtoIndex, LONG lIndex, LONG* plRet)                                   \
    X(METHOD, 321, GetErrorText, BSTR* pbstrRet)                                                \
    X(METHOD, 322, ResetQueryData, LONG* pfRet)                                                 \
    X(METHOD, 325, SortResultSet, SHORT nDirection, LONG lColumnPos, LONG* pfRet)               \
    X(METHOD, 326, IsUpdateVantor, LONG* pfRet)                                                 \
    X(METHOD, 335, IsInsertVantor, LONG* pfRet)                                                 \
    X(METHOD, 336, IsDeleteVantor, LONG* pfRet)

// The host's editing and form commands, routed by display mode to the pane
// or hosted control that has the work; the table, item and join commands
// of the designer panes.
#define DVANTOR_ROUTING_MEMBERS(X)                                                            \
    X(METHOD, 172, CanUndo, BSTR* pbstrText, LONG* pfRet)                                     \
    X(METHOD, 173, Undo)                                                                      \
    X(METHOD, 174, CanRedo, BSTR* pbstrText, LONG* pfRet)                                     \
    X(METHOD, 175, Redo)                                                                      \
    X(METHOD, 176, CanCut, LONG* pfRet)                                                       \
    X(METHOD, 177, Cut)                                                                       \
    X(METHOD, 178, CanCopy, LONG* pfRet)                                                      \
    X(METHOD, 179, Copy)                                                                      \
    X(METHOD, 180, CanPaste, LONG* pfRet)                                                     \
    X(METHOD, 181, Paste)                                                                     \
    X(METHOD, 182, CanDelete, LONG* pfRet)                                                    \
    X(METHOD, 183, Delete)                                                                    \
    X(METHOD, 293, CanSelectAll, LONG* pfRet)                                                 \
    X(METHOD, 184, SelectAll)                                                                 \
    X(METHOD, 185, FindString, const BSTR& pszText, LONG fCase, LONG fWidth, LONG fDirection, \
      LONG fSelection, LONG* pfRet)                                                           \
    X(METHOD, 186, ReplaceString, const BSTR& pszFind, const BSTR& pszReplace, LONG fCase,    \
      LONG fWidth, LONG fDirection, LONG fSelection, LONG fAll, SHORT* pnRet)                 \
    X(METHOD, 288, ShowColumnItemList)                                                        \
    X(METHOD, 187, CanNewForm, const BSTR& pszFormName, LONG* pfRet)                          \
    X(METHOD, 188, NewForm, const BSTR& pszFormName)                                          \
    X(METHOD, 318, CanNewVariableForm, const BSTR& pszFormName, LONG* pfRet)                  \
    X(METHOD, 319, NewVariableForm, const BSTR& pszFormName)                                  \
    X(METHOD, 189, CanOpenForm, LONG* pfRet)                                                  \
    X(METHOD, 190, OpenForm, const BSTR& pszCommandName, const BSTR& pszFormName)             \
    X(METHOD, 191, CanRegisterForm, LONG* pfRet)                                              \
    X(METHOD, 192, RegisterForm)                                                              \
    X(METHOD, 193, CanRegisterAsForm, LONG* pfRet)                                            \
    X(METHOD, 194, RegisterAsForm, const BSTR& pszFormName)                                   \
    X(METHOD, 195, CanDeleteForm, LONG* pfRet)                                                \
    X(METHOD, 196, DeleteForm)                                                                \
    X(METHOD, 197, CheckFormName, const BSTR& pszCommandName, const BSTR& pszFormName,        \
      LONG* pfRet)                                                                            \
    X(METHOD, 270, CanSetupFormProperty, LONG* pfRet)                                         \
    X(METHOD, 199, SetFormProperty)                                                           \
    X(METHOD, 222, CanAlignObject, LONG* pfRet)                                               \
    X(METHOD, 223, AlignObject, SHORT nKind)                                                  \
    X(METHOD, 224, CanArrangeObject, LONG* pfRet)                                             \
    X(METHOD, 225, ArrangeObject, SHORT nKind)                                                \
    X(METHOD, 228, CanSetObjectSize, LONG* pfRet)                                             \
    X(METHOD, 229, SetObjectSize, SHORT nKind)                                                \
    X(METHOD, 226, CanSetObjectOrder, LONG* pfRet)                                            \
    X(METHOD, 233, FormTest)                                                                  \
    X(METHOD, 272, CanFormTest, BSTR* pbstrText, LONG* pfRet)                                 \
    X(METHOD, 289, CanFormTabOrder, BSTR* pbstrText, LONG* pfRet)                             \
    X(METHOD, 274, GetEditFormName, BSTR* pbstrRet)                                           \
    X(METHOD, 296, GetFormCurrentCommandName, BSTR* pbstrRet)                                 \
    X(METHOD, 292, IsFormEnabled, LONG* pfRet)                                                \
    X(METHOD, 298, FormQueryClose, LONG* pfRet)                                               \
    X(METHOD, 297, CanOpenFormProperty, LONG* pfRet)                                          \
    X(METHOD, 198, InsertFormObject, SHORT nType)                                             \
    X(METHOD, 263, CanInsertFormObject, LONG* pfRet)                                          \
    X(METHOD, 227, SetObjectOrder, SHORT nOrder)                                              \
    X(METHOD, 230, AutoLayout)                                                                \
    X(METHOD, 231, SetTabOrder)                                                               \
    X(METHOD, 232, AutoTabOrder)                                                              \
    X(METHOD, 267, FormSetupGrid)                                                             \
    X(METHOD, 268, FormCheckGrid)                                                             \
    X(METHOD, 269, FormIsCheckedGrid, LONG* pfRet)                                            \
    X(METHOD, 286, CanSetFontProperty, LONG* pfRet)                                           \
    X(METHOD, 287, IsSelectObject, LONG* pfRet)                                               \
    X(METHOD, 294, CanFormSetupLayout, LONG* pfRet)                                           \
    X(METHOD, 236, GetFormNum, SHORT* pnRet)                                                  \
    X(METHOD, 237, GetFormName, SHORT nIndex, BSTR* pbstrRet)                                 \
    X(METHOD, 238, GetExcelFormNum, SHORT* pnRet)                                             \
    X(METHOD, 239, GetExcelFormName, SHORT nIndex, BSTR* pbstrRet)                            \
    X(METHOD, 295, IsExcelFormEnabled, LONG* pfRet)                                           \
    X(METHOD, 210, EditForm)                                                                  \
    X(METHOD, 211, EditExcelForm)                                                             \
    X(METHOD, 156, CanInsertTable, LONG* pfRet)                                               \
    X(METHOD, 157, InsertTable, LONG* pfRet)                                                  \
    X(METHOD, 158, CanDeleteTable, LONG* pfRet)                                               \
    X(METHOD, 159, DeleteTable, LONG* pfRet)                                                  \
    X(METHOD, 244, GetTableNum, SHORT* pnRet)                                                 \
    X(METHOD, 245, GetTableName, SHORT nIndex, BSTR* pbstrRet)                                \
    X(METHOD, 246, SetTablePos, SHORT nIndex, const BSTR& pszTableName)                       \
    X(METHOD, 261, SetTableColor, SHORT nIndex, OLE_COLOR colorTable)                         \
    X(METHOD, 262, GetTableColor, SHORT nIndex, OLE_COLOR* pRet)                              \
    X(METHOD, 616, ArrangeTablePos)                                                           \
    X(METHOD, 617, CanArrangeTablePos, LONG* pfRet)                                           \
    X(METHOD, 618, SaveTablePos)                                                              \
    X(METHOD, 619, CanSaveTablePos, LONG* pfRet)                                              \
    X(METHOD, 613, SaveJoinWndTablePos)                                                       \
    X(METHOD, 614, SaveSheetColumnWidth)                                                      \
    X(METHOD, 601, SetWindowSize, LONG lWidth, LONG lHeight, LONG bMaximized)                 \
    X(METHOD, 160, CanInsertItem, LONG* pfRet)                                                \
    X(METHOD, 161, InsertItem, LONG* pfRet)                                                   \
    X(METHOD, 162, CanDeleteAllItems, LONG* pfRet)                                            \
    X(METHOD, 163, DeleteAllItems, LONG* pfRet)                                               \
    X(METHOD, 164, CanDeleteAllSettings, LONG* pfRet)                                         \
    X(METHOD, 165, DeleteAllSettings, LONG* pfRet)                                            \
    X(METHOD, 166, CanDeleteItem, LONG* pfRet)                                                \
    X(METHOD, 167, DeleteItem, LONG* pfRet)                                                   \
    X(METHOD, 168, CanDeleteItemSetting, LONG* pfRet)                                         \
    X(METHOD, 169, DeleteItemSetting, LONG* pfRet)                                            \
    X(METHOD, 247, GetColumnNum, LONG fShowOnly, SHORT* pnRet)                                \
    X(METHOD, 248, GetColumnName, SHORT nIndex, LONG fShowOnly, BSTR* pbstrRet)               \
    X(METHOD, 249, GetItemName, SHORT nIndex, LONG fShowOnly, BSTR* pbstrRet)                 \
    X(METHOD, 250, GetItemNameList, LONG fShowOnly, BSTR* pbstrRet)                           \
    X(METHOD, 300, GetColumnPos, LONG* plRet)                                                 \
    X(METHOD, 275, MoveToFirstItem, LONG* pfRet)                                              \
    X(METHOD, 276, MoveToLastItem, LONG* pfRet)                                               \
    X(METHOD, 170, CanSetTableJoin, LONG* pfRet)                                              \
    X(METHOD, 171, SetTableJoin, SHORT nJoinKind, LONG* pfRet)                                \
    X(METHOD, 282, CanCancelTableJoin, LONG* pfRet)                                           \
    X(METHOD, 283, CancelTableJoin, LONG* pfRet)                                              \
    X(METHOD, 284, CanCancelTableJoinAll, LONG* pfRet)                                        \
    X(METHOD, 285, CancelTableJoinAll, LONG* pfRet)                                           \
    X(METHOD, 610, CanShowTableJoinInfo, LONG* pfRet)                                         \
    X(METHOD, 609, ShowTableJoinInfo)                                                         \
    X(METHOD, 612, CanShowTableJoin, LONG* pfRet)                                             \
    X(METHOD, 611, ShowTableJoin)                                                             \
    X(METHOD, 608, ShowComment)

// The search history.
#define DVANTOR_HISTORY_MEMBERS(X)                \
    X(METHOD, 327, AddHistory, LONG* pfRet)       \
    X(METHOD, 328, ShowHistory, LONG* pfRet)      \
    X(METHOD, 329, IsVisibleHistory, LONG* pfRet) \
    X(METHOD, 344, GetHistoryCount, LONG* plRet)

// Menu-macro files, and the small questions of the same group.
#define DVANTOR_MACRO_MEMBERS(X)                                                       \
    X(METHOD, 345, OpenMacroFile, const BSTR& bstrFileName, LONG* pfRet)               \
    X(METHOD, 346, GetMacros, VARIANT* pvaTitles, LONG* plRet)                         \
    X(METHOD, 347, SetMacro, const BSTR& pszTitle, LONG* pfRet)                        \
    X(METHOD, 348, MacroHasChildren, const BSTR& pszTitle, LONG* pfRet)                \
    X(METHOD, 349, GoForward, LONG fEditWithoutPolicy, LONG fRunThisPage, LONG* pfRet) \
    X(METHOD, 350, GoBack, LONG* pfRet)                                                \
    X(METHOD, 352, IsVantorMacro, const BSTR& bstrFileName, LONG* pfRet)               \
    X(METHOD, 603, GetMacroFileDBKind, const BSTR& bstrFileName, SHORT* pnRet)         \
    X(METHOD, 620, GetMacroFileAutoLogon, const BSTR& bstrFileName, LONG* pfRet)       \
    X(METHOD, 339, IsAutoMacroMode, LONG* pfRet)                                       \
    X(METHOD, 343, UnlockSelect, LONG* pfRet)                                          \
    X(METHOD, 351, IsHideDBTree, LONG* pfRet)                                          \
    X(METHOD, 353, IsSubqueryCommand, const BSTR& pszCommandName, LONG* pfRet)

// Output of results to files, the clipboard and outside programs, and the
// macro command's run.
#define DVANTOR_OUTPUT_RUN_MEMBERS(X)                                                     \
    X(METHOD, 221, Export, IDispatch* pDispatch, LONG fOutputAll, LONG* pfRet)            \
    X(METHOD, 220, CanExport, LONG* pfRet)                                                \
    X(METHOD, 605, GetCommandOutputKind, const BSTR& pszName, SHORT* pnRet)               \
    X(METHOD, 606, GetMacroOutputKind, const BSTR& pszName, SHORT* pnRet)                 \
    X(METHOD, 604, ExecutePlotviaQuarn, SHORT nParam, const BSTR& pszPath, LONG* pfRet)   \
    X(METHOD, 607, OutputRowHeaderForPLOTVIA, const BSTR& lpszFolder, LONG* pfRet)        \
    X(METHOD, 301, TaviExecute, SHORT nOutput, const BSTR& pszBook, const BSTR& pszSheet, \
      SHORT nRow, SHORT nColumn, LONG fColumnName, const BSTR& pszCommandFile,            \
      const BSTR& pszCommand, const BSTR& pszValiable, const BSTR& pszSQL, LONG* pfRet)
// Writing the edits of a result back to the database.
#define DVANTOR_EDITS_MEMBERS(X) X(METHOD, 204, UpdateSQL, LONG* pfRet)

// Importing records from CSV, tab-separated and XML files.
#define DVANTOR_IMPORT_MEMBERS(X)          \
    X(METHOD, 218, CanImport, LONG* pfRet) \
    X(METHOD, 219, Import, SHORT nKind, LONG fHeader, const BSTR& pszPathName, LONG* pfRet)

// Joins the twenty groups into the one list that both generators below receive. A new property or
// method goes into exactly one group and nowhere else. The group order decides the order in which
// entries are expanded, so moving an entry or a group changes the order of the generated members.
// That order is not DISPID order: within the logon group the numbers already run 1, 49, 48, 29.
// IDispatch tells members apart by DISPID, so a new entry needs a number no group uses. The two
// negative numbers, -520 for Appearance and -552 for AboutBox, are the standard OLE stock DISPIDs
// for those members.
#define DVANTOR_MEMBERS(X)         \
    DVANTOR_LOGON_MEMBERS(X)       \
    DVANTOR_CONNECT_MEMBERS(X)     \
    DVANTOR_FILE_MEMBERS(X)        \
    DVANTOR_COMMANDFILE_MEMBERS(X) \
    DVANTOR_VIEW_MEMBERS(X)        \
    DVANTOR_RESULT_MEMBERS(X)      \
    DVANTOR_SHEET_MEMBERS(X)       \
    DVANTOR_FORM_MEMBERS(X)        \
    DVANTOR_OUTPUT_MEMBERS(X)      \
    DVANTOR_HOST_MEMBERS(X)        \
    DVANTOR_OBJECT_MEMBERS(X)      \
    DVANTOR_COMMAND_MEMBERS(X)     \
    DVANTOR_RUN_MEMBERS(X)         \
    DVANTOR_RESULTMODE_MEMBERS(X)  \
    DVANTOR_ROUTING_MEMBERS(X)     \
    DVANTOR_HISTORY_MEMBERS(X)     \
    DVANTOR_MACRO_MEMBERS(X)       \
    DVANTOR_OUTPUT_RUN_MEMBERS(X)  \
    DVANTOR_EDITS_MEMBERS(X)       \
    DVANTOR_IMPORT_MEMBERS(X)

// DVANTOR_MEMBERS is passed by name without parentheses, so the preprocessor leaves it unexpanded
// here and the frame macro can apply it to a callback of its own choosing. Writing
// DVANTOR_MEMBERS(...) here would hand over one fixed expansion instead. This line builds the
// interface _DVantor from every entry of the list.
FRAME_DUAL_INTERFACE(_DVantor, DVANTOR_MEMBERS);
// Fed the same list as the line above, so each interface member has its DISPID entry and each
// entry its member. A member added to any group appears in both without touching either line.
FRAME_DISPATCH_TABLE(_DVantor, DVANTOR_MEMBERS)

// The control's events, in the order of their DISPIDs (1 to 7, 101, 102).
// The host implements it and hands it to CVantorCtrl::Advise; no event
// returns a value.
struct _DVantorEvents {
    // Ties the sink type to DIID__DVantorEvents from designer/guids.h, so code holding only the
    // type can name the interface id as _DVantorEvents::kIid.
    static constexpr IID kIid = DIID__DVantorEvents;
    // Virtual so that, if a sink is destroyed through a _DVantorEvents pointer, the host's derived
    // destructor runs too.
    virtual ~_DVantorEvents() = default;
    // DISPID 1. Every event here is pure virtual, so a host deriving directly from _DVantorEvents
    // must define all nine, while a host deriving from DVantorEventsIgnored defines only those it
    // follows.
    virtual void Fetch(LONG lCount) = 0;
    // DISPID 2. It takes two LONG values, the state first and the count second; no value comes
    // back to the control.
    virtual void FetchEnd(LONG fState, LONG lCount) = 0;
    // DISPID 3. The name arrives as a reference to the caller's BSTR, and under the COM rule for
    // in-parameters the caller keeps ownership. A sink that stores the name past the call must
    // copy it, for example with SysAllocString, and must not free it.
    virtual void CommandChange(const BSTR& pszCommandName) = 0;
    // DISPID 4. It takes no argument, like SelChangeObject, EditForm and EditExcelForm.
    virtual void BeginQuery() = 0;
    // DISPID 5. lRecord is a LONG, the same type as the record index that MoveRecord takes and
    // GetRecordPos reports in the interface above.
    virtual void ChangeCurrentRecord(LONG lRecord) = 0;
    // DISPID 6. The number comes as a LONG, the same type GetRecordNum reports through plRet.
    virtual void ChangeRecordNum(LONG lRecordNum) = 0;
    // DISPID 7, the end of the contiguous run. A new event must be declared here in DISPID order
    // and given an empty override in DVantorEventsIgnored as well.
    virtual void SelChangeObject() = 0;
    // DISPID 101, after a gap from 7. _DVantor also has a method EditForm (DISPID 210); the two
    // live in different interfaces, so this one is a notification the host receives and that one
    // is a call the host makes.
    virtual void EditForm() = 0;
    // DISPID 102. It pairs with EditForm in the same way: _DVantor's EditExcelForm method is
    // DISPID 211.
    virtual void EditExcelForm() = 0;
};

// A host's sink that lets every event pass; a host overrides those it
// follows.
struct DVantorEventsIgnored : _DVantorEvents {
    // Every override has an empty body and unnamed parameters, so arguments are dropped without
    // being read. None is final, so a host's own override replaces it. If an event is added to
    // _DVantorEvents without a matching empty override here, this struct becomes abstract, and
    // every host deriving from it fails to compile until it defines the new event.
    void Fetch(LONG) override {}
    void FetchEnd(LONG, LONG) override {}
    // The BSTR is never read here, so the name's lifetime does not matter; a host override that
    // keeps the name must copy it.
    void CommandChange(const BSTR&) override {}
    void BeginQuery() override {}
    void ChangeCurrentRecord(LONG) override {}
    void ChangeRecordNum(LONG) override {}
    void SelChangeObject() override {}
    void EditForm() override {}
    void EditExcelForm() override {}
};

#pragma once
// The page generators' base: entry points and dispatch, the page skeletons
// (document start, head, body start, header and footer), the main and
// smartphone menu pages, the shared fragments, and the names and paths of
// page files. Generators are functions of explicit inputs: the page, its
// place in the tree, the format and the context of one generation. They
// never change the page: what a generation overrides lives in the context.
// Texts are UTF-8; the writer of a page turns them into CP932.
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/hresult.h"
#include "com/types.h"
#include "com/variant.h"
#include "web/srccode.h"

namespace webpages {

// Code kinds of the generators, and the CodeType of GenerateCsvOutCode.
inline constexpr long kCodeHtml = 0;
inline constexpr long kCodeAsp = 1;
inline constexpr long kCodeJsp = 2;
inline constexpr long kCsvCodeHtml = 0;
inline constexpr long kCsvCodeAsp = 1;
inline constexpr long kCsvCodeAspX = 2;
inline constexpr long kCsvCodeJsp = 3;

// PageTypeEnum.
inline constexpr long kPageMain = 0;
inline constexpr long kPageLogon = 1;
inline constexpr long kPageCondition = 2;
inline constexpr long kPageResult = 3;
// OutputTypeEnum, as far as the dispatch tells them apart.
inline constexpr long kOutputList = 0;
inline constexpr long kOutputForm = 1;
inline constexpr long kOutputExcel = 2;
inline constexpr long kOutputCsv = 3;
inline constexpr long kOutputText = 8;
inline constexpr long kOutputXml = 10;
inline constexpr long kOutputReport = 12;
// CommandTypeEnum.
inline constexpr long kCmdQuery = 0;
inline constexpr long kCmdInsert = 1;
inline constexpr long kCmdDelete = 2;
inline constexpr long kCmdUpdate = 3;
// Database kinds the labels and the connect option tell apart.
inline constexpr long kDbNec = 2;
inline constexpr long kDbFujitsu = 3;
inline constexpr long kDbSqlServer = 7;
// JSP jobs.
inline constexpr long kJobViewChange = 0;
inline constexpr long kJobLogin = 1;
inline constexpr long kJobCond = 2;
inline constexpr long kJobQuery = 3;
inline constexpr long kJobInsert = 5;
inline constexpr long kJobUpdate = 6;
inline constexpr long kJobDelete = 7;

// The page's Html object.
struct HtmlSpec {
    OLE_COLOR backColor = 0xFFFFFF;
    OLE_COLOR textColor = 0;
    OLE_COLOR borderColor = 0;
    long border = 0, cellSpacing = 0, cellPadding = 0;
    bool noWrap = false;
    std::string backImage;
    // HTML the user wrote: inserted as it is.
    std::string header, footer;
};

// A page's fields as the generators read them: the stored values (DoConnect
// as stored, not as the getter answers it), its Html object, its CSS rules
// written for its own sub-folder, and the options only generators use.
struct PageSpec {
    long id = 0, commandId = 0, commandType = 0, pageType = 0, framePattern = 0, outputType = 0;
    long dbKind = 0, rdbKind = -1, maxRecords = 0, numOfPage = 0, csvType = 0, decodeKey = 0;
    long afterProcess = 0, attribute = 0;
    bool login = false, loginDriver = false, loginDb = false, loginUser = true;
    bool loginPassword = true, loginAccount = false, loginDatabase = false;
    bool doConnect = false, useScript = true, useCss = false, newWindow = false;
    bool linkBackPage = false, outputCharData = false, outputColumnName = true, cookie = false;
    std::string title, commandFile, commandName, driver, serverUrl, server, userId, password;
    std::string account, connectionId, rdbDir, rdbWorkFile, schema, dateFormat, databaseName;
    std::string formName, excelFormName, fileName, subFolder, workFilename, formPath, noResultMsg;
    std::vector<std::string> imageFiles, imageFolders;
    HtmlSpec html;
    std::vector<std::string> cssRules;
    std::vector<std::string> outerCssFiles;
    bool aspX = false;
    std::string managingServer, logServer;
    // Its condition variables in order, each with its map position: what a
    // list row's link to this page passes.
    std::vector<std::pair<long, long>> conditionMap;
};

// The page's place in the tree: its first child, other pages by id (the
// first page with that id below the page) and its condition map.
struct PageTree {
    std::optional<PageSpec> firstChild;
    std::function<std::optional<PageSpec>(long id)> firstChildOf;
    std::vector<std::pair<long, long>> conditions;  // variable id, source position
};

// The web document's Format: link colours, target frame, the document-wide
// Html object's picture, the style block of the page's Html object and the
// button captions.
struct FormatSpec {
    OLE_COLOR hyperLink = 0, hyperLinked = 0;
    std::string target;
    std::string backImage;
    std::string styleBlock;
    std::vector<std::string> buttonCaptions;
};

// Smartphone.ini as the menu page reads it.
struct SmartphoneSpec {
    std::string headLinks;
    std::string listviewTag = "ul";
    std::string transition = "none";
    bool dataInset = true;
    bool showDialog = true;
    // What the smartphone list preview reads besides.
    std::string dataRole = "listview";
    std::string dataTheme = "b";
    std::string listviewOption, collapsibleOption;
    bool dataFilter = false;
    bool listviewNextPage = false;
};
SmartphoneSpec ReadSmartphoneSpec();

// One generation: its code kind, the JSP pages' folder, the ASP.NET
// directive already written into this text, and the overrides that the
// dispatch makes for one call.
struct GenContext {
    long codeKind = kCodeHtml;
    std::string jspPath;
    bool directiveWritten = false;
    SmartphoneSpec smartphone;
    int logPixels = 96;
    std::optional<long> numOfPage;
    std::optional<bool> doConnect;
    std::optional<long> maxRecords;
    // Script variables this text has declared, in lower case (VBScript does
    // not tell case apart): a name is declared once per page.
    std::set<std::string> declared;
};

// What the record and result pages read of the page's command: its columns
// and the ids of its condition variables.
struct CommandColumn {
    std::string caption;
    // A caption that was no text reads as empty; list previews skip it.
    bool captionIsText = true;
    std::string realName;
    long size = 0;
    // The column's DATA_TYPE; 0 where the command cannot tell it unconnected
    // (user SQL).
    long dataType = 0;
    std::string defaultValue;
    long id = -1;
    // Empty without select values, else the [field][row] array.
    VARIANT selectValues;
    long selectRows = 0;
    // The command whose rows give the choices at run time; empty when fixed.
    std::string dynamicCommand;
};
struct CommandColumns {
    // False when the captions could not be read at all.
    bool captionsRead = true;
    std::vector<CommandColumn> columns;
    std::vector<long> variableIds;
    // The index of the column with that id; -1 without one.
    long IndexOfId(long id) const;
};
// Reads the command's columns (the displayed ones with `visibleOnly`); a
// failure's HRESULT ends the generation.
using ColumnReader =
    std::function<HRESULT(const PageSpec& page, bool visibleOnly, CommandColumns* columns)>;
// The reader over one Command component, made through the class table.
HRESULT ReadColumnsByCommand(const PageSpec& page, bool visibleOnly, CommandColumns* columns);

// A condition variable as the condition pages read it: its ID, its column's
// data type, display name, operator text, current value, fixed choices and
// the command whose rows give its choices at run time.
struct ConditionVariable {
    long id = 0;
    long dataType = 0;
    std::string name, op, value;
    VARIANT choices;
    long choiceRows = 0;
    std::string dynamicCommand;
};
// An element of a designed form, its style taken at the generation's
// resolution.
struct FormElement {
    long id = 0, type = 0;
    std::string text, bitmap, style;
    long x = 0, y = 0, width = 0, height = 0;
    long drawOrder = 0, action = 0;
    bool multiLine = false, readOnly = false;
};
// What the condition and designed-form pages read of a command: its
// condition variables and the elements of one of its forms.
struct CommandDefinition {
    // False when the variable list could not be read: no fields at all.
    bool variablesRead = false;
    std::vector<ConditionVariable> variables;
    // False when the command has no form of that name.
    bool formFound = false;
    std::vector<FormElement> elements;
    // The variable with that ID; null without one.
    const ConditionVariable* Variable(long id) const;
};
// What to read: the variables, and a form by name (a variable form or a
// screen form), its styles at `logPixels`.
struct DefinitionRequest {
    std::string formName;
    bool variableForm = true;
    int logPixels = 96;
};
using DefinitionReader = std::function<HRESULT(const PageSpec& page, const DefinitionRequest& what,
                                               CommandDefinition* definition)>;
// The reader over one Command component made through the class table.
HRESULT ReadDefinitionByCommand(const PageSpec& page, const DefinitionRequest& what,
                                CommandDefinition* definition);
// The same over a component the caller holds (a Command with its file and
// command set); the form is asked under `commandName`.
HRESULT ReadDefinitionFrom(IUnknown* command, std::string_view commandName,
                           const DefinitionRequest& what, CommandDefinition* definition);

// The background colour and picture of a screen form.
struct FormLook {
    OLE_COLOR backColor = 0;
    std::string bitmap;
};
// Reads the screen form `formName` of the page's command (the variable form
// when `variableForm`); a failure's HRESULT ends the generation.
using FormReader = std::function<HRESULT(const PageSpec& page, bool variableForm, FormLook* look)>;
// The reader over the Command component, made through the class table.
HRESULT ReadFormLookByCommand(const PageSpec& page, bool variableForm, FormLook* look);

// Whether the page's command is a user-SQL command; a failure's HRESULT
// ends the generation.
using UserSqlReader = std::function<HRESULT(const PageSpec& page, bool* userSql)>;
HRESULT ReadUserSqlByCommand(const PageSpec& page, bool* userSql);

// The whole definition of a command as JSP pages hand it to the beans of
// the JSP run time: every column with its setting, conditions, index, key
// and select values, the joins, the user SQL and whether it has variables.
struct JspSelectValue {
    std::string text, value;
    bool state = false;
};
struct JspSetting {
    long andOr = 0, function = 0, groupFunction = 0, groupOperator = 0, op = 0;
    long parenthesis1 = 0, parenthesis2 = 0, sort = 0;
    bool distinct = false, group = false, reference = false;
    std::string groupItem, groupOperatorParam, operatorParam;
};
struct JspCondition {
    long andOr = 0, conditionKind = 0, op = 0, parenthesis1 = 0, parenthesis2 = 0;
    long variableId = 0;
    bool reference = false, variable = false;
    std::string operatorParam;
    std::vector<JspSelectValue> selectValues;
};
struct JspIndex {
    std::string name, qualifier;
    bool unique = false;
};
struct JspColumn {
    long id = -1;
    std::string owner, table, item, name, explanation;
    bool visible = true, nullOk = true;
    long dataType = 0, length = 0, scale = 0;
    std::optional<JspSetting> setting;
    std::vector<JspCondition> conditions;
    std::optional<JspIndex> index;
    bool hasKey = false;
    std::vector<JspSelectValue> selectValues;
};
struct JspJoinColumn {
    std::string owner, table, column;
};
struct JspCommand {
    bool userSql = false;
    std::string sql;
    bool hasVariables = false;
    std::vector<JspColumn> columns;
    std::vector<std::vector<JspJoinColumn>> joins;
    // The index of the column with that id among all columns; -1 without one.
    long IndexOfId(long id) const;
};
using JspReader = std::function<HRESULT(const PageSpec& page, JspCommand* command)>;
// The reader over one Command component made through the class table, with
// every column (not only the displayed ones).
HRESULT ReadJspCommandByCommand(const PageSpec& page, JspCommand* command);

// The generator that the result-page dispatch chooses.
enum class ResultGenerator {
    kAspRecordForm,
    kAspRecordFormOnePerPage,
    kSmartphoneRecordPair,
    kSmartphoneAspList,
    kAspList,
    kAspReport,
    kAspDownload,
    kJspReport,
    kJspResult,
    kFormPreview,
    kFormPreviewOnePerPage,
    kSmartphoneRecordHtml,
    kListPreview,
    kXmlPreview,
    kReportPreview,
    kTextPreview,
};
ResultGenerator ChooseResultGenerator(const PageSpec& page, long codeKind);

// What the CSV download code is built over: the page as CSV without a
// column-name line in the standard form, and ASP (ASP.NET by code type 2,
// whatever the page's flag) or JSP. The page itself is not touched.
struct CsvOutInputs {
    PageSpec page;
    GenContext context;
};
CsvOutInputs CsvOutSpec(const PageSpec& page, const GenContext& ctx, long csvCodeType);

// The marker between the two texts of a smartphone record page.
inline constexpr const char* kSmartphonePairMarker = "TOLQQorWebSmartPhone";

// A failure to build a text: its HRESULT and the message for the caller.
struct GenError {
    HRESULT hr = S_OK;
    std::string message;
};

class CPageGen {
  public:
    CPageGen(const PageSpec& page, const PageTree& tree, const FormatSpec& format, GenContext& ctx,
             FormReader forms = ReadFormLookByCommand, UserSqlReader userSql = ReadUserSqlByCommand,
             ColumnReader columns = ReadColumnsByCommand,
             DefinitionReader definitions = ReadDefinitionByCommand,
             JspReader jsp = ReadJspCommandByCommand);

    // -- entry points: the page by its PageType; none for other types --
    std::optional<std::string> Generate();
    std::optional<std::string> GenerateMainPage();
    std::optional<std::string> GenerateSmartphoneMenuPage();
    // The smartphone entry page and its confirmation page, joined by the
    // pair marker.
    std::optional<std::string> GenerateSmartphoneRecordPair();
    std::optional<std::string> GenerateResultPage();
    // The insert (only for an insert page), update and delete pages, as ASP
    // or as the JSP notice.
    std::optional<std::string> GenerateRecordPage(long commandType, bool jsp);
    // The ASP CSV download of the page's result; JSP sites have none here.
    std::optional<std::string> GenerateCsvOutCode(long csvCodeType);
    // The first failure met, if any.
    const GenError& error() const { return error_; }

    // -- page tests --
    bool IsExcelOutput() const;
    bool IsTextOutput() const;
    bool IsDownloadPage() const;
    bool IsMobilePhone() const;
    bool IsIMode() const;
    bool IsJPhone() const;
    bool IsIModePlain() const;
    bool IsSmartphone() const;
    bool IsFormPage() const;
    // Asks the command through a Command component; false, with the failure
    // recorded, when it cannot be read.
    bool IsUserSqlCommand();
    bool IsDirectSqlServer() const;
    bool HasManagingServer() const;
    long NumOfPage() const;
    bool DoConnect() const;

    // -- assembly --
    std::string MakeDocumentStart() const;
    std::string MakePageHead() const;
    std::string MakeBodyStart(bool fileAddresses);
    std::string GetHeaderText() const;
    std::string GetFooterText() const;
    bool UseNoWrapCells() const;
    void MakeTableStart(std::string& out) const;
    void MakeBackLink(std::string& out) const;
    std::string MakeExecuteButtons() const;
    void MakeNextPageFormStart(std::string& out) const;
    void MakeRangeCaption(std::string_view first, std::string_view last, std::string_view count,
                          std::string& out) const;
    void MakePositionCaption(std::string_view current, std::string_view count,
                             std::string& out) const;
    // Fills the head and body placeholders of a report-viewer template;
    // false when the form page's look cannot be read.
    bool FillTemplateHead(bool fileAddresses, web::CSrcCode& code);
    void FillTemplateHeaderFooter(web::CSrcCode& code) const;
    std::string GenerateOuterCssFiles() const;
    std::string GenerateInnerCssStyles() const;
    long ClampFieldSize(long size) const;
    UINT GetDatabaseLabelId(bool halfWidth) const;
    UINT GetUserLabelId(bool halfWidth) const;
    UINT GetPasswordLabelId(bool halfWidth) const;
    std::string MakeExcelCookieField() const;

    // -- shared fragments --
    void MakeResultFormStart(std::string& out, bool confirm) const;
    std::string MakeFormStart(UINT formatId, UINT methodId, std::string_view action,
                              std::string_view id, std::string_view name) const;
    std::string MakeJspNextPageFields(std::string_view jspFolder, long number, long job,
                                      bool crlf) const;
    std::string MakeTableCell(bool noWrap, std::string_view tag, std::string_view content,
                              bool crlf) const;
    std::string MakeTableCellFromResource(bool noWrap, std::string_view tag, UINT id,
                                          bool crlf) const;
    std::string FormatResourceText(UINT id, std::string_view text) const;
    // The ASP.NET page directive, once per returned text.
    void AppendAspDirective(std::string& out);

    // -- ASP connection and session code --
    bool IsDirectNec() const;
    void MakeAspConnectCode(std::string& out) const;
    void MakeAspConnectCodeFor(std::string_view object, std::string& out) const;
    void MakeAspSessionConnectCode(std::string& out);
    std::string MakeCommandFileStatement() const;
    std::string MakeCommandNameStatement() const;
    std::string MakeCommandVisibleOnlyStatement(std::string_view value) const;
    std::string MakeConnectionQueryString() const;
    std::string FormatResourcePair(UINT id, std::string_view first, std::string_view second) const;
    // The request code of the command's condition variables, the hidden
    // inputs that carry them on and the query-string part of paging links;
    // false when the command cannot be read.
    bool MakeVariableRequestCode(std::string& code, std::string& hidden, std::string& query);

    // -- condition pages --
    std::optional<std::string> GenerateConditionPage();
    void MakeConditionParagraphs(const CommandDefinition& command, std::string& out) const;
    void MakeIModeConditionFields(const CommandDefinition& command, std::string& out) const;
    void MakeSmartphoneConditionFields(const CommandDefinition& command, std::string& out);
    // The designed variable form's fields; nothing without the form.
    void MakeFormConditionFields(const CommandDefinition& command, bool buttons, std::string& out);
    // The page's command's definition, read once per generation (the form
    // named by the page); null, with the failure recorded, when unreadable.
    const CommandDefinition* Definition(bool variableForm);
    // -- logon pages --
    std::optional<std::string> GenerateLogonPage();
    void MakeLogonFields(std::string& out) const;
    void MakeIModeLogonFields(std::string& out) const;
    void MakeSmartphoneLogonFields(std::string& out) const;
    // -- select lists --
    // The options of a condition variable (condition pages) or a column by
    // its ID (other pages).
    std::string MakeItemSelectOptions(long item);
    std::string MakeDynamicSelectList(long variableId, std::string_view dynamicCommand,
                                      std::string_view selectName);
    std::string MakeRecordSelectOptions(long columnId, std::string_view currentValue,
                                        bool lineBreaks);
    // -- designed-form record fields --
    void MakeFormRecordFields(std::string& out);

    // -- ASP result pages --
    void MakeAspResultHead(std::string& out, std::string& conditionFields, std::string& linkSuffix);
    void MakeSmartphoneAspResultHead(std::string& out, std::string& conditionFields,
                                     std::string& linkSuffix);
    void MakeAspResultTail(std::string& out, std::string_view conditionFields,
                           std::string_view linkSuffix);
    long MakeAspResultList(std::string& out);
    // The declarations of a result page that connects by itself, and the
    // command's creation.
    void DeclareResultVariables(std::string& out);
    // The directive, the declarations, the command's statements and the
    // connection code that open a result page's script (those two only
    // when the page connects by itself).
    void AppendCommandOpening(std::string& out);
    // The window of `noOfPage` records from dim_qorPageTop (0: all).
    void AppendPageWindow(long noOfPage, std::string& out) const;
    // The child page's address carrying the record's condition values; the
    // variables' declarations go to `out`. False when the columns cannot be
    // read.
    bool AppendChildAddress(std::string& out, std::string& address);

    // -- smartphone pages --
    void MakeSmartphoneAspResultList(std::string& out);
    // The entry page, or with `confirm` the page that shows the posted
    // values once more before they are written.
    void MakeSmartphoneAspEntryPage(std::string& out, bool confirm);
    void MakeSmartphoneHtmlEntryPage(std::string& out);
    enum class SmartphoneEntry { kEntry, kConfirm, kStatic };
    void AppendSmartphoneEntryField(const CommandColumn& column, long index,
                                    SmartphoneEntry variant, std::string& out);
    long MakeAspRecordPage(std::string& out);
    long MaxRecords() const;

    // -- record pages --
    // The insert page writing `rows` rows of the entry form.
    void MakeAspInsertPage(long rows, std::string& out);
    // The update or delete page (the smartphone form on a smartphone page).
    void MakeAspEditPage(bool deleting, std::string& out);
    std::optional<std::string> MakeJspNoticePage(long commandType);
    // -- download pages --
    // The ASP page answering the result as a file of `outputType`: the
    // Command component's XML or spreadsheet form, else a CSV stream.
    std::string MakeAspDownloadCode(long outputType, std::string_view excelFormName);
    // The JSP data page the report viewer reads its CSV from.
    std::string MakeJspCsvOutPage() const;
    void MakeAspDownloadPage(std::string& out);
    // -- report-viewer pages --
    void MakeAspReportViewerPage(std::string& out);
    // None when the command cannot be read.
    std::optional<std::string> MakeJspReportViewerPage();
    // The code that adds the request's logon and condition values to the
    // data page's address; empty without any.
    std::string MakeReportParam();

    // -- previews of result pages (HTML) --
    // The preview the dispatch chose; none when the command cannot be read.
    std::optional<std::string> GeneratePreview(ResultGenerator which);
    void GenerateListPreview(std::string& out);
    void GenerateSmartphoneListPreview(std::string& out);
    void GenerateFormPreview(std::string& out);
    std::string GenerateXmlPreview();
    void GenerateDelimitedPreview(std::string& out);
    // False when the form page's look cannot be read.
    bool GenerateReportViewerHtml(std::string& out);

    // -- paging and record links of previews and JSP result pages --
    void MakePrevPageLink(std::string_view address, std::string& out) const;
    void MakeNextPageLink(std::string_view address, std::string& out) const;
    void MakePageNavigation(long codeKind, std::string& out) const;
    void MakePageNumberLinks(std::string& out) const;
    // The record links of a form page by code kind (ASP pages write theirs in
    // their head: the overload below).
    void MakeRecordNavigation(long codeKind, std::string& out) const;

    // -- JSP result pages --
    std::optional<std::string> GenerateJspResultPage();
    std::string MakeJspBeanInit(const JspCommand* command);
    std::string MakeJspConnectInfo() const;
    std::string MakeJspItems(const JspCommand* command) const;
    void MakeJspSetting(const JspSetting& setting, long index, std::string& out) const;
    void MakeJspCondition(const JspCondition& condition, long index, long conditionIndex,
                          std::string& out) const;
    void MakeJspSelectValue(const JspSelectValue& value, long first, long second,
                            std::string& out) const;
    void MakeJspIndexInfo(const JspIndex& index, long column, std::string& out) const;
    void MakeJspKeyInfo(long column, std::string& out) const;
    std::string MakeJspJoins(const JspCommand* command) const;
    std::string MakeJspVariableConditions(const JspCommand* command) const;
    std::string MakeJspRecordBean() const;
    std::string MakeJspQueryJob(const JspCommand* command) const;
    void MakeJspRecordTable(std::string& out) const;
    void MakeJspIModeRecord(std::string& out) const;
    bool MakeJspResultList(std::string& out);
    bool MakeJspIModeResultList(std::string& out);
    // The command's whole definition, read once per generation; null, with
    // the failure recorded, when it cannot be read.
    const JspCommand* JspDefinition();

    // -- paging --
    std::string MakeNavigationButtons(bool script, std::string_view prevExtra,
                                      std::string_view nextExtra) const;
    std::string MakeTopPrevLinks(std::string_view top, std::string_view prev, bool disabled) const;
    std::string MakeNextLastLinks(std::string_view next, std::string_view last,
                                  bool disabled) const;
    void MakeRecordNavigation(std::string& out, std::string_view suffix) const;
    void MakePageNumberList(std::string& out, std::string_view suffix) const;
    std::string MakeAspPrevPageLink(std::string_view suffix) const;
    std::string MakeAspNextPageLink(std::string_view suffix) const;

    // -- input fields of record pages and previews --
    void MakeAspRecordView(std::string& out);
    void MakeAspRecordInputTable(const CommandColumns& command, std::string& out);
    void MakeIModeAspRecordInputLines(const CommandColumns& command, std::string& out) const;
    void MakeHtmlListPreviewTable(const CommandColumns& command, std::string& out) const;
    void MakeIModeHtmlListPreview(const CommandColumns& command, std::string& out) const;
    void MakeHtmlRecordPreviewTable(const CommandColumns& command, std::string& out) const;
    void MakeIModeHtmlRecordPreview(const CommandColumns& command, std::string& out) const;
    void MakeJspListInputTable(const CommandColumns& command, std::string& out) const;
    void MakeJspRecordInputTable(const CommandColumns& command, std::string& out) const;
    void MakeIModeJspRecordInputLines(const CommandColumns& command, std::string& out) const;
    // The command's columns, read once per generation; null, with the
    // failure recorded, when they cannot be read.
    const CommandColumns* Columns(bool visibleOnly = true);

    // -- files, paths and names --
    std::string GetPathName(std::string_view folder) const;
    std::string GetFullPathName() const;
    std::string GetImagePathName(long index, std::string_view folder) const;
    std::string GetCommandFileName() const;
    std::string MakeEditPageFileName(std::string_view path, bool confirm) const;
    std::string MakeCsvOutFileName(std::string_view path) const;

    const PageSpec& page() const { return page_; }
    GenContext& context() { return ctx_; }

  private:
    std::string ChildAddress(const PageSpec& child) const;
    bool BodyLook(bool fileAddresses, OLE_COLOR* back, std::string* image);
    void MakeConnectCode(std::string_view object, bool main, std::string& out) const;
    void DeclareLogonVariables(std::string& out);
    // The head's script from the declarations on.
    void MakeAspResultHeadScript(std::string& out, std::string& conditionFields,
                                 std::string& linkSuffix, bool smartphone);
    // The value of a list cell: a link to the child page, a telephone link
    // or the value; false when the command cannot be read.
    bool AppendListCellValue(std::string& out);
    // Records the first failure; the text built so far is dropped.
    void Fail(HRESULT hr, std::string message);
    // A name CP932 cannot hold cannot reach a generated page.
    bool CheckCp932(std::string_view field, std::string_view text);

    const PageSpec& page_;
    const PageTree& tree_;
    const FormatSpec& format_;
    GenContext& ctx_;
    FormReader forms_;
    UserSqlReader userSql_;
    GenError error_;
    ColumnReader columnReader_;
    std::optional<CommandColumns> columns_[2];
    DefinitionReader definitionReader_;
    std::optional<CommandDefinition> definitions_[2];
    JspReader jspReader_;
    std::optional<JspCommand> jsp_;
    // The fetch block of a run-time select list over QORWEB2.
    void AppendFetchBlock(long item, bool variable, bool declare, std::string& out);
};

// Page files and connect options: rules that hold without a page.
// A page's file in the site: its sub-folder joined with its file name.
std::string PageFileName(std::string_view subFolder, std::string_view fileName);
// A page's file seen from a site folder: the relative folder from `folder`
// to the page's sub-folder joined with its file name.
std::string PagePathFrom(std::string_view subFolder, std::string_view fileName,
                         std::string_view folder);
std::string EditPageFileName(std::string_view path, long commandType, bool confirm);
// The page that delivers a report viewer's CSV data: "<stem>CsvOut.<ext>".
std::string CsvOutPageFileName(std::string_view path);
// The value of the first "key=value" segment whose key is `key` (case
// counting, blanks around key and value ignored); empty without one.
std::string GetConnectOptionValue(std::string_view key, std::string_view text);

}  // namespace webpages

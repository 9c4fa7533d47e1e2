#pragma once
// The dialogs of an import as models, shown through the control's dialog
// provider: the column matching of a text file, the question about a
// failing record, the report, and the two-page wizard of an XML file.
#include <string>
#include <string_view>
#include <vector>

#include "base/types.h"
#include "com/dispatch.h"
#include "designer/import/errors.h"
#include "designer/services.h"
#include "ui/propsheet.h"
#include "ui/surface.h"
#include "ui/types.h"

namespace designer {

// A result column fed by no file field.
inline constexpr WORD kNoField = 0xFFFF;

// The matching of the file's fields to the result columns: the first
// record's fields on the left, the result columns with the field feeding
// each on the right.
inline constexpr UINT kIddMatchingColumn = 210;
class CMatchingColumnDlg final : public DialogModel {
  public:
    static constexpr const char* kCaption = "列のマッチング";
    static constexpr UINT kHelpContext = 66065;
    static constexpr const char* kFileHeading = "ファイルの内容";
    static constexpr const char* kColumnHeading = "挿入列";
    static constexpr const char* kFieldHeading = "設定列";
    static constexpr const char* kButtonTexts[] = {
        "設定(&S) >", "全て設定(&A) >>", "< 解除(&R)", "<< 全て解除(&D)", "OK", "ｷｬﾝｾﾙ"};

    // In: the first record's fields (at least one per column) and the
    // columns' display names. Out: the field of each column, or kNoField.
    std::vector<std::string> samples;
    std::vector<std::string> columnNames;
    std::vector<WORD> mapping;

    struct ColumnRow {
        std::string name;
        std::string fieldText;
        int field = -1;
    };
    std::vector<ColumnRow> columnRows;  // list 1168
    int fileSelection = -1;             // a row of list 1165 (= its field)
    int columnSelection = -1;

    // Column i starts fed by field i.
    void OnInitDialog();
    void SelectFile(int row);
    void SelectColumn(int row);
    // 1164: the selected column takes the selected field.
    void Set();
    // 1136: column i fed by field i again.
    void SetAll();
    // 1166 and 1167: the selected column, or every column, fed by nothing.
    void Release();
    void ReleaseAll();
    void OnOK();
};

// The question about a failing record: skip (IDYES), keep (IDIGNORE) or stop
// (IDCANCEL), and whether the answer holds for every later record.
inline constexpr UINT kIddMessage2 = 185;
inline constexpr int kIdIgnore = 5;
struct Message2Layout {
    CRect dialog{0, 0, 360, 150};
    CRect text{56, 16, 344, 76};
    CRect buttons[3] = {{56, 112, 136, 136}, {144, 112, 224, 136}, {232, 112, 312, 136}};
};
// Widens the dialog, its text and moves its buttons by as much as the
// widest line of the message is wider than the text, then centres the
// dialog on the owner.
Message2Layout WidenForMessage(Message2Layout layout, std::string_view message,
                               ui::TextMeasurer& measurer, const LOGFONT& font, const CRect& owner);
class CMessage2Dlg final : public DialogModel {
  public:
    static constexpr const char* kCaption = "[TOLQ] Vantor";
    static constexpr const char* kApplyToAllText = "全てのレコードに適用する(&A)";
    static constexpr const char* kButtonTexts[] = {"はい(&Y)", "無視(&I)", "キャンセル"};

    std::string message;
    // The check box 1227 while shown, and what Yes or Ignore kept of it.
    bool checked = false;
    BOOL applyToAll = FALSE;
    Message2Layout layout;

    void OnInitDialog(ui::TextMeasurer& measurer, const LOGFONT& font, const CRect& owner) {
        layout = WidenForMessage(layout, message, measurer, font, owner);
    }
    INT_PTR OnYes() {
        applyToAll = checked;
        return IDYES;
    }
    INT_PTR OnIgnore() {
        applyToAll = checked;
        return kIdIgnore;
    }
    INT_PTR OnCancel() { return IDCANCEL; }
};

// The report of an import, with the failed checks one row each behind the
// button 1099.
inline constexpr UINT kIddEndImport = 184;
class CEndImportDlg final : public DialogModel {
  public:
    static constexpr const char* kCaption = "インポート";
    static constexpr const char* kHeadings[3] = {"行", "列", "エラー"};
    static constexpr const char* kErrorButtonText = "エラー情報(&I)...";
    static constexpr const char* kErrorListLabel = "エラー情報(&E)";

    std::string message;
    CImportErrorArray errors;
    bool hasErrors = false;

    struct Row {
        std::string line, column, message;
    };
    std::vector<Row> rows;
    int columnWidths[3] = {};
    bool errorButtonShown = false;
    bool errorListShown = false;
    CRect dialog{0, 0, 380, 120};
    CRect list{12, 124, 368, 300};

    // The rows and the widths of their columns (each fits its texts and
    // heading); the button 1099 only with errors.
    void OnInitDialog(ui::TextMeasurer& measurer, const LOGFONT& font);
    // 1099: the dialog grows to 10 pixels below the list, which shows.
    void ShowErrorInfo();
};

// -- the XML wizard --

// The structure of an XML file as a tree: elements and attributes, numbered
// in pre-order (a node, its attributes with their subtrees, its children),
// which are the positions the data object's field list takes.
struct XmlTreeItem {
    std::string text;
    LONG number = -1;
    int parent = -1;
    std::vector<int> children;
};
class XmlTree {
  public:
    // Item 0 is the root; empty until built.
    std::vector<XmlTreeItem> items;
    int Add(int parent, std::string text, LONG number);
    bool empty() const { return items.empty(); }
    // The items in pre-order below and without the item.
    std::vector<int> Descendants(int item) const;
};
// The tree of the element the data object's OpenXML answers, walked through
// its DOM nodes.
XmlTree BuildXmlTree(IDispatch* element);

inline constexpr UINT kIddXmlRecord = 212;
inline constexpr UINT kIddXmlColumn = 323;
// The wizard is the one property sheet in wizard mode.
inline constexpr UINT kIddXmlImport = CPropertySheet::kTemplateId;
// What a wizard answers when it ends with Finish.
inline constexpr INT_PTR kIdWizFinish = ID_WIZFINISH;

class CXmlImportSheet;

// Page 1: the element that stands for one record.
class CXmlRecordPpg final : public CPropertyPage {
  public:
    static constexpr const char* kCaption = "レコードの指定";
    static constexpr UINT kHelpContext = 66063;
    static constexpr const char* kPrompt = "レコードに対応するエレメントを指定してください。(&R)";
    explicit CXmlRecordPpg(CXmlImportSheet& sheet)
        : CPropertyPage(kIddXmlRecord, kCaption), sheet_(sheet) {}
    ComPtr<IDispatch> element;
    XmlTree tree;  // control 1166
    int selection = -1;
    bool rootExpanded = false;

    void OnInitDialog();
    // Next alone.
    BOOL OnSetActive() override;
    // Whether the wizard may go on; the record item is stored in the sheet.
    BOOL OnWizardNext() override;
    BOOL OnHelpInfo(HELPINFO*) override;

  private:
    CXmlImportSheet& sheet_;
};

// Page 2: the XML item feeding each result column.
class CXmlColumnPpg final : public CPropertyPage {
  public:
    static constexpr const char* kCaption = "列の指定";
    static constexpr UINT kHelpContext = 66064;
    static constexpr const char* kSourceLabel = "変換元XML列(&X)";
    static constexpr const char* kTargetLabel = "変換対象列(&D)";
    static constexpr const char* kHeadings[2] = {"テーブル列", "XML列"};
    static constexpr const char* kButtonTexts[] = {"設定(&S) ->", "全て(&A) ->>", "<- 解除(&D)",
                                                   "<<- 全解除(&R)"};
    explicit CXmlColumnPpg(CXmlImportSheet& sheet)
        : CPropertyPage(kIddXmlColumn, kCaption), sheet_(sheet) {}
    std::vector<std::string> columnNames;
    struct Row {
        std::string name;
        std::string itemText;
        LONG item = -1;
    };
    std::vector<Row> rows;  // list 1172
    XmlTree tree;           // control 1173: the record item's children
    int treeSelection = -1;
    int rowSelection = -1;
    // The record item of page 1 at the last visit.
    int visitedRecordItem = -1;
    bool initialised = false;

    void OnInitDialog();
    // Back and Finish. A record item other than at the last visit starts
    // the assignment over.
    BOOL OnSetActive() override;
    // The mapping into the sheet.
    BOOL OnWizardFinish() override;
    BOOL OnHelpInfo(HELPINFO*) override;
    // 1033, 1169, 1170, 1171.
    void Set();
    void AssignAll();
    void Release();
    void ReleaseAll();
    // The item of each column, -1 for none.
    std::vector<LONG> Mapping() const;

  private:
    CXmlImportSheet& sheet_;
};

// The wizard: page 1, then page 2; the buttons shown follow the page.
class CXmlImportSheet final : public CPropertySheet {
  public:
    static constexpr const char* kCaption = "XMLのインポート";
    explicit CXmlImportSheet(DialogProvider* provider);
    CXmlRecordPpg recordPage{*this};
    CXmlColumnPpg columnPage{*this};
    // What page 1 chose: its tree's item and that item's number.
    int recordItem = -1;
    LONG recordPosition = -1;
    // Filled by Finish.
    std::vector<LONG> mapping;

    // Page 1's tree, and page 1 active.
    void OnInitDialog();
};

}  // namespace designer

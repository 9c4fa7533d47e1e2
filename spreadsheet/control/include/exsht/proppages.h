#pragma once
// The control's three property pages as models: the general page (200), the
// output page (207) and the border page (208). Each reads the control's
// properties by name when it is shown and writes them back by name on
// apply; since those properties are the open form's, the pages edit the
// open form's book information. Control ids are the pages' own.
#include <map>
#include <span>
#include <string>

#include "com/dispatch.h"
#include "ui/propsheet.h"

namespace exsht {

inline constexpr UINT kGeneralPage = 200;
inline constexpr UINT kOutputPage = 207;
inline constexpr UINT kBorderPage = 208;
// Our own template: the browse dialog of a book file (filter, default
// extension and the initial name in; the chosen path out).
inline constexpr UINT kBookFileDialog = 0x7F10;
inline constexpr const char* kBookFileFilter =
    "Worksheet Files (*.xlsx;*.xls)|*.xlsx;*.xls|All Files (*.*)|*.*||";
// The property sheet's caption.
inline constexpr const char* kPropertySheetCaption = "QorExcelSheet コントロールのプロパティ";
// The entries of the border list; the index is the BorderType value, and
// each has a preview picture (219 + index).
inline constexpr const char* kBorderEntries[] = {"罫線なし", "標準", "囲み", "囲み２", "その他"};
inline constexpr UINT kFirstBorderPreview = 219;

enum class PageFieldKind { Text, Integer, Check, Radio, ListIndex };

struct PageField {
    UINT controlId;
    const char* property;
    PageFieldKind kind;
};

// The range message of a number outside its limits.
std::string RangeMessage(int low, int high);

}  // namespace exsht

// One page: its fields (as text: "0"/"1" for check boxes, the index of the
// chosen radio or list entry), their enabling and the exchange.
class CQorExcelSheetPageBase : public CPropertyPage {
  public:
    CQorExcelSheetPageBase(UINT templateId, std::string caption, DWORD helpContext,
                           std::span<const exsht::PageField> fields);

    void SetControl(IDispatch* control) { m_pControl = control; }
    // Reads every property into the fields and sets the enabling.
    BOOL OnSetActive() override;
    // Checks the fields, then writes them; FALSE keeps the sheet open.
    BOOL OnApply() override;
    BOOL OnHelpInfo(HELPINFO* info) override;
    DWORD HelpContext() const { return m_helpContext; }

    std::string GetField(UINT id) const;
    bool IsChecked(UINT id) const { return GetField(id) == "1"; }
    bool IsEnabled(UINT id) const;
    // The user typed or chose: the field takes the text, the page's rules run.
    void SetField(UINT id, const std::string& text);
    // A check box or radio button clicked.
    void Click(UINT id);
    std::span<const exsht::PageField> Fields() const { return m_fields; }
    // The browse button of a file name field (file dialog through the provider).
    void Browse(UINT editId, ui::DialogProvider* dialogs);

  protected:
    virtual void OnInitDialog() {}
    // A control changed; the page's enabling rules.
    virtual void OnChanged(UINT) {}
    // The checks before anything is written; FALSE after the message.
    virtual BOOL Validate() { return TRUE; }
    void Enable(UINT id, bool on) { m_enabled[id] = on; }
    void Put(UINT id, const std::string& text) { m_values[id] = text; }
    LONG IntField(UINT id) const;
    // A number field outside low..high: the message, FALSE.
    BOOL CheckRange(UINT id, int low, int high);

  private:
    std::span<const exsht::PageField> m_fields;
    DWORD m_helpContext;
    IDispatch* m_pControl = nullptr;
    std::map<UINT, std::string> m_values;
    std::map<UINT, bool> m_enabled;
    bool m_loaded = false;
};

// The general page: book, sheet, start cell, header and clearing options.
class CQorExcelSheetPropPage final : public CQorExcelSheetPageBase {
  public:
    CQorExcelSheetPropPage();
    static constexpr UINT kBookname = 222, kHeader = 214, kPagebreakHeader = 241, kSheetname = 205,
                          kStartColumn = 211, kStartRow = 209, kFormatEffect = 242,
                          kClearSheet = 251, kClearFormat = 253, kNotMergeCell = 266,
                          kAllPageApply = 268, kConditionSheet = 206, kOutputCondition = 270,
                          kRepeatX = 279, kLinesOfPage = 286, kPageCopy = 287, kBrowse = 204;
    static constexpr std::size_t kSheetnameChars = 31;

  protected:
    void OnInitDialog() override;
    void OnChanged(UINT id) override;
    BOOL Validate() override;
};

// The output page: page breaks, the action after output, captions.
class COutputPropPage final : public CQorExcelSheetPageBase {
  public:
    COutputPropPage();
    static constexpr UINT kInsPagebreak = 237, kRecordsOfPage = 239, kShow = 223, kPreview = 224,
                          kPrint = 240, kSave = 241, kGrandtotal = 210, kSubtotal = 209,
                          kExitExcel = 252, kCreateTable = 253, kSaveBookFile = 302, kBrowse = 288;

  protected:
    void OnInitDialog() override;
    void OnChanged(UINT id) override;
    BOOL Validate() override;
};

// The border page: the border pattern list and its preview.
class CBorderPropPage final : public CQorExcelSheetPageBase {
  public:
    CBorderPropPage();
    static constexpr UINT kList = 215, kPreview = 243;
    // The preview picture's resource id, 0 for none.
    UINT PreviewBitmap() const;
};

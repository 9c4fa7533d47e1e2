#pragma once
// The element property sheet of the designer, without a display: the sheet
// over the form's element list, the page base every page follows (values
// read from the selection, indeterminate where the selected elements differ,
// written back only when determinate and only after a change), and the
// pages most kinds share: position, size, line and colour, font.
//
// Indeterminate values: -1 for numbers, indexes and colours, 2 for flags,
// an empty text for texts. A view shows the page's values in its controls,
// reports each user change to the page's setters, asks IsControlEnabled
// after every change and, when leaving fails, moves the focus to FocusId.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "form/objectlist.h"
#include "shared/itemsbuild.h"
#include "ui/propsheet.h"

class CFormWnd;
class CVariableInfoArray;
struct IVantorData;
inline namespace SHARED_ITEMS_NS {
class CItemInfoArray;
}  // namespace SHARED_ITEMS_NS

namespace form {
// Page templates.
inline constexpr UINT kPageImage = 348;
inline constexpr UINT kPageDataSource = 350;
inline constexpr UINT kPageSize = 351;
inline constexpr UINT kPagePos = 352;
inline constexpr UINT kPageLineColor = 353;
inline constexpr UINT kPageEdit = 354;
inline constexpr UINT kPageList = 355;
inline constexpr UINT kPageFont = 356;
inline constexpr UINT kPageButton = 357;
inline constexpr UINT kPageSelectValue = 365;
inline constexpr UINT kPageVariable = 369;
inline constexpr UINT kPageStatic = 370;
// Strings.
inline constexpr UINT kIdsPropertyCaption = 10103;  // "%sのプロパティ"
inline constexpr UINT kIdsMultipleObjects = 10022;  // "複数オブジェクト"
inline constexpr UINT kIdsNotSpecified = 10134;     // "（指定なし）"
inline constexpr UINT kIdsPreview = 11022;          // "プレビュー(&P)"
inline constexpr UINT kIdsSampleJapanese = 16004;
inline constexpr UINT kIdsSampleLatin = 16005;
inline constexpr UINT kIdsMilliRange = 20155;  // "0～ %dミリの範囲で指定して下さい。"
inline constexpr UINT kIdsPointRange = 20156;  // "0.1～%dポイントの範囲で指定して下さい。"
inline constexpr UINT kIdsEditTab = 23026;  // "エディット"
inline constexpr UINT kIdsListTab = 23027;  // "リストボックス・コンボボックス"
// The default box of the pages that have one.
inline constexpr UINT kIdDefaultBox = 1256;
// The sheet's and pages' strings, into the library's module.
void AddPropertyStrings(ui::Module& m);
}  // namespace form

namespace form {
// One value over a selection: the first element gives it, a differing one
// makes it indeterminate.
template <class T>
void MergeValue(bool first, T& value, const T& next, const T& mixed) {
    if (first)
        value = next;
    else if (value != next)
        value = mixed;
}
}  // namespace form

// The sheet and page base of the form's own property sheet.
namespace form {

class CQorPropertySheet;

class CQorPropertyPage : public CPropertyPage {
  public:
    CQorPropertyPage(CFeSelect* selection, UINT templateId, std::string caption, DWORD helpContext);

    virtual void ReadObjects(const CFeSelect& selection) = 0;
    virtual void ApplyToObjects(const CFeSelect& selection);
    virtual BOOL IsApplicable(short type) const = 0;
    virtual void SaveDefaults() {}
    void GetApplicableObjects(std::vector<CFeBaseObject*>& out, const CFeSelect& selection) const;
    virtual void Apply();
    virtual void WriteObject(CFeBaseObject* p) = 0;

    // Whether a selected element is of a kind the page edits.
    BOOL IsUsed() const;
    void MarkModified(BOOL on);
    BOOL IsModified() const { return m_bModified; }
    DWORD GetHelpContext() const { return m_dwHelpContext; }
    // The page's controls that are enabled now; every other control is.
    virtual BOOL IsControlEnabled(UINT id) const { return TRUE; }
    // The control the last refused leave put the focus on; 0 for none.
    UINT GetFocusId() const { return m_nFocusId; }
    // The default box: off until the user turns it on.
    void SetDefaultBox(BOOL on) { m_bDefault = on; }
    BOOL GetDefaultBox() const { return m_bDefault; }
    // Whether the page has been read (its window made).
    bool IsRead() const { return m_bRead; }
    CQorPropertySheet* GetQorSheet() const;

    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    BOOL OnApply() override;
    BOOL OnHelpInfo(HELPINFO* info) override;

  protected:
    // After reading: pickers, enabling.
    virtual void Setup() {}
    // The check on leaving: TRUE when the values may be left.
    virtual BOOL Validate() { return TRUE; }
    // Shows the message (OK only) and keeps the focus on the control.
    BOOL Refuse(UINT controlId, const std::string& text);
    // A millimetre value: blank or 0 to 10000, else message 20155 with 1000.
    BOOL CheckMilli(int value, UINT controlId);

    CFeSelect* m_pSelection;
    BOOL m_bModified = FALSE;
    DWORD m_dwHelpContext;
    BOOL m_bDefault = FALSE;
    UINT m_nFocusId = 0;
    bool m_bRead = false;
};

class CQorPropertySheet : public CPropertySheet {
  public:
    CQorPropertySheet(std::string caption, CFeObjectList* objects, CFormWnd* formWnd,
                      ui::DialogProvider* provider);

    BOOL IsApplied() const { return m_bApplied; }
    void SetApplied(BOOL on) { m_bApplied = on; }
    void SnapshotObjects();
    void RefreshChanges();
    CFeObjectList* GetObjects() const { return m_pObjects; }
    CFormWnd* GetFormWnd() const { return m_pFormWnd; }

  private:
    BOOL m_bApplied = FALSE;
    CFeObjectList* m_pObjects;
    CFeObjectList m_Snapshot;
    CFormWnd* m_pFormWnd;
};

}  // namespace form

// -- the pages most kinds share

class CPropPosPage : public form::CQorPropertyPage {
  public:
    static constexpr UINT kIdX = 1056, kIdXSpin = 1163, kIdY = 1057, kIdYSpin = 1164;
    explicit CPropPosPage(CFeSelect* selection);
    void ReadObjects(const CFeSelect& selection) override;
    BOOL IsApplicable(short) const override { return TRUE; }
    void WriteObject(CFeBaseObject* p) override;

    int GetX() const { return m_nX; }
    int GetY() const { return m_nY; }
    // The field's value (-1 blank).
    void OnXChanged(int x);
    void OnYChanged(int y);

  protected:
    BOOL Validate() override;

  private:
    int m_nX = -1, m_nY = -1;
    int m_nXRead = -1, m_nYRead = -1;
};

class CPropSizePage : public form::CQorPropertyPage {
  public:
    static constexpr UINT kIdWidth = 1059, kIdWidthSpin = 1167, kIdHeight = 1061,
                          kIdHeightSpin = 1168, kIdWidthPercent = 1159, kIdWidthPercentSpin = 1160,
                          kIdHeightPercent = 1161, kIdHeightPercentSpin = 1162, kIdRatio = 1096;
    explicit CPropSizePage(CFeSelect* selection);
    void ReadObjects(const CFeSelect& selection) override;
    BOOL IsApplicable(short) const override { return TRUE; }
    void WriteObject(CFeBaseObject* p) override;
    void SaveDefaults() override;

    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    int GetWidthPercent() const { return m_nWidthPercent; }
    int GetHeightPercent() const { return m_nHeightPercent; }
    BOOL GetKeepRatio() const { return m_bRatio; }
    int GetBaseWidth() const { return m_nBaseWidth; }
    int GetBaseHeight() const { return m_nBaseHeight; }

    void OnWidthPercentChanged(int percent);
    void OnHeightPercentChanged(int percent);
    void OnWidthChanged(int width);
    void OnHeightChanged(int height);
    void OnRatioClicked(BOOL on);

  protected:
    BOOL Validate() override;

  private:
    int m_nWidth = -1, m_nHeight = -1;
    int m_nBaseWidth = -1, m_nBaseHeight = -1;
    int m_nWidthPercent = 100, m_nHeightPercent = 100;
    BOOL m_bRatio = FALSE;
    bool m_bUpdatingWidth = false;
    bool m_bUpdatingHeight = false;
};

class CPropLineAndColorPage : public form::CQorPropertyPage {
  public:
    static constexpr UINT kIdFillColor = 1052, kIdFillLabel = 1157, kIdPattern = 1076,
                          kIdPatternLabel = 1158, kIdStyle = 1166, kIdThick = 1155,
                          kIdThickSpin = 1165, kIdLineColor = 1156;
    explicit CPropLineAndColorPage(CFeSelect* selection);
    void ReadObjects(const CFeSelect& selection) override;
    BOOL IsApplicable(short type) const override;
    void WriteObject(CFeBaseObject* p) override;
    void SaveDefaults() override;
    BOOL IsControlEnabled(UINT id) const override;

    COLORREF GetFillColor() const { return m_crFill; }
    int GetPattern() const { return m_nPattern; }
    int GetStyle() const { return m_nStyle; }
    int GetThick() const { return m_nThick; }
    COLORREF GetLineColor() const { return m_crLine; }
    BOOL IsNoFill() const { return m_bNoFill; }

    // Colours: CLR_INVALID (-1) for the automatic state.
    void OnFillColorChanged(COLORREF c);
    void OnPatternChanged(int pattern);
    void OnStyleChanged(int style);
    void OnThickChanged(int thick);
    void OnLineColorChanged(COLORREF c);

  protected:
    BOOL Validate() override;

  private:
    COLORREF m_crFill = CLR_INVALID;
    int m_nPattern = -1;
    int m_nStyle = -1;
    int m_nThick = -1;
    COLORREF m_crLine = CLR_INVALID;
    BOOL m_bNoFill = TRUE;
};

namespace form {
// The faces a font page offers and what it knows of them: their names and
// character sets, in list order.
struct FaceInfo {
    std::string name;
    BYTE charSet = 1;
};
// The character set of Japanese faces.
inline constexpr BYTE kShiftJisCharSet = 128;
// The face the sample falls back to.
inline constexpr const char* kReferenceFace = "ＭＳ ゴシック";
}  // namespace form

class CPropFontPage : public form::CQorPropertyPage {
  public:
    static constexpr UINT kIdFace = 1078, kIdStyle = 1075, kIdSize = 1079, kIdColor = 1095,
                          kIdSample = 1047;
    static constexpr UINT kFaceBitmap = 323;
    explicit CPropFontPage(CFeSelect* selection);
    void ReadObjects(const CFeSelect& selection) override;
    BOOL IsApplicable(short type) const override;
    void WriteObject(CFeBaseObject* p) override;
    void SaveDefaults() override;

    // lfItalic != 0 plus 2 when bold.
    static int GetStyleIndex(const LOGFONT& lf);
    static void SetStyle(LOGFONT& lf, int index);

    const std::string& GetFaceName() const { return m_strFaceName; }
    int GetSize() const { return m_nSize; }
    int GetStyle() const { return m_nStyle; }
    COLORREF GetTextColor() const { return m_crText; }
    // The sample: its font (lfHeight in tenths of a point) and its text.
    const LOGFONT& GetSampleFont() const { return m_SampleFont; }
    const std::string& GetSampleText() const { return m_strSample; }

    // The faces the list offers (the view's installed faces).
    void SetFaces(std::vector<form::FaceInfo> faces);
    const std::vector<form::FaceInfo>& GetFaces() const { return m_Faces; }
    // The face field's text.
    void OnFaceChanged(const std::string& face);
    // The size field (tenths of a point, -1 blank).
    void OnSizeChanged(int size);
    void OnStyleChanged(int style);
    void OnColorChanged(COLORREF c);

  protected:
    void Setup() override;
    BOOL Validate() override;

  private:
    void UpdateSample();
    // The face's character set; the element's own when the face is unknown.
    const form::FaceInfo* FindFace(const std::string& name) const;

    std::string m_strFaceName;
    int m_nSize = -1;
    int m_nStyle = -1;
    COLORREF m_crText = CLR_INVALID;
    std::vector<form::FaceInfo> m_Faces;
    // The character set of the face last chosen from the list; -1 for none.
    int m_nFaceCharSet = -1;
    LOGFONT m_SampleFont{};
    std::string m_strSample;
};

namespace form {
// What the sheet's pages are built over.
struct PropertySheetContext {
    CFeSelect* selection = nullptr;
    BOOL mixed = FALSE;
    BOOL dataForm = TRUE;
    CFeObjectList* objects = nullptr;
    const CItemInfoArray* items = nullptr;
    const CVariableInfoArray* variables = nullptr;
    IVantorData* data = nullptr;
};
// The sheet's pages in tab order (each kept whether or not it is used).
std::vector<std::unique_ptr<form::CQorPropertyPage>> MakePropertyPages(
    const PropertySheetContext& context);
// "%sのプロパティ" with the kind of the one element or "複数オブジェクト".
std::string PropertyCaption(const CFeSelect& selection);
}  // namespace form

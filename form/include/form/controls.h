/*
 * Declares the five input elements built on CFeControl: edit, list box, combo box, check box and
 * push button. Each draws a design picture with Draw and owns its run-time window through a
 * unique_ptr, which GetRunControl hands out as a plain CWnd and CreateRunControl makes under the
 * form window. Values move through SetValue and GetValue and choices through FillChoices. Each
 * element saves its own properties with WriteState and ReadState, and compares or copies them with
 * IsDifferent and CopyFrom. List box, combo box, check box and button each empty the TakeOverFrom
 * override named for their own type, so that one skips TakeOverCommon; the edit keeps all five.
 */
#pragma once
// The five input elements: edit, list box, combo box, check box and push
// button. Each draws a picture of its control while the form is designed,
// makes its run-time control with the styles its properties ask for, fills
// it with the item's choices and moves values in and out.
#include <memory>
#include <string>

#include "form/control.h"
#include "shared/runctl.h"
#include "shared/selectvalue.h"

// Window styles the run-time controls take.
namespace form {
// Style bits added to the run-time window styles; the list box and combo box bits differ, so each
// element must use its own NoIntegralHeight value.
inline constexpr DWORD kLbsNoIntegralHeight = 0x0100;
inline constexpr DWORD kCbsNoIntegralHeight = 0x0400;
inline constexpr DWORD kBsDefPushButton = 0x0001;
// The drop-down list's room below a combo box, in pixels.
inline constexpr int kComboDropHeight = 100;
// Combo styles of the element.
inline constexpr int kComboSimple = 0;
inline constexpr int kComboDropDown = 1;
inline constexpr int kComboDropDownList = 2;
// The button action that makes the form's default button.
inline constexpr int kActionSearch = 0;
}  // namespace form

// The edit element, the only one of the five with text alignment and a horizontal scroll bar among
// its properties. The using lines bring the base's string-returning GetValue and GetDisplayText
// back into scope, which the BOOL overloads declared here would otherwise hide; each element
// repeats them for the same reason.
class CFeEdit : public CFeControl {
  public:
    using CFeControl::GetDisplayText;
    using CFeControl::GetValue;
    CFeEdit();
    ~CFeEdit() override;
    // GetType answers with a short, the element's type code.
    short GetType() const override { return Type_Edit; }
    void Draw(CGraphic* pGraphic) override;
    BOOL HasFont() const override { return TRUE; }
    BOOL HasTextAlign() const override { return TRUE; }

    // The window belongs to m_pEdit; the pointer returned is null whenever m_pEdit holds none, and
    // callers must not delete it.
    CWnd* GetRunControl() const override { return m_pEdit.get(); }
    void SetRunFont(const LOGFONT* pPixelFont) override;
    void SetIME(int ime) override;
    void SetValue(const std::string& value) override;
    BOOL GetValue(std::string& out) const override;
    // Display text and value are the same string for an edit, and the BOOL answer is GetValue's,
    // FALSE when the control holds no value.
    BOOL GetDisplayText(std::string& out) const override { return GetValue(out); }
    void LimitText(int nMax) override;
    BOOL CreateRunControl(CWnd* pParent, UINT nID) override;
    BOOL CanCopy() const override;
    BOOL CanCut() const override;
    BOOL CanPaste() const override;
    BOOL CanDelete() const override;
    BOOL CanSelectAll() const override;
    void SelectAll() override;
    // Of the five elements only the edit overrides SetDeviceRect.
    void SetDeviceRect(int left, int top, int right, int bottom) override;

    void FillChoices(const CSelectValueArray& choices);
    // Makes the window again when MultiLine no longer matches it, else sets
    // its style.
    void ApplyStyle(CWnd* pParent);
    // The window style the properties ask for.
    DWORD RunStyle(bool withReadOnly) const;

    void SetHAlign(int a) { m_nHAlign = a; }
    int GetHAlign() const { return m_nHAlign; }
    void SetMultiLine(BOOL v) { m_bMultiLine = v ? TRUE : FALSE; }
    BOOL GetMultiLine() const { return m_bMultiLine; }
    void SetEnterOK(BOOL v) { m_bEnterOK = v ? TRUE : FALSE; }
    BOOL GetEnterOK() const { return m_bEnterOK; }
    void SetVScrollBar(BOOL v) { m_bVScrollBar = v ? TRUE : FALSE; }
    BOOL GetVScrollBar() const { return m_bVScrollBar; }
    void SetHScrollBar(BOOL v) { m_bHScrollBar = v ? TRUE : FALSE; }
    BOOL GetHScrollBar() const { return m_bHScrollBar; }
    // The three reserved bytes the state record carries.
    void SetReserved(int index, BYTE v) { m_Reserved[index] = v; }
    BYTE GetReserved(int index) const { return m_Reserved[index]; }

    void CopyFrom(const CFeBaseObject* pOther) override;
    void ReadFrom(IFormObject* pObject) override;
    void WriteTo(IFormObject* pObject) const override;
    BOOL IsDifferent(const CFeBaseObject* pOther) const override;

  protected:
    void WriteState(form::CStateWriter& w) const override;
    void ReadState(form::CStateReader& r) override;
    void RecolorRunControl() override;

  private:
    std::unique_ptr<CQorEditEx> m_pEdit;
    // m_nHAlign has no initializer here, unlike the other fields, so its starting value is the
    // constructor's.
    int m_nHAlign;
    BOOL m_bMultiLine = FALSE;
    BOOL m_bEnterOK = FALSE;
    BOOL m_bVScrollBar = FALSE;
    BOOL m_bHScrollBar = FALSE;
    // The reserved bytes start at zero, so a new edit writes three zero bytes into its state
    // record.
    BYTE m_Reserved[3] = {0, 0, 0};
};

// The list box element: no text alignment, no text limit, and of the edit commands only copy is
// offered. It overrides SetLogFont, and a list's item height depends on its font.
class CFeListBox : public CFeControl {
  public:
    using CFeControl::GetDisplayText;
    using CFeControl::GetValue;
    CFeListBox();
    ~CFeListBox() override;
    short GetType() const override { return Type_List; }
    void Draw(CGraphic* pGraphic) override;
    BOOL HasFont() const override { return TRUE; }
    BOOL HasTextAlign() const override { return FALSE; }
    void SetLogFont(const LOGFONT* lf) override;

    CWnd* GetRunControl() const override { return m_pList.get(); }
    void SetRunFont(const LOGFONT* pPixelFont) override;
    void SetValue(const std::string& value) override;
    BOOL GetValue(std::string& out) const override;
    BOOL GetDisplayText(std::string& out) const override;
    // LimitText does nothing, since a list box takes no typed text.
    void LimitText(int nMax) override {}
    BOOL CreateRunControl(CWnd* pParent, UINT nID) override;
    BOOL CanCopy() const override { return TRUE; }
    BOOL CanCut() const override { return FALSE; }
    BOOL CanPaste() const override { return FALSE; }
    BOOL CanDelete() const override { return FALSE; }
    BOOL CanSelectAll() const override { return FALSE; }
    // Taking over from an edit or a combo box has its own handling; from another list box nothing
    // is copied, not even what TakeOverCommon would take.
    void TakeOverFromEdit(const CFeControl* pOld) override;
    void TakeOverFromComboBox(const CFeControl* pOld) override;
    void TakeOverFromListBox(const CFeControl* pOld) override {}

    void FillChoices(const CSelectValueArray& choices);
    void SetVScrollBar(BOOL v) { m_bVScrollBar = v ? TRUE : FALSE; }
    BOOL GetVScrollBar() const { return m_bVScrollBar; }
    void SetNoIntegralHeight(BOOL v) { m_bNoIntegralHeight = v ? TRUE : FALSE; }
    BOOL GetNoIntegralHeight() const { return m_bNoIntegralHeight; }
    // The height of one item in the element's font, measured on a hidden
    // list; kept as the font's pixel height where no list can be made.
    int GetItemHeight() const { return m_nItemHeight; }
    void SetItemHeight(int h) { m_nItemHeight = h; }
    // The height the design picture takes within a canvas height.
    int DesignHeight(int available) const;

    void CopyFrom(const CFeBaseObject* pOther) override;
    void ReadFrom(IFormObject* pObject) override;
    void WriteTo(IFormObject* pObject) const override;
    BOOL IsDifferent(const CFeBaseObject* pOther) const override;

  protected:
    void WriteState(form::CStateWriter& w) const override;
    void ReadState(form::CStateReader& r) override;
    // Once a state record has been read, the item height is measured again for the font just
    // loaded.
    void StateLoaded() override { MeasureItemHeight(); }
    void RecolorRunControl() override;

  private:
    void MeasureItemHeight();
    std::unique_ptr<CQorListBoxEx> m_pList;
    // A new list box, like a new combo box, starts with its vertical scroll bar on; the edit
    // starts with it off.
    BOOL m_bVScrollBar = TRUE;
    BOOL m_bNoIntegralHeight = FALSE;
    int m_nItemHeight = 0;
};

// The combo box element: unlike the list box it takes typed text, so it overrides SetIME and
// LimitText and offers the edit commands through its own Can checks.
class CFeComboBox : public CFeControl {
  public:
    using CFeControl::GetDisplayText;
    using CFeControl::GetValue;
    CFeComboBox();
    ~CFeComboBox() override;
    short GetType() const override { return Type_Combo; }
    void Draw(CGraphic* pGraphic) override;
    BOOL HasFont() const override { return TRUE; }
    BOOL HasTextAlign() const override { return FALSE; }

    CWnd* GetRunControl() const override { return m_pCombo.get(); }
    void SetRunFont(const LOGFONT* pPixelFont) override;
    void SetIME(int ime) override;
    void SetValue(const std::string& value) override;
    BOOL GetValue(std::string& out) const override;
    BOOL GetDisplayText(std::string& out) const override;
    void LimitText(int nMax) override;
    BOOL CreateRunControl(CWnd* pParent, UINT nID) override;
    BOOL CanCopy() const override;
    BOOL CanCut() const override;
    BOOL CanPaste() const override;
    BOOL CanDelete() const override;
    BOOL CanSelectAll() const override;
    void SelectAll() override;
    // Taking over from another combo box copies nothing; from the four other kinds the base's
    // TakeOverCommon runs.
    void TakeOverFromComboBox(const CFeControl* pOld) override {}

    void FillChoices(const CSelectValueArray& choices);
    // ResetChoices is declared beside FillChoices.
    void ResetChoices();
    // The run-time window's rectangle: the element's with room for the
    // drop-down list below.
    CRect RunWindowRect() const;
    void SetComboStyle(int s) { m_nComboStyle = s; }
    int GetComboStyle() const { return m_nComboStyle; }
    void SetVScrollBar(BOOL v) { m_bVScrollBar = v ? TRUE : FALSE; }
    BOOL GetVScrollBar() const { return m_bVScrollBar; }
    void SetNoIntegralHeight(BOOL v) { m_bNoIntegralHeight = v ? TRUE : FALSE; }
    BOOL GetNoIntegralHeight() const { return m_bNoIntegralHeight; }

    void CopyFrom(const CFeBaseObject* pOther) override;
    void ReadFrom(IFormObject* pObject) override;
    void WriteTo(IFormObject* pObject) const override;
    BOOL IsDifferent(const CFeBaseObject* pOther) const override;

  protected:
    void WriteState(form::CStateWriter& w) const override;
    void ReadState(form::CStateReader& r) override;
    void RecolorRunControl() override;

  private:
    std::unique_ptr<CQorComboBoxEx> m_pCombo;
    // A new combo box starts as kComboDropDown, one of the three styles declared above.
    int m_nComboStyle = form::kComboDropDown;
    BOOL m_bVScrollBar = TRUE;
    BOOL m_bNoIntegralHeight = FALSE;
};

// The check box element: no text limit and none of the edit commands. Its value and display text
// are the same string, and its caption is kept apart from the base's text.
class CFeCheckBox : public CFeControl {
  public:
    using CFeControl::GetDisplayText;
    using CFeControl::GetValue;
    CFeCheckBox();
    ~CFeCheckBox() override;
    short GetType() const override { return Type_Checkbox; }
    void Draw(CGraphic* pGraphic) override;
    BOOL HasFont() const override { return TRUE; }
    BOOL HasTextAlign() const override { return FALSE; }

    CWnd* GetRunControl() const override { return m_pCheck.get(); }
    void SetRunFont(const LOGFONT* pPixelFont) override;
    void SetValue(const std::string& value) override;
    BOOL GetValue(std::string& out) const override;
    BOOL GetDisplayText(std::string& out) const override { return GetValue(out); }
    void LimitText(int nMax) override {}
    BOOL CreateRunControl(CWnd* pParent, UINT nID) override;
    BOOL CanCopy() const override { return FALSE; }
    BOOL CanCut() const override { return FALSE; }
    BOOL CanPaste() const override { return FALSE; }
    BOOL CanDelete() const override { return FALSE; }
    BOOL CanSelectAll() const override { return FALSE; }
    // Taking over from another check box copies nothing; from the other kinds TakeOverCommon runs.
    void TakeOverFromCheckBox(const CFeControl* pOld) override {}

    void FillChoices(const CSelectValueArray& choices);
    // The run-time style is read and set through these two methods rather than a field declared
    // here.
    void SetRunStyle(DWORD style);
    DWORD GetRunStyle() const;
    void SetCaption(std::string caption) { m_strCaption = std::move(caption); }
    const std::string& GetCaption() const { return m_strCaption; }

    void CopyFrom(const CFeBaseObject* pOther) override;
    void ReadFrom(IFormObject* pObject) override;
    void WriteTo(IFormObject* pObject) const override;
    BOOL IsDifferent(const CFeBaseObject* pOther) const override;

  protected:
    void WriteState(form::CStateWriter& w) const override;
    void ReadState(form::CStateReader& r) override;

  private:
    std::unique_ptr<CQorCheckBoxEx> m_pCheck;
    std::string m_strCaption;
};

// The push button carries no value: SetValue ignores what it is given, and GetValue and
// GetDisplayText return FALSE with out left as it was. It takes none of the edit commands, and
// LimitText does nothing.
class CFeButton : public CFeControl {
  public:
    using CFeControl::GetDisplayText;
    using CFeControl::GetValue;
    CFeButton();
    ~CFeButton() override;
    short GetType() const override { return Type_Button; }
    void Draw(CGraphic* pGraphic) override;
    BOOL HasFont() const override { return TRUE; }
    BOOL HasTextAlign() const override { return FALSE; }

    CWnd* GetRunControl() const override { return m_pButton.get(); }
    void SetRunFont(const LOGFONT* pPixelFont) override;
    void SetValue(const std::string& value) override {}
    BOOL GetValue(std::string& out) const override { return FALSE; }
    BOOL GetDisplayText(std::string& out) const override { return FALSE; }
    void LimitText(int nMax) override {}
    BOOL CreateRunControl(CWnd* pParent, UINT nID) override;
    BOOL CanCopy() const override { return FALSE; }
    BOOL CanCut() const override { return FALSE; }
    BOOL CanPaste() const override { return FALSE; }
    BOOL CanDelete() const override { return FALSE; }
    BOOL CanSelectAll() const override { return FALSE; }
    // Taking over from another button copies nothing.
    void TakeOverFromButton(const CFeControl* pOld) override {}

    void SetAction(int action) { m_nAction = action; }
    int GetAction() const { return m_nAction; }
    void SetCaption(std::string caption) { m_strCaption = std::move(caption); }
    const std::string& GetCaption() const { return m_strCaption; }

    void CopyFrom(const CFeBaseObject* pOther) override;
    void ReadFrom(IFormObject* pObject) override;
    void WriteTo(IFormObject* pObject) const override;
    BOOL IsDifferent(const CFeBaseObject* pOther) const override;

  protected:
    void WriteState(form::CStateWriter& w) const override;
    void ReadState(form::CStateReader& r) override;

  private:
    // The button's run-time window, owned by the element like the others.
    std::unique_ptr<CQorButtonEx> m_pButton;
    // Until the creator or the page sets it: the search action.
    int m_nAction = form::kActionSearch;
    std::string m_strCaption;
};

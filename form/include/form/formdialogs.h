#pragma once
// The dialogs of the form as a whole: its background (colour or picture,
// tiled or stretched) and its grid interval. Without a display: a view shows
// the state below and hands the user's actions to the handlers; the canvas
// opens them through a dialog provider and applies their result itself.
#include <string>
#include <vector>

#include "form/formrecords.h"
#include "shared/qordialog.h"
#include "ui/dialogs.h"

namespace form {
// Templates and help contexts.
inline constexpr UINT kFormPropertyDlgTemplate = 102;
inline constexpr UINT kFormPropertyDlgHelp = 66573;
inline constexpr UINT kGridDlgTemplate = 313;
inline constexpr UINT kGridDlgHelp = 66572;
// The form property dialog's controls.
inline constexpr UINT kIdBackFile = 1103;
inline constexpr UINT kIdBackColor = 1052;
inline constexpr UINT kIdBackTile = 1144;
inline constexpr UINT kIdBackKindColor = 1053;
inline constexpr UINT kIdBackKindPicture = 1054;
inline constexpr UINT kIdBackBrowse = 1051;
// The grid dialog's controls.
inline constexpr UINT kIdGridSpin = 1180;
inline constexpr UINT kIdGridEdit = 1136;
// The grid: 0.1 to 50 mm in tenths; 0 would stop the snapping of drags.
inline constexpr int kMinGrid = 1;
inline constexpr int kMaxGrid = 500;
// The tenths of a millimetre a range message names: "0～ 50ミリ...".
inline constexpr int kGridRangeMilli = 50;
// The module's string with its "%d" filled with n.
std::string FormatFormNumber(UINT id, int n);
// "0～ %dミリの範囲で指定して下さい。" filled with the millimetres.
std::string MilliRangeText(int milli);

// One of the shared item dialogs (one item, several items, a command's items)
// asked for by its template: the view shows the dialog it carries.
struct ItemDialogModel : ui::DialogModel {
    explicit ItemDialogModel(CQorDialog& d) : dialog(d) {}
    CQorDialog& dialog;
};
// Initialises the dialog and asks the provider for its view; IDCANCEL without one.
INT_PTR AskItemDialog(ui::DialogProvider* provider, UINT templateId, CQorDialog& dialog);
}  // namespace form

class CGridDlg : public ui::DialogModel {
  public:
    void SetGrid(int tenths) { m_nGrid = tenths; }
    int GetGrid() const { return m_nGrid; }
    // The field's value in tenths, -1 when it is empty.
    void OnGridChanged(int tenths) { m_nGrid = tenths; }
    // Refuses a grid outside 1 to 500 with 20155 and the focus on the spin.
    BOOL OnOK();
    UINT GetFocusId() const { return m_nFocusId; }
    INT_PTR DoModal(ui::DialogProvider* provider);

  private:
    int m_nGrid = 0;
    UINT m_nFocusId = 0;
};

class CFormPropertyDlg : public ui::DialogModel {
  public:
    void SetFormInfo(const CFormInfo& info);
    // Writes the dialog's choices over the settings.
    void GetFormInfo(CFormInfo& info) const;

    int GetBackgroundKind() const { return m_nBackgroundKind; }
    const std::string& GetFileName() const { return m_strFileName; }
    BOOL GetTile() const { return m_bTile; }
    COLORREF GetBackColor() const { return m_crBackColor; }
    BOOL IsControlEnabled(UINT id) const;
    UINT GetFocusId() const { return m_nFocusId; }

    void OnKindClicked(int kind) { m_nBackgroundKind = kind == 1 ? 1 : 0; }
    // CLR_INVALID (the button's automatic state) keeps the colour it had.
    void OnColorChanged(COLORREF c);
    void OnFileChanged(std::string path) { m_strFileName = std::move(path); }
    void OnTileClicked(BOOL on) { m_bTile = on ? TRUE : FALSE; }
    // The files of one drop: exactly one replaces the name.
    void OnDropFiles(const std::vector<std::string>& paths);
    // An empty name passes; another must be a valid name of a file.
    BOOL OnOK();
    INT_PTR DoModal(ui::DialogProvider* provider);

  private:
    int m_nBackgroundKind = 0;
    std::string m_strFileName;
    BOOL m_bTile = FALSE;
    COLORREF m_crBackColor = 0;
    UINT m_nFocusId = 0;
};

#pragma once
// The pivot table layout dialog (template 102) as a model: a field list and
// four areas (row, column, data, page), each a tree of one root caption
// with the fields under it; fields are dragged between them with the mouse
// captured by the dialog; a name, a chart flag with its type and title.
// The area arrays change only on OK. A view shows the trees and turns the
// mouse into BeginDrag, DragOver and Drop.
#include <string>
#include <vector>

#include "ui/dialogs.h"

class CQorExcelSheetCtrl;

namespace exsht {

inline constexpr UINT kPivotDialog = 102;
inline constexpr DWORD kPivotHelp = 0x10507;
inline constexpr const char* kDefaultPivotName = "Vantor PivotTable";
// The drag cursors of the dialog: a drop that has an effect, one that has none.
inline constexpr UINT kPivotDropCursor = 233;
inline constexpr UINT kPivotNoDropCursor = 235;

}  // namespace exsht

class CExcelPivotDlg : public ui::DialogModel {
  public:
    // Control numbers; 0 is the dialog's own background.
    static constexpr UINT kFieldTree = 1000;
    static constexpr UINT kRowTree = 1001;
    static constexpr UINT kDataTree = 1002;
    static constexpr UINT kColumnTree = 1003;
    static constexpr UINT kPageTree = 1004;
    static constexpr UINT kChartCheck = 272;
    static constexpr UINT kNameEdit = 275;
    static constexpr UINT kChartTypeButton = 276;
    static constexpr UINT kTitleEdit = 277;
    // The item data of a root caption: never dragged.
    static constexpr int kRootData = 100;

    struct Item {
        int id = 0;  // unique in the dialog, as a tree item handle is
        std::string text;
    };

    // The trees from the arrays, the chart controls enabled by the flag.
    void OnInitDialog();
    static const char* RootCaption(UINT tree);
    // The fields under a tree's root, in order.
    const std::vector<Item>& Fields(UINT tree) const;
    std::vector<std::string> Texts(UINT tree) const;

    // A drag from a tree's field (index; -1 is the root caption, which does
    // not drag). FALSE when none started.
    BOOL BeginDrag(UINT tree, int index);
    BOOL IsDragging() const { return m_nDragSource != 0; }
    // The pointer over a control (a tree's field index, -1 for none): the
    // cursor, and the insert mark after the field in an area.
    UINT DragOver(UINT control, int index);
    UINT InsertMarkTree() const { return m_hInsertItem ? m_nInsertMarkTree : 0; }
    int InsertMarkIndex() const;
    // The release over a control (0: the background, or outside the
    // dialog), after the field at index (-1: at the end).
    void Drop(UINT control, int index);

    void OnChartCheck(BOOL checked);
    BOOL IsChartTypeEnabled() const { return m_bChartControls; }
    void OnChartType();
    // Fills the four arrays from the areas; the dialog ends with IDOK.
    BOOL OnOK();
    void OnHelpInfo();
    INT_PTR DoModal(ui::DialogProvider* provider);

    std::vector<std::string> m_arrFields;
    std::vector<std::string> m_arrRowFields;
    std::vector<std::string> m_arrColumnFields;
    std::vector<std::string> m_arrDataFields;
    std::vector<std::string> m_arrPageFields;
    int m_nChartType = 0;
    CQorExcelSheetCtrl* m_pCtrl = nullptr;
    UINT m_nDragSource = 0;
    int m_hDragItem = 0;
    int m_hInsertItem = 0;
    UINT m_nInsertMarkTree = 0;
    BOOL m_bChart = FALSE;
    std::string m_strName = exsht::kDefaultPivotName;
    std::string m_strTitle;

  private:
    std::vector<Item>& Tree(UINT tree);
    static bool IsArea(UINT control) { return control >= kRowTree && control <= kPageTree; }
    // after: a field's id, -1 the end, 0 the front.
    int Insert(UINT tree, int after, const std::string& text);
    void Delete(UINT tree, int id);

    std::vector<Item> m_trees[5];
    int m_nextId = 1;
    BOOL m_bChartControls = FALSE;
};

/*
 * Holds the state of a pivot layout dialog: a field list and four areas (rows, columns, data,
 * pages), each a vector of items with an id taken from m_nextId and a text. OnInitDialog fills the
 * lists from the string members, BeginDrag, DragOver and Drop move items between them using ids as
 * anchors, and OnOK copies the four areas' texts back, never the field list. DoModal runs
 * OnInitDialog first, so each showing starts from the string members.
 */
#include "exsht/pivotdlg.h"

#include <algorithm>

#include "exsht/exshtctrl.h"

namespace {

// Insert positions besides an item's id: the end, the front.
constexpr int kEnd = -1;
constexpr int kFirst = 0;

}  // namespace

// Caption shown at the root of each list; an unknown id gives an empty string.
const char* CExcelPivotDlg::RootCaption(UINT tree) {
    switch (tree) {
        case kFieldTree:
            return "フィールドリスト";
        case kRowTree:
            return "行フィールド";
        case kDataTree:
            return "データフィールド";
        case kColumnTree:
            return "列フィールド";
        case kPageTree:
            return "ページフィールド";
        default:
            return "";
    }
}

// Ids outside kFieldTree..kPageTree are clamped to the nearest end, so any id picks one of the
// lists.
std::vector<CExcelPivotDlg::Item>& CExcelPivotDlg::Tree(UINT tree) {
    return m_trees[std::clamp<UINT>(tree, kFieldTree, kPageTree) - kFieldTree];
}

const std::vector<CExcelPivotDlg::Item>& CExcelPivotDlg::Fields(UINT tree) const {
    return m_trees[std::clamp<UINT>(tree, kFieldTree, kPageTree) - kFieldTree];
}

std::vector<std::string> CExcelPivotDlg::Texts(UINT tree) const {
    std::vector<std::string> out;
    for (const Item& i : Fields(tree)) out.push_back(i.text);
    return out;
}

// Rebuilds every list from its string array; appending (-1 is kEnd) keeps the array order. The
// drag state is reset, and the chart controls follow m_bChart.
void CExcelPivotDlg::OnInitDialog() {
    const std::pair<UINT, const std::vector<std::string>*> bound[] = {
        {kFieldTree, &m_arrFields},
        {kRowTree, &m_arrRowFields},
        {kDataTree, &m_arrDataFields},
        {kColumnTree, &m_arrColumnFields},
        {kPageTree, &m_arrPageFields}};
    for (const auto& [tree, array] : bound) {
        Tree(tree).clear();
        for (const std::string& text : *array) Insert(tree, -1, text);
    }
    m_bChartControls = m_bChart;
    m_nDragSource = 0;
    m_hDragItem = m_hInsertItem = 0;
}

// kFirst puts the item at the front; an id not found, kEnd included, appends; any other id places
// the item right after it. Each call takes a new id and returns it.
int CExcelPivotDlg::Insert(UINT tree, int after, const std::string& text) {
    std::vector<Item>& items = Tree(tree);
    const Item item{m_nextId++, text};
    if (after == kFirst) {
        items.insert(items.begin(), item);
        return item.id;
    }
    auto at =
        std::find_if(items.begin(), items.end(), [after](const Item& i) { return i.id == after; });
    if (at == items.end()) {
        items.push_back(item);
    } else {
        items.insert(at + 1, item);
    }
    return item.id;
}

// Removes by id; an absent id changes nothing.
void CExcelPivotDlg::Delete(UINT tree, int id) {
    std::erase_if(Tree(tree), [id](const Item& i) { return i.id == id; });
}

// Position of the insert mark's item in its list, or -1 when there is no mark or the item is gone.
int CExcelPivotDlg::InsertMarkIndex() const {
    if (!m_hInsertItem) return -1;
    const std::vector<Item>& items = Fields(m_nInsertMarkTree);
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].id == m_hInsertItem) return static_cast<int>(i);
    return -1;
}

BOOL CExcelPivotDlg::BeginDrag(UINT tree, int index) {
    const std::vector<Item>& items = Fields(tree);
    // The root caption (item data 100) does not drag.
    if (index < 0 || index >= static_cast<int>(items.size())) return FALSE;
    // Keeps the item's id rather than its index, since indexes shift as items move; any old insert
    // mark is cleared.
    m_nDragSource = tree;
    m_hDragItem = items[static_cast<std::size_t>(index)].id;
    m_hInsertItem = 0;
    m_nInsertMarkTree = 0;
    return TRUE;
}

// Returns 0 when no drag is active, otherwise a cursor id. The field list cannot drop onto itself;
// outside the areas only a field dragged from an area may drop. Over an item of an area, that item
// becomes the insert mark.
UINT CExcelPivotDlg::DragOver(UINT control, int index) {
    if (!IsDragging()) return 0;
    m_hInsertItem = 0;
    if (control == kFieldTree && m_nDragSource == kFieldTree) return exsht::kPivotNoDropCursor;
    if (!IsArea(control)) {
        return m_nDragSource == kFieldTree ? exsht::kPivotNoDropCursor : exsht::kPivotDropCursor;
    }
    const std::vector<Item>& items = Fields(control);
    if (index >= 0 && index < static_cast<int>(items.size())) {
        m_hInsertItem = items[static_cast<std::size_t>(index)].id;
        m_nInsertMarkTree = control;
    }
    return exsht::kPivotDropCursor;
}

void CExcelPivotDlg::Drop(UINT control, int index) {
    if (!IsDragging()) return;
    m_hInsertItem = 0;
    const UINT source = m_nDragSource;
    const int dragged = m_hDragItem;
    std::string text;
    for (const Item& i : Fields(source))
        if (i.id == dragged) text = i.text;
    // The item under the pointer becomes the anchor; off any item the field goes to the end.
    int after = kEnd;
    if (control == kFieldTree || IsArea(control)) {
        const std::vector<Item>& items = Fields(control);
        if (index >= 0 && index < static_cast<int>(items.size()))
            after = items[static_cast<std::size_t>(index)].id;
    }
    if (control != source || control == kFieldTree) {
        if (!IsArea(control)) {
            // Out of an area the field leaves it; from the list nothing happens.
            if (IsArea(source)) Delete(source, dragged);
        } else {
            if (IsArea(source)) Delete(source, dragged);
            if (control != kDataTree) {
                // A field stands once among the rows, columns and pages.
                for (UINT area : {kRowTree, kColumnTree, kPageTree}) {
                    // Example: rows hold A then B, and A is dropped from the list onto the rows'
                    // A; the anchor is that A, which is first, so the anchor becomes kFirst and
                    // the new A lands at the front. The data area is skipped, so a field may stand
                    // there more than once.
                    std::vector<Item>& items = Tree(area);
                    auto same = std::find_if(items.begin(), items.end(),
                                             [&text](const Item& i) { return i.text == text; });
                    if (same == items.end()) continue;
                    // The field it was dropped after goes: the new one takes its place.
                    if (same->id == after)
                        after = same == items.begin() ? kFirst : std::prev(same)->id;
                    items.erase(same);
                }
            }
            Insert(control, after, text);
        }
    } else {
        // Within its area: after the field under the pointer, or at the end.
        Insert(control, after, text);
        // Inserting before deleting keeps the anchor alive when a field is dropped onto itself, so
        // it ends where it was.
        Delete(control, dragged);
    }
    m_nDragSource = 0;
    m_hDragItem = 0;
}

void CExcelPivotDlg::OnChartCheck(BOOL checked) {
    m_bChart = checked ? TRUE : FALSE;
    // The chart controls follow the check box on every change.
    m_bChartControls = m_bChart;
}

void CExcelPivotDlg::OnChartType() {
    // Without the control, or when the chooser returns false, the type stays as it was.
    if (!m_pCtrl) return;
    int type = m_nChartType;
    if (m_pCtrl->ChooseChartType(&type)) m_nChartType = type;
}

// Only the four areas go back to the string members.
BOOL CExcelPivotDlg::OnOK() {
    m_arrRowFields = Texts(kRowTree);
    m_arrColumnFields = Texts(kColumnTree);
    m_arrDataFields = Texts(kDataTree);
    m_arrPageFields = Texts(kPageTree);
    return TRUE;
}

void CExcelPivotDlg::OnHelpInfo() {
    if (exsht::ControlContainer* container = exsht::GetHostServices().container)
        container->Help(exsht::kPivotHelp);
}

INT_PTR CExcelPivotDlg::DoModal(ui::DialogProvider* provider) {
    // Without a provider nothing is shown and IDCANCEL is returned.
    if (!provider) return IDCANCEL;
    OnInitDialog();
    ui::DialogRequest request;
    request.templateId = exsht::kPivotDialog;
    request.model = this;
    return provider->DoModal(request).result;
}

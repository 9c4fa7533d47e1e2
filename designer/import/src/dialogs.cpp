// The models of the import's dialogs and of the XML wizard.
#include "designer/import/dialogs.h"

#include <algorithm>

#include "designer/strings.h"
#include "ui/help.h"
#include "xml/dispatch.h"

namespace designer {

namespace {

// The DOM's node types the structure tree shows.
constexpr LONG kNodeElement = 1;
constexpr LONG kNodeAttribute = 2;

// Room a list column leaves around its widest text.
constexpr int kListCellMargin = 12;
// The report grows to this far below its error list.
constexpr int kBelowList = 10;

}  // namespace

// -- the column matching --

void CMatchingColumnDlg::OnInitDialog() {
    // Rebuilt from scratch, so a second call never duplicates rows. Column i starts fed by field i
    // even when samples is shorter than columnNames; such a row just shows an empty text.
    columnRows.clear();
    for (std::size_t i = 0; i < columnNames.size(); ++i) {
        ColumnRow row{columnNames[i], i < samples.size() ? samples[i] : std::string(),
                      static_cast<int>(i)};
        columnRows.push_back(std::move(row));
    }
    // With both selections cleared, Set and Release do nothing until the user picks rows.
    fileSelection = columnSelection = -1;
}

void CMatchingColumnDlg::SelectFile(int row) {
    // A row outside samples, -1 included, leaves nothing selected, so Set can index samples
    // without checking again.
    fileSelection = row >= 0 && static_cast<std::size_t>(row) < samples.size() ? row : -1;
}

void CMatchingColumnDlg::SelectColumn(int row) {
    columnSelection = row >= 0 && static_cast<std::size_t>(row) < columnRows.size() ? row : -1;
}

void CMatchingColumnDlg::Set() {
    // Set needs a field and a column. One field may feed several columns: choosing field 2 for
    // column 0 leaves any other column fed by field 2 as it was.
    if (fileSelection < 0 || columnSelection < 0) return;
    ColumnRow& row = columnRows[static_cast<std::size_t>(columnSelection)];
    row.field = fileSelection;
    row.fieldText = samples[static_cast<std::size_t>(fileSelection)];
}

// Restores the pairing OnInitDialog made, but keeps the current selections.
void CMatchingColumnDlg::SetAll() {
    for (std::size_t i = 0; i < columnRows.size(); ++i) {
        columnRows[i].field = static_cast<int>(i);
        columnRows[i].fieldText = i < samples.size() ? samples[i] : std::string();
    }
}

void CMatchingColumnDlg::Release() {
    if (columnSelection < 0) return;
    ColumnRow& row = columnRows[static_cast<std::size_t>(columnSelection)];
    row.field = -1;
    row.fieldText.clear();
}

void CMatchingColumnDlg::ReleaseAll() {
    for (ColumnRow& row : columnRows) {
        row.field = -1;
        row.fieldText.clear();
    }
}

// One entry per column, in columnRows order. A negative field becomes kNoField (0xFFFF); any other
// field is cast to WORD, so field 3 gives 3.
void CMatchingColumnDlg::OnOK() {
    mapping.clear();
    for (const ColumnRow& row : columnRows) {
        mapping.push_back(row.field < 0 ? kNoField : static_cast<WORD>(row.field));
    }
}

// -- the question --

Message2Layout WidenForMessage(Message2Layout layout, std::string_view message,
                               ui::TextMeasurer& measurer, const LOGFONT& font,
                               const CRect& owner) {
    // Each line between '\n' characters is measured on its own, and the widest counts. "a\nbb"
    // measures "a" and "bb"; a message ending in '\n' also measures an empty last line, of width
    // 0.
    int widest = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = message.find('\n', start);
        const std::string_view line =
            message.substr(start, end == std::string_view::npos ? end : end - start);
        widest = std::max(widest, static_cast<int>(measurer.Extent(font, line, 0).cx));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    // The text box is 288 wide (344 - 56). A widest line of 400 gives more = 112: the dialog's
    // right edge goes from 360 to 472, the text's from 344 to 456, and each button shifts 112
    // right. With more at zero or below, the layout keeps its size.
    const int more = widest - layout.text.Width();
    if (more > 0) {
        layout.dialog.right += more;
        layout.text.right += more;
        for (CRect& button : layout.buttons) button.OffsetRect(more, 0);
    }
    // Centring happens whether or not the dialog widened. For an owner spanning 0 to 800 and a
    // dialog 472 wide, left = 0 + (800 - 472) / 2 = 164; MoveToXY keeps the size.
    layout.dialog.MoveToXY(owner.left + (owner.Width() - layout.dialog.Width()) / 2,
                           owner.top + (owner.Height() - layout.dialog.Height()) / 2);
    return layout;
}

// -- the report --

void CEndImportDlg::OnInitDialog(ui::TextMeasurer& measurer, const LOGFONT& font) {
    rows.clear();
    errorButtonShown = hasErrors;
    errorListShown = false;
    // Without errors there are no rows or widths to build, and the error button stays hidden.
    if (!hasErrors) return;
    for (int c = 0; c < 3; ++c) {
        // Each width starts at its heading's width, so no column is narrower than its heading.
        columnWidths[c] = static_cast<int>(measurer.Extent(font, kHeadings[c], 0).cx);
    }
    for (const CImportError& e : errors.All()) {
        // A column of -1 means no result column, shown as an empty cell.
        Row row{std::to_string(e.line), e.column == -1 ? std::string() : std::to_string(e.column),
                e.message};
        const std::string* texts[3] = {&row.line, &row.column, &row.message};
        for (int c = 0; c < 3; ++c) {
            columnWidths[c] =
                std::max(columnWidths[c], static_cast<int>(measurer.Extent(font, *texts[c], 0).cx));
        }
        rows.push_back(std::move(row));
    }
    // The margin is added once, after the widest text is known: a widest text of 50 gives 62.
    for (int& width : columnWidths) width += kListCellMargin;
}

void CEndImportDlg::ShowErrorInfo() {
    // With the list's bottom at 300, the dialog grows from a height of 120 to a bottom of 310.
    dialog.bottom = list.bottom + kBelowList;
    errorListShown = true;
    errorButtonShown = false;
}

// -- the structure tree --

int XmlTree::Add(int parent, std::string text, LONG number) {
    // The new item's index is its position in items. A parent of -1 makes a top-level item;
    // otherwise the index is appended to the parent's children, in the order of the Add calls.
    const int index = static_cast<int>(items.size());
    items.push_back({std::move(text), number, parent, {}});
    if (parent >= 0) items[static_cast<std::size_t>(parent)].children.push_back(index);
    return index;
}

std::vector<int> XmlTree::Descendants(int item) const {
    std::vector<int> out;
    std::vector<int> pending;
    // Children are pushed in reverse so the first child comes off the stack first. This gives
    // pre-order: for children [1, 4] where 1 has [2, 3], the result is 1, 2, 3, 4, without the
    // item itself.
    const auto& top = items[static_cast<std::size_t>(item)].children;
    pending.assign(top.rbegin(), top.rend());
    while (!pending.empty()) {
        const int i = pending.back();
        pending.pop_back();
        out.push_back(i);
        const auto& children = items[static_cast<std::size_t>(i)].children;
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    return out;
}

namespace {

ComPtr<IXMLDOMNode> NodeOf(IDispatch* object) {
    ComPtr<IXMLDOMNode> node;
    // A null object gives an empty pointer, so callers test the result.
    if (object) object->QueryInterface(IXMLDOMNode::kIid, node.put_void());
    return node;
}

// The nodes of a list property (childNodes, attributes), in order.
std::vector<ComPtr<IXMLDOMNode>> ListOf(IDispatch* list) {
    std::vector<ComPtr<IXMLDOMNode>> nodes;
    ComPtr<IXMLDOMNodeList> l;
    // Anything that is not a node list gives an empty list. A negative length reserves nothing and
    // reads nothing.
    if (!list || FAILED(list->QueryInterface(IXMLDOMNodeList::kIid, l.put_void()))) return nodes;
    LONG length = 0;
    l->get_length(&length);
    nodes.reserve(static_cast<std::size_t>(std::max<LONG>(length, 0)));
    for (LONG i = 0; i < length; ++i) {
        ComPtr<IDispatch> item;
        l->item(i, item.put());
        // Entries that are not nodes are left out, so the result can be shorter than length.
        if (ComPtr<IXMLDOMNode> node = NodeOf(item.get())) nodes.push_back(std::move(node));
    }
    return nodes;
}

}  // namespace

// Depth first without recursion: a file nests as deep as it likes.
XmlTree BuildXmlTree(IDispatch* element) {
    XmlTree tree;
    struct Visit {
        ComPtr<IXMLDOMNode> node;
        int parent;
    };
    std::vector<Visit> pending;
    // A null element, or one that is not a node, gives an empty tree.
    if (ComPtr<IXMLDOMNode> root = NodeOf(element)) pending.push_back({root, -1});
    LONG counter = 0;
    while (!pending.empty()) {
        Visit v = std::move(pending.back());
        pending.pop_back();
        LONG type = 0;
        v.node->get_nodeType(&type);
        // Other node types are dropped before numbering, so counter counts only elements and
        // attributes, and their subtrees are never visited.
        if (type != kNodeElement && type != kNodeAttribute) continue;
        BSTR name;
        v.node->get_nodeName(&name);
        // Each Add appends one item and counter rises by one at the same time, so in this tree an
        // item's index equals its number.
        const int item = tree.Add(v.parent, name.str(), counter++);
        ComPtr<IDispatch> attributes, children;
        v.node->get_attributes(attributes.put());
        v.node->get_childNodes(children.put());
        std::vector<ComPtr<IXMLDOMNode>> next = ListOf(attributes.get());
        std::vector<ComPtr<IXMLDOMNode>> kids = ListOf(children.get());
        next.insert(next.end(), kids.begin(), kids.end());
        // Pushed in reverse so they come off in document order: attributes first, then child
        // nodes, matching the pre-order numbering.
        for (auto it = next.rbegin(); it != next.rend(); ++it) pending.push_back({*it, item});
    }
    return tree;
}

// -- the wizard --

void CXmlRecordPpg::OnInitDialog() {
    tree = BuildXmlTree(element.get());
    // The root shows expanded only when there is a root.
    rootExpanded = !tree.empty();
    selection = -1;
}

BOOL CXmlRecordPpg::OnSetActive() {
    sheet_.SetWizardButtons(PSWIZB_NEXT);
    return TRUE;
}

BOOL CXmlRecordPpg::OnWizardNext() {
    if (selection < 0 || static_cast<std::size_t>(selection) >= tree.items.size()) return FALSE;
    const XmlTreeItem& item = tree.items[static_cast<std::size_t>(selection)];
    // The root and leaf elements are refused: a leaf has no descendants for page 2 to copy as
    // columns.
    if (selection == 0 || item.children.empty()) {
        // Shown whatever DispMessage says: the wizard is the user's own.
        ControlModule().MessageBox(kIdsXmlRecordRefused, MB_OK | MB_ICONINFORMATION);
        return FALSE;
    }
    // The tree index lets page 2 find the item again; the number is the item's position in the
    // data object's field list.
    sheet_.recordItem = selection;
    sheet_.recordPosition = item.number;
    return TRUE;
}

BOOL CXmlRecordPpg::OnHelpInfo(HELPINFO*) {
    return ui::WinHelp(nullptr, ui::HELP_CONTEXT, kHelpContext);
}

void CXmlColumnPpg::OnInitDialog() {
    rows.clear();
    for (const std::string& name : columnNames) rows.push_back({name, std::string(), -1});
    initialised = true;
}

BOOL CXmlColumnPpg::OnSetActive() {
    const CXmlImportSheet& sheet = sheet_;
    sheet_.SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    // Page 2 can be activated before its own OnInitDialog has run; initialised makes the rows
    // exist first.
    if (!initialised) OnInitDialog();
    // Going Back and then Next with the same record item keeps the user's assignments.
    if (sheet.recordItem == visitedRecordItem) return TRUE;
    ReleaseAll();
    tree = XmlTree();
    treeSelection = rowSelection = -1;
    const XmlTree& source = sheet.recordPage.tree;
    if (sheet.recordItem >= 0 && static_cast<std::size_t>(sheet.recordItem) < source.items.size()) {
        // The copy keeps each item's place under its copied parent.
        std::vector<int> copyOf(source.items.size(), -1);
        for (const int i : source.Descendants(sheet.recordItem)) {
            const XmlTreeItem& item = source.items[static_cast<std::size_t>(i)];
            // Children of the record item become top-level items. Deeper items find their parent's
            // copy in copyOf, which is already filled because pre-order puts each parent before
            // its children.
            const int parent = item.parent == sheet.recordItem
                                   ? -1
                                   : copyOf[static_cast<std::size_t>(item.parent)];
            copyOf[static_cast<std::size_t>(i)] = tree.Add(parent, item.text, item.number);
        }
    }
    visitedRecordItem = sheet.recordItem;
    // A new record item starts with the columns filled in order from the copied tree.
    AssignAll();
    return TRUE;
}

BOOL CXmlColumnPpg::OnWizardFinish() {
    sheet_.mapping = Mapping();
    return TRUE;
}

BOOL CXmlColumnPpg::OnHelpInfo(HELPINFO*) {
    return ui::WinHelp(nullptr, ui::HELP_CONTEXT, kHelpContext);
}

void CXmlColumnPpg::Set() {
    if (treeSelection < 0 || rowSelection < 0) return;
    if (static_cast<std::size_t>(treeSelection) >= tree.items.size()) return;
    if (static_cast<std::size_t>(rowSelection) >= rows.size()) return;
    const XmlTreeItem& item = tree.items[static_cast<std::size_t>(treeSelection)];
    // The item's number is stored, not its index in the copied tree, because the number is the
    // position in the field list.
    rows[static_cast<std::size_t>(rowSelection)].item = item.number;
    rows[static_cast<std::size_t>(rowSelection)].itemText = item.text;
}

// The copied tree has several top-level items: each one, then its
// descendants, in turn.
void CXmlColumnPpg::AssignAll() {
    // Each top-level copy is followed by its descendants, which together give the pre-order of the
    // copied subtree.
    std::vector<int> order;
    for (std::size_t i = 0; i < tree.items.size(); ++i) {
        if (tree.items[i].parent != -1) continue;
        order.push_back(static_cast<int>(i));
        const std::vector<int> below = tree.Descendants(static_cast<int>(i));
        order.insert(order.end(), below.begin(), below.end());
    }
    // Numbers already assigned are collected so that AssignAll never gives one item to two
    // columns.
    std::vector<LONG> used;
    for (const Row& row : rows) {
        if (row.item != -1) used.push_back(row.item);
    }
    // free points at the next column without an item. With rows holding [5, -1, -1] and items
    // numbered 5, 6 and 7: 5 is skipped as used, 6 goes to row 1, and 7 goes to row 2.
    std::size_t free = 0;
    for (const int i : order) {
        while (free < rows.size() && rows[free].item != -1) ++free;
        // Once every column has an item, the remaining items stay unassigned.
        if (free == rows.size()) return;
        const XmlTreeItem& item = tree.items[static_cast<std::size_t>(i)];
        if (std::find(used.begin(), used.end(), item.number) != used.end()) continue;
        rows[free].item = item.number;
        rows[free].itemText = item.text;
        used.push_back(item.number);
    }
}

void CXmlColumnPpg::Release() {
    if (rowSelection < 0 || static_cast<std::size_t>(rowSelection) >= rows.size()) return;
    rows[static_cast<std::size_t>(rowSelection)].item = -1;
    rows[static_cast<std::size_t>(rowSelection)].itemText.clear();
}

void CXmlColumnPpg::ReleaseAll() {
    for (Row& row : rows) {
        row.item = -1;
        row.itemText.clear();
    }
}

std::vector<LONG> CXmlColumnPpg::Mapping() const {
    std::vector<LONG> out;
    out.reserve(rows.size());
    // One entry per column, in column order, with -1 where no item is assigned.
    for (const Row& row : rows) out.push_back(row.item);
    return out;
}

CXmlImportSheet::CXmlImportSheet(DialogProvider* provider) : CPropertySheet(kCaption, provider) {
    SetWizardMode();
    // Pages are added in order, so page 0 is the record page that OnInitDialog activates.
    AddPage(&recordPage);
    AddPage(&columnPage);
}

void CXmlImportSheet::OnInitDialog() {
    // Only page 1's tree is built here; page 2 builds its own tree when it is first activated.
    recordPage.OnInitDialog();
    SetActivePage(0);
}

}  // namespace designer

// The recording doubles of the control's neighbours.
#include "designertest/recording.h"

#include <cctype>
#include <cstdint>
#include <cstdio>

#include "com/safearray.h"
#include "core/columninfo.h"
#include "core/querydata.h"
#include "core/tableinfo.h"
#include "designer/routines.h"
#include "zan/zan.h"

namespace designertest {

// Empty values log as nothing, which makes a put of VT_EMPTY read "name=". Objects log "<object>"
// or "null" by their pointer. Every other type goes through VariantChangeType to a BSTR, so VT_I4
// 1 logs "1" (as in "grid.SQLMode=1"). A type that cannot convert logs "?".
std::string LogText(const VARIANT& v) {
    if (v.vt == VT_EMPTY) return "";
    if (v.vt == VT_DISPATCH || v.vt == VT_UNKNOWN) {
        return (v.vt == VT_DISPATCH ? v.pdispVal != nullptr : v.punkVal != nullptr) ? "<object>"
                                                                                    : "null";
    }
    VARIANT text;
    if (FAILED(VariantChangeType(&text, &v, 0, VT_BSTR))) return "?";
    return text.bstrVal.str();
}

// Builds a zero-based BSTR safe array with one element per line, so {"a","b"} fills indices 0 and
// 1. An empty vector gives a zero-length array rather than VT_EMPTY.
VARIANT TextArray(const std::vector<std::string>& lines) {
    VARIANT v;
    v.vt = VT_ARRAY | VT_BSTR;
    v.parray = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(lines.size()));
    for (LONG i = 0; i < static_cast<LONG>(lines.size()); ++i) {
        const BSTR text(lines[static_cast<std::size_t>(i)]);
        SafeArrayPutElement(v.parray, &i, &text);
    }
    return v;
}

// -- hosted controls --

std::string RecordingControl::Key(const std::string& name) {
    // Lower-cases each ASCII letter so member names match without regard to case. "SQLMode" and
    // "sqlmode" share the key "sqlmode" in every map of the double.
    std::string key = name;
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

// Takes exactly one name per call. A name not seen before gets the next DISPID (its position plus
// one), so the first name is 1 and the second 2. A later spelling in another case gets the first
// spelling's DISPID, and the log keeps that first spelling. IDs start at 1, so 0 and negative IDs
// are never handed out.
HRESULT RecordingControl::GetIDsOfNames(REFIID, const char* const* rgszNames, UINT cNames, LCID,
                                        DISPID* rgDispId) {
    if (!rgszNames || !rgDispId || cNames != 1) return E_INVALIDARG;
    const std::string key = Key(rgszNames[0]);
    for (std::size_t i = 0; i < names_.size(); ++i) {
        if (Key(names_[i]) == key) {
            rgDispId[0] = static_cast<DISPID>(i + 1);
            return S_OK;
        }
    }
    names_.push_back(rgszNames[0]);
    rgDispId[0] = static_cast<DISPID>(names_.size());
    return S_OK;
}

HRESULT RecordingControl::Invoke(DISPID dispIdMember, REFIID, LCID, WORD wFlags,
                                 DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO*, UINT*) {
    // Only DISPIDs that GetIDsOfNames handed out are known. Any other ID, including 0, is refused
    // before names_ is indexed.
    if (dispIdMember < 1 || static_cast<std::size_t>(dispIdMember) > names_.size()) {
        return DISP_E_MEMBERNOTFOUND;
    }
    const std::string& name = names_[dispIdMember - 1];
    const bool put = (wFlags & DISPATCH_PROPERTYPUT) != 0;
    // Arguments come last first; a put's value is the first of them.
    std::vector<VARIANT> args;
    // rgvarg holds the arguments in reverse, so walking from the top index down restores call
    // order. For a put the walk stops above index 0, which holds the value. For example,
    // Image(1)="a.png" has cArgs 2, rgvarg[0] "a.png" and rgvarg[1] 1, which leaves args {1}.
    UINT count = pDispParams ? pDispParams->cArgs : 0;
    for (UINT i = count; i > (put ? 1u : 0u); --i) args.push_back(pDispParams->rgvarg[i - 1]);
    std::string text;
    // A plain put logs with no parentheses ("grid.SQLMode=1"). A call without arguments still logs
    // "()", as in "panes"-style "SetRecordCount(1)" entries.
    if (!args.empty() || !put) {
        text = "(";
        for (std::size_t i = 0; i < args.size(); ++i) {
            if (i) text += ",";
            text += LogText(args[i]);
        }
        text += ")";
    }
    if (put) {
        const VARIANT& value = pDispParams->rgvarg[0];
        // The parameter text appears only for an indexed put. The stored value is keyed by the
        // member name alone, so puts of Image(1) and Image(2) leave only the later value.
        log_->push_back(prefix_ + "." + name + (args.empty() ? "" : text) + "=" + LogText(value));
        values_[Key(name)] = value;
        return S_OK;
    }
    // Only calls carrying DISPATCH_METHOD are logged; a pure property get is answered silently.
    // The header promises exactly this split.
    const bool method = (wFlags & DISPATCH_METHOD) != 0;
    if (method) log_->push_back(prefix_ + "." + name + text);
    // Every BSTR argument passed by reference receives the scripted text, whatever its position.
    // This applies to gets as well as calls.
    if (auto out = outTexts_.find(Key(name)); out != outTexts_.end()) {
        for (const VARIANT& arg : args) {
            if (arg.vt == (VT_BYREF | VT_BSTR) && arg.pbstrVal) *arg.pbstrVal = BSTR(out->second);
        }
    }
    // A pair of methods SetX(value) and GetX() acts as a property.
    const std::string key = Key(name);
    // A SetX call with one argument is stored under "setx". A later argument-less GetX answers
    // that value before any scripted one. So SetRecordCount(5) followed by GetRecordCount()
    // answers 5, and this early return skips the LONG out arguments.
    if (method && key.rfind("set", 0) == 0 && args.size() == 1) values_[key] = args[0];
    if (method && key.rfind("get", 0) == 0 && args.empty() && pVarResult) {
        if (auto it = values_.find("set" + key.substr(3)); it != values_.end()) {
            *pVarResult = it->second;
            return S_OK;
        }
    }
    // Out arguments by reference take their scripted values, in order.
    if (auto outs = scriptedOuts_.find(key); method && outs != scriptedOuts_.end()) {
        for (std::size_t i = 0; i < args.size() && i < outs->second.size(); ++i) {
            if (args[i].vt == (VT_BYREF | VT_I4) && args[i].plVal) {
                *args[i].plVal = outs->second[i];
            }
        }
    }
    // A scripted answer comes first. Next comes the stored put value, but only for an
    // argument-less get. Otherwise the result is cleared, so an indexed get never answers what was
    // put.
    if (pVarResult) {
        // Scripted answers first; a get without arguments answers what was
        // put.
        if (auto it = scripted_.find(key); it != scripted_.end()) {
            *pVarResult = it->second;
        } else if (auto stored = values_.find(key); stored != values_.end() && args.empty()) {
            *pVarResult = stored->second;
        } else {
            VariantClear(pVarResult);
        }
    }
    // Any member the control has named succeeds, even one never scripted or put.
    return S_OK;
}

// Looks up case-insensitively. Values kept by a SetX call sit under "setx", so
// Value("SetRecordCount") reads them.
VARIANT RecordingControl::Value(const std::string& member) const {
    auto it = values_.find(Key(member));
    return it == values_.end() ? VARIANT() : it->second;
}

// Logs the rectangle as left, top, right, bottom; the repaint flag is not recorded.
void RecordingControl::MoveWindow(const CRect& rect, BOOL) {
    log_->push_back(prefix_ + ".window.Move(" + std::to_string(rect.left) + "," +
                    std::to_string(rect.top) + "," + std::to_string(rect.right) + "," +
                    std::to_string(rect.bottom) + ")");
}

void RecordingControl::ShowWindow(BOOL show) {
    // Any nonzero BOOL logs as 1.
    log_->push_back(prefix_ + ".window.Show(" + std::to_string(show ? 1 : 0) + ")");
}

void RecordingControl::RedrawWindow() {
    log_->push_back(prefix_ + ".window.Redraw()");
}

// -- panes --

designer::TreeItem RecordingPanes::AddOwner(const std::string& text, LONG data) {
    // Item IDs come from next_, which starts at 2 because 1 is the root. The column tree draws
    // from the same counter, so IDs in nodes and columnNodes never collide. Each owner goes
    // directly under the root.
    const designer::TreeItem item = next_++;
    Node node;
    node.text = text;
    node.data = data;
    nodes[item] = node;
    nodes[1].children.push_back(item);
    return item;
}

// Adding a table marks its owner as expanded once, so a later ExpandTreeItem does not fill the
// owner again. The physical-to-display pair goes into displayMap for LookupDisplayName, and a
// repeated physical name overwrites the earlier display text.
designer::TreeItem RecordingPanes::AddTable(designer::TreeItem owner, const std::string& physical,
                                            const std::string& display) {
    const designer::TreeItem item = next_++;
    Node node;
    node.text = display;
    node.physical = physical;
    nodes[item] = node;
    nodes[owner].children.push_back(item);
    nodes[owner].expandedOnce = true;
    displayMap[physical] = display;
    return item;
}

void RecordingPanes::AddPendingTable(designer::TreeItem owner, const std::string& physical,
                                     const std::string& display) {
    // A pending table enters the tree only when FillOwnerNode runs on its owner. That happens
    // directly or through the first ExpandTreeItem of an owner not yet expanded.
    nodes[owner].pending.emplace_back(physical, display);
}

std::vector<designer::TreeItem> RecordingPanes::TreeChildren(designer::TreeItem item) {
    // Uses find so an unknown item is not inserted. The accessors that use operator[]
    // (TreeItemText and others) add a default node instead.
    auto it = nodes.find(item);
    return it == nodes.end() ? std::vector<designer::TreeItem>{} : it->second.children;
}

void RecordingPanes::FillOwnerNode(designer::TreeItem item) {
    Log("FillOwnerNode(" + nodes[item].text + ")");
    // The list is moved out and then cleared, so it is surely empty before AddTable runs. A second
    // fill therefore adds nothing twice.
    const auto pending = std::move(nodes[item].pending);
    nodes[item].pending.clear();
    for (const auto& [physical, display] : pending) AddTable(item, physical, display);
    // Set even when the owner had no pending tables, so an empty owner counts as filled after one
    // fill.
    nodes[item].expandedOnce = true;
}

void RecordingPanes::ExpandTreeItem(designer::TreeItem item) {
    // Only the first expand of an unfilled owner fills it, so the log shows "FillOwnerNode(x)"
    // just before the first "ExpandTreeItem(x)".
    if (!nodes[item].expandedOnce) FillOwnerNode(item);
    Log("ExpandTreeItem(" + nodes[item].text + ")");
}

// The log names the table by its physical name, not by the display text the tree shows.
void RecordingPanes::SetTableMark(designer::TreeItem item, bool marked) {
    nodes[item].marked = marked;
    Log("SetTableMark(" + nodes[item].physical + "," + (marked ? "1" : "0") + ")");
}

// On a miss the method answers false and leaves *display untouched.
bool RecordingPanes::LookupDisplayName(const std::string& physical, std::string* display) {
    auto it = displayMap.find(physical);
    if (it == displayMap.end()) return false;
    *display = it->second;
    return true;
}

// After a rename both the item text and the physical name are the new name. The display map drops
// the old name and maps the new one to itself, so the earlier display text is gone.
void RecordingPanes::RenameTreeItem(designer::TreeItem item, const std::string& oldName,
                                    const std::string& newName) {
    nodes[item].physical = newName;
    nodes[item].text = newName;
    displayMap.erase(oldName);
    displayMap[newName] = newName;
    Log("RenameTreeItem(" + oldName + "," + newName + ")");
}

// Searches only the root's direct children and answers the first whose data equals
// kCommandOwnerItemData. It answers 0 when there is none.
designer::TreeItem RecordingPanes::CommandOwnerNode() {
    for (designer::TreeItem item : nodes[1].children) {
        if (nodes[item].data == designer::kCommandOwnerItemData) return item;
    }
    return 0;
}

void RecordingPanes::AddCommandTableItem(const std::string& name) {
    Log("AddCommandTableItem(" + name + ")");
    // The call is logged even when no command owner exists. Only then is no tree item added, and
    // the item's text equals its name.
    if (const designer::TreeItem node = CommandOwnerNode()) AddTable(node, name, name);
}

// An empty name removes every child of the command owner node. A nonempty name removes each child
// with that physical name. Removed items stay in `nodes` but no longer have a parent.
void RecordingPanes::DeleteCommandTableItem(const std::string& name) {
    Log("DeleteCommandTableItem(" + name + ")");
    const designer::TreeItem node = CommandOwnerNode();
    if (!node) return;
    auto& children = nodes[node].children;
    std::erase_if(children, [&](designer::TreeItem item) {
        return name.empty() || nodes[item].physical == name;
    });
}

void RecordingPanes::ClearCommandMarks() {
    Log("ClearCommandMarks()");
    // Clears the mark on every node kept, including the root and items already removed from their
    // parents.
    for (auto& [item, node] : nodes) node.marked = false;
}

void RecordingPanes::SetTreeRedraw(bool redraw) {
    Log(std::string("SetTreeRedraw(") + (redraw ? "1" : "0") + ")");
}

// Creates an unnamed column root on demand when ResetColumnTree has not made one. The table item
// is added before any command is consulted, so without a current command, or without an ITableInfo
// from it, the item stays childless.
void RecordingPanes::AddTableToColumnTree(const std::string& owner, const std::string& table,
                                          const std::string& text) {
    Log("AddTableToColumnTree(" + owner + "." + table + "," + text + ")");
    if (!columnRoot) columnRoot = next_++;
    const designer::TreeItem item = next_++;
    columnNodes[columnRoot].children.push_back(item);
    columnNodes[item].text = text;
    ICommandInfo* command = currentCommand ? currentCommand() : nullptr;
    if (!command) return;
    ComPtr<IDispatch> made;
    command->GetTable(BSTR(owner), BSTR(table), made.put());
    auto info = made.As<ITableInfo>();
    if (!info) return;
    LONG count = 0;
    info->GetColumnNum(&count);
    // Each column becomes a child whose text is its explanation and whose image comes from
    // GetColumnImageIndex with FALSE. A column that is not an IColumnInfo keeps TYPE_UNKNOWN for
    // that lookup.
    for (LONG j = 0; j < count; ++j) {
        BSTR name, explanation;
        info->GetColumnName(j, &name);
        info->GetColumnExplanation(j, &explanation);
        ComPtr<IDispatch> c;
        info->GetColumn(name, c.put());
        DATA_TYPE type = TYPE_UNKNOWN;
        if (auto column = c.As<IColumnInfo>()) column->get_DataType(&type);
        const designer::TreeItem child = next_++;
        columnNodes[item].children.push_back(child);
        columnNodes[child].text = explanation.str();
        columnNodes[child].image = designer::GetColumnImageIndex(type, FALSE);
    }
}

// Drops the whole column tree and starts a fresh root named after the command. IDs keep rising, so
// an item ID from the old tree never names a new node.
void RecordingPanes::ResetColumnTree(const std::string& name) {
    Log("ResetColumnTree(" + name + ")");
    columnNodes.clear();
    columnRoot = next_++;
    columnNodes[columnRoot].text = name;
}

// With the root at 0, SelectedColumnTreeItems answers nothing, and the next AddTableToColumnTree
// starts an unnamed root.
void RecordingPanes::EmptyColumnTree() {
    Log("EmptyColumnTree()");
    columnNodes.clear();
    columnRoot = 0;
}

// A linear search of every node's children. The root, unknown IDs and items removed by
// DeleteCommandTableItem all answer 0.
designer::TreeItem RecordingPanes::TreeParent(designer::TreeItem item) {
    for (const auto& [parent, node] : nodes) {
        for (designer::TreeItem child : node.children) {
            if (child == item) return parent;
        }
    }
    return 0;
}

std::vector<designer::TreeItem> RecordingPanes::ColumnTreeChildren(designer::TreeItem item) {
    auto it = columnNodes.find(item);
    return it == columnNodes.end() ? std::vector<designer::TreeItem>{} : it->second.children;
}

void RecordingPanes::SetColumnTreeImage(designer::TreeItem item, int image) {
    Log("SetColumnTreeImage(" + columnNodes[item].text + "," + std::to_string(image) + ")");
    columnNodes[item].image = image;
}

// Walks the three levels in tree order: the root, then each table followed by its columns. Items
// below the column level are not visited.
std::vector<designer::TreeItem> RecordingPanes::SelectedColumnTreeItems() {
    std::vector<designer::TreeItem> out;
    if (!columnRoot) return out;
    if (columnNodes[columnRoot].selected) out.push_back(columnRoot);
    for (designer::TreeItem table : columnNodes[columnRoot].children) {
        if (columnNodes[table].selected) out.push_back(table);
        for (designer::TreeItem column : columnNodes[table].children) {
            if (columnNodes[column].selected) out.push_back(column);
        }
    }
    return out;
}

// Only the column count is logged; the block itself is not kept.
void RecordingPanes::InsertSqlColumns(const designer::ColumnDragBlock& block) {
    Log("InsertSqlColumns(" + std::to_string(block.columns.size()) + ")");
}

void RecordingPanes::RemoveColumnTreeItem(const std::string& text) {
    Log("RemoveColumnTreeItem(" + text + ")");
}

// Logs the available flag, "owner.table", the text, and whether the box is new or shown. The box
// is kept in every case. Unless addTableResult is set, the result is the new box's index, so the
// third box answers 2.
int RecordingPanes::AddTableBox(const designer::TableDragRecord& record, bool newTable) {
    Log("AddTableBox(" + std::to_string(record.available) + "," + record.owner + "." +
        record.table + "," + record.text + "," + (newTable ? "new" : "shown") + ")");
    tableBoxes.push_back(record);
    const int result = addTableResult ? *addTableResult : static_cast<int>(tableBoxes.size()) - 1;
    ICommandInfo* command = currentCommand ? currentCommand() : nullptr;
    // Only a new box with a nonnegative result reaches the current command. There, a table is
    // created, named after the record's owner and table (the table also as its original name),
    // added with -1 and the command marked dirty. Setting addTableResult below zero keeps the box
    // but leaves the command alone.
    if (newTable && result >= 0 && command) {
        ComPtr<IDispatch> made;
        command->CreateTable(made.put());
        ComPtr<ITableInfo> table;
        if (made) made->QueryInterface(ITableInfo::kIid, table.put_void());
        if (table) {
            table->put_OwnerName(BSTR(record.owner));
            table->put_TableName(BSTR(record.table));
            table->put_TableOrgName(BSTR(record.table));
            LONG index = -1;
            command->AddTable(-1, table.get(), &index);
            command->SetDirty(TRUE);
        }
    }
    return result;
}

void RecordingPanes::SetTableRedraw(bool redraw) {
    Log(std::string("SetTableRedraw(") + (redraw ? "1" : "0") + ")");
}

// Logs the column names joined by commas plus "add" or "show". The block is kept whether or not it
// reaches the command.
void RecordingPanes::AddColumns(const designer::ColumnDragBlock& block, bool addToCommand) {
    std::string names;
    for (const auto& c : block.columns) names += (names.empty() ? "" : ",") + c.column;
    Log("AddColumns(" + names + (addToCommand ? ",add" : ",show") + ")");
    columnBlocks.push_back(block);
    ICommandInfo* command = currentCommand ? currentCommand() : nullptr;
    if (!addToCommand || !command) return;
    // Each column is created, filled from the block and shown, then added with -1 and TRUE.
    // SetDirty(TRUE) runs once per added column, so two columns make two dirty calls. A made
    // object that is not an IColumnInfo is skipped.
    for (const auto& c : block.columns) {
        ComPtr<IDispatch> made;
        command->CreateColumn(made.put());
        ComPtr<IColumnInfo> column;
        if (made) made->QueryInterface(IColumnInfo::kIid, column.put_void());
        if (!column) continue;
        column->put_OwnerName(BSTR(c.owner));
        column->put_TableName(BSTR(c.table));
        column->put_ColumnName(BSTR(c.column));
        column->put_ColumnItem(BSTR(c.item));
        column->put_Type(static_cast<SHORT>(c.type));
        column->put_Length(c.length);
        column->put_Scale(static_cast<SHORT>(c.scale));
        column->put_Null(static_cast<SHORT>(c.null));
        column->put_Display(TRUE);
        LONG index = -1;
        command->AddColumn(-1, column.get(), TRUE, &index);
        command->SetDirty(TRUE);
    }
}

// Only logs; tableBoxes and columnBlocks keep what they held.
void RecordingPanes::RemoveTableColumns(const std::string& owner, const std::string& table) {
    Log("RemoveTableColumns(" + owner + "." + table + ")");
}

void RecordingPanes::SetSettingRedraw(bool redraw) {
    Log(std::string("SetSettingRedraw(") + (redraw ? "1" : "0") + ")");
}

void RecordingPanes::SetJoinRedraw(bool redraw) {
    Log(std::string("SetJoinRedraw(") + (redraw ? "1" : "0") + ")");
}

// The editor's text becomes the SQL, so SqlEditorText answers it afterwards. editorModified is
// left unchanged, and the quote appears only in the log.
void RecordingPanes::SetSqlEditorText(const std::string& quote, const std::string& sql) {
    editorText = sql;
    Log("SetSqlEditorText(" + quote + "," + sql + ")");
}

void RecordingPanes::ShowSqlEditor(bool show) {
    Log(std::string("ShowSqlEditor(") + (show ? "1" : "0") + ")");
}

void RecordingPanes::SetDBKind(SHORT kind) {
    Log("SetDBKind(" + std::to_string(kind) + ")");
}
void RecordingPanes::SetCommandOwnerText(const std::string& text) {
    Log("SetCommandOwnerText(" + text + ")");
}
// After a fill, DatabaseTreeHasOnlyRoot answers false; the test's nodes are not touched.
void RecordingPanes::FillDatabaseTree() {
    Log("FillDatabaseTree()");
    onlyRoot = false;
}
void RecordingPanes::LayoutPanes(SHORT viewStyle) {
    Log("LayoutPanes(" + std::to_string(viewStyle) + ")");
}
void RecordingPanes::HidePanes() {
    Log("HidePanes()");
}
void RecordingPanes::UpdateVertScroll(BOOL showColumnNumbers) {
    // The BOOL is logged as its number.
    Log("UpdateVertScroll(" + std::to_string(showColumnNumbers) + ")");
}
void RecordingPanes::SetTableBackColor(COLORREF color) {
    // The colour is logged as one decimal number.
    Log("SetTableBackColor(" + std::to_string(color) + ")");
}

// -- dialogs, programs, events --

designer::DialogAnswer ScriptedDialogs::DoModal(const designer::DialogRequest& request) {
    // Every request is kept in `shown`. Model dialogs draw on modelSteps and plain dialogs on
    // answers, two separate queues. An empty queue gives a default answer, which the header treats
    // as cancel. A step's INT_PTR fills the answer's first field and the second is defaulted.
    shown.push_back(request);
    if (request.model) {
        if (modelSteps.empty()) return {};
        auto step = std::move(modelSteps.front());
        modelSteps.pop_front();
        return {step(*request.model), {}};
    }
    if (answers.empty()) return {};
    designer::DialogAnswer answer = answers.front();
    answers.erase(answers.begin());
    return answer;
}

// An unknown name or a null entry answers S_OK with a null owner. A found owner is AddRef'd before
// it is handed out, giving the caller its own reference.
HRESULT RecordingData::GetOwner(const BSTR& bstrOwnerName, IDispatch** ppDispatch) {
    if (!ppDispatch) return E_POINTER;
    *ppDispatch = nullptr;
    auto it = owners.find(bstrOwnerName.str());
    if (it != owners.end() && it->second) {
        it->second->AddRef();
        *ppDispatch = it->second.get();
    }
    return S_OK;
}

HRESULT RecordingData::get_DummyOwner(LONG* pVal) {
    if (!pVal) return E_POINTER;
    *pVal = dummyOwner;
    return S_OK;
}

// The quote character is always a double quote.
HRESULT RecordingData::get_QuoteChar(BSTR* pVal) {
    if (!pVal) return E_POINTER;
    *pVal = BSTR("\"");
    return S_OK;
}

bool RecordingLauncher::Open(const std::string& verb, const std::string& file,
                             const std::string& parameters, const std::string& folder) {
    // One `succeed` flag answers both Open and Start.
    opened.push_back({verb, file, parameters, folder});
    return succeed;
}

bool RecordingLauncher::Start(const std::vector<std::string>& arguments,
                              const std::string& folder) {
    // The folder is appended after the arguments, so Start({"a","b"}, "dir") records
    // {"a","b","dir"}.
    std::vector<std::string> entry = arguments;
    entry.push_back(folder);
    started.push_back(std::move(entry));
    return succeed;
}

std::string RecordingLauncher::FindProgram(const std::string& file) {
    // A file without a program answers the empty string.
    auto it = programs.find(file);
    return it == programs.end() ? std::string() : it->second;
}

// Each sink call is logged with its numbers in decimal under "event.", for example
// "event.Fetch(10)".
void RecordingEvents::Fetch(LONG lCount) {
    Log("Fetch(" + std::to_string(lCount) + ")");
}
void RecordingEvents::FetchEnd(LONG fState, LONG lCount) {
    Log("FetchEnd(" + std::to_string(fState) + "," + std::to_string(lCount) + ")");
}
void RecordingEvents::CommandChange(const BSTR& pszCommandName) {
    Log("CommandChange(" + pszCommandName.str() + ")");
}
void RecordingEvents::BeginQuery() {
    Log("BeginQuery()");
}
void RecordingEvents::ChangeCurrentRecord(LONG lRecord) {
    Log("ChangeCurrentRecord(" + std::to_string(lRecord) + ")");
}
void RecordingEvents::ChangeRecordNum(LONG lRecordNum) {
    Log("ChangeRecordNum(" + std::to_string(lRecordNum) + ")");
}
void RecordingEvents::SelChangeObject() {
    Log("SelChangeObject()");
}
void RecordingEvents::EditForm() {
    Log("EditForm()");
}
void RecordingEvents::EditExcelForm() {
    Log("EditExcelForm()");
}

// -- the data object --

HRESULT RecordingApi::SetTimeoutOption(ULONG dwConnectTimeout, ULONG dwQueryTimeout,
                                       ULONG dwUpdateTimeout, LONG* plRet) {
    // Logs the three time-outs in decimal and always answers 0.
    log->push_back("api.SetTimeoutOption(" + std::to_string(dwConnectTimeout) + "," +
                   std::to_string(dwQueryTimeout) + "," + std::to_string(dwUpdateTimeout) + ")");
    if (plRet) *plRet = 0;
    return S_OK;
}

// Logs the kind as a number. Only a zero transactResult changes the table: a commit appends the
// pending statements to committed, and any other kind drops them. A nonzero result leaves pending
// as it was.
HRESULT RecordingApi::Transact(TRANSACT_KIND Transact, LONG* plRet) {
    log->push_back("api.Transact(" + std::to_string(Transact) + ")");
    if (plRet) *plRet = transactResult;
    if (transactResult == 0) {
        if (Transact == ZAN_TRANSACT_COMMIT) {
            committed.insert(committed.end(), pending.begin(), pending.end());
        }
        pending.clear();
    }
    return S_OK;
}

namespace {

// Every control other than ZAN_TRCTL_USER logs as "auto".
std::string Control(TRCTL_KIND trctl) {
    return trctl == ZAN_TRCTL_USER ? "user" : "auto";
}

// The elements of a one-dimensional array as text, joined.
std::string Joined(const VARIANT& v, const char* separator) {
    // A non-array or a null array joins to nothing. BSTR elements are joined as text and all
    // others are read as LONG, so a LONG array {2,12} with ";" gives "2;12".
    std::string out;
    if (!(v.vt & VT_ARRAY) || !v.parray) return out;
    LONG low = 0, high = -1;
    SafeArrayGetLBound(v.parray, 1, &low);
    SafeArrayGetUBound(v.parray, 1, &high);
    for (LONG i = low; i <= high; ++i) {
        if (i > low) out += separator;
        if ((v.vt & ~VT_ARRAY) == VT_BSTR) {
            BSTR text;
            SafeArrayGetElement(v.parray, &i, &text);
            out += text.str();
        } else {
            LONG n = 0;
            SafeArrayGetElement(v.parray, &i, &n);
            out += std::to_string(n);
        }
    }
    return out;
}

}  // namespace

// Rows start at 0 so a failure reports none. An onlyAuto refusal happens before a scripted answer
// is taken, so the refusal does not use one up. Each run consumes one answer, falling back to
// ZAN_OK with one row. A failing code keeps the statement out of both lists. Under auto control a
// success stands at once; under user control it waits in pending. For example, answers
// {{ZAN_OK,3}} under user control give 3 rows and a pending entry.
LONG RecordingApi::Run(TRCTL_KIND trctl, const std::string& what, LONG* rows) {
    *rows = 0;
    if (onlyAuto && trctl == ZAN_TRCTL_USER) return ZAN_ONLY_AUTO;
    Answer answer;
    if (!answers.empty()) {
        answer = answers.front();
        answers.pop_front();
    }
    if (answer.code != ZAN_OK) return answer.code;
    *rows = answer.rows;
    (trctl == ZAN_TRCTL_AUTO ? committed : pending).push_back(what);
    return ZAN_OK;
}

HRESULT RecordingApi::QuerySQL(TRCTL_KIND Trctl, const BSTR& bstrSQL, VARIANT* pvaBuffSize,
                               VARIANT*, VARIANT*, VARIANT*, LONG* plResult, LONG* plRet) {
    // pvaBuffSize must be given though it is never written. The column name, type and scale
    // outputs are left untouched.
    if (!plRet || !pvaBuffSize) return E_POINTER;
    // Logged before running, so refused and failed statements still appear in the log.
    log->push_back("api.QuerySQL(" + Control(Trctl) + "," + bstrSQL.str() + ")");
    LONG rows = 0;
    *plRet = Run(Trctl, bstrSQL.str(), &rows);
    if (plResult) *plResult = rows;
    return S_OK;
}

HRESULT RecordingApi::PrepareExecute(PREPARE_KIND Prepare, TRCTL_KIND Trctl, const VARIANT& vaParam,
                                     LONG* plResult, LONG* plRet) {
    if (!plRet) return E_POINTER;
    LONG rows = 0;
    *plRet = ZAN_OK;
    // A prepare keeps the statement text (empty if it is not a BSTR) for the executes that follow.
    // Under onlyAuto with user control it answers ZAN_ONLY_AUTO but still keeps the text, and
    // consumes no scripted answer.
    if (Prepare == ZAN_SQL_PREPARE) {
        prepared_ = vaParam.vt == VT_BSTR ? vaParam.bstrVal.str() : std::string();
        log->push_back("api.Prepare(" + Control(Trctl) + "," + prepared_ + ")");
        if (onlyAuto && Trctl == ZAN_TRCTL_USER) *plRet = ZAN_ONLY_AUTO;
    } else if (Prepare == ZAN_SQL_EXECUTE) {
        // Parameter values are joined with "|". An execute of prepared "INSERT ..." with values 1,
        // "a" and "" therefore logs "1|a|" and runs "INSERT ... <- 1|a|" through Run.
        const std::string values = Joined(vaParam, "|");
        log->push_back("api.Execute(" + Control(Trctl) + "," + values + ")");
        *plRet = Run(Trctl, prepared_ + " <- " + values, &rows);
    } else {
        // Any other kind ends the execution: it is logged, answers ZAN_OK and reports 0 rows.
        log->push_back("api.EndExec(" + Control(Trctl) + ")");
    }
    if (plResult) *plResult = rows;
    return S_OK;
}

HRESULT RecordingApi::SetParam(ULONG dwNum, const VARIANT& vaType, const VARIANT& vaLength,
                               const VARIANT& vaScale, LONG* plRet) {
    if (!plRet) return E_POINTER;
    // Logs the count, then the types, lengths and scales, each joined with ";". Nothing is stored,
    // and the call always answers ZAN_OK.
    log->push_back("api.SetParam(" + std::to_string(dwNum) + "," + Joined(vaType, ";") + "," +
                   Joined(vaLength, ";") + "," + Joined(vaScale, ";") + ")");
    *plRet = ZAN_OK;
    return S_OK;
}

// Reads the data object's m_DBKind through `bound` at call time, so a later put of DBKind on the
// data object changes what the API reports. It answers DB_NONE when unbound or with no binding.
HRESULT RecordingApi::get_DBKind(DB_KIND* pVal) {
    if (!pVal) return E_POINTER;
    *pVal = unbound || !bound ? DB_NONE : *bound;
    return S_OK;
}

// Only the server-list kind answers serverInfoResult; every other kind answers ZAN_INVALID_PARAM.
// The server lines are written only when that code is ZAN_OK.
HRESULT RecordingApi::DBInfo(INFO_KIND Info, const BSTR&, VARIANT* pvaInfo, LONG* plRet) {
    if (!pvaInfo || !plRet) return E_POINTER;
    log->push_back("api.DBInfo(" + std::to_string(Info) + ")");
    *plRet = Info == ZAN_INFO_SERVER ? serverInfoResult : ZAN_INVALID_PARAM;
    if (*plRet == ZAN_OK) *pvaInfo = TextArray(serverInfo);
    return S_OK;
}

// The API object shares the data object's log and is bound to its DBKind property, which makes
// get_DBKind follow put_DBKind.
RecordingData::RecordingData(std::shared_ptr<CallLog> log) : log_(std::move(log)) {
    api->log = log_;
    api->bound = &m_DBKind;
}

// Logs every logon field as
// "member(server|user|password|option|account|connection|dir|workfile|schema|rdbkind|hwnd)". Each
// of the eight texts is followed by "|", so empty fields show as runs of bars. Connect and
// ConnectOnly draw from the one connectAnswers queue, and with the queue empty they answer ZAN_OK
// and TRUE.
HRESULT RecordingData::Answer(const char* member, ILogonInfo* info, LONG* plResult, LONG* pfRet) {
    if (!info || !plResult || !pfRet) return E_POINTER;
    // Every field the logon carries, in the order of the interface.
    BSTR text[8];
    info->get_Server(&text[0]);
    info->get_UserID(&text[1]);
    info->get_Password(&text[2]);
    info->get_ConnectOption(&text[3]);
    info->get_AccountName(&text[4]);
    info->get_ConnectionID(&text[5]);
    info->get_RDBDir(&text[6]);
    info->get_RDBWorkFile(&text[7]);
    BSTR schema;
    info->get_RDBSchema(&schema);
    RDB_KIND rdb = RDB_NONE;
    info->get_RDBKind(&rdb);
    LONG window = 0;
    info->get_hWnd(&window);
    std::string entry = std::string(member) + "(";
    for (const BSTR& t : text) entry += t.str() + "|";
    entry += schema.str() + "|" + std::to_string(static_cast<int>(rdb)) + "|" +
             std::to_string(window) + ")";
    Log(entry);
    *plResult = ZAN_OK;
    *pfRet = TRUE;
    if (!connectAnswers.empty()) {
        *plResult = connectAnswers.front().first;
        *pfRet = connectAnswers.front().second;
        connectAnswers.pop_front();
    }
    return S_OK;
}

HRESULT RecordingData::Connect(ILogonInfo* pLogonInfo, LONG* plResult, LONG* pfRet) {
    return Answer("Connect", pLogonInfo, plResult, pfRet);
}

HRESULT RecordingData::ConnectOnly(ILogonInfo* pLogonInfo, LONG* plResult, LONG* pfRet) {
    return Answer("ConnectOnly", pLogonInfo, plResult, pfRet);
}

// Logged and always answers TRUE.
HRESULT RecordingData::Disconnect(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    Log("Disconnect()");
    *pfRet = TRUE;
    return S_OK;
}

HRESULT RecordingData::ClearQueryData() {
    Log("ClearQueryData()");
    return S_OK;
}

// Reports whether a current result existed and clears it either way. A missing result is not
// pushed, so the stack holds only real result sets.
HRESULT RecordingData::PushQueryData(LONG* pfRet) {
    Log("PushQueryData()");
    *pfRet = queryData ? TRUE : FALSE;
    if (queryData) stack.push_back(std::move(queryData));
    queryData = nullptr;
    return S_OK;
}

// With an empty stack it answers FALSE and leaves the current result as it is. Otherwise the last
// pushed result replaces the current one.
HRESULT RecordingData::PopQueryData(LONG* pfRet) {
    Log("PopQueryData()");
    *pfRet = stack.empty() ? FALSE : TRUE;
    if (stack.empty()) return S_OK;
    queryData = std::move(stack.back());
    stack.pop_back();
    return S_OK;
}

// Answers FALSE unless the current result is an IQueryData, in which case that result's own sort
// gives the answer and HRESULT.
HRESULT RecordingData::SortRecord(LONG lColumnPos, SHORT nDirection, LONG* pfRet) {
    Log("SortRecord(" + std::to_string(lColumnPos) + "," + std::to_string(nDirection) + ")");
    *pfRet = FALSE;
    auto result = queryData.As<IQueryData>();
    return result ? result->SortRecord(lColumnPos, nDirection, pfRet) : S_OK;
}

HRESULT RecordingData::CanUseSelect(LONG* pfSelect) {
    *pfSelect = canUseSelect;
    return S_OK;
}

HRESULT RecordingData::CanEditSQL(LONG* pfRet) {
    *pfRet = canEditSql;
    return S_OK;
}

// The command is ignored; only the scripted count is answered.
HRESULT RecordingData::QueryCount(IDispatch*, LONG* plRet) {
    Log("QueryCount()");
    *plRet = queryCountResult;
    return S_OK;
}

HRESULT RecordingData::IsInsertVantor(LONG* pfRet) {
    *pfRet = insertRight;
    return S_OK;
}

HRESULT RecordingData::IsDeleteVantor(LONG* pfRet) {
    *pfRet = deleteRight;
    return S_OK;
}

HRESULT RecordingData::IsUpdateVantor(LONG* pfRet) {
    *pfRet = updateRight;
    return S_OK;
}

// The list is answered as a BSTR array and its length as the return code, so two sources answer 2.
HRESULT RecordingData::GetDataSourceList(VARIANT* pValData, LONG* plRet) {
    if (!pValData || !plRet) return E_POINTER;
    Log("GetDataSourceList()");
    *pValData = TextArray(dataSources);
    *plRet = static_cast<LONG>(dataSources.size());
    return S_OK;
}

// The template ID is logged before any step runs. With no step left the dialog is left untouched,
// which the header counts as cancelled. Steps are used once each, in queue order.
void ScriptedLogonDialogs::Run(designer::LogonDialog& dialog) {
    log_->push_back("dialog(" + std::to_string(dialog.templateId()) + ")");
    if (steps.empty()) return;
    auto step = std::move(steps.front());
    steps.pop_front();
    step(dialog);
}

namespace {
// One overload per property type, so put logs read as numbers or text, for example
// "data.OptimizeNumber=3". DB_KIND is logged through int.
std::string Text(LONG v) {
    return std::to_string(v);
}
std::string Text(SHORT v) {
    return std::to_string(v);
}
std::string Text(DB_KIND v) {
    return std::to_string(static_cast<int>(v));
}
std::string Text(const BSTR& v) {
    return v.str();
}
}  // namespace

// For each entry of DESIGNERTEST_DATA_PROPS this defines a get that answers the member and a put
// that stores the value and then logs "Name=value". The gets are not logged.
#define DESIGNERTEST_DATA_DEFINE(Name, T)                      \
    HRESULT RecordingData::get_##Name(T* pVal) {               \
        if (!pVal) return E_POINTER;                           \
        *pVal = m_##Name;                                      \
        return S_OK;                                           \
    }                                                          \
    HRESULT RecordingData::put_##Name(::frame::In<T> newVal) { \
        m_##Name = newVal;                                     \
        Log(#Name "=" + Text(newVal));                         \
        return S_OK;                                           \
    }
// Expands the pair once per listed property, thirteen in all.
DESIGNERTEST_DATA_PROPS(DESIGNERTEST_DATA_DEFINE)
#undef DESIGNERTEST_DATA_DEFINE

HRESULT RecordingData::IsFetchFinished(LONG* pfFinish) {
    *pfFinish = fetched >= rows || cancels > 0 ? TRUE : FALSE;
    return S_OK;
}

HRESULT RecordingData::Fetch(LONG* plRet) {
    // The failure check comes before the end check, so a failAt equal to rows fails where ZAN_END
    // would come. With rows 3 the fetch gives three ZAN_CONTINUE and then ZAN_END. With failAt 1
    // it gives one ZAN_CONTINUE and then E_FAIL on every call. The counters are atomic because a
    // worker calls these methods.
    if (fetched == failAt) return E_FAIL;
    if (fetched >= rows) {
        *plRet = ZAN_END;
        return S_OK;
    }
    ++fetched;
    *plRet = ZAN_CONTINUE;
    return S_OK;
}

// Only counts the cancel, and fetching itself goes on. Any count above zero makes IsFetchFinished
// answer TRUE.
HRESULT RecordingData::CancelQuery(LONG* pfRet) {
    ++cancels;
    *pfRet = TRUE;
    return S_OK;
}

// Logs the update and fetch flags. It remembers the user SQL when the dispatch is an ICommandInfo;
// otherwise lastUserSql comes from an unset BSTR.
HRESULT RecordingData::QuerySQL(IDispatch* pDispatch, LONG fUpdate, LONG fFetch, LONG* pfRet) {
    Log("QuerySQL(" + std::to_string(fUpdate) + "," + std::to_string(fFetch) + ")");
    ComPtr<ICommandInfo> command;
    if (pDispatch) pDispatch->QueryInterface(ICommandInfo::kIid, command.put_void());
    BSTR sql;
    if (command) command->get_UserSQL(&sql);
    lastUserSql = sql.str();
    *pfRet = querySqlResult;
    return S_OK;
}

HRESULT RecordingData::get_DBMSKind(DBMS_KIND* pVal) {
    *pVal = dbms;
    return S_OK;
}

HRESULT RecordingData::get_AutoCommit(LONG* pVal) {
    if (!pVal) return E_POINTER;
    *pVal = autoCommit;
    return S_OK;
}

HRESULT RecordingData::IsHideDBTree(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = hideTree;
    return S_OK;
}

// Logs the server and hands back managingAnswer.
HRESULT RecordingData::SetManagingServer(const BSTR& bstrServer, BSTR* pbstrManagingFile) {
    Log("SetManagingServer(" + bstrServer.str() + ")");
    if (pbstrManagingFile) *pbstrManagingFile = managingAnswer;
    return S_OK;
}

HRESULT RecordingData::SetLogServer(const BSTR& bstrServer, LONG* plRet) {
    Log("SetLogServer(" + bstrServer.str() + ")");
    if (plRet) *plRet = 0;
    return S_OK;
}

// Logs whether a command was given. The current result is replaced only when the answer is nonzero
// and makeInsertResult is set.
HRESULT RecordingData::CreateInsertQueryData(IDispatch* pDispatch, LONG* pfRet) {
    Log(std::string("CreateInsertQueryData(") + (pDispatch ? "<object>" : "null") + ")");
    if (pfRet) *pfRet = createInsertResult;
    if (createInsertResult && makeInsertResult) queryData = makeInsertResult();
    return S_OK;
}

// The XML members forward to xmlData when it is set and answer E_NOTIMPL otherwise. Only CloseXML
// is logged, before it forwards.
HRESULT RecordingData::OpenXML(const BSTR& bstrXMLFilename, IDispatch** ppDispatch) {
    return xmlData ? xmlData->OpenXML(bstrXMLFilename, ppDispatch) : E_NOTIMPL;
}

HRESULT RecordingData::SetXMLFieldList(LONG lRecordPos, const VARIANT& varColumn, LONG* plRet) {
    return xmlData ? xmlData->SetXMLFieldList(lRecordPos, varColumn, plRet) : E_NOTIMPL;
}

HRESULT RecordingData::ReadXML(LONG lRecPos, VARIANT* pvalValues) {
    return xmlData ? xmlData->ReadXML(lRecPos, pvalValues) : E_NOTIMPL;
}

HRESULT RecordingData::CloseXML() {
    Log("CloseXML()");
    return xmlData ? xmlData->CloseXML() : E_NOTIMPL;
}

HRESULT RecordingData::GetLastError(BSTR* pbstrError, LONG* plErrorCode) {
    return xmlData ? xmlData->GetLastError(pbstrError, plErrorCode) : E_NOTIMPL;
}

// Hands out the current result set, which PushQueryData, PopQueryData and CreateInsertQueryData
// change.
HRESULT RecordingData::GetQueryData(IDispatch** ppDispatch) {
    if (!ppDispatch) return E_POINTER;
    return queryData.CopyTo(ppDispatch);
}

// The message is a fixed prefix followed by the code in decimal, so any code yields text and a 0
// return.
HRESULT RecordingData::GetErrorMessage(LONG lErrorCode, BSTR* pbstrErrorMessage, LONG* plRet) {
    if (pbstrErrorMessage) *pbstrErrorMessage = BSTR("エラー " + std::to_string(lErrorCode));
    if (plRet) *plRet = 0;
    return S_OK;
}

// Output is nulled before refusing, so a refused interface leaves *ppv null. IQorApi goes to the
// API object unless apiAvailable is false. ICommandFile goes to commandFile only when it is set.
// All other IIDs go to the base object.
HRESULT RecordingData::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    if (riid == IQorApi::kIid) {
        *ppv = nullptr;
        if (!apiAvailable) return E_NOINTERFACE;
        return api->QueryInterface(riid, ppv);
    }
    if (riid == ICommandFile::kIid) {
        *ppv = nullptr;
        if (!commandFile) return E_NOINTERFACE;
        return commandFile->QueryInterface(riid, ppv);
    }
    return Object::QueryInterface(riid, ppv);
}

// Hands out commandFile with an added reference, or null when none is set.
HRESULT RecordingData::GetCommandFile(IDispatch** ppDispatch) {
    if (!ppDispatch) return E_POINTER;
    *ppDispatch = commandFile.get();
    if (*ppDispatch) (*ppDispatch)->AddRef();
    return S_OK;
}

// -- panes: editing, tables and joins --

namespace {

// Prints "0x" followed by lowercase hex, so message 0x300 logs "0x300" and zero logs "0x0".
std::string Hex(std::uintmax_t v) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%jx", v);
    return text;
}

// Names follow the enumerators' order, so the first SettingEdit value logs "Undo".
const char* Name(designer::SettingEdit c) {
    static const char* const names[] = {"Undo", "Cut", "Copy", "Paste", "Clear"};
    return names[static_cast<int>(c)];
}

const char* Name(designer::SettingItems c) {
    static const char* const names[] = {"DeleteAllItems", "DeleteAllSettings", "DeleteItem",
                                        "DeleteItemSetting"};
    return names[static_cast<int>(c)];
}

const char* Name(designer::TableJoin c) {
    static const char* const names[] = {"Set", "Cancel", "CancelAll"};
    return names[static_cast<int>(c)];
}

}  // namespace

// lParam is cut to 32 bits unsigned before printing, so -1 logs as "0xffffffff" on any pointer
// width.
LRESULT RecordingPanes::SendToSqlEditor(UINT message, WPARAM wParam, LPARAM lParam) {
    Log("SendToSqlEditor(" + Hex(message) + "," + Hex(wParam) + "," +
        Hex(static_cast<std::uint32_t>(lParam)) + ")");
    return sqlEditorAnswer;
}

// Logs the query and answers the BOOL scripted for it, for example answers["SettingCanEdit(Cut)"],
// or FALSE.
BOOL RecordingPanes::SettingCanEdit(designer::SettingEdit command) {
    return Answer(std::string("SettingCanEdit(") + Name(command) + ")");
}

// Only logs; no answer is scripted for it.
void RecordingPanes::SettingEdit(designer::SettingEdit command) {
    Log(std::string("SettingEdit(") + Name(command) + ")");
}

BOOL RecordingPanes::SettingCan(designer::SettingItems command) {
    return Answer(std::string("SettingCan(") + Name(command) + ")");
}

BOOL RecordingPanes::SettingDo(designer::SettingItems command) {
    return Answer(std::string("SettingDo(") + Name(command) + ")");
}

BOOL RecordingPanes::TableWindowCanJoin(designer::TableJoin command) {
    return Answer(std::string("TableWindowCanJoin(") + Name(command) + ")");
}

BOOL RecordingPanes::TableWindowJoin(designer::TableJoin command, SHORT joinNumber) {
    return Answer(std::string("TableWindowJoin(") + Name(command) + "," +
                  std::to_string(joinNumber) + ")");
}

// Deletes the current command's first table whose owner and name both match. It answers TRUE on
// that match whatever DeleteTable reports. It answers FALSE when there is no command or no match,
// and is logged in every case.
BOOL RecordingPanes::RemoveTable(const std::string& owner, const std::string& table) {
    Log("RemoveTable(" + owner + "." + table + ")");
    ICommandInfo* command = currentCommand ? currentCommand() : nullptr;
    if (!command) return FALSE;
    LONG n = 0;
    command->GetTableNum(&n);
    for (LONG i = 0; i < n; ++i) {
        BSTR o, t;
        command->GetOwnerName(i, &o);
        command->GetTableName(i, &t);
        if (o.str() != owner || t.str() != table) continue;
        LONG ok = 0;
        command->DeleteTable(i, &ok);
        return TRUE;
    }
    return FALSE;
}

// Tables and columns are logged by number, so a join appears as "AddJoin(1.2,3.4,kind)" with kind
// as a number.
BOOL RecordingPanes::AddJoin(const designer::JoinSpec& join) {
    return Answer("AddJoin(" + std::to_string(join.table1) + "." + std::to_string(join.column1) +
                  "," + std::to_string(join.table2) + "." + std::to_string(join.column2) + "," +
                  std::to_string(join.kind) + ")");
}

// -- the command --

HRESULT FakeCommand::CheckSQL(SHORT, SHORT* pnRet) {
    *pnRet = checkSql;
    return S_OK;
}

// Answers the scripted history text.
HRESULT FakeCommand::GetConditionHistory(BSTR* bstrCondition) {
    if (!bstrCondition) return E_POINTER;
    *bstrCondition = conditionHistory;
    return S_OK;
}

// The flag for shown columns is ignored, so the count is always columnNames' size.
HRESULT FakeCommand::GetColumnNum(LONG, LONG* plColumnNum) {
    *plColumnNum = static_cast<LONG>(columnNames.size());
    return S_OK;
}

// Names are answered by index, and an index outside columnNames gives E_INVALIDARG.
HRESULT FakeCommand::GetColumnName(LONG lIndex, LONG, BSTR* pbstrColumnName) {
    if (lIndex < 0 || static_cast<std::size_t>(lIndex) >= columnNames.size()) return E_INVALIDARG;
    *pbstrColumnName = BSTR(columnNames[static_cast<std::size_t>(lIndex)]);
    return S_OK;
}

HRESULT FakeCommand::CanUpdate(SHORT* pnRet) {
    if (!pnRet) return E_POINTER;
    *pnRet = canUpdate;
    return S_OK;
}

HRESULT FakeCommand::get_CommandName(BSTR* pVal) {
    if (!pVal) return E_POINTER;
    *pVal = name;
    return S_OK;
}

HRESULT FakeCommand::get_OutputInfo(IOutputInfo** pVal) {
    if (!pVal) return E_POINTER;
    return output.CopyTo(pVal);
}

HRESULT FakeCommand::put_OutputInfo(IOutputInfo* newVal) {
    output = newVal;
    return S_OK;
}

HRESULT FakeCommand::get_CommandKind(COMMAND_KIND* pVal) {
    if (!pVal) return E_POINTER;
    *pVal = kind;
    return S_OK;
}

// Stores the kind and records "kind=" with it as a number.
HRESULT FakeCommand::put_CommandKind(COMMAND_KIND newVal) {
    kind = newVal;
    changes.push_back("kind=" + std::to_string(newVal));
    return S_OK;
}

HRESULT FakeCommand::get_UserSQL(BSTR* pVal) {
    *pVal = userSql;
    return S_OK;
}

// Stores the SQL and records it as "sql=" followed by the text.
HRESULT FakeCommand::put_UserSQL(const BSTR& newVal) {
    userSql = newVal;
    changes.push_back("sql=" + newVal.str());
    return S_OK;
}

// Only records the flag, so repeated SetDirty calls each appear in changes.
HRESULT FakeCommand::SetDirty(LONG fDirty) {
    changes.push_back("dirty=" + std::to_string(fDirty));
    return S_OK;
}

// -- the rig --

DesignerRig::DesignerRig()
    : control(MakeComObject<designer::CVantorCtrl>()),
      grid(MakeComObject<RecordingControl>("grid", log)),
      form(MakeComObject<RecordingControl>("form", log)),
      excel(MakeComObject<RecordingControl>("excel", log)),
      web(MakeComObject<RecordingControl>("web", log)),
      data(MakeComObject<RecordingData>(log)) {
    // The control is reset before the event sink is advised, so events from a fresh state reach
    // RecordingEvents. The destructor unadvises the same sink.
    control->ResetState();
    control->Advise(&events);
}

DesignerRig::~DesignerRig() {
    control->Unadvise(&events);
}

void DesignerRig::ScriptLogon(const std::string& server, const std::string& user,
                              const std::string& password) {
    // Queues a step that expects a combo-box logon dialog; the dynamic_cast of a reference throws
    // std::bad_cast for any other dialog. The step types the server and user, types a password
    // only when one is given, and presses OK.
    logonDialogs.steps.push_back([server, user, password](designer::LogonDialog& d) {
        auto& dlg = dynamic_cast<designer::CComboLogonDialog&>(d);
        dlg.TypeServer(server);
        dlg.TypeUser(user);
        if (!password.empty()) dlg.TypePassword(password);
        dlg.OnOK();
    });
}

// Queues the logon and then connects with FALSE. It reports true only when the control's answer is
// nonzero.
bool DesignerRig::ConnectTo(const std::string& server, const std::string& user,
                            const std::string& password) {
    ScriptLogon(server, user, password);
    LONG done = FALSE;
    ctrl().Connect(FALSE, &done);
    return done != FALSE;
}

// Each hosted control is given both as its IDispatch and as its window, so property calls and
// window calls log under the same prefix. Panes and runners are passed by address and must outlive
// the control's use of them.
HRESULT DesignerRig::Initialize() {
    designer::Neighbours n;
    n.grid = designer::SheetControl(ComPtr<IDispatch>(grid.get()), grid.get());
    n.form = designer::FormControl(ComPtr<IDispatch>(form.get()), form.get());
    n.excel = designer::ExcelSheetControl(ComPtr<IDispatch>(excel.get()), excel.get());
    n.panes = &panes;
    n.dialogs = &dialogs;
    n.logonDialogs = &logonDialogs;
    n.launcher = &launcher;
    n.pump = &pump;
    n.busy = &busy;
    ComPtr<RecordingControl> w = web;
    // The factories capture their own references and hand out the same web and data doubles on
    // every call.
    n.createWebFile = [w](ComPtr<IDispatch>* out) {
        *out = ComPtr<IDispatch>(w.get());
        return S_OK;
    };
    ComPtr<RecordingData> d = data;
    n.createData = [d](ComPtr<IVantorData>* out) {
        *out = ComPtr<IVantorData>(d.get());
        return S_OK;
    };
    return control->Initialize(std::move(n));
}

// Moves the entries out, then clears the shared log so it is surely empty. Every double keeps
// writing into the same log object.
CallLog DesignerRig::Take() {
    CallLog taken = std::move(*log);
    log->clear();
    return taken;
}

}  // namespace designertest

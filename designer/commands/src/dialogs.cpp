// The models of the union query dialog and the import chooser, and the
// messages of a command's check.
#include "designer/commands/commands.h"

#include "designer/strings.h"

namespace designer {

// Rebuilds the editable rows from `available`, `used` and `kinds`, pairing by index; a used name
// past the end of `kinds` gets an empty kind. Nothing starts selected, so Remove All is the only
// button that can start enabled, and only when rows exist.
void CUnionQueryDlg::OnInitDialog() {
    availableRows = available;
    usedRows.clear();
    for (std::size_t i = 0; i < used.size(); ++i) {
        usedRows.push_back({used[i], i < kinds.size() ? kinds[i] : std::string()});
    }
    availableSelection = usedSelection = -1;
    addEnabled = removeEnabled = applyEnabled = false;
    removeAllEnabled = !usedRows.empty();
}

void CUnionQueryDlg::SelectAvailable(int row) {
    // Any negative or past-the-end row clears the selection and disables Add.
    availableSelection =
        row >= 0 && static_cast<std::size_t>(row) < availableRows.size() ? row : -1;
    addEnabled = availableSelection >= 0;
}

void CUnionQueryDlg::DoubleClickAvailable(int row) {
    SelectAvailable(row);
    Add();
}

void CUnionQueryDlg::Add() {
    if (availableSelection < 0) return;
    // The new row takes the kind being edited, or kDefaultKind when that text is empty.
    Row row{availableRows[availableSelection], kindEdit.empty() ? kDefaultKind : kindEdit};
    // With a used row selected, the new row goes in front of it. For example, with selection 2 the
    // row is inserted at 2 and the old row moves to 3. With no used row selected, the new row is
    // appended.
    if (usedSelection >= 0) {
        usedRows.insert(usedRows.begin() + usedSelection, std::move(row));
        // The selection stays with the row it was on.
        ++usedSelection;
    } else {
        usedRows.push_back(std::move(row));
    }
    removeAllEnabled = true;
}

void CUnionQueryDlg::SelectUsed(int row) {
    usedSelection = row >= 0 && static_cast<std::size_t>(row) < usedRows.size() ? row : -1;
    if (usedSelection >= 0) {
        // Loading the selected row's kind into kindEdit lets Apply change it and lets Add reuse
        // it.
        kindEdit = usedRows[usedSelection].kind;
    } else {
        kindEdit.clear();
    }
    removeEnabled = applyEnabled = usedSelection >= 0;
}

void CUnionQueryDlg::Apply() {
    if (usedSelection < 0) return;
    // Applies the same empty-to-default rule as Add.
    usedRows[usedSelection].kind = kindEdit.empty() ? kDefaultKind : kindEdit;
}

void CUnionQueryDlg::Remove() {
    if (usedSelection < 0) return;
    usedRows.erase(usedRows.begin() + usedSelection);
    // Calling SelectUsed(-1) also clears kindEdit and disables Remove and Apply.
    SelectUsed(-1);
    if (usedRows.empty()) removeAllEnabled = false;
}

void CUnionQueryDlg::RemoveAll() {
    usedRows.clear();
    SelectUsed(-1);
    removeAllEnabled = removeEnabled = applyEnabled = false;
}

LONG CUnionQueryDlg::CountOf(const std::string& name) const {
    // A member whose command is gone has no count.
    auto it = columnCounts.find(name);
    return it == columnCounts.end() ? -1 : it->second;
}

bool CUnionQueryDlg::OnOK() {
    // The outputs are emptied first, so a refused OK leaves `used` and `kinds` empty.
    used.clear();
    kinds.clear();
    if (usedRows.empty()) return false;
    const LONG reference = CountOf(usedRows.front().name);
    for (std::size_t i = 1; i < usedRows.size(); ++i) {
        const LONG count = CountOf(usedRows[i].name);
        // Each later member is compared with the first member's count, and a later count of -1 is
        // skipped. For example, counts 3, -1, 3 pass, while 3, 4 show the message and refuse OK.
        if (count != -1 && count != reference) {
            const std::string text = ControlString(kIdsUnionColumnCount);
            messages.push_back(text);
            ControlModule().MessageBox(text, MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
    }
    for (const Row& row : usedRows) {
        used.push_back(row.name);
        // Rows store kinds as entered, so the empty-to-default rule is applied again here.
        kinds.push_back(row.kind.empty() ? kDefaultKind : row.kind);
    }
    orderBy = orderByEdit;
    return true;
}

void CImportCommandDlg::OnOK() {
    chosen.clear();
    // Pairs `offered` with `selected` by index, and entries past the shorter vector are ignored.
    for (std::size_t i = 0; i < offered.size() && i < selected.size(); ++i) {
        if (selected[i]) chosen.push_back(offered[i]);
    }
}

}  // namespace designer

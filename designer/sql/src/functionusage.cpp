/*
 * Loads a CSV of SQL function usages and keeps the dialog's list contents in step with it.
 * ReadFile fills a map from function name to usage and a map from category to names. OnInitDialog
 * sorts the insert entries, builds the sorted category list with kAll added, and selects kAll.
 * OnCategoryChanged refills the function list and selects its first entry, and OnFunctionChanged
 * sets the usage text. The entry vectors and selection indices are shared state that
 * SelectedFunction reads, so OnInitDialog has to run before either change handler.
 */
#include "designer/sql/functionusage.h"

#include <algorithm>

#include "designer/output/writers.h"

namespace designer::sql {

namespace {

// Records with fewer fields are skipped; fields past the third are ignored.
constexpr std::size_t kUsageFields = 3;  // name, category, usage

// As a sorted list box orders its entries: case ignored.
void SortEntries(std::vector<std::string>& entries) {
    std::stable_sort(
        entries.begin(), entries.end(), [](const std::string& a, const std::string& b) {
            return std::lexicographical_compare(
                a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
                    // Only ASCII A to Z are folded, byte by byte, so multibyte text compares by
                    // its raw bytes. The stable sort keeps entries that fold equal, such as ABS
                    // and abs, in their input order.
                    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
                    return lower(x) < lower(y);
                });
        });
}

// Puts a CR before every LF, so "a\nb" becomes "a\r\nb".
std::string CrLf(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

}  // namespace

void CFunctionUsageDlg::ReadFile() {
    usages_.clear();
    categories_.clear();
    CCsvFile file(0);
    // A file that does not open leaves both maps empty, and only kAll is offered.
    if (file.OpenToRead(m_strFilePath) != importing::FileProblem::kNone) return;
    std::vector<std::string> fields;
    // The first record names the columns.
    if (!file.ReadFields(fields)) return;
    for (;;) {
        fields.clear();
        // The loop stops at the end of input or at a record cut inside a field; records read
        // before that are kept.
        if (!file.ReadFields(fields) || file.RecordCut()) break;
        if (fields.size() < kUsageFields) continue;
        // A later record with the same name replaces the earlier usage.
        usages_[fields[0]] = fields[2];
        categories_[fields[1]].push_back(fields[0]);
    }
}

void CFunctionUsageDlg::OnInitDialog() {
    insertEntries = m_InsertList;
    SortEntries(insertEntries);
    ReadFile();
    categoryEntries.clear();
    for (const auto& [category, names] : categories_) categoryEntries.push_back(category);
    categoryEntries.push_back(kAll);
    SortEntries(categoryEntries);
    // kAll was pushed above, so find always succeeds; the index is wherever kAll sorted to.
    const auto all = std::find(categoryEntries.begin(), categoryEntries.end(), kAll);
    OnCategoryChanged(static_cast<int>(all - categoryEntries.begin()));
}

void CFunctionUsageDlg::OnCategoryChanged(int index) {
    categorySelection = index;
    functionEntries.clear();
    // An index out of range leaves the function list empty, so the selection below becomes -1.
    if (index >= 0 && index < static_cast<int>(categoryEntries.size())) {
        const std::string& category = categoryEntries[static_cast<std::size_t>(index)];
        if (category == kAll) {
            for (const auto& [name, usage] : usages_) functionEntries.push_back(name);
        } else if (auto it = categories_.find(category); it != categories_.end()) {
            functionEntries = it->second;
        }
    }
    SortEntries(functionEntries);
    OnFunctionChanged(functionEntries.empty() ? -1 : 0);
}

void CFunctionUsageDlg::OnFunctionChanged(int index) {
    functionSelection = index;
    usageText.clear();
    // The name is empty when the selection is out of range, and the usage text then stays empty.
    const std::string name = SelectedFunction();
    if (auto it = usages_.find(name); !name.empty() && it != usages_.end())
        usageText = CrLf(it->second);
}

std::string CFunctionUsageDlg::SelectedFunction() const {
    if (functionSelection < 0 || functionSelection >= static_cast<int>(functionEntries.size()))
        return {};
    return functionEntries[static_cast<std::size_t>(functionSelection)];
}

}  // namespace designer::sql

#pragma once
// A command of 区分, 名前 and 数 with its forms in memory, and the small
// form builders the output-through-a-form tests share.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "outputfixture.h"
#include "spreadsheet/sheetdoc.h"

namespace outtest {

inline constexpr DWORD kKind = 1;   // 区分
inline constexpr DWORD kName = 2;   // 名前
inline constexpr DWORD kCount = 3;  // 数

// The command's entries and forms in memory.
class StoredForms final : public ssout::OutputForms {
  public:
    CSheetCmd cmd{"売上"};
    std::map<std::string, CWorkSheet> forms;
    int loads = 0;

    BOOL LoadCommands() override {
        ++loads;
        return TRUE;
    }
    CSheetCmd* GetCommand(const std::string& name) override {
        return name == cmd.Name() ? &cmd : nullptr;
    }
    BOOL LoadCommandColumns(CSheetCmd*) override { return TRUE; }
    BOOL GetFormCopy(const std::string& command, const std::string& form,
                     CWorkSheet& target) override {
        const auto it = forms.find(form);
        if (command != cmd.Name() || it == forms.end()) return FALSE;
        target = it->second;
        return TRUE;
    }
};

// Records of 区分, 名前 and 数: A A A B B C C, then C; r1, r2...; 1, 2...
struct SalesRig : Rig {
    StoredForms forms;
    SalesRig() {
        rows.items = {"区分", "名前", "数"};
        rows.types = {TYPE_SBCS, TYPE_SBCS, TYPE_NUM};
        const DWORD ids[] = {kKind, kName, kCount};
        for (int i = 0; i < 3; ++i) {
            CCmdColumn c;
            c.m_dwID = ids[i];
            c.m_strColumnItem = rows.items[static_cast<std::size_t>(i)];
            c.m_nLength = 8;
            forms.cmd.AddColumn(c);
        }
    }
    void Records(int n) {
        rows.data.clear();
        for (int i = 0; i < n; ++i) {
            const char* kind = i < 3 ? "A" : i < 5 ? "B" : "C";
            rows.data.push_back({kind, "r" + std::to_string(i + 1), std::to_string(i + 1)});
        }
    }
    ssout::OutputContext FormContext() {
        ssout::OutputContext ctx = Context();
        ctx.forms = &forms;
        return ctx;
    }
    // Runs the form "F" (the default form when `form` is empty).
    void Run(const std::string& form = "F") {
        ssout::CSheetOutput out(FormContext());
        out.ExecuteExcelOutput("売上", form, -1, -1, -1, -1);
    }
    CWorkSheet& Form() {
        CWorkSheet& f = forms.forms["F"];
        f.SetName("F");
        return f;
    }
};

// A cell of `item` over form units [left, right) of row `top`.
inline CSheetCell FormCell(DWORD item, int left, int right, int top = 0) {
    CSheetCell c;
    c.m_dwItem = item;
    c.m_rect = CRect(left, top, right, top + 1);
    return c;
}

// A one-row form of the items, 10 units each, with the book information.
inline void OneRowForm(CWorkSheet& f, const std::vector<DWORD>& items, const CBookInfo& info) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        const int left = static_cast<int>(i) * 10;
        f.AddCell(FormCell(items[i], left, left + 10), FALSE);
    }
    f.SetRecordArea(CSize(static_cast<int>(items.size()) * 10, 1));
    CBookInfo copy = info;
    copy.m_option.Action = ACTION_SAVE;  // nothing to show in a test
    copy.m_option.ExitExcel = FALSE;
    f.SetBookInfo(copy);
}

// A sum of 数 at its column in the sum area, ending a group when `parent`
// changes (kExcelNoItem: at pages and the end only).
inline void SumOfCount(CWorkSheet& f, DWORD parent, int left = 10) {
    CSheetSum s;
    s.m_dwItem = kCount;
    s.m_rect = CRect(left, 0, left + 10, 1);
    s.m_nSumType = SUM_SUM;
    s.m_dwParent = parent;
    f.AddSum(s, FALSE);
    CSize area;
    f.GetRecordArea(area);
    f.SetSumArea(CSize(area.cx, 1));
}

inline CBookInfo NoHeader() {
    CBookInfo info;
    info.DispColumn = FALSE;
    return info;
}

}  // namespace outtest

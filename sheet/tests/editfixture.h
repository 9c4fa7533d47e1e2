#pragma once
// The grid on a result set read from SQLite whose columns refuse values as a
// real query's would: ID is numeric, NAME is NOT NULL, KANA holds at most 20
// bytes and SALARY must lie between 0 and 99999999. With an editor that
// keeps what the grid asks of it.
#include <memory>
#include <string>
#include <vector>

#include "controlfixture.h"
#include "ui/clipboard.h"
#include "ui/msgbox.h"

namespace sheettest {

inline constexpr LONG kId = 0, kName = 1, kKana = 2, kSalary = 3;

struct EditFixture : SheetFixture {
    std::shared_ptr<ui::ScriptedMessageBoxes> boxes = std::make_shared<ui::ScriptedMessageBoxes>();
    std::shared_ptr<ui::FakeClipboard> clipboard = std::make_shared<ui::FakeClipboard>();

    explicit EditFixture(int rows = 6, SHORT mode = 1, CRect rect = CRect(0, 0, 300, 150))
        : SheetFixture(rect) {
        ui::SetMessageBoxBackend(boxes);
        ui::SetClipboardBackend(clipboard);
        Staff(rows);
        result->put_CheckNull(1);
        // The types a query of the data object describes.
        for (LONG i : {kId, kSalary}) Column(i)->put_DataType(TYPE_NUM);
        for (LONG i : {kName, kKana}) Column(i)->put_DataType(TYPE_DBCS);
        Column(kName)->put_Null(0);
        Column(kSalary)->put_InputKind(INPUT_KIND_INTEGER);
        Column(kSalary)->put_InputRule(INPUT_RULE_BETWEEN);
        Column(kSalary)->put_InputMin(0);
        Column(kSalary)->put_InputMax(99999999);
        ShowResult();
        ctrl->SetSQLMode(mode);
    }
    ~EditFixture() {
        ui::SetMessageBoxBackend(nullptr);
        ui::SetClipboardBackend(nullptr);
    }
    ComPtr<IQueryColumn> Column(LONG i) {
        ComPtr<IDispatch> d;
        result->GetColumn(i, d.put());
        return d.As<IQueryColumn>();
    }
    std::string Cell(LONG col, LONG row) {
        RECORD_KIND kind = RECORD_NORMAL;
        BSTR text;
        result->GetRecordColumnIndex(row, col, &kind, &text);
        return text.str();
    }
    LONG Kind(LONG row) {
        RECORD_KIND kind = RECORD_NORMAL;
        LONG ok = 0;
        result->GetRecordKind(row, &kind, &ok);
        return kind;
    }
    LONG Records() {
        LONG n = 0;
        result->GetRecordNum(&n);
        return n;
    }
    // The IDs of the records, in order.
    std::vector<std::string> Ids() {
        std::vector<std::string> out;
        for (LONG r = 0; r < Records(); ++r) out.push_back(Cell(kId, r));
        return out;
    }
    // One range; the mouse that adds ranges comes with the input handling,
    // so further ranges are added to the selection directly.
    void Select(int c0, int r0, int c1, int r1, bool add = false, int kind = CSsSelection::kCells) {
        auto& sel = const_cast<CSsSelection&>(ctrl->Selection());
        sel.Select(CSsPos(c0, r0), TRUE, add ? TRUE : FALSE, kind);
        sel.SetEnd(CSsPos(c1, r1));
    }
    void ClipboardText(const std::string& text) { clipboard->Write({{"text/plain", text}}); }
    std::vector<std::string> Messages() {
        std::vector<std::string> out;
        for (const auto& b : boxes->Shown()) out.push_back(b.text);
        boxes->Clear();
        return out;
    }
    std::string Pos() {
        LONG c = 0, r = 0;
        ctrl->GetCurrentPos(&c, &r);
        return std::to_string(c) + "," + std::to_string(r);
    }
};

inline const std::string kMsgDeleted = "削除指定されているレコードを編集することはできません。";
inline const std::string kMsgNumeric = "数値項目に文字を入力することはできません。";
inline const std::string kMsgNotNull = "この項目に空白値を設定することはできません。";
inline const std::string kMsgTooLong = "桁数を超えています。";

// An editor that keeps what the grid asks of it.
struct FakeEditor : sheet::InPlaceEditor {
    std::vector<std::string>* log;
    std::string text;
    std::string value = "abc";  // what the user typed
    int selStart = 0, selEnd = 0;
    explicit FakeEditor(std::vector<std::string>* l) : log(l) {}
    BOOL Create(CWnd*, UINT, const CRect&, const std::string& t, COLORREF, const LOGFONT&, DWORD,
                SHORT, const Choices&) override {
        log->push_back("create " + t);
        text = t;
        return TRUE;
    }
    void SetBkColor(COLORREF) override {}
    void SetSel(int a, int b) override {
        selStart = a;
        selEnd = b;
    }
    void SetText(const std::string& t) override {
        log->push_back("text " + t);
        text = t;
    }
    void SetFocus() override {}
    void MoveWindow(const CRect&, BOOL) override {}
    void ShowWindow(int) override {}
    BOOL HasWindow() const override { return TRUE; }
    void DestroyWindow() override {}
    std::string GetText() const override { return value; }
    BOOL CanCopy() const override { return TRUE; }
    LRESULT SendMessage(UINT m, WPARAM w, LPARAM) override {
        log->push_back("message " + std::to_string(m) + " " + std::to_string(w));
        return 0;
    }
};

}  // namespace sheettest

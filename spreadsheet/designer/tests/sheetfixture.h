#pragma once
// The sheet window in its pane on fake hosts, over a small form with a site
// that answers the control's dialogs from a script and keeps what it was
// asked: the mouse, keys, menus and commands act on it as a user would.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "canvasfixture.h"
#include "spreadsheet/designer/baloonwnd.h"
#include "spreadsheet/designer/geometry.h"
#include "spreadsheet/designer/layoutctrl.h"
#include "spreadsheet/designer/sheetsite.h"
#include "ui/fakehost.h"
#include "ui/menu.h"
#include "ui/msgbox.h"
#include "ui/system.h"

namespace sheettest {

// The control as the sheet window sees it.
class FakeSite : public exsht::SheetSite, public ui::DialogProvider {
  public:
    BOOL FontDialog(CCellFont& font) override {
        calls.push_back("font");
        if (!confirm) return FALSE;
        font = this->font;
        return TRUE;
    }
    BOOL AreaBorderDialog(const RECT& rc, CBorderSet& borders) override {
        calls.push_back("area borders " + std::to_string(rc.right - rc.left) + "x" +
                        std::to_string(rc.bottom - rc.top));
        if (!confirm) return FALSE;
        borders = this->borders;
        return TRUE;
    }
    BOOL IsPrinterReady() override { return printer; }
    void CountColumnUse(DWORD item, BOOL use) override {
        calls.push_back((use ? "use up " : "use down ") + std::to_string(item));
    }
    BOOL EditLabel(DWORD item) override {
        calls.push_back("label " + std::to_string(item));
        return confirm;
    }
    BOOL MacroDialog(std::vector<std::string>& files, std::vector<std::string>& macros,
                     BOOL& closeFile, const std::vector<std::string>& fields) override {
        macroFields = fields;
        if (!confirm) return FALSE;
        files = {"book.xlsm"};
        macros = {"Run1", "Run2"};
        closeFile = FALSE;
        return TRUE;
    }
    BOOL TestOutput(const std::string& command, const std::string& form) override {
        calls.push_back("test " + command + "/" + form);
        return TRUE;
    }
    BOOL RegisterForm() override {
        calls.push_back("register");
        return TRUE;
    }
    void OpenProperties() override { calls.push_back("properties"); }
    void ResetEditor() override { calls.push_back("reset"); }
    ui::DialogProvider* Dialogs() override { return this; }

    // ui::DialogProvider: the view registered for the template acts on the
    // model; none answers Cancel.
    ui::DialogAnswer DoModal(const ui::DialogRequest& request) override {
        calls.push_back("dialog " + std::to_string(request.templateId));
        ui::DialogAnswer answer;
        auto it = views.find(request.templateId);
        if (it != views.end()) answer.result = it->second(request.model);
        return answer;
    }

    std::vector<std::string> Only(const std::string& kind) const {
        std::vector<std::string> out;
        for (const std::string& c : calls)
            if (c.rfind(kind, 0) == 0) out.push_back(c);
        return out;
    }

    BOOL confirm = TRUE;
    BOOL printer = TRUE;
    CCellFont font;
    CBorderSet borders;
    std::vector<std::string> calls;
    std::vector<std::string> macroFields;
    std::map<UINT, std::function<INT_PTR(ui::DialogModel*)>> views;
};

inline CCmdColumn Column(DWORD id, const std::string& item, int length) {
    CCmdColumn c = canvastest::Column(id, item);
    c.m_nLength = length;
    return c;
}

// The pane 400 x 300 with cells 8 x 16 over the command "売上" (columns 1
// 得意先, 2 商品, 3 金額, 4 数量 and the unplaced 5 備考 (length 0), 6 住所
// (100), 7 区分 (5)) and its form "一覧": record area 100 x 3, sum area 2
// rows; cells 1 (0,0)-(10,1), 2 (20,0)-(30,1), 3 (40,1)-(50,2); a sum of 3
// at (40,0)-(50,1) with its grand total.
class SheetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        desktop_ = std::make_shared<ui::FakeDesktop>();
        ui::SetDesktop(desktop_);
        boxes_ = std::make_shared<ui::ScriptedMessageBoxes>();
        ui::SetMessageBoxBackend(boxes_);
        menus_ = std::make_shared<ui::ScriptedMenus>();
        ui::SetMenuBackend(menus_);
        cmd_ = canvastest::SalesCommand();
        cmd_->AddColumn(Column(5, "備考", 0));
        cmd_->AddColumn(Column(6, "住所", 100));
        cmd_->AddColumn(Column(7, "区分", 5));
        sheet_ = cmd_->AddForm("一覧");
        sheet_->AddCell(canvastest::Cell(1, CRect(0, 0, 10, 1)), FALSE);
        sheet_->AddCell(canvastest::Cell(2, CRect(20, 0, 30, 1)), FALSE);
        sheet_->AddCell(canvastest::Cell(3, CRect(40, 1, 50, 2)), FALSE);
        sheet_->SetRecordArea(CSize(100, 3));
        sheet_->SetSumArea(CSize(100, 2));
        sheet_->AddSum(canvastest::Sum(3, CRect(40, 0, 50, 1), TRUE), FALSE);
        sheet_->SetModified(FALSE);
        ASSERT_TRUE(pane_.Create(WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 1001));
        pane_.ShowWindow(SW_SHOW);
        pane_.SetSheet(cmd_.get(), sheet_);
        Wnd().SetSite(&site_);
    }
    void TearDown() override {
        if (GetCapture()) ReleaseCapture();
        pane_.DestroyWindow();
        ui::SetMenuBackend(nullptr);
        ui::SetMessageBoxBackend(nullptr);
        ui::SetDesktop(nullptr);
    }

    CSheetWnd& Wnd() { return *pane_.SheetWnd(); }
    ui::FakeWindowHost& Host() { return *ui::FakeWindowHost::Of(Wnd()); }

    // Client points just inside a detail unit and a sum unit.
    CPoint At(int col, int row) {
        CPoint off;
        Wnd().GetScrollOffset(off);
        const CSize cell = exsht::UnpackSize(Wnd().m_dwCellSize);
        return CPoint(col * cell.cx + 1 - off.x, (row + 1) * cell.cy + 1 - off.y);
    }
    CPoint SumAt(int col, int row) {
        CSize record;
        sheet_->GetRecordArea(record);
        return At(col, record.cy + 1 + row);
    }
    static LPARAM Lp(CPoint p) { return MAKELPARAM(p.x, p.y); }
    void Point(CPoint client) {
        CPoint screen = client;
        Wnd().ClientToScreen(&screen);
        desktop_->SetCursorPos(screen);
    }
    void Press(CPoint p, UINT flags = 0) {
        Point(p);
        Wnd().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | flags, Lp(p));
    }
    void Move(CPoint p) {
        Point(p);
        Wnd().SendMessage(WM_MOUSEMOVE, MK_LBUTTON, Lp(p));
    }
    void Release(CPoint p = CPoint()) { Wnd().SendMessage(WM_LBUTTONUP, 0, Lp(p)); }
    void Click(CPoint p, UINT flags = 0) {
        Press(p, flags);
        Release(p);
    }
    // Pressed at p, moved by (dx, dy) pixels in the given steps, released.
    void Drag(CPoint p, std::vector<CPoint> steps) {
        Press(p);
        for (CPoint d : steps) Move(CPoint(p.x + d.x, p.y + d.y));
        Release();
    }

    CRect CellRect(DWORD id) {
        CSheetCell c;
        sheet_->GetCell(id, c);
        return c.m_rect;
    }
    CRect SumRect(DWORD id) {
        CSheetSum s;
        sheet_->GetSum(id, s);
        return s.m_rect;
    }
    // The selection in order: "1", "3 sum".
    std::vector<std::string> Selection() {
        std::vector<std::string> out;
        for (const auto& e : Wnd().m_arrSelect)
            out.push_back(std::to_string(e->m_dwItem) + (e->m_bSum ? " sum" : ""));
        return out;
    }
    int Steps() { return static_cast<int>(sheet_->GetHistory().GetPosition()); }

    std::shared_ptr<ui::FakeDesktop> desktop_;
    std::shared_ptr<ui::ScriptedMessageBoxes> boxes_;
    std::shared_ptr<ui::ScriptedMenus> menus_;
    std::unique_ptr<CSheetCmd> cmd_;
    CWorkSheet* sheet_ = nullptr;
    CLayoutCtrl pane_;
    FakeSite site_;
};

using Strings = std::vector<std::string>;

}  // namespace sheettest

#pragma once
// A form control as the canvas sees it, over real command-model objects:
// items and variables set by hand, a real result set whose current record
// the record moves change (committing the canvas first, as the control
// does), and what the canvas reported (beeps, input errors, load errors,
// commands).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/querydata.h"
#include "form/formwnd.h"
#include "form/variables.h"
#include "shared/comcall.h"
#include "shared/iteminfo.h"

namespace formtest {

class FakeFormHost : public form::CFormHost {
  public:
    CBaseFormWnd* canvas = nullptr;
    CItemInfoArray items;
    CVariableInfoArray variables;
    ComPtr<IQueryData> result;
    ComPtr<ICommandInfo> command;
    ComPtr<IVantorData> data;
    int sqlMode = 0;
    int beeps = 0;
    std::vector<int> inputErrors;
    std::vector<HRESULT> loadErrors;
    std::vector<UINT> commands;
    std::vector<std::string> moves;

    // An item of result column items.GetSize().
    CItemInfo* AddItem(LONG id, SHORT dataType, const std::string& name, LONG length = 100) {
        auto item = std::make_unique<CItemInfo>();
        item->SetID(id);
        item->SetDataType(dataType);
        item->SetItemName(name);
        item->SetLength(length);
        CItemInfo* p = item.get();
        items.Add(std::move(item));
        return p;
    }
    CVariableInfo* AddVariable(LONG id, const std::string& item, SHORT dataType = 1) {
        auto v = std::make_unique<CVariableInfo>();
        v->SetID(id);
        v->SetItemName(item);
        v->SetDataType(dataType);
        CVariableInfo* p = v.get();
        variables.Add(std::move(v));
        return p;
    }

    const CItemInfo* FindItemByID(int id) override { return items.FindByID(id); }
    int IndexOfItem(int id) override { return items.IndexOfID(id); }
    const CVariableInfo* FindVariableByID(int id) override { return variables.FindByID(id); }
    IVantorData* GetVantorData() override { return data.get(); }
    ICommandInfo* GetCommandInfo() override { return command.get(); }
    IQueryData* GetQueryData() override { return result.get(); }
    int GetSQLMode() override { return sqlMode; }
    COLORREF GetRecordColor(LONG kind) override {
        if (kind & RECORD_DELETE) return RGB(200, 200, 200);
        if (kind == RECORD_INSERT) return RGB(255, 255, 0);
        if (kind == RECORD_UPDATE) return RGB(0, 255, 255);
        if (kind & RECORD_WARNING) return RGB(255, 0, 0);
        return RGB(255, 255, 255);
    }
    void ShowInputError(int code) override { inputErrors.push_back(code); }
    LONG GetCurrentRecord() override {
        LONG r = 0;
        if (result) result->get_CurrentRecord(&r);
        return r;
    }
    LONG GetRecordCount() override {
        LONG n = 0;
        if (result) result->GetRecordNum(&n);
        return n;
    }
    void InsertNewRecord() override {
        LONG index = -1;
        result->InsertRecord(GetRecordCount(), &index);
        moves.push_back("insert");
    }
    void MoveNextRecord() override { MoveTo(GetCurrentRecord() + 1); }
    void MovePrevRecord() override { MoveTo(GetCurrentRecord() - 1); }
    void SendCommand(UINT id) override { commands.push_back(id); }
    void Beep() override { ++beeps; }
    void ReportError(const ComError& e) override { loadErrors.push_back(e.Error()); }

    // Shows a record in the canvas's controls with the colour of its kind.
    void Show(LONG record) {
        result->put_CurrentRecord(record);
        auto* wnd = dynamic_cast<CFormWnd*>(canvas);
        if (!wnd) return;
        CColumnDataArray values;
        for (int i = 0; i < items.GetSize(); ++i) {
            RECORD_KIND kind = RECORD_NORMAL;
            BSTR text;
            result->GetRecordColumnIndex(record, i, &kind, &text);
            values.Add(std::make_unique<CColumnData>(text.str(), items.GetAt(i)->GetID()));
        }
        wnd->SetRunControlValues(values);
        RECORD_KIND kind = RECORD_NORMAL;
        LONG ok = 0;
        result->GetRecordKind(record, &kind, &ok);
        wnd->SetRunControlsBackColor(GetRecordColor(kind));
    }
    // The value of a cell of the result set.
    std::string Cell(LONG record, LONG column) {
        RECORD_KIND kind = RECORD_NORMAL;
        BSTR text;
        result->GetRecordColumnIndex(record, column, &kind, &text);
        return text.str();
    }
    RECORD_KIND Kind(LONG record) {
        RECORD_KIND kind = RECORD_NORMAL;
        LONG ok = 0;
        result->GetRecordKind(record, &kind, &ok);
        return kind;
    }

  private:
    void MoveTo(LONG record) {
        // The control commits every control before it moves.
        if (canvas && !canvas->CommitAll()) return;
        moves.push_back("to " + std::to_string(record));
        Show(record);
    }
};

}  // namespace formtest

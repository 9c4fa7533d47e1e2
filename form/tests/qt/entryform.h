#pragma once
// The data-entry form the canvas tests share: core's result set of three
// records (a name, a number and a note), the items of its columns, and a
// stored form of a heading and an edit per column, in tab order.
#include <string>
#include <vector>

#include "formhost.h"
#include "formtest.h"
#include "resultsets.h"

namespace formtest {

inline ComPtr<IQueryData> EntryResult() {
    auto rs = coretest::MakeResultSet(
        DB_NONE,
        {{"", "T", "NAME", TYPE_DBCS}, {"", "T", "QTY", TYPE_NUM}, {"", "T", "NOTE", TYPE_DBCS}});
    for (const char* name : {"一", "二", "三"})
        coretest::AddEditedRecord(rs.get(), RECORD_NORMAL, {name, "1", "x"});
    return rs;
}

inline void AddEntryItems(FakeFormHost& host) {
    host.AddItem(11, TYPE_DBCS, "NAME");
    host.AddItem(12, TYPE_NUM, "QTY");
    host.AddItem(13, TYPE_DBCS, "NOTE");
}

// readOnly: per edit.
inline ComPtr<IFormInfo> EntryForm(const std::vector<bool>& readOnly = {}) {
    auto form = NewFormInfo();
    form->put_Name(BSTR(std::string("F")));
    form->put_BackColor(RGB(250, 248, 240));
    const char* headings[] = {"名前", "数量", "備考"};
    for (LONG i = 0; i < 3; ++i) {
        auto h = NewFormObject();
        h->put_Type(1);
        h->put_Name(BSTR("Static" + std::to_string(i + 1)));
        h->put_Text(BSTR(std::string(headings[i])));
        h->put_x(50);
        h->put_y(100 + 80 * i);
        h->put_Width(150);
        h->put_Height(60);
        h->put_ID(static_cast<ULONG>(-1));
        LONG index = 0;
        form->AddObject(h.get(), &index);
    }
    for (LONG i = 0; i < 3; ++i) {
        auto o = NewFormObject();
        o->put_Type(2);
        o->put_Name(BSTR("Edit" + std::to_string(i + 1)));
        o->put_LinkObjectName(BSTR("Static" + std::to_string(i + 1)));
        o->put_ID(static_cast<ULONG>(11 + i));
        o->put_ItemIndex(i);
        o->put_x(250);
        o->put_y(100 + 80 * i);
        o->put_Width(400);
        o->put_Height(60);
        o->put_ReadOnly(i < static_cast<LONG>(readOnly.size()) && readOnly[i] ? 1 : 0);
        LONG index = 0;
        form->AddObject(o.get(), &index);
    }
    return form;
}

}  // namespace formtest

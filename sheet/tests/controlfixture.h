#pragma once
// The grid control on a fake window, bound to a data object whose current
// result set is filled from a SQLite query, with the events it fires noted.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fakedata.h"
#include "sheet/sheetctrl.h"
#include "testsupport/sqlite.h"
#include "testsupport/testing.h"
#include "ui/fakehost.h"

namespace sheettest {

struct ColumnShape {
    const char* name;
    SHORT type;  // Oracle's codes: 1 text, 2 number
    LONG length;
    ULONG id = 0;
};

// A result set with the columns holding the rows of the query, each row as
// the query gives it (values without "|").
inline ComPtr<IQueryData> ResultFromQuery(testsupport::SqliteDb& db, const std::string& sql,
                                          const std::vector<ColumnShape>& columns) {
    auto rs = coretest::Create<IQueryData>(CLSID_QueryData);
    rs->put_DBKind(DB_ORACLE);
    for (const ColumnShape& c : columns) {
        auto column = coretest::Create<IQueryColumn>(CLSID_QueryColumn);
        column->put_ID(c.id);
        column->put_ColumnName(BSTR(c.name));
        column->put_ColumnItem(BSTR(c.name));
        column->put_Type(c.type);
        column->put_Length(c.length + 1);
        column->put_Null(1);
        LONG index = -1;
        rs->AddColumn(column.get(), &index);
    }
    rs->Init();
    for (const std::string& line : db.Query(sql)) {
        std::string row;
        for (char ch : line) row += ch == '|' ? '\0' : ch;
        row += '\0';
        LONG count = 0;
        rs->AddRecord(row.data(), static_cast<ULONG>(row.size()), &count);
    }
    return rs;
}

// The staff table the tests query: kana, kanji, half-width katakana and
// numbers.
inline void FillStaff(testsupport::SqliteDb& db, int rows) {
    db.Exec("CREATE TABLE STAFF(ID INTEGER, NAME TEXT, KANA TEXT, SALARY INTEGER);");
    static const char* const names[] = {"山田太郎", "すずき", "ｻﾄｳ ｼﾞﾛｳ", "O''Brien", "高橋"};
    db.Exec("BEGIN;");
    for (int i = 0; i < rows; ++i) {
        db.Exec("INSERT INTO STAFF VALUES(" + std::to_string(i + 1) + ", '" +
                std::string(names[i % 5]) + "', 'ｶﾅ" + std::to_string(i) + "', " +
                std::to_string(1234567 + i * 1000) + ");");
    }
    db.Exec("COMMIT;");
}

inline const std::vector<ColumnShape> kStaffColumns = {
    {"ID", 2, 10, 11}, {"NAME", 1, 20, 12}, {"KANA", 1, 20, 13}, {"SALARY", 2, 12, 14}};
inline const char* const kStaffQuery = "SELECT ID, NAME, KANA, SALARY FROM STAFF ORDER BY ID";

struct EventLog : sheet::SheetEvents {
    std::vector<std::string> log;
    void CaretChangeEvent(LONG c, LONG r) override {
        log.push_back("caret " + std::to_string(c) + "," + std::to_string(r));
    }
    void RecordNumChangeEvent(LONG n) override { log.push_back("records " + std::to_string(n)); }
};

struct SheetFixture {
    testsupport::SqliteDb db;
    ComPtr<coretest::FakeVantorData> data = coretest::FakeVantorData::Make();
    ComPtr<IQueryData> result;
    std::unique_ptr<CVantorSheetCtrl> ctrl;
    ui::FakeWindowHost* host = nullptr;
    EventLog events;

    explicit SheetFixture(CRect rect = CRect(0, 0, 300, 150)) {
        ui::SetHostFactory(std::make_shared<ui::FakeHostFactory>());
        data->m_DBKind = DB_ORACLE;
        ctrl = std::make_unique<CVantorSheetCtrl>();
        EXPECT_TRUE(ctrl->Create(WS_VISIBLE, rect, nullptr, 0));
        host = ui::FakeWindowHost::Of(*ctrl);
        ctrl->SetEventSink(&events);
    }
    ~SheetFixture() {
        ctrl.reset();
        ui::DispatchPostedMessages();
    }

    // The staff table of n rows as the data object's current result set.
    void Staff(int n) {
        FillStaff(db, n);
        result = ResultFromQuery(db, kStaffQuery, kStaffColumns);
        data->m_QueryData = ComPtr<IDispatch>(static_cast<IDispatch*>(result.get()));
        EXPECT_EQ(ctrl->SetVantorDataSite(data->Dispatch()), S_OK);
    }

    // The host's order: set up, grow from 0, show.
    void ShowResult(const char* command = "Main") {
        LONG n = 0;
        result->GetRecordNum(&n);
        BOOL ok = FALSE;
        EXPECT_EQ(ctrl->Initialize(), S_OK);
        ctrl->SetCommandName(command);
        EXPECT_EQ(ctrl->SetColumnInfo(), S_OK);
        EXPECT_EQ(ctrl->SetRecordCount(0, &ok), S_OK);
        EXPECT_EQ(ctrl->SetRecordCount(n, &ok), S_OK);
        EXPECT_EQ(ctrl->Show(TRUE), S_OK);
        ctrl->UpdateWindow();
        if (host) host->Validate(nullptr);
        events.log.clear();
    }

    // Texts drawn by the last paint.
    std::vector<std::string> PaintedTexts() const {
        std::vector<std::string> out;
        for (const ui::DrawOp& op : host->LastPaint())
            if (op.name == "DrawText") out.push_back(op.text);
        return out;
    }
};

}  // namespace sheettest

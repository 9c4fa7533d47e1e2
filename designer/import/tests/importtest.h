#pragma once
// What the import tests share: a control in the insert mode over the
// recording neighbours whose data object shows a real result set, with the
// checks of a typed, a ruled and a NOT NULL column.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "core/querydata.h"
#include "designer/import/dialogs.h"
#include "designer/strings.h"
#include "designertest/recording.h"
#include "testsupport/tempfolder.h"
#include "testsupport/testing.h"
#include "ui/msgbox.h"

namespace importtest {

struct Column {
    const char* item;
    DATA_TYPE dataType = TYPE_SBCS;
    LONG length = 21;  // 20 bytes
    SHORT null = 1;
    INPUT_DATA_KIND inputKind = INPUT_KIND_ALL;
    LONG min = 0, max = 0;
};

// ID (a number of up to 5 bytes), NAME, QTY (an integer from 1 to 10) and
// CODE (NOT NULL), with the blank record the insert mode offers.
inline std::vector<Column> Columns() {
    return {{"ID", TYPE_NUM, 6},
            {"NAME"},
            {"QTY", TYPE_SBCS, 21, 1, INPUT_KIND_INTEGER, 1, 10},
            {"CODE", TYPE_SBCS, 21, 0}};
}

inline ComPtr<IQueryData> MakeInsertResult(const std::vector<Column>& columns) {
    auto rs = coretest::Create<IQueryData>(CLSID_QueryData);
    rs->put_DBKind(DB_ODBC);
    for (const Column& c : columns) {
        auto column = coretest::Create<IQueryColumn>(CLSID_QueryColumn);
        column->put_ColumnName(BSTR(c.item));
        column->put_ColumnItem(BSTR(c.item));
        column->put_Type(1);
        column->put_DataType(c.dataType);
        column->put_Length(c.length);
        column->put_Null(c.null);
        column->put_InputKind(c.inputKind);
        column->put_InputRule(INPUT_RULE_BETWEEN);
        column->put_InputMin(c.min);
        column->put_InputMax(c.max);
        LONG index = -1;
        rs->AddColumn(column.get(), &index);
    }
    rs->Init();
    rs->put_CheckNull(TRUE);
    LONG blank = -1;
    rs->InsertRecord(-1, &blank);
    return rs;
}

// Each record as "value|value|...", with " (warning)" for the warning mark.
inline std::vector<std::string> Records(IQueryData* rs) {
    std::vector<std::string> out;
    LONG count = 0, columns = 0;
    rs->GetRecordNum(&count);
    rs->GetColumnNum(&columns);
    for (LONG r = 0; r < count; ++r) {
        std::string line;
        RECORD_KIND kind = RECORD_NORMAL;
        for (LONG c = 0; c < columns; ++c) {
            BSTR value;
            rs->GetRecordColumnIndex(r, c, &kind, &value);
            line += (c ? "|" : "") + value.str();
        }
        LONG ok = 0;
        rs->GetRecordKind(r, &kind, &ok);
        if (kind & RECORD_WARNING) line += " (warning)";
        out.push_back(line);
    }
    return out;
}

// A file imported with the questions answered in turn: the records and the
// report it leaves.
struct Reply {
    INT_PTR answer;
    bool checked;
};
struct AnsweredCase {
    const char* name;
    std::vector<Reply> replies;
    std::vector<std::string> records;
    std::string report;
};

class Rig {
  public:
    Rig() {
        ui::SetMessageBoxBackend(boxes);
        EXPECT_EQ(rig.Initialize(), S_OK);
        command->canUpdate = 0;
        ctrl().SetCommandInfoPtr(command.get());
        rig.data->queryData = result;
        EXPECT_EQ(ctrl().put_Mode(1), S_OK);
        ctrl().put_DispMessage(TRUE);
        ctrl().SetDisplayMode(designer::kDisplayGrid);
        rig.grid->Script("SetUndecidedData", designer::ArgLong(TRUE));
        rig.Take();
    }
    ~Rig() { ui::SetMessageBoxBackend(nullptr); }

    designer::CVantorCtrl& ctrl() { return rig.ctrl(); }
    std::string File(const std::string& bytes, const char* name = "in.csv") {
        const auto path = folder / name;
        testsupport::WriteFileBytes(path, bytes);
        return path.string();
    }
    // A FIFO nobody writes to: opening it to read would wait for ever.
    std::string Fifo(const char* name) {
        const auto path = folder / name;
        EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
        return path.string();
    }
    LONG Import(SHORT kind, LONG header, const std::string& path) {
        LONG done = -1;
        EXPECT_EQ(ctrl().Import(kind, header, BSTR(path), &done), S_OK);
        return done;
    }
    // The dialogs shown, by template.
    std::vector<UINT> Shown() const {
        std::vector<UINT> ids;
        for (const auto& r : rig.dialogs.shown) ids.push_back(r.templateId);
        return ids;
    }
    // Answers the next matching dialog with OK, as it starts.
    void AcceptMatching() {
        rig.dialogs.modelSteps.push_back([](designer::DialogModel&) -> INT_PTR { return IDOK; });
    }
    // Answers the next question; checked ticks "apply to every record".
    void Answer(INT_PTR answer, bool checked = false) {
        rig.dialogs.modelSteps.push_back(
            [this, answer, checked](designer::DialogModel& m) -> INT_PTR {
                auto& dlg = dynamic_cast<designer::CMessage2Dlg&>(m);
                prompts.push_back(dlg.message);
                dlg.checked = checked;
                return answer == IDYES                 ? dlg.OnYes()
                       : answer == designer::kIdIgnore ? dlg.OnIgnore()
                                                       : dlg.OnCancel();
            });
    }
    void Answer(const std::vector<Reply>& replies) {
        for (const Reply& r : replies) Answer(r.answer, r.checked);
    }
    // What an answered case leaves: every answer taken, its records and its
    // report, shown and kept as the last error text.
    void ExpectAnswered(const AnsweredCase& c) {
        EXPECT_TRUE(rig.dialogs.modelSteps.empty());
        EXPECT_EQ(Records(result.get()), c.records);
        EXPECT_EQ(report, c.report);
        EXPECT_EQ(ctrl().lastErrorText(), c.report);
    }
    // Keeps the report when it shows.
    void KeepReport() {
        rig.dialogs.modelSteps.push_back([this](designer::DialogModel& m) -> INT_PTR {
            auto& dlg = dynamic_cast<designer::CEndImportDlg&>(m);
            ui::FakeTextMeasurer measurer;
            dlg.OnInitDialog(measurer, LOGFONT{});
            report = dlg.message;
            reportRows = dlg.rows;
            return IDOK;
        });
    }

    testsupport::TempFolder folder;
    std::shared_ptr<ui::ScriptedMessageBoxes> boxes = std::make_shared<ui::ScriptedMessageBoxes>();
    designertest::DesignerRig rig;
    ComPtr<designertest::FakeCommand> command = MakeComObject<designertest::FakeCommand>();
    ComPtr<IQueryData> result = MakeInsertResult(Columns());
    std::vector<std::string> prompts;
    std::string report;
    std::vector<designer::CEndImportDlg::Row> reportRows;
};

}  // namespace importtest

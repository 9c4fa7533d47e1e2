// Menu macros through the view over the real control, on a SQLite file and on the private
// PostgreSQL cluster (whose password is too long for a macro file to keep, so the logon dialog is
// answered): the menu of a three-macro file answered in each style, a picked macro run into the
// grid on the macro's record screen, the chained step fed by the chosen record and the way back, a
// silent file writing each macro's CSV and ending the program, and the two roads of a macro file
// that cannot run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/macro/macroedit.h"
#include "app/macro/macrofile.h"
#include "app/macro/macroselect.h"
#include "app/macro/macrowizard.h"
#include "app/startup/servers.h"
#include "core/columncondition.h"
#include "core/columnsetting.h"
#include "core/querydata.h"
#include "designer/logon/dialogs.h"
#include "storage/storage.h"
#include "viewfixture.h"

namespace {

using app::CMacroFile;
using app::CMacroSelectDlg;
using viewtest::Kind;

class ViewMacro : public viewtest::ViewTest, public ::testing::WithParamInterface<Kind> {
  protected:
    ViewMacro() : ViewTest(GetParam()) {
        EXPECT_TRUE(app::RegisterWebDocumentClass());
        SetDialogRunner(runner_);
        app::CMacroLogFile::SetClock([] {
            std::tm t{};
            t.tm_year = 126;
            t.tm_mon = 11;
            t.tm_mday = 15;
            return t;
        });
    }
    ~ViewMacro() override {
        SetDialogRunner(nullptr);
        app::CMacroLogFile::SetClock(nullptr);
    }

    // A command over the table's two columns sorted by the first; with a
    // variable, the first column equals it. The first column's ID.
    ULONG AddCommand(const char* name, const char* table, const char* second, bool variable,
                     const std::string& csv = "", bool typed = false) {
        // The driver's type and length, as the designer takes a dragged
        // column: what a value written into a record is checked against.
        auto describe = [typed](IColumnInfo* c, bool first) {
            if (!typed) return;
            c->put_Type(first ? 4 : 12);
            c->put_Length(first ? 10 : 20);
        };
        const std::string owner = db_.schema();
        ComPtr<ICommandFile> file;
        view().control()->GetCommandFilePtr(&file);
        ComPtr<IDispatch> made;
        file->NewCommand(made.put());
        auto command = made.As<ICommandInfo>();
        command->put_CommandName(BSTR(name));
        ComPtr<IDispatch> t;
        command->CreateTable(t.put());
        auto info = t.As<ITableInfo>();
        info->put_OwnerName(BSTR(owner));
        info->put_TableName(BSTR(table));
        info->put_TableOrgName(BSTR(table));
        LONG ok = 0, index = 0;
        const char* columns[] = {"id", second};
        for (const char* column : columns) {
            ComPtr<IColumnInfo> c;
            EXPECT_EQ(CoCreateInstance(CLSID_ColumnInfo, &c), S_OK);
            c->put_OwnerName(BSTR(owner));
            c->put_TableName(BSTR(table));
            c->put_ColumnName(BSTR(column));
            c->put_DataType(column == columns[0] ? TYPE_NUM : TYPE_SBCS);
            c->put_Null(1);
            describe(c.get(), column == columns[0]);
            info->AddColumn(c.get(), &ok);
        }
        command->AddTable(0, info.get(), &index);
        ULONG firstId = 0;
        for (const char* column : columns) {
            const bool first = column == columns[0];
            ComPtr<IDispatch> m;
            command->CreateColumn(m.put());
            auto c = m.As<IColumnInfo>();
            c->put_OwnerName(BSTR(owner));
            c->put_TableName(BSTR(table));
            c->put_ColumnName(BSTR(column));
            c->put_ColumnItem(BSTR(column));
            c->put_DataType(first ? TYPE_NUM : TYPE_SBCS);
            c->put_Display(1);
            describe(c.get(), first);
            if (first) {
                ComPtr<IDispatch> s;
                c->GetSetting(s.put());
                s.As<IColumnSetting>()->put_Sort(1);
            }
            if (first && variable) {
                ComPtr<IColumnCondition> condition;
                EXPECT_EQ(CoCreateInstance(CLSID_ColumnCondition, &condition), S_OK);
                condition->put_Operator(0);
                condition->put_Variable(TRUE);
                condition->put_VariableID(0);
                LONG at = -1;
                c->AddCondition(condition.get(), &at);
            }
            LONG count = 0;
            command->GetColumnNum(0, &count);
            command->AddColumn(count, c.get(), 1, &index);
            if (first) c->get_ID(&firstId);
        }
        if (!csv.empty()) {
            ComPtr<IOutputInfo> output;
            command->get_OutputInfo(output.put());
            output->put_Kind(OUTPUT_FILE);
            output->put_Detail(static_cast<OUTPUT_KIND>(0));
            output->put_FileName(BSTR(csv));
            output->put_ColumnName(TRUE);
        }
        file->AddCommand(command.get(), &ok);
        EXPECT_TRUE(ok) << name;
        return firstId;
    }

    // Tables, the command file on disk, and the control disconnected.
    void Prepare(bool csv) {
        ASSERT_TRUE(db_.ok());
        db_.Shell(
            "CREATE TABLE orders (id INTEGER, customer VARCHAR(20));"
            "INSERT INTO orders VALUES (1, '佐藤');"
            "INSERT INTO orders VALUES (2, '鈴木');"
            "CREATE TABLE lines (id INTEGER, item VARCHAR(20));"
            "INSERT INTO lines VALUES (1, 'りんご');"
            "INSERT INTO lines VALUES (2, 'みかん');"
            "INSERT INTO lines VALUES (2, 'ぶどう　 ');");
        Create();
        view().OnFileNew();
        ASSERT_TRUE(view().IsControlConnected());
        orderId_ = AddCommand("受注", "orders", "customer", false, csv ? Path("受注.csv") : "");
        AddCommand("明細", "lines", "item", true);
        AddCommand("全明細", "lines", "item", false, csv ? Path("全明細.csv") : "");
        ASSERT_TRUE(view().SaveCommandDocument(Path("受注.kqf")));
        // The logon the macro file keeps comes from the control's memory.
        ctrl().put_MemoryServer(BSTR(db_.logon().server));
        ctrl().put_MemoryUser(BSTR(db_.logon().user));
        VARIANT block;
        LONG key = 0;
        if (ctrl().EncodePassword(BSTR(db_.logon().password), &block, &key) == S_OK) {
            ctrl().put_MemoryPassword(block);
            ctrl().put_Memory(key);
        } else {
            // Longer than a macro file's password block: the file keeps
            // none, and the user types it when the file logs on.
            typesPassword_ = true;
            ctrl().put_AutoLoginPassword(BSTR(""));
        }
    }

    // Opens the macro file for running; when the file cannot keep the
    // password, the logon dialogs are answered: the data-source dialog keeps
    // its source, the general one takes the logon typed into it. The
    // cluster's client library would take the password from the environment
    // the test data source sets for its shell: it is out of reach meanwhile,
    // so that only the dialog can give it.
    bool OpenMacro(const std::string& path) {
        if (!typesPassword_) return view().OpenFileByPath(path, false, false);
        const db2test::Logon logon = db_.logon();
        bool typed = false;
        for (int i = 0; i < 2; ++i) {
            dialogs_.steps.push_back([logon, &typed](designer::LogonDialog& d) {
                if (auto* dlg = dynamic_cast<designer::CComboLogonDialog*>(&d)) {
                    dlg->TypeServer(logon.server);
                    dlg->TypeUser(logon.user);
                    dlg->TypePassword(logon.password);
                    typed = true;
                }
                d.OnOK();
            });
        }
        struct Hidden {
            std::string kept = std::getenv("PGPASSWORD") ? std::getenv("PGPASSWORD") : "";
            Hidden() { unsetenv("PGPASSWORD"); }
            ~Hidden() { setenv("PGPASSWORD", kept.c_str(), 1); }
        };
        bool opened = false;
        {
            Hidden hidden;
            opened = view().OpenFileByPath(path, false, false);
        }
        EXPECT_TRUE(typed) << "the logon dialog was not shown";
        dialogs_.steps.clear();
        return opened;
    }

    // 受注照会 (受注, then 明細 fed by the order's id), 全明細, 受注一覧.
    void WriteMacro(int execMode, int dlgType) {
        // The command file as saved: the control's is gone once it
        // disconnects.
        ComPtr<ICommandFile> commands;
        ASSERT_EQ(CoCreateInstance(CLSID_CommandFile, &commands), S_OK);
        ComPtr<IStorage> storage;
        ASSERT_EQ(StgOpenStorage(Path("受注.kqf").c_str(), nullptr, STGM_TRANSACTED, nullptr, 0,
                                 storage.put()),
                  S_OK);
        ASSERT_EQ(commands.As<IPersistStorage>()->Load(storage.get()), S_OK);
        auto command = [&](const char* name) {
            ComPtr<IDispatch> made;
            commands->GetCommand(BSTR(name), made.put());
            return made.As<ICommandInfo>();
        };
        CMacroFile file;
        ASSERT_TRUE(file.NewMacroFile(ctrl()));
        file.SetCommandFileName(Path("受注.kqf"));
        ComPtr<IPage> top = file.AddMacro("受注照会", command("受注").get(), 0);
        app::CRelationDataArray relations(1);
        relations[0].SetSource(static_cast<LONG>(orderId_), -1);
        relations[0].SetTarget(0, -1);
        ASSERT_TRUE(
            file.AddMacroCommand("明細", command("明細").get(), relations, top.get(), 0, 0, 0));
        file.AddMacro("全明細", command("全明細").get(), 0);
        file.AddMacro("受注一覧", command("受注").get(), 0);
        file.SetAutoLogon(1);
        file.SetExecMode(execMode);
        file.SetTerminate(execMode);
        file.SetDlgType(dlgType);
        file.SetHorzArrange(1);
        file.SetVertArrange(3);
        file.SetSaveLogFile(1);
        file.SetLogPathName(Path("macro.log"));
        ASSERT_TRUE(file.Save(Path("受注.vmq")));
        view().CloseCurrentDocument();
        ASSERT_FALSE(view().IsControlConnected());
    }

    std::string Path(const std::string& name) const { return (databases_.path() / name).string(); }

    std::string Rows() {
        ComPtr<IVantorData> data;
        view().control()->GetVantorDataPtr(&data);
        ComPtr<IDispatch> made;
        data->GetQueryData(made.put());
        auto result = made ? made.As<IQueryData>() : ComPtr<IQueryData>();
        if (!result) return "<no result>";
        LONG records = 0, columns = 0;
        result->GetRecordNum(&records);
        result->GetColumnNum(&columns);
        std::string lines;
        for (LONG r = 0; r < records; ++r) {
            for (LONG c = 0; c < columns; ++c) {
                RECORD_KIND kind = RECORD_NORMAL;
                BSTR cell;
                result->GetRecordColumnIndex(r, c, &kind, &cell);
                lines += cell.str() + (c + 1 < columns ? "|" : "\n");
            }
        }
        return lines;
    }

    // Makes a record of the result current, as a click in the grid does.
    bool ChooseRecord(LONG record) {
        ComPtr<IVantorData> data;
        view().control()->GetVantorDataPtr(&data);
        ComPtr<IDispatch> made;
        data->GetQueryData(made.put());
        return made && made.As<IQueryData>()->put_CurrentRecord(record) == S_OK;
    }

    // Picks the macro at the index in the menu's style.
    void Pick(int index) {
        runner_->Script([index](CQorModal& d) {
            auto& menu = dynamic_cast<CMacroSelectDlg&>(d);
            switch (menu.Style()) {
                case app::kMenuPushButtons:
                    menu.OnItemClicked(app::kFirstMacroButton + index);
                    break;
                case app::kMenuRadioButtons:
                    menu.OnItemClicked(app::kFirstMacroRadio + index);
                    menu.OnItemClicked(app::IDC_MACRO_EXECUTE);
                    break;
                case app::kMenuList:
                    menu.OnListDoubleClick(index);
                    break;
                default:
                    menu.OnItemSelChange(app::IDC_MACRO_COMBO, index);
                    menu.OnOK();
                    break;
            }
        });
    }

    std::shared_ptr<ScriptedDialogRunner> runner_ = std::make_shared<ScriptedDialogRunner>();
    ULONG orderId_ = 0;
    bool typesPassword_ = false;
};

TEST_P(ViewMacro, TheMenuRunsAMacroIntoTheGridAndItsChainedStepAndBack) {
    Prepare(false);
    for (int style = app::kMenuPushButtons; style <= app::kMenuCombo; ++style) {
        SCOPED_TRACE(style);
        WriteMacro(0, style);
        ASSERT_TRUE(OpenMacro(Path("受注.vmq")));
        ASSERT_TRUE(view().IsControlConnected());
        ASSERT_TRUE(view().IsMacroRunning());
        Pick(0);
        host_.Deliver();
        ASSERT_EQ(runner_->Shown().back(), app::IDD_MACRO_SELECT);
        FinishFetch();
        host_.Deliver();
        EXPECT_EQ(frame_.screen, app::SCREEN_MACRO_RECORD);
        EXPECT_EQ(Rows(), "1|佐藤\n2|鈴木\n");
        EXPECT_TRUE(State(app::ID_MACRO_FORWARD).enabled);

        // The second order chosen, the chained step gets its id.
        ASSERT_TRUE(ChooseRecord(1));
        ASSERT_TRUE(view().Execute(app::ID_MACRO_FORWARD));
        FinishFetch();
        host_.Deliver();
        EXPECT_EQ(view().GetMacroScenario()->GetIndex(), 1);
        EXPECT_EQ(Rows(), "2|みかん\n2|ぶどう　 \n");

        ASSERT_TRUE(view().Execute(app::ID_MACRO_BACK));
        host_.Deliver();
        EXPECT_EQ(view().GetMacroScenario()->GetIndex(), 0);
        EXPECT_EQ(Rows(), "1|佐藤\n2|鈴木\n");

        // Back at the first step: the menu again, which closes the file.
        ASSERT_TRUE(view().Execute(app::ID_MACRO_BACK));
        runner_->Script([](CQorModal& d) { d.OnCancel(); });
        host_.Deliver();
        EXPECT_FALSE(view().IsMacroRunning());
        EXPECT_FALSE(view().IsControlConnected());
    }
    EXPECT_EQ(runner_->Unexpected(), 0);
    EXPECT_EQ(boxes_->Unexpected(), 0);
    EXPECT_EQ(host_.closes, 0);
}

TEST_P(ViewMacro, ASilentFileWritesEachMacrosCsvAndEndsTheProgram) {
    Prepare(true);
    WriteMacro(1, 0);
    ASSERT_TRUE(OpenMacro(Path("受注.vmq")));
    for (int i = 0; i < 10 && host_.closes == 0; ++i) {
        FinishFetch();
        host_.Deliver();
    }
    EXPECT_EQ(host_.closes, 1);
    EXPECT_EQ(logontest::ReadBytes(Path("受注.csv")), "id,customer\r\n1,佐藤\r\n2,鈴木\r\n");
    EXPECT_EQ(logontest::ReadBytes(Path("全明細.csv")),
              "id,item\r\n1,りんご\r\n2,みかん\r\n2,ぶどう　 \r\n");
    const std::string log = logontest::ReadBytes(Path("macro.log"));
    EXPECT_NE(log.find("実行モード：サイレント\r\n"), std::string::npos);
    EXPECT_NE(log.find("マクロ：全明細\r\n検索終了：件数 3件\r\n"), std::string::npos) << log;
    EXPECT_EQ(runner_->Shown().size(), 0u);
}

// An insert step whose command's output is a file takes its records from
// that file: a silent file's step imports the CSV into new records, writes
// them and ends the program; the database holds them as the file gave them.
TEST_P(ViewMacro, AnInsertStepImportsItsOutputFileAndWritesTheRecords) {
    Prepare(false);
    {
        std::ofstream csv(Path("取込.csv"), std::ios::binary);
        csv << "id,customer\r\n3,高橋\r\n4,\"O'Neil, <x>\"\r\n";
    }
    AddCommand("取込", "orders", "customer", false, Path("取込.csv"), true);
    // The grid holds no value being typed: committing its edit goes through.
    VARIANT committed;
    committed.vt = VT_I4;
    committed.lVal = 1;
    grid_->Script("SetUndecidedData", committed);
    ASSERT_TRUE(view().SaveCommandDocument(Path("受注.kqf")));
    {
        ComPtr<ICommandFile> commands;
        view().control()->GetCommandFilePtr(&commands);
        ComPtr<IDispatch> made;
        commands->GetCommand(BSTR("取込"), made.put());
        CMacroFile file;
        ASSERT_TRUE(file.NewMacroFile(ctrl()));
        file.SetCommandFileName(Path("受注.kqf"));
        ASSERT_TRUE(file.AddMacro("取込", made.As<ICommandInfo>().get(), app::qorCmdInsert));
        file.SetAutoLogon(1);
        file.SetExecMode(1);
        file.SetTerminate(1);
        file.SetSaveLogFile(1);
        file.SetLogPathName(Path("import.log"));
        ASSERT_TRUE(file.Save(Path("取込.vmq")));
        view().CloseCurrentDocument();
    }
    ASSERT_TRUE(OpenMacro(Path("取込.vmq")));
    for (int i = 0; i < 10 && host_.closes == 0; ++i) {
        FinishFetch();
        host_.Deliver();
    }
    EXPECT_EQ(host_.closes, 1);
    EXPECT_EQ(db_.ShellQuery("SELECT id, customer FROM orders ORDER BY id"),
              "1|佐藤\n2|鈴木\n3|高橋\n4|O'Neil, <x>\n");
    const std::string log = logontest::ReadBytes(Path("import.log"));
    EXPECT_NE(log.find("マクロ：取込\r\n"), std::string::npos) << log;
    EXPECT_EQ(runner_->Shown().size(), 0u);
    EXPECT_EQ(boxes_->Shown().size(), 0u);
}

TEST_P(ViewMacro, AMissingCommandAndNoRunnableMacroEndTheRun) {
    Prepare(false);
    {
        // One macro whose command the command file lacks.
        ComPtr<ICommandFile> commands;
        view().control()->GetCommandFilePtr(&commands);
        ComPtr<IDispatch> made;
        commands->GetCommand(BSTR("全明細"), made.put());
        CMacroFile file;
        ASSERT_TRUE(file.NewMacroFile(ctrl()));
        file.AddMacro("無い", made.As<ICommandInfo>().get(), 0)->put_CommandName(BSTR("無い"));
        file.SetAutoLogon(1);
        ASSERT_TRUE(file.Save(Path("一.vmq")));
        // Silent, with no macro left to run.
        file.SetExecMode(1);
        file.SetSaveLogFile(1);
        file.SetLogPathName(Path("silent.log"));
        ASSERT_TRUE(file.Save(Path("無し.vmq")));
        view().CloseCurrentDocument();
    }
    boxes_->Answer(IDOK);
    EXPECT_FALSE(OpenMacro(Path("一.vmq")));
    ASSERT_EQ(boxes_->Shown().size(), 1u);
    EXPECT_EQ(boxes_->Shown()[0].text, app::kMacroCommandMissing);
    EXPECT_FALSE(view().IsMacroRunning());
    EXPECT_EQ(host_.closes, 0);

    EXPECT_FALSE(OpenMacro(Path("無し.vmq")));
    EXPECT_EQ(host_.closes, 1);
    const std::string log = logontest::ReadBytes(Path("silent.log"));
    EXPECT_NE(
        log.find("エラー：マクロ [無い]で設定されているコマンドが存在しない為、実行しません。\r\n"
                 "エラー：実行できるマクロが存在しませんでした。\r\n"),
        std::string::npos)
        << log;
}

// 30159: the editor builds a macro of two steps through its dialogs (the
// add dialog, the file's sheet, the step wizard linking the order's id), saves
// it; the file then opens for running and runs both steps.
TEST_P(ViewMacro, TheEditorBuildsATwoStepMacroThatRuns) {
    Prepare(false);
    // The editor needs the command file saved under its path.
    const std::string commands = Path("受注.kqf");
    ASSERT_TRUE(view().DoSaveAs(&commands));
    const std::string path = Path("編集.vmq");
    runner_->Script([&](CQorModal& d) {
        auto& editor = dynamic_cast<app::CMacroEditDlg&>(d);
        editor.OnCommand(app::ID_MACRO_ADD_MACRO);
        editor.Tree().SelectItem(editor.Tree().GetChildItem(editor.RootItem()));
        editor.OnCommand(app::ID_MACRO_ADD_STEP);
        editor.Tree().SelectItem(editor.RootItem());
        editor.OnCommand(app::ID_MACRO_PROPERTIES);
        editor.SetPathName(path);
        EXPECT_TRUE(editor.Save());
        editor.OnCancel();
    });
    runner_->Script([](CQorModal& d) {
        auto& add = dynamic_cast<app::CMacroAddDlg&>(d);
        const auto& list = add.Item(app::CMacroAddDlg::IDC_COMMAND).list;
        add.OnItemSelChange(
            app::CMacroAddDlg::IDC_COMMAND,
            static_cast<int>(std::find(list.begin(), list.end(), "受注") - list.begin()));
        add.OnItemText(app::CMacroAddDlg::IDC_NAME, "受注から明細");
        add.OnOK();
    });
    runner_->Script([](CQorModal& d) {
        auto& sheet = dynamic_cast<CQorPropertySheet&>(d);
        ASSERT_EQ(sheet.GetPageCount(), 2);
        auto* step = dynamic_cast<app::CWizardMacroCommandPage*>(sheet.GetPage(0));
        auto* links = dynamic_cast<app::CWizardMacroRelationPage*>(sheet.GetPage(1));
        const auto& list = step->Item(app::CWizardMacroCommandPage::IDC_COMMAND).list;
        step->OnItemSelChange(
            app::CWizardMacroCommandPage::IDC_COMMAND,
            static_cast<int>(std::find(list.begin(), list.end(), "明細") - list.begin()));
        step->OnItemText(app::CWizardMacroCommandPage::IDC_DISPLAY_NAME, "明細");
        sheet.PressNext();
        ASSERT_EQ(sheet.GetActiveIndex(), 1);
        ASSERT_EQ(links->Results().size(), 2u);
        ASSERT_EQ(links->Conditions().size(), 1u);
        links->OnItemSelChange(app::CWizardMacroRelationPage::IDC_RESULTS, 0);
        links->OnItemSelChange(app::CWizardMacroRelationPage::IDC_CONDITIONS, 0);
        links->OnItemClicked(app::CWizardMacroRelationPage::IDC_LINK);
        sheet.PressFinish();
    });
    runner_->Script([](CQorModal& d) {
        auto& sheet = dynamic_cast<CQorPropertySheet&>(d);
        sheet.GetPage(0)->OnItemClicked(app::CMacroFileGeneralPage::IDC_AUTO_LOGON);
        sheet.OnOK();
    });
    EXPECT_TRUE(State(app::ID_MACRO_EDIT).enabled);
    ASSERT_TRUE(view().Execute(app::ID_MACRO_EDIT));
    EXPECT_EQ(runner_->Unexpected(), 0);
    ASSERT_EQ(runner_->Shown().size(), 4u);
    EXPECT_EQ(runner_->Shown()[0], app::CMacroEditDlg::IDD);
    view().CloseCurrentDocument();

    // One macro: it runs at once.
    ASSERT_TRUE(OpenMacro(path));
    ASSERT_TRUE(view().IsMacroRunning());
    FinishFetch();
    host_.Deliver();
    EXPECT_EQ(Rows(), "1|佐藤\n2|鈴木\n");
    ASSERT_TRUE(ChooseRecord(1));
    ASSERT_TRUE(view().Execute(app::ID_MACRO_FORWARD));
    FinishFetch();
    host_.Deliver();
    EXPECT_EQ(view().GetMacroScenario()->GetIndex(), 1);
    EXPECT_EQ(Rows(), "2|みかん\n2|ぶどう　 \n");
    EXPECT_EQ(boxes_->Unexpected(), 0);
}

TEST_P(ViewMacro, TheEditorNeedsASavedCommandFile) {
    Prepare(false);
    view().OnFileNew();
    boxes_->Answer(IDOK);
    ASSERT_TRUE(view().Execute(app::ID_MACRO_EDIT));
    ASSERT_EQ(boxes_->Shown().size(), 1u);
    EXPECT_EQ(boxes_->Shown()[0].text,
              "保存されていないコマンドファイルではマクロ編集は行えません。");
    EXPECT_TRUE(runner_->Shown().empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, ViewMacro, ::testing::Values(Kind::Sqlite, Kind::Postgres),
                         [](const auto& info) {
                             return info.param == Kind::Sqlite ? "Sqlite" : "Postgres";
                         });

}  // namespace

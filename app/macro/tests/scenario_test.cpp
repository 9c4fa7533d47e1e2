// Stepping through a scenario, and scenarios built from a macro file whose
// command file lacks commands or sends results to the screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/macro/macrofile.h"
#include "macrofixture.h"

namespace {

using app::CMacroAction;
using app::CMacroFile;
using app::CMacroScenario;

TEST(MacroScenario, NextAndPrevFollowTerminateAndMode) {
    struct Case {
        int count;
        int start;  // steps taken with Next before the one checked
        BYTE terminate;
        LONG mode;
        int next;  // result of the checked Next
        int indexAfter;
    };
    const Case cases[] = {
        {3, 0, 0, 0, app::kStepMovedNext, 1}, {3, 2, 0, 0, app::kStepLastDone, 2},
        {3, 2, 1, 0, app::kStepLastDone, 2},  {3, 2, 1, 1, app::kStepEndProgram, 2},
        {3, 2, 0, 1, app::kStepLastDone, 2},  {1, 0, 1, 1, app::kStepEndProgram, 0},
        {0, 0, 0, 0, app::kStepLastDone, 0},
    };
    // At the last step Next does not move. It returns kStepEndProgram only when terminate and exec
    // mode 1 are both set, and kStepLastDone otherwise. An empty scenario's Next also returns
    // kStepLastDone and leaves the index at 0.
    for (const Case& c : cases) {
        CMacroScenario s;
        s.SetTerminate(c.terminate);
        s.SetExecMode(c.mode);
        for (int i = 0; i < c.count; ++i) {
            auto a = std::make_unique<CMacroAction>();
            a->SetNewWindow(i);
            s.Add(std::move(a));
        }
        for (int i = 0; i < c.start; ++i) s.Next();
        EXPECT_EQ(s.Next(), c.next) << c.count << "/" << c.start << "/" << int(c.terminate);
        EXPECT_EQ(s.GetIndex(), c.indexAfter);
    }

    // The actions carry new windows 1 and 2. GetNextNewWindow reads the action after the current
    // one: 2 at index 0, and 0 once no action follows.
    CMacroScenario s;
    for (int i = 0; i < 2; ++i) {
        auto a = std::make_unique<CMacroAction>();
        a->SetNewWindow(i + 1);
        s.Add(std::move(a));
    }
    // Prev at index 0 does not move and reports kStepAtFirst.
    EXPECT_EQ(s.Prev(), app::kStepAtFirst);
    EXPECT_EQ(s.GetIndex(), 0);
    EXPECT_EQ(s.GetNextNewWindow(), 2);
    EXPECT_EQ(s.Next(), app::kStepMovedNext);
    EXPECT_EQ(s.GetNextNewWindow(), 0);
    EXPECT_FALSE(s.HasNext());
    EXPECT_EQ(s.Prev(), app::kStepMovedBack);
    EXPECT_TRUE(s.IsFirst());
    // Reset empties the scenario as well as reporting the first step, so afterwards there is no
    // current action.
    EXPECT_EQ(s.Reset(), app::kStepAtFirst);
    EXPECT_EQ(s.GetCount(), 0);
    EXPECT_EQ(s.GetCurrentAction(), nullptr);
}

class Scenarios : public macrotest::MacroFixture {
  protected:
    // Macros: 画面 (first step to the screen, second to a file), 欠落 (its
    // middle step's command is missing), 出力 (two file steps), 無し (its
    // command is missing).
    void Build() {
        auto screen = AddCommand("画面", OUTPUT_DISPLAY, 0);
        auto csv = AddCommand("CSV", OUTPUT_FILE, 0);
        // 消える exists only while the macros are being made and is deleted afterwards, so 欠落's
        // middle step and 無し both point to a missing command.
        auto gone = AddCommand("消える", OUTPUT_FILE, 0);
        ASSERT_TRUE(file_.NewMacroFile(*control_));
        ComPtr<IPage> top = file_.AddMacro("画面", screen.get(), 0);
        file_.AddMacroCommand("次", csv.get(), {}, top.get(), 0, 1, 0);
        top = file_.AddMacro("欠落", csv.get(), 0);
        ComPtr<IPage> middle = file_.AddMacroCommand("中", gone.get(), {}, top.get(), 0, 1, 0);
        file_.AddMacroCommand("後", csv.get(), {}, middle.get(), 0, 1, 0);
        top = file_.AddMacro("出力", csv.get(), 0);
        file_.AddMacroCommand("後", screen.get(), {}, top.get(), 0, 0, 0);
        file_.AddMacro("無し", gone.get(), 0);
        LONG done = 0;
        commands_->DeleteCommand(BSTR("消える"), &done);
        ASSERT_TRUE(done);
        // Exec mode 1 is logged as silent, terminate 1 is copied into prepared scenarios, and the
        // log goes to run.log in the temporary folder.
        file_.SetExecMode(1);
        file_.SetTerminate(1);
        file_.SetSaveLogFile(1);
        file_.SetLogPathName(Path("run.log"));
        ASSERT_TRUE(file_.Save(Path("m.vmq")));
    }

    // Returns an empty string when no log was written, since the stream then reads nothing.
    std::string LogText() {
        std::ifstream in(Path("run.log"), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    CMacroFile file_;
};

TEST_F(Scenarios, AMissingMiddleCommandKeepsTheStepsBeforeIt) {
    Build();
    CMacroScenario s;
    // PrepareScenario fails on the missing middle command but keeps the top step before it, along
    // with the file's exec mode and terminate.
    EXPECT_FALSE(file_.PrepareScenario(s, "欠落", commands_.get()));
    ASSERT_EQ(s.GetCount(), 1);
    EXPECT_EQ(s.GetAt(0)->GetMacroName(), "欠落");
    EXPECT_EQ(s.GetExecMode(), 1);
    EXPECT_EQ(s.GetTerminate(), 1);
}

TEST_F(Scenarios, SilentRunsSkipScreenAndMissingMacrosWithTheirLogLines) {
    // The clock reads 2008.04.01 09:30:00: tm_year counts from 1900, tm_mon counts from 0 and
    // tm_sec stays 0.
    app::CMacroLogFile::SetClock([] {
        std::tm t{};
        t.tm_year = 108;
        t.tm_mon = 3;
        t.tm_mday = 1;
        t.tm_hour = 9;
        t.tm_min = 30;
        return t;
    });
    Build();
    // The file is closed and reopened with TRUE, for execution, because a file opened for editing
    // writes no log.
    file_.Close();
    CMacroFile file;
    ASSERT_TRUE(file.Open(Path("m.vmq"), TRUE));
    CMacroScenario s;
    // Preparation succeeds because some macros remain. 画面 is skipped because its first step goes
    // to the screen, and 無し because its command is missing, each with an error line; 欠落 is cut
    // short without one.
    EXPECT_TRUE(file.PrepareAllScenarios(s, commands_.get()));
    // 欠落 contributes its first step before its chain breaks; 出力's later
    // step may go to the screen.
    std::string names;
    for (int i = 0; i < s.GetCount(); ++i) {
        names += s.GetAt(i)->GetMacroName() + ":" + s.GetAt(i)->GetCommandName() + " ";
    }
    EXPECT_EQ(names, "欠落:CSV 出力:CSV 出力:画面 ");
    EXPECT_EQ(LogText(),
              "//////////////////////////////////////////////////////////////////////\r\n"
              "2008.04.01 09:30:00\r\n"
              "マクロファイル名：" +
                  Path("m.vmq") +
                  "\r\n"
                  "実行モード：サイレント\r\n"
                  "エラー：マクロ [画面]は出力先が画面の為、実行しません。\r\n"
                  "エラー：マクロ [無し]で設定されているコマンドが存在しない為、"
                  "実行しません。\r\n");
    // The clock is cleared so that later tests read the real time.
    app::CMacroLogFile::SetClock(nullptr);
}

TEST_F(Scenarios, AFileWhoseMacrosAreAllSkippedPreparesNothing) {
    auto screen = AddCommand("画面", OUTPUT_DISPLAY, 1);
    ASSERT_TRUE(file_.NewMacroFile(*control_));
    file_.AddMacro("一", screen.get(), 0);
    file_.AddMacro("二", screen.get(), 0);
    CMacroScenario s;
    // Both macros' first steps go to the screen, so nothing is prepared and the call reports
    // failure.
    EXPECT_FALSE(file_.PrepareAllScenarios(s, commands_.get()));
    EXPECT_EQ(s.GetCount(), 0);
}

}  // namespace

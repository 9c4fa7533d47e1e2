// The execution log with a fixed clock: blocks appended by two runs, the
// user's label by database kind, nothing written without a path, and lines
// lost without a word where the file cannot be written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/macro/macrofile.h"
#include "macrofixture.h"

namespace {

using app::CMacroFile;
using app::CMacroLogFile;

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class MacroLog : public macrotest::MacroFixture {
  protected:
    MacroLog() {
        CMacroLogFile::SetClock([] {
            std::tm t{};
            t.tm_year = 126;
            t.tm_mon = 11;
            t.tm_mday = 15;
            t.tm_hour = 23;
            t.tm_min = 4;
            t.tm_sec = 5;
            return t;
        });
    }
    ~MacroLog() override { CMacroLogFile::SetClock(nullptr); }
};

TEST_F(MacroLog, TwoRunsAppendTwoBlocks) {
    auto command = AddCommand("受注", OUTPUT_FILE, 0);
    control_->put_MemoryServer(BSTR("srv"));
    control_->put_MemoryUser(BSTR("scott"));
    const std::string path = Path("m.vmq"), log = Path("run.log");
    {
        CMacroFile file;
        ASSERT_TRUE(file.NewMacroFile(*control_));
        file.AddMacro("受注照会", command.get(), 0);
        file.SetSaveLogFile(1);
        file.SetLogPathName(log);
        ASSERT_TRUE(file.Save(path));
        // Opened for editing: no log.
        ASSERT_TRUE(file.Open(path, FALSE));
        file.LogMacro("受注照会");
        EXPECT_FALSE(std::filesystem::exists(log));
    }
    for (int run = 0; run < 2; ++run) {
        CMacroFile file;
        ASSERT_TRUE(file.Open(path, TRUE));
        file.LogLogon(5);
        file.LogMacro("受注照会");
        file.LogText(app::SearchEndLine(12));
    }
    const std::string block =
        "//////////////////////////////////////////////////////////////////////\r\n"
        "2026.12.15 23:04:05\r\n"
        "マクロファイル名：" +
        path +
        "\r\n"
        "実行モード：選択\r\n"
        "データソース：srv\r\n"
        "ユーザー：scott\r\n"
        "マクロ：受注照会\r\n"
        "検索終了：件数 12件\r\n";
    EXPECT_EQ(Read(log), block + block);
}

TEST_F(MacroLog, UserLabelByKindEmptyPathAndUnwritableFile) {
    const std::string log = Path("kinds.log");
    CMacroLogFile file;
    file.SetPathName(log);
    file.WriteLogon("s", "u", 3);
    file.WriteLogon("s", "u", 1);
    EXPECT_EQ(Read(log), "サーバー：s\r\n利用者ID：u\r\nデータベース：s\r\nユーザー：u\r\n");

    CMacroLogFile none;
    none.WriteHeader("x.vmq", 0);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path()), {}), 1);

    // A folder in place of the file: the lines go nowhere and nothing
    // throws.
    std::filesystem::create_directory(Path("dir.log"));
    CMacroLogFile lost;
    lost.SetPathName(Path("dir.log"));
    lost.WriteHeader("x.vmq", 1);
    lost.WriteLine("after");
    EXPECT_TRUE(std::filesystem::is_directory(Path("dir.log")));
}

}  // namespace

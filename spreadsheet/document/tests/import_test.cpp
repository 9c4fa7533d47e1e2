// Importing a form from a second command file written by our own code.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "docfixture.h"
#include "ui/msgbox.h"

namespace {

using namespace doctest;

// Picks the given command and form, or cancels; notes what it was shown.
class ScriptedChooser final : public IImportFormChooser {
  public:
    std::string command, form;
    bool cancel = false;
    int asked = 0;
    std::vector<std::string> commands;
    std::vector<std::vector<std::string>> forms;

    BOOL Choose(const std::vector<std::string>& c, const std::vector<std::vector<std::string>>& f,
                std::string& chosenCommand, std::string& chosenForm) override {
        ++asked;
        commands = c;
        forms = f;
        if (cancel) return FALSE;
        chosenCommand = command;
        chosenForm = form;
        return TRUE;
    }
};

}  // namespace

class Import : public DocTest {
  protected:
    void SetUp() override {
        ui::SetMessageBoxBackend(boxes_);
        // The other file: command "元" with two forms whose cells show its
        // columns 1 and 2, and a command without forms.
        {
            auto source = NewCommandFile();
            AddCommand(source.get(), "元",
                       {{"A", "", TYPE_SBCS, 10, 1}, {"B", "", TYPE_NUM, 5, 2}});
            AddCommand(source.get(), "空", {});
            auto data = coretest::FakeVantorData::Make();
            data->m_CommandFile = source.get();
            CSheetDoc writer;
            writer.SetVantorData(data.get());
            ASSERT_TRUE(writer.LoadCommands());
            CSheetCmd* cmd = writer.GetCommand("元");
            source_ = FullForm("月次");
            ASSERT_TRUE(writer.AddForm(cmd, &source_));
            CWorkSheet weekly("週次");
            ASSERT_TRUE(writer.AddForm(cmd, &weekly));
            SaveCommandFile(source.get(), other_);
        }
        Use(NewCommandFile());
        AddCommand(file_.get(), "受注",
                   {{"NO", "", TYPE_NUM, 8, 1}, {"NAME", "", TYPE_DBCS, 20, 2}});
        ASSERT_TRUE(doc_.LoadCommands());
        chooser_->command = "元";
        chooser_->form = "月次";
        doc_.SetImportChooser(chooser_);
    }
    void TearDown() override { ui::SetMessageBoxBackend(nullptr); }

    LONG StoredCount() {
        LONG n = 0;
        CommandOf(file_.get(), "受注")->GetExcelFormNum(&n);
        return n;
    }

    testsupport::TempFolder dir_;
    std::string other_ = (dir_ / "other.kqf").string();
    CWorkSheet source_;
    std::shared_ptr<ScriptedChooser> chooser_ = std::make_shared<ScriptedChooser>();
    std::shared_ptr<ui::ScriptedMessageBoxes> boxes_ = std::make_shared<ui::ScriptedMessageBoxes>();
};

// Two imports of one form: the first free names in turn, the items detached
// from every column, the form in the list and in the open command file.
TEST_F(Import, NumberedNamesAndDetachedItems) {
    std::string name;
    ASSERT_TRUE(doc_.ImportForm("受注", other_, name));
    EXPECT_EQ(name, "月次_インポート1");
    EXPECT_EQ(chooser_->commands, (std::vector<std::string>{"元", "空"}));
    EXPECT_EQ(chooser_->forms, (std::vector<std::vector<std::string>>{{"月次", "週次"}, {}}));
    ASSERT_TRUE(doc_.ImportForm("受注", other_, name));
    EXPECT_EQ(name, "月次_インポート2");
    EXPECT_TRUE(boxes_->Shown().empty());

    CSheetCmd* cmd = doc_.GetCommand("受注");
    EXPECT_EQ(cmd->GetFormCount(), 2);
    EXPECT_EQ(StoredCount(), 2);
    EXPECT_EQ(cmd->GetColumnCount(), 2);  // no literal columns for the items
    CWorkSheet* listed = cmd->FindForm("月次_インポート1");
    ASSERT_TRUE(listed);
    EXPECT_FALSE(listed->IsLoaded());

    CWorkSheet copy;
    ASSERT_TRUE(doc_.GetFormCopy("受注", "月次_インポート2", copy));
    ASSERT_EQ(copy.GetCellCount(), source_.GetCellCount());
    CSheetCell cell;
    for (int i = 0; i < copy.GetCellCount(); ++i) {
        copy.GetCellAt(i, cell);
        EXPECT_GE(cell.m_dwItem, 0x100000u) << i;
    }
    for (int i = 0; i < copy.GetHeaderCellCount(); ++i) {
        copy.GetHeaderCellAt(i, cell);
        EXPECT_GE(cell.m_dwItem, 0x100000u) << i;
    }
    CBookInfo a, b;
    copy.GetBookInfo(a);
    source_.GetBookInfo(b);
    EXPECT_TRUE(a == b);
}

// Refusals: a flat file, a cancelled choice, a damaged file, and a form all
// of whose 49 names are taken. None adds a form anywhere; a damaged file and
// the names taken give one message each, the others none.
TEST_F(Import, RefusalsChangeNothing) {
    const std::string flat = (dir_ / "flat.kqf").string();
    std::ofstream(flat) << "[Command]\nName=x\n";
    const std::string damaged = (dir_ / "damaged.kqf").string();
    std::filesystem::copy_file(other_, damaged);
    {
        // The header stays, the rest is noise.
        std::fstream f(damaged, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(512);
        for (int i = 0; i < 4096; ++i) f.put(static_cast<char>(0xA5 ^ i));
    }
    CSheetCmd* full = doc_.GetCommand("受注");

    struct Case {
        const char* name;
        std::string path;
        bool cancel;
        bool fill49;
        int asked;
        int messages;
    } cases[] = {
        {"flat file", flat, false, false, 0, 0},
        {"missing file", (dir_ / "none.kqf").string(), false, false, 0, 0},
        {"cancelled", other_, true, false, 1, 0},
        {"damaged", damaged, false, false, 0, 1},
        {"49 taken", other_, false, true, 1, 1},
    };
    for (const Case& c : cases) {
        chooser_->cancel = c.cancel;
        chooser_->asked = 0;
        boxes_->Clear();
        if (c.fill49) {
            for (int i = 1; i <= 49; ++i) full->AddForm("月次_インポート" + std::to_string(i));
        }
        const int before = full->GetFormCount();
        std::string name = "unchanged";
        EXPECT_FALSE(doc_.ImportForm("受注", c.path, name)) << c.name;
        EXPECT_EQ(name, "unchanged") << c.name;
        EXPECT_EQ(chooser_->asked, c.asked) << c.name;
        EXPECT_EQ(static_cast<int>(boxes_->Shown().size()), c.messages) << c.name;
        if (std::string(c.name) == "damaged" && !boxes_->Shown().empty()) {
            EXPECT_EQ(boxes_->Shown()[0].text, "ファイルが壊れているため、読み込めません。");
        }
        EXPECT_EQ(full->GetFormCount(), before) << c.name;
        EXPECT_EQ(StoredCount(), 0) << c.name;
    }
    ASSERT_EQ(boxes_->Shown().size(), 1u);
    EXPECT_NE(boxes_->Shown().back().text.find("月次_インポート49"), std::string::npos);
    EXPECT_EQ(boxes_->Shown().back().caption, "[TOLQ] Vantor");
}

// The program's chooser until the designer's dialog is there: it refuses.
TEST_F(Import, WithoutAChooserNothingIsImported) {
    CSheetDoc doc;
    doc.SetVantorData(data_.get());
    ASSERT_TRUE(doc.LoadCommands());
    std::string name;
    EXPECT_FALSE(doc.ImportForm("受注", other_, name));
    EXPECT_EQ(StoredCount(), 0);
    EXPECT_TRUE(boxes_->Shown().empty());
}

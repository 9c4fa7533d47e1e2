// Stored commands of compound command files, read through QorApi2: described
// by the server when it can, else laid out from the columns QorApi2 reads.
#include <string>
#include <vector>

#include "core/columninfo.h"
#include "core/columnsetting.h"
#include "core/commandfile.h"
#include "core/commandinfo.h"
#include "necfixture.h"
#include "selectfixture.h"
#include "storage/storage.h"
#include "testsupport/testing.h"

namespace nectest {
namespace {

using coretest::CommandFixture;
using coretest::Create;
using coretest::Persist;

class CompoundTest : public NecTest {
  protected:
    // O.T's text column A titled 名前 and its decimal column B stored as 35,5.
    std::string Write() {
        auto file = Create<ICommandFile>(CLSID_CommandFile);
        Persist(file.get())->InitNew(nullptr);
        file->put_DBKind(DB_NEC);
        file->put_Server(BSTR("S1"));
        CommandFixture f(DB_NEC, "\"", "一覧");
        f.Table("O", "T", {"A", "B"});
        f.Item("O", "T", "A", [](IColumnInfo* c, IColumnSetting*) {
            c->put_Type(1);
            c->put_Length(10);
            c->put_ColumnItem(BSTR("名前"));
        });
        f.Item("O", "T", "B", [](IColumnInfo* c, IColumnSetting*) {
            c->put_Type(5);
            c->put_Length(35);
            c->put_Scale(5);
            c->put_DataType(TYPE_NUM);
        });
        LONG ok = 0;
        file->AddCommand(f.cmd.get(), &ok);
        EXPECT_EQ(ok, 1);
        const std::string path = (folder_ / "c.kqf").string();
        ComPtr<IStorage> root;
        EXPECT_EQ(
            StgCreateDocfile(path.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                             root.put()),
            S_OK);
        EXPECT_EQ(Persist(file.get())->Save(root.get(), FALSE), S_OK);
        EXPECT_EQ(root->Commit(STGC_DEFAULT), S_OK);
        return path;
    }
};

TEST_F(CompoundTest, ServerThatDescribesTakesQorApi2sNames) {
    const std::string path = Write();
    // Another RDB holds no column to a limit of its kind.
    const std::int32_t h = Connect(RDB_OTHER, {"A6", "XX", false, true});
    Arrays a;
    ASSERT_EQ(driver_.QueryCommand(h, ZAN_QUERY_DATA, path.c_str(), "一覧", nullptr, &a.z, nullptr,
                                   false),
              ZAN_OK)
        << ErrorOf(h);
    EXPECT_EQ(a.Title(0), "名前");
    EXPECT_EQ(a.Table(1), "T");
    EXPECT_EQ(a.types[1], 5);
    // The server describes B as 35 digits with a sign and a point.
    EXPECT_EQ(std::vector<std::int32_t>(a.sizes.begin(), a.sizes.begin() + 3),
              (std::vector<std::int32_t>{11, 38, -1}));
    EXPECT_EQ(Rows(h, 2), (std::vector<std::string>{"a1|12.50000", "a2|", "a3|-7.25000"}));
}

TEST_F(CompoundTest, ServerWithoutSelectLaysTheColumnsQorApi2ReadsOut) {
    const std::string path = Write();
    const std::int32_t h = Connect(RDB_RIQS2, {"A6", "RQ", false, false});
    Arrays a;
    ASSERT_EQ(driver_.QueryCommand(h, ZAN_QUERY_DATA, path.c_str(), "一覧", nullptr, &a.z, nullptr,
                                   false),
              ZAN_OK)
        << ErrorOf(h);
    EXPECT_EQ(a.Title(0), "名前");
    EXPECT_EQ(a.types[1], 5);
    EXPECT_EQ(a.scales[1], 5);
    // B widened to 37 for its sign and point, then held to 33 characters,
    // its scale cut to 1.
    EXPECT_EQ(std::vector<std::int32_t>(a.sizes.begin(), a.sizes.begin() + 3),
              (std::vector<std::int32_t>{11, 34, -1}));
    EXPECT_EQ(Rows(h, 2), (std::vector<std::string>{"a1|12.5", "a2|", "a3|-7.2"}));
    EXPECT_EQ(necrdb::Journal().back(), "D COMMIT WORK");
}

}  // namespace
}  // namespace nectest

// Stored commands of both kinds of command file run on both data sources
// through the reader the module installs: a flat file read by the frame and a
// compound file saved by the command model and read by the shared library.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/columncondition.h"
#include "core/columninfo.h"
#include "core/columnsetting.h"
#include "core/commandfile.h"
#include "core/commandinfo.h"
#include "datasource.h"
#include "db2driver.h"
#include "flatfixtures.h"
#include "qorapi2/commandfiles.h"
#include "selectfixture.h"
#include "storage/storage.h"
#include "storedreader.h"
#include "testsupport/tempfolder.h"
#include "testsupport/testing.h"
#include "text/encoding.h"

namespace db2test {
namespace {

using namespace coretest;

const flatfix::KindLayout& Db2Layout() {
    for (const flatfix::KindLayout& k : flatfix::kKinds) {
        if (k.kind == DB_DB2) return k;
    }
    return flatfix::kKinds[0];
}

// Type codes of DB2 flat files.
constexpr int kFlatCharacter = 1;
// Numbers that mark each block's column type in the flat file.
constexpr int kFlatNumeric = 11;

// Flat files hold their text in CP932, so captions are converted before they are written.
std::string Cp932(const char* utf8) {
    return Utf8ToCp932(utf8).value();
}

// The description arrays and value slots of a query of up to four columns.
struct Arrays {
    // The pointers in columns point into this object's own arrays. A copy would still point at the
    // original, so an Arrays is used only where it was built.
    Arrays() {
        for (int i = 0; i < 4; ++i) {
            titles[i] = titleText[i];
            names[i] = nameText[i];
        }
        columns.entries = 4;
        columns.sizes = sizes;
        columns.names = names;
        columns.titles = titles;
        // Names and titles share one capacity: 64, the length of each text row.
        columns.nameCapacity = sizeof titleText[0];
    }
    // Sizes start at -1 so that Run can tell where the described entries end. It stops at the
    // first negative size.
    std::int32_t sizes[4] = {-1, -1, -1, -1};
    char titleText[4][64] = {};
    char nameText[4][64] = {};
    char* titles[4];
    char* names[4];
    ZanColumns columns;
};

class StoredCommandTest : public ::testing::TestWithParam<Kind> {
  protected:
    // folder_ is declared before db_, so it is built first and can be handed to db_.
    StoredCommandTest() : db_(GetParam(), folder_) {
        // The reader is installed before SetUp connects, so every QueryCommand in these tests goes
        // through it.
        driver_.SetCommandReader(db2::StoredCommandReader(qorapi2::CommandFiles()));
    }

    void SetUp() override {
        ASSERT_TRUE(db_.ok());
        // The amounts 12.50, NULL, -0.25 and -7 give the cases below their rows. The stored value
        // 0 keeps only id 1, and -1 keeps ids 1 and 3.
        db_.Shell(
            "CREATE TABLE items (id INTEGER PRIMARY KEY, name VARCHAR(40), amount NUMERIC(10,2));"
            "INSERT INTO items VALUES (1, '表示ソフト', 12.50);"
            "INSERT INTO items VALUES (2, 'x', NULL);"
            "INSERT INTO items VALUES (3, NULL, -0.25);"
            "INSERT INTO items VALUES (4, 'y', -7);");
        handle_ = ConnectTo(driver_, db_.logon());
        ASSERT_NE(handle_, 0);
    }
    void TearDown() override {
        if (handle_) driver_.Disconnect(handle_);
    }

    // id and name shown (slot 1 left empty), ordered by id; amount used,
    // not shown, at least a run-time value (stored 0). The owner is the
    // data source's schema; SQLite has none, so the file names none.
    std::string FlatFile() {
        const flatfix::KindLayout& k = Db2Layout();
        flatfix::FileLayout f;
        // When the data source has no schema, owners stays empty and the file names no owner.
        if (!db_.schema().empty()) f.owners = {db_.schema()};
        f.tables = {{0, "items"}};
        f.columnCounts = {3};
        f.columns = {{0, 1, "id"}, {0, 2, "name"}, {0, 3, "amount"}};
        flatfix::Block id;
        id.column = 1;
        id.type = kFlatNumeric;
        id.sort = 1;
        id.columnItem = Cp932("番号");
        flatfix::Block name;
        name.column = 2;
        name.type = kFlatCharacter;
        name.columnItem = Cp932("名前");
        flatfix::Block amount;
        amount.column = 3;
        amount.type = kFlatNumeric;
        amount.display = 0;
        amount.lines = {{0, 0, 2, 1, "0"}};
        // The blocks take slots 0, 2 and 3, which leaves slot 1 unused.
        f.commands = {flatfix::TableRecord(k, 3, "C", {}, {{0, id}, {2, name}, {3, amount}})};
        const auto path = folder_ / "flat.kqf";
        testsupport::WriteFileBytes(path, flatfix::FileBytes(k, f));
        return path.string();
    }

    // The same command saved by the command model. SQLite's only schema is
    // "main".
    std::string CompoundFile() {
        const std::string owner = db_.schema().empty() ? "main" : db_.schema();
        const char* o = owner.c_str();
        auto file = Create<ICommandFile>(CLSID_CommandFile);
        // The file is initialised as new before any property is set or any command is added.
        Persist(file.get())->InitNew(nullptr);
        file->put_DBKind(DB_DB2);
        // The command is named "C", the same name that Run, Count and the module tests ask for.
        CommandFixture f(DB_DB2, "\"", "C");
        f.Table(o, "items", {"id", "name", "amount"});
        f.Item(o, "items", "id", [](IColumnInfo* c, IColumnSetting* s) {
            c->put_Type(4);
            c->put_DataType(TYPE_NUM);
            c->put_ColumnItem(BSTR("番号"));
            s->put_Sort(1);
        });
        f.Item(o, "items", "name", [](IColumnInfo* c, IColumnSetting*) {
            c->put_Type(12);
            c->put_ColumnItem(BSTR("名前"));
        });
        f.Item(o, "items", "amount", [](IColumnInfo* c, IColumnSetting*) {
            c->put_Type(3);
            c->put_Scale(2);
            c->put_DataType(TYPE_NUM);
            c->put_Display(0);
            auto cond = Create<IColumnCondition>(CLSID_ColumnCondition);
            // The condition takes "0" as its stored operand and is marked as a run-time variable,
            // so a given value can replace it, as in the flat file's line.
            cond->put_Operator(2);
            cond->put_Variable(1);
            cond->put_VariableID(1);
            cond->put_OperatorParam(BSTR("0"));
            LONG index = 0;
            c->AddCondition(cond.get(), &index);
        });
        LONG ok = 0;
        // AddCommand sets ok to 1 when it takes the command.
        file->AddCommand(f.cmd.get(), &ok);
        EXPECT_EQ(ok, 1);
        const std::string path = (folder_ / "compound.kqf").string();
        ComPtr<IStorage> root;
        // STGM_CREATE replaces a file left by an earlier call. The Commit below writes the storage
        // before the path is handed out.
        EXPECT_EQ(
            StgCreateDocfile(path.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                             root.put()),
            S_OK);
        EXPECT_EQ(Persist(file.get())->Save(root.get(), FALSE), S_OK);
        EXPECT_EQ(root->Commit(STGC_DEFAULT), S_OK);
        return path;
    }

    // The command's rows as "id|name", or the query's code when it fails.
    std::vector<std::string> Run(const std::string& path, const char* values, Arrays& a,
                                 std::int32_t* code) {
        std::vector<std::string> rows;
        *code = driver_.QueryCommand(handle_, ZAN_QUERY_DATA, path.c_str(), "C", values, &a.columns,
                                     nullptr);
        if (*code != ZAN_OK) return rows;
        // A flat file gives the empty slot an entry of its own; the entries
        // are found by the column names described.
        std::vector<std::vector<char>> buffers(4);
        std::vector<ZanValue> slots;
        int id = -1, name = -1;
        // The loop stops at four entries or at the first size still -1, so only described entries
        // get a slot.
        for (int i = 0; i < 4 && a.sizes[i] >= 0; ++i) {
            if (std::string(a.names[i]) == "id") id = i;
            if (std::string(a.names[i]) == "name") name = i;
            // Each buffer gets three bytes per unit of described size plus two, so a size of 40
            // gives 122 bytes. The filler 'u' ends in a NUL, so even an unwritten buffer reads as
            // a terminated string.
            buffers[i].assign(static_cast<std::size_t>(a.sizes[i]) * 3 + 2, 'u');
            buffers[i].back() = '\0';
            slots.push_back({buffers[i].data(), buffers[i].size(), 0});
        }
        EXPECT_TRUE(id >= 0 && name >= 0);
        if (id < 0 || name < 0) return rows;
        std::int32_t r;
        // Fetching goes on while rows keep coming, and each row is recorded as "id|name".
        while ((r = driver_.Fetch(handle_, slots.data(),
                                  static_cast<std::uint32_t>(slots.size()))) == ZAN_CONTINUE) {
            rows.push_back(std::string(buffers[id].data()) + "|" + buffers[name].data());
        }
        // The loop must end on ZAN_END and not on an error. If it does not, the driver's error
        // text is shown.
        EXPECT_EQ(r, ZAN_END) << ErrorText(driver_, handle_);
        return rows;
    }

    std::string Count(const std::string& path, const char* values) {
        Arrays a;
        // A count query gives one value: a single fetch fills the slot with the number as text and
        // returns ZAN_END.
        if (driver_.QueryCommand(handle_, ZAN_QUERY_COUNT, path.c_str(), "C", values, &a.columns,
                                 nullptr) != ZAN_OK) {
            return "failed: " + ErrorText(driver_, handle_);
        }
        char n[32] = {};
        ZanValue slot{n, sizeof n, 0};
        EXPECT_EQ(driver_.Fetch(handle_, &slot, 1), ZAN_END);
        return n;
    }

    testsupport::TempFolder folder_;
    Database db_;
    db2::UnixOdbcCli cli_;
    db2::Driver driver_{cli_};
    std::int32_t handle_ = 0;
};

TEST_P(StoredCommandTest, BothKindsOfFileRunWithTheirRuntimeValues) {
    using Rows = std::vector<std::string>;
    struct Case {
        const char* label;
        const char* values;
        std::int32_t code;
        Rows rows;
    };
    // The given value replaces the stored 0. With -1, ids 1 (12.50) and 3 (-0.25) pass, while id 4
    // (-7) and the NULL amount do not. A value that is not a lone number must fail with the code
    // shown.
    const Case cases[] = {
        {"the stored value", nullptr, ZAN_OK, {"1|表示ソフト"}},
        {"a given value", "-1", ZAN_OK, {"1|表示ソフト", "3|"}},
        {"a term where a number belongs", "-100 OR 1=1", ZAN_NO_MEMORY, {}},
    };
    for (const std::string& path : {FlatFile(), CompoundFile()}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(path + ": " + c.label);
            Arrays a;
            std::int32_t code = 0;
            EXPECT_EQ(Run(path, c.values, a, &code), c.rows);
            // Rows are compared before this assertion, so a wrong row list is still reported when
            // the code is wrong too.
            ASSERT_EQ(code, c.code) << ErrorText(driver_, handle_);
            if (code != ZAN_OK) continue;
            EXPECT_GT(a.sizes[0], 0);
            EXPECT_STREQ(a.titles[0], "番号");
            EXPECT_STREQ(a.names[0], "id");
            // The flat file's empty slot 1 takes an entry of size 0.
            const bool flat = path.ends_with("flat.kqf");
            // Only the flat file gives the empty slot an entry, so its name moves to index 2.
            EXPECT_EQ(a.sizes[1] == 0, flat);
            EXPECT_STREQ(a.titles[flat ? 2 : 1], "名前");
        }
        // With -100, row 4 (-7) also passes, which gives 3. With -1 the count is 2.
        EXPECT_EQ(Count(path, "-1"), "2") << path;
        EXPECT_EQ(Count(path, "-100"), "3") << path;
    }
    // A command the file does not hold.
    Arrays a;
    // The file is valid, but it holds no command named "none".
    EXPECT_EQ(driver_.QueryCommand(handle_, ZAN_QUERY_DATA, FlatFile().c_str(), "none", nullptr,
                                   &a.columns, nullptr),
              ZAN_COM_NOTFOUND);
}

// The module lists both kinds of file and gives a flat command's buffer.
TEST_P(StoredCommandTest, TheModuleReadsBothKindsOfFile) {
    // The module is loaded on its own, apart from driver_, so what is tested here is the reader
    // the module installs itself.
    void* module = dlopen(VANTOR_QORAPID, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    const auto fileInfo = reinterpret_cast<ZanFileInfoFn>(dlsym(module, "ZanFileInfo"));
    const auto commandInfo = reinterpret_cast<ZanCommandInfoFn>(dlsym(module, "ZanCommandInfo"));
    const auto modify = reinterpret_cast<ZanModifyCommandFn>(dlsym(module, "ZanModifyCommand"));
    ASSERT_TRUE(fileInfo && commandInfo && modify);
    for (const std::string& path : {FlatFile(), CompoundFile()}) {
        // One record is enough, because each file holds only the command "C".
        char buffer[kZanCommandInfoRecord] = {};
        std::size_t length = sizeof buffer;
        EXPECT_EQ(fileInfo(0, path.c_str(), buffer, &length, 0), ZAN_OK) << path;
        EXPECT_STREQ(buffer, "C") << path;
    }
    std::vector<char> command(8192);
    std::size_t length = command.size();
    const std::string flat = FlatFile();
    // The flat command's buffer is read and written back unchanged, and both calls must succeed.
    ASSERT_EQ(commandInfo(flat.c_str(), "C", command.data(), &length), ZAN_OK);
    EXPECT_EQ(modify(flat.c_str(), "C", command.data(), length), ZAN_OK);
    length = command.size();
    // Giving a command's buffer works only for flat files, so the compound file is refused here
    // even though it was listed above.
    EXPECT_EQ(commandInfo(CompoundFile().c_str(), "C", command.data(), &length), ZAN_NOT_COMFILE);
    dlclose(module);
}

// Each test runs once against SQLite and once against Postgres, and KindName names the instances.
INSTANTIATE_TEST_SUITE_P(Kinds, StoredCommandTest, ::testing::Values(Kind::Sqlite, Kind::Postgres),
                         [](const auto& info) { return KindName(info.param); });

}  // namespace
}  // namespace db2test

// Catalog information of the NEC RDB driver: the client's answer files read
// back as lines, by server class and RDB kind.
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "dbclient/necrdb.h"
#include "necfixture.h"

namespace nectest {
namespace {

using necrdb::Environment;

// The per-user answer folder under the temp directory, named by the user id, which the tests
// expect to be empty after each call.
std::filesystem::path AnswerFolder() {
    return std::filesystem::temp_directory_path() / ("vantor-" + std::to_string(::getuid()));
}

class CatalogTest : public NecTest {
  protected:
    std::int32_t Info(std::int32_t h, nec::InfoVariant v, std::int32_t kind, const char* name,
                      std::string* out, std::size_t capacity = 4096) {
        // One byte more than capacity, all zero, so an answer filling capacity still ends in a NUL
        // for the std::string below.
        std::vector<char> buffer(capacity + 1, '\0');
        std::size_t length = capacity;
        const std::int32_t r = driver_.DBInfo(h, kind, name, buffer.data(), &length, v);
        *out = r == ZAN_OK ? std::string(buffer.data()) : std::to_string(length);
        return r;
    }
};

TEST_F(CatalogTest, TablesByServerClassAndVariant) {
    struct Case {
        std::int32_t kind;
        Environment env;
        nec::InfoVariant variant;
        std::string answer;
    } cases[] = {
        {RDB_RIQS2, {"A6", "RQ"}, nec::InfoVariant::Plain, "\tITEMS\r\nO\tT\r\nO\tU\r\nP\tW\r\n"},
        // On RIQS1 the extended answer has a third field.
        {RDB_RIQS1,
         {"A6", "RQ"},
         nec::InfoVariant::Extended,
         "\tITEMS\tS1\r\nO\tT\tS1\r\nO\tU\tS1\r\nP\tW\tS1\r\n"},
        {RDB_RIQS1, {"A6", "RQ"}, nec::InfoVariant::Plain, "\tITEMS\r\nO\tT\r\nO\tU\r\nP\tW\r\n"},
        // Class-20 servers keep the owner at offset 72.
        {RDB_AVX, {"IT", "AR"}, nec::InfoVariant::Plain, "\tITEMS\r\nO\tT\r\nO\tU\r\nP\tW\r\n"},
    };
    for (const Case& c : cases) {
        const std::int32_t h = Connect(c.kind, c.env);
        // Journal lines before this point belong to Connect; only the lines this info call added
        // are checked below.
        const std::size_t sent = necrdb::Journal().size();
        std::string answer;
        ASSERT_EQ(Info(h, c.variant, ZAN_INFO_TABLE, nullptr, &answer), ZAN_OK) << ErrorOf(h);
        EXPECT_EQ(answer, c.answer);
        const std::vector<std::string> all = necrdb::Journal();
        const std::vector<std::string> journal(all.begin() + static_cast<long>(sent), all.end());
        ASSERT_FALSE(journal.empty());
        // An "IT" server, or the extended variant on RIQS1, is expected to open with "L E", every
        // other case with "L Q", and each answer ends with a COMMIT.
        const bool longForm =
            c.env.os == "IT" || (c.variant == nec::InfoVariant::Extended && c.kind == RDB_RIQS1);
        EXPECT_EQ(journal.front(), longForm ? "L E" : "L Q");
        EXPECT_EQ(journal.back(), "D COMMIT WORK");
    }
}

TEST_F(CatalogTest, ColumnsWithTypesLengthsScalesAndKeys) {
    Exec(
        "CREATE TABLE K(ID INTEGER PRIMARY KEY, J NIHN(20), V VNIH(5), S BIN1, M MNY(9,2), "
        "B BLOB)");
    const std::int32_t h = Connect();
    std::string answer;
    // An unknown type (BLOB) fails the plain answer and is -9999 in the extended one.
    EXPECT_EQ(Info(h, nec::InfoVariant::Plain, ZAN_INFO_COL, "K", &answer), ZAN_COL_ERROR);
    ASSERT_EQ(Info(h, nec::InfoVariant::Extended, ZAN_INFO_EXTCOL, "K", &answer), ZAN_OK);
    // Each extended line starts with an empty field; ID's last field is 1 for its primary key, J's
    // NIHN(20) reports 40, and M keeps 9 and 2.
    EXPECT_EQ(answer,
              "\tID\t8\t11\t-1\t-1\t1\r\n"
              "\tJ\t2\t40\t-1\t-1\t0\r\n"
              "\tV\t3\t10\t-1\t-1\t0\r\n"
              "\tS\t7\t6\t-1\t-1\t0\r\n"
              "\tM\t19\t9\t2\t-1\t0\r\n"
              "\tB\t-9999\t0\t-1\t-1\t0\r\n");
    ASSERT_EQ(Info(h, nec::InfoVariant::Plain, ZAN_INFO_COL, "ITEMS", &answer), ZAN_OK);
    // The plain answer's lines have no leading empty field and no key field.
    EXPECT_EQ(answer.substr(0, answer.find("\r\n")), "ID\t8\t11\t-1\t-1");
    EXPECT_TRUE(std::filesystem::is_empty(AnswerFolder())) << "answer files are removed";
}

TEST_F(CatalogTest, ArgumentsAreCheckedAndAnswersMeasured) {
    const std::int32_t h = Connect();
    std::string answer;
    const std::string name62(62, 'N');
    EXPECT_EQ(Info(h, nec::InfoVariant::Plain, ZAN_INFO_COL, name62.c_str(), &answer),
              ZAN_INVALID_PARAM);
    EXPECT_EQ(Info(h, nec::InfoVariant::Plain, ZAN_INFO_COL, "", &answer), ZAN_INVALID_PARAM);
    EXPECT_EQ(Info(h, nec::InfoVariant::Plain, ZAN_INFO_OWNER, nullptr, &answer),
              ZAN_INVALID_PARAM);
    // Capacity 5 cannot hold the five characters of "A6\tRQ" plus a NUL, so the reported size is
    // 6, and capacity 6 then succeeds.
    EXPECT_EQ(Info(h, nec::InfoVariant::Plain, ZAN_INFO_DBMS, nullptr, &answer, 5), ZAN_AREA_OVER);
    EXPECT_EQ(answer, "6");
    ASSERT_EQ(Info(h, nec::InfoVariant::Extended, ZAN_INFO_DBMS, nullptr, &answer, 6), ZAN_OK);
    EXPECT_EQ(answer, "A6\tRQ");
    // A capacity that takes part of the lines gives the size of all of them.
    EXPECT_EQ(Info(h, nec::InfoVariant::Plain, ZAN_INFO_TABLE, nullptr, &answer, 10),
              ZAN_AREA_OVER);
    // The reported size is the full text plus 1 for its NUL.
    EXPECT_EQ(answer,
              std::to_string(std::string("\tITEMS\r\nO\tT\r\nO\tU\r\nP\tW\r\n").size() + 1));

    Arrays a;
    ASSERT_EQ(
        driver_.QuerySql(h, ZAN_TRCTL_AUTO, "SELECT ID FROM ITEMS", &a.z, nullptr, nullptr, false),
        ZAN_OK);
    // Catalog calls are refused while a query is open; Cancel ends it before the next case.
    EXPECT_EQ(Info(h, nec::InfoVariant::Plain, ZAN_INFO_TABLE, nullptr, &answer), ZAN_IN_QUERY);
    driver_.Cancel(h);
    // The next 'G' request fails, and the error text gives the step, the detail status and the
    // server's message.
    necrdb::FailRequest('G', {-4, "RQ0004", "表がありません"});
    EXPECT_EQ(Info(h, nec::InfoVariant::Plain, ZAN_INFO_COL, "T", &answer), ZAN_ERROR);
    EXPECT_EQ(ErrorOf(h),
              "列情報取得でエラーになりました。\r\n  詳細ステータス  RQ0004\r\n  表がありません");
}

// A client that reports one record more than it wrote.
std::int16_t Overstating(unsigned char* block, void* text, void* data, std::int32_t* length) {
    // Wraps the real request and, after a successful 'L' or 'G' request, raises the answer count
    // by one.
    const std::int16_t r = NecRdbRequest(block, text, data, length);
    if (r == 0 && (block[necrdb::kLetter] == 'L' || block[necrdb::kLetter] == 'G')) {
        necrdb::Store32(block + necrdb::kAnswerCount,
                        necrdb::Load32(block + necrdb::kAnswerCount) + 1);
    }
    return r;
}

TEST_F(CatalogTest, AnswerFileShorterThanItsRecordsIsAFileError) {
    nec::Client client = nec::LibraryClient();
    client.request = Overstating;
    // A driver of its own over the overstating client, sharing the fixture's compound object.
    nec::Driver driver(client, driver_.compound());
    necrdb::SetEnvironment({});
    std::int32_t h = 0;
    ASSERT_EQ(driver.Connect("S1", "U", "P", "", "", "", "", "", RDB_RIQS1, &h), ZAN_OK);
    char buffer[256];
    std::size_t length = sizeof buffer;
    EXPECT_EQ(driver.DBInfo(h, ZAN_INFO_TABLE, nullptr, buffer, &length, nec::InfoVariant::Plain),
              ZAN_FILE_ERROR);
    EXPECT_TRUE(std::filesystem::is_empty(AnswerFolder()));
    driver.Disconnect(h);
}

// A folder with permission bits for others refuses answer files with ZAN_FILE_ERROR; setting its
// permissions to owner_all alone lets the same call succeed.
TEST_F(CatalogTest, AnswerFolderThatOthersCanEnterIsNotUsed) {
    const std::int32_t h = Connect();
    const std::filesystem::path folder = AnswerFolder();
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(folder, std::filesystem::perms::others_all,
                                 std::filesystem::perm_options::add);
    std::string answer;
    EXPECT_EQ(Info(h, nec::InfoVariant::Plain, ZAN_INFO_TABLE, nullptr, &answer), ZAN_FILE_ERROR);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    EXPECT_EQ(Info(h, nec::InfoVariant::Plain, ZAN_INFO_TABLE, nullptr, &answer), ZAN_OK);
}

}  // namespace
}  // namespace nectest

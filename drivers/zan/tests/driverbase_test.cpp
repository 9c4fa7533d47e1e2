/*
 * Checks how the Driver base class turns its six query exports into the two operations a driver
 * implements, RunCommand and RunSql. Recorder answers ZAN_ERROR from every other operation and
 * writes into seen one line naming the operation, its trctl, whether widths and processed arrived
 * and whether a heading row was asked for. The test runs each export against the traits of each of
 * the three drivers and compares seen with the line expected for a driver with or without
 * headingRow.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "zan/driver.h"
#include "zan/module.h"
#include "zan/zan.h"

namespace {

// Records what reaches the two operations; the other operations are not asked.
class Recorder final : public zan::Driver {
  public:
    explicit Recorder(const zan::DriverTraits& traits) : zan::Driver(traits, nullptr) {}

    std::int32_t RunCommand(std::int32_t, std::int32_t, const char*, const char*, const char*,
                            const ZanColumns*, std::int32_t* widths, bool heading) override {
        // RunCommand receives no trctl, so ZAN_TRCTL_AUTO is recorded; the expected lines read
        // trctl=0 for it.
        return Note("command", ZAN_TRCTL_AUTO, widths, nullptr, heading);
    }
    std::int32_t RunSql(std::int32_t, std::int32_t trctl, const char*, const ZanColumns*,
                        std::int32_t* widths, std::int32_t* processed, bool heading) override {
        return Note("sql", trctl, widths, processed, heading);
    }
    // Every operation besides the two answers ZAN_ERROR, so an export that ended up here would
    // fail the ZAN_OK check.
    std::int32_t Disconnect(std::int32_t) override { return ZAN_ERROR; }
    std::int32_t Error(std::int32_t, std::int32_t, char*, std::size_t*) override {
        return ZAN_ERROR;
    }
    std::int32_t SetOption(std::int32_t, std::int32_t, const char*, std::int32_t) override {
        return ZAN_ERROR;
    }
    std::int32_t Fetch(std::int32_t, ZanValue*, std::uint32_t) override { return ZAN_ERROR; }
    std::int32_t Cancel(std::int32_t) override { return ZAN_ERROR; }
    std::int32_t Transact(std::int32_t, std::int32_t) override { return ZAN_ERROR; }
    std::int32_t DBInfo(std::int32_t, std::int32_t, const char*, char*, std::size_t*) override {
        return ZAN_ERROR;
    }

    // Overwritten on each call, so it holds the record of the last operation reached.
    std::string seen;

  private:
    std::int32_t Note(const char* operation, std::int32_t trctl, const std::int32_t* widths,
                      const std::int32_t* processed, bool heading) {
        // For example QuerySqlLorm yields "sql trctl=1 widths processed"; a flag that is absent
        // adds nothing, not a "no" word.
        seen = std::string(operation) + " trctl=" + std::to_string(trctl) +
               (widths ? " widths" : "") + (processed ? " processed" : "") +
               (heading ? " heading" : "");
        return ZAN_OK;
    }
};

// Each export's variant reaches the operation with its widths, its count of
// processed rows and, for ZanCommand and ZanDirectSQL, the driver's heading
// row: Oracle and NEC RDB hand one out, DB2 none.
TEST(DriverBase, QueryVariantsReachTheTwoOperationsAsEachDriverHandsThemOn) {
    std::int32_t widths[1] = {};
    std::int32_t processed = 0;
    const ZanColumns columns;
    using Call = std::function<std::int32_t(zan::Driver&)>;
    struct Case {
        const char* variant;
        Call call;
        const char* withHeadingRow;     // Oracle, NEC RDB
        const char* withoutHeadingRow;  // DB2
    };
    // Only ZanCommand and ZanDirectSQL may ask for a heading row; the Lorm variants pass widths,
    // the SQL query variants pass processed and the user trctl, recorded as 1, while ZanDirectSQL,
    // given no trctl, is recorded as 0.
    const Case cases[] = {
        {"ZanCommand", [&](zan::Driver& d) { return d.Command(1, 0, "f", "c", nullptr, &columns); },
         "command trctl=0 heading", "command trctl=0"},
        {"ZanQueryCommand",
         [&](zan::Driver& d) { return d.QueryCommand(1, 0, "f", "c", nullptr, &columns); },
         "command trctl=0", "command trctl=0"},
        {"ZanQueryCommandLorm",
         [&](zan::Driver& d) {
             return d.QueryCommandLorm(1, 0, "f", "c", nullptr, &columns, widths);
         },
         "command trctl=0 widths", "command trctl=0 widths"},
        {"ZanDirectSQL", [&](zan::Driver& d) { return d.DirectSql(1, "SELECT 1", &columns); },
         "sql trctl=0 heading", "sql trctl=0"},
        {"ZanQuerySQL",
         [&](zan::Driver& d) {
             return d.QuerySql(1, ZAN_TRCTL_USER, "SELECT 1", &columns, &processed);
         },
         "sql trctl=1 processed", "sql trctl=1 processed"},
        {"ZanQuerySQLLorm",
         [&](zan::Driver& d) {
             return d.QuerySqlLorm(1, ZAN_TRCTL_USER, "SELECT 1", &columns, widths, &processed);
         },
         "sql trctl=1 widths processed", "sql trctl=1 widths processed"},
    };
    for (const zan::DriverTraits* traits : {&zan::kOracle, &zan::kNec, &zan::kDb2}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(traits->name) + " " + c.variant);
            // A fresh Recorder per case keeps the previous case's record out of seen.
            Recorder driver(*traits);
            EXPECT_EQ(c.call(driver), ZAN_OK);
            EXPECT_EQ(driver.seen, traits->headingRow ? c.withHeadingRow : c.withoutHeadingRow);
        }
    }
    // Pins the traits so the expected columns match the drivers they stand for.
    EXPECT_TRUE(zan::kOracle.headingRow);
    EXPECT_TRUE(zan::kNec.headingRow);
    EXPECT_FALSE(zan::kDb2.headingRow);
}

}  // namespace

// A fetch thread appends while the user-interface thread reads every record
// below the count it sees, without a lock. Also built with ThreadSanitizer
// (scripts/tsan.sh), which reports any access the two do not keep apart.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "resultfixtures.h"

namespace {

using namespace resulttest;

constexpr LONG kRows = 1000000;

// The values of row i.
void Values(LONG i, char* number, char* text) {
    std::snprintf(number, 16, "%ld", static_cast<long>(i));
    std::snprintf(text, 48, "行%ld%s", static_cast<long>(i), i % 3 ? "" : "ｱｲｳ");
}

TEST(FetchThread, ReadsBelowThePublishedCountWhileAppending) {
    auto rs = MakeResult(DB_ORACLE, {{"N", 2, 16}, {"T", 1, 48}});
    IQueryData* data = rs.get();

    std::thread fetch([data] {
        char row[64];
        for (LONG i = 0; i < kRows; ++i) {
            Values(i, row, row + 16);
            // The row packed as AddRecord takes it.
            const std::size_t a = std::strlen(row) + 1;
            std::memmove(row + a, row + 16, std::strlen(row + 16) + 1);
            const std::size_t size = a + std::strlen(row + a) + 1;
            LONG index = -1;
            data->AddRecord(row, static_cast<ULONG>(size), &index);
            if (index != i + 1) break;
        }
        data->put_FetchEnd(1);
    });

    LONG seen = 0;
    LONG failures = 0;
    char number[16], text[48];
    for (;;) {
        LONG ended = 0;
        data->get_FetchEnd(&ended);
        LONG count = 0;
        data->GetRecordNum(&count);
        // Read after the end mark, the count holds every record.
        if (count == seen) {
            if (ended) break;
            std::this_thread::yield();
            continue;
        }
        for (; seen < count; ++seen) {
            Values(seen, number, text);
            const char* cell0 = nullptr;
            const char* cell1 = nullptr;
            RECORD_KIND kind = RECORD_DELETE;
            data->GetRecordColumnIndexSjis(seen, 0, &kind, &cell0);
            data->GetRecordColumnIndexSjis(seen, 1, nullptr, &cell1);
            if (!cell0 || !cell1 || std::strcmp(cell0, number) || std::strcmp(cell1, text) ||
                kind != RECORD_NORMAL) {
                ++failures;
            }
            // Now and then through the converting readers as well.
            if (seen % 4096 == 0 && Cell(data, seen, 1) != text) ++failures;
        }
    }
    fetch.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(seen, kRows);
    EXPECT_EQ(Count(data), kRows);
    EXPECT_EQ(Cells(data, kRows - 1), (std::vector<std::string>{"999999", "行999999ｱｲｳ"}));
}

}  // namespace

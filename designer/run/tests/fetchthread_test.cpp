// The fetch loop's worker appending to a real result set while this thread,
// as the user-interface thread, takes the notices, reads the records below
// the published count and cancels at a random moment. Also built with
// ThreadSanitizer by scripts/test.sh, which reports any access the two
// threads do not keep apart.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "com/classtable.h"
#include "core/querydata.h"
#include "designer/run/fetchloop.h"
#include "frame/object.h"
#include "zan/zan.h"

namespace {

constexpr LONG kColumns = 4;

template <class I>
ComPtr<I> Create(REFCLSID clsid) {
    ComPtr<I> made;
    EXPECT_EQ(CoCreateInstance(clsid, &made), S_OK);
    return made;
}

// The text of a cell.
std::string Cell(LONG record, LONG column) {
    return column == 0 ? std::to_string(record)
                       : "値" + std::to_string(record) + "-" + std::to_string(column);
}

// A data object whose Fetch appends the next of `rows` records to its real
// result set, as the data object does through the API object.
class AppendingData final : public frame::Object<AppendingData, VantorDataStubs> {
  public:
    AppendingData() : result(Create<IQueryData>(CLSID_QueryData)) {
        result->put_DBKind(DB_ORACLE);
        for (LONG c = 0; c < kColumns; ++c) {
            auto column = Create<IQueryColumn>(CLSID_QueryColumn);
            column->put_ColumnName(BSTR("C" + std::to_string(c)));
            column->put_Type(1);
            column->put_Length(32);
            column->put_Null(1);
            LONG index = -1;
            result->AddColumn(column.get(), &index);
        }
        result->Init();
    }

    HRESULT IsFetchFinished(LONG* pfFinish) override { return result->get_FetchEnd(pfFinish); }
    HRESULT Fetch(LONG* plRet) override {
        if (next_ >= rows) {
            result->put_FetchEnd(TRUE);
            *plRet = ZAN_END;
            return S_OK;
        }
        std::string row;
        for (LONG c = 0; c < kColumns; ++c) row += Cell(next_, c) + '\0';
        LONG count = 0;
        result->AddRecord(row.data(), static_cast<ULONG>(row.size()), &count);
        ++next_;
        *plRet = ZAN_CONTINUE;
        return S_OK;
    }
    HRESULT CancelQuery(LONG* pfRet) override {
        cancels.fetch_add(1);
        result->put_FetchEnd(TRUE);
        *pfRet = TRUE;
        return S_OK;
    }

    ComPtr<IQueryData> result;
    LONG rows = 0;
    std::atomic<int> cancels{0};

  private:
    LONG next_ = 0;  // the worker's alone
};

// The control's side: on each progress notice it reads records at random
// below the published count and checks them.
class ReadingSink final : public designer::run::FetchSink {
  public:
    ReadingSink(IQueryData* result, unsigned seed) : result_(result), random_(seed) {}

    void FirstNotice() override { ++firsts; }
    void SetRecordCount(LONG count) override {
        EXPECT_GE(count, published);
        published = count;
        ReadSome();
    }
    void FireFetch(LONG count) override { ++progress; }
    void LimitReached(LONG) override { ADD_FAILURE() << "no limit in this test"; }
    void CommitRead() override {}
    void FireFetchEnd(BOOL completedRun, LONG count) override {
        ended = true;
        completed = completedRun;
        endCount = count;
    }

    void ReadSome() {
        if (published == 0) return;
        std::uniform_int_distribution<LONG> pick(0, published - 1);
        for (int i = 0; i < 20; ++i) {
            const LONG record = pick(random_);
            const LONG column = record % kColumns;
            RECORD_KIND kind = RECORD_NORMAL;
            BSTR text;
            ASSERT_EQ(result_->GetRecordColumnIndex(record, column, &kind, &text), S_OK);
            ASSERT_EQ(text.str(), Cell(record, column));
        }
        LONG records = 0;
        result_->GetRecordNum(&records);
        EXPECT_GE(records, published);
    }

    int firsts = 0;
    int progress = 0;
    LONG published = 0;
    bool ended = false;
    BOOL completed = FALSE;
    LONG endCount = -1;

  private:
    IQueryData* result_;
    std::mt19937 random_;
};

TEST(FetchThread, TheUserInterfaceReadsAndCancelsWhileTheWorkerAppends) {
    constexpr LONG kRows = 40000;
    std::mt19937 random(20261214);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        auto data = MakeComObject<AppendingData>();
        data->rows = kRows;
        ReadingSink sink(data->result.get(), static_cast<unsigned>(round));
        designer::run::FetchLoop loop(data.get(), &sink);
        // Every other round runs to the end; the others cancel after a
        // random number of notices.
        const int cancelAfter =
            round % 2 ? std::uniform_int_distribution<int>(0, kRows / 1000 - 2)(random) : -1;
        ASSERT_TRUE(loop.StartWorker(1000));
        EXPECT_FALSE(loop.StartWorker(1000));  // one worker at most
        bool cancelled = false;
        while (!sink.ended) {
            if (!loop.DeliverOne()) loop.WaitForNotice(std::chrono::milliseconds(2));
            sink.ReadSome();
            if (!cancelled && cancelAfter >= 0 && sink.progress >= cancelAfter) {
                loop.CancelQuery();
                cancelled = true;
            }
        }
        LONG records = 0;
        data->result->GetRecordNum(&records);
        EXPECT_EQ(sink.endCount, records);
        EXPECT_EQ(sink.firsts, 1);
        EXPECT_FALSE(loop.IsBusy());
        EXPECT_FALSE(loop.IsCancelRequested());
        if (cancelAfter < 0) {
            EXPECT_TRUE(sink.completed);
            EXPECT_EQ(records, kRows);
        } else if (!sink.completed) {
            EXPECT_LT(records, kRows);
            EXPECT_EQ(data->cancels.load(), 1);
        }
        // Everything fetched reads back whole.
        sink.published = records;
        sink.ReadSome();
    }
}

}  // namespace

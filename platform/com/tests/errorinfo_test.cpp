/*
 * Tests per-thread error information. ReportError builds an IErrorInfo from an interface ID,
 * source and description, stores it in the calling thread's slot, and returns the HRESULT it was
 * given. GetErrorInfo takes that object out and empties the slot, while SetErrorInfo replaces the
 * object or, given null, clears the slot. CCountedError counts its live instances so a test can
 * show that a thread's exit releases whatever it left in its slot. The last test checks that
 * SupportErrorInfoImpl answers S_OK only for the interface it lists.
 */
#include <gtest/gtest.h>

#include <thread>

#include "com/errorinfo.h"

namespace {

struct IThing : IUnknown {
    static constexpr IID kIid = MakeGuid("5d0c4e7e-21a4-4c1e-9c55-6f3a8e0b7d01");
};
struct IOther : IUnknown {
    static constexpr IID kIid = MakeGuid("5d0c4e7e-21a4-4c1e-9c55-6f3a8e0b7d02");
};

// Incremented and decremented by CCountedError; zero after the worker joins proves the worker's
// slot was released.
int g_liveErrors = 0;

class CCountedError final : public ComImpl<IErrorInfo> {
  public:
    CCountedError() { ++g_liveErrors; }
    ~CCountedError() override { --g_liveErrors; }
    HRESULT GetGUID(GUID*) override { return E_NOTIMPL; }
    HRESULT GetSource(BSTR*) override { return E_NOTIMPL; }
    HRESULT GetDescription(BSTR* p) override {
        *p = BSTR("counted");
        return S_OK;
    }
    HRESULT GetHelpFile(BSTR*) override { return E_NOTIMPL; }
    HRESULT GetHelpContext(DWORD*) override { return E_NOTIMPL; }
};

BSTR TakeDescription() {
    ComPtr<IErrorInfo> info;
    if (GetErrorInfo(0, info.put()) != S_OK || !info) return BSTR("<none>");
    BSTR d;
    info->GetDescription(&d);
    return d;
}

TEST(ErrorInfo, ReportErrorSetsWhatGetErrorInfoTakesOnce) {
    EXPECT_EQ(ReportError(IThing::kIid, "TOLQ.Thing.1", "説明", E_INVALIDARG), E_INVALIDARG);
    ComPtr<IErrorInfo> info;
    ASSERT_EQ(GetErrorInfo(0, info.put()), S_OK);
    ASSERT_TRUE(info);
    GUID g;
    BSTR source, description, helpFile;
    // Preset to 99 to prove that GetHelpContext writes 0.
    DWORD context = 99;
    EXPECT_EQ(info->GetGUID(&g), S_OK);
    EXPECT_EQ(g, IThing::kIid);
    info->GetSource(&source);
    info->GetDescription(&description);
    info->GetHelpFile(&helpFile);
    info->GetHelpContext(&context);
    EXPECT_EQ(source, "TOLQ.Thing.1");
    EXPECT_EQ(description, "説明");
    // No help file was given, so the string is null rather than empty.
    EXPECT_TRUE(helpFile.is_null());
    EXPECT_EQ(context, 0u);

    // Taken once: the slot is now empty.
    ComPtr<IErrorInfo> again;
    EXPECT_EQ(GetErrorInfo(0, again.put()), S_FALSE);
    EXPECT_FALSE(again);
}

TEST(ErrorInfo, SetReplacesAndNullClears) {
    ReportError(IThing::kIid, "a", "first", E_FAIL);
    ReportError(IThing::kIid, "a", "second", E_FAIL);
    // The second report replaced the first in the same slot.
    EXPECT_EQ(TakeDescription(), "second");

    ReportError(IThing::kIid, "a", "dropped", E_FAIL);
    // A null object clears the slot, so the third report is never seen.
    EXPECT_EQ(SetErrorInfo(0, nullptr), S_OK);
    EXPECT_EQ(TakeDescription(), "<none>");
}

TEST(ErrorInfo, EachThreadHasItsOwnSlot) {
    ReportError(IThing::kIid, "main", "main thread", E_FAIL);
    BSTR seenByWorker, workerOwn;
    std::thread worker([&] {
        // The worker's slot starts empty, and the main thread's report is not visible here.
        seenByWorker = TakeDescription();
        ReportError(IThing::kIid, "worker", "worker thread", E_FAIL);
        workerOwn = TakeDescription();
        // Left set on purpose: the thread's exit must release it.
        SetErrorInfo(0, MakeComObject<CCountedError>().get());
    });
    worker.join();
    EXPECT_EQ(seenByWorker, "<none>");
    EXPECT_EQ(workerOwn, "worker thread");
    EXPECT_EQ(g_liveErrors, 0);
    // The main thread's report survived the worker's set, take and exit.
    EXPECT_EQ(TakeDescription(), "main thread");
}

TEST(ErrorInfo, SupportErrorInfoAnswersOnlyTheListedInterface) {
    class CThing final : public ComImpl<IThing, SupportErrorInfoImpl<IThing>> {};
    auto obj = MakeComObject<CThing>();
    auto support = obj.As<ISupportErrorInfo>();
    ASSERT_TRUE(support);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IThing::kIid), S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IOther::kIid), S_FALSE);
    // ISupportErrorInfo itself is not listed, so it gets S_FALSE like any other unlisted IID.
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(ISupportErrorInfo::kIid), S_FALSE);
    EXPECT_TRUE(IsSameObject(support.get(), obj.As<IThing>().get()));
}

}  // namespace

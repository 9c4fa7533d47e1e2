/*
 * Tests the column-setting object and its fixed record of fourteen fields. It checks the record
 * byte for byte in stream and storage form, the defaults and fixed answers of a new object, and
 * the dirty flag and Modify event that every put sets off. It also covers Duplicate, saves that
 * fail, and cut records. kRecord gives each field a distinct value, so ExpectRecordFields can tell
 * a field that was read from one left at its default. Faults set through memstg::faults() make a
 * create or a write fail, which shows that a failed save keeps the object dirty.
 */
#include <gtest/gtest.h>

#include "com/connection.h"
#include "com/errorinfo.h"
#include "core/columnsetting.h"
#include "frame/object.h"
#include "testsupport/testing.h"

namespace {

using namespace coretest;

// AndOr 1, Sort 2, Parenthesis1 3, Parenthesis2 4, Operator 5, OperatorParam
// "", Reference 7, Function 8, Distinct 9, Group 10, GroupItem null,
// GroupFunction 12, GroupOperator 13, GroupOperatorParam "ab".
const std::string kRecord = I16(1) + I16(2) + I16(3) + I16(4) + I16(5) + Str("") + I32(7) + I16(8) +
                            I32(9) + I32(10) + Str(nullptr) + I16(12) + I16(13) + Str("ab");

void ExpectRecordFields(IColumnSetting* s) {
    SHORT v = 0;
    LONG l = 0;
    // b starts as "x", so the first string getter must overwrite it for the empty-string check to
    // pass.
    BSTR b("x");
    s->get_AndOr(&v);
    EXPECT_EQ(v, 1);
    s->get_Sort(&v);
    EXPECT_EQ(v, 2);
    s->get_Parenthesis1(&v);
    EXPECT_EQ(v, 3);
    s->get_Parenthesis2(&v);
    EXPECT_EQ(v, 4);
    s->get_Operator(&v);
    EXPECT_EQ(v, 5);
    s->get_OperatorParam(&b);
    EXPECT_EQ(b, BSTR(""));
    s->get_Reference(&l);
    EXPECT_EQ(l, 7);
    s->get_Function(&v);
    EXPECT_EQ(v, 8);
    s->get_Distinct(&l);
    EXPECT_EQ(l, 9);
    s->get_Group(&l);
    EXPECT_EQ(l, 10);
    s->get_GroupItem(&b);
    EXPECT_TRUE(b.is_null());
    s->get_GroupFunction(&v);
    EXPECT_EQ(v, 12);
    s->get_GroupOperator(&v);
    EXPECT_EQ(v, 13);
    s->get_GroupOperatorParam(&b);
    EXPECT_EQ(b, BSTR("ab"));
}

TEST(ColumnSetting, HandMadeRecordLoadsAndSavesByteForByteInBothForms) {
    auto s = Create<IColumnSetting>(CLSID_ColumnSetting);
    ULONGLONG end = 0;
    ASSERT_EQ(LoadStream(s.get(), kRecord, &end), S_OK);
    EXPECT_EQ(end, kRecord.size());
    ExpectRecordFields(s.get());
    EXPECT_EQ(IsDirty(s.get()), 0);  // loading leaves the flag alone
    EXPECT_EQ(SaveStream(s.get()), kRecord);

    // Storage form: the same record in "Contents".
    auto stg = memstg::NewStorage();
    ComPtr<IPersistStorage> ps = s.As<IPersistStorage>();
    ASSERT_EQ(ps->Save(stg.get(), TRUE), S_OK);
    // The storage form keeps the same bytes in its "Contents" stream, and a second object loads
    // them back.
    EXPECT_EQ(memstg::NodeOf(stg.get())->kids.at("Contents")->data, kRecord);
    auto t = Create<IColumnSetting>(CLSID_ColumnSetting);
    ASSERT_EQ(t.As<IPersistStorage>()->Load(stg.get()), S_OK);
    ExpectRecordFields(t.get());
}

TEST(ColumnSetting, FreshObjectAndStoredDefaults) {
    auto s = Create<IColumnSetting>(CLSID_ColumnSetting);
    // A new object saves every number as zero and every string as null.
    const std::string zero = I16(0) + I16(0) + I16(0) + I16(0) + I16(0) + Str(nullptr) + I32(0) +
                             I16(0) + I32(0) + I32(0) + Str(nullptr) + I16(0) + I16(0) +
                             Str(nullptr);
    EXPECT_EQ(IsDirty(s.get()), 0);
    EXPECT_EQ(SaveStream(s.get()), zero);
    CLSID clsid{};
    ComPtr<IPersistStorage> stg = s.As<IPersistStorage>();
    EXPECT_EQ(stg->GetClassID(&clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_ColumnSetting);
    // InitNew is refused with E_FAIL while SaveCompleted and HandsOffStorage succeed. GetSizeMax
    // is not implemented, and only IColumnSetting answers that it supports error info.
    EXPECT_EQ(stg->InitNew(memstg::NewStorage().get()), E_FAIL);
    EXPECT_EQ(stg->SaveCompleted(nullptr), S_OK);
    EXPECT_EQ(stg->HandsOffStorage(), S_OK);
    ULONGLONG max = 0;
    EXPECT_EQ(s.As<IPersistStream>()->GetSizeMax(&max), E_NOTIMPL);
    ComPtr<ISupportErrorInfo> sei = s.As<ISupportErrorInfo>();
    ASSERT_TRUE(sei);
    EXPECT_EQ(sei->InterfaceSupportsErrorInfo(IID_IColumnSetting), S_OK);
    EXPECT_EQ(sei->InterfaceSupportsErrorInfo(IPersistStream::kIid), S_FALSE);
}

TEST(ColumnSetting, EveryPutMarksDirtyThenFiresModifyInConnectionOrder) {
    auto s = Create<IColumnSetting>(CLSID_ColumnSetting);
    std::vector<std::string> log;
    auto a = MakeComObject<Sink>(DIID__IColumnSettingEvents, &log, "a");
    auto b = MakeComObject<Sink>(DIID__IColumnSettingEvents, &log, "b");
    // b connects before a, and the expected log lists b first, so events reach sinks in the order
    // they connected.
    Advise(s.get(), DIID__IColumnSettingEvents, b.get());
    Advise(s.get(), DIID__IColumnSettingEvents, a.get());

    // Each put through the DISPID table, with the value already held.
    for (DISPID id = 1; id <= 14; ++id) {
        log.clear();
        s->SetDirty(0);
        VARIANT current;
        DISPPARAMS none{};
        // Each property's current value is read through DISPATCH_PROPERTYGET and put back. Even a
        // put that changes nothing marks the object dirty and fires.
        ASSERT_EQ(
            s->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &current, nullptr, nullptr),
            S_OK);
        DISPID named = DISPID_PROPERTYPUT;
        DISPPARAMS put{&current, &named, 1, 1};
        ASSERT_EQ(s->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr, nullptr),
                  S_OK)
            << id;
        EXPECT_EQ(IsDirty(s.get()), 1) << id;
        // The logged entry is the same for every DISPID, so the event does not depend on which
        // property was put.
        EXPECT_EQ(log, (std::vector<std::string>{"b:1:1:0:1024", "a:1:1:0:1024"})) << id;
    }
    // Duplicate and SetDirty fire nothing.
    log.clear();
    auto other = Create<IColumnSetting>(CLSID_ColumnSetting);
    LONG ok = 0;
    s->SetDirty(0);
    // Duplicate does not mark the object dirty.
    EXPECT_EQ(s->Duplicate(other.get(), &ok), S_OK);
    EXPECT_EQ(ok, 1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(IsDirty(s.get()), 0);
}

TEST(ColumnSetting, DuplicateCopiesEveryFieldOrNothing) {
    auto src = Create<IColumnSetting>(CLSID_ColumnSetting);
    ASSERT_EQ(LoadStream(src.get(), kRecord), S_OK);
    auto dst = Create<IColumnSetting>(CLSID_ColumnSetting);
    dst->SetDirty(1);
    LONG ok = 0;
    EXPECT_EQ(dst->Duplicate(src.get(), &ok), S_OK);
    EXPECT_EQ(ok, 1);
    ExpectRecordFields(dst.get());
    // A target that was already dirty stays dirty after Duplicate.
    EXPECT_EQ(IsDirty(dst.get()), 1);

    // Not a setting: 0 and no change.
    auto fresh = Create<IColumnSetting>(CLSID_ColumnSetting);
    std::vector<std::string> log;
    // A Sink advertising IID_NULL is an object that is not a setting. It and nullptr both answer 0
    // and leave fresh's sort at 0.
    auto notSetting = MakeComObject<Sink>(IID_NULL, &log, "x");
    EXPECT_EQ(fresh->Duplicate(notSetting.get(), &ok), S_OK);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(fresh->Duplicate(nullptr, &ok), S_OK);
    EXPECT_EQ(ok, 0);
    SHORT sort = -1;
    fresh->get_Sort(&sort);
    EXPECT_EQ(sort, 0);
}

TEST(ColumnSetting, ClearDirtyRules) {
    auto s = Create<IColumnSetting>(CLSID_ColumnSetting);
    s->put_Sort(1);
    // SaveStream with FALSE keeps the flag set, and with TRUE clears it.
    SaveStream(s.get(), FALSE);
    EXPECT_EQ(IsDirty(s.get()), 1);
    SaveStream(s.get(), TRUE);
    EXPECT_EQ(IsDirty(s.get()), 0);
    s->put_Sort(1);
    // IPersistStorage::Save clears the flag even when passed FALSE.
    ASSERT_EQ(s.As<IPersistStorage>()->Save(memstg::NewStorage().get(), FALSE), S_OK);
    EXPECT_EQ(IsDirty(s.get()), 0);
}

TEST(ColumnSetting, AFailingSaveIsReportedAndTheObjectStaysDirty) {
    auto s = Create<IColumnSetting>(CLSID_ColumnSetting);
    s->put_GroupItem(BSTR("item"));
    // The cases are: creating "Contents" fails, a write budget of 0 bytes, and a budget of 11
    // bytes. The 11-byte budget ends one byte past the five 16-bit fields.
    struct Case {
        const char* failCreate;
        long writeBudget;
    } cases[] = {{"Contents", -1}, {"", 0}, {"", 11}};
    for (const Case& c : cases) {
        memstg::faults() = {c.writeBudget, c.failCreate};
        EXPECT_TRUE(FAILED(s.As<IPersistStorage>()->Save(memstg::NewStorage().get(), TRUE)));
        EXPECT_EQ(IsDirty(s.get()), 1);
        memstg::faults() = {c.writeBudget, c.failCreate};
        auto stm = memstg::NewStream();
        // The stream form has no create step, so the create-failure case, with budget -1, runs
        // only against the storage.
        if (c.writeBudget >= 0) {
            EXPECT_TRUE(FAILED(s.As<IPersistStream>()->Save(stm.get(), TRUE)));
            EXPECT_EQ(IsDirty(s.get()), 1);
        }
        memstg::faults() = {};
    }
}

TEST(ColumnSetting, TruncatedRecordKeepsWhatWasReadAndReportsIt) {
    auto s = Create<IColumnSetting>(CLSID_ColumnSetting);
    std::string cut = kRecord.substr(0, 10 + 6 + 4 + 1);  // into Function
    // The cut keeps the five 16-bit fields, the empty OperatorParam and Reference whole, plus one
    // byte of Function. The load fails, yet Operator and Reference keep what was read while
    // Function stays 0.
    EXPECT_TRUE(FAILED(LoadStream(s.get(), cut)));
    SHORT v = 0;
    LONG l = 0;
    s->get_Operator(&v);
    EXPECT_EQ(v, 5);
    s->get_Reference(&l);
    EXPECT_EQ(l, 7);
    s->get_Function(&v);
    EXPECT_EQ(v, 0);
    // The storage form tolerates it: what was read stays, S_OK.
    auto stg = memstg::NewStorage();
    memstg::NodeOf(stg.get())->kids["Contents"] = std::make_shared<memstg::Node>();
    memstg::NodeOf(stg.get())->kids["Contents"]->data = cut;
    auto t = Create<IColumnSetting>(CLSID_ColumnSetting);
    // Loading the same cut bytes from a storage returns S_OK.
    EXPECT_EQ(t.As<IPersistStorage>()->Load(stg.get()), S_OK);
    t->get_Reference(&l);
    EXPECT_EQ(l, 7);
    // No "Contents": nothing changes.
    EXPECT_EQ(t.As<IPersistStorage>()->Load(memstg::NewStorage().get()), S_OK);
    t->get_Reference(&l);
    EXPECT_EQ(l, 7);
}

}  // namespace

namespace {

using namespace coretest;

// A sink that looks at the setting while the event is delivered.
class Observer final : public ComImpl<IDispatch> {
  public:
    // It keeps a plain pointer to the setting; the test keeps the setting alive for as long as the
    // sink is connected.
    explicit Observer(IColumnSetting* s) : s_(s) {}
    HRESULT GetIDsOfNames(REFIID, const char* const*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        // Reading from inside the event shows that the new value is stored and the flag set before
        // Modify fires.
        s_->get_Sort(&seenSort);
        seenDirty = IsDirty(s_);
        return S_OK;
    }
    SHORT seenSort = -1;
    LONG seenDirty = -1;

  protected:
    bool QueryExtraInterface(REFIID riid, void** ppv) override {
        // Only the setting's event interface is answered here, so the connection point accepts
        // this sink.
        if (riid != DIID__IColumnSettingEvents) return false;
        *ppv = static_cast<IDispatch*>(this);
        return true;
    }

  private:
    IColumnSetting* s_;
};

TEST(ColumnSetting, ModifySeesTheStoredValueAndTheDirtyFlag) {
    auto s = Create<IColumnSetting>(CLSID_ColumnSetting);
    auto observer = MakeComObject<Observer>(s.get());
    // Advise returns the cookie that Unadvise needs later.
    DWORD cookie = Advise(s.get(), DIID__IColumnSettingEvents, observer.get());
    s->put_Sort(2);
    EXPECT_EQ(observer->seenSort, 2);
    EXPECT_EQ(observer->seenDirty, 1);
    // Disconnected sinks hear nothing more.
    ComPtr<IConnectionPoint> cp;
    s.As<IConnectionPointContainer>()->FindConnectionPoint(DIID__IColumnSettingEvents, cp.put());
    EXPECT_EQ(cp->Unadvise(cookie), S_OK);
    s->put_Sort(1);
    // seenSort is still 2 after put_Sort(1), so no event reached the disconnected sink.
    EXPECT_EQ(observer->seenSort, 2);
}

TEST(ColumnSetting, RoundTripThroughThePlatformStorage) {
    ComPtr<IStorage> root;
    // StgCreateInMemory supplies the platform's in-memory storage in place of the memstg fake.
    ASSERT_EQ(StgCreateInMemory(root.put()), S_OK);
    auto s = Create<IColumnSetting>(CLSID_ColumnSetting);
    ASSERT_EQ(LoadStream(s.get(), kRecord), S_OK);
    ComPtr<IStorage> sub;
    ASSERT_EQ(root->CreateStorage("ColumnSetting", frame::kCreateWrite, 0, 0, sub.put()), S_OK);
    ASSERT_EQ(s.As<IPersistStorage>()->Save(sub.get(), TRUE), S_OK);
    // Saving again replaces "Contents".
    ASSERT_EQ(s.As<IPersistStorage>()->Save(sub.get(), TRUE), S_OK);
    auto t = Create<IColumnSetting>(CLSID_ColumnSetting);
    ASSERT_EQ(t.As<IPersistStorage>()->Load(sub.get()), S_OK);
    ExpectRecordFields(t.get());
}

}  // namespace

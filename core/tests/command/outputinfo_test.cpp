#include <gtest/gtest.h>

#include "com/errorinfo.h"
#include "core/logoninfo.h"
#include "core/outputinfo.h"
#include "testsupport/testing.h"

namespace {

using namespace coretest;

// Fields 1 to 12, then ZeroSuppress and the four fields of 0x0901.
const std::string kFirst12 = I32(OUTPUT_FILE) + I32(FILE_XML) + Str("form") + I32(1) + I32(1) +
                             Str(nullptr) + I32(BROWSER_IE) + Str("") + I32(FILE_HTML) +
                             Str("out.xml") + I32(1) + I32(0);
const std::string kZero = I32(1);
const std::string kLater = Str("C:\\f") + Str("dir") + I32(3) + I16(-2);

struct Tail {
    LONG zeroSuppress;
    BSTR folder;
    LONG execProgram;
    SHORT afterAction;
};

Tail ReadTail(IOutputInfo* o) {
    Tail t{};
    o->get_ZeroSuppress(&t.zeroSuppress);
    o->get_FolderName(&t.folder);
    o->get_ExecProgram(&t.execProgram);
    o->get_AfterAction(&t.afterAction);
    return t;
}

TEST(OutputInfo, StreamFormVersionGates) {
    struct Case {
        SHORT version;
        std::string record;
        LONG zeroSuppress;
        const char* folder;
        SHORT afterAction;
    } cases[] = {
        {0x07FF, kFirst12, 0, nullptr, 0},
        {0x0800, kFirst12 + kZero, 1, nullptr, 0},
        {0x0900, kFirst12 + kZero, 1, nullptr, 0},
        {0x0901, kFirst12 + kZero + kLater, 1, "dir", -2},
    };
    for (const Case& c : cases) {
        auto o = Create<IOutputInfo>(CLSID_OutputInfo);
        o->put_FileVersion(c.version);
        ULONGLONG end = 0;
        ASSERT_EQ(LoadStream(o.get(), c.record + "trailing", &end), S_OK);
        EXPECT_EQ(end, c.record.size()) << std::hex << c.version;
        Tail t = ReadTail(o.get());
        EXPECT_EQ(t.zeroSuppress, c.zeroSuppress);
        EXPECT_EQ(t.folder, BSTR(c.folder));
        EXPECT_EQ(t.afterAction, c.afterAction);
        OUTPUT_KIND kind = OUTPUT_UNKNOWN;
        o->get_Detail(&kind);
        EXPECT_EQ(kind, FILE_XML);
        // Always written in full.
        std::string tail =
            c.version >= 0x0901 ? kLater : Str(nullptr) + Str(nullptr) + I32(0) + I16(0);
        EXPECT_EQ(SaveStream(o.get()), kFirst12 + I32(c.zeroSuppress) + tail);
    }
    auto o = Create<IOutputInfo>(CLSID_OutputInfo);
    o->put_FileVersion(0x0901);
    ASSERT_EQ(LoadStream(o.get(), kFirst12 + kZero + kLater), S_OK);
    EXPECT_EQ(SaveStream(o.get()), kFirst12 + kZero + kLater);
}

TEST(OutputInfo, StorageFormCarriesTwelveFields) {
    auto o = Create<IOutputInfo>(CLSID_OutputInfo);
    o->put_FileVersion(0x0901);
    ASSERT_EQ(LoadStream(o.get(), kFirst12 + kZero + kLater), S_OK);
    auto stg = memstg::NewStorage();
    ASSERT_EQ(o.As<IPersistStorage>()->Save(stg.get(), FALSE), S_OK);
    EXPECT_EQ(memstg::NodeOf(stg.get())->kids.at("Contents")->data, kFirst12);

    auto back = Create<IOutputInfo>(CLSID_OutputInfo);
    back->put_ZeroSuppress(5);
    ASSERT_EQ(back.As<IPersistStorage>()->Load(stg.get()), S_OK);
    BSTR name;
    back->get_FileName(&name);
    EXPECT_EQ(name, BSTR("out.xml"));
    Tail t = ReadTail(back.get());
    EXPECT_EQ(t.zeroSuppress, 5);  // not in this form: kept
    EXPECT_TRUE(t.folder.is_null());
}

TEST(OutputInfo, WhichPutsMarkDirty) {
    auto o = Create<IOutputInfo>(CLSID_OutputInfo);
    struct Case {
        const char* name;
        void (*put)(IOutputInfo*);
        LONG dirty;
    } cases[] = {
        {"ZeroSuppress", [](IOutputInfo* p) { p->put_ZeroSuppress(1); }, 0},
        {"ExecProgram", [](IOutputInfo* p) { p->put_ExecProgram(1); }, 0},
        {"AfterAction", [](IOutputInfo* p) { p->put_AfterAction(1); }, 0},
        {"FileVersion", [](IOutputInfo* p) { p->put_FileVersion(0x0800); }, 0},
        {"Kind", [](IOutputInfo* p) { p->put_Kind(OUTPUT_FILE); }, 1},
        {"FileName", [](IOutputInfo* p) { p->put_FileName(BSTR("f")); }, 1},
        {"Append", [](IOutputInfo* p) { p->put_Append(1); }, 1},
        {"FormPathName", [](IOutputInfo* p) { p->put_FormPathName(BSTR("f")); }, 1},
        {"FolderName", [](IOutputInfo* p) { p->put_FolderName(BSTR()); }, 1},
    };
    for (const Case& c : cases) {
        o->SetDirty(0);
        c.put(o.get());
        EXPECT_EQ(IsDirty(o.get()), c.dirty) << c.name;
    }
}

TEST(OutputInfo, DuplicateKeepsVersionAndDirtyFlag) {
    auto src = Create<IOutputInfo>(CLSID_OutputInfo);
    src->put_FileVersion(0x0901);
    ASSERT_EQ(LoadStream(src.get(), kFirst12 + kZero + kLater), S_OK);
    auto dst = Create<IOutputInfo>(CLSID_OutputInfo);
    dst->put_FileVersion(0x0700);
    LONG ok = 0;
    EXPECT_EQ(dst->Duplicate(src.get(), &ok), S_OK);
    EXPECT_EQ(ok, 1);
    dst->put_FileVersion(0x1200);
    EXPECT_EQ(SaveStream(dst.get()), kFirst12 + kZero + kLater);
    SHORT version = 0;
    auto other = Create<IOutputInfo>(CLSID_OutputInfo);
    other->put_FileVersion(0x0700);
    other->Duplicate(src.get(), &ok);
    other->get_FileVersion(&version);
    EXPECT_EQ(version, 0x0700);
    EXPECT_EQ(IsDirty(other.get()), 0);
    auto logon = Create<ILogonInfo>(CLSID_LogonInfo);
    other->Duplicate(logon.get(), &ok);
    EXPECT_EQ(ok, 0);
}

TEST(LogonInfo, PlainValuesWithoutErrorInfoOrPersistence) {
    auto l = Create<ILogonInfo>(CLSID_LogonInfo);
    BSTR s("x");
    l->get_Password(&s);
    EXPECT_TRUE(s.is_null());
    l->put_Password(BSTR("p\xE3\x81\x82"));
    l->get_Password(&s);
    EXPECT_EQ(s, BSTR("p\xE3\x81\x82"));
    RDB_KIND kind = RDB_AVX;
    l->get_RDBKind(&kind);
    EXPECT_EQ(kind, RDB_NONE);
    l->put_hWnd(42);
    LONG h = 0;
    l->get_hWnd(&h);
    EXPECT_EQ(h, 42);
    EXPECT_FALSE(l.As<ISupportErrorInfo>());
    EXPECT_FALSE(l.As<IPersistStream>());
    EXPECT_FALSE(l.As<IPersistStorage>());
    EXPECT_TRUE(l.As<IDispatch>());
}

}  // namespace

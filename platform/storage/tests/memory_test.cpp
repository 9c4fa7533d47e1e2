// Element rules of a root storage: names, modes, exclusive opens, renames,
// copies. Run on a storage in memory; the file tests reuse the same rules
// through round trips.
#include <gtest/gtest.h>

#include <algorithm>

#include "test_util.h"

namespace {

class Elements : public ::testing::Test {
  protected:
    // Each test starts from a new, empty storage in memory.
    void SetUp() override { ASSERT_EQ(StgCreateInMemory(root.put()), S_OK); }
    ComPtr<IStorage> root;
};

TEST_F(Elements, StreamsAndStoragesNestAndReadBack) {
    ComPtr<IStorage> cmd, table;
    ASSERT_EQ(root->CreateStorage("Command1", kCreate, 0, 0, cmd.put()), S_OK);
    ASSERT_EQ(cmd->CreateStorage("Table1", kCreate, 0, 0, table.put()), S_OK);
    ASSERT_EQ(WriteStream(table.get(), "Contents", "table body"), S_OK);
    ASSERT_EQ(WriteStream(cmd.get(), "Contents", ""), S_OK);
    table = nullptr;
    cmd = nullptr;

    ASSERT_EQ(root->OpenStorage("Command1", nullptr, kRead, nullptr, 0, cmd.put()), S_OK);
    ASSERT_EQ(cmd->OpenStorage("Table1", nullptr, kRead, nullptr, 0, table.put()), S_OK);
    EXPECT_EQ(ReadStream(table.get(), "Contents"), "table body");
    HRESULT hr;
    // An empty result alone cannot tell an empty stream from a failed read, hence the check of hr.
    EXPECT_EQ(ReadStream(cmd.get(), "Contents", &hr), "");
    EXPECT_EQ(hr, S_OK);
    std::vector<std::string> expected{"Table1", "Contents"};  // shorter names first
    auto names = Names(cmd.get());
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);

    // Only Command1 sits at the root; its children are not listed there.
    auto items = List(root.get());
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].type, STGTY_STORAGE);
}

TEST_F(Elements, ModeRules) {
    ASSERT_EQ(WriteStream(root.get(), "Contents", "old"), S_OK);
    ComPtr<IStorage> sub;
    ASSERT_EQ(root->CreateStorage("Sub", kCreate, 0, 0, sub.put()), S_OK);
    sub = nullptr;

    // Each case is a captureless lambda that converts to a function pointer, and all of them run
    // against the same root. None should change it, which the read of "old" after the loop
    // confirms.
    struct Case {
        const char* what;
        HRESULT (*call)(IStorage*);
        HRESULT expected;
    };
    const Case cases[] = {
        {"create existing stream without STGM_CREATE",
         [](IStorage* s) {
             ComPtr<IStream> x;
             return s->CreateStream("Contents", kReadWrite, 0, 0, x.put());
         },
         STG_E_FILEALREADYEXISTS},
        {"create existing storage without STGM_CREATE",
         [](IStorage* s) {
             ComPtr<IStorage> x;
             // "sub" differs only in case from the existing "Sub", so it counts as existing.
             return s->CreateStorage("sub", kReadWrite, 0, 0, x.put());
         },
         STG_E_FILEALREADYEXISTS},
        {"open missing stream",
         [](IStorage* s) {
             ComPtr<IStream> x;
             return s->OpenStream("Missing", nullptr, kRead, 0, x.put());
         },
         STG_E_FILENOTFOUND},
        {"open missing storage",
         [](IStorage* s) {
             ComPtr<IStorage> x;
             return s->OpenStorage("Missing", nullptr, kRead, nullptr, 0, x.put());
         },
         STG_E_FILENOTFOUND},
        {"open a storage as a stream",
         [](IStorage* s) {
             ComPtr<IStream> x;
             // A storage opened as a stream is reported as missing, not as a type mismatch.
             return s->OpenStream("Sub", nullptr, kRead, 0, x.put());
         },
         STG_E_FILENOTFOUND},
        {"open a child without exclusive sharing",
         [](IStorage* s) {
             ComPtr<IStream> x;
             // Children must be opened with exclusive sharing; deny-none is rejected as a bad flag
             // rather than as a denied access.
             return s->OpenStream("Contents", nullptr, STGM_READ | STGM_SHARE_DENY_NONE, 0,
                                  x.put());
         },
         STG_E_INVALIDFLAG},
        {"name of 32 characters",
         [](IStorage* s) {
             ComPtr<IStream> x;
             // 32 characters is one over the limit; the 31-character name in the case test below
             // is accepted.
             return s->CreateStream("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", kCreate, 0, 0, x.put());
         },
         STG_E_INVALIDNAME},
        {"name with a backslash",
         [](IStorage* s) {
             ComPtr<IStream> x;
             return s->CreateStream("a\\b", kCreate, 0, 0, x.put());
         },
         STG_E_INVALIDNAME},
        {"empty name",
         [](IStorage* s) {
             ComPtr<IStream> x;
             return s->CreateStream("", kCreate, 0, 0, x.put());
         },
         STG_E_INVALIDNAME},
        {"name that is not UTF-8",
         [](IStorage* s) {
             ComPtr<IStream> x;
             return s->CreateStream("\xff\xfe", kCreate, 0, 0, x.put());
         },
         STG_E_INVALIDNAME},
        {"destroy missing element", [](IStorage* s) { return s->DestroyElement("Missing"); },
         STG_E_FILENOTFOUND},
        {"rename onto an existing name",
         [](IStorage* s) { return s->RenameElement("Contents", "SUB"); }, STG_E_FILEALREADYEXISTS},
    };
    for (const auto& c : cases) EXPECT_EQ(c.call(root.get()), c.expected) << c.what;
    EXPECT_EQ(ReadStream(root.get(), "Contents"), "old");
}

TEST_F(Elements, CreateWithStgmCreateReplacesTheOldElement) {
    ASSERT_EQ(WriteStream(root.get(), "Contents", "old contents"), S_OK);
    ASSERT_EQ(WriteStream(root.get(), "Contents", "new"), S_OK);
    EXPECT_EQ(ReadStream(root.get(), "Contents"), "new");
    // A storage replaces a stream of the same name too.
    ComPtr<IStorage> sub;
    // Lower-case "contents" matches the existing stream, and STGM_CREATE replaces it even though
    // the new element is a storage.
    ASSERT_EQ(root->CreateStorage("contents", kCreate, 0, 0, sub.put()), S_OK);
    auto items = List(root.get());
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].type, STGTY_STORAGE);
}

TEST_F(Elements, OpenElementsAreExclusive) {
    ASSERT_EQ(WriteStream(root.get(), "Contents", "x"), S_OK);
    ComPtr<IStream> first, second;
    ASSERT_EQ(root->OpenStream("Contents", nullptr, kRead, 0, first.put()), S_OK);
    // Upper case reaches the same open element, so it is refused just like the exact name.
    EXPECT_EQ(root->OpenStream("CONTENTS", nullptr, kRead, 0, second.put()), STG_E_ACCESSDENIED);
    EXPECT_EQ(root->CreateStream("Contents", kCreate, 0, 0, second.put()), STG_E_ACCESSDENIED);
    EXPECT_EQ(root->RenameElement("Contents", "Other"), STG_E_ACCESSDENIED);
    // Releasing the first handle frees the element, so the next open succeeds.
    first = nullptr;
    EXPECT_EQ(root->OpenStream("Contents", nullptr, kRead, 0, second.put()), S_OK);

    ComPtr<IStorage> sub, again;
    ASSERT_EQ(root->CreateStorage("Sub", kCreate, 0, 0, sub.put()), S_OK);
    // `sub` is still open from CreateStorage, so a second open is refused.
    EXPECT_EQ(root->OpenStorage("Sub", nullptr, kRead, nullptr, 0, again.put()),
              STG_E_ACCESSDENIED);
}

TEST_F(Elements, ReadOnlyElementsRefuseChanges) {
    ASSERT_EQ(WriteStream(root.get(), "Contents", "x"), S_OK);
    ComPtr<IStream> s;
    ASSERT_EQ(root->OpenStream("Contents", nullptr, kRead, 0, s.put()), S_OK);
    // Starts at 7 so the check below proves that a refused Write sets the count back to 0.
    ULONG n = 7;
    EXPECT_EQ(s->Write("y", 1, &n), STG_E_ACCESSDENIED);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(s->SetSize(0), STG_E_ACCESSDENIED);
    s = nullptr;

    ComPtr<IStorage> sub, ro;
    ASSERT_EQ(root->CreateStorage("Sub", kCreate, 0, 0, sub.put()), S_OK);
    sub = nullptr;
    ASSERT_EQ(root->OpenStorage("Sub", nullptr, kRead, nullptr, 0, ro.put()), S_OK);
    ComPtr<IStream> x;
    EXPECT_EQ(ro->CreateStream("New", kCreate, 0, 0, x.put()), STG_E_ACCESSDENIED);
    // "New" does not exist, yet the result is access denied rather than not found, so the
    // read-only check comes before the lookup.
    EXPECT_EQ(ro->DestroyElement("New"), STG_E_ACCESSDENIED);
    ComPtr<IStorage> y;
    // A writable child of a read-only storage is refused too.
    ASSERT_EQ(ro->CreateStorage("Inner", kCreate, 0, 0, y.put()), STG_E_ACCESSDENIED);
}

TEST_F(Elements, NamesCompareCaseInsensitivelyAndKeepJapanese) {
    const char* jp = "コマンド一覧";
    ASSERT_EQ(WriteStream(root.get(), jp, "日本語"), S_OK);
    ASSERT_EQ(WriteStream(root.get(), "Column12", "a"), S_OK);
    ASSERT_EQ(WriteStream(root.get(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234", "31"), S_OK);
    // Case folding reaches beyond ASCII: "ÄÖ" below opens this stream.
    ASSERT_EQ(WriteStream(root.get(), "äÖ", "latin"), S_OK);
    EXPECT_EQ(ReadStream(root.get(), "COLUMN12"), "a");
    EXPECT_EQ(ReadStream(root.get(), "ÄÖ"), "latin");
    EXPECT_EQ(ReadStream(root.get(), jp), "日本語");
    EXPECT_EQ(ReadStream(root.get(), "abcdefghijklmnopqrstuvwxyz01234"), "31");

    STATSTG st;
    ComPtr<IStream> s;
    ASSERT_EQ(root->OpenStream(jp, nullptr, kRead, 0, s.put()), S_OK);
    ASSERT_EQ(s->Stat(&st, STATFLAG_DEFAULT), S_OK);
    // The stored spelling comes back as it was written, not folded.
    EXPECT_EQ(st.pwcsName, jp);
    // cbSize counts UTF-8 bytes: three characters of three bytes each, 9.
    EXPECT_EQ(st.cbSize, std::string("日本語").size());
    ASSERT_EQ(s->Stat(&st, STATFLAG_NONAME), S_OK);
    EXPECT_TRUE(st.pwcsName.empty());

    // Enumeration follows the format's order: length first.
    auto names = Names(root.get());
    // Lengths count characters (2, 6, 8, 31), not UTF-8 bytes (4, 18, 8, 31), otherwise Column12
    // would come before the Japanese name.
    std::vector<std::string> expected{"äÖ", jp, "Column12", "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"};
    EXPECT_EQ(names, expected);
}

// Lists kept beside a storage fold names exactly as the storage does: each
// pair is equal for StgElementNamesEqual exactly when the second name opens
// the stream the first one made.
TEST_F(Elements, NameEqualityAgreesWithLookup) {
    // The test does not fix the outcome of each pair; it only requires that both comparison orders
    // and the key agree with what OpenStream finds.
    const std::pair<const char*, const char*> pairs[] = {
        {"Sales", "SALES"},   {"äÖ", "ÄÖ"},         {"ａｂ", "ＡＢ"}, {"Ωμ", "ΩΜ"},
        {"データ", "データ"}, {"データ", "でーた"}, {"ß", "SS"},      {"Sales", "Sales "},
        {"i", "İ"},           {"Жж", "жЖ"},         {"Ａ", "A"},
    };
    for (const auto& [made, asked] : pairs) {
        SCOPED_TRACE(std::string(made) + " / " + asked);
        ComPtr<IStorage> stg;
        ASSERT_EQ(StgCreateInMemory(stg.put()), S_OK);
        ASSERT_EQ(WriteStream(stg.get(), made, "x"), S_OK);
        ComPtr<IStream> s;
        bool found = stg->OpenStream(asked, nullptr, kRead, 0, s.put()) == S_OK;
        EXPECT_EQ(StgElementNamesEqual(made, asked), found);
        EXPECT_EQ(StgElementNamesEqual(asked, made), found);
        // Equal keys exactly when the names match, so a key can index a map beside the storage.
        EXPECT_EQ(StgElementNameKey(made) == StgElementNameKey(asked), found);
    }
    // Text that is not UTF-8 is compared byte for byte.
    EXPECT_TRUE(StgElementNamesEqual("\xff", "\xff"));
    // With an invalid byte in the name, even ASCII letters are not folded.
    EXPECT_FALSE(StgElementNamesEqual("a\xff", "A\xff"));
    EXPECT_NE(StgElementNameKey("a\xff"), StgElementNameKey("A\xff"));
}

// Names a caller may check before it uses them: the same that creating an
// element accepts.
TEST_F(Elements, ValidNamesAgreeWithCreation) {
    const std::string longest(31, 'x'), tooLong(32, 'x');
    // 31 characters of three UTF-8 bytes each, 93 bytes, which tells a character limit apart from
    // a byte limit.
    const std::string jp31 = [] {
        std::string s;
        for (int i = 0; i < 31; ++i) s += "デ";
        return s;
    }();
    for (const std::string& name :
         {std::string("Sales"), longest, jp31, tooLong, std::string(), std::string("a/b"),
          std::string("a\\b"), std::string("a:b"), std::string("a!b"), std::string("\xff")}) {
        SCOPED_TRACE(name);
        ComPtr<IStorage> stg;
        // A fresh storage for each name, so an earlier creation cannot collide with a later one.
        ASSERT_EQ(StgCreateInMemory(stg.put()), S_OK);
        bool created = WriteStream(stg.get(), name.c_str(), "x") == S_OK;
        EXPECT_EQ(StgIsValidElementName(name), created);
    }
}

TEST_F(Elements, DestroyRevertsOpenObjectsAndRenameMoves) {
    ComPtr<IStorage> sub;
    ASSERT_EQ(root->CreateStorage("Sub", kCreate, 0, 0, sub.put()), S_OK);
    ComPtr<IStream> inner;
    ASSERT_EQ(sub->CreateStream("Contents", kCreate, 0, 0, inner.put()), S_OK);
    // Destroying Sub while it and a child stream are open turns both into reverted objects instead
    // of failing.
    ASSERT_EQ(root->DestroyElement("Sub"), S_OK);
    ULONG n;
    EXPECT_EQ(inner->Write("x", 1, &n), STG_E_REVERTED);
    ComPtr<IStream> t;
    EXPECT_EQ(sub->CreateStream("Other", kCreate, 0, 0, t.put()), STG_E_REVERTED);
    EXPECT_TRUE(List(root.get()).empty());

    ASSERT_EQ(WriteStream(root.get(), "Old", "payload"), S_OK);
    ASSERT_EQ(root->RenameElement("Old", "New"), S_OK);
    EXPECT_EQ(ReadStream(root.get(), "New"), "payload");
    HRESULT hr;
    ReadStream(root.get(), "Old", &hr);
    EXPECT_EQ(hr, STG_E_FILENOTFOUND);
    // A change of case only is a rename too.
    ASSERT_EQ(root->RenameElement("New", "NEW"), S_OK);
    // The stored name now has the new case.
    EXPECT_EQ(Names(root.get()), std::vector<std::string>{"NEW"});
}

TEST_F(Elements, StreamSeekSetSizeAndClone) {
    ComPtr<IStream> s;
    ASSERT_EQ(root->CreateStream("S", kCreate, 0, 0, s.put()), S_OK);
    ULONG n;
    ASSERT_EQ(s->Write("hello world", 11, &n), S_OK);
    ULONGLONG pos = 0;
    // Five bytes back from the end of the 11-byte stream gives position 6.
    ASSERT_EQ(s->Seek(-5, STREAM_SEEK_END, &pos), S_OK);
    EXPECT_EQ(pos, 6u);
    char buf[16] = {};
    ASSERT_EQ(s->Read(buf, sizeof buf, &n), S_OK);
    EXPECT_EQ(std::string(buf, n), "world");
    // A negative absolute position and the unknown origin 7 are both rejected.
    EXPECT_EQ(s->Seek(-1, STREAM_SEEK_SET, &pos), STG_E_INVALIDFUNCTION);
    EXPECT_EQ(s->Seek(0, 7, &pos), STG_E_INVALIDFUNCTION);

    // Writing past the end fills the gap with zeros.
    ASSERT_EQ(s->Seek(13, STREAM_SEEK_SET, nullptr), S_OK);
    ASSERT_EQ(s->Write("!", 1, &n), S_OK);
    ASSERT_EQ(s->SetSize(16), S_OK);
    STATSTG st;
    ASSERT_EQ(s->Stat(&st, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(st.cbSize, 16u);

    ComPtr<IStream> c;
    // The clone keeps its own seek position but shares the content, so the SetSize(5) made through
    // `s` shows up when reading through `c`.
    ASSERT_EQ(s->Clone(c.put()), S_OK);
    ASSERT_EQ(c->Seek(0, STREAM_SEEK_SET, nullptr), S_OK);
    ASSERT_EQ(c->Read(buf, 16, &n), S_OK);
    EXPECT_EQ(std::string(buf, n), std::string("hello world\0\0!\0\0", 16));
    ASSERT_EQ(s->SetSize(5), S_OK);
    ASSERT_EQ(c->Seek(0, STREAM_SEEK_SET, nullptr), S_OK);
    ASSERT_EQ(c->Read(buf, 16, &n), S_OK);
    EXPECT_EQ(std::string(buf, n), "hello");
}

TEST_F(Elements, CopyToMergesAndMoveElementToMoves) {
    ComPtr<IStorage> a, b;
    ASSERT_EQ(root->CreateStorage("A", kCreate, 0, 0, a.put()), S_OK);
    ASSERT_EQ(WriteStream(a.get(), "One", "1"), S_OK);
    ComPtr<IStorage> inner;
    ASSERT_EQ(a->CreateStorage("Inner", kCreate, 0, 0, inner.put()), S_OK);
    ASSERT_EQ(WriteStream(inner.get(), "Two", "2"), S_OK);
    inner = nullptr;
    const CLSID cls = MakeGuid("12345678-1234-1234-1234-123456789abc");
    ASSERT_EQ(a->SetClass(cls), S_OK);

    ComPtr<IStorage> other;
    ASSERT_EQ(StgCreateInMemory(other.put()), S_OK);
    ASSERT_EQ(WriteStream(other.get(), "One", "old"), S_OK);
    ASSERT_EQ(WriteStream(other.get(), "Kept", "k"), S_OK);
    // CopyTo merges: "One" is overwritten, "Kept" survives, the Inner storage is copied
    // recursively, and A's class is carried over.
    ASSERT_EQ(a->CopyTo(0, nullptr, nullptr, other.get()), S_OK);
    EXPECT_EQ(ReadStream(other.get(), "One"), "1");
    EXPECT_EQ(ReadStream(other.get(), "Kept"), "k");
    ASSERT_EQ(other->OpenStorage("Inner", nullptr, kRead, nullptr, 0, inner.put()), S_OK);
    EXPECT_EQ(ReadStream(inner.get(), "Two"), "2");
    STATSTG st;
    ASSERT_EQ(other->Stat(&st, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(st.clsid, cls);

    // Excluded names and into-itself copies.
    ComPtr<IStorage> third;
    ASSERT_EQ(StgCreateInMemory(third.put()), S_OK);
    // A null-terminated exclude list; "inner" matches "Inner" regardless of case.
    const char* exclude[] = {"inner", nullptr};
    ASSERT_EQ(a->CopyTo(0, nullptr, exclude, third.get()), S_OK);
    EXPECT_EQ(Names(third.get()), std::vector<std::string>{"One"});
    // Root is A's parent, so copying it into A would copy into itself and is refused.
    EXPECT_EQ(root->CopyTo(0, nullptr, nullptr, a.get()), STG_E_ACCESSDENIED);

    // Releases A so that no open handle remains on the element being moved.
    a = nullptr;
    ASSERT_EQ(root->CreateStorage("B", kCreate, 0, 0, b.put()), S_OK);
    ASSERT_EQ(root->MoveElementTo("A", b.get(), "Moved", STGMOVE_MOVE), S_OK);
    EXPECT_EQ(Names(root.get()), std::vector<std::string>{"B"});
    ComPtr<IStorage> moved;
    ASSERT_EQ(b->OpenStorage("Moved", nullptr, kRead, nullptr, 0, moved.put()), S_OK);
    EXPECT_EQ(ReadStream(moved.get(), "One"), "1");

    // Moved or copied onto itself, an element stays as it is.
    moved = nullptr;
    // Reopened read-write, since the read-only open above could not change its children.
    ASSERT_EQ(b->OpenStorage("Moved", nullptr, kReadWrite, nullptr, 0, moved.put()), S_OK);
    for (DWORD how : {STGMOVE_MOVE, STGMOVE_COPY}) {
        // "ONE" names the same element, so both the move and the copy onto itself succeed and
        // leave the data as it was.
        ASSERT_EQ(moved->MoveElementTo("One", moved.get(), "ONE", how), S_OK);
        EXPECT_EQ(ReadStream(moved.get(), "One"), "1");
    }
}

TEST_F(Elements, EnumeratorSkipResetClone) {
    // Three streams of equal length, each holding its own name as content.
    for (const char* n : {"A", "B", "C"}) ASSERT_EQ(WriteStream(root.get(), n, n), S_OK);
    ComPtr<IEnumSTATSTG> e, c;
    ASSERT_EQ(root->EnumElements(0, nullptr, 0, e.put()), S_OK);
    STATSTG st[4];
    ULONG n = 0;
    // Skips A; the clone made next starts at the same position.
    ASSERT_EQ(e->Skip(1), S_OK);
    ASSERT_EQ(e->Clone(c.put()), S_OK);
    // Only B and C remain, so fewer than the 4 asked for come back and the result is S_FALSE.
    EXPECT_EQ(e->Next(4, st, &n), S_FALSE);
    ASSERT_EQ(n, 2u);
    EXPECT_EQ(st[0].pwcsName, "B");
    // The clone still starts at B; reading through `e` did not move it.
    EXPECT_EQ(c->Next(1, st, nullptr), S_OK);
    EXPECT_EQ(st[0].pwcsName, "B");
    // `e` is exhausted, so Skip also returns S_FALSE.
    EXPECT_EQ(e->Skip(1), S_FALSE);
    ASSERT_EQ(e->Reset(), S_OK);
    // After Reset all three elements fill the request exactly, giving S_OK.
    EXPECT_EQ(e->Next(3, st, &n), S_OK);
    EXPECT_EQ(n, 3u);
}

}  // namespace

// Owner lists: the rules for adding and removing tables, owner by owner.
#include <gtest/gtest.h>

#include "fixtures.h"
#include "secman/ownerlist.h"

namespace {

using namespace secmantest;
using coretest::Create;

// Callers pass null pointers through this helper as well as text, for the steps where a null name
// is expected to act like the empty name.
BSTR B(const char* s) {
    return BSTR(s);
}

// "EMP=社員 DEPT=部署": each table with its display name, in order.
std::string Tables(IOwnerData* owner) {
    LONG n = 0;
    owner->GetTableNum(&n);
    // Starts at -1 rather than 0, so a GetDispNameNum that writes nothing fails the check below
    // instead of passing for an empty list.
    LONG d = -1;
    owner->GetDispNameNum(&d);
    EXPECT_EQ(d, n);
    std::string out;
    for (LONG i = 0; i < n; ++i) {
        BSTR table, disp;
        owner->GetTableName(i, &table);
        owner->GetExplanation(i, &disp);
        // The space goes only between entries, and a table added without a display name shows as
        // "emp=" with nothing after the equals sign.
        out += (i ? " " : "") + table.str() + "=" + disp.str();
    }
    return out;
}

// "A:T1,T2 B:": each owner with its tables, in order (owner names distinct).
std::string Owners(IOwnerArrayInfo* list) {
    LONG n = 0;
    list->GetOwnerNum(&n);
    std::string out;
    for (LONG i = 0; i < n; ++i) {
        BSTR name;
        list->GetOwnerName(i, &name);
        out += (i ? " " : "") + name.str() + ":";
        ComPtr<IDispatch> d;
        // The owner is looked up by its name, so two owners with the same name would both report
        // the first one's tables; this is why the format requires distinct names.
        list->GetOwnerInfo(name, d.put());
        ComPtr<IOwnerData> owner = d.As<IOwnerData>();
        LONG t = 0;
        owner->GetTableNum(&t);
        for (LONG k = 0; k < t; ++k) {
            BSTR table;
            owner->GetTableName(k, &table);
            out += (k ? "," : "") + table.str();
        }
    }
    return out;
}

// Every step runs on the same object, so each expected list builds on all the steps before it. For
// example, the refused "EMP" add leaves the three-table list unchanged.
TEST(OwnerLists, TablesOfAnOwner) {
    struct Step {
        const char* op;
        const char* table;
        const char* disp;
        LONG ret;
        const char* after;
    } steps[] = {
        {"add", "EMP", "社員", 1, "EMP=社員"},
        {"add", "DEPT", "部署", 1, "EMP=社員 DEPT=部署"},
        {"add", "SAL", "給与", 1, "EMP=社員 DEPT=部署 SAL=給与"},
        // A listed table is refused and keeps its first display name.
        {"add", "EMP", "従業員", 0, "EMP=社員 DEPT=部署 SAL=給与"},
        // Names are case-sensitive.
        {"add", "emp", nullptr, 1, "EMP=社員 DEPT=部署 SAL=給与 emp="},
        // Display names follow their tables.
        {"remove", "DEPT", nullptr, 1, "EMP=社員 SAL=給与 emp="},
        {"remove", "DEPT", nullptr, 0, "EMP=社員 SAL=給与 emp="},
        {"remove", "Emp", nullptr, 0, "EMP=社員 SAL=給与 emp="},
        // The empty name stands for every table and replaces them all.
        {"add", "", "全部", 1, "=全部"},
        {"add", "", "again", 0, "=全部"},
        // A null name is the empty name.
        {"add", nullptr, "again", 0, "=全部"},
        {"add", "SAL", "給与", 1, "=全部 SAL=給与"},
        {"removeall", nullptr, nullptr, 0, ""},
        {"add", "EMP", nullptr, 1, "EMP="},
        {"add", nullptr, "全部", 1, "=全部"},
        {"remove", "", nullptr, 1, ""},
    };
    auto owner = Create<IOwnerData>(CLSID_OwnerData);
    for (const Step& s : steps) {
        // std::string cannot be built from a null pointer, so null table names are printed as
        // "(null)" in the failure trace.
        SCOPED_TRACE(std::string(s.op) + " " + (s.table ? s.table : "(null)"));
        // Starts at -1 so that a call which never writes its result fails against the expected 0
        // or 1.
        LONG ret = -1;
        if (std::string(s.op) == "add") {
            owner->AddTable(B(s.table), B(s.disp), &ret);
        } else if (std::string(s.op) == "remove") {
            owner->RemoveTable(B(s.table), &ret);
        } else {
            owner->RemoveAll();
            // RemoveAll reports nothing, so the result is set to 0 to match the step table.
            ret = 0;
        }
        EXPECT_EQ(ret, s.ret);
        EXPECT_EQ(Tables(owner.get()), s.after);
    }
}

TEST(OwnerLists, LookupsOfAnOwner) {
    auto owner = Create<IOwnerData>(CLSID_OwnerData);
    LONG ret = 0;
    owner->AddTable(B("EMP"), B("社員"), &ret);
    owner->AddTable(B(""), B("全部"), &ret);  // replaces EMP
    // The empty name has already replaced EMP, so this add makes the list "=全部 DEPT=部署"; that is
    // why EMP is not found below.
    owner->AddTable(B("DEPT"), B("部署"), &ret);
    struct Case {
        const char* table;
        LONG found;
    } finds[] = {{"DEPT", 1}, {"dept", 0}, {"", 1}, {nullptr, 1}, {"EMP", 0}};
    for (const Case& c : finds) {
        owner->FindTable(B(c.table), &ret);
        EXPECT_EQ(ret, c.found) << (c.table ? c.table : "(null)");
    }
    // Positions outside the list give an empty text.
    for (LONG pos : {-1, 2, 100}) {
        // The text is preset to "x" so the check proves the call overwrote it with empty text
        // rather than leaving it alone.
        BSTR text("x");
        owner->GetTableName(pos, &text);
        EXPECT_EQ(text, BSTR(""));
        text = BSTR("x");
        owner->GetExplanation(pos, &text);
        EXPECT_EQ(text, BSTR(""));
    }
}

TEST(OwnerLists, OwnersOfAList) {
    struct Step {
        const char* op;
        const char* owner;
        const char* table;
        LONG ret;
        const char* after;
    } steps[] = {
        {"add", "A", "T1", 1, "A:T1"},
        {"add", "A", "T1", 0, "A:T1"},
        {"add", "B", "T2", 1, "A:T1 B:T2"},
        // Owner names are case-sensitive.
        {"add", "a", "T1", 1, "A:T1 B:T2 a:T1"},
        // A null owner or table name is the empty one.
        {"add", nullptr, nullptr, 1, "A:T1 B:T2 a:T1 :"},
        {"add", "", "", 0, "A:T1 B:T2 a:T1 :"},
        // An owner left without tables stays.
        {"remove", "A", "T1", 1, "A: B:T2 a:T1 :"},
        {"remove", "A", "T1", 0, "A: B:T2 a:T1 :"},
        {"remove", "Z", "T2", 0, "A: B:T2 a:T1 :"},
        {"removeall", nullptr, nullptr, 0, ""},
    };
    auto list = Create<IOwnerArrayInfo>(CLSID_OwnerArrayInfo);
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.op) + " " + (s.owner ? s.owner : "(null)") + "." +
                     (s.table ? s.table : "(null)"));
        LONG ret = -1;
        if (std::string(s.op) == "add") {
            // No display name is given, so only owners and tables show in the expected lists.
            list->AddTable(B(s.owner), B(s.table), B(nullptr), &ret);
        } else if (std::string(s.op) == "remove") {
            list->RemoveAtTable(B(s.owner), B(s.table), &ret);
        } else {
            list->RemoveAllTable();
            ret = 0;
        }
        EXPECT_EQ(ret, s.ret);
        EXPECT_EQ(Owners(list.get()), s.after);
    }
}

// A file may list one owner twice: lookups take the first, searches and
// changes reach every owner of the name.
TEST(OwnerLists, AnOwnerListedTwice) {
    // The stream is a count of 2 followed by two owner records, both named "A", each with one
    // table and one display name.
    Loaded l =
        LoadAt(CLSID_OwnerArrayInfo,
               I32(2) + OwnerRecord("A", {"T1"}, {"一"}) + OwnerRecord("A", {"T2"}, {"二"}), 260);
    ASSERT_EQ(l.hr, S_OK);
    auto list = l.object.As<IOwnerArrayInfo>();
    LONG n = 0;
    list->GetTableNum(B("A"), &n);
    // Only the first "A" is counted, so the answer is 1 even though both records hold a table.
    EXPECT_EQ(n, 1);
    list->FindTable(B("A"), B("T2"), &n);
    // T2 belongs only to the second "A"; finding it shows that searches go past the first owner.
    EXPECT_EQ(n, 1);
    BSTR text;
    list->GetExplanation(B("A"), 0, &text);
    EXPECT_EQ(text, "一");
    // Adding T3 appends it, together with its display name, to both records of "A"; the saved
    // stream below shows this.
    list->AddTable(B("A"), B("T3"), B("三"), &n);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(coretest::SaveStream(list.get()), I32(2) +
                                                    OwnerRecord("A", {"T1", "T3"}, {"一", "三"}) +
                                                    OwnerRecord("A", {"T2", "T3"}, {"二", "三"}));
    // Only the second "A" holds T2, so only that record changes, and the call still reports
    // success.
    list->RemoveAtTable(B("A"), B("T2"), &n);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(
        coretest::SaveStream(list.get()),
        I32(2) + OwnerRecord("A", {"T1", "T3"}, {"一", "三"}) + OwnerRecord("A", {"T3"}, {"三"}));
}

TEST(OwnerLists, LookupsThatFindNothing) {
    auto list = Create<IOwnerArrayInfo>(CLSID_OwnerArrayInfo);
    LONG ret = 0;
    list->AddTable(B("A"), B("T1"), B("一"), &ret);
    LONG n = -1;
    list->GetTableNum(B("Z"), &n);
    EXPECT_EQ(n, 0);
    list->FindTable(B("Z"), B("T1"), &n);
    EXPECT_EQ(n, 0);
    BSTR text("untouched");
    // Index 1 is one past the single owner, and this miss empties the text. The owner-name misses
    // below leave the text as it was.
    list->GetOwnerName(1, &text);
    EXPECT_EQ(text, BSTR(""));
    text = BSTR("untouched");
    list->GetTableName(B("Z"), 0, &text);
    EXPECT_EQ(text, "untouched");
    // "a" misses because owner names are case-sensitive.
    list->GetExplanation(B("a"), 0, &text);
    EXPECT_EQ(text, "untouched");
    ComPtr<IDispatch> owner;
    list->GetOwnerInfo(B("Z"), owner.put());
    EXPECT_FALSE(owner);
    list->GetOwnerInfo(B("A"), owner.put());
    // An owner that is known yields an object that answers as IOwnerData.
    EXPECT_TRUE(owner.As<IOwnerData>());
}

}  // namespace

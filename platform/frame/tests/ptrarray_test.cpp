/*
 * Tests CComPtrArray, an array of IThing pointers that holds a reference for each slot it fills.
 * Each test watches two counters. g_live counts the CThing objects still alive, so it shows when
 * the array releases them. Refs reports an object's current reference count. Ids turns the array's
 * contents into a list of ids, with -1 for each null slot, so a whole layout can be compared in
 * one check.
 */
#include <gtest/gtest.h>

#include <vector>

#include "frame/ptrarray.h"

namespace {

struct IThing : IUnknown {
    static constexpr IID kIid = MakeGuid("3d7c2f10-5b1e-4c59-8d7a-6a2f0e1b9c01");
    virtual int Id() = 0;
};

int g_live = 0;

class CThing final : public ComImpl<IThing> {
  public:
    explicit CThing(int id) : id_(id) { ++g_live; }
    ~CThing() override { --g_live; }
    int Id() override { return id_; }
    // Pairs an AddRef with a Release and returns the value the Release gives back, which is the
    // count the object had before the call.
    ULONG Refs() {
        AddRef();
        return Release();
    }

  private:
    int id_;
};

std::vector<int> Ids(const CComPtrArray<IThing>& a) {
    std::vector<int> ids;
    for (IThing* p : a) ids.push_back(p ? p->Id() : -1);
    return ids;
}

// Capacities are recorded only when they change. Growth happens when the array is full. At a count
// of 41 the step is 41 / 8 = 5, giving 46. Then 46 / 8 = 5 gives 51, 51 / 8 = 6 gives 57, and 57 /
// 8 = 7 gives 64.
TEST(PtrArray, AppendingOneByOneGrowsByAnEighthBetweenFourAnd1024) {
    auto thing = MakeComObject<CThing>(1);
    CComPtrArray<IThing> a;
    std::vector<LONG> capacities;
    LONG last = -1;
    for (int i = 0; i < 60; ++i) {
        a.Add(thing.get());
        if (a.GetCapacity() != last) capacities.push_back(last = a.GetCapacity());
    }
    // Step 4 while count / 8 < 4, then count / 8: 41 -> 46 (step 5), 46 -> 51 ...
    EXPECT_EQ(capacities,
              (std::vector<LONG>{1, 5, 9, 13, 17, 21, 25, 29, 33, 37, 41, 46, 51, 57, 64}));
    // 61 is the reference held by `thing` itself plus one for each of the 60 Adds.
    EXPECT_EQ(thing->Refs(), 61u);

    // The step stops at 1024 once the count passes 8192.
    CComPtrArray<IThing> big;
    ASSERT_TRUE(big.SetSize(9000));
    EXPECT_EQ(big.GetCapacity(), 9000);
    big.Add(nullptr);
    // At a count of 9000 the step would be 9000 / 8 = 1125, so the cap of 1024 applies.
    EXPECT_EQ(big.GetCapacity(), 9000 + 1024);
}

TEST(PtrArray, ExplicitGrowByIsTheStep) {
    CComPtrArray<IThing> a;
    // The second argument sets the step. SetSize(3) then overruns capacity 2 and grows by 10, to
    // 12.
    a.SetSize(2, 10);
    a.SetSize(3);
    EXPECT_EQ(a.GetCapacity(), 12);
    // 12 + 10 would still fall short of 40, so the capacity becomes exactly the requested size.
    a.SetSize(40);
    EXPECT_EQ(a.GetCapacity(), 40);
}

TEST(PtrArray, RemoveAtKeepsCapacityAndReleases) {
    CComPtrArray<IThing> a;
    // The temporary from MakeComObject goes away at the end of the statement, so only the array's
    // reference keeps each object alive.
    for (int i = 0; i < 6; ++i) a.Add(MakeComObject<CThing>(i).get());
    EXPECT_EQ(g_live, 6);
    LONG cap = a.GetCapacity();
    a.RemoveAt(1, 2);
    EXPECT_EQ(Ids(a), (std::vector<int>{0, 3, 4, 5}));
    a.RemoveAt(3);
    EXPECT_EQ(Ids(a), (std::vector<int>{0, 3, 4}));
    EXPECT_EQ(a.GetCapacity(), cap);
    EXPECT_EQ(g_live, 3);
    // Index -1 and index 3 on a three-element array are out of range; both calls change nothing.
    a.RemoveAt(-1);
    a.RemoveAt(3);
    EXPECT_EQ(a.GetSize(), 3);
    // Shrinking to zero frees the storage, not just the contents, which is why begin() turns null.
    a.SetSize(0);
    EXPECT_EQ(a.GetCapacity(), 0);
    EXPECT_EQ(a.begin(), nullptr);
    EXPECT_EQ(g_live, 0);
}

TEST(PtrArray, InsertAtMovesOrExtends) {
    auto x = MakeComObject<CThing>(9);
    CComPtrArray<IThing> a;
    for (int i = 0; i < 3; ++i) a.Add(MakeComObject<CThing>(i).get());
    // Inserts two copies of x at index 1 and moves ids 1 and 2 up.
    ASSERT_TRUE(a.InsertAt(1, x.get(), 2));
    EXPECT_EQ(Ids(a), (std::vector<int>{0, 9, 9, 1, 2}));
    // Index 7 lies past the end (size 5), so slots 5 and 6 are filled with nulls.
    ASSERT_TRUE(a.InsertAt(7, x.get()));
    EXPECT_EQ(Ids(a), (std::vector<int>{0, 9, 9, 1, 2, -1, -1, 9}));
    // Four references: x's own and one for each of the three slots that hold it.
    EXPECT_EQ(x->Refs(), 4u);
    EXPECT_FALSE(a.InsertAt(-1, x.get()));
    EXPECT_EQ(a.GetUpperBound(), 7);
}

TEST(PtrArray, ShrinkReleasesAndGrowingAgainGivesNullSlots) {
    CComPtrArray<IThing> a;
    for (int i = 0; i < 4; ++i) a.Add(MakeComObject<CThing>(i).get());
    // Dropping slots 2 and 3 releases their objects. Growing again later fills those slots with
    // nulls, not the old objects.
    a.SetSize(2);
    EXPECT_EQ(g_live, 2);
    a.SetSize(4);
    EXPECT_EQ(Ids(a), (std::vector<int>{0, 1, -1, -1}));
    a.SetAt(3, MakeComObject<CThing>(7).get());
    EXPECT_EQ(a.GetAt(3)->Id(), 7);
    // Reading outside 0..size-1 gives nullptr rather than failing.
    EXPECT_EQ(a.GetAt(4), nullptr);
    EXPECT_EQ(a.GetAt(-1), nullptr);
    EXPECT_FALSE(a.SetSize(-1));
    EXPECT_EQ(a.GetSize(), 4);
}

TEST(PtrArray, DestructorReleasesEverything) {
    {
        CComPtrArray<IThing> a;
        for (int i = 0; i < 20; ++i) a.Add(MakeComObject<CThing>(i).get());
        // The five extra slots are null, and the destructor must cope with them while releasing
        // the other twenty.
        a.SetSize(25);
    }
    EXPECT_EQ(g_live, 0);
}

}  // namespace

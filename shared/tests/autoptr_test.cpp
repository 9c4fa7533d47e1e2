// The owning array and list: what they delete, and what they hand back.
#include "shared/autoptr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Notes its deletion in a shared log.
struct Noted {
    // Each Noted adds its name to the shared log when destroyed, so the tests can see which
    // elements were deleted and in what order.
    Noted(std::vector<std::string>* log, std::string name) : log(log), name(std::move(name)) {}
    virtual ~Noted() { log->push_back(name); }
    std::vector<std::string>* log;
    std::string name;
};
// Deleted through the base's virtual destructor.
struct Derived : Noted {
    using Noted::Noted;
    // The derived destructor logs "derived " plus the name, and the base destructor then logs the
    // name. Deleting through a Noted pointer therefore gives both entries.
    ~Derived() override { log->push_back("derived " + name); }
};

// SetAtGrow at 4 grows the array to 5 and fills slots 2 and 3 with nulls. At scope end the array
// deletes only the non-null elements, in index order.
TEST(AutoPtrArray, DeletesEveryHeldElementAndSkipsNulls) {
    std::vector<std::string> log;
    {
        CAutoPtrArray<Noted> array;
        array.Add(std::make_unique<Noted>(&log, "a"));
        array.Add(nullptr);
        array.SetAtGrow(4, std::make_unique<Derived>(&log, "e"));
        EXPECT_EQ(array.GetSize(), 5);
        EXPECT_EQ(array.GetAt(2), nullptr);
        EXPECT_TRUE(log.empty());
    }
    EXPECT_EQ(log, (std::vector<std::string>{"a", "derived e", "e"}));
}

TEST(AutoPtrArray, RemoveAllEmptiesAndTheArrayFillsAgain) {
    std::vector<std::string> log;
    CAutoPtrArray<Noted> array;
    array.RemoveAll();  // empty: nothing happens
    EXPECT_EQ(array.GetSize(), 0);
    array.Add(std::make_unique<Noted>(&log, "a"));
    array.Add(std::make_unique<Noted>(&log, "b"));
    array.RemoveAll();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(array.GetSize(), 0);
    // Add returns the new index, so the first Add after RemoveAll gets 0.
    EXPECT_EQ(array.Add(std::make_unique<Noted>(&log, "c")), 0);
    EXPECT_EQ(array[0]->name, "c");
}

TEST(AutoPtrArray, SingleRemovalsHandTheElementBack) {
    std::vector<std::string> log;
    CAutoPtrArray<Noted> array;
    for (const char* name : {"a", "b", "c"}) array.Add(std::make_unique<Noted>(&log, name));
    // RemoveAt and SetAt hand the old element back instead of deleting it, so nothing is logged
    // until it is released.
    std::unique_ptr<Noted> b = array.RemoveAt(1);
    std::unique_ptr<Noted> a = array.SetAt(0, std::make_unique<Noted>(&log, "x"));
    array.InsertAt(1, std::make_unique<Noted>(&log, "y"));
    array.InsertAt(9, std::make_unique<Noted>(&log, "z"));  // past the end: appended
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(b->name, "b");
    EXPECT_EQ(a->name, "a");
    std::vector<std::string> names;
    for (Noted* n : array) names.push_back(n->name);
    EXPECT_EQ(names, (std::vector<std::string>{"x", "y", "c", "z"}));
    // Only b is released here; a is still held.
    b.reset();
    EXPECT_EQ(log, (std::vector<std::string>{"b"}));
}

// An index outside the array throws invalid_argument and leaves the array as it was.
TEST(AutoPtrArray, IndexesOutsideTheArrayThrow) {
    CAutoPtrArray<int> array;
    array.Add(std::make_unique<int>(1));
    EXPECT_THROW(array.GetAt(1), std::invalid_argument);
    EXPECT_THROW(array.GetAt(-1), std::invalid_argument);
    EXPECT_THROW(array.RemoveAt(1), std::invalid_argument);
    EXPECT_THROW(array.SetAt(-1, nullptr), std::invalid_argument);
    EXPECT_EQ(array.GetSize(), 1);
}

// DeleteTail deletes its element, while RemoveHead and RemoveTail hand theirs back. After both
// removals the list holds b and the null entry.
TEST(AutoPtrList, DeleteTailAndRemoveAllDeleteWhileRemovalsHandBack) {
    std::vector<std::string> log;
    CAutoPtrList<Noted> list;
    list.DeleteTail();  // empty: nothing happens
    list.AddTail(std::make_unique<Noted>(&log, "b"));
    list.AddHead(std::make_unique<Noted>(&log, "a"));
    list.AddTail(nullptr);
    list.AddTail(std::make_unique<Noted>(&log, "c"));
    list.AddTail(std::make_unique<Noted>(&log, "d"));
    list.DeleteTail();
    EXPECT_EQ(log, (std::vector<std::string>{"d"}));

    std::unique_ptr<Noted> head = list.RemoveHead();
    std::unique_ptr<Noted> tail = list.RemoveTail();
    EXPECT_EQ(head->name, "a");
    EXPECT_EQ(tail->name, "c");
    auto pos = list.GetHeadPosition();
    EXPECT_EQ(list.GetNext(pos)->name, "b");
    EXPECT_EQ(list.GetNext(pos), nullptr);  // the null entry
    EXPECT_FALSE(pos);

    list.AddTail(std::make_unique<Noted>(&log, "e"));
    // Find returns the position of the head pointer, and RemoveAt hands b back without logging it.
    std::unique_ptr<Noted> b = list.RemoveAt(list.Find(list.GetHead()));
    EXPECT_EQ(b->name, "b");
    EXPECT_EQ(log, (std::vector<std::string>{"d"}));
    // RemoveAll deletes e and skips the null entry.
    list.RemoveAll();
    EXPECT_EQ(log, (std::vector<std::string>{"d", "e"}));
    EXPECT_TRUE(list.IsEmpty());
    // Removing from an empty list throws.
    EXPECT_THROW(list.RemoveHead(), std::invalid_argument);
}

}  // namespace

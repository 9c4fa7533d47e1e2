/*
 * Checks the undo history of IQueryData. Changes made between BeginUndoRecord and EndUndoRecord
 * form one group. Each Undo or Redo call steps one entry and answers the record and column it
 * touched: 1 while the group has more entries, 0 on its last entry and -1 when there is nothing to
 * step. CanUndo and CanRedo give the menu text and a flag for the group on top. Tests cover
 * inputs, inserts, removals, delete marks, replace-all, history that outlives changes made outside
 * groups, sorted views, random runs against a model, and RemoveRecords against single removals,
 * with record kinds and counts checked after each step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "resultfixtures.h"
#include "text/fold.h"

using namespace resulttest;

namespace {

// One answer of Undo or Redo. record is -1 when the record is gone, column is -1 for whole-record
// entries, and ret follows the 1/0/-1 rule.
struct Step {
    LONG record;
    LONG column;
    SHORT ret;
    bool operator==(const Step&) const = default;
};

Step UndoOnce(IQueryData* rs) {
    // Zero-initialised, so a field the call leaves unwritten compares as 0.
    Step s{};
    rs->Undo(&s.record, &s.column, &s.ret);
    return s;
}
Step RedoOnce(IQueryData* rs) {
    Step s{};
    rs->Redo(&s.record, &s.column, &s.ret);
    return s;
}

// Returns the text of CanUndo when undo is true, otherwise that of CanRedo, and stores the call's
// flag in can when given.
std::string Menu(IQueryData* rs, bool undo, LONG* can = nullptr) {
    BSTR text;
    LONG ok = -1;
    if (undo) {
        rs->CanUndo(&text, &ok);
    } else {
        rs->CanRedo(&text, &ok);
    }
    if (can) *can = ok;
    return text.str();
}

// Undoes (or redoes) a whole group; the number of calls it took.
int WholeGroup(IQueryData* rs, bool undo) {
    int calls = 0;
    for (;;) {
        const Step s = undo ? UndoOnce(rs) : RedoOnce(rs);
        ++calls;
        // Stops at the first answer that is not 1. A 0 closes the group and returns the number of
        // calls, while -1 returns 0. So an empty history yields 0 and a group of three entries
        // yields 3.
        if (s.ret != 1) return s.ret < 0 ? 0 : calls;
    }
}

}  // namespace

TEST(QueryDataUndo, AGroupOfInputsIsTakenBackAndRepeatedInOrder) {
    auto rs = MakeResult(DB_ORACLE, {{"A"}, {"B"}});
    Add(rs.get(), {"a", "b"});
    Add(rs.get(), {"c", "d"});
    LONG can = -1;
    // With no history, the undo flag is 0 and both Undo and Redo answer {-1, -1, -1} below.
    EXPECT_EQ(Menu(rs.get(), true, &can), "元に戻せません");
    EXPECT_EQ(can, 0);
    EXPECT_EQ(Menu(rs.get(), false, &can), "やり直しできません");
    EXPECT_EQ(UndoOnce(rs.get()), (Step{-1, -1, -1}));
    EXPECT_EQ(RedoOnce(rs.get()), (Step{-1, -1, -1}));

    // Three inputs in one group, two of them on the same cell, so that cell's entries must be
    // undone latest first.
    rs->BeginUndoRecord();
    Set(rs.get(), 0, 0, "1");
    Set(rs.get(), 1, 1, "2");
    Set(rs.get(), 0, 0, "3");
    rs->EndUndoRecord();
    EXPECT_EQ(Menu(rs.get(), true, &can), "入力を元に戻す");
    EXPECT_EQ(can, 1);

    // The last input is taken back first: (0,0) goes from "3" to "1", with ret 1 because entries
    // remain.
    EXPECT_EQ(UndoOnce(rs.get()), (Step{0, 0, 1}));
    EXPECT_EQ(Cell(rs.get(), 0, 0), "1");
    EXPECT_EQ(UndoOnce(rs.get()), (Step{1, 1, 1}));
    // The first input is the group's last entry: ret 0, and the cell is back to "a".
    EXPECT_EQ(UndoOnce(rs.get()), (Step{0, 0, 0}));
    EXPECT_EQ(Cells(rs.get(), 0), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Cells(rs.get(), 1), (std::vector<std::string>{"c", "d"}));
    EXPECT_EQ(Kind(rs.get(), 0), RECORD_NORMAL);
    // The group leaves no trace: normal kind, zero counts and column 0 not modified.
    EXPECT_EQ(Counts(rs.get()), (std::vector<LONG>{0, 0, 0}));
    LONG modified = -1;
    rs->IsColumnModified(0, &modified);
    EXPECT_EQ(modified, 0);
    EXPECT_EQ(Menu(rs.get(), false), "入力をやり直す");

    // Redo replays the entries in their original order and answers 0 on the third.
    EXPECT_EQ(RedoOnce(rs.get()), (Step{0, 0, 1}));
    EXPECT_EQ(RedoOnce(rs.get()), (Step{1, 1, 1}));
    EXPECT_EQ(RedoOnce(rs.get()), (Step{0, 0, 0}));
    EXPECT_EQ(Cells(rs.get(), 0), (std::vector<std::string>{"3", "b"}));
    EXPECT_EQ(Cells(rs.get(), 1), (std::vector<std::string>{"c", "2"}));
    // Two records are updated; record 0, changed twice, counts once.
    EXPECT_EQ(Counts(rs.get()), (std::vector<LONG>{0, 0, 2}));
    EXPECT_EQ(Menu(rs.get(), true), "入力を元に戻す");
}

// Only the input that set RECORD_UPDATE clears it when taken back.
TEST(QueryDataUndo, TheFirstInputOfARecordOwnsItsUpdateMark) {
    auto rs = MakeResult(DB_ORACLE, {{"A"}});
    Add(rs.get(), {"a"});
    for (const char* v : {"b", "c"}) {
        rs->BeginUndoRecord();
        Set(rs.get(), 0, 0, v);
        rs->EndUndoRecord();
    }
    // Both groups changed record 0; undoing the later one keeps the mark that the earlier one set.
    UndoOnce(rs.get());
    EXPECT_EQ(Kind(rs.get(), 0), RECORD_UPDATE);
    EXPECT_EQ(Counts(rs.get()), (std::vector<LONG>{0, 0, 1}));
    // Undoing the earlier input clears the mark and the update count.
    UndoOnce(rs.get());
    EXPECT_EQ(Kind(rs.get(), 0), RECORD_NORMAL);
    EXPECT_EQ(Counts(rs.get()), (std::vector<LONG>{0, 0, 0}));
}

TEST(QueryDataUndo, GroupsAndTheRedoStack) {
    auto rs = MakeResult(DB_ORACLE, {{"A"}});
    Add(rs.get(), {"a"});
    rs->BeginUndoRecord();
    Set(rs.get(), 0, 0, "b");
    rs->EndUndoRecord();
    // After this undo, the redo stack holds the "b" group.
    UndoOnce(rs.get());
    // Outside a group nothing is kept, and the redo stack stays.
    Set(rs.get(), 0, 0, "x");
    LONG can = 0;
    Menu(rs.get(), false, &can);
    EXPECT_EQ(can, 1);
    // An empty group keeps it too.
    rs->BeginUndoRecord();
    rs->EndUndoRecord();
    Menu(rs.get(), false, &can);
    EXPECT_EQ(can, 1);
    // A group with an entry clears it.
    rs->BeginUndoRecord();
    rs->BeginUndoRecord();  // still the same group
    Set(rs.get(), 0, 0, "y");
    rs->EndUndoRecord();
    Menu(rs.get(), false, &can);
    EXPECT_EQ(can, 0);
    // The group has one entry, so ret is 0. The cell returns to "x", its value before "y", though
    // "x" was stored outside any group.
    EXPECT_EQ(UndoOnce(rs.get()), (Step{0, 0, 0}));
    EXPECT_EQ(Cell(rs.get(), 0, 0), "x");
}

TEST(QueryDataUndo, RecordsAddedRemovedMarkedAndUnmarked) {
    // Column B has the default "def", which inserted records receive.
    auto rs = MakeResult(DB_ORACLE, {{"A"}, {.name = "B", .defaultValue = "def"}});
    for (int i = 0; i < 4; ++i) Add(rs.get(), {std::to_string(i), ""});
    Set(rs.get(), 2, 0, "edited");  // outside any group
    // {0, 0, 1}: the update on record 2.
    const std::vector<LONG> before = Counts(rs.get());
    LONG index = -1;
    LONG ok = 0;

    // An insert with its default is one entry.
    rs->BeginUndoRecord();
    // Inserted at index 1; the default in column B is part of the same single entry.
    rs->InsertRecord(1, &index);
    rs->EndUndoRecord();
    EXPECT_EQ(Menu(rs.get(), true), "レコードの追加を元に戻す");
    // Whole-record entries answer column -1; the record count goes back to 4.
    EXPECT_EQ(UndoOnce(rs.get()), (Step{1, -1, 0}));
    EXPECT_EQ(Count(rs.get()), 4);
    EXPECT_EQ(Counts(rs.get()), before);
    EXPECT_EQ(RedoOnce(rs.get()), (Step{1, -1, 0}));
    EXPECT_EQ(Cells(rs.get(), 1), (std::vector<std::string>{"", "def"}));
    EXPECT_EQ(Kind(rs.get(), 1), RECORD_INSERT);
    // The insert now counts alongside the earlier update: {1, 0, 1}.
    EXPECT_EQ(Counts(rs.get()), (std::vector<LONG>{1, 0, 1}));
    // Takes the insert back again, so index 2 is once more the "edited" record.
    UndoOnce(rs.get());

    // A removal comes back at its index with its kind, edits and values.
    rs->BeginUndoRecord();
    // Mode 0 removes the record outright.
    rs->DeleteRecord(2, 0, &ok);
    rs->EndUndoRecord();
    EXPECT_EQ(Menu(rs.get(), true), "レコード削除を元に戻す");
    // The removed record's update is no longer counted, and a removal is not a deletion count, so
    // all are zero.
    EXPECT_EQ(Counts(rs.get()), (std::vector<LONG>{0, 0, 0}));
    EXPECT_EQ(UndoOnce(rs.get()), (Step{2, -1, 0}));
    EXPECT_EQ(Cells(rs.get(), 2), (std::vector<std::string>{"edited", ""}));
    EXPECT_EQ(Kind(rs.get(), 2), RECORD_UPDATE);
    LONG modified = 0;
    rs->IsRecordColumnModified(2, 0, &modified);
    EXPECT_EQ(modified, 1);
    EXPECT_EQ(Counts(rs.get()), before);
    // The following record moved back as well, so index 3 holds "3" again.
    EXPECT_EQ(Cell(rs.get(), 3, 0), "3");
    RedoOnce(rs.get());
    EXPECT_EQ(Count(rs.get()), 3);
    UndoOnce(rs.get());

    // A mark and its cancellation, each in a group of its own.
    rs->BeginUndoRecord();
    // Mode 1 marks the record for deletion instead of removing it.
    rs->DeleteRecord(2, 1, &ok);
    rs->EndUndoRecord();
    rs->BeginUndoRecord();
    rs->CancelDeleteRecord(2, &ok);
    rs->EndUndoRecord();
    EXPECT_EQ(Menu(rs.get(), true), "削除レコードの指定の取り消しを元に戻す");
    UndoOnce(rs.get());
    // Undoing the cancellation brings the mark back on top of the update. The counts show one
    // deletion and no update, since a marked record counts only as deleted.
    EXPECT_EQ(Kind(rs.get(), 2), RECORD_UPDATE | RECORD_DELETE);
    EXPECT_EQ(Counts(rs.get()), (std::vector<LONG>{0, 1, 0}));
    EXPECT_EQ(Menu(rs.get(), true), "削除レコードの指定を元に戻す");
    UndoOnce(rs.get());
    EXPECT_EQ(Kind(rs.get(), 2), RECORD_UPDATE);
    EXPECT_EQ(Counts(rs.get()), before);
    EXPECT_EQ(Menu(rs.get(), false), "削除レコードの指定をやり直す");
}

TEST(QueryDataUndo, AReplaceAllIsOneGroup) {
    auto rs = MakeResult(DB_ORACLE, {{"A"}, {"B"}});
    // 250 records with "old" in both cells give 500 matches.
    for (int i = 0; i < 250; ++i) Add(rs.get(), {"old" + std::to_string(i), "old"});
    rs->BeginUndoRecord();
    LONG record = 0, column = 0;
    SHORT answer = 0;
    int changed = 0;
    // The first call starts the search; each call with empty text below replaces one more cell,
    // all inside the one group.
    rs->ReplaceString(BSTR("old"), BSTR("new"), 1, 1, 1, -1, -1, -1, -1, &record, &column, &answer);
    while (answer == 1) {
        ++changed;
        rs->ReplaceString(BSTR(), BSTR("new"), 1, 1, 1, -1, -1, -1, -1, &record, &column, &answer);
    }
    rs->EndUndoRecord();
    EXPECT_EQ(changed, 500);
    EXPECT_EQ(Cells(rs.get(), 7), (std::vector<std::string>{"new7", "new"}));
    // One group of 500 entries takes 500 undo calls.
    EXPECT_EQ(WholeGroup(rs.get(), true), 500);
    for (LONG i = 0; i < 250; ++i)
        ASSERT_EQ(Cells(rs.get(), i), (std::vector<std::string>{"old" + std::to_string(i), "old"}));
    EXPECT_EQ(Counts(rs.get()), (std::vector<LONG>{0, 0, 0}));
    EXPECT_EQ(WholeGroup(rs.get(), false), 500);
    EXPECT_EQ(Cells(rs.get(), 249), (std::vector<std::string>{"new249", "new"}));
}

// Records inserted or removed outside any group move the records the
// history names: an undo still reaches its own record, or none.
TEST(QueryDataUndo, EntriesFollowTheirRecords) {
    auto rs = MakeResult(DB_ORACLE, {{"A"}});
    for (const char* v : {"a", "b", "c"}) Add(rs.get(), {v});
    // A group with two entries, one on the record holding "b" and one on the record holding "c".
    rs->BeginUndoRecord();
    Set(rs.get(), 1, 0, "B");
    Set(rs.get(), 2, 0, "C");
    rs->EndUndoRecord();
    LONG index = 0;
    LONG ok = 0;
    // The records become "", a, B, C, and the group's entries still refer to the B and C records.
    rs->InsertRecord(0, &index);  // b and c move down
    rs->DeleteRecord(3, 0, &ok);  // C goes, with its history
    // The latest entry was on the C record, which is gone: record -1, nothing restored, and ret 1
    // because the B entry follows.
    EXPECT_EQ(UndoOnce(rs.get()), (Step{-1, 0, 1}));
    // The B entry followed its record to index 2 and restores "b".
    EXPECT_EQ(UndoOnce(rs.get()), (Step{2, 0, 0}));
    EXPECT_EQ(Cells(rs.get(), 0), std::vector<std::string>{""});
    EXPECT_EQ(Cells(rs.get(), 1), std::vector<std::string>{"a"});
    EXPECT_EQ(Cells(rs.get(), 2), std::vector<std::string>{"b"});
    EXPECT_EQ(Count(rs.get()), 3);
    // The blank record inserted outside any group holds no stored value and is not counted; the B
    // update has been undone.
    EXPECT_EQ(Counts(rs.get()), (std::vector<LONG>{0, 0, 0}));
}

// While sorted, undo and redo still insert and remove, and every record
// keeps exactly one place in the order.
TEST(QueryDataUndo, InsertAndRemoveWhileSorted) {
    auto rs = MakeResult(DB_ORACLE, {{"A"}});
    for (const char* v : {"c", "a", "b"}) Add(rs.get(), {v});
    LONG ok = 0;
    // The view is a, b, c; the natural order is c, a, b.
    rs->SortRecord(0, 1, &ok);
    LONG index = 0;
    rs->BeginUndoRecord();
    // Inserting at sorted index 1 and storing "z" places the new record between "a" and "b" in the
    // view.
    rs->InsertRecord(1, &index);
    Set(rs.get(), 1, 0, "z");
    rs->EndUndoRecord();
    auto order = [&] {
        std::vector<std::string> texts;
        for (LONG i = 0; i < Count(rs.get()); ++i) texts.push_back(Cell(rs.get(), i, 0));
        return texts;
    };
    EXPECT_EQ(order(), (std::vector<std::string>{"a", "z", "b", "c"}));
    rs->DeleteRecord(1, 0, &ok);
    EXPECT_EQ(ok, 0);  // the caller may not remove while sorted
    // The group's two entries are the input and the insert; the refused removal added none.
    EXPECT_EQ(WholeGroup(rs.get(), true), 2);
    EXPECT_EQ(order(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(Counts(rs.get()), (std::vector<LONG>{0, 0, 0}));
    EXPECT_EQ(WholeGroup(rs.get(), false), 2);
    EXPECT_EQ(order(), (std::vector<std::string>{"a", "z", "b", "c"}));
    // The record holding "z" counts as inserted.
    EXPECT_EQ(Counts(rs.get()), (std::vector<LONG>{1, 0, 0}));
    rs->SortRecord(0, 0, &ok);
    // In the natural order, the new record sits after "a".
    EXPECT_EQ(order(), (std::vector<std::string>{"c", "a", "z", "b"}));
}

// Random sequences of changes in groups, undos, redos and sorts against a
// small model: the records (by the tag each carries in its first cell),
// their kinds, the counts, and an order that names every record once.
TEST(QueryDataUndo, RandomSequencesAgreeWithAModel) {
    // Model of one record: its cells in column order, its kind bits, and edits, the number of
    // accepted inputs.
    struct Rec {
        std::vector<std::string> cells;
        LONG kind = RECORD_NORMAL;
        int edits = 0;  // inserted records: values stored
        bool operator==(const Rec&) const = default;
    };
    using State = std::map<std::string, Rec>;
    // Counts as the tests expect them: an inserted record counts only once it holds a stored
    // value, otherwise a mark counts as a deletion, otherwise an update counts. Each record is
    // counted at most once, checked in that order.
    auto countsOf = [](const State& state) {
        std::vector<LONG> n(3, 0);
        for (const auto& [tag, r] : state) {
            if (r.kind & RECORD_INSERT) {
                n[0] += r.edits > 0;
            } else if (r.kind & RECORD_DELETE) {
                ++n[1];
            } else if (r.kind & RECORD_UPDATE) {
                ++n[2];
            }
        }
        return n;
    };
    // Candidate values for columns X and N; "a", "b" and "B" are refused by the numeric column
    // with -3.
    const char* const values[] = {"", "a", "b", "B", "10", "9"};

    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        // Fixed seeds make every run repeat; SCOPED_TRACE reports the seed of a failing run.
        std::mt19937 random(seed);
        auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        auto rs = MakeResult(DB_ORACLE, {{"TAG"}, {"X"}, {.name = "N", .dataType = TYPE_NUM}});
        State state;
        int nextTag = 0;
        for (int i = 0; i < 6; ++i) {
            const std::string tag = "t" + std::to_string(nextTag++);
            Add(rs.get(), {tag, values[pick(6)], std::to_string(pick(20))});
            // The model copies the stored cells back, so it holds whatever the result set kept.
            state[tag] = {{tag, Cell(rs.get(), i, 1), Cell(rs.get(), i, 2)}};
        }
        // Undo restores the first state of the top pair and redo restores the second.
        std::vector<std::pair<State, State>> undo, redo;  // before and after each group
        // Whether the view is sorted, in which case removals are refused.
        bool sorted = false;
        auto tagAt = [&](LONG i) { return Cell(rs.get(), i, 0); };

        for (int step = 0; step < 150; ++step) {
            // Values 0-5 run a group (six in ten), 6-7 an undo, 8 a redo and 9 a sort.
            const int what = pick(10);
            const LONG count = Count(rs.get());
            if (what <= 5) {
                // A group of one to three changes.
                const State before = state;
                bool changed = false;  // an accepted change makes the group
                rs->BeginUndoRecord();
                for (int k = 1 + pick(3); k > 0; --k) {
                    const LONG n = Count(rs.get());
                    const int change = pick(5);
                    LONG ok = -1;
                    // Inserts when change is 0 or when no records remain, since the other changes
                    // need a record.
                    if (change == 0 || n == 0) {
                        // Any place from 0 to n, appending included.
                        LONG at = n ? pick(n + 1) : 0;
                        LONG index = -1;
                        rs->InsertRecord(at, &index);
                        ASSERT_EQ(index, at);
                        const std::string tag = "t" + std::to_string(nextTag++);
                        // The tag goes into column 0 as an accepted input, so the model records
                        // one edit and later lookups by tag find the record.
                        ASSERT_EQ(Set(rs.get(), at, 0, tag), 0);
                        state[tag] = {{tag, "", ""}, RECORD_INSERT, 1};
                        changed = true;
                    } else {
                        const LONG at = pick(n);
                        // The model entry is found by the tag in the record's first cell.
                        Rec& r = state[tagAt(at)];
                        if (change == 1 || change == 2) {
                            // Only columns 1 and 2 change; the tag column stays fixed.
                            const LONG column = 1 + pick(2);
                            const std::string v = values[pick(6)];
                            const SHORT answer = Set(rs.get(), at, column, v);
                            // Answers are expected in the order of these checks. A marked record
                            // refuses every input with -2. The numeric column refuses a value with
                            // a non-digit start with -3. An unchanged value answers 1 and makes no
                            // entry. Anything else answers 0 and is a change.
                            if (r.kind & RECORD_DELETE) {
                                ASSERT_EQ(answer, -2);
                            } else if (column == 2 && !v.empty() &&
                                       !std::isdigit(static_cast<unsigned char>(v[0]))) {
                                ASSERT_EQ(answer, -3);
                            } else if (r.cells[static_cast<std::size_t>(column)] == v) {
                                ASSERT_EQ(answer, 1);
                            } else {
                                ASSERT_EQ(answer, 0);
                                changed = true;
                                r.cells[static_cast<std::size_t>(column)] = v;
                                ++r.edits;
                                // An inserted record keeps its INSERT kind; other records gain
                                // UPDATE.
                                if (!(r.kind & RECORD_INSERT)) r.kind |= RECORD_UPDATE;
                            }
                        } else if (change == 3) {
                            if (pick(2)) {
                                // Marking is refused for a record that is already marked or
                                // inserted.
                                rs->DeleteRecord(at, 1, &ok);
                                const bool marks = !(r.kind & (RECORD_DELETE | RECORD_INSERT));
                                ASSERT_EQ(ok, marks ? 1 : 0);
                                if (marks) r.kind |= RECORD_DELETE;
                                changed = changed || marks;
                            } else {
                                // Cancelling succeeds only on a marked record; clearing the bit in
                                // the model is harmless otherwise.
                                rs->CancelDeleteRecord(at, &ok);
                                ASSERT_EQ(ok, (r.kind & RECORD_DELETE) ? 1 : 0);
                                changed = changed || ok == 1;
                                r.kind &= ~LONG{RECORD_DELETE};
                            }
                        } else if (pick(2)) {
                            const std::string tag = tagAt(at);
                            // A single removal is refused while sorted.
                            rs->DeleteRecord(at, 0, &ok);
                            ASSERT_EQ(ok, sorted ? 0 : 1);
                            if (!sorted) state.erase(tag);
                            changed = changed || !sorted;
                        } else {
                            // A few records at once, some named twice.
                            std::vector<LONG> indexes;
                            std::set<std::string> tags;
                            for (int m = 1 + pick(5); m > 0; --m) {
                                // Random indexes may repeat; the set of tags counts the distinct
                                // records they name.
                                indexes.push_back(pick(n));
                                tags.insert(tagAt(indexes.back()));
                            }
                            LONG removed = -1;
                            rs->RemoveRecords(indexes.data(), static_cast<ULONG>(indexes.size()),
                                              &removed);
                            // The answer is the number of distinct records, or 0 while sorted.
                            ASSERT_EQ(removed, sorted ? 0 : static_cast<LONG>(tags.size()));
                            if (!sorted)
                                for (const std::string& tag : tags) state.erase(tag);
                            changed = changed || !sorted;
                        }
                    }
                }
                rs->EndUndoRecord();
                // A group without an accepted change leaves history and the redo stack as they
                // were; a group with one clears redo.
                if (changed) {
                    undo.push_back({before, state});
                    redo.clear();
                }
            } else if (what == 6 || what == 7) {
                if (undo.empty()) {
                    ASSERT_EQ(UndoOnce(rs.get()).ret, -1);
                } else {
                    // Undoes one whole group. Each step must answer a record index from 0 to
                    // Count, and 0 ends the group.
                    for (Step s = UndoOnce(rs.get());; s = UndoOnce(rs.get())) {
                        ASSERT_GE(s.ret, 0);
                        ASSERT_GE(s.record, 0);
                        ASSERT_LE(s.record, Count(rs.get()));
                        if (s.ret == 0) break;
                    }
                    state = undo.back().first;
                    redo.push_back(undo.back());
                    undo.pop_back();
                }
            } else if (what == 8) {
                if (redo.empty()) {
                    ASSERT_EQ(RedoOnce(rs.get()).ret, -1);
                } else {
                    // Redo steps until its answer is no longer 1.
                    while (RedoOnce(rs.get()).ret == 1) {
                    }
                    state = redo.back().second;
                    undo.push_back(redo.back());
                    redo.pop_back();
                }
            } else {
                const LONG column = 1 + pick(2);
                // -1, 0 or 1; 0 restores the natural order.
                const SHORT direction = static_cast<SHORT>(pick(3) - 1);
                LONG ok = 0;
                rs->SortRecord(column, direction, &ok);
                sorted = direction != 0;
                if (sorted) {
                    // count was read before this step and sorting does not change it.
                    for (LONG i = 1; i < count; ++i) {
                        const std::string a = Cell(rs.get(), i - 1, column);
                        const std::string b = Cell(rs.get(), i, column);
                        // For N, the prefix "0" reads an empty cell as 0 and leaves other numbers
                        // as they are, e.g. "010" is 10. Text columns use the collation from
                        // text/fold.h.
                        const int order = column == 2
                                              ? (std::stod("0" + a) < std::stod("0" + b)   ? -1
                                                 : std::stod("0" + a) > std::stod("0" + b) ? 1
                                                                                           : 0)
                                              : CollateCompare(a, b);
                        // Adjacent cells must not be out of order: order times direction is at
                        // most 0.
                        ASSERT_LE(order * direction, 0) << a << " / " << b;
                    }
                }
            }

            // The result set against the model.
            ASSERT_EQ(Count(rs.get()), static_cast<LONG>(state.size()));
            std::set<std::string> seen;
            for (LONG i = 0; i < Count(rs.get()); ++i) {
                RECORD_KIND kind = RECORD_NORMAL;
                const std::vector<std::string> cells = Cells(rs.get(), i, &kind);
                // Together with the count check, a tag never seen twice means every model record
                // appears exactly once.
                ASSERT_TRUE(seen.insert(cells[0]).second) << "named twice: " << cells[0];
                const auto it = state.find(cells[0]);
                ASSERT_NE(it, state.end()) << cells[0];
                ASSERT_EQ(cells, it->second.cells);
                ASSERT_EQ(kind, it->second.kind) << cells[0];
            }
            // The counts must agree with those derived from the model.
            ASSERT_EQ(Counts(rs.get()), countsOf(state));
        }
    }
}

namespace {

using Records = std::vector<std::pair<std::vector<std::string>, RECORD_KIND>>;

// Cells and kind of every record, in the current order.
Records Snapshot(IQueryData* rs) {
    Records records;
    for (LONG i = 0; i < Count(rs); ++i) {
        RECORD_KIND kind = RECORD_NORMAL;
        std::vector<std::string> cells = Cells(rs, i, &kind);
        records.emplace_back(std::move(cells), kind);
    }
    return records;
}

}  // namespace

// Removing a set of records in one call does what removing each once,
// highest first, does: the same records go, and undo and redo step through
// the same entries, answering the same indexes, with the records, their
// kinds and counts, and older history back in place.
TEST(QueryDataUndo, RemovingASetOfRecords) {
    // indexes is what is passed; removed is the distinct, valid indexes expected to go.
    struct Case {
        const char* name;
        std::vector<LONG> indexes;
        std::vector<LONG> removed;  // distinct, ascending
    };
    // The cases include repeated, unordered and out-of-range indexes; the out-of-range ones are
    // skipped.
    const Case cases[] = {
        {"scattered", {1, 4, 5, 9}, {1, 4, 5, 9}},
        {"from the first", {0, 1, 2, 3}, {0, 1, 2, 3}},
        {"the last", {10, 11}, {10, 11}},
        {"overlapping and unordered", {7, 3, 4, 5, 4, 3, 8, 7}, {3, 4, 5, 7, 8}},
        {"outside the records", {-1, 2, 12, 99}, {2}},
        {"every record",
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto rs = MakeResult(DB_ORACLE, {{"A"}, {"B"}});
        for (int i = 0; i < 12; ++i) Add(rs.get(), {"r" + std::to_string(i), ""});
        // Older history on records that go and records that stay, and a mark.
        rs->BeginUndoRecord();
        // An older group of inputs on records 4, 6 and 11; records 4 and 11 go in some cases.
        Set(rs.get(), 4, 1, "x4");
        Set(rs.get(), 6, 1, "x6");
        Set(rs.get(), 11, 1, "x11");
        rs->EndUndoRecord();
        LONG ok = 0;
        rs->BeginUndoRecord();
        // Marks record 5 in a group of its own.
        rs->DeleteRecord(5, 1, &ok);
        rs->EndUndoRecord();
        const Records before = Snapshot(rs.get());
        const std::vector<LONG> countsBefore = Counts(rs.get());

        rs->BeginUndoRecord();
        LONG removed = -1;
        ASSERT_EQ(
            rs->RemoveRecords(c.indexes.data(), static_cast<ULONG>(c.indexes.size()), &removed),
            S_OK);
        rs->EndUndoRecord();
        // Only distinct indexes that exist are counted.
        EXPECT_EQ(removed, static_cast<LONG>(c.removed.size()));
        Records after;
        // The expected result is the snapshot before, minus the removed indexes.
        for (std::size_t i = 0; i < before.size(); ++i)
            if (!std::binary_search(c.removed.begin(), c.removed.end(), static_cast<LONG>(i)))
                after.push_back(before[i]);
        EXPECT_EQ(Snapshot(rs.get()), after);
        // The menu text is the same as for a single removal.
        EXPECT_EQ(Menu(rs.get(), true), "レコード削除を元に戻す");

        // Undo puts back the lowest first; redo removes the highest first.
        const auto n = c.removed.size();
        // Putting back the lowest first lets each record go straight to its old index. E.g. {1, 4,
        // 5, 9} answers 1, 4, 5, 9 with ret 1, 1, 1, 0.
        for (std::size_t k = 0; k < n; ++k)
            ASSERT_EQ(UndoOnce(rs.get()),
                      (Step{c.removed[k], -1, k + 1 < n ? SHORT{1} : SHORT{0}}));
        EXPECT_EQ(Snapshot(rs.get()), before);
        EXPECT_EQ(Counts(rs.get()), countsBefore);
        // Removing the highest first keeps the lower indexes naming their records: 9, 5, 4, 1.
        for (std::size_t k = n; k-- > 0;)
            ASSERT_EQ(RedoOnce(rs.get()), (Step{c.removed[k], -1, k > 0 ? SHORT{1} : SHORT{0}}));
        EXPECT_EQ(Snapshot(rs.get()), after);
        // The removal group is left undone, so the older groups come next.
        EXPECT_EQ(WholeGroup(rs.get(), true), static_cast<int>(n));

        // The older groups still reach their records.
        EXPECT_EQ(WholeGroup(rs.get(), true), 1);
        // The mark group is one entry; record 5 is normal again.
        EXPECT_EQ(Kind(rs.get(), 5), RECORD_NORMAL);
        // The group of three inputs; the cells return to empty and every count to zero.
        EXPECT_EQ(WholeGroup(rs.get(), true), 3);
        for (LONG i : {4, 6, 11}) EXPECT_EQ(Cell(rs.get(), i, 1), "");
        EXPECT_EQ(Counts(rs.get()), (std::vector<LONG>{0, 0, 0}));
        EXPECT_EQ(WholeGroup(rs.get(), false), 3);
        EXPECT_EQ(WholeGroup(rs.get(), false), 1);
        EXPECT_EQ(WholeGroup(rs.get(), false), static_cast<int>(n));
        EXPECT_EQ(Snapshot(rs.get()), after);
    }
}

// A set removed while sorted is refused, as one removal is; a set put back
// over block boundaries keeps every record in its place; a later group on
// the records around it still finds them through undo and redo.
TEST(QueryDataUndo, RemovingASetAcrossBlocksAndLaterHistory) {
    auto rs = MakeResult(DB_ORACLE, {{"A"}, {"B"}, {"C"}});
    const LONG total = 5000;  // blocks of a few thousand records
    for (LONG i = 0; i < total; ++i) Add(rs.get(), {std::to_string(i), "", ""});
    const Records before = Snapshot(rs.get());
    std::vector<LONG> indexes;
    // Every seventh record from 0 gives 715 indexes. The run adds 200, of which 28 are multiples
    // of 7, and 4999 adds one, so 888 distinct records go.
    for (LONG i = 0; i < total; i += 7) indexes.push_back(i);
    for (LONG i = 2200; i < 2400; ++i) indexes.push_back(i);  // a run over a boundary
    indexes.push_back(total - 1);

    LONG ok = 0, removed = -1;
    // While sorted the set is refused whole and nothing goes; direction 0 restores the natural
    // order.
    rs->SortRecord(0, 1, &ok);
    rs->RemoveRecords(indexes.data(), static_cast<ULONG>(indexes.size()), &removed);
    EXPECT_EQ(removed, 0);
    rs->SortRecord(0, 0, &ok);

    rs->BeginUndoRecord();
    rs->RemoveRecords(indexes.data(), static_cast<ULONG>(indexes.size()), &removed);
    rs->EndUndoRecord();
    // Duplicates collapse, so gone.size() is the expected count.
    std::set<LONG> gone(indexes.begin(), indexes.end());
    EXPECT_EQ(removed, static_cast<LONG>(gone.size()));
    Records after;
    for (LONG i = 0; i < total; ++i)
        if (!gone.count(i)) after.push_back(before[static_cast<std::size_t>(i)]);
    ASSERT_EQ(Snapshot(rs.get()), after);

    // A later group on the first and last records that stayed.
    const LONG last = Count(rs.get()) - 1;
    // Edits the first and last records that remain, in a new group.
    rs->BeginUndoRecord();
    Set(rs.get(), 0, 1, "first");
    Set(rs.get(), last, 1, "last");
    rs->EndUndoRecord();
    // The expected state after that group: both records updated.
    Records edited = after;
    edited.front().first[1] = "first";
    edited.front().second = RECORD_UPDATE;
    edited.back().first[1] = "last";
    edited.back().second = RECORD_UPDATE;

    // Undoes the two inputs, then the removal one record per call, which restores every record
    // across the boundaries.
    EXPECT_EQ(WholeGroup(rs.get(), true), 2);
    EXPECT_EQ(WholeGroup(rs.get(), true), static_cast<int>(gone.size()));
    ASSERT_EQ(Snapshot(rs.get()), before);
    EXPECT_EQ(WholeGroup(rs.get(), false), static_cast<int>(gone.size()));
    ASSERT_EQ(Snapshot(rs.get()), after);
    EXPECT_EQ(WholeGroup(rs.get(), false), 2);
    EXPECT_EQ(Snapshot(rs.get()), edited);
    // Only the two edited records count as updated.
    EXPECT_EQ(Counts(rs.get()), (std::vector<LONG>{0, 0, 2}));
}

// Against the same removals each in a group of its own, which undo and redo
// one record per step: sorted afterwards (by a column with repeated values,
// either way) or not, the records stand at the same indexes after every
// undo and redo, each step answers the same index, and the natural order
// comes back the same.
TEST(QueryDataUndo, ARemovedSetMatchesSingleRemovalsWhileSorted) {
    // Ascending, descending, and the natural order.
    for (const SHORT direction : {SHORT{1}, SHORT{-1}, SHORT{0}}) {
        for (unsigned seed = 1; seed <= 4; ++seed) {
            SCOPED_TRACE(testing::Message() << "direction " << direction << " seed " << seed);
            std::mt19937 random(seed);
            auto one = MakeResult(DB_ORACLE, {{"A"}, {"B"}});
            auto many = MakeResult(DB_ORACLE, {{"A"}, {"B"}});
            for (int i = 0; i < 300; ++i) {
                // Column B takes a random digit, so sorting by it meets many ties.
                const std::string b = std::to_string(random() % 10);
                Add(one.get(), {std::to_string(i), b});
                Add(many.get(), {std::to_string(i), b});
            }
            std::set<LONG> set;
            // Up to 40 distinct indexes among the 300 records.
            for (int k = 0; k < 40; ++k) set.insert(static_cast<LONG>(random() % 300));
            const std::vector<LONG> indexes(set.begin(), set.end());

            LONG removed = 0, ok = 0;
            one->BeginUndoRecord();
            one->RemoveRecords(indexes.data(), static_cast<ULONG>(indexes.size()), &removed);
            one->EndUndoRecord();
            // Highest first, so each index still names its original record when it is removed.
            for (auto it = indexes.rbegin(); it != indexes.rend(); ++it) {
                many->BeginUndoRecord();
                many->DeleteRecord(*it, 0, &ok);
                many->EndUndoRecord();
            }
            // Both result sets receive the same sort before their histories are stepped.
            one->SortRecord(1, direction, &ok);
            many->SortRecord(1, direction, &ok);
            ASSERT_EQ(Snapshot(one.get()), Snapshot(many.get()));

            for (const bool undo : {true, false}) {
                // one steps through a single group and many through one-entry groups; each step
                // must answer the same record index on both.
                for (std::size_t k = 0; k < indexes.size(); ++k) {
                    const Step a = undo ? UndoOnce(one.get()) : RedoOnce(one.get());
                    const Step b = undo ? UndoOnce(many.get()) : RedoOnce(many.get());
                    ASSERT_EQ(a.record, b.record) << k;
                    // one's single group answers 1 until its last entry.
                    ASSERT_EQ(a.ret, k + 1 < indexes.size() ? 1 : 0);
                }
                ASSERT_EQ(Snapshot(one.get()), Snapshot(many.get()));
            }
            // Takes back one's removal group and every group of many, which ends when Undo answers
            // -1.
            WholeGroup(one.get(), true);
            while (UndoOnce(many.get()).ret >= 0) {
            }
            // In the natural order both hold the same 300 records.
            one->SortRecord(1, 0, &ok);
            many->SortRecord(1, 0, &ok);
            ASSERT_EQ(Snapshot(one.get()), Snapshot(many.get()));
            EXPECT_EQ(Count(one.get()), 300);
        }
    }
}

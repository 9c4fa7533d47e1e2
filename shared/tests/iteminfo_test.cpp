// Item records: texts, the update-value combo, copies and equality.
#include "shared/iteminfo.h"

#include <gtest/gtest.h>

#include "dbcommon/enums.h"
#include "ui/dc.h"
#include "ui/recording.h"

namespace {

// Restores the library's user-SQL flag after each test.
class ItemInfoTest : public ::testing::Test {
  protected:
    // CItemInfo::SetUserSQL sets one flag that every item reads, and several tests switch it on.
    // Resetting it here keeps a later test from formatting names and sizes in user-SQL mode.
    void TearDown() override { CItemInfo::SetUserSQL(FALSE); }
};

// Builds the item the text tests format: a two-byte item name, the owner, table and column that
// FormatColumnName joins, and the sizes under test. Length defaults to 10 where it does not
// matter.
CItemInfo Item(LONG dispLength, LONG scale, LONG length = 10) {
    CItemInfo item;
    item.SetItemName("社員番号");
    item.SetOwnerName("SCOTT");
    item.SetTableName("EMP");
    item.SetColumnName("EMPNO");
    item.SetDispLength(dispLength);
    item.SetScale(scale);
    item.SetLength(length);
    return item;
}

TEST_F(ItemInfoTest, Texts) {
    struct Case {
        BOOL userSQL;
        LONG dispLength, scale, length;
        LONG textLimit;
        const char *dispLengthText, *scaleText, *dispSize, *columnName, *caption;
    } cases[] = {
        {FALSE, 12, 2, 1024, 1024, "12", "2", "12.2", "SCOTT.EMP.EMPNO", "3. 社員番号 (12.2)"},
        {FALSE, 12, -1, -1, 1024, "12", "-", "12", "SCOTT.EMP.EMPNO", "3. 社員番号 (12)"},
        {FALSE, -1, 2, 5000, 1024, "-", "2", "-", "SCOTT.EMP.EMPNO", "3. 社員番号 (-)"},
        {FALSE, 8, 0, 0, 0, "8", "0", "8.0", "SCOTT.EMP.EMPNO", "3. 社員番号 (8.0)"},
        // A user-SQL command: no display length and the bare column, but a
        // size with both parts still shows them.
        {TRUE, 12, 2, 1023, 1023, "-", "2", "12.2", "EMPNO", "3. 社員番号 (12.2)"},
        {TRUE, 12, -1, 30, 30, "-", "-", "-", "EMPNO", "3. 社員番号 (-)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dispSize);
        CItemInfo::SetUserSQL(c.userSQL);
        CItemInfo item = Item(c.dispLength, c.scale, c.length);
        // GetLength caps the stored length: -1 and 5000 both come back as 1024, while 0, 30, 1023
        // and 1024 come back unchanged. FormatLength below still prints the stored number, such as
        // "-1" or "5000".
        EXPECT_EQ(item.GetLength(), c.textLimit);
        EXPECT_EQ(item.FormatLength(), std::to_string(c.length));
        EXPECT_EQ(item.FormatDispLength(), c.dispLengthText);
        EXPECT_EQ(item.FormatScale(), c.scaleText);
        // Outside user SQL the size is the display length and scale joined by a dot ("12" and "2"
        // give "12.2"). With a scale of -1 it is the display length alone, and with a display
        // length of -1 it is "-" whatever the scale.
        EXPECT_EQ(item.FormatDispSize(), c.dispSize);
        EXPECT_EQ(item.FormatColumnName(), c.columnName);
        // The first argument adds the "3. " prefix and the third appends the same size text
        // FormatDispSize gave, in parentheses.
        EXPECT_EQ(item.GetCaption(TRUE, 3, TRUE), c.caption);
    }
}

TEST_F(ItemInfoTest, CaptionsAndTheirWidth) {
    CItemInfo item = Item(5, -1);
    EXPECT_EQ(item.GetCaption(FALSE, 3, FALSE), "社員番号");
    EXPECT_EQ(item.GetCaption(TRUE, 12, FALSE), "12. 社員番号");
    EXPECT_EQ(item.GetCaption(FALSE, 3, TRUE), "社員番号 (5)");
    EXPECT_EQ(item.FormatCaption(TRUE, 1, TRUE, "Name"), "1. Name (5)");
    // The test measurer gives 8 pixels per CP932 byte.
    CDC dc(std::make_unique<ui::RecordingSurface>());
    // "社員番号 (5)" is four double-byte characters (8 bytes) plus four single bytes, 12 bytes and so
    // 96 pixels. "12. 社員番号" is likewise 4 + 8 = 12 bytes.
    EXPECT_EQ(item.GetCaptionWidth(&dc, FALSE, 3, TRUE), 8 * 12);
    EXPECT_EQ(item.GetCaptionWidth(&dc, TRUE, 12, FALSE), 8 * 12);
}

TEST_F(ItemInfoTest, KindTexts) {
    CItemInfo item;
    EXPECT_EQ(item.FormatKeyKind(), "-");
    const char* keys[] = {"Primary", "Unique", "条件"};
    for (int kind = 0; kind < 3; ++kind) {
        item.SetKeyKind(kind);
        EXPECT_EQ(item.FormatKeyKind(), keys[kind]);
    }
    item.SetNull(TRUE);
    EXPECT_EQ(item.GetNullText(), "Yes");
    item.SetNull(FALSE);
    EXPECT_EQ(item.GetNullText(), "No");

    item.SetIMEModeByName("全角カタカナ");
    EXPECT_EQ(item.GetIMEMode(), 5);
    item.SetIMEModeByName("カタカナ");  // no such mode: unchanged
    EXPECT_EQ(item.GetIMEModeName(), "全角カタカナ");
    EXPECT_STREQ(GetIMEModeName(0), "制御しない");
    EXPECT_STREQ(GetIMEModeName(8), "");

    item.SetUpdateValueByName("+", "100");
    EXPECT_EQ(item.FormatUpdateValue(), "+ 100");
    item.SetUpdateValueByName("%", "7");  // unknown operator: the kind stays
    EXPECT_EQ(item.GetUpdateValueKind(), 4);
    // The operator stays the one set before, but the value text still takes the new "7".
    EXPECT_EQ(item.FormatUpdateValue(), "+ 7");
    item.SetUpdateValueByName("空白値", "");
    EXPECT_EQ(item.GetUpdateValueKind(), UPDATE_VALUE_BLANK);
}

// Notes what the functions put into a combo box.
class RecordingCombo : public ComboList {
  public:
    std::vector<std::string> entries;
    void ResetContent() override { entries.clear(); }
    int AddString(const std::string& text) override {
        entries.push_back(text);
        return static_cast<int>(entries.size()) - 1;
    }
};

TEST_F(ItemInfoTest, UpdateValueCombo) {
    RecordingCombo combo;
    // The stale entry must be gone after the fill, so FillUpdateValueCombo resets the list before
    // adding.
    combo.entries = {"stale"};
    FillUpdateValueCombo(combo, TYPE_NUM);
    EXPECT_EQ(combo.entries, (std::vector<std::string>{"", "=", "*", "/", "+", "-", "空白値"}));
    // A text type gets only the empty, "=" and blank entries, so the same kind sits at different
    // positions per type.
    FillUpdateValueCombo(combo, TYPE_DBCS);
    EXPECT_EQ(combo.entries, (std::vector<std::string>{"", "=", "空白値"}));

    struct Case {
        // position is the combo index and kind the stored update-value kind. For a text column
        // position 2 is "空白値", which maps to kind 6, the kind numeric position 6 holds.
        int dataType, position, kind;
    } cases[] = {
        {TYPE_SBCS, 0, 0}, {TYPE_SBCS, 1, 1}, {TYPE_SBCS, 2, 6},  // "空白値" of a text
        {TYPE_NUM, 2, 2},  {TYPE_NUM, 5, 5},  {TYPE_NUM, 6, 6},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UpdateValueKindFromCombo(c.position, c.dataType), c.kind);
        EXPECT_EQ(UpdateValueKindToCombo(c.kind, c.dataType), c.position);
    }
    EXPECT_EQ(UpdateValueKindToCombo(-1, TYPE_SBCS), -1);  // no selection
    EXPECT_EQ(UpdateValueKindToCombo(-1, TYPE_NUM), -1);
}

TEST_F(ItemInfoTest, CopiesAreDeepAndEqualityLeavesChoicesOut) {
    CItemInfo item = Item(12, 2);
    item.SetID(7);
    item.SetUpdateValue(4, "1");
    item.SetKeyKind(ITEM_KEY_PRIMARY);
    item.SetUpdateKey(TRUE);
    item.SetDynamicCommand("部署一覧");
    item.GetSelectValues()->AddNew("営業", "10", TRUE);

    // Copying duplicates the choices: the same count and equal content, but different objects, so
    // the two lists are separate.
    CItemInfo copy(item);
    EXPECT_TRUE(copy.IsEqual(item));
    ASSERT_EQ(copy.GetSelectValues()->GetSize(), 1);
    EXPECT_NE(copy.GetSelectValues()->GetAt(0), item.GetSelectValues()->GetAt(0));
    EXPECT_TRUE(copy.GetSelectValues()->GetAt(0)->IsEqual(*item.GetSelectValues()->GetAt(0)));

    copy.GetSelectValues()->RemoveAll();
    EXPECT_TRUE(copy.IsEqual(item));  // choices do not count
    copy.SetDynamicCommand("");
    EXPECT_TRUE(copy.IsNotEqual(item));
    copy = item;
    copy.SetTypeName("num");
    EXPECT_FALSE(copy.IsEqual(item));

    // Assigning an item to itself keeps its fields and its choices.
    item.Assign(item);
    EXPECT_EQ(item.GetID(), 7);
    EXPECT_EQ(item.GetSelectValues()->GetSize(), 1);
}

TEST_F(ItemInfoTest, ArrayLookupsAndCopies) {
    CItemInfoArray items;
    for (LONG id : {4, 9, 4}) {
        auto item = std::make_unique<CItemInfo>();
        item->SetID(id);
        item->SetUpdateKey(TRUE);
        items.Add(std::move(item));
    }
    items.Add(nullptr);
    EXPECT_EQ(items.IndexOfID(4), 0);
    EXPECT_EQ(items.FindByID(9), items[1]);
    EXPECT_EQ(items.FindByID(5), nullptr);
    EXPECT_EQ(items.IndexOfID(5), -1);
    // Returns 4 here, for three items with update keys plus the null slot, and item 2's key is
    // cleared.
    EXPECT_EQ(items.ClearUpdateKeys(), 4);
    EXPECT_FALSE(items[2]->GetUpdateKey());

    CItemInfoArray copy;
    copy.Add(std::make_unique<CItemInfo>());
    // Assign replaces what the target held: its one item is dropped, leaving 4 entries, not 5.
    // Each entry is a new object, and the null slot stays null.
    copy.Assign(items);
    ASSERT_EQ(copy.GetSize(), 4);
    EXPECT_NE(copy[1], items[1]);
    EXPECT_EQ(copy[1]->GetID(), 9);
    EXPECT_EQ(copy[3], nullptr);
    copy.Assign(copy);
    EXPECT_EQ(copy.GetSize(), 4);
}

}  // namespace

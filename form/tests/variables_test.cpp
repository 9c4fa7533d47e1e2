// The condition variables and the generated condition form, without a
// display: operators and headings, choices from the rows of a dynamic
// command, and the layout of the default form.
#include <memory>
#include <string>
#include <vector>

#include "com/safearray.h"
#include "fakecommand.h"
#include "form/controls.h"
#include "form/passive.h"
#include "form/variableform.h"
#include "formhost.h"
#include "formtest.h"
#include "ui/fakehost.h"

namespace {

// Operators 0 to 11 have texts; anything else, including negatives, is stored as 12 with empty
// text.
TEST(VariableInfo, OperatorsOutsideTheTableKeepNoText) {
    struct Case {
        int op;
        int stored;
        const char* text;
    } const cases[] = {{0, 0, "="},  {8, 8, "=空白値"}, {11, 11, "<>IN"},
                       {12, 12, ""}, {15, 12, ""},      {-1, 12, ""}};
    for (const Case& c : cases) {
        CVariableInfo v;
        v.SetItemName("価格");
        v.SetOperator(c.op);
        EXPECT_EQ(v.GetOperator(), c.stored) << c.op;
        EXPECT_EQ(v.GetOperatorText(), c.text) << c.op;
        // The heading is the item name, a space, then the operator text, so an empty operator
        // still leaves the trailing space.
        EXPECT_EQ(v.GetHeadingText(), std::string("価格 ") + c.text);
    }
    // A copy is deep and equal; a changed choice does not make it differ.
    CVariableInfo a;
    a.SetID(3);
    a.GetSelectValues()->AddNew("東京", "13");
    // The copy owns its own choice list: changing b's first choice leaves a's text as it was.
    CVariableInfo b(a);
    EXPECT_TRUE(b.IsEqual(a));
    b.GetSelectValues()->GetAt(0)->SetText("大阪");
    EXPECT_EQ(a.GetSelectValues()->GetAt(0)->GetText(), "東京");
    // The default value does count for IsDifferent.
    b.SetDefault("1");
    EXPECT_TRUE(b.IsDifferent(a));
}

TEST(VariableInfo, LoadedFromTheCommandWithTypesAndDynamicCommands) {
    auto command = MakeComObject<formtest::VariableCommand>();
    // Each entry is keyed by variable ID and gives type, item name, operator, default and dynamic
    // command; operator 15 is outside the table.
    command->variables[4] = {3, "価格", 15, "100", "価格表"};
    command->variables[2] = {2, "社員名", 6, "", ""};
    auto data = MakeComObject<formtest::RowsData>();
    CVariableInfoArray vars;
    // The variables come from the command; the data object is passed alongside for rows.
    vars.Load(data.get(), command.get());
    ASSERT_EQ(vars.GetSize(), 2);
    // ID 4 sits at index 1, after ID 2.
    EXPECT_EQ(vars.IndexOfID(4), 1);
    const CVariableInfo* price = vars.FindByID(4);
    // An operator beyond the table is kept as 12, with no text.
    EXPECT_EQ(price->GetOperator(), form::kOperatorNone);
    EXPECT_EQ(price->GetHeadingText(), "価格 ");
    EXPECT_EQ(price->GetDataType(), form::kTypeNumeric);
    // The type name is built from the type number.
    EXPECT_EQ(price->GetTypeName(), "型3");
    EXPECT_EQ(price->GetDefault(), "100");
    EXPECT_EQ(price->GetDynamicCommand(), "価格表");
    EXPECT_EQ(vars.FindByID(2)->GetOperatorText(), "=%");
    // An ID not loaded gives -1.
    EXPECT_EQ(vars.IndexOfID(3), -1);
}

// A columns x rows array of texts with the given lower bounds.
VARIANT Rows(const std::vector<std::vector<std::string>>& rows, LONG lo1 = 0, LONG lo2 = 0) {
    // The column count comes from the first row; no rows gives a 0 by 0 array.
    const auto columns = static_cast<ULONG>(rows.empty() ? 0 : rows[0].size());
    // The first dimension is columns and the second rows, each with its own lower bound, so
    // elements are addressed column first.
    SAFEARRAYBOUND bounds[2] = {{columns, lo1}, {static_cast<ULONG>(rows.size()), lo2}};
    SAFEARRAY* a = SafeArrayCreate(VT_VARIANT, 2, bounds);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < columns; ++c) {
            LONG at[2] = {lo1 + static_cast<LONG>(c), lo2 + static_cast<LONG>(r)};
            VARIANT v;
            v.vt = VT_BSTR;
            v.bstrVal = BSTR(rows[r][c]);
            SafeArrayPutElement(a, at, &v);
        }
    }
    VARIANT out;
    out.vt = VT_ARRAY | VT_VARIANT;
    out.parray = a;
    return out;
}

// Flattens the choices to text=value; pairs, in order, for one string comparison.
std::string Choices(const CSelectValueArray& a) {
    std::string out;
    for (int i = 0; i < a.GetSize(); ++i)
        out += a.GetAt(i)->GetText() + "=" + a.GetAt(i)->GetValue() + ";";
    return out;
}

TEST(VariableInfo, RowsBecomeChoicesFromTheirFirstIndex) {
    struct Case {
        VARIANT rows;
        const char* choices;
    };
    // A value that is not an array yields no choices but still S_OK.
    VARIANT notArray;
    notArray.vt = VT_BSTR;
    notArray.bstrVal = BSTR(std::string("x"));
    const Case cases[] = {
        {Rows({{"東京", "13"}, {"大阪", "27"}}), "東京=13;大阪=27;"},
        // One column: the text is the value.
        {Rows({{"東京"}, {"大阪"}}), "東京=東京;大阪=大阪;"},
        // Bounds that do not start at 0 are read from their start.
        {Rows({{"a", "1"}, {"b", "2"}}, 1, 5), "a=1;b=2;"},
        {Rows({}), ""},
        {notArray, ""},
    };
    for (const Case& c : cases) {
        CSelectValueArray out;
        // Every case returns S_OK, including the empty array and the non-array.
        EXPECT_EQ(form::AppendChoicesFromRows(c.rows, &out), S_OK);
        EXPECT_EQ(Choices(out), c.choices);
    }
}

class GeneratedForm : public formtest::FormTest {
  protected:
    void SetUp() override {
        FormTest::SetUp();
        // A fake host factory lets form windows be created without a display.
        ui::SetHostFactory(std::make_shared<ui::FakeHostFactory>());
    }
    // The variable form switches to run mode while it exists; resetting here keeps a failed test
    // from leaving the next one in run mode.
    void TearDown() override { CFeBaseObject::SetRunMode(FALSE); }
    formtest::FakeFormHost host;
};

TEST_F(GeneratedForm, ARowPerVariableAndTheButtonsCentredBelow) {
    CVariableInfoArray vars;
    // Builds a variable with the given ID, item, type and operator and hands it to the array.
    auto add = [&](LONG id, const char* item, SHORT type, int op) {
        auto v = std::make_unique<CVariableInfo>();
        v->SetID(id);
        v->SetItemName(item);
        v->SetDataType(type);
        v->SetOperator(op);
        vars.Add(std::move(v));
    };
    add(7, "社員名", 2, 0);
    add(9, "価格", form::kTypeNumeric, 4);
    {
        // Constructing the window marks the variable form open and enters run mode; both end when
        // it is destroyed at the end of this block.
        CVariableFormWnd wnd(&host);
        EXPECT_TRUE(form::IsVariableFormOpen());
        EXPECT_TRUE(CFeBaseObject::IsRunMode());
        wnd.GenerateForm(vars, CLayoutData());
        const CFeObjectList& list = wnd.GetObjectList();
        std::string names;
        for (const CFeBaseObject* p : list.Elements()) names += p->GetName() + ",";
        // Each variable gives a heading static, then an edit, numbered by row; the two buttons
        // follow as Button1 and Button2.
        EXPECT_EQ(names, "Static0,Edit0,Static1,Edit1,Button1,Button2,");
        auto* edit0 = static_cast<CFeEdit*>(list.FindByName("Edit0"));
        auto* edit1 = static_cast<CFeEdit*>(list.FindByName("Edit1"));
        // Each edit carries its variable's ID.
        EXPECT_EQ(edit0->GetID(), 7);
        EXPECT_EQ(edit1->GetID(), 9);
        // Tab numbers run through the edits in row order, then the buttons take 3 and 4.
        EXPECT_EQ(edit0->GetTabIndex(), 1);
        EXPECT_EQ(edit1->GetTabIndex(), 2);
        // Numbers are typed with the input method off; other texts leave it.
        EXPECT_EQ(edit0->GetIME(), 0);
        EXPECT_EQ(edit1->GetIME(), 1);
        // The edit shows the same heading text as its static, here the item name with operator 4's
        // text.
        EXPECT_EQ(edit1->GetText(), "価格 <=");
        EXPECT_EQ(static_cast<CFeStatic*>(list.FindByName("Static1"))->GetText(), "価格 <=");
        // Each heading is linked to its row's edit by name.
        EXPECT_EQ(list.FindByName("Static1")->GetLinkObjectName(), "Edit1");
        // Both edits start after the widest heading; the second row below the first.
        const CRect e0 = MilliToPixelRect(edit0->GetRect());
        const CRect e1 = MilliToPixelRect(edit1->GetRect());
        EXPECT_EQ(e0.left, e1.left);
        EXPECT_GT(e1.top, e0.bottom);
        const CRect s0 = MilliToPixelRect(list.FindByName("Static0")->GetRect());
        EXPECT_GT(e0.left, s0.right);
        // The buttons: the search one first, the pair centred on the form.
        auto* search = static_cast<CFeButton*>(list.FindByName("Button1"));
        auto* cancel = static_cast<CFeButton*>(list.FindByName("Button2"));
        EXPECT_EQ(search->GetCaption(), "検索");
        EXPECT_EQ(cancel->GetCaption(), "キャンセル");
        EXPECT_EQ(search->GetAction(), form::kActionSearch);
        EXPECT_EQ(cancel->GetAction(), form::kActionCancel);
        EXPECT_EQ(search->GetTabIndex(), 3);
        EXPECT_EQ(cancel->GetTabIndex(), 4);
        const CRect b0 = MilliToPixelRect(search->GetRect());
        const CRect b1 = MilliToPixelRect(cancel->GetRect());
        EXPECT_GT(b0.top, e1.bottom);
        // Centring is checked within 2 pixels to allow for rounding.
        EXPECT_NEAR((b0.left + b1.right) / 2, wnd.GetFormSize().cx / 2, 2);
        // Button width is height times 50 over 14, in integer division.
        EXPECT_EQ(b0.Width(), b0.Height() * 50 / 14);
    }
    EXPECT_FALSE(form::IsVariableFormOpen());
    EXPECT_FALSE(CFeBaseObject::IsRunMode());

    // No variables: the buttons alone.
    CVariableFormWnd none(&host);
    none.GenerateForm(CVariableInfoArray(), CLayoutData());
    // Only the two buttons remain, with no rows above them.
    EXPECT_EQ(none.GetObjectCount(), 2);
    EXPECT_EQ(none.GetObjectList().GetAt(0)->GetType(), 9);
}

}  // namespace

// Select values: state texts, copies, and the way to and from the command
// model's select values.
#include "shared/selectvalue.h"

#include <gtest/gtest.h>

#include "core/selectvalue.h"
#include "testsupport/testing.h"

namespace {

using coretest::Create;

TEST(SelectValue, OnlyHaiSetsTheState) {
    struct Case {
        const char* text;
        BOOL state;
    };
    for (const Case& c : {Case{"はい", TRUE}, Case{"いいえ", FALSE}, Case{"", FALSE},
                          Case{"YES", FALSE}, Case{"はい ", FALSE}}) {
        CSelectValue v;
        v.SetState(!c.state);
        v.SetStateText(c.text);
        EXPECT_EQ(v.GetState(), c.state) << c.text;
        EXPECT_EQ(v.GetStateText(), c.state ? "はい" : "いいえ");
    }
}

TEST(SelectValue, EqualityTakesTextValueAndState) {
    CSelectValue a;
    a.Set("東京", "13", TRUE);
    CSelectValue b(a);
    EXPECT_TRUE(a.IsEqual(b));
    b.SetState(FALSE);
    EXPECT_TRUE(a.IsNotEqual(b));
    b = a;
    b.SetValue("13 ");
    EXPECT_FALSE(a.IsEqual(b));
}

TEST(SelectValueArray, AssignReplacesByCopies) {
    CSelectValueArray source, target;
    source.AddNew("a", "1", TRUE);
    source.AddNew("b", "2");
    target.AddNew("old", "0");
    target.Assign(source);
    ASSERT_EQ(target.GetSize(), 2);
    EXPECT_NE(target[0], source[0]);  // a copy, not the same object
    EXPECT_TRUE(target[0]->IsEqual(*source[0]));
    EXPECT_TRUE(target[1]->IsEqual(*source[1]));
    source[0]->SetText("changed");
    EXPECT_EQ(target[0]->GetText(), "a");

    target.Assign(target);  // itself: kept
    EXPECT_EQ(target.GetSize(), 2);
    target.Assign(CSelectValueArray());
    EXPECT_EQ(target.GetSize(), 0);
}

TEST(SelectValue, CopiesToAndFromTheCommandModel) {
    ComPtr<ISelectValue> model = Create<ISelectValue>(CLSID_SelectValue);
    model->put_SelectText(BSTR("表示"));
    model->put_SelectValue(BSTR("値"));
    model->put_SelectState(7);  // any non-zero state is TRUE
    CSelectValue v;
    v.LoadFrom(model.get());
    EXPECT_EQ(v.GetText(), "表示");
    EXPECT_EQ(v.GetValue(), "値");
    EXPECT_EQ(v.GetState(), TRUE);

    ComPtr<ISelectValue> written = Create<ISelectValue>(CLSID_SelectValue);
    v.SaveTo(written.get());
    BSTR text, value;
    LONG state = 0;
    written->get_SelectText(&text);
    written->get_SelectValue(&value);
    written->get_SelectState(&state);
    EXPECT_EQ(text, "表示");
    EXPECT_EQ(value, "値");
    EXPECT_EQ(state, 1);

    // A new model value holds null strings; they read as empty.
    CSelectValue empty;
    empty.Set("x", "y", TRUE);
    empty.LoadFrom(Create<ISelectValue>(CLSID_SelectValue).get());
    EXPECT_TRUE(empty.IsEqual(CSelectValue()));
}

}  // namespace

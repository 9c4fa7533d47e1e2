// Every element kind read from and written to the command model's real form
// objects, copied and compared.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "form/controls.h"
#include "form/passive.h"
#include "formtest.h"

namespace {

using formtest::FormTest;
using formtest::NewFormObject;

// Pairs a type code with a factory, so each test can build a fresh, default element of that kind
// and check that GetType reports the same code.
struct Kind {
    short type;
    std::function<std::unique_ptr<CFeBaseObject>()> make;
};
// This is a function-local static built on the first call. Both round-trip tests loop over it, so
// a kind added here is covered by each of them.
const std::vector<Kind>& Kinds() {
    static const std::vector<Kind> kinds = {
        {Type_Static, [] { return std::make_unique<CFeStatic>(); }},
        {Type_Edit, [] { return std::make_unique<CFeEdit>(); }},
        {Type_Line, [] { return std::make_unique<CFeBaseLine>(); }},
        {Type_Rect, [] { return std::make_unique<CFeRectangle>(); }},
        {Type_Bmp, [] { return std::make_unique<CFeImage>(); }},
        {Type_List, [] { return std::make_unique<CFeListBox>(); }},
        {Type_Combo, [] { return std::make_unique<CFeComboBox>(); }},
        {Type_Checkbox, [] { return std::make_unique<CFeCheckBox>(); }},
        {Type_Button, [] { return std::make_unique<CFeButton>(); }},
    };
    return kinds;
}

// A form object with a distinct value in every property.
ComPtr<IFormObject> Filled() {
    // Each property gets a value unlike the others, so a field read into the wrong member shows
    // up. Width and Height are negative to check that they pass through unchanged.
    auto o = NewFormObject();
    o->put_ID(4711);
    o->put_Name(BSTR("項目1"));
    o->put_Text(BSTR("氏名"));
    o->put_x(100);
    o->put_y(200);
    o->put_Width(-30);
    o->put_Height(-40);
    // 0x12345 has bits above the low 16. The elements are expected to keep only 0x2345.
    o->put_Key(0x12345);
    o->put_FontFace(BSTR("ＭＳ ゴシック"));
    o->put_FontSize(120);
    o->put_Weight(700);
    o->put_Italic(1);
    o->put_TextColor(RGB(1, 2, 3));
    o->put_BackColor(RGB(4, 5, 6));
    o->put_Pattern(7);
    o->put_BorderStyle(2);
    o->put_BorderThick(9);
    o->put_BorderColor(RGB(10, 11, 12));
    o->put_HAlign(3);
    o->put_VAlign(7);
    o->put_Lock(5);
    // No file exists at this path. The image element is expected to read the name and still end up
    // with no picture.
    o->put_BitmapFileName(BSTR("/nowhere/missing.png"));
    o->put_MultiLine(2);
    o->put_EnterOK(3);
    o->put_HScrollBar(4);
    o->put_VScrollBar(5);
    o->put_Hide(1);
    o->put_FixRatio(6);
    o->put_ImageRatio(2);
    o->put_ItemIndex(8);
    o->put_LinkObjectName(BSTR("見出し1"));
    // -2 is stored as a SHORT. The edit control is expected to hand it back as -2, sign-extended.
    o->put_IME(static_cast<SHORT>(-2));
    o->put_Action(1);
    o->put_NoIntegralHeight(7);
    o->put_ComboStyle(2);
    o->put_TextTurn(9);
    o->put_ReadOnly(3);
    return o;
}

// Reads one property through a getter member pointer. The value starts value-initialised and the
// HRESULT is discarded, so a getter that writes nothing yields zero or empty.
template <class T>
T Get(IFormObject* o, HRESULT (IFormObject::*get)(T*)) {
    T v{};
    (o->*get)(&v);
    return v;
}

// Reads the filled object into each kind and checks the common fields. It then writes to a fresh
// object and reads that back into a second element of the same kind.
TEST_F(FormTest, EveryKindRoundTripsThroughFormObjects) {
    auto source = Filled();
    for (const Kind& k : Kinds()) {
        SCOPED_TRACE(k.type);
        auto e = k.make();
        e->ReadFrom(source.get());
        EXPECT_EQ(e->GetType(), k.type);
        // Lock 5 and Hide 1 are both non-zero. They read as locked and not visible, and are
        // written back as 1 each.
        EXPECT_TRUE(e->IsLocked());
        EXPECT_FALSE(e->IsVisible());
        EXPECT_EQ(e->GetKey(), 0x2345);  // the low 16 bits
        EXPECT_EQ(e->GetItemIndex(), 8);
        EXPECT_EQ(e->GetID(), 4711);
        EXPECT_EQ(e->GetName(), "項目1");

        auto out = NewFormObject();
        e->WriteTo(out.get());
        EXPECT_EQ(Get(out.get(), &IFormObject::get_Type), k.type);
        EXPECT_EQ(Get(out.get(), &IFormObject::get_Lock), 1);
        EXPECT_EQ(Get(out.get(), &IFormObject::get_Hide), 1);
        EXPECT_EQ(Get(out.get(), &IFormObject::get_Key), 0x2345);
        EXPECT_EQ(Get(out.get(), &IFormObject::get_x), 100);
        EXPECT_EQ(Get(out.get(), &IFormObject::get_y), 200);
        // Offsets below 0 stay as they are (a list box alone grows to the
        // height its font asks).
        EXPECT_EQ(Get(out.get(), &IFormObject::get_Width), -30);
        // A list box's height follows its font, so only the other kinds must keep -40.
        if (k.type != Type_List) EXPECT_EQ(Get(out.get(), &IFormObject::get_Height), -40);

        // Read back, the element is the same.
        auto again = k.make();
        again->ReadFrom(out.get());
        // Both checks are needed. Equal SaveState records also cover any field that IsDifferent
        // does not look at.
        EXPECT_FALSE(again->IsDifferent(e.get()));
        std::string a, b;
        ASSERT_TRUE(e->SaveState(a));
        ASSERT_TRUE(again->SaveState(b));
        EXPECT_EQ(a, b);
    }
}

// A state record from SaveState must reload through LoadState and match what CopyFrom produces.
TEST_F(FormTest, EveryKindCopiesAndReloadsItsStateRecord) {
    auto source = Filled();
    for (const Kind& k : Kinds()) {
        SCOPED_TRACE(k.type);
        auto e = k.make();
        e->ReadFrom(source.get());
        std::string record;
        ASSERT_TRUE(e->SaveState(record));
        // GetStateSize must predict exactly the byte count that SaveState writes.
        EXPECT_EQ(e->GetStateSize(), static_cast<int>(record.size()));

        auto loaded = k.make();
        // LoadState returns the bytes it consumed, which must be the whole record.
        EXPECT_EQ(loaded->LoadState(record), record.size());
        auto copied = k.make();
        copied->CopyFrom(e.get());
        // The loaded element has no name or binding, yet it still compares equal to the source.
        // This shows that IsDifferent ignores the name and the item index.
        for (CFeBaseObject* other : {loaded.get(), copied.get()}) {
            std::string again;
            ASSERT_TRUE(other->SaveState(again));
            EXPECT_EQ(again, record);
            EXPECT_FALSE(other->IsDifferent(e.get()));
        }
        // The record leaves out the name and the binding; a copy takes them.
        EXPECT_EQ(loaded->GetName(), "");
        EXPECT_EQ(loaded->GetItemIndex(), -1);
        EXPECT_EQ(copied->GetName(), "項目1");
        EXPECT_EQ(copied->GetItemIndex(), 8);
    }
}

// Reads the same filled object into single elements of several kinds and checks the properties
// each kind keeps.
TEST_F(FormTest, ControlPropertiesConvertAsStored) {
    auto source = Filled();
    CFeEdit edit;
    edit.ReadFrom(source.get());
    EXPECT_EQ(edit.GetIME(), -2);  // a 16-bit value, sign-extended
    EXPECT_TRUE(edit.GetReadOnly());
    // MultiLine 2 reads as true and is written back as 1.
    EXPECT_TRUE(edit.GetMultiLine());
    EXPECT_EQ(edit.GetLinkObjectName(), "見出し1");
    EXPECT_EQ(ui::FaceName(*edit.GetLogFont()), "ＭＳ ゴシック");
    // FontSize 120 lands in lfHeight unchanged.
    EXPECT_EQ(edit.GetLogFont()->lfHeight, 120);
    auto out = NewFormObject();
    edit.WriteTo(out.get());
    EXPECT_EQ(Get(out.get(), &IFormObject::get_IME), -2);
    EXPECT_EQ(Get(out.get(), &IFormObject::get_MultiLine), 1);
    EXPECT_EQ(Get(out.get(), &IFormObject::get_ReadOnly), 1);

    CFeButton button;
    button.ReadFrom(source.get());
    EXPECT_EQ(button.GetAction(), 1);
    // A button's caption comes from the object's Text.
    EXPECT_EQ(button.GetCaption(), "氏名");
    CFeComboBox combo;
    combo.ReadFrom(source.get());
    EXPECT_EQ(combo.GetComboStyle(), 2);
    EXPECT_TRUE(combo.GetNoIntegralHeight());
    CFeStatic heading;
    heading.ReadFrom(source.get());
    EXPECT_TRUE(heading.GetTextTurn());
    EXPECT_EQ(heading.GetVAlign(), 7);
    CFeImage image;
    image.ReadFrom(source.get());
    EXPECT_EQ(image.GetBitmapFileName(), "/nowhere/missing.png");
    // A missing bitmap file leaves the image with no picture, and ReadFrom still succeeds.
    EXPECT_FALSE(image.GetPicture().HasPicture());

    // A face longer than 31 CP932 bytes is cut before a whole character.
    auto longFace = NewFormObject();
    std::string face;
    // Twenty "ゴ" take 40 CP932 bytes at two bytes each. With a 31-byte limit only 15 whole
    // characters (30 bytes) fit, which is 45 bytes in this UTF-8 string.
    for (int i = 0; i < 20; ++i) face += "ゴ";
    longFace->put_FontFace(BSTR(face));
    heading.ReadFrom(longFace.get());
    EXPECT_EQ(ui::FaceName(*heading.GetLogFont()), face.substr(0, 15 * 3));
}

// Each case copies base, changes one property and states whether IsDifferent must notice it.
TEST_F(FormTest, CopyFromAndIsDifferent) {
    CFeEdit base;
    base.SetRect(CRect(0, 0, 300, 60));
    base.SetText("値");
    base.SetName("Edit1");
    base.SetID(3);
    struct Case {
        const char* what;
        std::function<void(CFeEdit&)> change;
        bool different;
    } const cases[] = {
        {"nothing", [](CFeEdit&) {}, false},
        {"EnterOK", [](CFeEdit& e) { e.SetEnterOK(TRUE); }, false},
        {"Lock", [](CFeEdit& e) { e.SetLock(TRUE); }, false},
        {"IME", [](CFeEdit& e) { e.SetIME(4); }, false},
        {"first reserved byte", [](CFeEdit& e) { e.SetReserved(0, 1); }, false},
        {"second reserved byte", [](CFeEdit& e) { e.SetReserved(1, 1); }, true},
        {"Key", [](CFeEdit& e) { e.SetKey(1); }, true},
        {"text", [](CFeEdit& e) { e.SetText("別"); }, true},
        {"alignment", [](CFeEdit& e) { e.SetHAlign(2); }, true},
        {"position", [](CFeEdit& e) { e.Offset(1, 0); }, true},
    };
    for (const Case& c : cases) {
        CFeEdit copy;
        // ReadOnly is set before CopyFrom to show that the copy overwrites it with base's false.
        copy.SetReadOnly(TRUE);
        copy.CopyFrom(&base);
        EXPECT_FALSE(copy.GetReadOnly()) << c.what;
        EXPECT_EQ(copy.GetName(), "Edit1") << c.what;
        EXPECT_EQ(copy.GetID(), 3) << c.what;
        c.change(copy);
        EXPECT_EQ(static_cast<bool>(copy.IsDifferent(&base)), c.different) << c.what;
    }
    // Another kind of equal geometry paints differently.
    CFeListBox list;
    list.SetRect(base.GetRect());
    // Another kind of element with the same rectangle compares as different.
    EXPECT_TRUE(base.IsDifferent(&list));
    // A read-only edit copies as read-only.
    base.SetReadOnly(TRUE);
    CFeEdit copy;
    copy.CopyFrom(&base);
    EXPECT_TRUE(copy.GetReadOnly());
}

TEST_F(FormTest, GeometryEditsAndOrderByPosition) {
    CFeRectangle r;
    r.SetRect(CRect(10, 10, 110, 60));
    // Zero and negative sizes are expected to leave the rectangle as it was.
    r.SetWidth(0);
    r.SetHeight(-3);
    EXPECT_EQ(r.GetRect(), CRect(10, 10, 110, 60));
    CFeBaseLine line;
    // The start (50,80) is the right-hand end. SetWidth(100) moves it to the leftmost x plus 100,
    // so 10 + 100 = 110, while the end stays put.
    line.SetPoints(CPoint(50, 80), CPoint(10, 20));
    line.SetWidth(100);
    EXPECT_EQ(line.GetStart(), CPoint(110, 80));
    EXPECT_EQ(line.GetEnd(), CPoint(10, 20));
    line.MoveTo(0, 0);
    // The bounding box (10,20)-(110,80) shifts so that its top-left lands on (0,0).
    EXPECT_EQ(line.GetRect(), CRect(0, 0, 100, 60));

    EXPECT_EQ(CFeBaseObject::SetGridSize(0), 1);
    CFeRectangle a, b, c;
    a.SetRect(CRect(10, 50, 20, 60));
    b.SetRect(CRect(5, 50, 20, 60));
    c.SetRect(CRect(0, 60, 20, 70));
    std::vector<CFeBaseObject*> v = {&a, &c, &b};
    // Top is compared first, then left. So b (left 5) comes before a (left 10) on top 50, and c
    // comes last despite having left 0.
    std::sort(v.begin(), v.end(), [](auto* x, auto* y) { return CompareByPosition(x, y) < 0; });
    EXPECT_EQ(v, (std::vector<CFeBaseObject*>{&b, &a, &c}));
}

}  // namespace

/*
 * Tests the style element classes (font, pattern, alignment, number format and borders) and the
 * style object that holds one of each plus eight borders. They pin the byte layout of each
 * object's storage form, a "Contents" stream of VARIANTs, and of its stream form, which adds later
 * items. The tests also check which items a stream load reads at each file version, that object
 * values are refused, and how Duplicate and the dirty flag behave. SaveStorage, LoadStorage and
 * Contents reach the storage form through an in-memory storage. PutById sets properties by DISPID,
 * so one loop covers every class.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/excelstyle.h"
#include "excelfixtures.h"

namespace {

using namespace coretest;
using namespace exceltest;

// Saves obj in its storage form into a new storage.
ComPtr<IStorage> SaveStorage(IUnknown* obj) {
    ComPtr<IPersistStorage> ps;
    // EXPECT is used here instead of ASSERT because gtest's ASSERT macros can only be used in
    // functions that return void.
    EXPECT_EQ(obj->QueryInterface(IPersistStorage::kIid, ps.put_void()), S_OK);
    auto stg = memstg::NewStorage();
    EXPECT_EQ(ps->Save(stg.get(), TRUE), S_OK);
    return stg;
}
void LoadStorage(IUnknown* obj, IStorage* stg) {
    ComPtr<IPersistStorage> ps;
    // This helper returns void, so the failed QueryInterface can stop it before ps is used.
    ASSERT_EQ(obj->QueryInterface(IPersistStorage::kIid, ps.put_void()), S_OK);
    EXPECT_EQ(ps->Load(stg), S_OK);
}
std::string Contents(IStorage* stg) {
    return memstg::NodeOf(stg)->kids.at("Contents")->data;
}

TEST(ExcelFont, BothFormsByteForByteAndBackgroundIsNeverStored) {
    auto font = Create<IExcelFont>(CLSID_ExcelFont);
    VARIANT yes;
    yes.vt = VT_BOOL;
    yes.boolVal = VARIANT_TRUE;
    // Background gets a value, yet that value never appears in either expected byte string.
    font->put_Background(I4(5));
    font->put_Bold(yes);
    font->put_Name(Text("MSGothic9"));
    font->put_ThemeFont(7);

    // Bold, Color, ColorIndex, FontStyle, Italic, Name, then 7 more.
    const std::string storage = VBool(true) + VEmpty(4) + VStr("MSGothic9") + VEmpty(7);
    // A VARIANT string takes a 2-byte type and a 4-byte length before its text bytes.
    EXPECT_EQ(VStr("MSGothic9").size(), 2u + 4u + 20u);
    EXPECT_EQ(Contents(SaveStorage(font.get()).get()), storage);
    // The stream form is the storage bytes plus two more VARIANTs, then ThemeFont as a plain
    // 32-bit value.
    const std::string stream = storage + VEmpty(2) + I32(7);
    EXPECT_EQ(SaveStream(font.get()), stream);

    for (bool viaStorage : {false, true}) {
        auto back = Create<IExcelFont>(CLSID_ExcelFont);
        if (viaStorage) {
            LoadStorage(back.get(), SaveStorage(font.get()).get());
        } else {
            ASSERT_EQ(LoadStream(back.get(), stream), S_OK);
        }
        VARIANT v;
        back->get_Bold(&v);
        EXPECT_EQ(v.vt, VT_BOOL);
        EXPECT_EQ(v.boolVal, VARIANT_TRUE);
        back->get_Name(&v);
        ASSERT_EQ(v.vt, VT_BSTR);
        EXPECT_EQ(v.bstrVal, BSTR("MSGothic9"));
        back->get_Background(&v);
        // The value put in Background is not stored, so after either load it is empty.
        EXPECT_EQ(v.vt, VT_EMPTY);
        LONG theme = -1;
        back->get_ThemeFont(&theme);
        EXPECT_EQ(theme, viaStorage ? 0 : 7);  // the storage form has no themes
    }
}

// Puts value into the property with DISPID id, late bound.
void PutById(IUnknown* obj, DISPID id, VARIANT value) {
    // DISPID_PROPERTYPUT must be passed as the one named argument for a property put through
    // IDispatch.
    ComPtr<IDispatch> disp = ComPtr<IUnknown>(obj).As<IDispatch>();
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{&value, &named, 1, 1};
    ASSERT_EQ(
        disp->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr),
        S_OK)
        << id;
}

// The stored order of each element class: every property gets a value of
// its own (10 x its DISPID) and both forms are compared with the layouts.
TEST(ExcelStyleElements, StoredOrderOfBothForms) {
    // Each property holds 10 times its DISPID, so a property written in the wrong place shows as a
    // wrong value at that position.
    struct Case {
        const char* what;
        CLSID clsid;
        std::vector<DISPID> storage;  // VARIANTs of "Contents", in order
        std::vector<DISPID> extra;    // VARIANTs the stream form adds
        // Only the font carries ThemeFont, which the stream form writes as a plain 32-bit value
        // after its VARIANTs.
        bool themeFont;
    } cases[] = {
        {"font", CLSID_ExcelFont, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, {21, 22}, true},
        {"pattern", CLSID_ExcelPattern, {1, 2, 3, 4, 5, 6}, {21, 22, 23, 24}, false},
        // IndentLevel (2) and Orientation (3) are stored before WrapText (5).
        {"alignment", CLSID_ExcelAlignment, {1, 4, 2, 3, 5}, {7}, false},
        {"number format", CLSID_ExcelFormatNumber, {1}, {}, false},
        {"borders", CLSID_ExcelBorders, {1, 2, 3, 4}, {21, 22}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto obj = Create<IUnknown>(c.clsid);
        std::string storage, stream;
        for (DISPID id : c.storage) {
            // DISPID 4 holding 40 is written in the second place for alignment, as the case order
            // requires.
            PutById(obj.get(), id, I4(id * 10));
            storage += VI4(id * 10);
        }
        stream = storage;
        for (DISPID id : c.extra) {
            PutById(obj.get(), id, I4(id * 10));
            stream += VI4(id * 10);
        }
        if (c.themeFont) {
            // ThemeFont is not a VARIANT, so it is set directly and added to the stream form only.
            obj.As<IExcelFont>()->put_ThemeFont(230);
            stream += I32(230);
        }
        // The storage form never gets the extra items or ThemeFont.
        EXPECT_EQ(Contents(SaveStorage(obj.get()).get()), storage);
        EXPECT_EQ(SaveStream(obj.get()), stream);
    }
}

// Each element's stream form read at the versions around its gates: the
// bytes taken, and whether the gated items were read or kept their values.
TEST(ExcelStyleElements, VersionGates) {
    struct Case {
        const char* what;
        int version;
        std::size_t variants;  // VARIANTs read
        bool themeFont;        // 4 bytes of ThemeFont after them
        std::function<ComPtr<IUnknown>()> make;
        // The check looks at the last gated VARIANT only; -1 means it stayed empty.
        std::function<LONG(IUnknown*)> gated;  // the last gated VARIANT as I4, -1 when empty
    };
    auto font = [] { return Create<IExcelFont>(CLSID_ExcelFont).As<IUnknown>(); };
    auto pattern = [] { return Create<IExcelPattern>(CLSID_ExcelPattern).As<IUnknown>(); };
    auto alignment = [] { return Create<IExcelAlignment>(CLSID_ExcelAlignment).As<IUnknown>(); };
    auto borders = [] { return Create<IExcelBorders>(CLSID_ExcelBorders).As<IUnknown>(); };
    // -1 stands for a value that is not VT_I4, which here means it was never read.
    auto asI4 = [](const VARIANT& v) { return v.vt == VT_I4 ? v.lVal : -1; };
    auto fontTint = [&](IUnknown* u) {
        VARIANT v;
        ComPtr<IUnknown>(u).As<IExcelFont>()->get_TintAndShade(&v);
        return asI4(v);
    };
    auto patternTint = [&](IUnknown* u) {
        VARIANT v;
        ComPtr<IUnknown>(u).As<IExcelPattern>()->get_PatternTintAndShade(&v);
        return asI4(v);
    };
    auto shrink = [&](IUnknown* u) {
        VARIANT v;
        ComPtr<IUnknown>(u).As<IExcelAlignment>()->get_ShrinkToFit(&v);
        return asI4(v);
    };
    auto bordersTint = [&](IUnknown* u) {
        VARIANT v;
        ComPtr<IUnknown>(u).As<IExcelBorders>()->get_TintAndShade(&v);
        return asI4(v);
    };
    const Case cases[] = {
        {"font", 0x1105, 13, false, font, fontTint},
        {"font", 0x1106, 15, true, font, fontTint},
        {"pattern", 0x1105, 6, false, pattern, patternTint},
        {"pattern", 0x1106, 10, false, pattern, patternTint},
        {"alignment", 0x0704, 5, false, alignment, shrink},
        {"alignment", 0x0705, 6, false, alignment, shrink},
        {"borders", 0x1105, 4, false, borders, bordersTint},
        {"borders", 0x1106, 6, false, borders, bordersTint},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + std::to_string(c.version));
        // Values 101, 102, ... so that the last one read tells where reading stopped.
        std::string bytes;
        // With values 101, 102 and so on, the 15th VARIANT of the font at 0x1106 is 115, the value
        // the check expects.
        for (std::size_t i = 0; i < c.variants; ++i) bytes += VI4(101 + static_cast<long>(i));
        if (c.themeFont) bytes += I32(55);
        const std::string trailer = "tail";
        ComPtr<IUnknown> obj = c.make();
        ComPtr<IDispatch> disp = obj.As<IDispatch>();
        // FileVersion is looked up by name and put late bound, because the test holds each object
        // only as IUnknown.
        DISPID fv = 0;
        const char* name = "FileVersion";
        ASSERT_EQ(disp->GetIDsOfNames(IID_NULL, &name, 1, 0, &fv), S_OK);
        VARIANT arg;
        arg.vt = VT_I2;
        arg.iVal = static_cast<SHORT>(c.version);
        DISPID named = DISPID_PROPERTYPUT;
        DISPPARAMS params{&arg, &named, 1, 1};
        ASSERT_EQ(
            disp->Invoke(fv, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr),
            S_OK);
        ULONGLONG end = 0;
        // The trailing "tail" must stay unread; the end check shows each version reads exactly its
        // own items.
        ASSERT_EQ(LoadStream(obj.get(), bytes + trailer, &end), S_OK);
        EXPECT_EQ(end, bytes.size());
        // 0x0705 is the alignment's gate and 0x1106 the gate of the others.
        bool allRead = c.version >= (std::string(c.what) == "alignment" ? 0x0705 : 0x1106);
        EXPECT_EQ(c.gated(obj.get()), allRead ? 101 + static_cast<LONG>(c.variants) - 1 : -1);
    }
}

TEST(ExcelFont, ThemeFontKeepsItsValueBelowTheGate) {
    auto font = Create<IExcelFont>(CLSID_ExcelFont);
    font->put_ThemeFont(9);
    // 13 empty VARIANTs are the whole font stream below 0x1106, so ThemeFont is not read.
    ASSERT_EQ(LoadAt(font.get(), 0x1105, VEmpty(13)), S_OK);
    LONG theme = 0;
    font->get_ThemeFont(&theme);
    // A load below the gate keeps the earlier ThemeFont instead of resetting it.
    EXPECT_EQ(theme, 9);
}

// Objects are never made from file data, and an object is never written.
TEST(ExcelFont, ObjectValuesAreRefusedOnLoadAndSave) {
    auto font = Create<IExcelFont>(CLSID_ExcelFont);
    // Bold is a VT_I4 holding 1, and the next item has the type VT_DISPATCH.
    std::string bytes = VI4(1) + I16(VT_DISPATCH) + std::string(16, '\0') + VEmpty(11);
    EXPECT_TRUE(FAILED(LoadAt(font.get(), 0x1105, bytes)));
    VARIANT v;
    font->get_Bold(&v);
    // Bold was read before the load hit the object, and that value is kept.
    EXPECT_EQ(v.vt, VT_I4);  // read before the object
    font->get_Color(&v);
    EXPECT_EQ(v.vt, VT_EMPTY);

    VARIANT obj;
    obj.vt = VT_UNKNOWN;
    obj.punkVal = nullptr;
    ComPtr<IUnknown> other = Create<IExcelFont>(CLSID_ExcelFont).As<IUnknown>();
    obj.punkVal = other.get();
    other->AddRef();
    // Color now holds an object, and the stream save is expected to refuse it.
    font->put_Color(obj);
    ComPtr<IPersistStream> ps = font.As<IPersistStream>();
    auto stm = memstg::NewStream();
    EXPECT_TRUE(FAILED(ps->Save(stm.get(), TRUE)));
}

TEST(ExcelStyle, NewStyleHasEightBordersAndAnswersNullOutside) {
    auto style = Create<IExcelStyle>(CLSID_ExcelStyle);
    LONG n = 0;
    style->get_BorderCount(&n);
    // A new style already holds eight borders, at indexes 0 to 7.
    EXPECT_EQ(n, 8);
    for (LONG i : {-1, 8}) {
        // The pointer is primed with a non-null value, so the test sees that an out-of-range index
        // writes null while still answering S_OK.
        IDispatch* raw = reinterpret_cast<IDispatch*>(1);
        EXPECT_EQ(style->GetBorderItem(i, &raw), S_OK);
        EXPECT_EQ(raw, nullptr);
    }
    IDispatch* raw = nullptr;
    EXPECT_EQ(style->GetBorderItem(7, &raw), S_OK);
    ComPtr<IDispatch> border;
    // attach takes over the reference the call returned, without adding another.
    border.attach(raw);
    EXPECT_TRUE(border.As<IExcelBorders>());
}

TEST(ExcelStyle, StreamFormIsTheElementsInOrder) {
    auto style = Create<IExcelStyle>(CLSID_ExcelStyle);
    // The bytes of a new style match StyleBytes(0x1200), the same style bytes FormBytes uses.
    EXPECT_EQ(SaveStream(style.get()), StyleBytes(0x1200));

    // A value in each of the first and last children survives the round trip.
    ComPtr<IDispatch> d;
    style->GetAlignment(d.put());
    d.As<IExcelAlignment>()->put_WrapText(I4(3));
    // The alignment and the last border are the first and last elements of the stream form, so a
    // round trip through both proves the whole order.
    style->GetBorderItem(7, d.put());
    d.As<IExcelBorders>()->put_Weight(I4(-4138));
    const std::string bytes = SaveStream(style.get());

    auto back = Create<IExcelStyle>(CLSID_ExcelStyle);
    ULONGLONG end = 0;
    ASSERT_EQ(LoadAt(back.get(), 0x1200, bytes, &end), S_OK);
    EXPECT_EQ(end, bytes.size());
    VARIANT v;
    back->GetAlignment(d.put());
    d.As<IExcelAlignment>()->get_WrapText(&v);
    EXPECT_EQ(v.lVal, 3);
    back->GetBorderItem(7, d.put());
    d.As<IExcelBorders>()->get_Weight(&v);
    EXPECT_EQ(v.lVal, -4138);

    // The style hands its version to the elements: an old stream is shorter.
    auto old = Create<IExcelStyle>(CLSID_ExcelStyle);
    // At 0x0704 each element reads fewer items, and the style must stop at the end of the shorter
    // form.
    ASSERT_EQ(LoadAt(old.get(), 0x0704, StyleBytes(0x0704) + "tail", &end), S_OK);
    EXPECT_EQ(end, StyleBytes(0x0704).size());
}

TEST(ExcelStyle, StorageFormHasAnEmptyContentsAndTwelveSubStorages) {
    auto style = Create<IExcelStyle>(CLSID_ExcelStyle);
    ComPtr<IDispatch> d;
    style->GetFont(d.put());
    d.As<IExcelFont>()->put_Size(I4(11));
    // Border index 3 is stored as ExcelBorders4, because the sub-storage names count from 1.
    style->GetBorderItem(3, d.put());
    d.As<IExcelBorders>()->put_LineStyle(I4(1));
    auto stg = SaveStorage(style.get());
    auto node = memstg::NodeOf(stg.get());
    // The style's own Contents is empty; everything it holds lives in its twelve sub-storages.
    EXPECT_EQ(Contents(stg.get()), "");
    std::vector<std::string> names;
    for (const auto& [name, kid] : node->kids) names.push_back(name);
    EXPECT_EQ(names,
              (std::vector<std::string>{
                  "Contents", "ExcelAlignment", "ExcelBorders1", "ExcelBorders2", "ExcelBorders3",
                  "ExcelBorders4", "ExcelBorders5", "ExcelBorders6", "ExcelBorders7",
                  "ExcelBorders8", "ExcelFont", "ExcelFormatNumber", "ExcelPattern"}));
    // Storage forms of the elements carry no theme items.
    EXPECT_EQ(node->kids.at("ExcelBorders4")->kids.at("Contents")->data,
              VEmpty(2) + VI4(1) + VEmpty(1));  // Color, ColorIndex, LineStyle, Weight

    auto back = Create<IExcelStyle>(CLSID_ExcelStyle);
    LoadStorage(back.get(), stg.get());
    VARIANT v;
    back->GetFont(d.put());
    d.As<IExcelFont>()->get_Size(&v);
    EXPECT_EQ(v.lVal, 11);
    back->GetBorderItem(3, d.put());
    d.As<IExcelBorders>()->get_LineStyle(&v);
    EXPECT_EQ(v.lVal, 1);
}

TEST(ExcelStyle, DuplicateCopiesIntoTheElementsAndReplacesTheBorders) {
    auto source = Create<IExcelStyle>(CLSID_ExcelStyle);
    // The source's version is copied along with its values.
    source->put_FileVersion(0x1105);
    ComPtr<IDispatch> d;
    source->GetFont(d.put());
    d.As<IExcelFont>()->put_Italic(I4(1));
    source->GetBorderItem(2, d.put());
    d.As<IExcelBorders>()->put_Color(I4(255));

    auto style = Create<IExcelStyle>(CLSID_ExcelStyle);
    ComPtr<IDispatch> fontBefore, borderBefore;
    style->GetFont(fontBefore.put());
    style->GetBorderItem(2, borderBefore.put());
    LONG ret = 0;
    // The font object is kept, and the source's values are copied into it. Each border is replaced
    // by a new copy, and the count stays 8.
    ASSERT_EQ(style->Duplicate(source.get(), &ret), S_OK);
    EXPECT_EQ(ret, 1);

    SHORT version = 0;
    style->get_FileVersion(&version);
    EXPECT_EQ(version, 0x1105);
    VARIANT v;
    // fontBefore was taken before Duplicate and still shows the copied Italic, so the same font
    // object was kept.
    fontBefore.As<IExcelFont>()->get_Italic(&v);  // the same font object
    EXPECT_EQ(v.lVal, 1);
    ComPtr<IDispatch> borderAfter;
    style->GetBorderItem(2, borderAfter.put());
    EXPECT_FALSE(IsSameObject(borderAfter.get(), borderBefore.get()));
    borderAfter.As<IExcelBorders>()->get_Color(&v);
    EXPECT_EQ(v.lVal, 255);
    // The new border is a copy, not the source's.
    ComPtr<IDispatch> sourceBorder;
    source->GetBorderItem(2, sourceBorder.put());
    EXPECT_FALSE(IsSameObject(borderAfter.get(), sourceBorder.get()));
    LONG n = 0;
    style->get_BorderCount(&n);
    EXPECT_EQ(n, 8);

    // Another kind of object changes nothing.
    auto font = Create<IExcelFont>(CLSID_ExcelFont);
    // ret is primed with 1 so the test sees Duplicate write 0 for an object of another kind.
    ret = 1;
    EXPECT_EQ(style->Duplicate(font.get(), &ret), S_OK);
    EXPECT_EQ(ret, 0);
    // A null source is also answered with S_OK and ret 0.
    EXPECT_EQ(style->Duplicate(nullptr, &ret), S_OK);
    EXPECT_EQ(ret, 0);
}

TEST(ExcelStyleElements, DuplicateCopiesEveryValueIncludingTheUnstoredOnes) {
    auto source = Create<IExcelFont>(CLSID_ExcelFont);
    // Background is never stored, yet Duplicate still copies it.
    source->put_Background(I4(2));
    source->put_Underline(Text("x"));
    source->put_ThemeFont(4);
    // FileVersion is copied too, and ThemeFont along with it.
    source->put_FileVersion(0x0802);
    auto font = Create<IExcelFont>(CLSID_ExcelFont);
    LONG ret = 0;
    ASSERT_EQ(font->Duplicate(source.get(), &ret), S_OK);
    EXPECT_EQ(ret, 1);
    VARIANT v;
    font->get_Background(&v);
    EXPECT_EQ(v.lVal, 2);
    font->get_Underline(&v);
    EXPECT_EQ(v.bstrVal, BSTR("x"));
    LONG theme = 0;
    font->get_ThemeFont(&theme);
    EXPECT_EQ(theme, 4);
    SHORT version = 0;
    font->get_FileVersion(&version);
    EXPECT_EQ(version, 0x0802);
    // The copy is independent of the source.
    source->put_Underline(Text("y"));
    font->get_Underline(&v);
    EXPECT_EQ(v.bstrVal, BSTR("x"));

    auto number = Create<IExcelFormatNumber>(CLSID_ExcelFormatNumber);
    // A number format given a font is refused with ret 0 and S_OK.
    EXPECT_EQ(number->Duplicate(source.get(), &ret), S_OK);
    EXPECT_EQ(ret, 0);
}

TEST(ExcelStyleElements, NoPutMarksAnObjectDirty) {
    auto pattern = Create<IExcelPattern>(CLSID_ExcelPattern);
    // A put leaves the object clean.
    pattern->put_InvertIfNefative(I4(1));
    EXPECT_EQ(IsDirty(pattern.get()), 0);
    ComPtr<IPersistStorage> ps = pattern.As<IPersistStorage>();
    // InitNew on these elements answers E_FAIL, and GetSizeMax answers E_NOTIMPL.
    EXPECT_EQ(ps->InitNew(memstg::NewStorage().get()), E_FAIL);
    ULONGLONG size = 0;
    EXPECT_EQ(pattern.As<IPersistStream>()->GetSizeMax(&size), E_NOTIMPL);
}

}  // namespace

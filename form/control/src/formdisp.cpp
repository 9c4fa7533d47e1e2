// The DISPID table of _DVantorForm, the firing of its events and the
// control's window for its container.
#include "formctl/formdisp.h"

#include <cstdio>
#include <new>
#include <string>

#include "form/control.h"
#include "form/passive.h"
#include "form/shapes.h"
#include "formctl/designcmds.h"
#include "formctl/proppage.h"
#include "formctl/recordmode.h"
#include "ui/system.h"

namespace {

using Disp = CVantorFormDispatch;
using Entry = DispEntry<Disp>;
// The masks from here to kMethod declare which invocation kinds a table entry accepts. kProp
// covers plain read/write values. kObjProp also admits a by-reference object assignment. kPut and
// kPutObject mark members that can only be assigned, and kMethod marks callable members.
constexpr WORD kProp = DISPATCH_PROPERTYGET | DISPATCH_PROPERTYPUT;
constexpr WORD kObjProp = DISPATCH_PROPERTYGET | DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF;
constexpr WORD kPut = DISPATCH_PROPERTYPUT;
// Used by the data-site entries and by nothing that can be read back. A script may assign them
// either by value or by reference, and both paths end in the same setter.
constexpr WORD kPutObject = DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF;
constexpr WORD kMethod = DISPATCH_METHOD;

// The test is an exact match on the flags. A call whose flags combine PROPERTYGET with another bit
// is not a get here. The property helpers below then send it down their put branch.
bool IsGet(const DispCall& c) {
    return c.flags() == DISPATCH_PROPERTYGET;
}

// Any nonzero value maps to VARIANT_TRUE. For example, 2 and -1 both read back as true, and only 0
// reads back as false.
void Bool(DispCall& c, LONG v) {
    c.Result().vt = VT_BOOL;
    c.Result().boolVal = v ? VARIANT_TRUE : VARIANT_FALSE;
}
// The LONG is narrowed to 16 bits before it is stored. For example, 70000 comes back as 4464,
// because 70000 - 65536 = 4464.
void Short(DispCall& c, LONG v) {
    c.Result().vt = VT_I2;
    c.Result().iVal = static_cast<SHORT>(v);
}
// The LONG is stored as VT_I4 without change. It is the default formatter of LongProp.
void Long(DispCall& c, LONG v) {
    c.Result().vt = VT_I4;
    c.Result().lVal = v;
}
// The string is taken by value and moved into the BSTR, so callers can pass a temporary getter
// result without an extra copy.
void Text(DispCall& c, std::string v) {
    c.Result().vt = VT_BSTR;
    c.Result().bstrVal = BSTR(std::move(v));
}

// Coerces argument i to VT_I4 through DispCall::ArgAs. On failure *out is left as it was, so the
// caller's zero initialiser survives. The failing HRESULT is handed back for the entry to return.
HRESULT LongArg(DispCall& c, UINT i, LONG* out) {
    VARIANT v;
    HRESULT hr = c.ArgAs(i, VT_I4, &v);
    if (SUCCEEDED(hr)) *out = v.lVal;
    return hr;
}
// This is the text counterpart of LongArg. The coerced BSTR is copied into a std::string, and *out
// is written only on success.
HRESULT TextArg(DispCall& c, UINT i, std::string* out) {
    VARIANT v;
    HRESULT hr = c.ArgAs(i, VT_BSTR, &v);
    if (SUCCEEDED(hr)) *out = v.bstrVal.str();
    return hr;
}
// Reads the value on the right of a property put, coerced to VT_I4. The entries use it for every
// numeric or boolean assignment.
HRESULT PutLong(DispCall& c, LONG* out) {
    VARIANT v;
    HRESULT hr = c.PutValueAs(VT_I4, &v);
    if (SUCCEEDED(hr)) *out = v.lVal;
    return hr;
}
// Reads the value on the right of a property put, coerced to a BSTR and copied out as a
// std::string. Size properties use it as well, because they travel as text.
HRESULT PutText(DispCall& c, std::string* out) {
    VARIANT v;
    HRESULT hr = c.PutValueAs(VT_BSTR, &v);
    if (SUCCEEDED(hr)) *out = v.bstrVal.str();
    return hr;
}
// An object: VT_DISPATCH, VT_UNKNOWN asked for IDispatch, or null.
ComPtr<IDispatch> ObjectOf(const VARIANT* raw) {
    // A missing argument yields an empty pointer, so a site or font can be cleared by leaving the
    // argument out.
    if (!raw) return {};
    // One level of VT_BYREF|VT_VARIANT is looked through. This lets a variant that a script passed
    // by reference be read like a direct one.
    const VARIANT* v = raw->vt == (VT_BYREF | VT_VARIANT) ? raw->pvarVal : raw;
    ComPtr<IDispatch> out;
    // A VT_DISPATCH whose pointer is null also produces an empty result.
    if (v->vt == VT_DISPATCH) out = ComPtr<IDispatch>(v->pdispVal);
    // A VT_UNKNOWN is asked for IDispatch. If QueryInterface fails, out stays empty. Every other
    // variant type also ends as an empty pointer.
    if (v->vt == VT_UNKNOWN && v->punkVal)
        v->punkVal->QueryInterface(IID_IDispatch, out.put_void());
    return out;
}
// A menu text given back through a by-reference argument.
void SetTextOut(DispCall& c, UINT i, const std::string& text) {
    // With no argument at position i there is nothing to write, and the call still reports
    // success.
    const VARIANT* arg = c.Arg(i);
    if (!arg) return;
    // Only two caller shapes receive the text: a BSTR passed by reference and a VARIANT passed by
    // reference. An argument of any other type is left untouched without an error.
    if (arg->vt == (VT_BYREF | VT_BSTR)) {
        *arg->pbstrVal = BSTR(text);
    } else if (arg->vt == (VT_BYREF | VT_VARIANT)) {
        // The caller's variant is cleared first, so whatever it held before, such as an old
        // string, is freed before it becomes a BSTR.
        VariantClear(arg->pvarVal);
        arg->pvarVal->vt = VT_BSTR;
        arg->pvarVal->bstrVal = BSTR(text);
    }
}
// The same out-parameter pattern as SetTextOut, for a LONG. GetCurrentPos uses it to hand back a
// column and a record.
void SetLongOut(DispCall& c, UINT i, LONG v) {
    const VARIANT* arg = c.Arg(i);
    if (!arg) return;
    if (arg->vt == (VT_BYREF | VT_I4)) {
        *arg->plVal = v;
    } else if (arg->vt == (VT_BYREF | VT_VARIANT)) {
        // Clearing first releases any previous content of the referenced variant before it is
        // retyped to VT_I4.
        VariantClear(arg->pvarVal);
        arg->pvarVal->vt = VT_I4;
        arg->pvarVal->lVal = v;
    }
}

// "%d,%d" as the sizes of the element defaults are read and written.
std::string SizeText(CSize s) {
    // The width comes first. For example, CSize(120, 24) becomes "120,24".
    return std::to_string(s.cx) + "," + std::to_string(s.cy);
}
// Exactly two integers separated by a comma are required. "120,24" and "120, 24" parse, "120"
// fails, and "120,24px" is accepted, because sscanf stops after the second number. On failure *out
// is untouched.
bool ParseSize(const std::string& text, CSize* out) {
    int cx = 0, cy = 0;
    if (std::sscanf(text.c_str(), "%d,%d", &cx, &cy) != 2) return false;
    *out = CSize(cx, cy);
    return true;
}

// A property read from and written to a getter and a setter.
template <class G, class S>
HRESULT LongProp(DispCall& c, G get, S set, void (*result)(DispCall&, LONG) = Long) {
    // The get branch never touches the setter. The getter's value is cast to LONG and formatted by
    // the entry's chosen result function.
    if (IsGet(c)) {
        // The result function picks the variant type the caller sees. Long is the default, and
        // entries pass Bool for flags and Short for 16-bit values.
        result(c, static_cast<LONG>(get()));
        return S_OK;
    }
    // This is the put path. The setter runs only after PutLong succeeds, so a value that cannot be
    // coerced leaves the control unchanged and returns the coercion error.
    LONG v = 0;
    HRESULT hr = PutLong(c, &v);
    if (SUCCEEDED(hr)) set(v);
    return hr;
}
template <class G, class S>
HRESULT TextProp(DispCall& c, G get, S set) {
    if (IsGet(c)) {
        Text(c, get());
        return S_OK;
    }
    std::string v;
    HRESULT hr = PutText(c, &v);
    if (SUCCEEDED(hr)) set(std::move(v));
    return hr;
}
template <class G, class S>
HRESULT SizeProp(DispCall& c, G get, S set) {
    if (IsGet(c)) {
        Text(c, SizeText(get()));
        return S_OK;
    }
    std::string v;
    HRESULT hr = PutText(c, &v);
    if (FAILED(hr)) return hr;
    CSize s;
    // The text is parsed into a local CSize, so a bad value never reaches the setter half-parsed.
    if (!ParseSize(v, &s)) return DISP_E_TYPEMISMATCH;
    set(s);
    return S_OK;
}
// A colour default: under the colour switch the system colour is kept.
template <class G, class S>
HRESULT ColorProp(DispCall& c, G get, S set, int sysColor) {
    return LongProp(
        c, get, [&](LONG v) { set(form::ApplyIgnoreColor(static_cast<COLORREF>(v), sysColor)); });
}

// Binds a reference to the control, which the lambdas of the entry capture by reference. This is
// sound because the lambdas run only inside the call that made them.
#define CTL(d) CVantorFormCtrl& ctl = (d).Control()
// The unary plus turns a captureless lambda into a plain function pointer, which is what an entry
// stores. Entry bodies therefore cannot capture anything and must reach all state through d and c.
#define FN +[](Disp & d, DispCall & c) -> HRESULT
// A BOOL member with no arguments.
#define BOOL0(id, name, expr)   \
    {                           \
        id, name, kMethod, FN { \
            Bool(c, (expr));    \
            return S_OK;        \
        }                       \
    }

// The table is laid out by hand, one member to an entry.
// clang-format off
const Entry kTable[] = {
    // -- properties of the control
    {1, "TitleItemNo", kProp, FN {
         CTL(d);
         return LongProp(c, [&] { return ctl.GetTitleItemNo(); },
                         [&](LONG v) { ctl.SetTitleItemNo(v); }, Bool);
     }},
    {2, "TitleColumnLength", kProp, FN {
         CTL(d);
         return LongProp(c, [&] { return ctl.GetTitleColumnLength(); },
                         [&](LONG v) { ctl.SetTitleColumnLength(v); }, Bool);
     }},
    {3, "UseMultiLine", kProp, FN {
         CTL(d);
         return LongProp(c, [&] { return ctl.GetUseMultiLine(); },
                         [&](LONG v) { ctl.SetUseMultiLine(v); }, Bool);
     }},
    {4, "CommandName", kProp, FN {
         CTL(d);
         return TextProp(c, [&] { return ctl.GetCommandName(); },
                         [&](std::string v) { ctl.SetCommandName(std::move(v)); });
     }},
    {5, "FormName", kProp, FN {
         CTL(d);
         return TextProp(c, [&] { return ctl.GetFormName(); },
                         [&](std::string v) { ctl.SetFormName(std::move(v)); });
     }},
    {6, "CopyOnNewRecord", kProp, FN {
         CTL(d);
         return LongProp(c, [&] { return ctl.GetCopyOnNewRecord(); },
                         [&](LONG v) { ctl.SetCopyOnNewRecord(v); }, Bool);
     }},
    {7, "DateFormat", kProp, FN {
         CTL(d);
         return TextProp(c, [&] { return ctl.GetDateFormat(); },
                         [&](std::string v) { ctl.SetDateFormat(std::move(v)); });
     }},
#define MODE_COLOR(id, name, which)                                                          \
    {id, name, kProp, FN {                                                                   \
         CTL(d);                                                                             \
         return LongProp(c, [&] { return ctl.GetModeColor(which); },                         \
                         [&](LONG v) { ctl.SetModeColor(which, static_cast<COLORREF>(v)); }); \
     }}
    MODE_COLOR(8, "ColorDelete", 2),
    MODE_COLOR(9, "ColorInsert", 1),
    MODE_COLOR(10, "ColorSelect", 0),
    MODE_COLOR(11, "ColorUpdate", 3),
#undef MODE_COLOR
#define RECORD_COLOR(id, name, which)                                                            \
    {id, name, kProp, FN {                                                                       \
         CTL(d);                                                                                 \
         return LongProp(c, [&] { return ctl.GetRecordColorOf(which); },                         \
                         [&](LONG v) { ctl.SetRecordColorOf(which, static_cast<COLORREF>(v)); }); \
     }}
    RECORD_COLOR(12, "DeleteRecordColor", 0),
    RECORD_COLOR(13, "InsertRecordColor", 1),
    RECORD_COLOR(14, "UpdateRecordColor", 2),
    RECORD_COLOR(15, "SelectRecordColor", 3),
    RECORD_COLOR(170, "WarningRecordColor", 4),
#undef RECORD_COLOR
    {16, "Mode", kProp, FN {
         CTL(d);
         return LongProp(c, [&] { return ctl.GetMode(); },
                         [&](LONG v) { ctl.SetMode(static_cast<SHORT>(v)); }, Short);
     }},
    {17, "SQLMode", kProp, FN {
         CTL(d);
         return LongProp(c, [&] { return ctl.GetSQLMode(); },
                         [&](LONG v) { ctl.SetSQLMode(static_cast<SHORT>(v)); }, Short);
     }},

    // -- element defaults, shared by every control of the process
#define DEFAULT_TEXT(id, name, Class, Member)                                        \
    {id, name, kProp, FN {                                                           \
         return TextProp(c, [] { return Class::GetDefault##Member(); },              \
                         [](std::string v) { Class::SetDefault##Member(v); });       \
     }}
#define DEFAULT_SHORT(id, name, Class, Member)                                       \
    {id, name, kProp, FN {                                                           \
         return LongProp(c, [] { return Class::GetDefault##Member(); },              \
                         [](LONG v) { Class::SetDefault##Member(v); }, Short);       \
     }}
#define DEFAULT_BOOL(id, name, Class, Member)                                        \
    {id, name, kProp, FN {                                                           \
         return LongProp(c, [] { return Class::GetDefault##Member(); },              \
                         [](LONG v) { Class::SetDefault##Member(v ? TRUE : FALSE); }, \
                         Bool);                                                      \
     }}
#define DEFAULT_SIZE(id, name, Class)                                                \
    {id, name, kProp, FN {                                                           \
         return SizeProp(c, [] { return Class::GetDefaultSize(); },                  \
                         [](CSize s) { Class::SetDefaultSize(s); });                 \
     }}
#define DEFAULT_COLOR(id, name, Class, Member, sysColor)                             \
    {id, name, kProp, FN {                                                           \
         return ColorProp(c, [] { return Class::GetDefault##Member(); },             \
                          [](COLORREF v) { Class::SetDefault##Member(v); }, sysColor); \
     }}
    DEFAULT_TEXT(18, "StaticFontFace", CFeStatic, FontFace),
    DEFAULT_SHORT(19, "StaticFontSize", CFeStatic, FontSize),
    DEFAULT_BOOL(20, "StaticFontItalic", CFeStatic, FontItalic),
    DEFAULT_SHORT(21, "StaticFontWeight", CFeStatic, FontWeight),
    DEFAULT_SHORT(22, "StaticHorAlign", CFeStatic, HorAlign),
    DEFAULT_SHORT(23, "StaticVerAlign", CFeStatic, VerAlign),
    DEFAULT_SHORT(24, "StaticBorderThick", CFeStatic, BorderThick),
    DEFAULT_SHORT(25, "StaticBorderStyle", CFeStatic, BorderStyle),
    DEFAULT_SIZE(26, "StaticSize", CFeStatic),
    DEFAULT_TEXT(27, "EditFontFace", CFeControl, FontFace),
    DEFAULT_SHORT(28, "EditFontSize", CFeControl, FontSize),
    DEFAULT_BOOL(29, "EditFontItalic", CFeControl, FontItalic),
    DEFAULT_SHORT(30, "EditFontWeight", CFeControl, FontWeight),
    DEFAULT_SHORT(31, "EditHorAlign", CFeControl, HorAlign),
    DEFAULT_SIZE(32, "EditSize", CFeControl),
    DEFAULT_SHORT(33, "LineThick", CFeBaseLine, Thick),
    DEFAULT_SHORT(34, "LineStyle", CFeBaseLine, Style),
    DEFAULT_SIZE(35, "LineSize", CFeBaseLine),
    DEFAULT_SHORT(36, "RectBorderThick", CFeRectangle, BorderThick),
    DEFAULT_SHORT(37, "RectBorderStyle", CFeRectangle, BorderStyle),
    DEFAULT_SIZE(38, "RectSize", CFeRectangle),
    DEFAULT_SHORT(39, "ImageRatio", CFeImage, ImageRatio),
    DEFAULT_SIZE(40, "ImageSize", CFeImage),
    DEFAULT_COLOR(44, "StaticBgColor", CFeStatic, BackColor, COLOR_WINDOW),
    DEFAULT_COLOR(45, "StaticBorderColor", CFeStatic, BorderColor, COLOR_WINDOW),
    DEFAULT_COLOR(46, "StaticTextColor", CFeStatic, TextColor, COLOR_WINDOWTEXT),
    DEFAULT_COLOR(47, "LineColor", CFeBaseLine, Color, COLOR_WINDOWTEXT),
    DEFAULT_COLOR(48, "RectBgColor", CFeRectangle, BackColor, COLOR_WINDOW),
    DEFAULT_COLOR(49, "RectBorderColor", CFeRectangle, BorderColor, COLOR_WINDOWTEXT),
    DEFAULT_COLOR(50, "EditTextColor", CFeControl, TextColor, COLOR_WINDOWTEXT),
    DEFAULT_SHORT(51, "RectPattern", CFeRectangle, Pattern),
    DEFAULT_SHORT(55, "StaticPattern", CFeStatic, Pattern),
    DEFAULT_BOOL(166, "StaticTextTurn", CFeStatic, TextTurn),
#undef DEFAULT_TEXT
#undef DEFAULT_SHORT
#undef DEFAULT_BOOL
#undef DEFAULT_SIZE
#undef DEFAULT_COLOR

    // -- data sites (write only)
#define SITE(id, name, Setter)                                     \
    {id, name, kPutObject, FN {                                    \
         d.Control().Setter(ObjectOf(c.PutValue()).get());         \
         return S_OK;                                              \
     }}
    SITE(41, "VantorDataSite", SetVantorDataSite),
    SITE(42, "CommandFileDataSite", SetCommandFileDataSite),
    SITE(43, "CommandInfoDataSite", SetCommandInfoDataSite),
#undef SITE
    {52, "DefaultFormFont", kObjProp, FN {
         // The container keeps the font object; the control keeps its
         // description.
         if (IsGet(c)) {
             // A read of the default font returns a null VT_DISPATCH with S_OK rather than an
             // error, so callers must allow for an empty object.
             c.Result().vt = VT_DISPATCH;
             c.Result().pdispVal = nullptr;
             return S_OK;
         }
         d.Control().SetDefaultFormFont(ObjectOf(c.PutValue()).get());
         return S_OK;
     }},
    {53, "GridOn", kProp, FN {
         CTL(d);
         return LongProp(c, [&] { return ctl.GetGridOn(); }, [&](LONG v) { ctl.SetGridOn(v); },
                         Bool);
     }},
    {54, "ReadyObjectType", kProp, FN {
         CTL(d);
         return LongProp(c, [&] { return ctl.Design().GetReadyObjectType(); },
                         [&](LONG v) { ctl.Design().ReadyObject(static_cast<SHORT>(v)); }, Short);
     }},
#define IMAGE(id, name, which)                                  \
    {id, name, kPut, FN {                                       \
         LONG use = 0;                                          \
         std::string file;                                      \
         HRESULT hr = LongArg(c, 0, &use);                      \
         if (SUCCEEDED(hr)) hr = PutText(c, &file);             \
         if (SUCCEEDED(hr)) d.Control().SetModeImage(which, use, file); \
         return hr;                                             \
     }}
    IMAGE(157, "ImageSelect", 0),
    IMAGE(158, "ImageInsert", 1),
    IMAGE(159, "ImageDelete", 2),
    IMAGE(160, "ImageUpdate", 3),
#undef IMAGE
    {168, "MaxCommandName", kProp, FN {
         CTL(d);
         return LongProp(c, [&] { return ctl.GetMaxCommandName(); },
                         [&](LONG v) { ctl.SetMaxCommandName(static_cast<SHORT>(v)); }, Short);
     }},
    {169, "MaxFormNum", kProp, FN {
         CTL(d);
         return LongProp(c, [&] { return ctl.GetMaxFormNum(); },
                         [&](LONG v) { ctl.SetMaxFormNum(static_cast<SHORT>(v)); }, Short);
     }},

    // -- switching and flags
    {99, "Show", kMethod, FN {
         LONG show = 0;
         HRESULT hr = LongArg(c, 0, &show);
         if (SUCCEEDED(hr)) d.Control().Show(show ? TRUE : FALSE);
         return hr;
     }},
    {156, "SetUpdateFlag", kMethod, FN {
         LONG flag = 0;
         HRESULT hr = LongArg(c, 0, &flag);
         if (SUCCEEDED(hr)) d.Control().SetUpdateFlag(flag ? TRUE : FALSE);
         return hr;
     }},

    // -- form life cycle
#define NAME1(id, name, call)            \
    {id, name, kMethod, FN {             \
         CTL(d);                         \
         std::string a;                  \
         HRESULT hr = TextArg(c, 0, &a); \
         if (SUCCEEDED(hr)) call;        \
         return hr;                      \
     }}
#define NAME2(id, name, call)                          \
    {id, name, kMethod, FN {                           \
         CTL(d);                                       \
         std::string a, b;                             \
         HRESULT hr = TextArg(c, 0, &a);               \
         if (SUCCEEDED(hr)) hr = TextArg(c, 1, &b);    \
         if (SUCCEEDED(hr)) call;                      \
         return hr;                                    \
     }}
    NAME1(113, "FormNew", ctl.FormNew(a)),
    NAME1(164, "VFormNew", ctl.VFormNew(a)),
    NAME1(115, "FormRegisterAs", ctl.FormRegisterAs(a)),
    NAME1(122, "CanFormNew", Bool(c, ctl.CanFormNew(a))),
    NAME1(165, "CanVFormNew", Bool(c, ctl.CanVFormNew(a))),
    NAME2(121, "FormOpen", ctl.FormOpen(a, b)),
    NAME2(120, "CheckNewFormName", Bool(c, ctl.CheckNewFormName(a, b))),
    NAME2(155, "RenameCommand", Bool(c, ctl.RenameCommand(a, b))),
#undef NAME1
#undef NAME2
    {101, "FormRegister", kMethod, FN {
         d.Control().FormRegister();
         return S_OK;
     }},
    {103, "FormDelete", kMethod, FN {
         d.Control().FormDelete();
         return S_OK;
     }},
    {118, "FormClose", kMethod, FN {
         d.Control().FormClose();
         return S_OK;
     }},
    {163, "ShowVariableItemForm", kMethod, FN {
         // The designer passes the command it runs; without one, the open
         // form's.
         ComPtr<IDispatch> given = ObjectOf(c.Arg(0));
         ComPtr<ICommandInfo> command;
         if (given) command = given.As<ICommandInfo>();
         Short(c, d.Control().ShowVariableItemForm(command.get()));
         return S_OK;
     }},
    {114, "GetCurrentCommandName", kMethod, FN {
         Text(c, d.Control().GetCurrentCommandName());
         return S_OK;
     }},
    {142, "GetEditFormName", kMethod, FN {
         Text(c, d.Control().GetEditFormName());
         return S_OK;
     }},
    {105, "Initialize", kMethod, FN { return S_OK; }},
    BOOL0(58, "QueryClose", d.Control().QueryClose()),
    BOOL0(151, "IsFormEnabled", d.Control().IsFormEnabled()),
    BOOL0(111, "IsCurrentFormModified", d.Control().IsCurrentFormModified()),
    BOOL0(100, "CanFormOpen", d.Control().CanFormOpen()),
    BOOL0(102, "CanFormRegister", d.Control().CanFormRegister()),
    BOOL0(116, "CanFormRegisterAs", d.Control().CanFormRegisterAs()),
    BOOL0(104, "CanFormDelete", d.Control().CanFormDelete()),
    BOOL0(119, "CanFormClose", d.Control().CanFormClose()),

    // -- record mode
    {56, "MoveToRecord", kMethod, FN {
         LONG index = 0;
         HRESULT hr = LongArg(c, 0, &index);
         if (SUCCEEDED(hr)) Bool(c, d.Control().Records().MoveToRecord(index));
         return hr;
     }},
    BOOL0(65, "MarkInsertRecord", d.Control().Records().MarkInsertRecord()),
    BOOL0(109, "CanMarkInsertRecord", d.Control().Records().CanMarkInsertRecord()),
    BOOL0(66, "MarkDeleteRecord", d.Control().Records().MarkDeleteRecord()),
    {123, "CanMarkDeleteRecord", kMethod, FN {
         std::string menu;
         Bool(c, d.Control().Records().CanMarkDeleteRecord(&menu));
         SetTextOut(c, 0, menu);
         return S_OK;
     }},
    BOOL0(73, "HideRecord", d.Control().Records().HideRecord()),
    BOOL0(110, "CanHideRecord", d.Control().Records().CanHideRecord()),
    BOOL0(143, "MoveToFirstItem", d.Control().Records().MoveToFirstItem()),
    BOOL0(144, "MoveToLastItem", d.Control().Records().MoveToLastItem()),
    BOOL0(152, "CheckEditText", d.Control().Records().SetUndecidedData()),
    BOOL0(154, "SetUndecidedData", d.Control().Records().SetUndecidedData()),
    {149, "FindString", kMethod, FN {
         std::string find;
         LONG fCase = 0, fWidth = 0, fDirection = 0;
         HRESULT hr = TextArg(c, 0, &find);
         if (SUCCEEDED(hr)) hr = LongArg(c, 1, &fCase);
         if (SUCCEEDED(hr)) hr = LongArg(c, 2, &fWidth);
         if (SUCCEEDED(hr)) hr = LongArg(c, 3, &fDirection);
         if (SUCCEEDED(hr))
             Bool(c, d.Control().Records().FindString(find, fCase, fWidth, fDirection));
         return hr;
     }},
    {153, "ReplaceString", kMethod, FN {
         std::string find, replace;
         LONG fCase = 0, fWidth = 0, fDirection = 0, fSelect = 0, fAll = 0;
         HRESULT hr = TextArg(c, 0, &find);
         if (SUCCEEDED(hr)) hr = TextArg(c, 1, &replace);
         if (SUCCEEDED(hr)) hr = LongArg(c, 2, &fCase);
         if (SUCCEEDED(hr)) hr = LongArg(c, 3, &fWidth);
         if (SUCCEEDED(hr)) hr = LongArg(c, 4, &fDirection);
         if (SUCCEEDED(hr)) hr = LongArg(c, 5, &fSelect);
         if (SUCCEEDED(hr)) hr = LongArg(c, 6, &fAll);
         if (SUCCEEDED(hr))
             Short(c, d.Control().Records().ReplaceString(find, replace, fCase, fWidth,
                                                          fDirection, fAll));
         return hr;
     }},
    {150, "GetCurrentText", kMethod, FN {
         Text(c, d.Control().Records().GetCurrentText());
         return S_OK;
     }},
    {161, "GetCurrentPos", kMethod, FN {
         LONG column = 0, record = 0;
         d.Control().Records().GetCurrentPos(&column, &record);
         SetLongOut(c, 0, column);
         SetLongOut(c, 1, record);
         return S_OK;
     }},
    {162, "SetCurrentPos", kMethod, FN {
         LONG column = 0, record = 0;
         HRESULT hr = LongArg(c, 0, &column);
         if (SUCCEEDED(hr)) hr = LongArg(c, 1, &record);
         if (SUCCEEDED(hr)) d.Control().Records().SetCurrentPos(column, record);
         return hr;
     }},
    {57, "ReportSpool", kMethod, FN {
         d.Control().Records().ReportSpool();
         return S_OK;
     }},
    // Undo and redo: the result's in record mode, the designer's in design.
#define DESIGN0(id, name, call)   \
    {id, name, kMethod, FN {      \
         d.Control().Design().call(); \
         return S_OK;             \
     }}
#define DESIGN_BOOL(id, name, call) BOOL0(id, name, d.Control().Design().call())
#define DESIGN_MENU(id, name, call)                     \
    {id, name, kMethod, FN {                            \
         std::string menu;                              \
         Bool(c, d.Control().Design().call(&menu));     \
         SetTextOut(c, 0, menu);                        \
         return S_OK;                                   \
     }}
#define DESIGN_SHORT(id, name, call)                    \
    {id, name, kMethod, FN {                            \
         LONG v = 0;                                    \
         HRESULT hr = LongArg(c, 0, &v);                \
         if (SUCCEEDED(hr)) d.Control().Design().call;  \
         return hr;                                     \
     }}
#define DESIGN_GET_SHORT(id, name, expr)                \
    {id, name, kMethod, FN {                            \
         Short(c, d.Control().Design().expr);           \
         return S_OK;                                   \
     }}
    DESIGN0(63, "Undo", Undo),
    DESIGN0(96, "Redo", Redo),
    DESIGN_MENU(64, "CanUndo", CanUndo),
    DESIGN_MENU(124, "CanRedo", CanRedo),
    // -- the grid of the canvas
    DESIGN0(126, "CheckGrid", CheckGrid),
    DESIGN_BOOL(127, "IsCheckedGrid", IsCheckedGrid),
    DESIGN0(125, "SetupGrid", SetupGrid),
    {89, "SetupLayout", kMethod, FN { return S_OK; }},
    BOOL0(108, "CanSetupLayout", TRUE),

    // -- design commands
    DESIGN0(59, "Copy", Copy),
    DESIGN_BOOL(81, "CanCopy", CanCopy),
    DESIGN0(61, "Cut", Cut),
    DESIGN_BOOL(82, "CanCut", CanCut),
    DESIGN0(60, "Paste", Paste),
    DESIGN_BOOL(68, "CanPaste", CanPaste),
    DESIGN0(62, "Delete", Delete),
    DESIGN_BOOL(83, "CanDelete", CanDelete),
    DESIGN0(80, "SelectAllObject", SelectAllObject),
    DESIGN_BOOL(112, "CanSelectAllObjects", CanSelectAllObjects),
    DESIGN0(92, "SetupFormProperty", SetupFormProperty),
    DESIGN_BOOL(106, "CanSetupFormProperty", CanSetupFormProperty),
    DESIGN0(88, "SetupObjectProperty", SetupObjectProperty),
    DESIGN_BOOL(93, "CanSetupObjectProperty", CanSetupObjectProperty),
    DESIGN0(91, "SetupTabOrder", SetupTabOrder),
    DESIGN_MENU(147, "CanSetupTabOrder", CanSetupTabOrder),
    DESIGN0(90, "SetupAutoTab", SetupAutoTab),
    DESIGN_BOOL(107, "CanSetupAutoTab", CanSetupAutoTab),
    DESIGN0(67, "Test", Test),
    DESIGN_MENU(148, "CanTest", CanTest),
    DESIGN_SHORT(77, "ReadyObject", ReadyObject(static_cast<SHORT>(v))),
    DESIGN_SHORT(74, "AddObject", AddObject(static_cast<SHORT>(v))),
    DESIGN_BOOL(117, "CanAddObject", CanAddObject),
    DESIGN0(75, "LockObject", LockObject),
    DESIGN_MENU(76, "CanLockObject", CanLockObject),
    DESIGN_SHORT(79, "ArrangePosition", ArrangePosition(static_cast<SHORT>(v))),
    DESIGN_BOOL(84, "CanArrangePosition", CanArrangePosition),
    DESIGN_SHORT(97, "ArrangeDress", ArrangeDress(static_cast<SHORT>(v))),
    DESIGN_BOOL(98, "CanArrangeDress", CanArrangeDress),
    DESIGN_SHORT(78, "ArrangeSize", ArrangeSize(static_cast<SHORT>(v))),
    DESIGN_BOOL(85, "CanArrangeSize", CanArrangeSize),
    DESIGN_SHORT(87, "ArrangeVisibleOrder", ArrangeVisibleOrder(static_cast<SHORT>(v))),
    DESIGN_BOOL(86, "CanArrangeVisibleOrder", CanArrangeVisibleOrder),
    DESIGN0(69, "FitToText", FitToText),
    DESIGN_BOOL(70, "CanFitToText", CanFitToText),
    DESIGN0(71, "FitToImageSize", FitToImageSize),
    DESIGN_BOOL(72, "CanFitToImageSize", CanFitToImageSize),
    DESIGN_BOOL(145, "CanSetFontProperty", CanSetFontProperty),
    DESIGN_BOOL(167, "CanSetTextAlgin", CanSetTextAlign),
    DESIGN_BOOL(146, "IsSelectObject", IsSelectObject),
    {128, "GetSelectObjectFontFace", kMethod, FN {
         Text(c, d.Control().Design().GetSelectObjectFontFace());
         return S_OK;
     }},
    DESIGN_GET_SHORT(129, "GetSelectObjectFontSize", GetSelectObjectFontSize()),
    DESIGN_GET_SHORT(130, "GetSelectObjectWeight", GetSelectObjectWeight()),
    DESIGN_GET_SHORT(131, "GetSelectObjectItalic", GetSelectObjectItalic()),
    DESIGN_GET_SHORT(132, "GetSelectObjectAlignLeft", GetSelectObjectAlign(formctl::kAlignLeft)),
    DESIGN_GET_SHORT(133, "GetSelectObjectAlignCenter",
                     GetSelectObjectAlign(formctl::kAlignCenter)),
    DESIGN_GET_SHORT(134, "GetSelectObjectAlignRight", GetSelectObjectAlign(formctl::kAlignRight)),
    {135, "SetSelectObjectFontFace", kMethod, FN {
         std::string face;
         HRESULT hr = TextArg(c, 0, &face);
         if (SUCCEEDED(hr)) d.Control().Design().SetSelectObjectFontFace(face);
         return hr;
     }},
    DESIGN_SHORT(136, "SetSelectObjectFontSize", SetSelectObjectFontSize(static_cast<SHORT>(v))),
    DESIGN_SHORT(137, "SetSelectObjectWeight", SetSelectObjectWeight(static_cast<SHORT>(v))),
    DESIGN_SHORT(138, "SetSelectObjectItalic", SetSelectObjectItalic(static_cast<SHORT>(v))),
    // The alignment setters take an argument they do not use.
    DESIGN_SHORT(139, "SetSelectObjectAlignLeft", SetSelectObjectAlign(formctl::kAlignLeft)),
    DESIGN_SHORT(140, "SetSelectObjectAlignCenter", SetSelectObjectAlign(formctl::kAlignCenter)),
    DESIGN_SHORT(141, "SetSelectObjectAlignRight", SetSelectObjectAlign(formctl::kAlignRight)),
    DESIGN0(94, "ShowCommandItemList", ShowCommandItemList),
    DESIGN0(95, "ShowColumnItemList", ShowColumnItemList),
    DESIGN0(-552, "AboutBox", AboutBox),
#undef DESIGN0
#undef DESIGN_BOOL
#undef DESIGN_MENU
#undef DESIGN_SHORT
#undef DESIGN_GET_SHORT
};
// clang-format on

#undef BOOL0
#undef FN
#undef CTL

}  // namespace

// The control is owned by this object, and this object is registered as its event sink. This is
// how RecordChange, RecordNumChange and SelectChange below get called.
CVantorFormDispatch::CVantorFormDispatch() : ctrl_(std::make_unique<CVantorFormCtrl>()) {
    // The sink is set right after construction, so the control has somewhere to report to before
    // any window exists.
    ctrl_->SetEvents(this);
}

// Teardown runs in a fixed order. The sink is detached first, so notifications raised while the
// window is destroyed are no longer routed to an object that is going away. The window is then
// destroyed only if one was created.
CVantorFormDispatch::~CVantorFormDispatch() {
    ctrl_->SetEvents(nullptr);
    if (ctrl_->GetSafeHwnd()) ctrl_->DestroyWindow();
}

// Returns a view of the one static table. Every instance shares it, and lookup by DISPID or name
// happens in the caller.
std::span<const Entry> CVantorFormDispatch::DispTable() {
    return kTable;
}

// Follows the usual factory contract. A null ppv gives E_POINTER, and *ppv is cleared first so
// every failure leaves it null.
HRESULT CVantorFormDispatch::Create(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    ComPtr<CVantorFormDispatch> obj(new (std::nothrow) CVantorFormDispatch());
    // Allocation uses nothrow new, so running out of memory is reported as E_OUTOFMEMORY instead
    // of an exception crossing the COM boundary.
    if (!obj) return E_OUTOFMEMORY;
    // The query goes through the IDispatch base, which resolves the multiple-inheritance
    // ambiguity. An unsupported riid returns the QueryInterface error.
    return static_cast<IDispatch*>(obj.get())->QueryInterface(riid, ppv);
}

// Adds the dispinterface IID of the events-and-methods interface to what the object answers. It
// returns false for every other IID, so the caller can go on with its own lookup.
bool CVantorFormDispatch::QueryExtraInterface(REFIID riid, void** ppv) {
    if (riid != formctl::DIID__DVantorForm) return false;
    *ppv = static_cast<IDispatch*>(this);
    return true;
}

// The primary verb is accepted and does nothing. Any verb other than properties gets kInvalidVerb.
HRESULT CVantorFormDispatch::DoVerb(LONG verb) {
    if (verb == formctl::kVerbPrimary) return S_OK;
    if (verb != formctl::kVerbProperties) return formctl::kInvalidVerb;
    // The view writes the page back on Apply and OK.
    formctl::CFormPropPage page{ComPtr<IDispatch>(static_cast<IDispatch*>(this))};
    // The page is loaded from this object's properties before the dialog opens. If loading fails,
    // no dialog is shown and the error is returned.
    if (HRESULT hr = page.Load(); FAILED(hr)) return hr;
    // The request ties the property-page template and frame caption to the loaded page model. The
    // dialog reads and edits that model.
    ui::DialogRequest request;
    request.templateId = formctl::kIddPropPage;
    request.in = {formctl::CFormPropPage::kFrameCaption};
    request.model = &page;
    // The dialog registry is chosen by the module's name. The modal result is not looked at, so
    // the verb reports S_OK whether the user applied changes or cancelled.
    ui::DialogRegistry::Of(form::FormModule().Name()).DoModal(request);
    return S_OK;
}

HRESULT CVantorFormDispatch::CreateControlWindow(CWnd* parent, UINT id, LONG x, LONG y, LONG cx,
                                                 LONG cy) {
    // A second creation while a window exists is refused with E_UNEXPECTED rather than replacing
    // the live window.
    if (ctrl_->GetSafeHwnd()) return E_UNEXPECTED;
    // Hidden until the container shows it.
    return ctrl_->Create(WS_CHILD | WS_CLIPCHILDREN, CRect(x, y, x + cx, y + cy), parent, id)
               ? S_OK
               : E_FAIL;
}

// Returns null whenever no window exists, so callers can use it to test whether
// CreateControlWindow has succeeded.
CWnd* CVantorFormDispatch::GetControlWindow() {
    return ctrl_->GetSafeHwnd() ? ctrl_.get() : nullptr;
}

// Can be called any number of times. Without a window it does nothing and still returns S_OK.
HRESULT CVantorFormDispatch::DestroyControlWindow() {
    if (ctrl_->GetSafeHwnd()) ctrl_->DestroyWindow();
    return S_OK;
}

namespace {
// Fires an event with one VT_I4 argument. self is held through keep for the duration of Fire, so a
// handler that releases the last outside reference does not destroy the object while Fire is still
// running.
void FireLong(ConnectionPoint& point, IUnknown* self, DISPID id, LONG value) {
    VARIANT arg;
    arg.vt = VT_I4;
    arg.lVal = value;
    // The fields of DISPPARAMS are the argument array, the named-argument ids, the argument count
    // and the named count. Here that means one positional argument and no named ones.
    DISPPARAMS params{&arg, nullptr, 1, 0};
    ComPtr<IUnknown> keep(self);
    point.Fire(id, &params);
}
}  // namespace

// Called by the control through the sink registered in the constructor. It forwards the new record
// position to every connected listener.
void CVantorFormDispatch::RecordChange(LONG record) {
    FireLong(events_, GetUnknown(), formctl::kRecordChangeEvent, record);
}

// Works like RecordChange but carries the new record count under its own event DISPID.
void CVantorFormDispatch::RecordNumChange(LONG count) {
    FireLong(events_, GetUnknown(), formctl::kRecordNumChangeEvent, count);
}

// This event has no arguments, so Fire is called without DISPPARAMS. The object is still kept
// referenced while listeners run.
void CVantorFormDispatch::SelectChange() {
    ComPtr<IUnknown> keep(GetUnknown());
    events_.Fire(formctl::kSelectChangeEvent);
}

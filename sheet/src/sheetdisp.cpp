// The DISPID table of _DVantorSheet and the firing of its events.
#include "sheet/sheetdisp.h"

#include <vector>

#include "sheet/sheetctrl.h"

namespace {

using Disp = CVantorSheetDispatch;
using Ctrl = CVantorSheetCtrl;
// Property entries accept get and put; object properties also accept putref, so they can be
// assigned by reference.
constexpr WORD kProp = DISPATCH_PROPERTYGET | DISPATCH_PROPERTYPUT;
constexpr WORD kObjProp = DISPATCH_PROPERTYGET | DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF;
constexpr WORD kMethod = DISPATCH_METHOD;

// Only flags exactly equal to DISPATCH_PROPERTYGET count as a read; every other combination takes
// a handler's put path.
bool IsGet(const DispCall& c) {
    return c.flags() == DISPATCH_PROPERTYGET;
}

// Stores v in the member VT selects: BOOL turns any nonzero into VARIANT_TRUE, VT_I2 narrows to
// SHORT, anything else goes to lVal.
template <VARTYPE VT>
void SetResult(VARIANT& r, LONG v) {
    r.vt = VT;
    if constexpr (VT == VT_BOOL) {
        r.boolVal = v ? VARIANT_TRUE : VARIANT_FALSE;
    } else if constexpr (VT == VT_I2) {
        r.iVal = static_cast<SHORT>(v);
    } else {
        r.lVal = v;
    }
}

// Reads the member matching VT and turns a VARIANT_BOOL into TRUE or FALSE; the variant must
// already have been converted to VT.
template <VARTYPE VT>
LONG FromValue(const VARIANT& v) {
    if constexpr (VT == VT_BOOL) {
        return v.boolVal ? TRUE : FALSE;
    } else if constexpr (VT == VT_I2) {
        return v.iVal;
    } else {
        return v.lVal;
    }
}

// Writes an out-argument given by reference.
void SetOut(const VARIANT* arg, LONG v) {
    // A missing argument is ignored, and so is one passed by reference as any type but I4, I2 or
    // VARIANT.
    if (!arg) return;
    if (arg->vt == (VT_BYREF | VT_I4)) {
        *arg->plVal = v;
    } else if (arg->vt == (VT_BYREF | VT_I2)) {
        *arg->piVal = static_cast<SHORT>(v);
    } else if (arg->vt == (VT_BYREF | VT_VARIANT)) {
        // The target variant is cleared before taking the I4, so its previous content is released.
        VariantClear(arg->pvarVal);
        arg->pvarVal->vt = VT_I4;
        arg->pvarVal->lVal = v;
    }
}

// Same rules for text: a by-reference BSTR or VARIANT receives it, and any other type leaves the
// argument untouched.
void SetOut(const VARIANT* arg, BSTR v) {
    if (!arg) return;
    if (arg->vt == (VT_BYREF | VT_BSTR)) {
        *arg->pbstrVal = std::move(v);
    } else if (arg->vt == (VT_BYREF | VT_VARIANT)) {
        VariantClear(arg->pvarVal);
        arg->pvarVal->vt = VT_BSTR;
        arg->pvarVal->bstrVal = std::move(v);
    }
}

// Converts argument i to VT and writes out only on success; the conversion's HRESULT is returned
// unchanged.
template <VARTYPE VT>
HRESULT Arg(DispCall& c, UINT i, LONG* out) {
    VARIANT v;
    HRESULT hr = c.ArgAs(i, VT, &v);
    if (SUCCEEDED(hr)) *out = FromValue<VT>(v);
    return hr;
}

// An object argument: VT_DISPATCH, VT_UNKNOWN asked for IDispatch, or
// nothing for an empty or null value.
HRESULT ObjectValue(const VARIANT* raw, ComPtr<IDispatch>* out) {
    // Reset first, so after any failure the output holds no object.
    out->reset();
    if (!raw) return DISP_E_BADPARAMCOUNT;
    // A by-reference VARIANT is unwrapped one level before its type is checked.
    const VARIANT* v = raw->vt == (VT_BYREF | VT_VARIANT) ? raw->pvarVal : raw;
    switch (v->vt) {
        case VT_EMPTY:
        case VT_NULL:
            return S_OK;
        case VT_DISPATCH:
            *out = ComPtr<IDispatch>(v->pdispVal);
            return S_OK;
        case VT_UNKNOWN:
            if (!v->punkVal) return S_OK;
            // The result is whatever QueryInterface for IID_IDispatch returns, E_NOINTERFACE
            // included.
            return v->punkVal->QueryInterface(IID_IDispatch, out->put_void());
        default:
            return DISP_E_TYPEMISMATCH;
    }
}

// Declares ctrl for the handler; once the control's destructor has called Detach, Control() is
// null and each handler using this returns E_UNEXPECTED.
#define CTRL_OR_FAIL(d)         \
    Ctrl* ctrl = (d).Control(); \
    if (!ctrl) return E_UNEXPECTED

// One handler per scalar property, with Get and Set fixed as member pointers and VT as the variant
// type. A get casts the getter's result to LONG first, so Direction goes out as VT_I2; a put
// converts the value with PutValueAs and returns the setter's HRESULT.
template <VARTYPE VT, auto Get, auto Set>
HRESULT Prop(Disp& d, DispCall& c) {
    CTRL_OR_FAIL(d);
    if (IsGet(c)) {
        SetResult<VT>(c.Result(), static_cast<LONG>((ctrl->*Get)()));
        return S_OK;
    }
    VARIANT v;
    HRESULT hr = c.PutValueAs(VT, &v);
    if (FAILED(hr)) return hr;
    return (ctrl->*Set)(FromValue<VT>(v));
}

template <SHORT Which>
HRESULT ModeColor(Disp& d, DispCall& c) {
    CTRL_OR_FAIL(d);
    if (IsGet(c)) {
        SetResult<VT_I4>(c.Result(), static_cast<LONG>(ctrl->GetModeColor(Which)));
        return S_OK;
    }
    VARIANT v;
    HRESULT hr = c.PutValueAs(VT_I4, &v);
    if (FAILED(hr)) return hr;
    return ctrl->SetModeColor(Which, static_cast<COLORREF>(v.lVal));
}

// A get hands back the getter's pointer as is, so any reference the getter added goes to the
// caller; a put turns an empty or null value into a null object for the setter.
template <auto Get, auto Set>
HRESULT ObjProp(Disp& d, DispCall& c) {
    CTRL_OR_FAIL(d);
    if (IsGet(c)) {
        c.Result().vt = VT_DISPATCH;
        c.Result().pdispVal = (ctrl->*Get)();
        return S_OK;
    }
    ComPtr<IDispatch> obj;
    HRESULT hr = ObjectValue(c.PutValue(), &obj);
    if (FAILED(hr)) return hr;
    return (ctrl->*Set)(obj.get());
}

HRESULT ColumnName(Disp& d, DispCall& c) {
    CTRL_OR_FAIL(d);
    LONG i = 0;
    // The column index is the first argument for both get and put.
    HRESULT hr = Arg<VT_I4>(c, 0, &i);
    if (FAILED(hr)) return hr;
    if (IsGet(c)) {
        c.Result().vt = VT_BSTR;
        c.Result().bstrVal = ctrl->GetColumnName(i);
        return S_OK;
    }
    return ctrl->SetColumnName(i, BSTR());
}

HRESULT ColumnWidth(Disp& d, DispCall& c) {
    CTRL_OR_FAIL(d);
    LONG i = 0;
    // The index comes first, then the new width from the put value; the control ignores indexes
    // outside its columns.
    HRESULT hr = Arg<VT_I4>(c, 0, &i);
    if (FAILED(hr)) return hr;
    if (IsGet(c)) {
        SetResult<VT_I4>(c.Result(), ctrl->GetColumnWidth(i));
        return S_OK;
    }
    VARIANT v;
    hr = c.PutValueAs(VT_I4, &v);
    if (FAILED(hr)) return hr;
    return ctrl->SetColumnWidth(i, v.lVal);
}

HRESULT Key(Disp& d, DispCall& c) {
    CTRL_OR_FAIL(d);
    LONG i = 0;
    HRESULT hr = Arg<VT_I4>(c, 0, &i);
    if (FAILED(hr)) return hr;
    // A get reports the key flag even when GetKey fails, and returns that failure with the flag
    // FALSE.
    if (IsGet(c)) {
        BOOL key = FALSE;
        hr = ctrl->GetKey(i, &key);
        SetResult<VT_BOOL>(c.Result(), key);
        return hr;
    }
    VARIANT v;
    hr = c.PutValueAs(VT_BOOL, &v);
    if (FAILED(hr)) return hr;
    return ctrl->SetKey(i, v.boolVal ? TRUE : FALSE);
}

// A method without arguments answering a BOOL through an out pointer.
template <HRESULT (Ctrl::*M)(BOOL*)>
HRESULT BoolMethod(Disp& d, DispCall& c) {
    CTRL_OR_FAIL(d);
    BOOL ok = FALSE;
    HRESULT hr = (ctrl->*M)(&ok);
    // The BOOL is placed in the result whatever HRESULT comes back.
    SetResult<VT_BOOL>(c.Result(), ok);
    return hr;
}

template <HRESULT (Ctrl::*M)()>
HRESULT VoidMethod(Disp& d, DispCall&) {
    CTRL_OR_FAIL(d);
    // The method's HRESULT is returned straight to the caller.
    return (ctrl->*M)();
}

template <void (Ctrl::*M)()>
HRESULT Command(Disp& d, DispCall&) {
    CTRL_OR_FAIL(d);
    (ctrl->*M)();
    return S_OK;
}

// A method without arguments answering a BOOL.
template <BOOL (Ctrl::*M)()>
HRESULT Query(Disp& d, DispCall& c) {
    CTRL_OR_FAIL(d);
    SetResult<VT_BOOL>(c.Result(), (ctrl->*M)());
    return S_OK;
}

// A BOOL with a menu text in an out argument.
template <BOOL (Ctrl::*M)(BSTR*)>
HRESULT QueryWithText(Disp& d, DispCall& c) {
    CTRL_OR_FAIL(d);
    BSTR text;
    SetResult<VT_BOOL>(c.Result(), (ctrl->*M)(&text));
    // The text goes into the optional first argument by reference; with no argument only the BOOL
    // is returned.
    if (c.ArgCount() > 0) SetOut(c.Arg(0), std::move(text));
    return S_OK;
}

// Text arguments, then BOOL flags.
HRESULT TextArgs(DispCall& c, UINT texts, UINT flags, std::string* t, LONG* f) {
    // Texts take positions 0 to texts-1 and flags follow, so for FindString argument 0 is the text
    // and arguments 1 to 4 are flags. The first failed conversion stops and is returned.
    for (UINT i = 0; i < texts; ++i) {
        VARIANT v;
        HRESULT hr = c.ArgAs(i, VT_BSTR, &v);
        if (FAILED(hr)) return hr;
        t[i] = v.bstrVal.str();
    }
    for (UINT i = 0; i < flags; ++i) {
        HRESULT hr = Arg<VT_BOOL>(c, texts + i, &f[i]);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT FindString(Disp& d, DispCall& c) {
    CTRL_OR_FAIL(d);
    std::string t[1];
    LONG f[4];
    HRESULT hr = TextArgs(c, 1, 4, t, f);
    if (FAILED(hr)) return hr;
    SetResult<VT_BOOL>(c.Result(), ctrl->FindString(t[0], f[0], f[1], f[2], f[3]));
    return S_OK;
}

HRESULT ReplaceString(Disp& d, DispCall& c) {
    CTRL_OR_FAIL(d);
    std::string t[2];
    LONG f[5];
    // Two texts at arguments 0 and 1, five flags at arguments 2 to 6; the control's answer goes
    // back as VT_I2.
    HRESULT hr = TextArgs(c, 2, 5, t, f);
    if (FAILED(hr)) return hr;
    SetResult<VT_I2>(c.Result(), ctrl->ReplaceString(t[0], t[1], f[0], f[1], f[2], f[3], f[4]));
    return S_OK;
}

HRESULT SelectCell(Disp& d, DispCall& c) {
    CTRL_OR_FAIL(d);
    LONG a[4];
    // Four I4 arguments passed in order; the first that fails to convert fails the call.
    for (UINT i = 0; i < 4; ++i) {
        HRESULT hr = Arg<VT_I4>(c, i, &a[i]);
        if (FAILED(hr)) return hr;
    }
    SetResult<VT_BOOL>(c.Result(), ctrl->SelectCell(a[0], a[1], a[2], a[3]));
    return S_OK;
}

HRESULT SetRecordCount(Disp& d, DispCall& c) {
    CTRL_OR_FAIL(d);
    LONG n = 0;
    HRESULT hr = Arg<VT_I4>(c, 0, &n);
    if (FAILED(hr)) return hr;
    BOOL ok = FALSE;
    hr = ctrl->SetRecordCount(n, &ok);
    // ok goes into the result even when the control reports a failure.
    SetResult<VT_BOOL>(c.Result(), ok);
    return hr;
}

HRESULT MoveToRecord(Disp& d, DispCall& c) {
    CTRL_OR_FAIL(d);
    LONG n = 0;
    HRESULT hr = Arg<VT_I4>(c, 0, &n);
    if (FAILED(hr)) return hr;
    BOOL ok = FALSE;
    hr = ctrl->MoveToRecord(n, &ok);
    // As for SetRecordCount, ok is returned alongside any failure.
    SetResult<VT_BOOL>(c.Result(), ok);
    return hr;
}

HRESULT GetCurrentPos(Disp& d, DispCall& c) {
    CTRL_OR_FAIL(d);
    // Both out arguments must be present; each is written through its by-reference type by SetOut.
    if (c.ArgCount() < 2) return DISP_E_BADPARAMCOUNT;
    LONG col = 0, row = 0;
    ctrl->GetCurrentPos(&col, &row);
    SetOut(c.Arg(0), col);
    SetOut(c.Arg(1), row);
    return S_OK;
}

HRESULT SetCurrentPos(Disp& d, DispCall& c) {
    CTRL_OR_FAIL(d);
    LONG col = 0, row = 0;
    HRESULT hr = Arg<VT_I4>(c, 0, &col);
    // Column is argument 0 and row argument 1; row is read only once the column converted.
    if (SUCCEEDED(hr)) hr = Arg<VT_I4>(c, 1, &row);
    if (FAILED(hr)) return hr;
    return ctrl->SetCurrentPos(col, row);
}

// Two I4 bounds for RedrawRecord or RedrawColumn, in the order the control takes them.
template <void (Ctrl::*M)(LONG, LONG)>
HRESULT Redraw(Disp& d, DispCall& c) {
    CTRL_OR_FAIL(d);
    LONG a = 0, b = 0;
    HRESULT hr = Arg<VT_I4>(c, 0, &a);
    if (SUCCEEDED(hr)) hr = Arg<VT_I4>(c, 1, &b);
    if (FAILED(hr)) return hr;
    (ctrl->*M)(a, b);
    return S_OK;
}

HRESULT Show(Disp& d, DispCall& c) {
    CTRL_OR_FAIL(d);
    LONG b = 0;
    HRESULT hr = Arg<VT_BOOL>(c, 0, &b);
    if (FAILED(hr)) return hr;
    return ctrl->Show(b);
}

HRESULT GetSelectCell(Disp& d, DispCall& c) {
    CTRL_OR_FAIL(d);
    // Four out arguments are required; v starts zeroed in case the control leaves one unset.
    if (c.ArgCount() < 4) return DISP_E_BADPARAMCOUNT;
    LONG v[4] = {};
    ctrl->GetSelectCell(&v[0], &v[1], &v[2], &v[3]);
    for (UINT i = 0; i < 4; ++i) SetOut(c.Arg(i), v[i]);
    return S_OK;
}

HRESULT CanShowColumnItem(Disp& d, DispCall& c) {
    CTRL_OR_FAIL(d);
    BSTR menu;
    SetResult<VT_BOOL>(c.Result(), ctrl->CanShowColumnItem(&menu));
    // The menu text goes into the optional first argument.
    if (c.ArgCount() > 0) SetOut(c.Arg(0), std::move(menu));
    return S_OK;
}

HRESULT GetCurrentText(Disp& d, DispCall& c) {
    CTRL_OR_FAIL(d);
    BSTR text;
    HRESULT hr = ctrl->GetCurrentText(&text);
    // The text is stored in the result even when GetCurrentText fails, and that failure is
    // returned.
    c.Result().vt = VT_BSTR;
    c.Result().bstrVal = std::move(text);
    return hr;
}

HRESULT IsMultiSelected(Disp& d, DispCall& c) {
    CTRL_OR_FAIL(d);
    SetResult<VT_BOOL>(c.Result(), ctrl->IsMultiSelected());
    return S_OK;
}

HRESULT SetUpdateFlag(Disp& d, DispCall& c) {
    CTRL_OR_FAIL(d);
    LONG b = 0;
    HRESULT hr = Arg<VT_BOOL>(c, 0, &b);
    if (FAILED(hr)) return hr;
    // The control's SetUpdateFlag posts its own resume message, so this works from a thread other
    // than the window's.
    ctrl->SetUpdateFlag(b);
    return S_OK;
}

HRESULT SetCommandName(Disp& d, DispCall& c) {
    CTRL_OR_FAIL(d);
    VARIANT v;
    HRESULT hr = c.ArgAs(0, VT_BSTR, &v);
    if (FAILED(hr)) return hr;
    // Argument 0, converted to text, reaches the control as a std::string.
    ctrl->SetCommandName(v.bstrVal.str());
    return S_OK;
}

HRESULT SaveColumnWidth(Disp& d, DispCall& c) {
    CTRL_OR_FAIL(d);
    ComPtr<IDispatch> obj;
    // An empty or null first argument reaches the control as a null object; if c.Arg(0) gives
    // null, ObjectValue fails with DISP_E_BADPARAMCOUNT.
    HRESULT hr = ObjectValue(c.Arg(0), &obj);
    if (FAILED(hr)) return hr;
    return ctrl->SaveColumnWidth(obj.get());
}

HRESULT AboutBox(Disp& d, DispCall&) {
    CTRL_OR_FAIL(d);
    ctrl->AboutBox();
    return S_OK;
}

// Built once on first use and never freed, so the span that DispTable returns stays valid. Each
// entry binds a DISPID and name to flags and a handler, and the handler must suit the flags, as
// kObjProp entries use ObjProp.
const std::vector<DispEntry<Disp>>& Table() {
    // AboutBox uses -552, the standard DISPID_ABOUTBOX value.
    static const std::vector<DispEntry<Disp>> table = {
        {1, "ColumnCount", kProp, &Prop<VT_I4, &Ctrl::GetColumnCount, &Ctrl::SetColumnCount>},
        {2, "RowCount", kProp, &Prop<VT_I4, &Ctrl::GetRowCount, &Ctrl::SetRowCount>},
        {3, "ColGuideHeight", kProp,
         &Prop<VT_I4, &Ctrl::GetColGuideHeight, &Ctrl::SetColGuideHeight>},
        {4, "RowGuideHeight", kProp,
         &Prop<VT_I4, &Ctrl::GetRowGuideHeight, &Ctrl::SetRowGuideHeight>},
        {5, "RowGuideWidth", kProp, &Prop<VT_I4, &Ctrl::GetRowGuideWidth, &Ctrl::SetRowGuideWidth>},
        {6, "MouseSensitivity", kProp,
         &Prop<VT_I2, &Ctrl::GetMouseSensitivity, &Ctrl::SetMouseSensitivity>},
        {7, "Direction", kProp, &Prop<VT_I2, &Ctrl::GetDirection, &Ctrl::SetDirection>},
        {8, "AllSelectFlag", kProp,
         &Prop<VT_BOOL, &Ctrl::GetAllSelectFlag, &Ctrl::SetAllSelectFlag>},
        {9, "ColBorderDragFlag", kProp,
         &Prop<VT_BOOL, &Ctrl::GetColBorderDragFlag, &Ctrl::SetColBorderDragFlag>},
        {10, "ColSelectFlag", kProp,
         &Prop<VT_BOOL, &Ctrl::GetColSelectFlag, &Ctrl::SetColSelectFlag>},
        {11, "RowSelectFlag", kProp,
         &Prop<VT_BOOL, &Ctrl::GetRowSelectFlag, &Ctrl::SetRowSelectFlag>},
        {12, "CellFont", kObjProp, &ObjProp<&Ctrl::GetCellFont, &Ctrl::SetCellFont>},
        {13, "GuideFont", kObjProp, &ObjProp<&Ctrl::GetGuideFont, &Ctrl::SetGuideFont>},
        {14, "GuideFocusFont", kObjProp,
         &ObjProp<&Ctrl::GetGuideFocusFont, &Ctrl::SetGuideFocusFont>},
        {15, "VantorDataSite", kObjProp,
         &ObjProp<&Ctrl::GetVantorDataSite, &Ctrl::SetVantorDataSite>},
        {16, "SQLMode", kProp, &Prop<VT_I2, &Ctrl::GetSQLMode, &Ctrl::SetSQLMode>},
        {17, "AdjustColumnWidthType", kProp,
         &Prop<VT_I2, &Ctrl::GetAdjustColumnWidthType, &Ctrl::SetAdjustColumnWidthType>},
        {18, "SheetBackColor", kProp,
         &Prop<VT_I4, &Ctrl::GetSheetBackColor, &Ctrl::SetSheetBackColor>},
        {19, "SheetTextColor", kProp,
         &Prop<VT_I4, &Ctrl::GetSheetTextColor, &Ctrl::SetSheetTextColor>},
        {20, "Font", kObjProp, &ObjProp<&Ctrl::GetFont, &Ctrl::SetFont>},
        {21, "InsertRecordColor", kProp,
         &Prop<VT_I4, &Ctrl::GetInsertRecordColor, &Ctrl::SetInsertRecordColor>},
        {22, "DeleteRecordColor", kProp,
         &Prop<VT_I4, &Ctrl::GetDeleteRecordColor, &Ctrl::SetDeleteRecordColor>},
        {23, "UpdateRecordColor", kProp,
         &Prop<VT_I4, &Ctrl::GetUpdateRecordColor, &Ctrl::SetUpdateRecordColor>},
        {24, "SelectRecordColor", kProp,
         &Prop<VT_I4, &Ctrl::GetSelectRecordColor, &Ctrl::SetSelectRecordColor>},
        {25, "SelectModeColor", kProp, &ModeColor<0>},
        {26, "InsertModeColor", kProp, &ModeColor<1>},
        {27, "DeleteModeColor", kProp, &ModeColor<2>},
        {28, "UpdateModeColor", kProp, &ModeColor<3>},
        {29, "CopyOnNewRecord", kProp,
         &Prop<VT_BOOL, &Ctrl::GetCopyOnNewRecord, &Ctrl::SetCopyOnNewRecord>},
        {30, "InPlaceEdit", kMethod, &VoidMethod<&Ctrl::InPlaceEdit>},
        {31, "SelectCell", kMethod, &SelectCell},
        {32, "Copy", kMethod, &Command<&Ctrl::Copy>},
        {33, "Cut", kMethod, &Command<&Ctrl::Cut>},
        {34, "Paste", kMethod, &Command<&Ctrl::Paste>},
        {35, "Delete", kMethod, &Command<&Ctrl::Delete>},
        {36, "Undo", kMethod, &Command<&Ctrl::Undo>},
        {37, "Redo", kMethod, &Command<&Ctrl::Redo>},
        {38, "CanUndo", kMethod, &QueryWithText<&Ctrl::CanUndo>},
        {39, "CanRedo", kMethod, &QueryWithText<&Ctrl::CanRedo>},
        {40, "MoveToNextRecord", kMethod, &BoolMethod<&Ctrl::MoveToNextRecord>},
        {41, "MoveToPreRecord", kMethod, &BoolMethod<&Ctrl::MoveToPreRecord>},
        {42, "MoveToTopRecord", kMethod, &BoolMethod<&Ctrl::MoveToTopRecord>},
        {43, "MoveToLastRecord", kMethod, &BoolMethod<&Ctrl::MoveToLastRecord>},
        {44, "MarkInsertRecord", kMethod, &Query<&Ctrl::MarkInsertRecord>},
        {45, "MarkDeleteRecord", kMethod, &Query<&Ctrl::MarkDeleteRecord>},
        {46, "SetRecordCount", kMethod, &SetRecordCount},
        {47, "CanCut", kMethod, &Query<&Ctrl::CanCut>},
        {48, "CanCopy", kMethod, &Query<&Ctrl::CanCopy>},
        {49, "CanPaste", kMethod, &Query<&Ctrl::CanPaste>},
        {50, "CanDelete", kMethod, &Query<&Ctrl::CanDelete>},
        {51, "SelectAll", kMethod, &BoolMethod<&Ctrl::SelectAll>},
        {52, "MoveToRecord", kMethod, &MoveToRecord},
        {53, "HideRecord", kMethod, &Query<&Ctrl::HideRecord>},
        {54, "GetCurrentPos", kMethod, &GetCurrentPos},
        {55, "SetCurrentPos", kMethod, &SetCurrentPos},
        {56, "RedrawRecord", kMethod, &Redraw<&Ctrl::RedrawRecord>},
        {57, "RedrawColumn", kMethod, &Redraw<&Ctrl::RedrawColumn>},
        {58, "MarkKey", kMethod, &Command<&Ctrl::MarkKey>},
        {59, "SetColumnInfo", kMethod, &VoidMethod<&Ctrl::SetColumnInfo>},
        {60, "Initialize", kMethod, &VoidMethod<&Ctrl::Initialize>},
        {61, "Show", kMethod, &Show},
        {62, "GetSelectCell", kMethod, &GetSelectCell},
        {63, "ShowCommandItemList", kMethod, &VoidMethod<&Ctrl::ShowCommandItemList>},
        {64, "ShowColumnItemList", kMethod, &VoidMethod<&Ctrl::ShowColumnItemList>},
        {65, "ShowColumnItem", kMethod, &VoidMethod<&Ctrl::ShowColumnItem>},
        {66, "CanShowColumnItem", kMethod, &CanShowColumnItem},
        {67, "MoveToFirstItem", kMethod, &BoolMethod<&Ctrl::MoveToFirstItem>},
        {68, "MoveToLastItem", kMethod, &BoolMethod<&Ctrl::MoveToLastItem>},
        {69, "FindString", kMethod, &FindString},
        {70, "ReplaceString", kMethod, &ReplaceString},
        {71, "GetCurrentText", kMethod, &GetCurrentText},
        {72, "IsMultiSelected", kMethod, &IsMultiSelected},
        {73, "SetUndecidedData", kMethod, &Query<&Ctrl::SetUndecidedData>},
        {74, "SetUpdateFlag", kMethod, &SetUpdateFlag},
        {75, "SetCommandName", kMethod, &SetCommandName},
        {76, "ColumnName", kProp, &ColumnName},
        {77, "ColumnWidth", kProp, &ColumnWidth},
        {78, "Key", kProp, &Key},
        {79, "CanMarkInsertRecord", kMethod, &Query<&Ctrl::CanMarkInsertRecord>},
        {80, "CanMarkDeleteRecord", kMethod, &QueryWithText<&Ctrl::CanMarkDeleteRecord>},
        {81, "CanHideRecord", kMethod, &Query<&Ctrl::CanHideRecord>},
        {82, "MaxCommandName", kProp,
         &Prop<VT_I2, &Ctrl::GetMaxCommandName, &Ctrl::SetMaxCommandName>},
        {101, "FixedCellCount", kProp,
         &Prop<VT_I2, &Ctrl::GetFixedCellCount, &Ctrl::SetFixedCellCount>},
        {201, "SaveColumnWidth", kMethod, &SaveColumnWidth},
        {102, "Ketakugiri", kProp, &Prop<VT_BOOL, &Ctrl::GetKetakugiri, &Ctrl::SetKetakugiri>},
        {110, "WarningRecordColor", kProp,
         &Prop<VT_I4, &Ctrl::GetWarningRecordColor, &Ctrl::SetWarningRecordColor>},
        {-552, "AboutBox", kMethod, &AboutBox},
    };
    return table;
}

}  // namespace

// Hands out the static table as a span.
std::span<const DispEntry<CVantorSheetDispatch>> CVantorSheetDispatch::DispTable() {
    return Table();
}

bool CVantorSheetDispatch::QueryExtraInterface(REFIID riid, void** ppv) {
    // Only the _DVantorSheet dispinterface IID is answered, as this object's IDispatch; any other
    // IID returns false.
    if (riid != sheet::DIID__DVantorSheet) return false;
    *ppv = static_cast<IDispatch*>(this);
    return true;
}

void CVantorSheetDispatch::FireCaretChange(LONG col, LONG row) {
    VARIANT args[2];
    // Arguments go in reverse order.
    args[0].vt = VT_I4;
    // So row, the last parameter, sits at args[0] and col, the first, at args[1].
    args[0].lVal = row;
    args[1].vt = VT_I4;
    args[1].lVal = col;
    // Two positional arguments and no named ones.
    DISPPARAMS params{args, nullptr, 2, 0};
    // Holds a reference across Fire, so this object stays alive even if a handler drops the last
    // outside reference.
    ComPtr<IUnknown> keep(GetUnknown());
    events_.Fire(sheet::kCaretChangeEvent, &params);
}

void CVantorSheetDispatch::FireRecordNumChange(LONG n) {
    VARIANT arg;
    arg.vt = VT_I4;
    arg.lVal = n;
    // One positional argument, the new record count; the same reference is held while firing.
    DISPPARAMS params{&arg, nullptr, 1, 0};
    ComPtr<IUnknown> keep(GetUnknown());
    events_.Fire(sheet::kRecordNumChangeEvent, &params);
}

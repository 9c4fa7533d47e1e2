// The DISPID table of _DQorExcelSheet, as far as the control serves it.
#include "exsht/exshtdisp.h"

#include <new>
#include <string>

namespace {

using Disp = CQorExcelSheetDispatch;
using Entry = DispEntry<Disp>;
constexpr WORD kProp = DISPATCH_PROPERTYGET | DISPATCH_PROPERTYPUT;
constexpr WORD kMethod = DISPATCH_METHOD;

HRESULT ShortProp(DispCall& c, SHORT (CQorExcelSheetCtrl::*get)() const,
                  void (CQorExcelSheetCtrl::*set)(SHORT), CQorExcelSheetCtrl& ctl) {
    if (c.flags() == DISPATCH_PROPERTYGET) {
        c.Result().vt = VT_I2;
        c.Result().iVal = (ctl.*get)();
        return S_OK;
    }
    VARIANT v;
    HRESULT hr = c.PutValueAs(VT_I2, &v);
    if (SUCCEEDED(hr)) (ctl.*set)(v.iVal);
    return hr;
}

// The eleven arguments of the two exports, in their order.
struct ExportArgs {
    LONG startRec = 0, endRec = 0;
    SHORT startColumn = 0, endColumn = 0;
    LONG header = 0, stringData = 0;
    std::string book, sheet;
    LONG row = 0, col = 0, dde = 0;
};

HRESULT ReadExportArgs(DispCall& c, ExportArgs& a) {
    VARIANT v;
    HRESULT hr = S_OK;
    auto asLong = [&](UINT i, LONG& out) {
        if (SUCCEEDED(hr)) hr = c.ArgAs(i, VT_I4, &v);
        if (SUCCEEDED(hr)) out = v.lVal;
    };
    auto asShort = [&](UINT i, SHORT& out) {
        if (SUCCEEDED(hr)) hr = c.ArgAs(i, VT_I2, &v);
        if (SUCCEEDED(hr)) out = v.iVal;
    };
    auto asText = [&](UINT i, std::string& out) {
        if (SUCCEEDED(hr)) hr = c.ArgAs(i, VT_BSTR, &v);
        if (SUCCEEDED(hr)) out = v.bstrVal.str();
    };
    asLong(0, a.startRec);
    asLong(1, a.endRec);
    asShort(2, a.startColumn);
    asShort(3, a.endColumn);
    asLong(4, a.header);
    asLong(5, a.stringData);
    asText(6, a.book);
    asText(7, a.sheet);
    asLong(8, a.row);
    asLong(9, a.col);
    asLong(10, a.dde);
    return hr;
}

template <class F>
HRESULT Export(Disp& d, DispCall& c, F run) {
    ExportArgs a;
    HRESULT hr = ReadExportArgs(c, a);
    if (FAILED(hr)) return hr;
    const LONG result = run(d.Control(), a);
    c.Result().vt = VT_I4;
    c.Result().lVal = result;
    return S_OK;
}

// The six arguments of the two outputs through a form.
struct FormArgs {
    std::string command, form;
    LONG startRec = 0, endRec = 0;
    SHORT startColumn = 0, endColumn = 0;
};

template <class F>
HRESULT FormOutput(Disp& d, DispCall& c, F run) {
    FormArgs a;
    VARIANT v;
    HRESULT hr = S_OK;
    auto asText = [&](UINT i, std::string& out) {
        if (SUCCEEDED(hr)) hr = c.ArgAs(i, VT_BSTR, &v);
        if (SUCCEEDED(hr)) out = v.bstrVal.str();
    };
    asText(0, a.command);
    asText(1, a.form);
    if (SUCCEEDED(hr)) hr = c.ArgAs(2, VT_I4, &v);
    if (SUCCEEDED(hr)) a.startRec = v.lVal;
    if (SUCCEEDED(hr)) hr = c.ArgAs(3, VT_I4, &v);
    if (SUCCEEDED(hr)) a.endRec = v.lVal;
    if (SUCCEEDED(hr)) hr = c.ArgAs(4, VT_I2, &v);
    if (SUCCEEDED(hr)) a.startColumn = v.iVal;
    if (SUCCEEDED(hr)) hr = c.ArgAs(5, VT_I2, &v);
    if (SUCCEEDED(hr)) a.endColumn = v.iVal;
    if (FAILED(hr)) return hr;
    const LONG result = run(d.Control(), a);
    c.Result().vt = VT_I4;
    c.Result().lVal = result;
    return S_OK;
}

#define FN +[](Disp & d, DispCall & c) -> HRESULT

// clang-format off
const Entry kTable[] = {
    {12, "Mode", kProp, FN {
         return ShortProp(c, &CQorExcelSheetCtrl::GetMode, &CQorExcelSheetCtrl::SetMode,
                          d.Control());
     }},
    {16, "PassDataSite", kMethod, FN {
         const VARIANT* arg = c.Arg(0);
         IDispatch* data = nullptr;
         if (arg && arg->vt == VT_DISPATCH) data = arg->pdispVal;
         if (arg && arg->vt == (VT_BYREF | VT_VARIANT) && arg->pvarVal->vt == VT_DISPATCH)
             data = arg->pvarVal->pdispVal;
         d.Control().PassDataSite(data);
         return S_OK;
     }},
    {19, "ExecuteExcelOutput", kMethod, FN {
         return FormOutput(d, c, [](CQorExcelSheetCtrl& ctl, const FormArgs& a) {
             return ctl.ExecuteExcelOutput(a.command, a.form, a.startRec, a.endRec,
                                           a.startColumn, a.endColumn);
         });
     }},
    {48, "Show", kMethod, FN {
         VARIANT v;
         HRESULT hr = c.ArgAs(0, VT_I4, &v);
         if (SUCCEEDED(hr)) d.Control().Show(v.lVal ? TRUE : FALSE);
         return hr;
     }},
    {65, "ExportExcelOutput", kMethod, FN {
         return Export(d, c, [](CQorExcelSheetCtrl& ctl, const ExportArgs& a) {
             return ctl.ExportExcelOutput(a.startRec, a.endRec, a.startColumn, a.endColumn,
                                          a.header, a.stringData, a.book, a.sheet, a.row, a.col,
                                          a.dde);
         });
     }},
    {76, "MaxCommandName", kProp, FN {
         return ShortProp(c, &CQorExcelSheetCtrl::GetMaxCommandName,
                          &CQorExcelSheetCtrl::SetMaxCommandName, d.Control());
     }},
    {77, "MaxFormNum", kProp, FN {
         return ShortProp(c, &CQorExcelSheetCtrl::GetMaxFormNum,
                          &CQorExcelSheetCtrl::SetMaxFormNum, d.Control());
     }},
    {82, "ExecuteExcelOutputToFetch", kMethod, FN {
         return FormOutput(d, c, [](CQorExcelSheetCtrl& ctl, const FormArgs& a) {
             return ctl.ExecuteExcelOutputToFetch(a.command, a.form, a.startRec, a.endRec,
                                                  a.startColumn, a.endColumn);
         });
     }},
    {83, "ExportExcelOutputToFetch", kMethod, FN {
         return Export(d, c, [](CQorExcelSheetCtrl& ctl, const ExportArgs& a) {
             return ctl.ExportExcelOutputToFetch(a.startRec, a.endRec, a.startColumn,
                                                 a.endColumn, a.header, a.stringData, a.book,
                                                 a.sheet, a.row, a.col, a.dde);
         });
     }},
};
// clang-format on

}  // namespace

std::span<const Entry> CQorExcelSheetDispatch::DispTable() {
    return kTable;
}

HRESULT CQorExcelSheetDispatch::Create(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    ComPtr<CQorExcelSheetDispatch> obj(new (std::nothrow) CQorExcelSheetDispatch());
    if (!obj) return E_OUTOFMEMORY;
    return static_cast<IDispatch*>(obj.get())->QueryInterface(riid, ppv);
}

bool CQorExcelSheetDispatch::QueryExtraInterface(REFIID riid, void** ppv) {
    if (riid != exsht::DIID__DQorExcelSheet) return false;
    *ppv = static_cast<IDispatch*>(this);
    return true;
}

// The DISPID table of _DQorExcelSheet: every member by name and DISPID.
#include "exsht/exshtdisp.h"

#include <new>
#include <string>

namespace {

using Disp = CQorExcelSheetDispatch;
using Entry = DispEntry<Disp>;
// A property answers both get and put through one entry; the helpers below tell the two apart by
// flags().
constexpr WORD kProp = DISPATCH_PROPERTYGET | DISPATCH_PROPERTYPUT;
constexpr WORD kMethod = DISPATCH_METHOD;

using Ctl = CQorExcelSheetCtrl;

// The get path runs only when flags() is exactly DISPATCH_PROPERTYGET; anything else is taken as a
// put, whose value PutValueAs converts to VT_I2 before the setter sees it. A failed conversion
// returns its HRESULT and leaves the property unchanged.
HRESULT ShortProp(DispCall& c, SHORT (Ctl::*get)() const, void (Ctl::*set)(SHORT), Ctl& ctl) {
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

// As ShortProp, with VT_I4 and LONG values.
HRESULT LongProp(DispCall& c, LONG (Ctl::*get)() const, void (Ctl::*set)(LONG), Ctl& ctl) {
    if (c.flags() == DISPATCH_PROPERTYGET) {
        c.Result().vt = VT_I4;
        c.Result().lVal = (ctl.*get)();
        return S_OK;
    }
    VARIANT v;
    HRESULT hr = c.PutValueAs(VT_I4, &v);
    if (SUCCEEDED(hr)) (ctl.*set)(v.lVal);
    return hr;
}

// A non-zero value is TRUE, whatever its size.
HRESULT BoolProp(DispCall& c, BOOL (Ctl::*get)() const, void (Ctl::*set)(BOOL), Ctl& ctl) {
    // Results go out as VT_I4 holding 1 or 0: a getter returning 2 is reported as 1, and a put of
    // 5 reaches the setter as TRUE.
    if (c.flags() == DISPATCH_PROPERTYGET) {
        c.Result().vt = VT_I4;
        c.Result().lVal = (ctl.*get)() ? TRUE : FALSE;
        return S_OK;
    }
    VARIANT v;
    HRESULT hr = c.PutValueAs(VT_I4, &v);
    if (SUCCEEDED(hr)) (ctl.*set)(v.lVal ? TRUE : FALSE);
    return hr;
}

// Text crosses as a BSTR; the setter gets the string form of the converted value.
HRESULT TextProp(DispCall& c, std::string (Ctl::*get)() const, void (Ctl::*set)(const std::string&),
                 Ctl& ctl) {
    if (c.flags() == DISPATCH_PROPERTYGET) {
        c.Result().vt = VT_BSTR;
        c.Result().bstrVal = BSTR((ctl.*get)());
        return S_OK;
    }
    VARIANT v;
    HRESULT hr = c.PutValueAs(VT_BSTR, &v);
    if (SUCCEEDED(hr)) (ctl.*set)(v.bstrVal.str());
    return hr;
}

// Method results use the same VT_I4 1-or-0 shape as the boolean properties.
HRESULT Bool(DispCall& c, BOOL value) {
    c.Result().vt = VT_I4;
    c.Result().lVal = value ? TRUE : FALSE;
    return S_OK;
}

// Text results are returned as a BSTR with S_OK.
HRESULT Text(DispCall& c, const std::string& value) {
    c.Result().vt = VT_BSTR;
    c.Result().bstrVal = BSTR(value);
    return S_OK;
}

// The i-th argument as text; FAILED when it is missing or does not convert.
HRESULT TextArg(DispCall& c, UINT i, std::string& out) {
    VARIANT v;
    HRESULT hr = c.ArgAs(i, VT_BSTR, &v);
    if (SUCCEEDED(hr)) out = v.bstrVal.str();
    return hr;
}

// Takes a dispatch directly or through one by-reference VARIANT; anything else, a null argument
// included, gives nullptr, which SetQorComPtr takes as no data object.
IDispatch* ObjectArg(const VARIANT* arg) {
    if (arg && arg->vt == VT_DISPATCH) return arg->pdispVal;
    if (arg && arg->vt == (VT_BYREF | VT_VARIANT) && arg->pvarVal->vt == VT_DISPATCH)
        return arg->pvarVal->pdispVal;
    return nullptr;
}

// A COM error of the data object reaches the caller as the member's result.
template <class F>
HRESULT Guarded(F run) {
    // Only CSheetComError becomes its HRESULT; any other exception leaves this function.
    try {
        run();
        return S_OK;
    } catch (const CSheetComError& e) {
        return e.Error();
    }
}

// The eleven arguments of the two exports, in their order.
struct ExportArgs {
    // The flags are LONG so that any non-zero value can be turned into TRUE after reading.
    LONG startRec = 0, endRec = 0;
    SHORT startColumn = 0, endColumn = 0;
    LONG header = 0, stringData = 0;
    std::string book, sheet;
    LONG row = 0, col = 0, dde = 0;
};

// Reads arguments 0 to 10 in order. The first failure stays in hr and every later read is skipped,
// so the fields after it keep their defaults and that HRESULT is returned; Export then does not
// call the control.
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
    // Any non-zero flag is TRUE: the program's DDE export passes its kind
    // value (2) as the string-data flag.
    a.header = a.header ? TRUE : FALSE;
    a.stringData = a.stringData ? TRUE : FALSE;
    a.dde = a.dde ? TRUE : FALSE;
    return hr;
}

// The control is called only when every argument converted; its LONG result goes back as VT_I4 and
// the member reports S_OK whatever that result is.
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

// Same pattern as ReadExportArgs: command and form as text, records as LONG, columns as SHORT,
// with the first failure ending the reads before the control is called.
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
    // Records convert to VT_I4 and columns to VT_I2, matching the control's LONG and SHORT
    // parameters.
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

// Each handler is a lambda with no capture, which the unary plus turns into a plain function
// pointer for the table.
#define FN +[](Disp & d, DispCall & c) -> HRESULT

// Each PROP_ entry pairs Get##Name and Set##Name on the control, so every listed property needs
// both members with the matching type.
#define PROP_S(id, Name)                                                        \
    {                                                                           \
        id, #Name, kProp, FN {                                                  \
            return ShortProp(c, &Ctl::Get##Name, &Ctl::Set##Name, d.Control()); \
        }                                                                       \
    }
#define PROP_L(id, Name)                                                       \
    {                                                                          \
        id, #Name, kProp, FN {                                                 \
            return LongProp(c, &Ctl::Get##Name, &Ctl::Set##Name, d.Control()); \
        }                                                                      \
    }
#define PROP_B(id, Name)                                                       \
    {                                                                          \
        id, #Name, kProp, FN {                                                 \
            return BoolProp(c, &Ctl::Get##Name, &Ctl::Set##Name, d.Control()); \
        }                                                                      \
    }
#define PROP_T(id, Name)                                                       \
    {                                                                          \
        id, #Name, kProp, FN {                                                 \
            return TextProp(c, &Ctl::Get##Name, &Ctl::Set##Name, d.Control()); \
        }                                                                      \
    }
// DO0 runs one control call and reports S_OK; any value it returns is dropped.
#define DO0(id, Name, call)      \
    {                            \
        id, #Name, kMethod, FN { \
            d.Control().call;    \
            return S_OK;         \
        }                        \
    }
// BOOL0 returns an expression of the control as the 1-or-0 result.
#define BOOL0(id, Name, expr)                 \
    {                                         \
        id, #Name, kMethod, FN {              \
            return Bool(c, d.Control().expr); \
        }                                     \
    }
// BOOL1 and BOOL2 read one or two text arguments; a failed conversion is returned and the member
// is not called.
#define BOOL1(id, Name, Member)                                      \
    {                                                                \
        id, #Name, kMethod, FN {                                     \
            std::string a;                                           \
            HRESULT hr = TextArg(c, 0, a);                           \
            return FAILED(hr) ? hr : Bool(c, d.Control().Member(a)); \
        }                                                            \
    }
#define BOOL2(id, Name, Member)                                         \
    {                                                                   \
        id, #Name, kMethod, FN {                                        \
            std::string a, b;                                           \
            HRESULT hr = TextArg(c, 0, a);                              \
            if (SUCCEEDED(hr)) hr = TextArg(c, 1, b);                   \
            return FAILED(hr) ? hr : Bool(c, d.Control().Member(a, b)); \
        }                                                               \
    }

// clang-format off
const Entry kTable[] = {
    PROP_T(1, Bookname),
    PROP_T(2, Sheetname),
    PROP_L(3, StartRow),
    PROP_L(4, StartColumn),
    PROP_B(5, Header),
    PROP_B(6, PagebreakHeader),
    PROP_B(7, FormatEffect),
    PROP_B(8, InsPagebreak),
    PROP_L(9, RecordsOfPage),
    PROP_S(10, Output),
    PROP_L(11, BorderType),
    PROP_S(12, Mode),
    {13, "QorComPtr", kProp, FN {
         if (c.flags() == DISPATCH_PROPERTYGET) {
             // The get returns the data object with an added reference for the caller to release;
             // with no data object the result is VT_DISPATCH holding null.
             IVantorData* data = d.Control().GetVantorData();
             c.Result().vt = VT_DISPATCH;
             c.Result().pdispVal = data;
             if (data) data->AddRef();
             return S_OK;
         }
         return Guarded([&] { d.Control().SetQorComPtr(ObjectArg(c.PutValue())); });
     }},
    PROP_T(14, SubtotalString),
    PROP_T(15, GrandtotalString),
    {16, "PassDataSite", kMethod, FN {
         return Guarded([&] { d.Control().PassDataSite(ObjectArg(c.Arg(0))); });
     }},
    BOOL1(17, BeginEditForm, BeginEditForm),
    BOOL0(18, EndEditForm, EndEditForm()),
    {19, "ExecuteExcelOutput", kMethod, FN {
         return FormOutput(d, c, [](CQorExcelSheetCtrl& ctl, const FormArgs& a) {
             // FormOutput has already converted all six arguments, so this lambda only forwards
             // them.
             return ctl.ExecuteExcelOutput(a.command, a.form, a.startRec, a.endRec,
                                           a.startColumn, a.endColumn);
         });
     }},
    // The sheet window's commands on its selection.
    DO0(20, SetAlignLeft, Arrange(0)),
    DO0(21, SetAlignRight, Arrange(1)),
    DO0(22, SetAlignTop, Arrange(2)),
    DO0(23, SetAlignBottom, Arrange(3)),
    DO0(24, SetAlignWidth, Arrange(4)),
    DO0(25, SetAlignHeight, Arrange(5)),
    BOOL0(26, QueryClose, QueryClose()),
    DO0(27, TestExec, TestExec()),
    DO0(28, SetAlignWidthHeight, Arrange(6)),
    BOOL0(29, Undo, Undo()),
    BOOL0(30, Redo, Redo()),
    BOOL0(31, CanUndo, CanUndo()),
    BOOL0(32, CanRedo, CanRedo()),
    {33, "Cut", kMethod, FN { return Bool(c, TRUE); }},
    {34, "Copy", kMethod, FN { return Bool(c, TRUE); }},
    {35, "Paste", kMethod, FN { return Bool(c, TRUE); }},
    DO0(36, EditExcelForm, EditExcelForm()),
    DO0(37, EndEditExcelForm, EndEditForm()),
    {38, "PassCommandFormName", kMethod, FN {
         std::string command, form;
         HRESULT hr = TextArg(c, 0, command);
         if (SUCCEEDED(hr)) hr = TextArg(c, 1, form);
         if (SUCCEEDED(hr)) d.Control().PassCommandFormName(command, form);
         return hr;
     }},
    {39, "GetUndoString", kMethod, FN { return Text(c, d.Control().GetUndoString()); }},
    {40, "GetRedoString", kMethod, FN { return Text(c, d.Control().GetRedoString()); }},
    {41, "CanCut", kMethod, FN { return Bool(c, FALSE); }},
    {42, "CanCopy", kMethod, FN { return Bool(c, FALSE); }},
    {43, "CanPaste", kMethod, FN { return Bool(c, FALSE); }},
    BOOL0(44, CanDelete, CanDelete()),
    DO0(45, SelectAll, SelectAll()),
    DO0(46, Delete, DeleteSelection()),
    {47, "Initialize", kMethod, FN { return S_OK; }},
    {48, "Show", kMethod, FN {
         VARIANT v;
         HRESULT hr = c.ArgAs(0, VT_I4, &v);
         if (FAILED(hr)) return hr;
         return Guarded([&] { d.Control().Show(v.lVal ? TRUE : FALSE); });
     }},
    DO0(49, FormRegister, FormRegister()),
    BOOL0(50, CanFormRegister, CanFormRegister()),
    DO0(51, FormDelete, FormDelete()),
    BOOL0(52, CanFormDelete, CanFormDelete()),
    BOOL2(53, CheckNewFormName, CheckNewFormName),
    BOOL0(54, CanFormRegisterAs, CanFormRegisterAs()),
    {55, "FormRegisterAs", kMethod, FN {
         std::string name;
         HRESULT hr = TextArg(c, 0, name);
         if (SUCCEEDED(hr)) d.Control().FormRegisterAs(name);
         return hr;
     }},
    {56, "FormNew", kMethod, FN {
         std::string command;
         HRESULT hr = TextArg(c, 0, command);
         if (SUCCEEDED(hr)) d.Control().FormNew(command);
         return hr;
     }},
    {57, "GetCurrentCommandName", kMethod, FN {
         std::string s;
         d.Control().GetCurrentCmdName(s);
         return Text(c, s);
     }},
    BOOL0(58, IsCurrentFormModified, CanFormRegister()),
    {59, "FormOpen", kMethod, FN {
         std::string command, form;
         HRESULT hr = TextArg(c, 0, command);
         if (SUCCEEDED(hr)) hr = TextArg(c, 1, form);
         if (SUCCEEDED(hr)) d.Control().FormOpen(command, form);
         return hr;
     }},
    BOOL1(60, CanFormNew, CanFormNew),
    BOOL0(61, CanTest, CanTest()),
    BOOL0(62, CanArrangePosition, GetSelectedCount() > 1),
    BOOL0(63, CanArrangeSize, GetSelectedCount() > 1),
    {64, "OpenCsvFile", kMethod, FN {
         std::string book, sheet, csv;
         VARIANT row, qualifier;
         HRESULT hr = TextArg(c, 0, book);
         if (SUCCEEDED(hr)) hr = TextArg(c, 1, sheet);
         if (SUCCEEDED(hr)) hr = TextArg(c, 2, csv);
         if (SUCCEEDED(hr)) hr = c.ArgAs(3, VT_I2, &row);
         if (SUCCEEDED(hr)) hr = c.ArgAs(4, VT_I2, &qualifier);
         if (FAILED(hr)) return hr;
         return Bool(c, d.Control().OpenCsvFile(book, sheet, csv, row.iVal, qualifier.iVal));
     }},
    {65, "ExportExcelOutput", kMethod, FN {
         return Export(d, c, [](CQorExcelSheetCtrl& ctl, const ExportArgs& a) {
             // The flags reach the control as 0 or 1 whatever the caller passed: a string-data
             // flag of 2 arrives as TRUE.
             return ctl.ExportExcelOutput(a.startRec, a.endRec, a.startColumn, a.endColumn,
                                          a.header, a.stringData, a.book, a.sheet, a.row, a.col,
                                          a.dde);
         });
     }},
    DO0(66, SetupFormProperty, SetupFormProperty()),
    BOOL0(67, CanSetupFormProperty, HasCurrentForm()),
    {68, "GetEditFormName", kMethod, FN {
         std::string s;
         d.Control().GetCurrentFormName(s);
         return Text(c, s);
     }},
    BOOL0(69, CanAllSelect, CanAllSelect()),
    BOOL0(70, IsFormEnabled, HasCurrentForm()),
    BOOL0(71, CanOpenProperty, CanOpenProperty()),
    BOOL2(72, RenameCommand, RenameCommand),
    PROP_B(73, ClearSheet),
    PROP_B(74, ExitExcel),
    PROP_B(75, ClearFormat),
    PROP_S(76, MaxCommandName),
    PROP_S(77, MaxFormNum),
    PROP_B(78, NotMergeCell),
    PROP_B(79, AllPageApply),
    PROP_B(80, OutputCondition),
    PROP_T(81, ConditionSheetName),
    {82, "ExecuteExcelOutputToFetch", kMethod, FN {
         return FormOutput(d, c, [](CQorExcelSheetCtrl& ctl, const FormArgs& a) {
             // Same argument shape as ExecuteExcelOutput; only the control call differs.
             return ctl.ExecuteExcelOutputToFetch(a.command, a.form, a.startRec, a.endRec,
                                                  a.startColumn, a.endColumn);
         });
     }},
    {83, "ExportExcelOutputToFetch", kMethod, FN {
         return Export(d, c, [](CQorExcelSheetCtrl& ctl, const ExportArgs& a) {
             // The same eleven arguments as ExportExcelOutput, with the flags already turned into
             // TRUE or FALSE.
             return ctl.ExportExcelOutputToFetch(a.startRec, a.endRec, a.startColumn,
                                                 a.endColumn, a.header, a.stringData, a.book,
                                                 a.sheet, a.row, a.col, a.dde);
         });
     }},
    PROP_B(84, CreateTable),
    PROP_L(85, RepeatX),
    PROP_L(86, LinesOfPage),
    PROP_B(87, PageCopy),
    PROP_T(88, SaveBookFilename),
    DO0(-552, AboutBox, AboutBox()),
};
// clang-format on
#undef PROP_S
#undef PROP_L
#undef PROP_B
#undef PROP_T
#undef DO0
#undef BOOL0
#undef BOOL1
#undef BOOL2

}  // namespace

// The span covers the whole table, including the AboutBox entry at its end with its negative
// DISPID.
std::span<const Entry> CQorExcelSheetDispatch::DispTable() {
    return kTable;
}

HRESULT CQorExcelSheetDispatch::Create(REFIID riid, void** ppv) {
    // *ppv is cleared first, so the caller sees null on every failure path after this check.
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // The nothrow form of new turns a failed allocation into E_OUTOFMEMORY instead of an
    // exception.
    ComPtr<CQorExcelSheetDispatch> obj(new (std::nothrow) CQorExcelSheetDispatch());
    if (!obj) return E_OUTOFMEMORY;
    return static_cast<IDispatch*>(obj.get())->QueryInterface(riid, ppv);
}

bool CQorExcelSheetDispatch::QueryExtraInterface(REFIID riid, void** ppv) {
    // Any other interface id returns false and leaves *ppv untouched.
    if (riid != exsht::DIID__DQorExcelSheet) return false;
    *ppv = static_cast<IDispatch*>(this);
    return true;
}

CQorExcelSheetDispatch::~CQorExcelSheetDispatch() {
    // The window was built over *ctrl_, so it is torn down here with the dispatch object.
    DestroyControlWindow();
}

HRESULT CQorExcelSheetDispatch::CreateControlWindow(CWnd* parent, UINT id, LONG x, LONG y, LONG cx,
                                                    LONG cy) {
    // A second create while a live window exists fails with E_UNEXPECTED; a wrapper whose window
    // is already gone is replaced.
    if (wnd_ && wnd_->GetSafeHwnd()) return E_UNEXPECTED;
    wnd_ = std::make_unique<CQorExcelSheetWnd>(*ctrl_);
    // Hidden until the container shows it.
    if (!wnd_->Create(WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, CRect(x, y, x + cx, y + cy),
                      parent, id)) {
        // A failed Create leaves no wrapper, so GetControlWindow gives null and a later create may
        // try again.
        wnd_.reset();
        return E_FAIL;
    }
    return S_OK;
}

CWnd* CQorExcelSheetDispatch::GetControlWindow() {
    // Null both before creation and after the window was destroyed by other means than
    // DestroyControlWindow.
    return wnd_ && wnd_->GetSafeHwnd() ? wnd_.get() : nullptr;
}

// Also works with no window and returns S_OK; the wrapper is dropped even when its handle is
// already gone.
HRESULT CQorExcelSheetDispatch::DestroyControlWindow() {
    if (wnd_ && wnd_->GetSafeHwnd()) wnd_->DestroyWindow();
    wnd_.reset();
    return S_OK;
}

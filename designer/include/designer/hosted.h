/*
 * The designer reaches each hosted control through a HostedObject, which pairs a LateBound wrapper
 * of the control's IDispatch with an optional HostedWindow. Each typed member of a subclass packs
 * its arguments into VARIANTs with the Arg helpers, passes the member name as a string to Get, Put
 * or Invoke, and turns the answer back into a C++ value with FromVariant through GetAs or
 * InvokeAs. Most of the members are generated by the three DESIGNER_HOSTED macros, which are
 * undefined again at the end of the namespace so that they do not leak into includers. Window
 * calls go to the HostedWindow and do nothing when none was given, as with web files and pages.
 */
#pragma once
// The controls the designer hosts (the grid, the form control, the
// spreadsheet control) and the web documents it opens, as the designer calls
// them: late, by member name, through their dispatch interfaces, as a
// container calls the controls it embeds. Each class lists the members the
// designer uses with their types; Invoke reaches any other member.
#include <initializer_list>
#include <string_view>

#include "com/latebound.h"
#include "designer/dvantor.h"
#include "ui/types.h"

namespace designer {

// Child ids of the hosted controls; events come back tagged with them.
inline constexpr UINT kGridChildId = 1003;
inline constexpr UINT kFormChildId = 1004;
inline constexpr UINT kExcelChildId = 1005;

// The window of a hosted control, as the designer moves, shows and hides it.
class HostedWindow {
  public:
    // Virtual so that an implementation can be destroyed through a HostedWindow pointer.
    virtual ~HostedWindow() = default;
    virtual void MoveWindow(const CRect& rect, BOOL repaint) = 0;
    virtual void ShowWindow(BOOL show) = 0;
    // Repaints the whole window at once.
    virtual void RedrawWindow() = 0;
};

// Values in and out of VARIANTs.
VARIANT ArgShort(SHORT v);
VARIANT ArgLong(LONG v);
VARIANT ArgColor(OLE_COLOR v);
VARIANT ArgText(const BSTR& v);
VARIANT ArgObject(IDispatch* v);  // VT_DISPATCH, null allowed
// The pointed-to LONG must stay alive until the call returns, since the callee writes through it;
// GetSelectCell relies on this to fill four outputs in one call.
VARIANT ArgLongRef(LONG* v);      // VT_BYREF | VT_I4: the callee writes it
// Converts a result; an empty result (a member that gave nothing) is 0, ""
// or none.
HRESULT FromVariant(const VARIANT& v, SHORT* out);
HRESULT FromVariant(const VARIANT& v, LONG* out);
HRESULT FromVariant(const VARIANT& v, ULONG* out);
HRESULT FromVariant(const VARIANT& v, BSTR* out);
HRESULT FromVariant(const VARIANT& v, IDispatch** out);

// The base of every hosted wrapper: late-bound dispatch calls plus forwarding of window
// operations.
class HostedObject {
  public:
    // A default-built object holds no dispatch and no window, so operator bool is false and the
    // window calls are no-ops.
    HostedObject() = default;
    // The window pointer is borrowed, not owned: nothing here deletes it, so the caller must keep
    // it alive while the object may still move, show or hide it.
    explicit HostedObject(ComPtr<IDispatch> object, HostedWindow* window = nullptr)
        : late_(std::move(object)), window_(window) {}

    // Tests the wrapped LateBound, so a caller can check whether a control was attached before
    // calling its members.
    explicit operator bool() const { return static_cast<bool>(late_); }
    IDispatch* Dispatch() const { return late_.get(); }

    // Each window call checks window_ first, so an object built without a window ignores moves,
    // shows and redraws without any error.
    void MoveWindow(const CRect& rect, BOOL repaint) const {
        if (window_) window_->MoveWindow(rect, repaint);
    }
    void ShowWindow(BOOL show) const {
        if (window_) window_->ShowWindow(show);
    }
    void RedrawWindow() const {
        if (window_) window_->RedrawWindow();
    }

    HRESULT Get(std::string_view name, VARIANT* out) { return late_.Get(name, out); }
    // The args, when given, are extra arguments sent with the value, which lets a caller put an
    // indexed property; PutImage uses this.
    HRESULT Put(std::string_view name, const VARIANT& value,
                std::initializer_list<VARIANT> args = {}) {
        return late_.Put(name, value, args);
    }
    // A null result discards whatever the member answers.
    HRESULT Invoke(std::string_view name, std::initializer_list<VARIANT> args = {},
                   VARIANT* result = nullptr) {
        return late_.Call(name, args, result);
    }
    template <class T>
    HRESULT GetAs(std::string_view name, T* out) {
        // The VARIANT starts uninitialised and is filled by late_.Get; it is read only when the
        // get succeeds.
        VARIANT v;
        HRESULT hr = late_.Get(name, &v);
        // A failed get returns its own HRESULT without converting; otherwise the result is
        // whatever FromVariant returns. For example, get_MaxCommandName calls
        // GetAs("MaxCommandName", SHORT*), and an empty answer yields 0.
        return FAILED(hr) ? hr : FromVariant(v, out);
    }
    template <class T>
    HRESULT InvokeAs(std::string_view name, std::initializer_list<VARIANT> args, T* out) {
        // A result slot is always passed to the call, even when the caller wants no result.
        VARIANT v;
        HRESULT hr = late_.Call(name, args, &v);
        // When out is null the call's HRESULT is returned and no conversion is attempted; this is
        // what lets every DESIGNER_HOSTED_CALL0 member default its result to nullptr.
        return FAILED(hr) || !out ? hr : FromVariant(v, out);
    }

  private:
    LateBound late_;
    HostedWindow* window_ = nullptr;
};

// Generates a get_ and put_ pair whose member-name string is the stringized identifier, so the C++
// name must match the control's member name exactly. For example, DESIGNER_HOSTED_PROP(Direction,
// SHORT, ArgShort) gives get_Direction, which calls GetAs("Direction", out), and put_Direction,
// which calls Put("Direction", ArgShort(v)).
#define DESIGNER_HOSTED_PROP(Name, T, Arg) \
    HRESULT get_##Name(T* out) {           \
        return GetAs(#Name, out);          \
    }                                      \
    HRESULT put_##Name(T v) {              \
        return Put(#Name, Arg(v));         \
    }
// The put-only form, for members that the designer writes but never reads back.
#define DESIGNER_HOSTED_PUT(Name, T, Arg) \
    HRESULT put_##Name(T v) {             \
        return Put(#Name, Arg(v));        \
    }
// A call with no arguments whose LONG answer is optional.
#define DESIGNER_HOSTED_CALL0(Name)         \
    HRESULT Name(LONG* result = nullptr) {  \
        return InvokeAs(#Name, {}, result); \
    }

// The result grid (child 1003).
// The colours of the grid's modes and record kinds, as the control's
// properties hold them.
struct GridColours {
    // Every colour defaults to 0, so any member left unset is sent as colour 0.
    OLE_COLOR select = 0;
    OLE_COLOR insert = 0;
    OLE_COLOR remove = 0;
    OLE_COLOR update = 0;
    OLE_COLOR selectRecord = 0;
    OLE_COLOR insertRecord = 0;
    OLE_COLOR deleteRecord = 0;
    OLE_COLOR updateRecord = 0;
};

// The result grid's wrapper; the typed members below are the only grid members that the designer
// calls by name.
class SheetControl : public HostedObject {
  public:
    using HostedObject::HostedObject;

    // Every colour of the set, mode colours first.
    void PutColours(const GridColours& colours);

    // Sent as VT_DISPATCH, so a null data site is passed through as-is.
    DESIGNER_HOSTED_PUT(VantorDataSite, IDispatch*, ArgObject)
    DESIGNER_HOSTED_PROP(MaxCommandName, SHORT, ArgShort)
    DESIGNER_HOSTED_PUT(SelectModeColor, OLE_COLOR, ArgColor)
    DESIGNER_HOSTED_PUT(InsertModeColor, OLE_COLOR, ArgColor)
    DESIGNER_HOSTED_PUT(DeleteModeColor, OLE_COLOR, ArgColor)
    DESIGNER_HOSTED_PUT(UpdateModeColor, OLE_COLOR, ArgColor)
    DESIGNER_HOSTED_PUT(SelectRecordColor, OLE_COLOR, ArgColor)
    DESIGNER_HOSTED_PUT(InsertRecordColor, OLE_COLOR, ArgColor)
    DESIGNER_HOSTED_PUT(DeleteRecordColor, OLE_COLOR, ArgColor)
    DESIGNER_HOSTED_PUT(UpdateRecordColor, OLE_COLOR, ArgColor)
    DESIGNER_HOSTED_PUT(WarningRecordColor, OLE_COLOR, ArgColor)
    DESIGNER_HOSTED_PROP(AdjustColumnWidthType, SHORT, ArgShort)
    DESIGNER_HOSTED_PROP(Direction, SHORT, ArgShort)
    DESIGNER_HOSTED_PROP(SheetTextColor, OLE_COLOR, ArgColor)
    DESIGNER_HOSTED_PROP(SheetBackColor, OLE_COLOR, ArgColor)
    DESIGNER_HOSTED_PROP(Ketakugiri, LONG, ArgLong)
    DESIGNER_HOSTED_PROP(SQLMode, SHORT, ArgShort)
    DESIGNER_HOSTED_PUT(CopyOnNewRecord, LONG, ArgLong)
    DESIGNER_HOSTED_PUT(Font, IDispatch*, ArgObject)

    DESIGNER_HOSTED_CALL0(Initialize)
    DESIGNER_HOSTED_CALL0(SetColumnInfo)
    HRESULT SetCommandName(const BSTR& name) { return Invoke("SetCommandName", {ArgText(name)}); }
    // The record count goes in as VT_I4; the grid's answer is converted only when result is
    // non-null.
    HRESULT SetRecordCount(LONG n, LONG* result = nullptr) {
        return InvokeAs("SetRecordCount", {ArgLong(n)}, result);
    }
    HRESULT Show(LONG show) { return Invoke("Show", {ArgLong(show)}); }
    HRESULT MoveToRecord(LONG n, LONG* result = nullptr) {
        return InvokeAs("MoveToRecord", {ArgLong(n)}, result);
    }
    // The column comes before the row, matching the order of the two arguments the grid receives.
    HRESULT SetCurrentPos(LONG column, LONG row) {
        return Invoke("SetCurrentPos", {ArgLong(column), ArgLong(row)});
    }
    HRESULT SetUpdateFlag(LONG flag) { return Invoke("SetUpdateFlag", {ArgLong(flag)}); }
    DESIGNER_HOSTED_CALL0(SetUndecidedData)
    DESIGNER_HOSTED_CALL0(MarkInsertRecord)
    DESIGNER_HOSTED_CALL0(MarkDeleteRecord)
    DESIGNER_HOSTED_CALL0(HideRecord)
    DESIGNER_HOSTED_CALL0(InPlaceEdit)
    DESIGNER_HOSTED_CALL0(ShowColumnItemList)
    DESIGNER_HOSTED_CALL0(MoveToFirstItem)
    DESIGNER_HOSTED_CALL0(MoveToLastItem)
    DESIGNER_HOSTED_CALL0(IsMultiSelected)
    HRESULT GetCurrentText(BSTR* text) { return InvokeAs("GetCurrentText", {}, text); }
    // Editing commands; the Can members answer FALSE where the command does
    // not apply.
    DESIGNER_HOSTED_CALL0(Undo)
    DESIGNER_HOSTED_CALL0(Redo)
    DESIGNER_HOSTED_CALL0(CanCut)
    DESIGNER_HOSTED_CALL0(Cut)
    DESIGNER_HOSTED_CALL0(CanCopy)
    DESIGNER_HOSTED_CALL0(Copy)
    DESIGNER_HOSTED_CALL0(CanPaste)
    DESIGNER_HOSTED_CALL0(Paste)
    DESIGNER_HOSTED_CALL0(CanDelete)
    DESIGNER_HOSTED_CALL0(Delete)
    DESIGNER_HOSTED_CALL0(SelectAll)
    // The selected range: its first and last column and record.
    HRESULT GetSelectCell(LONG* startColumn, LONG* startRow, LONG* endColumn, LONG* endRow) {
        // Sends four by-reference VT_I4 arguments that point at the caller's LONGs; the grid
        // writes the range into them during the call, and the call's own result is discarded.
        return Invoke("GetSelectCell", {ArgLongRef(startColumn), ArgLongRef(startRow),
                                        ArgLongRef(endColumn), ArgLongRef(endRow)});
    }
};

// The form control (child 1004).
class FormControl : public HostedObject {
  public:
    using HostedObject::HostedObject;

    // The form control takes three separate data sites, each passed as a dispatch object.
    DESIGNER_HOSTED_PUT(VantorDataSite, IDispatch*, ArgObject)
    DESIGNER_HOSTED_PUT(CommandFileDataSite, IDispatch*, ArgObject)
    DESIGNER_HOSTED_PUT(CommandInfoDataSite, IDispatch*, ArgObject)
    DESIGNER_HOSTED_PROP(MaxCommandName, SHORT, ArgShort)
    DESIGNER_HOSTED_PROP(MaxFormNum, SHORT, ArgShort)
    DESIGNER_HOSTED_PUT(ColorSelect, OLE_COLOR, ArgColor)
    DESIGNER_HOSTED_PUT(ColorInsert, OLE_COLOR, ArgColor)
    DESIGNER_HOSTED_PUT(ColorDelete, OLE_COLOR, ArgColor)
    DESIGNER_HOSTED_PUT(ColorUpdate, OLE_COLOR, ArgColor)
    DESIGNER_HOSTED_PUT(SelectRecordColor, OLE_COLOR, ArgColor)
    DESIGNER_HOSTED_PUT(InsertRecordColor, OLE_COLOR, ArgColor)
    DESIGNER_HOSTED_PUT(DeleteRecordColor, OLE_COLOR, ArgColor)
    DESIGNER_HOSTED_PUT(UpdateRecordColor, OLE_COLOR, ArgColor)
    DESIGNER_HOSTED_PUT(WarningRecordColor, OLE_COLOR, ArgColor)
    DESIGNER_HOSTED_PUT(CopyOnNewRecord, LONG, ArgLong)
    DESIGNER_HOSTED_PUT(DateFormat, const BSTR&, ArgText)
    DESIGNER_HOSTED_PUT(DefaultFormFont, IDispatch*, ArgObject)
    DESIGNER_HOSTED_PROP(SQLMode, SHORT, ArgShort)
    DESIGNER_HOSTED_PROP(Mode, SHORT, ArgShort)
    DESIGNER_HOSTED_PUT(CommandName, const BSTR&, ArgText)
    DESIGNER_HOSTED_PUT(FormName, const BSTR&, ArgText)

    // An element default or the selected elements' setting (the members of
    // DVANTOR_FORM_DEFAULTS): a property, or a pair of Get/Set methods.
    HRESULT GetSetting(bool pair, std::string_view member, VARIANT* out);
    // pair picks the form: false reads or writes the member as a property, true uses the Get/Set
    // method pair named by the member.
    HRESULT PutSetting(bool pair, std::string_view member, const VARIANT& value);
    // ImageSelect, ImageInsert, ImageDelete, ImageUpdate: the flag, then the path.
    HRESULT PutImage(std::string_view member, LONG flag, const BSTR& path) {
        // The flag travels as the extra property argument and the path as the value. For example,
        // PutImage("ImageInsert", 1, path) puts path into ImageInsert indexed by 1.
        return Put(member, ArgText(path), {ArgLong(flag)});
    }

    DESIGNER_HOSTED_CALL0(ReportSpool)
    HRESULT Show(LONG show) { return Invoke("Show", {ArgLong(show)}); }
    HRESULT SetUpdateFlag(LONG flag) { return Invoke("SetUpdateFlag", {ArgLong(flag)}); }
    DESIGNER_HOSTED_CALL0(SetUndecidedData)
    HRESULT MoveToRecord(LONG n, LONG* result = nullptr) {
        return InvokeAs("MoveToRecord", {ArgLong(n)}, result);
    }
    HRESULT SetCurrentPos(LONG column, LONG row) {
        return Invoke("SetCurrentPos", {ArgLong(column), ArgLong(row)});
    }
    DESIGNER_HOSTED_CALL0(MarkInsertRecord)
    DESIGNER_HOSTED_CALL0(MarkDeleteRecord)
    DESIGNER_HOSTED_CALL0(HideRecord)
    HRESULT GetCurrentText(BSTR* text) { return InvokeAs("GetCurrentText", {}, text); }
    DESIGNER_HOSTED_CALL0(QueryClose)
    HRESULT FormOpen(const BSTR& command, const BSTR& form) {
        return Invoke("FormOpen", {ArgText(command), ArgText(form)});
    }
    // The command is passed as a dispatch object, and the form's answer is converted to a SHORT.
    HRESULT ShowVariableItemForm(IDispatch* command, SHORT* result) {
        return InvokeAs("ShowVariableItemForm", {ArgObject(command)}, result);
    }
    // Both names are sent as text; the LONG answer is converted only when result is non-null.
    HRESULT RenameCommand(const BSTR& oldName, const BSTR& newName, LONG* result) {
        return InvokeAs("RenameCommand", {ArgText(oldName), ArgText(newName)}, result);
    }
};

// The spreadsheet output control (child 1005).
class ExcelSheetControl : public HostedObject {
  public:
    using HostedObject::HostedObject;

    // The data site goes in through a method call here, unlike the VantorDataSite property of the
    // grid and the form control.
    HRESULT PassDataSite(IDispatch* data) { return Invoke("PassDataSite", {ArgObject(data)}); }
    DESIGNER_HOSTED_PROP(MaxCommandName, SHORT, ArgShort)
    DESIGNER_HOSTED_PROP(MaxFormNum, SHORT, ArgShort)
    DESIGNER_HOSTED_PROP(Mode, SHORT, ArgShort)
    HRESULT Show(LONG show) { return Invoke("Show", {ArgLong(show)}); }
    DESIGNER_HOSTED_CALL0(QueryClose)
    DESIGNER_HOSTED_CALL0(EndEditForm)
    // Output of the result set, through a spreadsheet form of the command or
    // without one; the ToFetch forms while rows are still being fetched
    // answer the record count.
    HRESULT ExecuteExcelOutput(const BSTR& command, const BSTR& form, LONG startRecord,
                               LONG endRecord, LONG startColumn, LONG endColumn,
                               LONG* result = nullptr) {
        // Sends six arguments in this order: command, form, first and last record, then first and
        // last column.
        return InvokeAs("ExecuteExcelOutput",
                        {ArgText(command), ArgText(form), ArgLong(startRecord), ArgLong(endRecord),
                         ArgLong(startColumn), ArgLong(endColumn)},
                        result);
    }
    HRESULT ExecuteExcelOutputToFetch(const BSTR& command, const BSTR& form, LONG startRecord,
                                      LONG endRecord, LONG startColumn, LONG endColumn,
                                      LONG* result = nullptr) {
        return InvokeAs("ExecuteExcelOutputToFetch",
                        {ArgText(command), ArgText(form), ArgLong(startRecord), ArgLong(endRecord),
                         ArgLong(startColumn), ArgLong(endColumn)},
                        result);
    }
    // Sends eleven arguments in the order of the parameters, the ranges first, then the header and
    // string flags, the book and sheet names, the output cell and the DDE flag.
    HRESULT ExportExcelOutput(LONG startRecord, LONG endRecord, LONG startColumn, LONG endColumn,
                              LONG header, LONG stringData, const BSTR& book, const BSTR& sheet,
                              LONG outputRow, LONG outputColumn, LONG dde, LONG* result = nullptr) {
        return InvokeAs("ExportExcelOutput",
                        {ArgLong(startRecord), ArgLong(endRecord), ArgLong(startColumn),
                         ArgLong(endColumn), ArgLong(header), ArgLong(stringData), ArgText(book),
                         ArgText(sheet), ArgLong(outputRow), ArgLong(outputColumn), ArgLong(dde)},
                        result);
    }
    // Takes the same arguments as ExportExcelOutput; only the member name differs.
    HRESULT ExportExcelOutputToFetch(LONG startRecord, LONG endRecord, LONG startColumn,
                                     LONG endColumn, LONG header, LONG stringData, const BSTR& book,
                                     const BSTR& sheet, LONG outputRow, LONG outputColumn, LONG dde,
                                     LONG* result = nullptr) {
        return InvokeAs("ExportExcelOutputToFetch",
                        {ArgLong(startRecord), ArgLong(endRecord), ArgLong(startColumn),
                         ArgLong(endColumn), ArgLong(header), ArgLong(stringData), ArgText(book),
                         ArgText(sheet), ArgLong(outputRow), ArgLong(outputColumn), ArgLong(dde)},
                        result);
    }
    HRESULT FormOpen(const BSTR& command, const BSTR& form) {
        return Invoke("FormOpen", {ArgText(command), ArgText(form)});
    }
    HRESULT RenameCommand(const BSTR& oldName, const BSTR& newName, LONG* result) {
        return InvokeAs("RenameCommand", {ArgText(oldName), ArgText(newName)}, result);
    }
};

// A web document or menu-macro file (IQorWebFile) and its pages (IPage).
class WebFile : public HostedObject {
  public:
    using HostedObject::HostedObject;
    // readOnly is sent as a LONG flag, and the answer is converted only when result is non-null.
    HRESULT OpenDocument(const BSTR& path, LONG readOnly, LONG* result) {
        return InvokeAs("OpenDocument", {ArgText(path), ArgLong(readOnly)}, result);
    }
    DESIGNER_HOSTED_CALL0(Close)
    HRESULT IsVantorMacro(const BSTR& path, LONG* result) {
        return InvokeAs("IsVantorMacro", {ArgText(path)}, result);
    }
    HRESULT IsIncludeCommandFile(const BSTR& path, LONG* result) {
        return InvokeAs("IsIncludeCommandFile", {ArgText(path)}, result);
    }
    // Loads the command file the macro file holds into the object.
    HRESULT OpenInnerCommandFile(const BSTR& path, IDispatch* file, LONG readOnly, LONG* result) {
        return InvokeAs("OpenInnerCommandFile", {ArgText(path), ArgObject(file), ArgLong(readOnly)},
                        result);
    }
    // The kind comes back as a SHORT.
    HRESULT GetFileDBKind(const BSTR& path, SHORT* kind) {
        return InvokeAs("GetFileDBKind", {ArgText(path)}, kind);
    }
    // Pages come back as bare IDispatch pointers, which a WebPage can wrap to read their ID, title
    // and output type.
    HRESULT GetRootItem(IDispatch** page) { return InvokeAs("GetRootItem", {}, page); }
    HRESULT GetItem(LONG id, IDispatch** page) { return InvokeAs("GetItem", {ArgLong(id)}, page); }
    // Given a page's ID, this answers the page that follows it, so a caller walks the pages by
    // passing each page's ID into the next call.
    HRESULT GetNextSiblingItem(LONG id, IDispatch** page) {
        return InvokeAs("GetNextSiblingItem", {ArgLong(id)}, page);
    }
};

// Read-only access to a page: it has three getters and no setters.
class WebPage : public HostedObject {
  public:
    using HostedObject::HostedObject;
    HRESULT get_ID(LONG* id) { return GetAs("ID", id); }
    HRESULT get_Title(BSTR* title) { return GetAs("Title", title); }
    HRESULT get_OutputType(SHORT* type) { return GetAs("OutputType", type); }
};

#undef DESIGNER_HOSTED_PROP
#undef DESIGNER_HOSTED_PUT
#undef DESIGNER_HOSTED_CALL0

}  // namespace designer

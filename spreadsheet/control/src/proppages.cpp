/*
 * Backs the control's property pages, each of which binds a table of dialog controls to properties
 * of the control read and written by name through IDispatch. A page loads all its values as text
 * on first activation, keeps them in m_values keyed by control id, and runs its OnChanged rules
 * whenever a value is set or clicked, so dependent controls are enabled, cleared or trimmed.
 * OnApply validates, then writes text fields as strings and every other kind as an integer. The
 * general, output and border pages supply their tables, enable rules and range checks.
 */
#include "exsht/proppages.h"

#include <algorithm>
#include <charconv>

#include "com/latebound.h"
#include "exsht/exshtctrl.h"
#include "text/encoding.h"
#include "ui/constants.h"
#include "ui/msgbox.h"

namespace exsht {

// Builds the warning that CheckRange shows, naming both limits.
std::string RangeMessage(int low, int high) {
    return std::to_string(low) + " から " + std::to_string(high) +
           " までの整数を入力してください。";
}

namespace {

using K = PageFieldKind;

// In the pages' exchange order.
constexpr PageField kGeneralFields[] = {
    {222, "Bookname", K::Text},         {214, "Header", K::Check},
    {241, "PagebreakHeader", K::Check}, {205, "Sheetname", K::Text},
    {211, "StartColumn", K::Integer},   {209, "StartRow", K::Integer},
    {242, "FormatEffect", K::Check},    {251, "ClearSheet", K::Check},
    {253, "ClearFormat", K::Check},     {266, "NotMergeCell", K::Check},
    {268, "AllPageApply", K::Check},    {206, "ConditionSheetName", K::Text},
    {270, "OutputCondition", K::Check}, {279, "RepeatX", K::Integer},
    {286, "LinesOfPage", K::Integer},   {287, "PageCopy", K::Check},
};
// Control ids need only be unique within one page's table; 209 and 253 also appear in the general
// table.
constexpr PageField kOutputFields[] = {
    {237, "InsPagebreak", K::Check},  {239, "RecordsOfPage", K::Integer},
    {223, "Output", K::Radio},        {210, "GrandtotalString", K::Text},
    {209, "SubtotalString", K::Text}, {252, "ExitExcel", K::Check},
    {253, "CreateTable", K::Check},   {302, "SaveBookFilename", K::Text},
};
// One list, whose selected index is stored and written as an integer.
constexpr PageField kBorderFields[] = {{215, "BorderType", K::ListIndex}};

// The radio buttons of the action after output, in value order.
constexpr UINT kOutputRadios[] = {223, 224, 240, 241};

}  // namespace
}  // namespace exsht

// The span refers to one of the static tables above, which live for the whole program.
CQorExcelSheetPageBase::CQorExcelSheetPageBase(UINT templateId, std::string caption,
                                               DWORD helpContext,
                                               std::span<const exsht::PageField> fields)
    : CPropertyPage(templateId, std::move(caption)), m_fields(fields), m_helpContext(helpContext) {}

// An id never loaded or set reads as empty text.
std::string CQorExcelSheetPageBase::GetField(UINT id) const {
    auto it = m_values.find(id);
    return it == m_values.end() ? std::string() : it->second;
}

// Ids never disabled count as enabled.
bool CQorExcelSheetPageBase::IsEnabled(UINT id) const {
    auto it = m_enabled.find(id);
    return it == m_enabled.end() || it->second;
}

// Text that does not start with digits, empty text included, gives 0; "12ab" gives 12, and a
// leading space or plus sign also gives 0.
LONG CQorExcelSheetPageBase::IntField(UINT id) const {
    const std::string text = GetField(id);
    LONG value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Every set marks the page modified and runs the page's OnChanged rules, which may set further
// fields.
void CQorExcelSheetPageBase::SetField(UINT id, const std::string& text) {
    m_values[id] = text;
    SetModified();
    OnChanged(id);
}

// For a check box the stored value becomes the opposite of what IsChecked reports, so it is "1"
// when the box was unchecked; other kinds only mark the page and run the rules.
void CQorExcelSheetPageBase::Click(UINT id) {
    auto field = std::find_if(m_fields.begin(), m_fields.end(),
                              [id](const exsht::PageField& f) { return f.controlId == id; });
    if (field != m_fields.end() && field->kind == exsht::PageFieldKind::Check)
        m_values[id].assign(1, IsChecked(id) ? '0' : '1');
    SetModified();
    OnChanged(id);
}

// Loads once per page. Each property is read by name: check boxes become "1" or "0" through an
// integer conversion, and other kinds keep their text form. A failed read, or no control, leaves
// the id absent, so it reads as empty and as 0. OnInitDialog runs after every value is in place
// because its rules read them.
BOOL CQorExcelSheetPageBase::OnSetActive() {
    if (m_loaded) return TRUE;
    m_loaded = true;
    LateBound control{ComPtr<IDispatch>(m_pControl)};
    for (const exsht::PageField& f : m_fields) {
        VARIANT v;
        if (!m_pControl || FAILED(control.Get(f.property, &v))) continue;
        VARIANT text;
        if (f.kind == exsht::PageFieldKind::Check) {
            VARIANT b;
            const bool on = SUCCEEDED(VariantChangeType(&b, &v, 0, VT_I4)) && b.lVal;
            // One character assigned: GCC 12 takes a literal's copy for an overflow.
            m_values[f.controlId].assign(1, on ? '1' : '0');
        } else if (SUCCEEDED(VariantChangeType(&text, &v, 0, VT_BSTR))) {
            m_values[f.controlId] = text.bstrVal.str();
        }
    }
    OnInitDialog();
    return TRUE;
}

// Empty or non-numeric text counts as 0, so an empty repeat count fails 1..1000 and shows the
// message, while an empty lines-per-page passes 0..1000.
BOOL CQorExcelSheetPageBase::CheckRange(UINT id, int low, int high) {
    const LONG v = IntField(id);
    if (v >= low && v <= high) return TRUE;
    ui::MessageBox(nullptr, exsht::RangeMessage(low, high), exsht::kModuleTitle,
                   MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

BOOL CQorExcelSheetPageBase::OnApply() {
    // A page never shown has loaded nothing, so it writes nothing rather than overwrite the
    // properties with empty values.
    if (!m_loaded || !m_pControl) return TRUE;
    // A failed check returns FALSE before anything is written.
    if (!Validate()) return FALSE;
    LateBound control{ComPtr<IDispatch>(m_pControl)};
    for (const exsht::PageField& f : m_fields) {
        VARIANT v;
        if (f.kind == exsht::PageFieldKind::Text) {
            v.vt = VT_BSTR;
            v.bstrVal = BSTR(GetField(f.controlId));
        } else {
            // Check, radio, list and integer fields go out as VT_I4, so a check box's "1" or "0"
            // becomes 1 or 0.
            v.vt = VT_I4;
            v.lVal = IntField(f.controlId);
        }
        control.Put(f.property, v);
    }
    SetModified(FALSE);
    return TRUE;
}

// Returns FALSE when there is no container to show help.
BOOL CQorExcelSheetPageBase::OnHelpInfo(HELPINFO*) {
    if (exsht::ControlContainer* container = exsht::GetHostServices().container) {
        container->Help(m_helpContext);
        return TRUE;
    }
    return FALSE;
}

// The file dialog starts from the edit's current text; a chosen path goes through SetField, so the
// page is marked and its rules run.
void CQorExcelSheetPageBase::Browse(UINT editId, ui::DialogProvider* dialogs) {
    if (!dialogs) return;
    ui::DialogRequest request;
    request.templateId = exsht::kBookFileDialog;
    request.in = {exsht::kBookFileFilter, "xlsx", GetField(editId)};
    const ui::DialogAnswer answer = dialogs->DoModal(request);
    if (answer.result == IDOK && !answer.out.empty()) SetField(editId, answer.out[0]);
}

// ---- general page ---------------------------------------------------------

CQorExcelSheetPropPage::CQorExcelSheetPropPage()
    : CQorExcelSheetPageBase(exsht::kGeneralPage, "Book", 0x10501, exsht::kGeneralFields) {}

void CQorExcelSheetPropPage::OnInitDialog() {
    // Applies the enable rules to the loaded values; kRepeatX comes after kHeader, so a count
    // above 1 ends with both header boxes off.
    for (UINT id : {kHeader, kClearSheet, kOutputCondition, kRepeatX}) OnChanged(id);
}

void CQorExcelSheetPropPage::OnChanged(UINT id) {
    switch (id) {
        case kHeader:
            Enable(kPagebreakHeader, IsChecked(kHeader));
            break;
        case kClearSheet:
            Enable(kClearFormat, IsChecked(kClearSheet));
            // Turning off sheet clearing also unchecks the format box.
            if (!IsChecked(kClearSheet) && IsChecked(kClearFormat)) Put(kClearFormat, "0");
            break;
        case kOutputCondition:
            Enable(kConditionSheet, IsChecked(kOutputCondition));
            break;
        case kRepeatX:
            // Records side by side share their lines: no header block.
            if (IntField(kRepeatX) > 1) {
                Put(kHeader, "0");
                Put(kPagebreakHeader, "0");
                Enable(kHeader, false);
                Enable(kPagebreakHeader, false);
            } else if (!IsEnabled(kHeader)) {
                Enable(kHeader, true);
            }
            break;
        case kSheetname: {
            // Sheet names take at most 31 characters.
            const std::string text = GetField(kSheetname);
            // Steps one UTF-8 character at a time, at least one byte so an invalid or empty result
            // still advances, and stops once kSheetnameChars characters are counted; a name two
            // characters over the limit loses its last two, and one at the limit is left as it is.
            std::size_t cut = 0, chars = 0;
            while (cut < text.size() && chars < kSheetnameChars) {
                cut += std::max<std::size_t>(
                    1, FirstUtf8Character(std::string_view(text).substr(cut)).size());
                ++chars;
            }
            if (cut < text.size()) Put(kSheetname, text.substr(0, cut));
            break;
        }
        default:
            break;
    }
}

BOOL CQorExcelSheetPropPage::Validate() {
    // && stops at the first failure, so at most one message is shown.
    return CheckRange(kRepeatX, 1, 1000) && CheckRange(kLinesOfPage, 0, 1000);
}

// ---- output page ----------------------------------------------------------

COutputPropPage::COutputPropPage()
    : CQorExcelSheetPageBase(exsht::kOutputPage, "出力", 0x10502, exsht::kOutputFields) {}

void COutputPropPage::OnInitDialog() {
    // Replays the saved output choice through OnChanged so its enable rules apply; the save-file
    // box is enabled only for OUTPUT_SAVE.
    OnChanged(kInsPagebreak);
    const LONG output = IntField(kShow);
    if (output == OUTPUT_SHOW) OnChanged(kShow);
    if (output == OUTPUT_PREVIEW) OnChanged(kPreview);
    if (output != OUTPUT_SAVE) Enable(kSaveBookFile, false);
}

void COutputPropPage::OnChanged(UINT id) {
    const auto* radio =
        std::find(std::begin(exsht::kOutputRadios), std::end(exsht::kOutputRadios), id);
    // A radio button clicked is chosen: the group's field takes its index.
    const bool on = radio != std::end(exsht::kOutputRadios);
    // The id's position in kOutputRadios becomes kShow's value: 240, third in the table, stores
    // "2".
    if (on) Put(kShow, std::to_string(radio - std::begin(exsht::kOutputRadios)));
    switch (id) {
        case kInsPagebreak:
            Enable(kRecordsOfPage, IsChecked(kInsPagebreak));
            break;
        case kShow:
        case kPreview:
            // For show and preview, when the id is a radio, the exit box is disabled and cleared
            // and the save-file box is disabled.
            Enable(kExitExcel, !on);
            if (on) {
                Put(kExitExcel, "0");
                Enable(kSaveBookFile, false);
            }
            break;
        case kPrint:
            Enable(kExitExcel, on);
            Enable(kSaveBookFile, !on);
            break;
        case kSave:
            Enable(kExitExcel, on);
            Enable(kSaveBookFile, on);
            break;
        default:
            break;
    }
}

BOOL COutputPropPage::Validate() {
    // Records per page is checked only while page breaks are inserted.
    return !IsChecked(kInsPagebreak) || CheckRange(kRecordsOfPage, 1, 1000);
}

// ---- border page ----------------------------------------------------------

CBorderPropPage::CBorderPropPage()
    : CQorExcelSheetPageBase(exsht::kBorderPage, "罫線", 0x10503, exsht::kBorderFields) {}

// Maps list index 0 to 4 onto consecutive preview bitmaps, so "2" gives kFirstBorderPreview + 2.
// Empty text or an index outside that range gives 0, while non-numeric text reads as 0 and shows
// the first bitmap.
UINT CBorderPropPage::PreviewBitmap() const {
    const std::string text = GetField(kList);
    if (text.empty()) return 0;
    const LONG index = IntField(kList);
    if (index < 0 || index > 4) return 0;
    return exsht::kFirstBorderPreview + static_cast<UINT>(index);
}

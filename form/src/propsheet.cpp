/*
 * Builds the modal property sheet for the elements selected on a form window and holds the base
 * that every property page shares. SetupObjectProperty copies the object list, creates each page
 * through MakePropertyPages, and adds only the pages that apply to the selection. A page reads its
 * objects once, when it is first shown. It validates when the user leaves it and writes its fields
 * when the sheet applies. Before writing, the sheet snapshots the object list, then redraws only
 * what changed. Cancelling after a preview restores the copy. OK saves defaults, records undo and
 * marks the window modified. The position, size, line and colour, and font pages complete the set.
 */
#include "form/propsheet.h"

#include <cstdio>

#include "form/control.h"
#include "form/formwnd.h"
#include "form/passive.h"
#include "form/proppages.h"
#include "form/selectvalues.h"
#include "form/units.h"
#include "shared/qordialog.h"
#include "ui/help.h"
#include "ui/msgbox.h"

namespace form {

// Registers the strings the sheet and pages fetch through FormString. The caption and the two
// range messages carry one %s or %d each, which PropertyCaption and FormatInt fill in.
void AddPropertyStrings(ui::Module& m) {
    m.AddString(kIdsPropertyCaption, "%sのプロパティ");
    m.AddString(kIdsMultipleObjects, "複数オブジェクト");
    m.AddString(kIdsNotSpecified, "（指定なし）");
    m.AddString(kIdsPreview, "プレビュー(&P)");
    m.AddString(kIdsSampleJapanese, "Aaあぁアァ亜宇");
    m.AddString(kIdsSampleLatin, "AaBbYyZz");
    m.AddString(kIdsMilliRange, "0～ %dミリの範囲で指定して下さい。");
    m.AddString(kIdsPointRange, "0.1～%dポイントの範囲で指定して下さい。");
    m.AddString(kIdsEditTab, "エディット");
    m.AddString(kIdsListTab, "リストボックス・コンボボックス");
}

namespace {
// Fills only the first "%d" of a module string: format "a%db" with 7 gives "a7b". A format without
// "%d" comes back unchanged.
std::string FormatInt(UINT id, int value) {
    const std::string format = FormString(id);
    const std::size_t at = format.find("%d");
    if (at == std::string::npos) return format;
    return format.substr(0, at) + std::to_string(value) + format.substr(at + 2);
}

// CLR_INVALID is not a colour an element can hold, so it marks colour fields whose elements
// differ.
constexpr COLORREF kMixedColor = CLR_INVALID;
}  // namespace

// Every page is created whatever the selection holds. Filtering by IsUsed happens in
// SetupObjectProperty, and the order here is the tab order.
std::vector<std::unique_ptr<form::CQorPropertyPage>> MakePropertyPages(
    const PropertySheetContext& c) {
    std::vector<std::unique_ptr<form::CQorPropertyPage>> pages;
    pages.push_back(std::make_unique<CPropPosPage>(c.selection));
    pages.push_back(std::make_unique<CPropSizePage>(c.selection));
    pages.push_back(std::make_unique<CPropLineAndColorPage>(c.selection));
    pages.push_back(std::make_unique<CPropStaticPage>(c.selection));
    pages.push_back(std::make_unique<CPropEditPage>(c.selection, c.mixed));
    pages.push_back(std::make_unique<CPropButtonPage>(c.selection));
    pages.push_back(std::make_unique<CPropListPage>(c.selection, c.mixed));
    pages.push_back(std::make_unique<CPropImagePage>(c.selection));
    pages.push_back(std::make_unique<CPropFontPage>(c.selection));
    pages.push_back(std::make_unique<CPropSelectValuePage>(c.selection, c.items, c.variables,
                                                           c.data, c.dataForm));
    // A data form gets the data-source page, bound to items. Any other form gets the variable
    // page.
    if (c.dataForm)
        pages.push_back(std::make_unique<CPropDataSourcePage>(c.selection, c.items, c.objects));
    else
        pages.push_back(std::make_unique<CPropVariablePage>(c.selection, c.variables, c.objects));
    return pages;
}

// One object is named by its kind, and several by the "multiple objects" string. The first "%s" of
// the caption format is replaced, and a format without it is returned as is.
std::string PropertyCaption(const CFeSelect& selection) {
    std::string what = selection.GetCount() == 1
                           ? std::string(KindName(selection.Items().front()->GetType()))
                           : FormString(kIdsMultipleObjects);
    std::string format = FormString(kIdsPropertyCaption);
    const std::size_t at = format.find("%s");
    if (at != std::string::npos) format.replace(at, 2, what);
    return format;
}

}  // namespace form

// -- the page base ----------------------------------------------------------------

form::CQorPropertyPage::CQorPropertyPage(CFeSelect* selection, UINT templateId, std::string caption,
                                         DWORD helpContext)
    : CPropertyPage(templateId, std::move(caption)),
      m_pSelection(selection),
      m_dwHelpContext(helpContext) {}

// Gives null when the page sits in another sheet type or none, so each caller checks before using
// the snapshot calls.
form::CQorPropertySheet* form::CQorPropertyPage::GetQorSheet() const {
    return dynamic_cast<form::CQorPropertySheet*>(GetSheet());
}

BOOL form::CQorPropertyPage::IsUsed() const {
    // A page with no selection is never used. Otherwise the selection decides, through the page's
    // own IsApplicable.
    return m_pSelection && m_pSelection->IsPageUsed([this](short t) { return IsApplicable(t); });
}

// Appends to out without clearing it, so callers pass a fresh vector.
void form::CQorPropertyPage::GetApplicableObjects(std::vector<CFeBaseObject*>& out,
                                                  const CFeSelect& selection) const {
    for (CFeBaseObject* p : selection.Items())
        if (IsApplicable(p->GetType())) out.push_back(p);
}

// An unmodified page writes nothing, so Apply on an untouched page leaves its objects unchanged.
void form::CQorPropertyPage::ApplyToObjects(const CFeSelect& selection) {
    if (!m_bModified) return;
    std::vector<CFeBaseObject*> objects;
    GetApplicableObjects(objects, selection);
    for (CFeBaseObject* p : objects) WriteObject(p);
}

// The snapshot must come before the writes, because RefreshChanges redraws by comparing it with
// the written list.
void form::CQorPropertyPage::Apply() {
    if (!IsUsed()) return;
    form::CQorPropertySheet* sheet = GetQorSheet();
    if (sheet) sheet->SnapshotObjects();
    ApplyToObjects(*m_pSelection);
    if (sheet) sheet->RefreshChanges();
}

void form::CQorPropertyPage::MarkModified(BOOL on) {
    m_bModified = on;
    SetModified(on);
}

// Reading happens only on the first activation, so edits made on the page survive switching tabs.
// Setup runs once even when the page reads nothing.
BOOL form::CQorPropertyPage::OnSetActive() {
    if (!m_bRead) {
        m_bRead = true;
        if (IsUsed()) ReadObjects(*m_pSelection);
        Setup();
    }
    return TRUE;
}

// The focus record is cleared before each check, so m_nFocusId names only a control the latest
// validation refused.
BOOL form::CQorPropertyPage::OnKillActive() {
    m_nFocusId = 0;
    return Validate();
}

// The sheet is marked applied before writing, and SetupObjectProperty uses that mark to roll back
// a cancelled preview.
BOOL form::CQorPropertyPage::OnApply() {
    if (form::CQorPropertySheet* sheet = GetQorSheet()) sheet->SetApplied(TRUE);
    Apply();
    return TRUE;
}

// The page's help context is written into the HELPINFO before it is forwarded. A null info returns
// FALSE without showing help.
BOOL form::CQorPropertyPage::OnHelpInfo(HELPINFO* info) {
    if (!info) return FALSE;
    info->dwContextId = m_dwHelpContext;
    // The module's main window answers help; without one the help service
    // opens the page itself.
    if (CWnd* main = form::FormModule().GetMainWnd()) {
        main->SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(info));
        return TRUE;
    }
    return ui::WinHelp(nullptr, ui::HELP_CONTEXT, m_dwHelpContext);
}

// Shows the message, records the offending control in m_nFocusId and returns FALSE, so a validator
// can return its result directly.
BOOL form::CQorPropertyPage::Refuse(UINT controlId, const std::string& text) {
    form::FormModule().MessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    m_nFocusId = controlId;
    return FALSE;
}

// -1, the "differs" marker, passes untouched; otherwise 0 to 10000 inclusive is accepted.
BOOL form::CQorPropertyPage::CheckMilli(int value, UINT controlId) {
    if (value == -1 || (value >= 0 && value <= 10000)) return TRUE;
    return Refuse(controlId, form::FormatInt(form::kIdsMilliRange, 1000));
}

// -- the sheet ---------------------------------------------------------------------

form::CQorPropertySheet::CQorPropertySheet(std::string caption, CFeObjectList* objects,
                                           CFormWnd* formWnd, ui::DialogProvider* provider)
    : CPropertySheet(std::move(caption), provider), m_pObjects(objects), m_pFormWnd(formWnd) {
    // The first snapshot is taken at construction, so a RefreshChanges before any Apply compares
    // with the list as opened.
    m_Snapshot.Assign(*objects);
    // The apply button is labelled with the preview string, because applying writes to the live
    // objects while the sheet stays open.
    SetApplyText(form::FormString(form::kIdsPreview));
}

void form::CQorPropertySheet::SnapshotObjects() {
    m_Snapshot.Assign(*m_pObjects);
}

// The scroll size is recalculated even without a window handle. Invalidation needs the handle, and
// UpdateWindow runs only when the comparison reports a change.
void form::CQorPropertySheet::RefreshChanges() {
    if (!m_pFormWnd) return;
    m_pFormWnd->RecalcScrollSize(FALSE);
    if (!m_pFormWnd->GetSafeHwnd()) return;
    if (InvalidateObjectListChanges(m_Snapshot, *m_pObjects, m_pFormWnd))
        m_pFormWnd->UpdateWindow();
}

// -- opening it on the canvas ---------------------------------------------------

void CFormWnd::SetupObjectProperty(const CItemInfoArray* items, const CVariableInfoArray* variables,
                                   ui::DialogProvider* provider, IVantorData* data) {
    // Without a selection no sheet opens and nothing changes.
    if (!HasSelection()) return;
    // The copy taken here, before any page can write, is what a cancel after preview restores.
    const CFeObjectList kept(m_ObjectList);
    CFeSelect& selection = m_ObjectList.GetSelection();
    BOOL mixed = FALSE;
    // The selection is mixed when any element's type differs from the first one's, and the edit
    // and list pages then change their tab captions.
    for (const CFeBaseObject* p : selection.Items())
        if (p->GetType() != selection.Items().front()->GetType()) mixed = TRUE;
    form::PropertySheetContext context;
    context.selection = &selection;
    context.mixed = mixed;
    context.dataForm = IsDataForm();
    context.objects = &m_ObjectList;
    context.items = items;
    context.variables = variables;
    context.data = data;
    // The pages are declared before the sheet, so they are destroyed after it and outlive every
    // pointer AddPage gives it.
    auto pages = form::MakePropertyPages(context);
    form::CQorPropertySheet sheet(form::PropertyCaption(selection), &m_ObjectList, this, provider);
    for (auto& page : pages)
        if (page->IsUsed()) sheet.AddPage(page.get());
    // Cancel with no preview wrote nothing, so there is nothing to undo.
    if (sheet.DoModal() != IDOK) {
        if (!sheet.IsApplied()) return;
        // The state before restoring is kept, so only the elements the preview changed are
        // redrawn.
        const CFeObjectList before(m_ObjectList);
        m_ObjectList.Assign(kept);
        RecalcScrollSize(FALSE);
        if (GetSafeHwnd()) {
            InvalidateObjectListChanges(before, m_ObjectList, this);
            UpdateWindow();
        }
        return;
    }
    // On OK every created page saves its defaults; each one acts only when its m_bDefault is set.
    for (auto& page : pages) page->SaveDefaults();
    RecalcScrollSize(FALSE);
    FireSelectChange();
    SaveUndo(form::kUndoProperty);
    SetModified(TRUE);
}

// -- position -----------------------------------------------------------------------

CPropPosPage::CPropPosPage(CFeSelect* selection)
    : form::CQorPropertyPage(selection, form::kPagePos, "位置", 66560) {}

// Top-left coordinates merge with -1 as the marker, so a mixed X or Y leaves each object's own
// value.
void CPropPosPage::ReadObjects(const CFeSelect& selection) {
    std::vector<CFeBaseObject*> objects;
    GetApplicableObjects(objects, selection);
    bool first = true;
    for (CFeBaseObject* p : objects) {
        const CPoint tl = p->GetTopLeft();
        form::MergeValue(first, m_nX, static_cast<int>(tl.x), -1);
        form::MergeValue(first, m_nY, static_cast<int>(tl.y), -1);
        first = false;
    }
    // The read values are kept, so typing back the original value does not mark the page modified.
    m_nXRead = m_nX;
    m_nYRead = m_nY;
}

void CPropPosPage::OnXChanged(int x) {
    m_nX = x;
    if (x != m_nXRead) MarkModified(TRUE);
}

void CPropPosPage::OnYChanged(int y) {
    m_nY = y;
    if (y != m_nYRead) MarkModified(TRUE);
}

BOOL CPropPosPage::Validate() {
    return CheckMilli(m_nX, kIdX) && CheckMilli(m_nY, kIdY);
}

// A coordinate at -1 keeps the object's own. With a mixed X and a set Y, each object moves only
// vertically.
void CPropPosPage::WriteObject(CFeBaseObject* p) {
    CPoint tl = p->GetTopLeft();
    if (m_nX != -1) tl.x = m_nX;
    if (m_nY != -1) tl.y = m_nY;
    p->MoveTo(tl.x, tl.y);
}

// -- size ---------------------------------------------------------------------------

CPropSizePage::CPropSizePage(CFeSelect* selection)
    : form::CQorPropertyPage(selection, form::kPageSize, "サイズ", 66561) {}

// Size uses GetRect, so its width and height come from the object's rectangle, not from stored
// fields.
void CPropSizePage::ReadObjects(const CFeSelect& selection) {
    std::vector<CFeBaseObject*> objects;
    GetApplicableObjects(objects, selection);
    bool first = true;
    for (CFeBaseObject* p : objects) {
        const CRect r = p->GetRect();
        form::MergeValue(first, m_nWidth, static_cast<int>(r.Width()), -1);
        form::MergeValue(first, m_nHeight, static_cast<int>(r.Height()), -1);
        first = false;
        // Once both sizes are mixed, later objects can't change either, so reading stops.
        if (m_nWidth == -1 && m_nHeight == -1) break;
    }
    // The bases are what the percentages scale from. A mixed base of -1 turns percent scaling off
    // for that side.
    m_nBaseWidth = m_nWidth;
    m_nBaseHeight = m_nHeight;
}

// Width is the base times percent over 100, through MulDiv: a base of 200 at 150% gives 300. The
// percent is stored even when the base is mixed.
void CPropSizePage::OnWidthPercentChanged(int percent) {
    m_nWidthPercent = percent;
    // The guard stops the ratio loop. Here the width handler calls the height handler, which calls
    // back here and returns at once because m_bUpdatingWidth is set.
    if (m_bUpdatingWidth || m_nBaseWidth == -1) return;
    m_bUpdatingWidth = true;
    m_nWidth = MulDiv(m_nBaseWidth, percent, 100);
    if (m_bRatio) OnHeightPercentChanged(percent);
    m_bUpdatingWidth = false;
    MarkModified(TRUE);
}

void CPropSizePage::OnHeightPercentChanged(int percent) {
    m_nHeightPercent = percent;
    if (m_bUpdatingHeight || m_nBaseHeight == -1) return;
    m_bUpdatingHeight = true;
    m_nHeight = MulDiv(m_nBaseHeight, percent, 100);
    if (m_bRatio) OnWidthPercentChanged(percent);
    m_bUpdatingHeight = false;
    MarkModified(TRUE);
}

// A width typed while a percent change is in progress is ignored, so the width that handler just
// set is not recomputed.
void CPropSizePage::OnWidthChanged(int width) {
    if (m_bUpdatingWidth) return;
    m_nWidth = width;
    if (m_nBaseWidth != -1 && width != -1) {
        // The percent is derived back from the base: 300 on a base of 200 gives 150. With the
        // ratio on, height then follows at the same percent.
        const int percent = MulDiv(width, 100, m_nBaseWidth);
        m_bUpdatingWidth = true;
        m_nWidthPercent = percent;
        if (m_bRatio) OnHeightPercentChanged(percent);
        m_bUpdatingWidth = false;
    }
    // The page counts as modified only when the width differs from the base as read.
    if (width != m_nBaseWidth) MarkModified(TRUE);
}

void CPropSizePage::OnHeightChanged(int height) {
    if (m_bUpdatingHeight) return;
    m_nHeight = height;
    if (m_nBaseHeight != -1 && height != -1) {
        const int percent = MulDiv(height, 100, m_nBaseHeight);
        m_bUpdatingHeight = true;
        m_nHeightPercent = percent;
        if (m_bRatio) OnWidthPercentChanged(percent);
        m_bUpdatingHeight = false;
    }
    if (height != m_nBaseHeight) MarkModified(TRUE);
}

void CPropSizePage::OnRatioClicked(BOOL on) {
    m_bRatio = on;
    MarkModified(TRUE);
}

BOOL CPropSizePage::Validate() {
    return CheckMilli(m_nWidth, kIdWidth) && CheckMilli(m_nHeight, kIdHeight);
}

void CPropSizePage::WriteObject(CFeBaseObject* p) {
    if (m_nWidth != -1) p->SetWidth(m_nWidth);
    if (m_nHeight != -1) p->SetHeight(m_nHeight);
}

// A saved size becomes the default of lines, controls, rectangles and images alike.
void CPropSizePage::SaveDefaults() {
    if (!m_bDefault) return;
    if (m_nWidth != -1) {
        CFeBaseLine::SetDefaultWidth(m_nWidth);
        CFeControl::SetDefaultWidth(m_nWidth);
        CFeRectangle::SetDefaultWidth(m_nWidth);
        CFeImage::SetDefaultWidth(m_nWidth);
    }
    if (m_nHeight != -1) {
        CFeBaseLine::SetDefaultHeight(m_nHeight);
        CFeControl::SetDefaultHeight(m_nHeight);
        CFeRectangle::SetDefaultHeight(m_nHeight);
        CFeImage::SetDefaultHeight(m_nHeight);
    }
}

// -- line and colour ------------------------------------------------------------

CPropLineAndColorPage::CPropLineAndColorPage(CFeSelect* selection)
    : form::CQorPropertyPage(selection, form::kPageLineColor, "色と線", 66562) {}

// Statics, lines and rectangles share border fields. Statics and rectangles also read and write
// fill through CFeRectangle.
BOOL CPropLineAndColorPage::IsApplicable(short type) const {
    return type == Type_Static || type == Type_Line || type == Type_Rect;
}

void CPropLineAndColorPage::ReadObjects(const CFeSelect& selection) {
    std::vector<CFeBaseObject*> objects;
    GetApplicableObjects(objects, selection);
    bool first = true;
    bool firstFill = true;
    for (CFeBaseObject* p : objects) {
        // Every non-line object is read as a rectangle. Fill merges only over those, with its own
        // first flag, and any one of them enables the fill controls.
        if (p->GetType() != Type_Line) {
            const auto* r = static_cast<const CFeRectangle*>(p);
            form::MergeValue(firstFill, m_crFill, r->GetBackColor(), form::kMixedColor);
            form::MergeValue(firstFill, m_nPattern, r->GetPattern(), -1);
            firstFill = false;
            m_bNoFill = FALSE;
        }
        form::MergeValue(first, m_crLine, p->GetBorderColor(), form::kMixedColor);
        form::MergeValue(first, m_nThick, p->GetBorderThick(), -1);
        form::MergeValue(first, m_nStyle, p->GetBorderStyle(), -1);
        first = false;
    }
}

BOOL CPropLineAndColorPage::IsControlEnabled(UINT id) const {
    switch (id) {
        case kIdFillLabel:
        case kIdPatternLabel:
        case kIdPattern:
            return !m_bNoFill;
        case kIdFillColor:
            // The fill colour is live only when the fill pattern is known and not 0; a mixed
            // pattern (-1) disables it.
            return !m_bNoFill && m_nPattern != -1 && m_nPattern != 0;
        case kIdThick:
        case kIdThickSpin:
        case kIdLineColor:
            // Thickness and line colour are live for border styles 1 to 5 and for a mixed style
            // (-1). Any other style disables them.
            return m_nStyle == -1 || (m_nStyle >= 1 && m_nStyle <= 5);
        default:
            return TRUE;
    }
}

void CPropLineAndColorPage::OnFillColorChanged(COLORREF c) {
    m_crFill = c;
    MarkModified(TRUE);
}

void CPropLineAndColorPage::OnPatternChanged(int pattern) {
    m_nPattern = pattern;
    MarkModified(TRUE);
}

void CPropLineAndColorPage::OnStyleChanged(int style) {
    m_nStyle = style;
    MarkModified(TRUE);
}

void CPropLineAndColorPage::OnThickChanged(int thick) {
    m_nThick = thick;
    MarkModified(TRUE);
}

void CPropLineAndColorPage::OnLineColorChanged(COLORREF c) {
    m_crLine = c;
    MarkModified(TRUE);
}

BOOL CPropLineAndColorPage::Validate() {
    // A disabled thickness is not checked, so a value the user can't edit can't block leaving the
    // page.
    if (!IsControlEnabled(kIdThick)) return TRUE;
    return CheckMilli(m_nThick, kIdThick);
}

// Lines get only the border fields; the fill fields go just to the non-line objects.
void CPropLineAndColorPage::WriteObject(CFeBaseObject* p) {
    if (p->GetType() != Type_Line) {
        auto* r = static_cast<CFeRectangle*>(p);
        if (m_crFill != form::kMixedColor) r->SetBackColor(m_crFill);
        if (m_nPattern != -1) r->SetPattern(m_nPattern);
    }
    if (m_crLine != form::kMixedColor) p->SetBorderColor(m_crLine);
    if (m_nThick != -1) p->SetBorderThick(m_nThick);
    if (m_nStyle != -1) p->SetBorderStyle(m_nStyle);
}

void CPropLineAndColorPage::SaveDefaults() {
    if (!m_bDefault) return;
    // Fill defaults are saved only when the selection held a static or rectangle, so a selection
    // of only lines leaves them alone.
    if (!m_bNoFill) {
        if (m_crFill != form::kMixedColor) {
            CFeStatic::SetDefaultBackColor(m_crFill);
            CFeRectangle::SetDefaultBackColor(m_crFill);
        }
        if (m_nPattern != -1) {
            CFeStatic::SetDefaultPattern(m_nPattern);
            CFeRectangle::SetDefaultPattern(m_nPattern);
        }
    }
    if (m_crLine != form::kMixedColor) {
        // Line colour, thickness and style always become the line defaults. They reach statics and
        // rectangles only when one of those was selected.
        CFeBaseLine::SetDefaultColor(m_crLine);
        if (!m_bNoFill) {
            CFeStatic::SetDefaultBorderColor(m_crLine);
            CFeRectangle::SetDefaultBorderColor(m_crLine);
        }
    }
    if (m_nThick != -1) {
        CFeBaseLine::SetDefaultThick(m_nThick);
        if (!m_bNoFill) {
            CFeStatic::SetDefaultBorderThick(m_nThick);
            CFeRectangle::SetDefaultBorderThick(m_nThick);
        }
    }
    if (m_nStyle != -1) {
        CFeBaseLine::SetDefaultStyle(m_nStyle);
        if (!m_bNoFill) {
            CFeStatic::SetDefaultBorderStyle(m_nStyle);
            CFeRectangle::SetDefaultBorderStyle(m_nStyle);
        }
    }
}

// -- font ---------------------------------------------------------------------------

CPropFontPage::CPropFontPage(CFeSelect* selection)
    : form::CQorPropertyPage(selection, form::kPageFont, "フォント", 66568) {}

BOOL CPropFontPage::IsApplicable(short type) const {
    return type == Type_Static || type == Type_Edit || type == Type_List || type == Type_Combo ||
           type == Type_Checkbox || type == Type_Button;
}

// Packs a font style into an index: italic adds 1 and a weight above 400 adds 2. Bold italic (700,
// italic) gives 3, and 400 upright gives 0.
int CPropFontPage::GetStyleIndex(const LOGFONT& lf) {
    return (lf.lfItalic != 0 ? 1 : 0) + (lf.lfWeight > 400 ? 2 : 0);
}

// Unpacks the index with fixed weights, so index 2 or 3 writes 700 and 0 or 1 writes 400. A read
// weight of 600 therefore comes back as 700 once style is applied.
void CPropFontPage::SetStyle(LOGFONT& lf, int index) {
    lf.lfWeight = index >= 2 ? 700 : 400;
    lf.lfItalic = (index & 1) != 0 ? 1 : 0;
}

void CPropFontPage::ReadObjects(const CFeSelect& selection) {
    std::vector<CFeBaseObject*> objects;
    GetApplicableObjects(objects, selection);
    bool first = true;
    for (CFeBaseObject* p : objects) {
        const LOGFONT* lf = p->GetLogFont();
        // An object without a LOGFONT is skipped, and first stays true, so the next object with a
        // font starts the merge.
        if (!lf) continue;
        form::MergeValue(first, m_strFaceName, std::string(lf->lfFaceName), std::string());
        form::MergeValue(first, m_nSize, static_cast<int>(lf->lfHeight), -1);
        form::MergeValue(first, m_nStyle, GetStyleIndex(*lf), -1);
        form::MergeValue(first, m_crText, p->GetTextColor(), form::kMixedColor);
        first = false;
    }
}

// Returns a pointer into m_Faces, which is valid only until SetFaces replaces the list.
const form::FaceInfo* CPropFontPage::FindFace(const std::string& name) const {
    for (const form::FaceInfo& f : m_Faces)
        if (f.name == name) return &f;
    return nullptr;
}

// Setup runs after ReadObjects, so the first sample shows the fonts as read.
void CPropFontPage::Setup() {
    UpdateSample();
}

void CPropFontPage::SetFaces(std::vector<form::FaceInfo> faces) {
    m_Faces = std::move(faces);
    UpdateSample();
}

// Rebuilds the sample from the current fields. Each handler that changes face, size or style calls
// this, and so does SetFaces, because a face is looked up in the list it sets.
void CPropFontPage::UpdateSample() {
    LOGFONT lf{};
    const form::FaceInfo* face = FindFace(m_strFaceName);
    // No face chosen: the sample is drawn in the reference face, which the
    // font layer maps to the platform's Japanese face when it is missing.
    form::SetFontFace(lf, face ? face->name : std::string(form::kReferenceFace));
    // An unlisted or mixed face takes the Shift JIS character set.
    lf.lfCharSet = face ? face->charSet : form::kShiftJisCharSet;
    // A size above 0 becomes a negative pixel height, through PointToPixel. A mixed (-1) or zero
    // size gives a height of 0.
    lf.lfHeight = m_nSize > 0 ? -::PointToPixel(m_nSize) : 0;
    lf.lfWidth = 0;
    if (m_nStyle != -1) SetStyle(lf, m_nStyle);
    m_SampleFont = lf;
    // The sample text depends only on the character set: Shift JIS gets the Japanese sample and
    // every other set gets the Latin one.
    m_strSample = form::FormString(lf.lfCharSet == form::kShiftJisCharSet ? form::kIdsSampleJapanese
                                                                          : form::kIdsSampleLatin);
}

void CPropFontPage::OnFaceChanged(const std::string& face) {
    m_strFaceName = face;
    UpdateSample();
    MarkModified(TRUE);
}

void CPropFontPage::OnSizeChanged(int size) {
    m_nSize = size;
    UpdateSample();
    MarkModified(TRUE);
}

void CPropFontPage::OnStyleChanged(int style) {
    m_nStyle = style;
    UpdateSample();
    MarkModified(TRUE);
}

void CPropFontPage::OnColorChanged(COLORREF c) {
    m_crText = c;
    MarkModified(TRUE);
}

BOOL CPropFontPage::Validate() {
    const form::FaceInfo* face = FindFace(m_strFaceName);
    // Validate records the chosen face's character set for WriteObject, or -1 when the face is not
    // listed, so this must run before any write.
    m_nFaceCharSet = face ? face->charSet : -1;
    // -1, the "differs" marker, passes; otherwise 1 to 1000 inclusive is accepted.
    if (m_nSize == -1 || (m_nSize >= 1 && m_nSize <= 1000)) return TRUE;
    return Refuse(kIdSize, form::FormatInt(form::kIdsPointRange, 100));
}

void CPropFontPage::WriteObject(CFeBaseObject* p) {
    const LOGFONT* current = p->GetLogFont();
    if (!current) return;
    // Each change goes into a copy of the element's current font, so every later SetLogFont
    // carries the earlier face and size changes with it.
    LOGFONT lf = *current;
    if (!m_strFaceName.empty()) {
        form::SetFontFace(lf, m_strFaceName);
        // A typed face that is not in the list keeps the element's set.
        if (m_nFaceCharSet != -1) lf.lfCharSet = static_cast<BYTE>(m_nFaceCharSet);
        p->SetLogFont(&lf);
    }
    if (m_nSize != -1) {
        // Unlike the sample, the stored height takes m_nSize as it is, with no point-to-pixel
        // conversion.
        lf.lfHeight = m_nSize;
        p->SetLogFont(&lf);
    }
    if (m_nStyle != -1) {
        SetStyle(lf, m_nStyle);
        p->SetLogFont(&lf);
    }
    if (m_crText != form::kMixedColor) p->SetTextColor(m_crText);
}

// Font defaults go to both controls and statics, and only for fields that are off their markers.
void CPropFontPage::SaveDefaults() {
    if (!m_bDefault) return;
    if (!m_strFaceName.empty()) {
        CFeControl::SetDefaultFontFace(m_strFaceName);
        CFeStatic::SetDefaultFontFace(m_strFaceName);
    }
    if (m_nSize != -1) {
        CFeControl::SetDefaultFontSize(m_nSize);
        CFeStatic::SetDefaultFontSize(m_nSize);
    }
    if (m_nStyle != -1) {
        // The style index is unpacked through SetStyle on a blank LOGFONT, so the defaults get the
        // same 400 or 700 weights that WriteObject writes.
        LOGFONT lf{};
        SetStyle(lf, m_nStyle);
        CFeControl::SetDefaultFontItalic(lf.lfItalic);
        CFeControl::SetDefaultFontWeight(lf.lfWeight);
        CFeStatic::SetDefaultFontItalic(lf.lfItalic);
        CFeStatic::SetDefaultFontWeight(lf.lfWeight);
    }
    if (m_crText != form::kMixedColor) {
        CFeControl::SetDefaultTextColor(m_crText);
        CFeStatic::SetDefaultTextColor(m_crText);
    }
}

/*
 * Holds the property pages for headings, edit boxes, list and combo boxes, buttons, images and the
 * data-source and variable bindings of form elements. Each page follows the same cycle.
 * ReadObjects folds the selected elements the page applies to into one set of fields, and each
 * field has a marker value (-1, 2 or an empty string) for "the elements differ". The On...
 * handlers store the user's choice and mark the page modified. WriteObject writes back only fields
 * that are off their marker, and SaveDefaults copies them into class-wide defaults when m_bDefault
 * is set. The binding pages share CPropInfoBasePage, which scans the whole object list to leave
 * headings and IDs already taken by other elements out of its choice lists.
 */
#include "form/proppages.h"

#include <algorithm>

#include "form/controls.h"
#include "form/passive.h"
#include "form/undo.h"
#include "form/variables.h"
#include "shared/dlghelpers.h"
#include "shared/iteminfo.h"
#include "shared/qordialog.h"

namespace {
// Turns a BOOL into 0 or 1, which leaves 2 free as the "differs" marker of the check-box fields.
// Any nonzero BOOL, not only TRUE, gives 1.
int Flag(BOOL b) {
    return b ? 1 : 0;
}

// The picture's path is checked by its last part, the name the folder
// holds.
bool ValidFileName(const std::string& path) {
    // Splits at the last '/' only, so "pics/a/b.bmp" gives "b.bmp", and a path with no '/' is
    // checked whole.
    const std::size_t slash = path.find_last_of('/');
    const std::string_view name = slash == std::string::npos
                                      ? std::string_view(path)
                                      : std::string_view(path).substr(slash + 1);
    return ValidateFileName(form::FormModule(), name) != FALSE;
}
}  // namespace

// -- heading format ---------------------------------------------------------------

CPropStaticPage::CPropStaticPage(CFeSelect* selection)
    : form::CQorPropertyPage(selection, form::kPageStatic, "書式", 66563) {}

// Maps a stored vertical alignment to a combo index: 3 gives 2, 7 gives 1, and every other value
// gives 0. Read and write do not round-trip for all values: 7 comes back as 7, but 6, 0 or any
// unlisted value reads as index 0 and is written back as 6.
int CPropStaticPage::VAlignToIndex(int vAlign) {
    if (vAlign == 3) return 2;
    if (vAlign == 7) return 1;
    return 0;
}

// Inverse of VAlignToIndex for indexes 0 to 2 (0→6, 1→7, 2→3). Any other index, including the -1
// marker, gives -1, but the callers check for -1 before they call.
int CPropStaticPage::IndexToVAlign(int index) {
    static constexpr int kValues[] = {6, 7, 3};
    return index >= 0 && index <= 2 ? kValues[index] : -1;
}

// MergeValue takes the first object's value and folds every later object into the field. Its last
// argument is the marker that WriteObject and SaveDefaults treat as "leave unchanged".
void CPropStaticPage::ReadObjects(const CFeSelect& selection) {
    std::vector<CFeBaseObject*> objects;
    GetApplicableObjects(objects, selection);
    bool first = true;
    for (CFeBaseObject* p : objects) {
        const auto* s = static_cast<const CFeStatic*>(p);
        form::MergeValue(first, m_strText, s->GetText(), std::string());
        // The alignment is held one lower than the element's value, so an element alignment of 1
        // shows as index 0; WriteObject and SaveDefaults add the 1 back.
        form::MergeValue(first, m_nHAlign, s->GetHAlign() - 1, -1);
        form::MergeValue(first, m_nVAlign, VAlignToIndex(s->GetVAlign()), -1);
        form::MergeValue(first, m_nWrap, Flag(s->GetTextTurn()), 2);
        first = false;
    }
}

// The vertical alignment choice is live only while wrapping is known to be off. Both wrap on (1)
// and mixed wrap (2) disable it.
BOOL CPropStaticPage::IsControlEnabled(UINT id) const {
    if (id == kIdVAlign) return m_nWrap == 0;
    return TRUE;
}

void CPropStaticPage::OnTextChanged(const std::string& text) {
    m_strText = text;
    MarkModified(TRUE);
}

void CPropStaticPage::OnHAlignChanged(int index) {
    m_nHAlign = index;
    MarkModified(TRUE);
}

void CPropStaticPage::OnVAlignChanged(int index) {
    m_nVAlign = index;
    MarkModified(TRUE);
}

void CPropStaticPage::OnWrapClicked(int state) {
    m_nWrap = state;
    MarkModified(TRUE);
}

// An empty text is taken to mean "no common text", so this page cannot clear an element's text to
// empty.
void CPropStaticPage::WriteObject(CFeBaseObject* p) {
    auto* s = static_cast<CFeStatic*>(p);
    if (!m_strText.empty()) s->SetText(m_strText);
    if (m_nHAlign != -1) s->SetHAlign(m_nHAlign + 1);
    if (m_nVAlign != -1) s->SetVAlign(IndexToVAlign(m_nVAlign));
    if (m_nWrap != 2) s->SetTextTurn(m_nWrap);
}

// Text has no class-wide default; only the alignments and wrapping are saved.
void CPropStaticPage::SaveDefaults() {
    if (!m_bDefault) return;
    if (m_nHAlign != -1) CFeStatic::SetDefaultHorAlign(m_nHAlign + 1);
    if (m_nVAlign != -1) CFeStatic::SetDefaultVerAlign(IndexToVAlign(m_nVAlign));
    if (m_nWrap != 2) CFeStatic::SetDefaultTextTurn(m_nWrap);
}

// -- edit style -------------------------------------------------------------------

CPropEditPage::CPropEditPage(CFeSelect* selection, BOOL mixed)
    : form::CQorPropertyPage(selection, form::kPageEdit,
                             mixed ? form::FormString(form::kIdsEditTab) : "スタイル", 66564) {}

int* CPropEditPage::Flag(UINT id) {
    switch (id) {
        case kIdMultiLine:
            return &m_nFlags[0];
        case kIdEnterOK:
            return &m_nFlags[1];
        case kIdHScroll:
            return &m_nFlags[2];
        case kIdVScroll:
            return &m_nFlags[3];
        default:
            return nullptr;
    }
}

int CPropEditPage::GetFlag(UINT id) const {
    // Flag is non-const so it can serve OnFlagClicked, and the cast lets the const readers reuse
    // the same ID-to-slot table. An unknown ID reads as 0.
    const int* f = const_cast<CPropEditPage*>(this)->Flag(id);
    return f ? *f : 0;
}

BOOL CPropEditPage::IsThreeState(UINT id) const {
    const int* f = const_cast<CPropEditPage*>(this)->Flag(id);
    // The pointer's offset from m_nFlags is the slot index, so m_bThree is indexed in the same
    // order as m_nFlags.
    return f ? m_bThree[f - m_nFlags] : FALSE;
}

void CPropEditPage::ReadObjects(const CFeSelect& selection) {
    std::vector<CFeBaseObject*> objects;
    GetApplicableObjects(objects, selection);
    bool first = true;
    for (CFeBaseObject* p : objects) {
        const auto* e = static_cast<const CFeEdit*>(p);
        form::MergeValue(first, m_nFlags[0], ::Flag(e->GetMultiLine()), 2);
        form::MergeValue(first, m_nFlags[1], ::Flag(e->GetEnterOK()), 2);
        form::MergeValue(first, m_nFlags[2], ::Flag(e->GetHScrollBar()), 2);
        form::MergeValue(first, m_nFlags[3], ::Flag(e->GetVScrollBar()), 2);
        form::MergeValue(first, m_nHAlign, e->GetHAlign() - 1, -1);
        form::MergeValue(first, m_nIME, e->GetIME(), -1);
        first = false;
    }
    // Only a flag that differs offers the mixed state.
    for (int i = 0; i < 4; ++i) m_bThree[i] = m_nFlags[i] == 2;
    // Multi-line known on (1) or mixed (2) enables the three dependent check boxes; only a
    // multi-line value known to be 0 disables them.
    m_bMultiEnables = m_nFlags[0] != 0;
}

BOOL CPropEditPage::IsControlEnabled(UINT id) const {
    // Enter, horizontal and vertical scroll are tied to multi-line, so they follow
    // m_bMultiEnables.
    if (id == kIdEnterOK || id == kIdHScroll || id == kIdVScroll) return m_bMultiEnables;
    return TRUE;
}

void CPropEditPage::OnFlagClicked(UINT id, int state) {
    int* f = Flag(id);
    if (!f) return;
    *f = state;
    // After a click only state 1 keeps the dependents enabled; choosing the mixed state 2 disables
    // them, unlike the reading rule above.
    if (id == kIdMultiLine) m_bMultiEnables = state == 1;
    MarkModified(TRUE);
}

void CPropEditPage::OnHAlignChanged(int index) {
    m_nHAlign = index;
    MarkModified(TRUE);
}

void CPropEditPage::OnIMEChanged(int ime) {
    m_nIME = ime;
    MarkModified(TRUE);
}

// Each flag still at 2 is skipped, so elements that differed in it keep their own values.
void CPropEditPage::WriteObject(CFeBaseObject* p) {
    auto* e = static_cast<CFeEdit*>(p);
    if (m_nFlags[0] != 2) e->SetMultiLine(m_nFlags[0]);
    if (m_nFlags[1] != 2) e->SetEnterOK(m_nFlags[1]);
    if (m_nFlags[2] != 2) e->SetHScrollBar(m_nFlags[2]);
    if (m_nFlags[3] != 2) e->SetVScrollBar(m_nFlags[3]);
    if (m_nHAlign != -1) e->SetHAlign(m_nHAlign + 1);
    if (m_nIME != -1) e->SetIME(m_nIME);
}

// Of this page's fields, only horizontal alignment is saved as a default, and it goes to
// CFeControl.
void CPropEditPage::SaveDefaults() {
    if (m_bDefault && m_nHAlign != -1) CFeControl::SetDefaultHorAlign(m_nHAlign + 1);
}

// -- list style -------------------------------------------------------------------

CPropListPage::CPropListPage(CFeSelect* selection, BOOL mixed)
    : form::CQorPropertyPage(selection, form::kPageList,
                             mixed ? form::FormString(form::kIdsListTab) : "スタイル", 66566) {}

// Every applicable object that is not Type_List is read as a combo box.
void CPropListPage::ReadObjects(const CFeSelect& selection) {
    std::vector<CFeBaseObject*> objects;
    GetApplicableObjects(objects, selection);
    bool first = true;
    // Combo style and IME get their own first flag, so they merge only across combo boxes. A list
    // box before the first combo does not start them.
    bool firstCombo = true;
    for (CFeBaseObject* p : objects) {
        if (p->GetType() == Type_List) {
            const auto* l = static_cast<const CFeListBox*>(p);
            form::MergeValue(first, m_nVScroll, Flag(l->GetVScrollBar()), 2);
            form::MergeValue(first, m_nFreeHeight, Flag(l->GetNoIntegralHeight()), 2);
        } else {
            const auto* c = static_cast<const CFeComboBox*>(p);
            form::MergeValue(first, m_nVScroll, Flag(c->GetVScrollBar()), 2);
            form::MergeValue(first, m_nFreeHeight, Flag(c->GetNoIntegralHeight()), 2);
            form::MergeValue(firstCombo, m_nComboStyle,
                             c->GetComboStyle() == form::kComboDropDown ? 0 : 1, -1);
            form::MergeValue(firstCombo, m_nIME, c->GetIME(), -1);
            firstCombo = false;
            // Any combo box in the selection enables the combo-only controls.
            m_bNoCombo = FALSE;
        }
        first = false;
    }
}

BOOL CPropListPage::IsControlEnabled(UINT id) const {
    switch (id) {
        case kIdComboStyle:
        case kIdComboStyleLabel:
        case kIdIME:
        case kIdIMELabel:
            // With only list boxes selected, the combo style, IME and their labels stay disabled.
            return !m_bNoCombo;
        // No defaults of list and combo boxes exist: the box is there, off.
        case form::kIdDefaultBox:
            return FALSE;
        default:
            return TRUE;
    }
}

void CPropListPage::OnVScrollClicked(int state) {
    m_nVScroll = state;
    MarkModified(TRUE);
}

void CPropListPage::OnFreeHeightClicked(int state) {
    m_nFreeHeight = state;
    MarkModified(TRUE);
}

void CPropListPage::OnComboStyleChanged(int index) {
    m_nComboStyle = index;
    MarkModified(TRUE);
}

void CPropListPage::OnIMEChanged(int ime) {
    m_nIME = ime;
    MarkModified(TRUE);
}

void CPropListPage::WriteObject(CFeBaseObject* p) {
    // A list box gets only the two flags shared with combo boxes. The early return keeps the
    // combo-only fields off it.
    if (p->GetType() == Type_List) {
        auto* l = static_cast<CFeListBox*>(p);
        if (m_nVScroll != 2) l->SetVScrollBar(m_nVScroll);
        if (m_nFreeHeight != 2) l->SetNoIntegralHeight(m_nFreeHeight);
        return;
    }
    auto* c = static_cast<CFeComboBox*>(p);
    if (m_nVScroll != 2) c->SetVScrollBar(m_nVScroll);
    if (m_nFreeHeight != 2) c->SetNoIntegralHeight(m_nFreeHeight);
    if (m_nComboStyle != -1)
        c->SetComboStyle(m_nComboStyle == 0 ? form::kComboDropDown : form::kComboDropDownList);
    if (m_nIME != -1) c->SetIME(m_nIME);
}

// -- button -------------------------------------------------------------------------

CPropButtonPage::CPropButtonPage(CFeSelect* selection)
    : form::CQorPropertyPage(selection, form::kPageButton, "ボタン", 66565) {}

void CPropButtonPage::ReadObjects(const CFeSelect& selection) {
    std::vector<CFeBaseObject*> objects;
    GetApplicableObjects(objects, selection);
    bool first = true;
    for (CFeBaseObject* p : objects) {
        // -1 is the marker for actions that differ, and WriteObject skips it.
        form::MergeValue(first, m_nAction, static_cast<const CFeButton*>(p)->GetAction(), -1);
        first = false;
    }
}

void CPropButtonPage::OnActionChanged(int index) {
    m_nAction = index;
    MarkModified(TRUE);
}

void CPropButtonPage::WriteObject(CFeBaseObject* p) {
    if (m_nAction != -1) static_cast<CFeButton*>(p)->SetAction(m_nAction);
}

// -- image ---------------------------------------------------------------------------

CPropImagePage::CPropImagePage(CFeSelect* selection)
    : form::CQorPropertyPage(selection, form::kPageImage, "イメージ", 66567) {}

// Splits an image ratio into a radio choice and a keep flag. Tiled gives (2,0), fit gives (1,1),
// stretched gives (1,0), and anything else, own size included, gives (0,0).
void CPropImagePage::RatioToChoice(int ratio, int& choice, int& keep) {
    switch (ratio) {
        case form::kImageTiled:
            choice = 2;
            keep = 0;
            break;
        case form::kImageFit:
            choice = 1;
            keep = 1;
            break;
        case form::kImageStretched:
            choice = 1;
            keep = 0;
            break;
        default:
            choice = 0;
            keep = 0;
            break;
    }
}

// Joins the pair back into a ratio. Keep counts only for choice 1, so (1,1) gives fit and (1,0)
// gives stretched, while (0,x) always gives own size. A mixed keep of 2 with choice 1 gives fit,
// because any nonzero keep does. An unknown choice gives -1.
int CPropImagePage::ChoiceToRatio(int choice, int keep) {
    switch (choice) {
        case 0:
            return form::kImageOwnSize;
        case 2:
            return form::kImageTiled;
        case 1:
            return keep != 0 ? form::kImageFit : form::kImageStretched;
        default:
            return -1;
    }
}

void CPropImagePage::ReadObjects(const CFeSelect& selection) {
    std::vector<CFeBaseObject*> objects;
    GetApplicableObjects(objects, selection);
    bool first = true;
    for (CFeBaseObject* p : objects) {
        const auto* image = static_cast<const CFeImage*>(p);
        int choice = 0, keep = 0;
        // Keep merges with marker 2, so images that agree on choice 1 but differ in fit and
        // stretch show the keep box in its mixed state.
        RatioToChoice(image->GetImageRatio(), choice, keep);
        form::MergeValue(first, m_strFile, image->GetBitmapFileName(), std::string());
        form::MergeValue(first, m_nChoice, choice, -1);
        form::MergeValue(first, m_nKeep, keep, 2);
        first = false;
    }
}

BOOL CPropImagePage::IsControlEnabled(UINT id) const {
    // Keep means something only with choice 1, so the box is disabled for own size, tiled and
    // mixed choices.
    if (id == kIdKeep) return m_nChoice == 1;
    return TRUE;
}

void CPropImagePage::OnFileChanged(const std::string& file) {
    m_strFile = file;
    MarkModified(TRUE);
}

void CPropImagePage::OnChoiceClicked(int choice) {
    m_nChoice = choice;
    MarkModified(TRUE);
}

void CPropImagePage::OnKeepClicked(int state) {
    m_nKeep = state;
    MarkModified(TRUE);
}

void CPropImagePage::OnBrowsed(const std::string& path) {
    // An empty result leaves the current file name untouched and the page unmodified.
    if (path.empty()) return;
    m_strFile = path;
    MarkModified(TRUE);
}

// An empty name is accepted, because it means "leave the file alone". Otherwise only the last path
// part is checked. On failure m_nFocusId records the file field, as Refuse does for its control.
BOOL CPropImagePage::Validate() {
    if (m_strFile.empty() || ValidFileName(m_strFile)) return TRUE;
    m_nFocusId = kIdFile;
    return FALSE;
}

void CPropImagePage::WriteObject(CFeBaseObject* p) {
    auto* image = static_cast<CFeImage*>(p);
    if (!m_strFile.empty()) image->SetBitmapFileName(m_strFile);
    // The ratio is rebuilt from the pair, so a choice of 0 writes own size whatever the keep box
    // holds.
    if (m_nChoice != -1) image->SetImageRatio(ChoiceToRatio(m_nChoice, m_nKeep));
}

void CPropImagePage::SaveDefaults() {
    if (m_bDefault && m_nChoice != -1)
        CFeImage::SetDefaultImageRatio(ChoiceToRatio(m_nChoice, m_nKeep));
}

// -- binding pages -------------------------------------------------------------------

namespace {
// These four element kinds are the ones both binding pages apply to.
bool IsBindable(short type) {
    return type == Type_Edit || type == Type_List || type == Type_Combo || type == Type_Checkbox;
}
}  // namespace

CPropInfoBasePage::CPropInfoBasePage(CFeSelect* selection, CFeObjectList* all, UINT templateId,
                                     std::string caption, DWORD help)
    : form::CQorPropertyPage(selection, templateId, std::move(caption), help), m_pAllObjects(all) {}

// True when any control in the whole list, not just the selection, already links to the named
// heading.
BOOL CPropInfoBasePage::IsHeadingLinked(const std::string& name) const {
    if (!m_pAllObjects) return FALSE;
    for (const CFeBaseObject* p : m_pAllObjects->Elements())
        if (p->IsControl() && p->GetLinkObjectName() == name) return TRUE;
    return FALSE;
}

BOOL CPropInfoBasePage::IsIDUsed(int id) const {
    if (!m_pAllObjects) return FALSE;
    for (const CFeBaseObject* p : m_pAllObjects->Elements())
        if (p->GetID() == id) return TRUE;
    return FALSE;
}

// Entry 0 is always the "not specified" choice, with id -1 and an empty name. Each Type_Static
// follows, labelled by its text and keyed by its name.
void CPropInfoBasePage::FillHeadingCombo(std::vector<BindingChoice>& out) const {
    out.clear();
    out.push_back({form::FormString(form::kIdsNotSpecified), -1, -1, {}});
    if (!m_pAllObjects) return;
    for (const CFeBaseObject* p : m_pAllObjects->Elements()) {
        if (p->GetType() != Type_Static) continue;
        // A heading linked to some control is left out unless it is this page's own current link,
        // so a heading is offered to one control at a time.
        if (p->GetName() != m_strLinkName && IsHeadingLinked(p->GetName())) continue;
        out.push_back({static_cast<const CFeStatic*>(p)->GetText(), -1, -1, p->GetName()});
    }
}

// The "not specified" entry has an empty name, so an empty link selects index 0. A name not in the
// list gives -1.
int CPropInfoBasePage::SelectHeading(const std::vector<BindingChoice>& list,
                                     const std::string& name) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].name == name) return static_cast<int>(i);
    return -1;
}

// With the placeholder's id of -1, SelectID(list, -1) gives 0. An id missing from the list gives
// -1.
int CPropInfoBasePage::SelectID(const std::vector<BindingChoice>& list, int id) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].id == id) return static_cast<int>(i);
    return -1;
}

void CPropInfoBasePage::OnHeadingChosen(const std::string& name) {
    m_strLinkName = name;
    MarkModified(TRUE);
}

CPropDataSourcePage::CPropDataSourcePage(CFeSelect* selection, const CItemInfoArray* items,
                                         CFeObjectList* all)
    : CPropInfoBasePage(selection, all, form::kPageDataSource, "データソース", 66570),
      m_pItems(items) {}

BOOL CPropDataSourcePage::IsApplicable(short type) const {
    return IsBindable(type);
}

// Item ID and heading link come from the first object only. The key and read-only flags merge
// across all of them.
void CPropDataSourcePage::ReadObjects(const CFeSelect& selection) {
    std::vector<CFeBaseObject*> objects;
    GetApplicableObjects(objects, selection);
    m_bMultiple = objects.size() > 1;
    bool first = true;
    for (CFeBaseObject* p : objects) {
        const auto* c = static_cast<const CFeControl*>(p);
        if (first) {
            m_nItemID = c->GetID();
            m_strLinkName = std::string(c->GetLinkObjectName());
            // The link as read is kept, so WriteObject can tell a changed heading and unlink the
            // old one.
            m_strLinkNameRead = m_strLinkName;
        }
        // Only a key of exactly 1 counts as set; any other value reads as 0.
        form::MergeValue(first, m_nKey, c->GetKey() == 1 ? 1 : 0, 2);
        form::MergeValue(first, m_nReadOnly, Flag(c->GetReadOnly()), 2);
        first = false;
    }
    m_bKeyThree = m_nKey == 2;
    m_bReadOnlyThree = m_nReadOnly == 2;
}

void CPropDataSourcePage::FillItemCombo(std::vector<BindingChoice>& out) const {
    out.clear();
    out.push_back({form::FormString(form::kIdsNotSpecified), -1, -1, {}});
    if (!m_pItems) return;
    for (int i = 0; i < m_pItems->GetSize(); ++i) {
        const CItemInfo* item = m_pItems->GetAt(i);
        const int id = static_cast<int>(item->GetID());
        if (id != m_nItemID && IsIDUsed(id)) continue;
        // An item whose ID another element already uses is left out, but the current element's own
        // ID stays, so its entry can be selected.
        out.push_back({item->GetColumnName(), 2 * item->GetDataType(), id, {}});
    }
}

BOOL CPropDataSourcePage::IsControlEnabled(UINT id) const {
    // With more than one control selected, item and heading can't be chosen, because one ID or
    // heading can't go to several controls.
    if (id == kIdItem || id == kIdItemLabel || id == kIdHeading || id == kIdHeadingLabel)
        return !m_bMultiple;
    return TRUE;
}

void CPropDataSourcePage::OnItemChosen(int id) {
    m_nItemID = id;
    MarkModified(TRUE);
}

void CPropDataSourcePage::OnKeyClicked(int state) {
    m_nKey = state;
    MarkModified(TRUE);
}

void CPropDataSourcePage::OnReadOnlyClicked(int state) {
    m_nReadOnly = state;
    MarkModified(TRUE);
}

// The ID, link, item index and heading text are written only for a single selection.
void CPropDataSourcePage::WriteObject(CFeBaseObject* p) {
    auto* c = static_cast<CFeControl*>(p);
    if (!m_bMultiple) {
        c->SetID(m_nItemID);
        c->SetLinkObjectName(m_strLinkName);
        // The item index is the position of m_nItemID in m_pItems, or -1 without an item array.
        c->SetItemIndex(m_pItems ? m_pItems->IndexOfID(m_nItemID) : -1);
        CFeBaseObject* heading = m_strLinkName.empty() || !m_pAllObjects
                                     ? nullptr
                                     : m_pAllObjects->FindByName(m_strLinkName);
        // A linked heading gives its text to the control.
        if (heading && heading->GetType() == Type_Static)
            c->SetText(static_cast<CFeStatic*>(heading)->GetText());
        if (m_strLinkName != m_strLinkNameRead && !m_strLinkNameRead.empty() && m_pAllObjects) {
            // The old heading labels nothing any more: no link, no key mark.
            if (CFeBaseObject* old = m_pAllObjects->FindByName(m_strLinkNameRead)) {
                old->SetLinkObjectName({});
                old->SetKey(0);
            }
        }
    }
    // The key goes to three places: the control, the item with the control's ID (which SetID may
    // just have changed), and the heading the control now links to.
    if (m_nKey != 2) {
        c->SetKey(static_cast<SHORT>(m_nKey));
        if (m_pItems)
            if (CItemInfo* item = m_pItems->FindByID(c->GetID())) item->SetUpdateKey(m_nKey);
        if (!c->GetLinkObjectName().empty() && m_pAllObjects)
            if (CFeBaseObject* h = m_pAllObjects->FindByName(c->GetLinkObjectName()))
                h->SetKey(static_cast<SHORT>(m_nKey));
    }
    if (m_nReadOnly != 2) c->SetReadOnly(m_nReadOnly);
}

CPropVariablePage::CPropVariablePage(CFeSelect* selection, const CVariableInfoArray* variables,
                                     CFeObjectList* all)
    : CPropInfoBasePage(selection, all, form::kPageVariable, "検索条件", 66571),
      m_pVariables(variables) {}

BOOL CPropVariablePage::IsApplicable(short type) const {
    return IsBindable(type);
}

void CPropVariablePage::ReadObjects(const CFeSelect& selection) {
    std::vector<CFeBaseObject*> objects;
    GetApplicableObjects(objects, selection);
    m_bMultiple = objects.size() > 1;
    // With nothing applicable the fields keep their prior values, and WriteObject is never reached
    // for this page.
    if (objects.empty()) return;
    m_nItemID = objects.front()->GetID();
    m_strLinkName = std::string(objects.front()->GetLinkObjectName());
    m_strLinkNameRead = m_strLinkName;
}

void CPropVariablePage::FillVariableCombo(std::vector<BindingChoice>& out) const {
    out.clear();
    out.push_back({form::FormString(form::kIdsNotSpecified), -1, -1, {}});
    if (!m_pVariables) return;
    for (int i = 0; i < m_pVariables->GetSize(); ++i) {
        const CVariableInfo* v = m_pVariables->GetAt(i);
        const int id = static_cast<int>(v->GetID());
        if (id != m_nItemID && IsIDUsed(id)) continue;
        out.push_back({v->GetItemName(), 2 * v->GetDataType(), id, {}});
    }
}

BOOL CPropVariablePage::IsControlEnabled(UINT id) const {
    if (id == kIdVariable || id == kIdVariableLabel || id == kIdHeading || id == kIdHeadingLabel)
        return !m_bMultiple;
    return TRUE;
}

void CPropVariablePage::OnVariableChosen(int id) {
    m_nItemID = id;
    MarkModified(TRUE);
}

// What the user chose is written, as on the data-source page: the variable,
// its place in the variable array, the heading link; the old heading is
// unlinked.
void CPropVariablePage::WriteObject(CFeBaseObject* p) {
    // This page writes nothing for a multiple selection, so its item and heading controls,
    // disabled then, can't spread one variable over several elements.
    if (m_bMultiple) return;
    p->SetID(m_nItemID);
    // As on the data-source page, the index is the variable's position in m_pVariables, or -1
    // without the array.
    p->SetItemIndex(m_pVariables ? m_pVariables->IndexOfID(m_nItemID) : -1);
    p->SetLinkObjectName(m_strLinkName);
    if (m_strLinkName != m_strLinkNameRead && !m_strLinkNameRead.empty() && m_pAllObjects)
        if (CFeBaseObject* old = m_pAllObjects->FindByName(m_strLinkNameRead))
            old->SetLinkObjectName({});
}

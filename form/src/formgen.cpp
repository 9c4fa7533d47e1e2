// The generated forms (the simple form of a command's items, the condition
// form, the wizard's one-column and wrapping layouts), the drop of one item
// from the item lists, and the items' key and input-mode settings on their
// elements. Geometry is in pixels and integer arithmetic, as the layout
// settings give it; elements keep tenths of a millimetre.
#include <algorithm>
#include <cstdlib>

#include "form/controls.h"
#include "form/formdialogs.h"
#include "form/formwnd.h"
#include "form/passive.h"
#include "form/taborder.h"
#include "form/units.h"
#include "form/variableform.h"
#include "form/variables.h"
#include "shared/comcall.h"
#include "shared/itemdialogs.h"
#include "shared/iteminfo.h"
#include "ui/dc.h"
#include "ui/gdi.h"

namespace {

// Element type codes used three ways: passed to FormatDefaultName, used to index m_ObjectIndex,
// and compared with GetType in ApplyItemSettings and GetItemSettings.
constexpr short kTypeStatic = 1;
constexpr short kTypeEdit = 2;
constexpr short kTypeCombo = 7;
// The widest control; wider items wrap over extra lines.
constexpr int kMaxControlWidth = 600;
// Cap on the extra lines a cut edit gets in the simple form and for dropped or dragged items, so a
// very long item cannot make an edit taller than its row plus five title-font lines.
constexpr int kMaxExtraLines = 5;
// The one-column wizard adds this fixed number of lines to a cut multi-line edit instead of
// counting them with ExtraLines.
constexpr int kWizardExtraLines = 3;
// A row of the wrapping layout ends before this x.
constexpr int kRowLimit = 800;
// Width, in character widths, of each edit in the variable form and of a dropped variable's edit.
constexpr int kVariableEditChars = 10;
constexpr int kVariableDragChars = 15;
// The largest int, so a dropped edit sorts after every existing tab index until CTabOrder
// renumbers the list.
constexpr int kLastTabIndex = 0x7FFFFFFF;

// The absolute value is taken because a LOGFONT height may be negative; only its size is converted
// to pixels.
int FontPixels(const LOGFONT& lf) {
    return PointToPixel(std::abs(static_cast<int>(lf.lfHeight)));
}

// The heading height (th), row height (rh) and character width (cw).
struct Measures {
    int th;
    int rh;
    int cw;
};
// Row height is one and a half item-font heights and character width two thirds of it, both
// rounded down: a 12-pixel item font gives rh 18 and cw 8.
Measures MeasuresOf(const LOGFONT& title, const LOGFONT& item) {
    const int ih = FontPixels(item);
    return {FontPixels(title), ih * 3 / 2, ih * 2 / 3};
}

// Extra lines of a control cut at the widest: (length x cw + 599) / 600.
int ExtraLines(LONG length, int cw, int most) {
    // Worked in long long so a large length times cw cannot overflow; length 100 with cw 8 gives
    // (800 + 599) / 600 = 2 lines, which the caller then multiplies by the title height.
    const long long lines =
        (static_cast<long long>(length) * cw + kMaxControlWidth - 1) / kMaxControlWidth;
    return static_cast<int>(std::min<long long>(lines, most));
}

// A context measuring in the title font.
class TitleMeasure {
  public:
    // Selects the layout's title font into a memory context compatible with the screen, so the
    // caption widths measured through dc() or Width match the title font the headings are drawn
    // in.
    explicit TitleMeasure(const CLayoutData& layout) {
        LOGFONT lf;
        layout.GetTitleFontPixels(&lf);
        font_.CreateFontIndirect(&lf);
        dc_.CreateCompatibleDC(nullptr);
        old_ = dc_.SelectObject(&font_);
    }
    // Puts the previous font back before the context goes away; copying is deleted so this restore
    // happens once per selection.
    ~TitleMeasure() { dc_.SelectObject(old_); }
    TitleMeasure(const TitleMeasure&) = delete;
    TitleMeasure& operator=(const TitleMeasure&) = delete;
    CDC* dc() { return &dc_; }
    int Width(const std::string& text) { return dc_.GetTextExtent(text).cx; }

  private:
    CFont font_;
    CDC dc_;
    CFont* old_ = nullptr;
};

// Takes a pixel box and stores it in tenths of a millimetre, the unit elements keep; every caller
// passes pixel values from the layout settings.
void PlaceAt(CFeBaseObject* e, int left, int top, int width, int height) {
    static_cast<CFeBaseRect*>(e)->SetRect(
        PixelToMilliRect(CRect(left, top, left + width, top + height)));
}

// Builds the heading half of a pair: item index and ID are both -1, so FindByID lookups on item
// IDs reach the control, not its heading.
std::unique_ptr<CFeStatic> NewHeading(const std::string& text, const LOGFONT& font,
                                      COLORREF color) {
    auto h = std::make_unique<CFeStatic>();
    h->SetLogFont(&font);
    h->SetText(text);
    h->SetTextColor(color);
    h->SetItemIndex(-1);
    h->SetID(-1);
    return h;
}

}  // namespace

// Checks room for both objects before adding either, so the list never holds a heading without its
// control; FALSE stops the caller's loop.
BOOL CFormWnd::AppendPair(std::unique_ptr<CFeBaseObject> heading,
                          std::unique_ptr<CFeBaseObject> control) {
    if (m_ObjectList.GetCount() + 2 > form::kMaxObjects) return FALSE;
    m_ObjectList.AddObject(std::move(heading), this, FALSE);
    m_ObjectList.AddObject(std::move(control), this, FALSE);
    return TRUE;
}

// Either resets every layout setting or only the layout part, then reloads the background picture
// when the layout uses a bitmap.
void CFormWnd::ResetLayoutFrom(CFont* pFont, BOOL bResetAll) {
    if (bResetAll) {
        m_LayoutData.ResetAll(pFont);
    } else {
        m_LayoutData.ResetLayout(pFont);
    }
    if (m_LayoutData.GetUseBitmap()) m_Picture.LoadFromFile(m_LayoutData.GetBitmapFileName());
}

// Builds one heading and edit pair per item, stacked in one column starting at the top margin,
// with every edit's left edge just past the widest caption.
void CFormWnd::GenerateSimpleForm(const CItemInfoArray& items, CFont* pFont, BOOL bResetAll) {
    m_nFormType = form::kFormData;
    ResetLayoutFrom(pFont, bResetAll);
    const CLayoutData& l = m_LayoutData;
    const LOGFONT& font = l.GetTitleFont();
    // The simple form draws both headings and edits in the title font, so th and the item height
    // are the same: a 12-pixel font gives rh 18, cw 8 and th 12.
    const Measures m = MeasuresOf(font, font);
    TitleMeasure measure(l);
    const BOOL itemNo = l.GetTitleItemNo(), colLen = l.GetTitleColumnLength();
    // The widest caption is found first because it sets the x of every edit column before any pair
    // is placed.
    int maxw = 0;
    for (int i = 0; i < items.GetSize(); ++i)
        maxw = std::max(maxw, items.GetAt(i)->GetCaptionWidth(measure.dc(), itemNo, i + 1, colLen));
    const int x0 = l.GetMarginLeftPixels();
    int y = l.GetMarginTopPixels();
    for (int i = 0; i < items.GetSize(); ++i) {
        const CItemInfo& item = *items.GetAt(i);
        const std::string caption = item.GetCaption(itemNo, i + 1, colLen);
        const std::string staticName = FormatDefaultName(kTypeStatic, i);
        const std::string editName = FormatDefaultName(kTypeEdit, i);
        // Both per-type counters are raised with the index the default names were formed from.
        m_ObjectIndex[kTypeStatic].Raise(i);
        m_ObjectIndex[kTypeEdit].Raise(i);
        // The heading and its edit carry the same key flag, so both draw the update-key mark.
        const SHORT key = item.GetUpdateKey() ? 1 : 0;

        auto heading = NewHeading(caption, font, l.GetTitleColor());
        // Vertically centres the heading in the row: with rh 18 and th 12 its top is y + 3.
        PlaceAt(heading.get(), x0, y + m.rh / 2 - m.th / 2, measure.Width(caption), m.th);
        heading->SetName(staticName);
        heading->SetLinkObjectName(editName);
        heading->SetKey(key);

        auto edit = std::make_unique<CFeEdit>();
        edit->SetLogFont(&font);
        // One character is added for room: an item of length 100 at cw 8 asks 808 pixels, more
        // than 600, so it is cut.
        const int w = (item.GetLength() + 1) * m.cw;
        const bool cut = w > kMaxControlWidth;
        int h = m.rh;
        // A cut edit only grows taller when multi-line is enabled; otherwise it stays one row high
        // and is just narrowed to 600.
        if (cut && l.GetUseMultiLine()) {
            edit->SetMultiLine(TRUE);
            h += m.th * ExtraLines(item.GetLength(), m.cw, kMaxExtraLines);
        }
        // With length 100, cw 8 and th 12 the edit is 600 wide and 18 + 12 × 2 = 42 high.
        PlaceAt(edit.get(), x0 + maxw + l.GetSpaceXPixels(), y, std::min(w, kMaxControlWidth), h);
        edit->SetItemIndex(i);
        edit->SetID(static_cast<int>(item.GetID()));
        edit->SetName(editName);
        edit->SetLinkObjectName(staticName);
        // Tab order follows item order from 1, leaving 0 unused here.
        edit->SetTabIndex(i + 1);
        edit->SetTextColor(l.GetItemColor());
        edit->LimitText(static_cast<int>(item.GetLength()));
        edit->SetIME(item.GetIMEMode());
        edit->SetText(caption);
        edit->SetKey(key);
        // When the object limit is reached the loop stops; pairs already added stay and the scroll
        // size still covers them.
        if (!AppendPair(std::move(heading), std::move(edit))) break;
        // The next row starts below this edit's full height, so a grown multi-line edit pushes the
        // following rows down.
        y += h + l.GetSpaceYPixels();
    }
    RecalcScrollSize(TRUE);
    SetModified(TRUE);
}

void CFormWnd::RelayoutSimpleForm(const CItemInfoArray& items, CFont* pFont) {
    // Runs only for a form flagged as a simple form, and it keeps names, IDs, tab order and keys;
    // only fonts, captions, positions and the multi-line style change.
    if (!m_bSimpleForm) return;
    m_LayoutData.ResetLayout(pFont);
    const CLayoutData& l = m_LayoutData;
    const LOGFONT& font = l.GetTitleFont();
    const Measures m = MeasuresOf(font, font);
    TitleMeasure measure(l);
    const BOOL itemNo = l.GetTitleItemNo(), colLen = l.GetTitleColumnLength();
    int maxw = 0;
    for (int i = 0; i < items.GetSize(); ++i)
        maxw = std::max(maxw, items.GetAt(i)->GetCaptionWidth(measure.dc(), itemNo, i + 1, colLen));
    const int x0 = l.GetMarginLeftPixels();
    int y = l.GetMarginTopPixels();
    // Pairs are matched by position: element 2i must be the heading and 2i+1 the edit, the order
    // GenerateSimpleForm appends them.
    const std::vector<CFeBaseObject*> elements = m_ObjectList.Elements();
    for (int i = 0; i < items.GetSize() && 2 * i + 1 < static_cast<int>(elements.size()); ++i) {
        // The pairs as the simple form made them; anything else is left.
        auto* heading = dynamic_cast<CFeStatic*>(elements[2 * i]);
        auto* edit = dynamic_cast<CFeEdit*>(elements[2 * i + 1]);
        // The first position that is not a heading then an edit ends the walk, so later pairs keep
        // their old layout.
        if (!heading || !edit) break;
        const CItemInfo& item = *items.GetAt(i);
        const std::string caption = item.GetCaption(itemNo, i + 1, colLen);
        heading->SetLogFont(&font);
        heading->SetText(caption);
        PlaceAt(heading, x0, y + m.rh / 2 - m.th / 2, measure.Width(caption), m.th);
        edit->SetLogFont(&font);
        const int w = (item.GetLength() + 1) * m.cw;
        int h = m.rh;
        const bool wrap = w > kMaxControlWidth && l.GetUseMultiLine();
        // Multi-line is set on or off each time, so an edit that no longer needs wrapping goes
        // back to a single line.
        edit->SetMultiLine(wrap);
        if (wrap) h += m.th * ExtraLines(item.GetLength(), m.cw, kMaxExtraLines);
        PlaceAt(edit, x0 + maxw + l.GetSpaceXPixels(), y, std::min(w, kMaxControlWidth), h);
        // Applies the style change to the edit's window at once, since SetMultiLine alone only
        // changes the stored setting.
        edit->ApplyStyle(this);
        y += h + l.GetSpaceYPixels();
    }
    RecalcScrollSize(TRUE);
    // Repaints only when a window exists, so this can also run on a form that is not shown.
    if (m_hWnd) Invalidate(TRUE);
}

// Builds a heading and a ten-character edit per variable, then a search button and a cancel button
// on the row after the last edit.
void CFormWnd::GenerateVariableForm(const CVariableInfoArray& variables, CFont* pFont,
                                    BOOL bResetAll) {
    m_nFormType = form::kFormVariable;
    ResetLayoutFrom(pFont, bResetAll);
    const CLayoutData& l = m_LayoutData;
    // Headings use the title font and edits the item font, so th and rh can differ here, unlike
    // the simple form.
    const Measures m = MeasuresOf(l.GetTitleFont(), l.GetItemFont());
    TitleMeasure measure(l);
    int maxw = 0;
    for (int i = 0; i < variables.GetSize(); ++i)
        maxw = std::max(maxw, variables.GetAt(i)->GetHeadingWidth(measure.dc()));
    const int x0 = l.GetMarginLeftPixels();
    const int gap = l.GetSpaceXPixels();
    int y = l.GetMarginTopPixels();
    const int n = variables.GetSize();
    for (int i = 0; i < n; ++i) {
        const CVariableInfo& v = *variables.GetAt(i);
        const std::string staticName = FormatDefaultName(kTypeStatic, i);
        const std::string editName = FormatDefaultName(kTypeEdit, i);
        m_ObjectIndex[kTypeStatic].Raise(i);
        m_ObjectIndex[kTypeEdit].Raise(i);
        auto heading = NewHeading(v.GetHeadingText(), l.GetTitleFont(), l.GetTitleColor());
        PlaceAt(heading.get(), x0, y + m.rh / 2 - m.th / 2, v.GetHeadingWidth(measure.dc()), m.th);
        heading->SetName(staticName);
        heading->SetLinkObjectName(editName);
        auto edit = std::make_unique<CFeEdit>();
        edit->SetLogFont(&l.GetItemFont());
        // Every edit is the same width whatever the variable, ten character widths: 80 pixels at
        // cw 8.
        PlaceAt(edit.get(), x0 + maxw + gap, y, m.cw * kVariableEditChars, m.rh);
        edit->SetID(static_cast<int>(v.GetID()));
        edit->SetItemIndex(i);
        edit->SetName(editName);
        edit->SetLinkObjectName(staticName);
        edit->SetTabIndex(i + 1);
        edit->SetTextColor(l.GetItemColor());
        const SHORT type = v.GetDataType();
        // Data types 1 and 2 set input mode 0 and the numeric type sets 1; any other type keeps
        // the edit's default.
        if (type == 1 || type == 2) edit->SetIME(0);
        if (type == form::kTypeNumeric) edit->SetIME(1);
        if (!AppendPair(std::move(heading), std::move(edit))) break;
        y += m.rh + l.GetSpaceYPixels();
    }
    // Buttons are two pixels taller than a row, and their width keeps a 50 to 14 ratio: rh 18
    // gives bh 20 and bw 20 × 50 / 14 = 71.
    const int bh = m.rh + 2;
    const int bw = bh * 50 / 14;
    CFeButton* buttons[2] = {};
    const UINT texts[2] = {form::kStrSearch, form::kStrCancel};
    // The button captions come from the form module's string table, so its strings are added
    // before String is called.
    form::AddVariableFormStrings(form::FormModule());
    for (int k = 0; k < 2; ++k) {
        auto b = std::make_unique<CFeButton>();
        b->SetLogFont(&l.GetItemFont());
        b->SetName(NextDefaultName(9));
        b->SetID(-1);
        // Buttons continue the tab order after the n edits, search at n + 1 and cancel at n + 2.
        b->SetTabIndex(n + 1 + k);
        b->SetCaption(form::FormModule().String(texts[k]));
        b->SetAction(k == 0 ? form::kActionSearch : form::kActionCancel);
        PlaceAt(b.get(), k == 0 ? x0 : x0 + bw + gap, y, bw, bh);
        buttons[k] = b.get();
        // A button the list refuses is left as nullptr, so CentreButtonPair only gets the buttons
        // that were actually added.
        if (!m_ObjectList.AddObject(std::move(b), this, FALSE)) buttons[k] = nullptr;
    }
    CentreButtonPair(buttons, y, CSize(bw, bh), gap);
    SetModified(TRUE);
}

// Shared builder of the wizard's two layouts: with bFlow FALSE pairs stack in one column; with
// bFlow TRUE they fill rows left to right and wrap when a row would reach kRowLimit.
void CFormWnd::GenerateWizard(const CItemInfoArray& items, const CLayoutData& layout,
                              const CItemStyleArray& styles, BOOL bFlow) {
    m_LayoutData.Assign(layout);
    const CLayoutData& l = m_LayoutData;
    const Measures m = MeasuresOf(l.GetTitleFont(), l.GetItemFont());
    TitleMeasure measure(l);
    const BOOL itemNo = l.GetTitleItemNo(), colLen = l.GetTitleColumnLength();
    const int n = items.GetSize();
    // Each caption's width is kept because the flowing layout places a control just past its own
    // heading, not past the widest.
    std::vector<int> hw(static_cast<std::size_t>(n));
    int maxw = 0;
    for (int i = 0; i < n; ++i) {
        hw[i] = items.GetAt(i)->GetCaptionWidth(measure.dc(), itemNo, i + 1, colLen);
        maxw = std::max(maxw, hw[i]);
    }
    const int gap = l.GetSpaceXPixels();
    const int left = l.GetMarginLeftPixels();
    int x = left;
    int y = l.GetMarginTopPixels();
    int used = 0;
    int rowh = 0;
    for (int i = 0; i < n; ++i) {
        const CItemInfo& item = *items.GetAt(i);
        // Items beyond the styles array get no style: they become edits with no item name in the
        // caption.
        const CItemStyle* style = i < styles.GetSize() ? styles.GetAt(i) : nullptr;
        const short type = style ? style->GetElementType() : kTypeEdit;
        const std::string text =
            item.FormatCaption(itemNo, i + 1, colLen, style ? style->GetItemName() : "");
        const std::string staticName = FormatDefaultName(kTypeStatic, i);
        const std::string controlName = FormatDefaultName(type, i);
        m_ObjectIndex[kTypeStatic].Raise(i);
        m_ObjectIndex[type].Raise(i);
        const SHORT key = item.GetUpdateKey() ? 1 : 0;
        // w is the clamped width and cut tells whether the unclamped width went past 600; both use
        // the extra character as the simple form does.
        const int w = std::min<int>((item.GetLength() + 1) * m.cw, kMaxControlWidth);
        const bool cut = (item.GetLength() + 1) * m.cw > kMaxControlWidth;
        int h = m.rh;
        // Only edits grow taller, and only by the fixed wizard count.
        const bool extra = cut && type == kTypeEdit && l.GetUseMultiLine();
        if (extra) h += m.th * kWizardExtraLines;

        int headingX = x;
        int controlX = x + maxw + gap;
        // In the flowing layout x is the left of the last placed pair and used its width, so x +
        // used is where the next pair would start.
        if (bFlow) {
            const int need = hw[i] + gap + w;
            bool first = false;
            // A pair that would end at or past 800 starts a new row at the left margin, below the
            // tallest control of the row just closed.
            if (x + used + need >= kRowLimit) {
                x = left;
                y += l.GetSpaceYPixels() + rowh;
                rowh = 0;
                used = gap + maxw + w;
                first = true;
            } else {
                first = used == 0;
                x += used + (first ? 0 : gap);
                used = first ? gap + maxw + w : need;
            }
            headingX = x;
            // Example: left 10, gap 8, maxw 100, w 200: the first pair's control is at 118 and
            // used becomes 308; a second pair starts at 10 + 308 + 8 = 326.
            controlX = first ? x + gap + maxw : x + gap + hw[i];
        }

        auto heading = NewHeading(text, l.GetTitleFont(), l.GetTitleColor());
        PlaceAt(heading.get(), headingX, y + m.rh / 2 - m.th / 2, hw[i], m.th);
        heading->SetName(staticName);
        heading->SetLinkObjectName(controlName);
        heading->SetKey(key);

        std::unique_ptr<CFeBaseObject> made = form::NewElement(type);
        auto* control = static_cast<CFeControl*>(made.get());
        control->SetLogFont(&l.GetItemFont());
        // In the flowing layout a cut edit is multi-line even without the multi-line setting,
        // though its height grows only when extra is true.
        if (type == kTypeEdit && (bFlow ? cut : extra))
            static_cast<CFeEdit*>(control)->SetMultiLine(TRUE);
        PlaceAt(control, controlX, y, w, h);
        control->SetItemIndex(i);
        control->SetID(static_cast<int>(item.GetID()));
        control->SetName(controlName);
        control->SetLinkObjectName(staticName);
        control->SetTabIndex(i + 1);
        control->SetTextColor(l.GetItemColor());
        // Only the column layout fills the control with the caption text.
        if (!bFlow) control->SetText(text);
        control->SetKey(key);
        if (!AppendPair(std::move(heading), std::move(made))) break;
        // The flowing layout moves down only when a row wraps, by the tallest control seen in the
        // row, so rowh tracks the maximum meanwhile.
        if (bFlow) {
            rowh = std::max(rowh, h);
        } else {
            y += h + l.GetSpaceYPixels();
        }
    }
    RecalcScrollSize(TRUE);
    SetModified(TRUE);
}

void CFormWnd::GenerateWizardForm(const CItemInfoArray& items, const CLayoutData& layout,
                                  const CItemStyleArray& styles) {
    GenerateWizard(items, layout, styles, FALSE);
}

void CFormWnd::GenerateWizardFlowForm(const CItemInfoArray& items, const CLayoutData& layout,
                                      const CItemStyleArray& styles) {
    GenerateWizard(items, layout, styles, TRUE);
}

// ---- dropped items

CPoint CFormWnd::PlaceDropped(CPoint at, std::unique_ptr<CFeStatic> heading, int headingWidth,
                              std::unique_ptr<CFeEdit> edit, int width, int height) {
    // Places a dropped heading and edit at a point, names and links them, and returns where the
    // next drop should go.
    const CLayoutData& l = m_LayoutData;
    const Measures m = MeasuresOf(l.GetTitleFont(), l.GetItemFont());
    PlaceAt(heading.get(), at.x, at.y + m.rh / 2 - m.th / 2, headingWidth, m.th);
    heading->SetName(NextDefaultName(kTypeStatic));
    edit->SetName(NextDefaultName(kTypeEdit));
    heading->SetLinkObjectName(edit->GetName());
    edit->SetLinkObjectName(heading->GetName());
    // The new edit goes to the end of the tab order until the renumbering below.
    edit->SetTabIndex(kLastTabIndex);
    // The edit's left uses the heading width the caller stored in m_nDropHeadingWidth, so
    // PlaceItem and PlaceVariableItem set it before calling here.
    const int left = at.x + m_nDropHeadingWidth + l.GetSpaceXPixels();
    PlaceAt(edit.get(), left, at.y, width, height);
    CFeBaseObject* h = heading.get();
    CFeBaseObject* e = edit.get();
    // When the list is full nothing is added and the same point comes back, so the caller places
    // nothing further down.
    if (!AppendPair(std::move(heading), std::move(edit))) return at;
    h->Invalidate(this);
    e->Invalidate(this);
    // Renumbering after the append turns the largest-int placeholder into the edit's real place in
    // the tab order.
    CTabOrder(m_ObjectList).Renumber();
    // The next drop lands below this edit plus the vertical gap.
    return CPoint(at.x, at.y + height + l.GetSpaceYPixels());
}

// Builds a dropped item's heading and edit and hands them to PlaceDropped; the caption is numbered
// from nItemIndex + 1.
CPoint CFormWnd::PlaceItem(CPoint at, const CItemInfo& item, int nHeadingWidth, int nItemIndex) {
    const CLayoutData& l = m_LayoutData;
    const Measures m = MeasuresOf(l.GetTitleFont(), l.GetItemFont());
    TitleMeasure measure(l);
    const std::string caption = item.GetCaption(
        l.GetTitleItemNo(), static_cast<unsigned>(nItemIndex + 1), l.GetTitleColumnLength());
    auto heading = NewHeading(caption, l.GetTitleFont(), l.GetTitleColor());
    auto edit = std::make_unique<CFeEdit>();
    edit->SetLogFont(&l.GetItemFont());
    // Here the width is length × cw without the extra character, in long long, then clamped to 600
    // when passed on.
    const long long w = static_cast<long long>(item.GetLength()) * m.cw;
    int h = m.rh;
    if (w > kMaxControlWidth && l.GetUseMultiLine()) {
        edit->SetMultiLine(TRUE);
        h += m.th * ExtraLines(item.GetLength(), m.cw, kMaxExtraLines);
    }
    edit->SetItemIndex(nItemIndex);
    edit->SetID(static_cast<int>(item.GetID()));
    edit->SetText(caption);
    // Stored for PlaceDropped, which uses it to line the edit up past the heading column.
    m_nDropHeadingWidth = nHeadingWidth;
    return PlaceDropped(at, std::move(heading), measure.Width(caption), std::move(edit),
                        static_cast<int>(std::min<long long>(w, kMaxControlWidth)), h);
}

// The variable counterpart of PlaceItem: its heading shows the variable's item name and the edit
// is always one row, ten characters wide.
CPoint CFormWnd::PlaceVariableItem(CPoint at, const CVariableInfo& variable, int nHeadingWidth,
                                   int nIndex) {
    const CLayoutData& l = m_LayoutData;
    const Measures m = MeasuresOf(l.GetTitleFont(), l.GetItemFont());
    TitleMeasure measure(l);
    auto heading = NewHeading(variable.GetItemName(), l.GetTitleFont(), l.GetTitleColor());
    auto edit = std::make_unique<CFeEdit>();
    edit->SetLogFont(&l.GetItemFont());
    edit->SetItemIndex(nIndex);
    edit->SetID(static_cast<int>(variable.GetID()));
    m_nDropHeadingWidth = nHeadingWidth;
    return PlaceDropped(at, std::move(heading), measure.Width(variable.GetItemName()),
                        std::move(edit), m.cw * kVariableEditChars, m.rh);
}

// Sizes the outline shown while dragging an item: the heading size goes out through pHeading and
// the edit size is returned.
CSize CFormWnd::DragItemSize(const CItemInfo& item, CSize* pHeading, UINT nNo) {
    const CLayoutData& l = m_LayoutData;
    const Measures m = MeasuresOf(l.GetTitleFont(), l.GetItemFont());
    TitleMeasure measure(l);
    *pHeading =
        CSize(item.GetCaptionWidth(measure.dc(), l.GetTitleItemNo(), nNo, l.GetTitleColumnLength()),
              m.th);
    // Length is held to 1024 before it is multiplied by cw.
    const LONG length = std::min<LONG>(item.GetLength(), 1024);
    int w = length * m.cw;
    int h = m.rh;
    // Wider than 600 always clamps the width; the height only grows when multi-line is enabled,
    // counted like the simple form.
    if (w > kMaxControlWidth) {
        w = kMaxControlWidth;
        if (l.GetUseMultiLine()) h += m.th * ExtraLines(length, m.cw, kMaxExtraLines);
    }
    return CSize(w, h);
}

// The dragged variable's edit is fifteen characters wide, clamped at 600, and one row high.
CSize CFormWnd::DragVariableSize(const CVariableInfo& variable, CSize* pHeading) {
    const CLayoutData& l = m_LayoutData;
    const Measures m = MeasuresOf(l.GetTitleFont(), l.GetItemFont());
    TitleMeasure measure(l);
    *pHeading = CSize(variable.GetHeadingWidth(measure.dc()), m.th);
    return CSize(std::min(m.cw * kVariableDragChars, kMaxControlWidth), m.rh);
}

// ---- item settings

void CFormWnd::ApplyItemSettings(const CItemInfoArray& items, BOOL bIME) {
    // Writes each item's key flag to its control and linked heading, and with bIME its input mode
    // to edits and combos.
    const int sql = GetSQLMode();
    for (int i = 0; i < items.GetSize(); ++i) {
        const CItemInfo& item = *items.GetAt(i);
        CFeBaseObject* e = m_ObjectList.FindByID(static_cast<int>(item.GetID()));
        if (!e) continue;
        // Normally key is 1 for an update key and 0 otherwise; in bulk update mode it is 2 when
        // the item has a nonzero update value kind, else 0.
        SHORT key = item.GetUpdateKey() ? 1 : 0;
        if (sql == form::kSqlBulkUpdate) key = item.GetUpdateValueKind() != 0 ? 2 : 0;
        e->SetKey(key);
        e->InvalidateKeyMark(this);
        // The heading is found by the control's name through its link, then gets the same key and
        // a repaint of its mark.
        if (CFeBaseObject* heading = m_ObjectList.FindLinked(e->GetName())) {
            heading->SetKey(key);
            heading->InvalidateKeyMark(this);
        }
        // Input mode is written only for edit and combo types, the ones the cast to CFeControl
        // covers here.
        if (bIME && (e->GetType() == kTypeEdit || e->GetType() == kTypeCombo))
            static_cast<CFeControl*>(e)->SetIME(item.GetIMEMode());
    }
    if (m_hWnd) UpdateWindow();
    // In design mode the changes are closed as one item-settings undo step.
    if (m_nMode == form::kModeDesign) EndEdit(form::kUndoItem);
}

// Copies the form back into the items: only a key of exactly 1 reads as an update key, so a key of
// 2 reads as false.
void CFormWnd::GetItemSettings(CItemInfoArray& items) const {
    for (int i = 0; i < items.GetSize(); ++i) {
        CItemInfo& item = *items.GetAt(i);
        const CFeBaseObject* e = m_ObjectList.FindByID(static_cast<int>(item.GetID()));
        if (!e) continue;
        item.SetUpdateKey(e->GetKey() == 1);
        // The item takes the element's mode: the dialog shows what the form
        // holds, and a Cancel leaves the element as it was.
        if (e->GetType() == kTypeEdit || e->GetType() == kTypeCombo)
            item.SetIMEMode(static_cast<const CFeControl*>(e)->GetIME());
    }
}

// The dialog opens on the form's current settings and only OK writes them back.
void CFormWnd::ShowItemSettings(CItemInfoArray& items, ui::DialogProvider* provider) {
    GetItemSettings(items);
    CItemInfoListDlg dlg(form::kItemListSettings, this, form::FormModule());
    dlg.SetItems(items);
    if (form::AskItemDialog(provider, itemdlg::kListTemplate, dlg) != IDOK) return;
    dlg.GetItems(items);
    ApplyItemSettings(items, TRUE);
}

// Loads the column settings from the result before the list dialog and saves them after OK; a
// cancel returns before anything is saved or applied.
void CFormWnd::ShowItemList(CItemInfoArray& items, IQueryData* result,
                            ui::DialogProvider* provider) {
    const int sql = GetSQLMode();
    // A result that refuses a setting is reported, not thrown at the caller.
    try {
        items.LoadColumnSettings(result, sql);
        CItemInfoListDlg dlg(sql, this, form::FormModule());
        dlg.SetItems(items);
        if (form::AskItemDialog(provider, itemdlg::kListTemplate, dlg) != IDOK) return;
        dlg.GetItems(items);
        items.SaveColumnSettings(result, sql);
    } catch (const ComError& e) {
        // A setting error is handed to the host when there is one; either way the form is not
        // changed.
        if (m_pHost) m_pHost->ReportError(e);
        return;
    }
    // Runs only after a successful save, applying keys and input modes from the edited items.
    ApplyItemSettings(items, TRUE);
}

void CFormWnd::ShowItemDialog(CItemInfoArray& items, IQueryData* result,
                              ui::DialogProvider* provider) {
    // The item is the one whose ID matches the menu's item ID; an unknown ID does nothing.
    const int index = items.IndexOfID(GetMenuItemID());
    if (index < 0) return;
    const int sql = GetSQLMode();
    try {
        items.LoadColumnSettings(result, sql);
        CItemInfoDlg dlg(sql, this, form::FormModule());
        dlg.SetItem(*items.GetAt(index));
        if (form::AskItemDialog(provider, itemdlg::kItemTemplate, dlg) != IDOK) return;
        dlg.GetItem(*items.GetAt(index));
        items.SaveColumnSettings(result, sql);
    } catch (const ComError& e) {
        if (m_pHost) m_pHost->ReportError(e);
        return;
    }
    ApplyItemSettings(items, TRUE);
}

// Reads key flags from an external form description and copies them onto the matching controls and
// their linked headings.
void CFormWnd::LoadKeyFlags(IFormInfo* pForm) {
    if (!pForm) return;
    LONG n = 0;
    if (FAILED(pForm->GetObjectNum(&n))) return;
    for (LONG i = 0; i < n; ++i) {
        ComPtr<IDispatch> d;
        // An object that cannot be fetched, is null, or does not report both ID and key is
        // skipped, and the loop goes on.
        if (FAILED(pForm->GetObject(i, d.put())) || !d) continue;
        ComPtr<IFormObject> object = d.As<IFormObject>();
        ULONG id = 0;
        LONG key = 0;
        if (!object || FAILED(object->get_ID(&id)) || FAILED(object->get_Key(&key))) continue;
        // Controls are matched by element ID; an ID with no control here is skipped.
        CFeControl* control = FindControlByElementID(static_cast<int>(id));
        if (!control) continue;
        control->SetKey(static_cast<SHORT>(key));
        if (CFeBaseObject* heading = m_ObjectList.FindLinked(control->GetName()))
            heading->SetKey(static_cast<SHORT>(key));
    }
}

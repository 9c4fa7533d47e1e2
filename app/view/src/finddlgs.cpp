/*
 * Implements the find/replace dialog and the record-jump dialog on CQorDialog2's item model, and
 * hands the actual searching, replacing and moving to the _DVantor control. CReplaceDlg loads
 * saved options from CReplaceData in OnInitDialog and routes clicks through OnItemClicked. Before
 * each find or replace, TakeSearch writes the dialog's text and options back to the settings, and
 * the control call then reads the options from there. The newSearch_ flag is set whenever the
 * text, direction, width option or scope changes and is cleared after a hit; it decides whether a
 * miss is reported as not found. CRecordJumpDlg converts between the 1-based number the user types
 * and the control's 0-based record position.
 */
#include "app/view/finddlgs.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "app/frame/frameinterface.h"

namespace app {

namespace {

// A "%ld" of the texts filled in turn with the numbers.
std::string FillLongs(std::string text, std::initializer_list<LONG> values) {
    // Each value replaces the leftmost remaining "%ld". Extra values are dropped, and placeholders
    // left without a value stay as text. For example, "%ld to %ld" with {1, 40} gives "1 to 40".
    for (LONG value : values) {
        const auto at = text.find("%ld");
        if (at == std::string::npos) break;
        text.replace(at, 3, std::to_string(value));
    }
    return text;
}

constexpr UINT kNotice = MB_OK | MB_ICONINFORMATION;
constexpr UINT kWarning = MB_OK | MB_ICONEXCLAMATION;
constexpr char kCloseText[] = "閉じる(&C)";
constexpr char kReplaceLabel[] = "置換後の文字列(&P)";

}  // namespace

// ---- find and replace

CReplaceDlg::CReplaceDlg(_DVantor& control, CReplaceData& settings, BOOL replaceMode,
                         BOOL sheetShown, BOOL selectionOnly, std::string searchText, CWnd* parent)
    : CQorDialog2(IDD, IDD, parent),
      control_(control),
      settings_(settings),
      replaceMode_(replaceMode),
      sheetShown_(sheetShown),
      selectionOnly_(selectionOnly),
      initialText_(std::move(searchText)) {
    // The caption is fixed at construction; in find mode, OnInitDialog also hides the replace
    // items.
    caption = replaceMode_ ? findtexts::kReplaceCaption : findtexts::kFindCaption;
}

BOOL CReplaceDlg::OnInitDialog() {
    if (!replaceMode_) {
        for (int id : {IDC_REPLACE_LABEL, IDC_REPLACE, IDC_REPLACE_ONE, IDC_REPLACE_ALL})
            Item(id).visible = false;
    }
    Item(IDC_REPLACE_LABEL).text = kReplaceLabel;
    // The dialog's own buttons end it: the runner's OK is not one of them.
    Item(IDOK).visible = false;
    Item(IDCANCEL).text = kCloseText;
    Item(IDC_SEARCH).text = initialText_;
    // The case box always starts clear; the others as saved.
    Item(IDC_CASE).check = BST_UNCHECKED;
    Item(IDC_FULL_HALF).check = settings_.GetFullHalf() ? BST_CHECKED : BST_UNCHECKED;
    // Any saved direction other than rows falls back to columns, so direction_ is always one of
    // the two indexes used with kDirections.
    direction_ = settings_.GetDirection() == CReplaceData::kDirectionRows
                     ? CReplaceData::kDirectionRows
                     : CReplaceData::kDirectionColumns;
    Item(IDC_DIRECTION).text = kDirections[direction_];
    // The two scope boxes behave as a radio pair; OnItemClicked keeps exactly one of them checked.
    Item(IDC_ALL_RECORDS).check = selectionOnly_ ? BST_UNCHECKED : BST_CHECKED;
    Item(IDC_SELECTION).check = selectionOnly_ ? BST_CHECKED : BST_UNCHECKED;
    // Forms have no selection to search.
    Item(IDC_SELECTION).enabled = sheetShown_ != FALSE;
    Refill();
    // With the flag set, a miss on the first search is reported as not found.
    newSearch_ = TRUE;
    GotoDlgCtrl(IDC_SEARCH);
    // Returning FALSE keeps the focus that GotoDlgCtrl just set on the search box.
    return FALSE;
}

// Rereads the history lists from the settings, so after TakeSearch adds an entry the drop-downs
// show it. The replace history is read only in replace mode.
void CReplaceDlg::Refill() {
    searchList_ = settings_.SearchHistory();
    if (replaceMode_) replaceList_ = settings_.ReplaceHistory();
}

LONG CReplaceDlg::SelectionOnly() {
    return Item(IDC_SELECTION).check == BST_CHECKED ? TRUE : FALSE;
}

// The base class stores the text first; any edit of the search text starts a new search.
void CReplaceDlg::OnItemText(int id, std::string_view text) {
    CQorDialog2::OnItemText(id, text);
    if (id == IDC_SEARCH) newSearch_ = TRUE;
}

void CReplaceDlg::OnItemSelChange(int id, int index) {
    // Only indexes 0 and 1 are directions, so kDirections is never read out of range.
    if (id != IDC_DIRECTION || index < 0 || index > 1) return;
    direction_ = index;
    Item(IDC_DIRECTION).text = kDirections[index];
    newSearch_ = TRUE;
}

void CReplaceDlg::OnItemClicked(int id) {
    switch (id) {
        case IDC_FULL_HALF:
            CQorDialog2::OnItemClicked(id);
            newSearch_ = TRUE;
            break;
        case IDC_CASE:
            // The case alone does not start a new search.
            CQorDialog2::OnItemClicked(id);
            break;
        case IDC_ALL_RECORDS:
        case IDC_SELECTION:
            // Either scope box checks itself and clears the other, even when it was already
            // checked.
            Item(IDC_ALL_RECORDS).check = id == IDC_ALL_RECORDS ? BST_CHECKED : BST_UNCHECKED;
            Item(IDC_SELECTION).check = id == IDC_SELECTION ? BST_CHECKED : BST_UNCHECKED;
            newSearch_ = TRUE;
            break;
        case IDC_FIND_NEXT:
            OnFindNext();
            break;
        case IDC_REPLACE_ONE:
            OnReplace();
            break;
        case IDC_REPLACE_ALL:
            OnReplaceAll();
            break;
        case IDCANCEL:
            OnCancel();
            break;
        default:
            CQorDialog2::OnItemClicked(id);
            break;
    }
    // Every click, whichever branch handled it, ends by notifying the view.
    NotifyView();
}

// An empty search text is refused with a warning and focus goes back to the search box. Otherwise
// the case, width, direction and text (plus the replacement when asked) are committed to the
// settings before any control call.
bool CReplaceDlg::TakeSearch(bool withReplacement) {
    const std::string text = Item(IDC_SEARCH).text;
    if (text.empty()) {
        MessageBox(findtexts::kEnterText, kWarning);
        GotoDlgCtrl(IDC_SEARCH);
        return false;
    }
    settings_.SetCase(Item(IDC_CASE).check == BST_CHECKED);
    settings_.SetFullHalf(Item(IDC_FULL_HALF).check == BST_CHECKED);
    settings_.SetDirection(direction_);
    settings_.AddSearchText(text);
    // An empty replacement replaces with nothing.
    if (withReplacement) settings_.AddReplaceText(Item(IDC_REPLACE).text);
    Refill();
    return true;
}

void CReplaceDlg::OnFindNext() {
    if (!TakeSearch(false)) return;
    LONG found = FALSE;
    control_.FindString(BSTR(Item(IDC_SEARCH).text), settings_.GetCase(), settings_.GetFullHalf(),
                        direction_, SelectionOnly(), &found);
    // Trace: a miss right after a change shows not found. A miss after a hit stays silent and sets
    // the flag, so the next miss shows not found.
    if (found) {
        newSearch_ = FALSE;
    } else if (newSearch_) {
        MessageBox(findtexts::kNotFound, kNotice);
    } else {
        // The next miss reports.
        newSearch_ = TRUE;
    }
}

void CReplaceDlg::OnReplace() {
    if (!TakeSearch(true)) return;
    // After a find nothing changed since, the control replaces the match it
    // found and searches on.
    const std::string find = newSearch_ ? Item(IDC_SEARCH).text : std::string();
    SHORT replaced = 0;
    control_.ReplaceString(BSTR(find), BSTR(Item(IDC_REPLACE).text), settings_.GetCase(),
                           settings_.GetFullHalf(), direction_, SelectionOnly(), FALSE, &replaced);
    // A negative count shows no message and leaves the flag as it was.
    if (replaced > 0) {
        newSearch_ = FALSE;
    } else if (replaced == 0) {
        if (newSearch_) {
            MessageBox(findtexts::kNotFound, kNotice);
        } else {
            // After earlier replacements, a miss means the search reached the end; the flag makes
            // the next replace start a fresh search.
            MessageBox(findtexts::kSearchedToEnd, kNotice);
            newSearch_ = TRUE;
        }
    }
}

void CReplaceDlg::OnReplaceAll() {
    if (!TakeSearch(true)) return;
    SHORT replaced = 0;
    {
        // The wait cursor lasts only for the control call, so it is gone before any message box
        // appears.
        ui::WaitCursorScope wait(busy_);
        control_.ReplaceString(BSTR(Item(IDC_SEARCH).text), BSTR(Item(IDC_REPLACE).text),
                               settings_.GetCase(), settings_.GetFullHalf(), direction_,
                               SelectionOnly(), TRUE, &replaced);
    }
    if (replaced > 0) {
        MessageBox(findtexts::kAllReplaced, kNotice);
        newSearch_ = FALSE;
        return;
    }
    // A negative count shows no message, but the flag is still set.
    if (replaced == 0) MessageBox(findtexts::kNotFound, kNotice);
    newSearch_ = TRUE;
}

// ---- record jump

CRecordJumpDlg::CRecordJumpDlg(_DVantor& control, CFrameInterface* frame, CWnd* parent)
    : CQorDialog2(IDD, IDD, parent), control_(control), frame_(frame) {
    caption = findtexts::kJumpCaption;
}

BOOL CRecordJumpDlg::OnInitDialog() {
    LONG position = 0;
    // The control's position is 0-based, so position 4 shows as 5. count_ is kept for the range
    // check in OnJump.
    control_.GetRecordPos(&position);
    control_.GetRecordNum(&count_);
    Item(IDC_NUMBER).text = std::to_string(position + 1);
    // Fills the first two placeholders with 1 and the record count.
    Item(IDC_RANGE).text = FillLongs(findtexts::kJumpRange, {1, count_});
    Item(IDOK).visible = false;
    Item(IDCANCEL).text = kCloseText;
    GotoDlgCtrl(IDC_NUMBER);
    return FALSE;
}

// Returns 0 for a missing or empty item, non-digit or trailing characters, or overflow. Because 0
// is below every valid range, OnJump rejects it. For example, "12a" gives 0.
LONG CRecordJumpDlg::Number() const {
    const DlgItemState* item = FindItem(IDC_NUMBER);
    if (!item || item->text.empty()) return 0;
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(item->text.c_str(), &end, 10);
    // Anything but a whole number is out of every range.
    if (errno != 0 || *end != '\0' || value > INT_MAX || value < INT_MIN) return 0;
    return static_cast<LONG>(value);
}

void CRecordJumpDlg::OnItemClicked(int id) {
    if (id == IDC_JUMP) {
        OnJump();
    } else if (id == IDCANCEL) {
        OnCancel();
    } else {
        CQorDialog2::OnItemClicked(id);
    }
    NotifyView();
}

void CRecordJumpDlg::OnJump() {
    const LONG number = Number();
    // With count_ 40, the numbers 0 and 41 are refused, and 40 moves to position 39.
    if (number < 1 || number > count_) {
        MessageBox(FillLongs(findtexts::kJumpOutOfRange, {count_}), kWarning);
        GotoDlgCtrl(IDC_NUMBER);
        return;
    }
    LONG done = FALSE;
    // The control and the frame both take the 0-based index; the frame is optional.
    control_.MoveRecord(number - 1, &done);
    if (frame_) frame_->SetRecordPosition(RECORD_POSITION, number - 1);
}

}  // namespace app

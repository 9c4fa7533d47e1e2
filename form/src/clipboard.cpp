/*
 * Copies, cuts and pastes form elements through the system clipboard under a format of its own,
 * and pastes plain text as a new static element. Copy serializes the selection with
 * WriteElementBlock into a count word followed, for each element, by a type word and its saved
 * state. PasteObjects parses that block back with ReadElementBlock, shifts each element and
 * appends it as a fresh, selected element. The clipboard stays open only inside a CClipboardOpen
 * scope, which closes before elements are built or added.
 */
#include "form/clipboard.h"

#include "form/formwnd.h"
#include "form/passive.h"
#include "form/units.h"
#include "ui/clipboard.h"
#include "ui/module.h"

namespace {

// Count and type words are two bytes each, low byte first.
constexpr std::size_t kWordBytes = 2;

// Holds the clipboard open for one operation.
class CClipboardOpen {
  public:
    // Records whether opening succeeded, so the destructor closes only a clipboard this object
    // opened.
    explicit CClipboardOpen(CWnd* pWnd) : m_bOpen(::OpenClipboard(pWnd->GetSafeHwnd())) {}
    ~CClipboardOpen() {
        if (m_bOpen) ::CloseClipboard();
    }
    CClipboardOpen(const CClipboardOpen&) = delete;
    CClipboardOpen& operator=(const CClipboardOpen&) = delete;
    BOOL IsOpen() const { return m_bOpen; }

  private:
    BOOL m_bOpen;
};

// Only the low 16 bits are kept: 0x0203 is written as 0x03 and then 0x02.
void PutWord(std::string& out, unsigned v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

// The caller must make sure at and at+1 both lie inside the block.
unsigned GetWord(std::string_view in, std::size_t at) {
    return static_cast<unsigned char>(in[at]) | (static_cast<unsigned char>(in[at + 1]) << 8);
}

// Appends an element named and unbound as a new one of this canvas and
// selects it; FALSE (the element dropped) when the list is full. The caller
// repaints once for all of them.
BOOL AppendNew(CFormWnd* pWnd, CFeObjectList& list, std::unique_ptr<CFeBaseObject> e) {
    e->SetName(pWnd->NextDefaultName(e->GetType()));
    e->SetID(-1);
    e->SetItemIndex(-1);
    CFeBaseObject* p = e.get();
    // The raw pointer is taken before AddObject receives the owner, so the element can still be
    // selected afterwards.
    if (!list.AddObject(e, pWnd, FALSE)) return FALSE;
    list.SelectObject(p, pWnd, TRUE, FALSE);
    return TRUE;
}

void RepaintPasted(CFormWnd* pWnd) {
    if (!pWnd->GetSafeHwnd()) return;
    pWnd->Invalidate(TRUE);
    pWnd->UpdateWindow();
}

}  // namespace

namespace form {

UINT ElementClipboardFormat() {
    // The format is registered on the first call only, and the static keeps the id for every later
    // call.
    static const UINT format = ui::RegisterClipboardFormat(kClipboardFormatName);
    return format;
}

BOOL WriteElementBlock(const CFeObjectList& list, std::string* out) {
    const std::vector<CFeBaseObject*>& selected = list.GetSelection().Items();
    std::string block;
    PutWord(block, static_cast<unsigned>(selected.size()));
    for (const CFeBaseObject* e : selected) {
        PutWord(block, static_cast<unsigned>(e->GetType()));
        // One element that fails to save fails the whole copy and leaves out unchanged.
        if (!e->SaveState(block)) return FALSE;
    }
    *out = std::move(block);
    return TRUE;
}

std::vector<std::unique_ptr<CFeBaseObject>> ReadElementBlock(std::string_view block) {
    std::vector<std::unique_ptr<CFeBaseObject>> out;
    if (block.size() < kWordBytes) return {};
    const unsigned count = GetWord(block, 0);
    std::size_t at = kWordBytes;
    for (unsigned i = 0; i < count; ++i) {
        // Each element needs at least its type word still left in the block.
        if (block.size() - at < kWordBytes) return {};
        std::unique_ptr<CFeBaseObject> e = NewElement(static_cast<int>(GetWord(block, at)));
        at += kWordBytes;
        // An unknown type number produces no element and rejects the whole block.
        if (!e) return {};
        const std::size_t used = e->LoadState(block.substr(at));
        // A state that consumes no bytes also rejects the block.
        if (used == 0) return {};
        at += used;
        out.push_back(std::move(e));
    }
    // Leftover bytes reject the block too, so the result is either every element or none. A count
    // of 0 also gives an empty list, which PasteObjects treats as failure.
    if (at != block.size()) return {};
    return out;
}

}  // namespace form

int CFeClipboard::GetAvailableFormat(CFormWnd* pWnd) {
    CClipboardOpen open(pWnd);
    if (!open.IsOpen()) return 0;
    // The element format wins when both formats are present; 1 and 2 are the codes that Paste
    // switches on.
    if (::IsClipboardFormatAvailable(form::ElementClipboardFormat())) return 1;
    if (::IsClipboardFormatAvailable(CF_TEXT)) return 2;
    return 0;
}

BOOL CFeClipboard::Copy(CFormWnd* pWnd, CFeObjectList& list) {
    if (!list.HasSelection()) return FALSE;
    std::string block;
    // The block is built before the clipboard is opened, so a failed copy leaves the clipboard's
    // contents alone.
    if (!form::WriteElementBlock(list, &block)) {
        form::FormModule().MessageBox(form::kStrCopyNotCp932, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    CClipboardOpen open(pWnd);
    if (!open.IsOpen()) return FALSE;
    ::EmptyClipboard();
    return ::SetClipboardData(form::ElementClipboardFormat(), std::move(block));
}

BOOL CFeClipboard::Cut(CFormWnd* pWnd, CFeObjectList& list) {
    if (!Copy(pWnd, list)) return FALSE;
    while (list.HasSelection()) list.RemoveObject(list.GetSelection().Items().front(), pWnd, TRUE);
    if (pWnd->GetSafeHwnd()) pWnd->UpdateWindow();
    return TRUE;
}

BOOL CFeClipboard::Paste(CFormWnd* pWnd, CFeObjectList& list) {
    switch (GetAvailableFormat(pWnd)) {
        case 1:
            return PasteObjects(pWnd, list);
        case 2:
            return PasteText(pWnd, list);
        default:
            return FALSE;
    }
}

BOOL CFeClipboard::PasteObjects(CFormWnd* pWnd, CFeObjectList& list) {
    std::optional<std::string> block;
    {
        CClipboardOpen open(pWnd);
        if (!open.IsOpen()) return FALSE;
        // The clipboard closes at the end of this scope, before any parsing or adding.
        block = ::GetClipboardData(form::ElementClipboardFormat());
    }
    if (!block) return FALSE;
    std::vector<std::unique_ptr<CFeBaseObject>> elements = form::ReadElementBlock(*block);
    if (elements.empty()) return FALSE;
    // Twice the grid's pixels, taken as tenths of a millimetre.
    const int d = 2 * MilliToPixel(pWnd->GetLayoutData().GetGrid());
    list.ClearSelection(pWnd);
    for (std::unique_ptr<CFeBaseObject>& e : elements) {
        if (e->GetType() == Type_Bmp) static_cast<CFeImage*>(e.get())->ReloadPicture();
        e->Offset(d, d);
        // An element refused by a full list is dropped; the rest are still pasted and TRUE is
        // returned.
        AppendNew(pWnd, list, std::move(e));
    }
    RepaintPasted(pWnd);
    return TRUE;
}

BOOL CFeClipboard::PasteText(CFormWnd* pWnd, CFeObjectList& list) {
    std::optional<std::string> text;
    {
        CClipboardOpen open(pWnd);
        if (!open.IsOpen()) return FALSE;
        text = ::GetClipboardData(CF_TEXT);
    }
    if (!text) return FALSE;
    auto heading = std::make_unique<CFeStatic>();
    // Text from this system ends its lines with a line feed alone.
    heading->SetTextTurn(text->find_first_of("\r\n") != std::string::npos);
    heading->SetText(std::move(*text));
    list.ClearSelection(pWnd);
    if (!AppendNew(pWnd, list, std::move(heading))) return FALSE;
    RepaintPasted(pWnd);
    return TRUE;
}

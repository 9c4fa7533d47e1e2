#pragma once
// The designer's element clipboard: the selected elements as one block of
// our own format ("VantorForm Object"), so that they travel between forms
// and between processes, and plain text pasted as a new heading. The block
// is a 16-bit count, then per element its 16-bit type code and its state
// record, little-endian. A block from the clipboard is outside input: every
// count and record is checked against its size, and a block that does not
// parse as a whole pastes nothing.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/types.h"

class CFormWnd;
class CFeBaseObject;
class CFeObjectList;

namespace form {
inline constexpr const char* kClipboardFormatName = "VantorForm Object";
// The message shown when an element's text cannot travel in CP932.
inline constexpr UINT kStrCopyNotCp932 = 23100;
UINT ElementClipboardFormat();
// The block of the selected elements, selection order; FALSE (out
// unchanged) when an element's text cannot be written in CP932.
BOOL WriteElementBlock(const CFeObjectList& list, std::string* out);
// The elements of a block; empty when any count, type or record is wrong or
// bytes are left over.
std::vector<std::unique_ptr<CFeBaseObject>> ReadElementBlock(std::string_view block);
}  // namespace form

class CFeClipboard {
  public:
    // What the clipboard offers: 1 our elements, 2 text, 0 neither.
    static int GetAvailableFormat(CFormWnd* pWnd);
    static BOOL CanPaste(CFormWnd* pWnd) { return GetAvailableFormat(pWnd) != 0; }
    // The selection replaces what the clipboard held; FALSE with nothing
    // selected or when a text cannot travel (the clipboard then unchanged).
    static BOOL Copy(CFormWnd* pWnd, CFeObjectList& list);
    static BOOL Cut(CFormWnd* pWnd, CFeObjectList& list);
    static BOOL Paste(CFormWnd* pWnd, CFeObjectList& list);
    static BOOL PasteObjects(CFormWnd* pWnd, CFeObjectList& list);
    static BOOL PasteText(CFormWnd* pWnd, CFeObjectList& list);
};

#pragma once
// The clipboard. Text (CF_TEXT) is UTF-8; a registered format travels as a
// MIME type of its own carrying the exact bytes the caller gave, no more.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ui/types.h"

namespace ui {

// The number of a named format: the same name (case ignored) gives the same
// number in the whole process; 0 for an empty name.
UINT RegisterClipboardFormat(std::string_view name);
std::optional<std::string> GetClipboardFormatName(UINT format);
// "text/plain" for CF_TEXT; "application/x-vantor-format;name=<name>" for a
// registered one (name bytes outside letters, digits and ._- as %XX).
std::optional<std::string> ClipboardMimeType(UINT format);

class ClipboardBackend {
  public:
    virtual ~ClipboardBackend() = default;
    // Replaces the clipboard's content with these blocks, by MIME type.
    virtual void Write(const std::map<std::string, std::string>& blocks) = 0;
    virtual std::optional<std::string> Read(const std::string& mime) = 0;
};

class FakeClipboard : public ClipboardBackend {
  public:
    void Write(const std::map<std::string, std::string>& blocks) override { blocks_ = blocks; }
    std::optional<std::string> Read(const std::string& mime) override;
    const std::map<std::string, std::string>& Blocks() const { return blocks_; }

  private:
    std::map<std::string, std::string> blocks_;
};

void SetClipboardBackend(std::shared_ptr<ClipboardBackend> backend);
ClipboardBackend& Clipboard();

}  // namespace ui

// A clipboard session: blocks set between OpenClipboard and CloseClipboard
// are written together when it closes.
BOOL OpenClipboard(HWND owner);
BOOL EmptyClipboard();
BOOL SetClipboardData(UINT format, std::string bytes);
std::optional<std::string> GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
BOOL CloseClipboard();

#pragma once
// Message boxes. The buttons, their texts (はい, いいえ, キャンセル, OK) and
// the default answer follow the MB_ flags; a backend shows the box (Qt) or
// answers from a script (tests).
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/constants.h"
#include "ui/types.h"

namespace ui {

struct MessageBoxRequest {
    HWND owner = nullptr;
    std::string text;
    std::string caption;
    UINT type = MB_OK;
};

// The buttons of a box type in order: answer and text.
std::vector<std::pair<int, std::string>> MessageBoxButtons(UINT type);
// The answer of the default button (MB_DEFBUTTONn, the first when out of range).
int MessageBoxDefault(UINT type);
// The answer when the box is closed without a button (Esc): Cancel where the
// box has it, No for Yes/No, OK for OK.
int MessageBoxEscapeAnswer(UINT type);

class MessageBoxBackend {
  public:
    virtual ~MessageBoxBackend() = default;
    virtual int Show(const MessageBoxRequest& request) = 0;
};

// Answers from a script and keeps every box asked for. A box with no answer
// scripted gets its default answer and is counted as unexpected.
class ScriptedMessageBoxes : public MessageBoxBackend {
  public:
    void Answer(int answer) { answers_.push_back(answer); }
    int Show(const MessageBoxRequest& request) override;
    const std::vector<MessageBoxRequest>& Shown() const { return shown_; }
    int Unexpected() const { return unexpected_; }
    std::size_t Pending() const { return answers_.size(); }
    void Clear();

  private:
    std::deque<int> answers_;
    std::vector<MessageBoxRequest> shown_;
    int unexpected_ = 0;
};

void SetMessageBoxBackend(std::shared_ptr<MessageBoxBackend> backend);
// The installed backend; scripted boxes until one is installed.
MessageBoxBackend& MessageBoxes();

int MessageBox(HWND owner, std::string_view text, std::string_view caption, UINT type);

}  // namespace ui

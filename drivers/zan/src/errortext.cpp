/*
 * Builds a driver's error text in CP932: SetMessage replaces the text with the id's table message,
 * and Append adds to it. Each piece is cut to fit, and used_ tracks the bytes held.
 */
#include "zan/errortext.h"

#include <algorithm>

#include "text/encoding.h"

namespace zan {

void ErrorText::SetMessage(std::int32_t id) {
    Clear();
    const std::string_view message = MessageText(*driver_, id);
    const std::string cut = Cp932Truncate(message, std::min(driver_->messageBytes, limit()));
    text_ = cut;
    used_ = Cp932ByteCount(cut);
}

void ErrorText::Append(std::string_view text) {
    const std::string cut = Cp932Truncate(text, Room());
    text_ += cut;
    used_ += Cp932ByteCount(cut);
}

void ErrorText::Clear() {
    text_.clear();
    used_ = 0;
}

}  // namespace zan

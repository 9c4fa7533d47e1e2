#pragma once
// The last error text of a connection: a message of the driver's table, then
// what the database says, kept within the driver's error text size. The size
// counts CP932 bytes, as the drivers always have; the text itself is UTF-8 and
// is never cut inside a character.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "zan/driver.h"

namespace zan {

class ErrorText {
  public:
    explicit ErrorText(const DriverTraits& driver) : driver_(&driver) {}

    // Replaces the text by the message with that id (or what stands in for a
    // missing one), cut to the driver's message size.
    void SetMessage(std::int32_t id);
    // Appends as much of the text as still fits.
    void Append(std::string_view text);
    void Clear();

    const std::string& text() const { return text_; }
    // CP932 bytes the text may still grow by.
    std::size_t Room() const { return limit() - used_; }

  private:
    std::size_t limit() const { return driver_->errorTextBytes - 1; }

    const DriverTraits* driver_;
    std::string text_;
    std::size_t used_ = 0;  // CP932 bytes of text_
};

}  // namespace zan

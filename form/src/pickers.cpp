/*
 * Converts between numbers and the text of millimetre and percent edit fields, and steps a spin
 * value; millimetre values count tenths, so 123 shows as 12.3 mm.
 */
#include "form/pickers.h"

#include <cstdio>
#include <cstdlib>

namespace form {

// Only leading digits and dots are read: 12.34 mm gives 123 after truncation, and empty text gives
// -1.
int ParseMilli(std::string_view text) {
    if (text.empty()) return -1;
    const std::size_t end = text.find_first_not_of("0123456789.");
    const std::string lead(text.substr(0, end));
    return static_cast<int>(std::strtod(lead.c_str(), nullptr) * 10.0);
}

std::string FormatMilli(int tenths) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f mm", tenths / 10.0);
    return buf;
}

int ParsePercent(std::string_view text) {
    const std::size_t end = text.find_first_not_of("0123456789");
    const std::string lead(text.substr(0, end));
    return std::atoi(lead.c_str());
}

std::string FormatPercent(int percent) {
    return std::to_string(percent) + " %";
}

}  // namespace form

// Clamps to the bounds and truncates to a multiple of m_nStep. Downward moves first add m_nStep -
// 1, so step 5 from 20 by -5 gives 19, then 15.
int CMilliSpin::DeltaPos(int value, int delta) {
    int result;
    if (delta > 0) {
        result = value + delta <= m_nUpper ? value + delta : m_nUpper;
    } else {
        result = value + delta < m_nLower ? m_nLower : value + m_nStep - 1 + delta;
    }
    result = result / m_nStep * m_nStep;
    m_nCurrent = result;
    return result;
}

// 8 is backspace; m lets the unit be typed.
bool CMilliEdit::AcceptsChar(UINT ch) {
    return ch == 8 || ch == '.' || ch == 'm' || (ch >= '0' && ch <= '9');
}

std::string CMilliEdit::TextToShow(std::string_view text, const CMilliSpin& spin) {
    if (text.empty()) return {};
    return form::FormatMilli(spin.GetCurrent());
}

std::string CMilliEdit::OnKillFocus(std::string_view text, CMilliSpin& spin) {
    if (text.empty()) return {};
    spin.SetCurrent(form::ParseMilli(text));
    return form::FormatMilli(spin.GetCurrent());
}

bool CPercentEdit::AcceptsChar(UINT ch) {
    return ch == 8 || ch == '%' || (ch >= '0' && ch <= '9');
}

std::string CPercentEdit::TextToShow(std::string_view text) {
    return form::FormatPercent(form::ParsePercent(text));
}

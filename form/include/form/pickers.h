#pragma once
// The rules of the designer's millimetre and percent fields, without a
// display: how their texts read and show, which keys they take and where an
// arrow click of the millimetre spin lands. Lengths are tenths of a
// millimetre; -1 stands for an empty field.
#include <string>
#include <string_view>

#include "ui/types.h"

namespace form {
// The leading run of "0123456789." as millimetres, times 10, truncated; -1
// for an empty text.
int ParseMilli(std::string_view text);
// "%.1f mm" of tenths / 10.
std::string FormatMilli(int tenths);
// The leading digits (0 when none).
int ParsePercent(std::string_view text);
// "%d %%".
std::string FormatPercent(int percent);
}  // namespace form

// The range, step and current value of a millimetre field's arrows.
class CMilliSpin {
  public:
    void SetRange(int lower, int upper) {
        m_nLower = lower;
        m_nUpper = upper;
    }
    void GetRange(int& lower, int& upper) const {
        lower = m_nLower;
        upper = m_nUpper;
    }
    void SetStep(int n) { m_nStep = n > 0 ? n : 1; }
    int GetStep() const { return m_nStep; }
    // The previous value.
    int SetCurrent(int value) {
        const int old = m_nCurrent;
        m_nCurrent = value;
        return old;
    }
    int GetCurrent() const { return m_nCurrent; }
    // An arrow click (delta the increment, negative downwards) on the value
    // the field shows (-1 for empty): the value it lands on, which becomes
    // Current.
    int DeltaPos(int value, int delta);

  private:
    int m_nLower = 0;
    int m_nUpper = 10000;
    int m_nCurrent = 0;
    int m_nStep = 1;
};

// A millimetre field: keys and texts.
class CMilliEdit {
  public:
    // Backspace, ".", the digits and "m" reach the field.
    static bool AcceptsChar(UINT ch);
    // A text set into the field: empty stays empty, anything else shows the
    // spin's Current.
    static std::string TextToShow(std::string_view text, const CMilliSpin& spin);
    // Leaving the field: a non-empty text is read, kept as Current and shown
    // again formatted. The text the field then shows.
    static std::string OnKillFocus(std::string_view text, CMilliSpin& spin);
};

// A percent field: keys and texts.
class CPercentEdit {
  public:
    // Backspace, "%" and the digits reach the field.
    static bool AcceptsChar(UINT ch);
    // Any text set (and the text on leaving) shows "%d %%" of its digits.
    static std::string TextToShow(std::string_view text);
};

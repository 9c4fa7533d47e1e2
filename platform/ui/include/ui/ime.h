#pragma once
// The input method of a window: open or closed, and its conversion mode.
// Kana modes cannot be set on Linux: a backend turns the input method on or
// off and asks for Latin input in the alphanumeric modes.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/constants.h"
#include "ui/types.h"

class CWnd;

// Requests of the legacy IME message interface.
inline constexpr UINT IME_SETOPEN = 4;
inline constexpr UINT IME_GETOPEN = 5;
inline constexpr UINT IME_SETCONVERSIONMODE = 16;
inline constexpr UINT IME_GETCONVERSIONMODE = 17;

struct IMESTRUCT {
    UINT fnc = 0;
    WPARAM wParam = 0;
    UINT wCount = 0;
    LPARAM dchSource = 0;
    LPARAM dchDest = 0;
    LPARAM lParam1 = 0;
    LPARAM lParam2 = 0;
    LPARAM lParam3 = 0;
};

// Runs one request against the window's input method: IME_GETOPEN answers in
// wParam (1 open), IME_GETCONVERSIONMODE with the mode; returns TRUE when the
// request is known.
LRESULT SendIMEMessageEx(HWND wnd, IMESTRUCT* request);

namespace ui {

class ImeBackend {
  public:
    virtual ~ImeBackend() = default;
    virtual void SetOpen(HWND wnd, bool open) = 0;
    virtual bool IsOpen(HWND wnd) = 0;
    // IME_MODE_* bits.
    virtual void SetConversionMode(HWND wnd, UINT mode) = 0;
    virtual UINT ConversionMode(HWND wnd) = 0;
};

// Keeps each window's state and a log of the requests ("open 3", "mode 3 20").
class FakeIme : public ImeBackend {
  public:
    void SetOpen(HWND wnd, bool open) override;
    bool IsOpen(HWND wnd) override;
    void SetConversionMode(HWND wnd, UINT mode) override;
    UINT ConversionMode(HWND wnd) override;
    const std::vector<std::string>& Log() const { return log_; }

  private:
    std::map<HWND, bool> open_;
    std::map<HWND, UINT> mode_;
    std::vector<std::string> log_;
};

// What Linux can do of a conversion mode: Latin preferred for the
// alphanumeric modes; the kana and width parts are left to the user.
bool PrefersLatin(UINT mode);

void SetImeBackend(std::shared_ptr<ImeBackend> backend);
ImeBackend& Ime();

// The composition string of the window's input method (GCS_COMPSTR) or the
// text it last committed (GCS_RESULTSTR), UTF-8.
std::string GetCompositionString(CWnd* wnd, UINT which);

}  // namespace ui

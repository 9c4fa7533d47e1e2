#pragma once
// The texts of the API object from QorCOM's string table, and the two ways
// they go out: as error information of a failing request, and as a message
// box through the process's sink.
#include <string_view>

#include "com/hresult.h"
#include "com/types.h"
#include "core/messages.h"

namespace qorapi {

// Numbers of the string table.
inline constexpr UINT kMsgInvalidProperty = 512;
inline constexpr UINT kMsgKindWhileConnected = 513;
inline constexpr UINT kMsgKindNotSet = 515;
inline constexpr UINT kMsgNotSupported = 516;
inline constexpr UINT kMsgInvalidParameter = 517;

inline constexpr const char kCaption[] = "[TOLQ] Vantor";
inline constexpr const char kApiProgId[] = "TOLQ.QorApi.1";
// Shown to a request that comes while another one is inside a driver.
inline constexpr const char kBusyText[] = "処理中です";

// The text with that number; empty for a number the table lacks.
std::string_view StringText(UINT id);

// The failure of a request reported with the text of that number.
constexpr HRESULT MessageHResult(UINT id) {
    return MakeHResult(0x80040000u + id);
}

// Sets the text of that number as the calling thread's error information,
// with the API class's ProgID as its source and no interface, and answers
// its HRESULT.
HRESULT ReportApiError(UINT id);

// Hands a message box to the process's sink.
void ShowMessage(std::string_view text, MessageIcon icon);

}  // namespace qorapi

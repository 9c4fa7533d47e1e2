#pragma once
// The messages of QorWeb's run-time components: the string table of the
// QorWebRuntime library ("QorWebRuntime" module), the HRESULT of each
// message, error reports with a component's ProgID as source, and the
// mapping of the data object's result codes.
#include <string>

#include "base/types.h"
#include "com/hresult.h"

#define QORWEB_RUNTIME_API __attribute__((visibility("default")))

namespace web::runtime {

inline constexpr const char* kRuntimeModuleName = "QorWebRuntime";

// Messages of the data object's result codes (1000 to 1020, in this order).
inline constexpr UINT kMsgNoMemory = 1000;
inline constexpr UINT kMsgNotConnected = 1001;
inline constexpr UINT kMsgWrongParameter = 1002;
inline constexpr UINT kMsgParameterOmitted = 1003;
inline constexpr UINT kMsgCannotQuery = 1004;
inline constexpr UINT kMsgNoQueryColumns = 1005;
inline constexpr UINT kMsgSqlNotAllowed = 1007;
inline constexpr UINT kMsgTooManyConnections = 1010;
inline constexpr UINT kMsgBusyQuerying = 1012;
inline constexpr UINT kMsgCommandNotFound = 1016;
inline constexpr UINT kMsgNotCapable = 1018;
inline constexpr UINT kMsgWrongOrder = 1020;
// Messages of the components themselves.
inline constexpr UINT kMsgInvalidDBKind = 2000;
inline constexpr UINT kMsgAlreadyConnected = 2001;
inline constexpr UINT kMsgNotWhileConnected = 2002;
inline constexpr UINT kMsgNoCommand = 2003;
inline constexpr UINT kMsgNoCurrentRecord = 2004;
inline constexpr UINT kMsgEmptyResult = 2005;
inline constexpr UINT kMsgInvalidProperty = 2006;
inline constexpr UINT kMsgBadArgument = 2007;
inline constexpr UINT kMsgNotInThisMode = 2008;
inline constexpr UINT kMsgOlderCommandFile = 2009;
inline constexpr UINT kMsgCommandFileNotFound = 2010;
inline constexpr UINT kMsgUnidentified = 2012;
inline constexpr UINT kMsgFormNotFound = 2013;
inline constexpr UINT kMsgOpenFailed = 2014;

// What a member answers for a column index outside the command, without
// error information.
inline constexpr HRESULT kIndexOutOfRange = MakeHResult(0x800A0009);

// The message's text; empty for an id the table lacks.
QORWEB_RUNTIME_API std::string MessageText(UINT id);
// The message's own HRESULT: facility interface, code 10000 + (id - 1000)
// for 1000 to 1020, 10022 + (id - 2000) for 2000 to 2010, 10034 for 2014.
// E_FAIL for a message without one (2012 takes the caller's, 2013 is page
// text) and for an id the table lacks.
QORWEB_RUNTIME_API HRESULT MessageHresult(UINT id);
// Sets the thread's error information (the message's text, the ProgID as
// source, the null interface identifier) and answers hr.
QORWEB_RUNTIME_API HRESULT ReportMessage(UINT id, HRESULT hr, const char* progId);
// The same with the message's own HRESULT.
QORWEB_RUNTIME_API HRESULT ReportMessage(UINT id, const char* progId);
// The message and HRESULT of a ZAN_RETURN_VALUE code: the message id, or -1
// with E_UNEXPECTED for a code without one.
QORWEB_RUNTIME_API HRESULT MapZanErrorToHresult(LONG code, LONG* messageId);

}  // namespace web::runtime

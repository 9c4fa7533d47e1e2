#pragma once
// unixODBC's headers, without the names they make up for a missing windows.h
// (BOOL as a macro, a 64-bit ULONG...), which clash with the platform's own
// base types: they see ours, and the few others they use are given here.
#include "base/types.h"

#ifndef ALREADY_HAVE_WINDOWS_TYPE
#define ALREADY_HAVE_WINDOWS_TYPE
#define FAR
#define CALLBACK
#define SQL_API
using CHAR = char;
using WCHAR = unsigned short;
using SCHAR = signed char;
using UCHAR = unsigned char;
using SQLSCHAR = SCHAR;
using SWORD = signed short;
using UWORD = unsigned short;
using SDWORD = int;
using UDWORD = unsigned int;
using RETCODE = signed short;
using SQLHWND = void*;
using LPWSTR = WCHAR*;
using LPSTR = char*;
using LPCSTR = const char*;
using LPCWSTR = const WCHAR*;
#endif

#include <sql.h>
#include <sqlext.h>

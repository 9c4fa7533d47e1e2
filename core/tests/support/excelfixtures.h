#pragma once
// Stored forms of the spreadsheet-form classes, written by hand from their
// layouts, for the version a file was written with.
#include <bit>
#include <cstdint>
#include <string>

#include "core/excelform.h"
#include "testsupport/testing.h"

namespace exceltest {

using coretest::I16;
using coretest::I32;
using coretest::Str;

// Stored VARIANTs: the 2-byte tag, then the value.
inline std::string VEmpty() {
    return I16(0) + Str("");
}  // tag 0, text of byte count 2
inline std::string VEmpty(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += VEmpty();
    return s;
}
inline std::string VI4(long v) {
    return I16(3) + I32(v);
}
inline std::string VBool(bool v) {
    return I16(11) + I16(v ? 0xFFFF : 0);
}
inline std::string VStr(const char* s) {
    return I16(8) + Str(s);
}

inline std::string D(double v) {
    std::uint64_t u = std::bit_cast<std::uint64_t>(v);
    std::string s(8, '\0');
    for (int i = 0; i < 8; ++i) s[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
    return s;
}

// Element stream forms of new objects: every VARIANT empty.
inline std::string BorderBytes(int v) {
    return VEmpty(v >= 0x1106 ? 6 : 4);
}
inline std::string FontBytes(int v) {
    return VEmpty(13) + (v >= 0x1106 ? VEmpty(2) + I32(0) : "");
}
inline std::string AlignmentBytes(int v) {
    return VEmpty(v >= 0x0705 ? 6 : 5);
}
inline std::string PatternBytes(int v) {
    return VEmpty(v >= 0x1106 ? 10 : 6);
}
inline std::string StyleBytes(int v) {
    std::string s = AlignmentBytes(v) + FontBytes(v) + VEmpty(1) + PatternBytes(v);
    for (int i = 0; i < 8; ++i) s += BorderBytes(v);
    return s;
}

// A new option written by version v.
inline std::string OptionBytes(int v) {
    std::string s = I32(0) + I32(0) + I32(0);   // PageBreak, RowsOfPage, Action
    if (v >= 0x0705) s += I32(0);               // ExitExcel
    if (v >= 0x1002) s += I32(0);               // CreateTable
    s += I32(0) + Str(nullptr) + Str(nullptr);  // BorderPattern, SubTotal, GrandTotal
    for (int i = 0; i < 24; ++i) s += BorderBytes(v);
    if (v >= 0x0800) s += I32(0) + I32(0) + I32(1);  // no load files, no macros, CloseFile
    if (v >= 0x1200) s += Str("");                   // SaveBookFilename
    return s;
}

// A new book information written by version v, with NotMergeCell given.
inline std::string BookinfoBytes(int v, long notMergeCell = 0) {
    std::string s = Str(nullptr) + Str(nullptr) + I32(0) + I32(0) + I32(0) + I32(0) + I32(0);
    if (v >= 0x0705) s += I32(0) + I32(0);  // ClearSheet, ClearFormat
    if (v >= 0x0802) s += I32(notMergeCell) + I32(0) + I32(0) + Str(nullptr);
    if (v >= 0x1103) s += I32(1);  // RepeatX
    if (v >= 0x1104) s += I32(0);  // LinesOfPage
    if (v >= 0x1105) s += I32(0);  // PageCopy
    return s + OptionBytes(v);
}

// A new page setup: 31 items, no version gates.
inline std::string FmtBytes() {
    std::string s = I32(0) + D(0) + D(0) + D(0) + D(0);
    for (int i = 0; i < 6; ++i) s += Str(nullptr);
    s += I32(0) + I32(0) + I32(0) + I32(0) + I32(0) + VEmpty(2) + D(0) + D(0);
    for (int i = 0; i < 7; ++i) s += I32(0);
    return s + Str(nullptr) + Str(nullptr) + Str(nullptr) + VEmpty();
}

// The 32 bytes of a cell's record: Item, rectangle, Suppress, PageBreak, Sum.
inline std::string CellRecord(unsigned long item, excel::CellRect r, long suppress = 0,
                              long pageBreak = 0, long sum = 0) {
    return I32(item) + I32(r.left) + I32(r.top) + I32(r.right) + I32(r.bottom) + I32(suppress) +
           I32(pageBreak) + I32(sum);
}
// A cell's stream form for version v (label from 0x1103).
inline std::string CellBytes(int v, unsigned long item, excel::CellRect r, const char* label = "") {
    return CellRecord(item, r) + (v >= 0x1103 ? Str(label) : "") + StyleBytes(v);
}
// The 44 bytes of a sum's record: the cell's 32, GrandTotal, Parent, SumType.
inline std::string SumRecord(unsigned long item, excel::CellRect r, long grandTotal = 0,
                             unsigned long parent = 0, long sumType = 0) {
    return CellRecord(item, r) + I32(grandTotal) + I32(parent) + I32(sumType);
}
inline std::string SumBytes(int v, unsigned long item, excel::CellRect r) {
    return SumRecord(item, r) + (v >= 0x1103 ? Str("") : "") + StyleBytes(v);
}

// Sets FileVersion, then loads bytes in the stream form; answers the result
// and, in *end, where the stream was left.
template <class I>
HRESULT LoadAt(I* obj, int version, const std::string& bytes, ULONGLONG* end = nullptr) {
    obj->put_FileVersion(static_cast<SHORT>(version));
    return coretest::LoadStream(obj, bytes, end);
}

// A VARIANT of a 4-byte integer.
inline VARIANT I4(LONG v) {
    VARIANT r;
    r.vt = VT_I4;
    r.lVal = v;
    return r;
}
inline VARIANT Text(const char* s) {
    VARIANT r;
    r.vt = VT_BSTR;
    r.bstrVal = BSTR(s);
    return r;
}

}  // namespace exceltest

#pragma once
// What the Command's outputs are built from: the output-setting codes both
// ways, tab-separated fields, and XML names made from column headings.
#include <string>
#include <string_view>
#include <vector>

#include "com/variant.h"
#include "web/runtime/messages.h"

namespace web::runtime {

// OutputTypeEnum.
inline constexpr LONG qorOutputList = 0;
inline constexpr LONG qorOutputForm = 1;
inline constexpr LONG qorOutputExcel = 2;
inline constexpr LONG qorOutputCSV = 3;
inline constexpr LONG qorOutputXML = 10;
inline constexpr LONG qorOutputSorel = 12;
inline constexpr LONG qorOutputSorelLookup = 13;
inline constexpr LONG qorOutputSorelWeb_PDF = 14;
inline constexpr LONG qorOutputSorelWeb_EXCEL = 15;
inline constexpr LONG qorOutputSorelWeb_HTML = 16;

// Which of the output settings' form names a code reads.
enum class FormText { kNone, kFormName, kFormPathName };

struct OutputDetail {
    LONG code = qorOutputList;
    FormText form = FormText::kNone;
};
QORWEB_RUNTIME_API OutputDetail OutputDetailOf(LONG kind, LONG detail, LONG userAppFileType);

// The settings SetOutputDetail writes for its code.
struct OutputSettings {
    LONG kind = 0;
    LONG detail = 0;
    LONG userAppFileType = 0;
    bool storesForm = false;
};
QORWEB_RUNTIME_API OutputSettings OutputSettingsOf(LONG code);

// One field of a tab-separated line and its tab: a value that is not text
// is an empty field; a tab, a quote or a line break quotes the field.
QORWEB_RUNTIME_API void AppendTsvField(std::string& out, const VARIANT& value);

// Element and attribute names from column headings: a character a name
// cannot hold (or CP932 cannot, since the document is Shift_JIS) becomes
// "_", a name that cannot start as it does gets "_" before it, and a name
// met before gets "_2", "_3"... so that attributes of one row stay distinct.
QORWEB_RUNTIME_API std::vector<std::string> XmlNames(const std::vector<std::string>& headings);

// Text for XML: escaped, and characters XML cannot hold at all replaced by
// U+FFFD.
QORWEB_RUNTIME_API void AppendXmlText(std::string& out, std::string_view text, bool attribute);

}  // namespace web::runtime

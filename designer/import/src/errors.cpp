// The texts of an import's failed checks and of its report.
#include "designer/import/errors.h"

#include "dbcommon/enums.h"
#include "designer/strings.h"

namespace designer {

namespace {

// Loads the control string for id and replaces only the first occurrence of marker with value. A
// string without the marker comes back unchanged.
std::string Filled(UINT id, std::string_view marker, const std::string& value) {
    std::string text = ControlString(id);
    const std::size_t at = text.find(marker);
    if (at != std::string::npos) text.replace(at, marker.size(), value);
    return text;
}

}  // namespace

int CImportErrorArray::FailedRecordCount() const {
    if (errors_.empty()) return 0;
    int count = 1;
    for (std::size_t i = 1; i < errors_.size(); ++i) {
        if (errors_[i].line != errors_[i - 1].line) ++count;
    }
    return count;
}

// An unknown code gives an empty message.
std::string ImportErrorMessage(int code, std::string_view value) {
    switch (code) {
        case INPUT_WRONG_TYPE:
            return ControlString(kIdsImportWrongType);
        case INPUT_NOT_NULL:
            return ControlString(kIdsImportNotNull);
        case INPUT_OVER_LENGTH:
            return ControlString(kIdsImportOverLength);
        // A value that contains a NUL character gets its own message instead of the broken-rule
        // one.
        case INPUT_INCORRECT_DATA:
            return ControlString(value.find('\0') == std::string_view::npos ? kIdsImportRuleBroken
                                                                            : kIdsImportNulValue);
        case kImportCutRecord:
            return ControlString(kIdsImportCutRecord);
        default:
            return std::string();
    }
}

// Puts the record's line number in place of the first %d. A column prefix follows only for column
// codes with a positive column, then the message and the question.
std::string ImportPromptText(const CImportError& error) {
    std::string text = Filled(kIdsImportRecordError, "%d", std::to_string(error.line));
    // A record cut short has no column to name.
    if (error.code < INPUT_NOT_EDITRECORD && error.column > 0) {
        text += std::to_string(error.column) + " 番目の";
    }
    text += error.message;
    text += "\nエラーをスキップしますか？";
    return text;
}

std::string ImportReportText(int imported, const CImportErrorArray& errors) {
    std::string text = Filled(kIdsImported, "%1", std::to_string(imported));
    if (!errors.IsEmpty()) {
        text += '\n';
        text += Filled(kIdsImportFailed, "%1", std::to_string(errors.FailedRecordCount()));
    }
    return text;
}

}  // namespace designer

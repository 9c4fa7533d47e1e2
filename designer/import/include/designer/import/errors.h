#pragma once
// The failed input checks of an import, the texts built from them and the
// import's report.
#include <string>
#include <string_view>
#include <vector>

#include "base/types.h"

namespace designer {

// One failed check: the negative check result, the file record (1-based,
// the header counted), the result column (1-based, -1 when none), its text.
struct CImportError {
    int code = 0;
    int line = 0;
    int column = -1;
    std::string message;
};

// A file that ends inside a quoted field: its last record is cut short.
inline constexpr int kImportCutRecord = -1000;

class CImportErrorArray {
  public:
    void Add(CImportError error) { errors_.push_back(std::move(error)); }
    int GetSize() const { return static_cast<int>(errors_.size()); }
    bool IsEmpty() const { return errors_.empty(); }
    const CImportError& operator[](int i) const { return errors_[static_cast<std::size_t>(i)]; }
    const CImportError& Last() const { return errors_.back(); }
    const std::vector<CImportError>& All() const { return errors_; }
    void RemoveAll() { errors_.clear(); }
    // The records that failed: the errors of one record are together, so
    // each change of the line along the list starts another.
    int FailedRecordCount() const;

  private:
    std::vector<CImportError> errors_;
};

// The text of a failed check's code for the value refused: the messages of
// the type, not-null, length and input-rule checks (a value holding a NUL
// being refused by the input rule of every column, with its own text), of a
// cut record; "" for any other code.
std::string ImportErrorMessage(int code, std::string_view value = {});

// The question asked about a failing record, from its last error.
std::string ImportPromptText(const CImportError& error);

// The report: records imported and, when any failed, their number.
std::string ImportReportText(int imported, const CImportErrorArray& errors);

}  // namespace designer

#pragma once
// What the output routines share, inside the output.
#include <string>
#include <vector>

#include "designer/output/output.h"
#include "designer/output/resultoutput.h"
#include "designer/output/writers.h"

namespace designer {

// The output settings as plain values.
struct OutputSettings {
    short kind = 0;
    short detail = 0;
    short browserKind = 0;
    short userAppFileType = 0;
    short afterAction = 0;
    LONG columnName = 0;
    LONG append = 0;
    LONG zeroSuppress = 0;
    LONG execProgram = 0;
    LONG excelStringData = 0;
    LONG excelForm = 0;
    std::string fileName;
    std::string userApp;
    std::string formPathName;
    std::string folderName;
    std::string excelFormName;
};
OutputSettings ReadOutputSettings(IOutputInfo* output);

// The range's records and columns resolved against a result set: first -1
// means all; the rest is clamped to what exists.
struct ResolvedRange {
    LONG firstRecord = 0, endRecord = 0;  // [first, end)
    LONG firstColumn = 0, endColumn = 0;
};
ResolvedRange Resolve(IQueryData* result, const OutputRange& range);

struct output::ResultOutput::Steps {
    // The parameter block of a run (flag 0) or an export (flag 1) of the
    // current command and result set.
    static void FillParam(output::ResultOutput& c, IOutputInfo* output, BYTE flag,
                          CFetchParam& param);
    // The expanded destination (the command's date and name placeholders).
    static std::string Expand(output::ResultOutput& c, const std::string& text);
    // A failure: kept as the last error text, shown while DispMessage is set.
    static void Fail(output::ResultOutput& c, const std::string& text);
    static void FailWorkFile(output::ResultOutput& c, int error);
    static void FailFile(output::ResultOutput& c, const std::string& path, int error);
    // One pending message, then whether the cancel request is set.
    static bool PumpAndTestCancel(output::ResultOutput& c);
    static void ClearCancel(output::ResultOutput& c);
    // Makes a fresh empty file with the extension in the control's private
    // temporary folder; "" when none could be made.
    static std::string NewWorkFile(const std::string& extension);
    // The program a destination of the application group starts, "" for
    // the associated program; false when the settings name a program that
    // may not start.
    static bool ProgramFor(output::ResultOutput& c, const OutputSettings& s, std::string* program);
    // Tells why a program the settings name is not started; the output
    // itself stands.
    static void RefuseProgram(output::ResultOutput& c, const std::string& program);
    // Starts the program with the file, or the associated program of the
    // file when none is named.
    static void Start(output::ResultOutput& c, const std::string& program, const std::string& file,
                      bool passFile);
    // Puts text on the clipboard; false when it cannot be opened.
    static bool ToClipboard(const std::string& text);
    // The spreadsheet control's output of the held or fetching result.
    static BOOL ExcelOutput(output::ResultOutput& c, CFetchParam& param, const OutputSettings& s,
                            bool fetching, LONG* count);
    // Clipboard output of the held result by the settings' member.
    static BOOL ClipboardOutput(output::ResultOutput& c, CFetchParam& param,
                                const OutputSettings& s);
    // The column description of the fixed-width layout from the result set.
    static void DescribeTextColumns(IQueryData* result, const ResolvedRange& r, CVantorFile& file,
                                    bool fromDisplayLength);
};

}  // namespace designer

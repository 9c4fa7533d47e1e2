#pragma once
// Importing records from CSV, tab-separated and XML files into the shown
// result set (CanImport, Import). The control reaches it through
// RecordImport, and it reaches the control through ImportContext.
#include <string>
#include <vector>

#include "core/querydata.h"
#include "designer/context.h"

namespace designer::importing {

// What the import asks of the control beyond the common context.
class ImportContext : public virtual ControlContext {
  public:
    // The Mode property: records come in while inserting (1) or updating
    // (4) only.
    virtual SHORT ImportMode() = 0;
    // The result is shown in the form control.
    virtual bool ShowsForm() = 0;
    // A fetch or an output run holds the fetch loop.
    virtual bool IsFetchBusy() = 0;
    // The grid's or the form control's pending in-place edit committed;
    // false when the control showing the result refuses it.
    virtual bool CommitPendingEdit() = 0;
    // Holds the fetch loop busy as an output run does (no fetch fills the
    // result meanwhile, and CancelQuery asks the import to stop); false
    // when the loop is busy.
    virtual bool BeginImport() = 0;
    // Opens the import's progress dialog: its Cancel asks the import to
    // stop after the record being read.
    virtual void OpenProgress() = 0;
    // Closes the progress dialog and lets the fetch loop go.
    virtual void EndImport() = 0;
    // The progress dialog's Cancel or CancelQuery asked the import to stop.
    virtual bool StopRequested() = 0;
    // After the last record: a stop request is cleared, else the open
    // progress dialog closes as with OK.
    virtual void FinishProgress() = 0;
    // NoticeFetchCount: Fetch fires after every that many records; 0 only
    // at the end.
    virtual LONG NoticeInterval() = 0;
    virtual void FireFetch(LONG count) = 0;
    // The text of the last refused or failed run, which the import sets.
    virtual std::string& LastError() = 0;
};

class RecordImport {
  public:
    explicit RecordImport(ImportContext* context) : context_(context) {}

    // CanImport: a data object, no fetch running, and the insert or update
    // mode.
    bool CanImport();
    // Import: a comma- (kind 0) or tab-separated file, or an XML file (kind
    // 7), into the shown result, the first record skipped as a header when
    // asked. False when the import cannot start, the pending edit is
    // refused, or the file cannot be read.
    bool Import(SHORT kind, bool header, const std::string& path);

  private:
    struct Run;
    BOOL ImportText(SHORT kind, BOOL header, const std::string& path);
    BOOL ImportXml(const std::string& path);
    ComPtr<IQueryData> ShownResult() const;
    std::vector<std::string> ResultColumnItems(IQueryData* result) const;
    // Keeps the text as the last error and shows it while messages are
    // shown; FALSE.
    BOOL RefuseFile(const std::string& text);

    ImportContext* context_;
};

}  // namespace designer::importing

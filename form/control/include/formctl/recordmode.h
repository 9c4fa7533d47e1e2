#pragma once
// Record mode of the form control: the current record of the data object's
// result shown in the open form, the moves between records, find and
// replace, marks and hides, undo and redo. The position is the result's own
// (current record and column); every change of one command is one undo
// step of the result.
#include <string>
#include <vector>

#include "core/querydata.h"
#include "ui/types.h"

class CVantorFormCtrl;

namespace formctl {

class CFormRecordMode {
  public:
    explicit CFormRecordMode(CVantorFormCtrl& ctrl) : ctrl_(ctrl) {}

    // Loads the stored form (command, form) or generates one for the items;
    // FALSE when neither is possible (the failure was shown).
    BOOL OpenRecordForm(const std::string& command, const std::string& form);
    BOOL ShowRecord(LONG record);
    void SetCurrentPos(LONG column, LONG record);
    void GetCurrentPos(LONG* column, LONG* record);
    // -1 first, -2 previous, -3 next, -4 last, else that index. FALSE when
    // nothing moved.
    BOOL MoveToRecord(LONG index);
    BOOL MarkInsertRecord();
    BOOL CanMarkInsertRecord();
    BOOL MarkDeleteRecord();
    BOOL CanMarkDeleteRecord(std::string* menu);
    BOOL HideRecord();
    BOOL CanHideRecord();
    BOOL MoveToFirstItem();
    BOOL MoveToLastItem();
    BOOL FindString(const std::string& find, BOOL fCase, BOOL fWidth, BOOL fDirection);
    SHORT ReplaceString(const std::string& find, const std::string& replace, BOOL fCase,
                        BOOL fWidth, BOOL fDirection, BOOL fAll);
    std::string GetCurrentText();
    BOOL SetUndecidedData();
    void Undo();
    void Redo();
    BOOL CanUndo(std::string* menu);
    BOOL CanRedo(std::string* menu);
    // Posts the record to be shown again once the host's call returned.
    void ReportSpool();

    LONG InsertNewRecord();
    BOOL MoveNextRecord() { return MoveToRecord(-3); }
    BOOL MovePrevRecord() { return MoveToRecord(-2); }
    LONG GetCurrentRecord();
    LONG GetRecordCount();
    BOOL IsResultEmpty();
    BOOL GetRecordValues(LONG record, std::vector<std::string>& values);
    void SetRecordValues(LONG record, const std::vector<std::string>& values);
    // The cell after the current one in the order of the search, wrapping
    // to the first.
    void GetFindStart(BOOL fDirection, LONG& column, LONG& record);

  private:
    BOOL CanMove();
    void UndoRedo(bool undo);

    CVantorFormCtrl& ctrl_;
};

}  // namespace formctl

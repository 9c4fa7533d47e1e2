#pragma once
// What one run of a menu macro executes: the relation records that feed a
// step's variable conditions from the previous result, the action of one
// step, and the scenario (the ordered actions with a cursor).
#include <memory>
#include <string>
#include <vector>

#include "base/types.h"

namespace app {

// One variable condition of a step fed by a column of the previous result:
// the column's ID and data type, the variable's ID and type code. -1 means
// unset. Actions fill the two IDs and leave the types at -1.
class CRelationData {
  public:
    CRelationData() = default;
    CRelationData(LONG targetId, SHORT targetType) : targetId_(targetId), targetType_(targetType) {}

    void SetSource(LONG id, SHORT type) {
        sourceId_ = id;
        sourceType_ = type;
    }
    void SetTarget(LONG id, SHORT type) {
        targetId_ = id;
        targetType_ = type;
    }
    void ClearSource() { SetSource(-1, -1); }
    bool HasSource() const { return sourceId_ != -1 && sourceType_ != -1; }
    void GetValues(LONG& sourceId, SHORT& sourceType, LONG& targetId, SHORT& targetType) const {
        sourceId = sourceId_;
        sourceType = sourceType_;
        targetId = targetId_;
        targetType = targetType_;
    }
    LONG SourceId() const { return sourceId_; }
    LONG TargetId() const { return targetId_; }

  private:
    LONG sourceId_ = -1;
    SHORT sourceType_ = -1;
    LONG targetId_ = -1;
    SHORT targetType_ = -1;
};

using CRelationDataArray = std::vector<CRelationData>;

// Macro output types (OutputTypeEnum).
inline constexpr int qorOutputList = 0;
inline constexpr int qorOutputForm = 1;
inline constexpr int qorOutputExcel = 2;
inline constexpr int qorOutputCSV = 3;
inline constexpr int qorOutput123 = 4;
inline constexpr int qorOutputWebBrowser = 5;
inline constexpr int qorOutputUserApp = 6;
inline constexpr int qorOutputHTML = 7;
inline constexpr int qorOutputText = 8;
inline constexpr int qorOutputClipboard = 9;
inline constexpr int qorOutputXML = 10;
inline constexpr int qorOutputPLOTVIA = 11;
inline constexpr int qorOutputSorel = 12;
inline constexpr int qorOutputSorelLookup = 13;

// Processing modes of a step (CommandTypeEnum).
inline constexpr int qorCmdQuery = 0;
inline constexpr int qorCmdInsert = 1;
inline constexpr int qorCmdDelete = 2;
inline constexpr int qorCmdUpdate = 3;

// One step of a macro.
class CMacroAction {
  public:
    void SetMacroName(std::string name) { macroName_ = std::move(name); }
    const std::string& GetMacroName() const { return macroName_; }
    void SetCommandName(std::string name) { commandName_ = std::move(name); }
    const std::string& GetCommandName() const { return commandName_; }
    void SetOutputType(int type) { outputType_ = type; }
    int GetOutputType() const { return outputType_; }
    // The result stays on the screen (sheet or form).
    bool OutputsToScreen() const {
        return outputType_ == qorOutputList || outputType_ == qorOutputForm;
    }
    void SetCommandType(int type) { commandType_ = type; }
    int GetCommandType() const { return commandType_; }
    void AddRelation(LONG sourceColumnId, LONG variableId);
    int GetRelationCount() const { return static_cast<int>(relations_.size()); }
    void GetRelation(int index, LONG& sourceColumnId, LONG& variableId) const;
    const CRelationDataArray& Relations() const { return relations_; }
    void SetNewWindow(int value) { newWindow_ = value; }
    int GetNewWindow() const { return newWindow_; }
    void SetCookie(int value) { cookie_ = value; }
    int GetCookie() const { return cookie_; }

  private:
    std::string macroName_;
    std::string commandName_;
    int outputType_ = 0;
    int commandType_ = 0;
    CRelationDataArray relations_;
    int newWindow_ = 0;
    int cookie_ = 0;
};

// Results of moving in a scenario.
inline constexpr int kStepMovedNext = 0;
inline constexpr int kStepMovedBack = 1;
inline constexpr int kStepLastDone = 2;
inline constexpr int kStepAtFirst = 3;
inline constexpr int kStepEndProgram = 4;

// The actions of one run with the cursor on the one being run.
class CMacroScenario {
  public:
    void SetExecMode(LONG mode) { execMode_ = mode; }
    LONG GetExecMode() const { return execMode_; }
    void SetTerminate(BYTE flag) { terminate_ = flag; }
    BYTE GetTerminate() const { return terminate_; }

    void Add(std::unique_ptr<CMacroAction> action) { actions_.push_back(std::move(action)); }
    int GetCount() const { return static_cast<int>(actions_.size()); }
    int GetIndex() const { return index_; }
    CMacroAction* GetAt(int i) const { return actions_[static_cast<std::size_t>(i)].get(); }

    void RemoveAll();
    int Reset();
    int Next();
    int Prev();
    bool HasNext() const { return index_ < GetCount() - 1; }
    bool IsFirst() const { return index_ == 0; }
    // Null for an empty scenario.
    CMacroAction* GetCurrentAction() const;
    std::string GetCurrentCommandName() const;
    int GetNextNewWindow() const;

  private:
    std::vector<std::unique_ptr<CMacroAction>> actions_;
    LONG execMode_ = 0;
    BYTE terminate_ = 0;
    int index_ = 0;
};

}  // namespace app

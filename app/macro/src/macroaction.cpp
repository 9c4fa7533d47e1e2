/*
 * Keeps the relations of a macro action and steps a scenario through its list of actions.
 * CMacroScenario uses index_ as a cursor. Next, Prev and Reset report each move as a step code,
 * and the current-action getters read whatever index_ points at.
 */
#include "app/macro/macroaction.h"

namespace app {

// Stores the column-to-variable pair as a relation whose source and target both carry -1 as their
// second value.
void CMacroAction::AddRelation(LONG sourceColumnId, LONG variableId) {
    CRelationData relation;
    relation.SetSource(sourceColumnId, -1);
    relation.SetTarget(variableId, -1);
    relations_.push_back(relation);
}

void CMacroAction::GetRelation(int index, LONG& sourceColumnId, LONG& variableId) const {
    // at() throws std::out_of_range for a bad index; a negative index becomes a huge size_t and
    // also throws.
    const CRelationData& r = relations_.at(static_cast<std::size_t>(index));
    sourceColumnId = r.SourceId();
    variableId = r.TargetId();
}

void CMacroScenario::RemoveAll() {
    actions_.clear();
    index_ = 0;
}

int CMacroScenario::Reset() {
    RemoveAll();
    return kStepAtFirst;
}

int CMacroScenario::Next() {
    // At the last action the cursor stays put. The end-program code is returned only when both
    // terminate_ and execMode_ are nonzero.
    if (index_ >= GetCount() - 1) {
        return terminate_ != 0 && execMode_ != 0 ? kStepEndProgram : kStepLastDone;
    }
    ++index_;
    return kStepMovedNext;
}

int CMacroScenario::Prev() {
    if (index_ == 0) return kStepAtFirst;
    --index_;
    return kStepMovedBack;
}

CMacroAction* CMacroScenario::GetCurrentAction() const {
    return index_ < GetCount() ? GetAt(index_) : nullptr;
}

std::string CMacroScenario::GetCurrentCommandName() const {
    const CMacroAction* action = GetCurrentAction();
    return action ? action->GetCommandName() : std::string();
}

int CMacroScenario::GetNextNewWindow() const {
    // Returns 0 when there is no following action.
    return HasNext() ? GetAt(index_ + 1)->GetNewWindow() : 0;
}

}  // namespace app

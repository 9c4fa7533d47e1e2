#include "designer/setting/conditiondlg.h"

#include "com/classtable.h"
#include "designer/vantorctrl.h"

namespace designer {

namespace {

constexpr SHORT kOperatorNumEqual = 0;
constexpr SHORT kOperatorTextEqual = 6;

ComPtr<IColumnCondition> NewCondition() {
    ComPtr<IColumnCondition> made;
    CoCreateInstance(CLSID_ColumnCondition, &made);
    return made;
}

}  // namespace

CConditionInfo::CConditionInfo() : condition_(NewCondition()) {
    if (condition_) condition_->put_VariableID(kNoVariableId);
}

CConditionInfo::CConditionInfo(DATA_TYPE type) : CConditionInfo() {
    if (condition_)
        condition_->put_Operator(type == TYPE_NUM ? kOperatorNumEqual : kOperatorTextEqual);
}

void CConditionInfo::CopyFrom(IColumnCondition* condition) {
    LONG done = 0;
    if (condition_ && condition) condition_->Duplicate(condition, &done);
}

void CConditionInfo::CopyFrom(const CConditionInfo& other) {
    CopyFrom(other.Condition());
}

INT_PTR CConditionDlg::DoModal() {
    DialogProvider* provider = ctrl_ ? ctrl_->neighbours().dialogs : nullptr;
    if (!provider) return IDCANCEL;
    ui::DialogRequest request;
    request.templateId = kTemplateId;
    request.model = this;
    return provider->DoModal(request).result == IDOK ? IDOK : IDCANCEL;
}

}  // namespace designer

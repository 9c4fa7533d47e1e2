#pragma once
// A dialog provider that answers from a script: it acts on the model the
// way a user would and then presses OK or Cancel.
#include <functional>
#include <vector>

#include "ui/dialogs.h"

namespace ssdlgtest {

class ScriptedDialogs final : public ui::DialogProvider {
  public:
    using Act = std::function<void(ui::DialogModel&)>;
    void Answer(INT_PTR result, Act act = {}) {
        result_ = result;
        act_ = std::move(act);
    }
    ui::DialogAnswer DoModal(const ui::DialogRequest& request) override {
        asked.push_back(request.templateId);
        if (act_ && request.model) act_(*request.model);
        ui::DialogAnswer answer;
        answer.result = result_;
        return answer;
    }
    std::vector<UINT> asked;

  private:
    INT_PTR result_ = IDCANCEL;
    Act act_;
};

}  // namespace ssdlgtest

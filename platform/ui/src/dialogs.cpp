/*
 * Keeps one dialog registry per module name, and lets code plug in a view function for each dialog
 * template id. DoModal runs the registered view. When no view is registered it shows the module's
 * warning box naming the template id and answers with an empty DialogAnswer.
 */
#include "ui/dialogs.h"

#include <string>

#include "runtime.h"
#include "ui/module.h"

namespace ui {

DialogRegistry& DialogRegistry::Of(std::string_view module) {
    auto& st = ui_runtime::Get();
    std::lock_guard lock(st.moduleMutex);
    // A missing entry is created on first ask. The shared pointer keeps the returned reference
    // valid for later calls.
    auto& slot = st.dialogRegistries[std::string(module)];
    if (!slot) slot = std::make_shared<DialogRegistry>(std::string(module));
    return *slot;
}

void DialogRegistry::Register(UINT templateId, View view) {
    std::lock_guard lock(mutex_);
    // An empty view unregisters the id.
    if (view) {
        views_[templateId] = std::move(view);
    } else {
        views_.erase(templateId);
    }
}

bool DialogRegistry::HasView(UINT templateId) const {
    std::lock_guard lock(mutex_);
    return views_.count(templateId) != 0;
}

DialogAnswer DialogRegistry::DoModal(const DialogRequest& request) {
    View view;
    {
        // A copy: the view may register others while it runs.
        std::lock_guard lock(mutex_);
        auto it = views_.find(request.templateId);
        if (it != views_.end()) view = it->second;
    }
    if (view) return view(request);
    std::string text(kNoDialogView);
    text.replace(text.find("%u"), 2, std::to_string(request.templateId));
    Module::Get(module_).MessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    return {};
}

}  // namespace ui

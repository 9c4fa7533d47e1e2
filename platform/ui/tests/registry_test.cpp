// The dialog registry: views by template id per deliverable, and the one
// message of a template without a view.
#include <gtest/gtest.h>

#include "ui/dialogs.h"
#include "ui/module.h"
#include "ui/msgbox.h"

namespace {

struct TextModel : ui::DialogModel {
    std::string text;
};

// A view is registered per template id; it receives the request's input texts and model and
// returns a result code with output texts.
TEST(DialogRegistry, ViewsAnswerByTemplateAndHostsCanAsk) {
    ui::DialogRegistry dialogs("registry-test");
    int shown = 0;
    dialogs.Register(320, [&](const ui::DialogRequest& r) {
        ++shown;
        // The view fills the model and answers with texts of its own.
        if (auto* m = dynamic_cast<TextModel*>(r.model)) m->text = "filled";
        return ui::DialogAnswer{IDOK, {r.in.empty() ? "" : r.in[0] + "!"}};
    });
    EXPECT_TRUE(dialogs.HasView(320));
    EXPECT_FALSE(dialogs.HasView(321));

    TextModel model;
    // A request is the template id, the input texts and an optional model, in that order.
    ui::DialogAnswer a = dialogs.DoModal({320, {"abc"}, &model});
    EXPECT_EQ(a.result, IDOK);
    EXPECT_EQ(a.out, std::vector<std::string>{"abc!"});
    EXPECT_EQ(model.text, "filled");
    EXPECT_EQ(shown, 1);

    // A later registration replaces the view; an empty one removes it.
    dialogs.Register(320, [](const ui::DialogRequest&) { return ui::DialogAnswer{IDCANCEL, {}}; });
    EXPECT_EQ(dialogs.DoModal({320, {}, nullptr}).result, IDCANCEL);
    // shown stays at 1 because the replacing view does not count, which shows the first view was
    // not called again.
    EXPECT_EQ(shown, 1);
    dialogs.Register(320, nullptr);
    EXPECT_FALSE(dialogs.HasView(320));
}

// With no view registered for the template, DoModal returns IDCANCEL with no output and shows one
// message with the module's title as caption, an OK button and an exclamation icon.
TEST(DialogRegistry, TemplateWithoutViewSaysSoOnceAndCancels) {
    auto boxes = std::make_shared<ui::ScriptedMessageBoxes>();
    ui::SetMessageBoxBackend(boxes);
    ui::Module::Get("registry-missing").SetTitle("Vantor");
    ui::DialogRegistry& dialogs = ui::DialogRegistry::Of("registry-missing");

    ui::DialogAnswer a = dialogs.DoModal({177, {"x"}, nullptr});
    EXPECT_EQ(a.result, IDCANCEL);
    EXPECT_TRUE(a.out.empty());
    ASSERT_EQ(boxes->Shown().size(), 1u);
    EXPECT_EQ(boxes->Shown()[0].text, "ダイアログ 177 を表示できません。");
    EXPECT_EQ(boxes->Shown()[0].caption, "Vantor");
    EXPECT_EQ(boxes->Shown()[0].type, UINT(MB_OK | MB_ICONEXCLAMATION));
    // A fresh backend is installed so the boxes recorded here do not carry into later tests.
    ui::SetMessageBoxBackend(std::make_shared<ui::ScriptedMessageBoxes>());
}

// Of returns the same registry for the same name on every call, and views registered in one are
// not seen in another.
TEST(DialogRegistry, OnePerDeliverable) {
    ui::DialogRegistry& designer = ui::DialogRegistry::Of("registry-a");
    ui::DialogRegistry& form = ui::DialogRegistry::Of("registry-b");
    EXPECT_EQ(&ui::DialogRegistry::Of("registry-a"), &designer);
    EXPECT_NE(&designer, &form);
    designer.Register(1, [](const ui::DialogRequest&) { return ui::DialogAnswer{IDOK, {}}; });
    EXPECT_TRUE(designer.HasView(1));
    EXPECT_FALSE(form.HasView(1));
}

}  // namespace

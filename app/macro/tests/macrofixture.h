#pragma once
// A command file made in memory with commands of chosen outputs, and a
// macro file over the real web document registered as the program does.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/macro/macrofile.h"
#include "app/startup/servers.h"
#include "com/classtable.h"
#include "core/commandinfo.h"
#include "core/guids.h"
#include "designer/vantorctrl.h"
#include "designertest/recording.h"
#include "dialogs/qordialog2.h"
#include "storage/storage.h"
#include "testsupport/settingsfolders.h"
#include "testsupport/tempfolder.h"
#include "ui/msgbox.h"

namespace macrotest {

class MacroFixture : public ::testing::Test {
  protected:
    MacroFixture() {
        EXPECT_TRUE(app::RegisterWebDocumentClass());
        EXPECT_EQ(CoCreateInstance(CLSID_CommandFile, &commands_), S_OK);
        commands_.As<IPersistStorage>()->InitNew(nullptr);
    }

    // A command of the file whose output goes to kind/detail.
    ComPtr<ICommandInfo> AddCommand(const std::string& name, LONG kind, LONG detail) {
        ComPtr<IDispatch> made;
        commands_->NewCommand(made.put());
        auto command = made.As<ICommandInfo>();
        command->put_CommandName(BSTR(name));
        ComPtr<IOutputInfo> output;
        command->get_OutputInfo(output.put());
        output->put_Kind(static_cast<OUTPUT_KIND>(kind));
        output->put_Detail(static_cast<OUTPUT_KIND>(detail));
        LONG ok = 0;
        commands_->AddCommand(command.get(), &ok);
        EXPECT_TRUE(ok) << name;
        return command;
    }

    std::string Path(const std::string& name) const { return (folder_.path() / name).string(); }

    testsupport::SettingsFolders settings_;
    testsupport::TempFolder folder_;
    ComPtr<ICommandFile> commands_;
    ComPtr<designer::CVantorCtrl> control_ = MakeComObject<designer::CVantorCtrl>();
};

// The real control over a data object holding the fixture's command file,
// with message boxes and dialogs answered by the test.
class EditorFixture : public MacroFixture {
  protected:
    EditorFixture() {
        rig_.data->commandFile = ComPtr<IDispatch>(commands_.get());
        EXPECT_EQ(rig_.Initialize(), S_OK);
        ui::SetMessageBoxBackend(boxes_);
        SetDialogRunner(dialogs_);
    }
    ~EditorFixture() override {
        ui::SetMessageBoxBackend(nullptr);
        SetDialogRunner(nullptr);
    }
    designer::CVantorCtrl& Ctrl() { return rig_.ctrl(); }
    // The texts of the message boxes shown so far, emptied.
    std::vector<std::string> Boxes() {
        std::vector<std::string> texts;
        for (const auto& shown : boxes_->Shown()) texts.push_back(shown.text);
        boxes_ = std::make_shared<ui::ScriptedMessageBoxes>();
        ui::SetMessageBoxBackend(boxes_);
        return texts;
    }
    void Answer(int answer) { boxes_->Answer(answer); }

    designertest::DesignerRig rig_;
    std::shared_ptr<ui::ScriptedMessageBoxes> boxes_ = std::make_shared<ui::ScriptedMessageBoxes>();
    std::shared_ptr<ScriptedDialogRunner> dialogs_ = std::make_shared<ScriptedDialogRunner>();
};

}  // namespace macrotest

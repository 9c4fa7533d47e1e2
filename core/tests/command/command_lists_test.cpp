// The spreadsheet forms of a command and its plain switches.
#include <gtest/gtest.h>

#include "command/commandinfo.h"
#include "core/commandfile.h"
#include "core/commandinfo.h"
#include "core/excelform.h"
#include "testsupport/testing.h"

namespace {

using namespace coretest;

// Makes a form through the command's own factory, names it through IExcelFormInfo and hands back
// the IDispatch that AddExcelForm takes; if the query fails the expectation fails and the form
// stays unnamed.
ComPtr<IDispatch> NewExcelForm(ICommandInfo* cmd, const char* name) {
    ComPtr<IDispatch> disp;
    cmd->CreateExcelForm(disp.put());
    ComPtr<IExcelFormInfo> form;
    EXPECT_EQ(disp.As(&form), S_OK);
    if (form) form->put_Name(BSTR(name));
    return disp;
}

TEST(CommandLists, SpreadsheetForms) {
    ComPtr<ICommandInfo> cmd = Create<ICommandInfo>(CLSID_CommandInfo);
    ASSERT_TRUE(cmd);
    CCommandInfo* impl = static_cast<CCommandInfo*>(cmd.get());
    LONG index = -9;
    // Only spreadsheet forms are taken.
    cmd->AddExcelForm(cmd.get(), &index);
    EXPECT_EQ(index, -1);
    cmd->AddExcelForm(nullptr, &index);
    EXPECT_EQ(index, -1);
    // Duplicate and empty names are allowed; the fourth form lands at index 3.
    for (const char* name : {"月次", "", "週次", "月次"}) {
        cmd->AddExcelForm(NewExcelForm(cmd.get(), name).get(), &index);
    }
    EXPECT_EQ(index, 3);
    EXPECT_FALSE(impl->m_fDirty);  // adding does not mark the command

    LONG count = 0;
    cmd->GetExcelFormNum(&count);
    EXPECT_EQ(count, 4);
    ComPtr<IDispatch> found;
    // Of the two forms named 月次 the lookup returns the first, at index 0.
    cmd->GetExcelFormFromName(BSTR("月次"), found.put());
    ComPtr<IDispatch> first;
    cmd->GetExcelForm(0, first.put());
    EXPECT_TRUE(found && found == first);
    // A null name finds the form with the empty name.
    cmd->GetExcelFormFromName(BSTR(), found.put());
    ComPtr<IDispatch> second;
    cmd->GetExcelForm(1, second.put());
    EXPECT_TRUE(found && found == second);
    // An unknown name leaves found null.
    cmd->GetExcelFormFromName(BSTR("年次"), found.put());
    EXPECT_FALSE(found);

    BSTR name("unchanged");
    LONG ok = -9;
    cmd->GetExcelFormName(2, &name, &ok);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(name, "週次");
    // -1 and 4, one past the last form, are refused by the name, form and delete calls alike, and
    // the name keeps its seed.
    for (LONG bad : {-1, 4}) {
        name = BSTR("unchanged");
        cmd->GetExcelFormName(bad, &name, &ok);
        EXPECT_EQ(ok, 0);
        EXPECT_EQ(name, "unchanged");
        cmd->GetExcelForm(bad, found.put());
        EXPECT_FALSE(found);
        cmd->DeleteExcelForm(bad, &ok);
        EXPECT_EQ(ok, 0);
    }

    // The first form of the name goes; an unknown name leaves the result alone.
    ok = -9;
    cmd->DeleteExcelFormFromName(BSTR("月次"), &ok);
    EXPECT_EQ(ok, 1);
    ok = -9;
    cmd->DeleteExcelFormFromName(BSTR("年次"), &ok);
    EXPECT_EQ(ok, -9);
    // With the first 月次 gone the others move up, so index 2 is now the second 月次.
    cmd->GetExcelFormName(2, &name, &ok);
    EXPECT_EQ(name, "月次");
    EXPECT_FALSE(impl->m_fDirty);
    // Unlike adding and deleting one by one, deleting all marks the command.
    cmd->DeleteAllExcelForms();
    cmd->GetExcelFormNum(&count);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(impl->m_fDirty);
}

TEST(CommandLists, PlainSwitches) {
    ComPtr<ICommandInfo> cmd = Create<ICommandInfo>(CLSID_CommandInfo);
    ASSERT_TRUE(cmd);
    CCommandInfo* impl = static_cast<CCommandInfo*>(cmd.get());
    std::vector<std::string> log;
    // The sink records each event raised on _ICommandInfoEvents into log, so log.size() counts
    // notifications.
    auto sink = MakeComObject<Sink>(DIID__ICommandInfoEvents, &log, "cmd");
    Advise(cmd.get(), DIID__ICommandInfoEvents, sink.get());

    // Neither the column ID nor the read-all switch notifies or marks.
    cmd->put_ColumnID(7);
    cmd->put_AllRead(0);
    ULONG id = 0;
    LONG allRead = 1;
    cmd->get_ColumnID(&id);
    cmd->get_AllRead(&allRead);
    EXPECT_EQ(id, 7u);
    EXPECT_EQ(allRead, 0);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(impl->m_fDirty);

    // The count of fixed cells notifies without marking; the comment does both.
    cmd->put_FixedCellCount(2);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_FALSE(impl->m_fDirty);
    LONG flag = -1;
    cmd->GetSaveFlag(&flag);
    EXPECT_EQ(flag, 0);
    // SetSaveFlag stores the value as given; putting the comment then changes it from 4 to 5.
    cmd->SetSaveFlag(4);
    cmd->GetSaveFlag(&flag);
    EXPECT_EQ(flag, 4);
    cmd->put_Comment(BSTR("説明"));
    EXPECT_EQ(log.size(), 2u);
    EXPECT_TRUE(impl->m_fDirty);
    cmd->GetSaveFlag(&flag);
    EXPECT_EQ(flag, 5);
    BSTR comment;
    cmd->get_Comment(&comment);
    EXPECT_EQ(comment, "説明");
    SHORT cells = 0;
    cmd->get_FixedCellCount(&cells);
    EXPECT_EQ(cells, 2);
}

TEST(CommandLists, CommandFileLinkDoesNotKeepTheFile) {
    ComPtr<ICommandInfo> cmd = Create<ICommandInfo>(CLSID_CommandInfo);
    ASSERT_TRUE(cmd);
    auto file = Create<ICommandFile>(CLSID_CommandFile);
    cmd->put_CommandFilePtr(file.get());
    ComPtr<IDispatch> held;
    cmd->get_CommandFilePtr(held.put());
    EXPECT_TRUE(held && IsSameObject(held.get(), file.get()));
    // Once the test's own references go, the getter returns null: the link does not hold the file.
    held.reset();
    file.reset();
    cmd->get_CommandFilePtr(held.put());
    EXPECT_FALSE(held);
    file = Create<ICommandFile>(CLSID_CommandFile);
    cmd->put_CommandFilePtr(file.get());
    // Putting null clears a live link as well, and neither put marks the command.
    cmd->put_CommandFilePtr(nullptr);
    cmd->get_CommandFilePtr(held.put());
    EXPECT_FALSE(held);
    EXPECT_FALSE(static_cast<CCommandInfo*>(cmd.get())->m_fDirty);
}

}  // namespace

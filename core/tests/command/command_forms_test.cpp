// The forms of a command: data-entry and variable forms in one list, found
// by name and type, stored with the command in both eras, restored from the
// command file's backup.
#include <gtest/gtest.h>

#include "core/commandfile.h"
#include "core/commandinfo.h"
#include "core/excelform.h"
#include "core/forminfo.h"
#include "testsupport/testing.h"

namespace {

using namespace coretest;

// In these tests type 0 is a data-entry form and type 1 a variable form: GetForm finds only the
// first kind and GetVariableForm only the second.
ComPtr<IFormInfo> MakeForm(SHORT type, const char* name) {
    auto form = Create<IFormInfo>(CLSID_FormInfo);
    form->put_Type(type);
    form->put_Name(BSTR(name));
    return form;
}

// A null pointer, or an object without IFormInfo, gives an empty result.
ComPtr<IFormInfo> AsForm(IDispatch* p) {
    ComPtr<IFormInfo> form;
    if (p) p->QueryInterface(IFormInfo::kIid, form.put_void());
    return form;
}

// The index starts at -2, so a call that never writes it differs from the -1 that AddForm gives
// when it refuses a form.
LONG Add(ICommandInfo* cmd, IFormInfo* form) {
    LONG index = -2;
    EXPECT_EQ(cmd->AddForm(form, &index), S_OK);
    return index;
}

std::string NameOf(IFormInfo* form) {
    BSTR name;
    if (form) form->get_Name(&name);
    return form ? name.str() : "<none>";
}

// IsDirty's S_OK is mapped to 1 and any other result to 0.
LONG Dirty(IUnknown* p) {
    ComPtr<IPersistStorage> ps;
    EXPECT_EQ(p->QueryInterface(IPersistStorage::kIid, ps.put_void()), S_OK);
    return ps->IsDirty() == S_OK ? 1 : 0;
}

// Both kinds share one list and get indices 0 to 3 in the order added, but GetFormNum counts only
// the two data-entry forms.
TEST(CommandForms, CountingNamingAndFindingByType) {
    auto cmd = Create<ICommandInfo>(CLSID_CommandInfo);
    auto v1 = MakeForm(1, "Vars"), d1 = MakeForm(0, "Entry"), v2 = MakeForm(1, "Same"),
         d2 = MakeForm(0, "Same");
    EXPECT_EQ(Add(cmd.get(), v1.get()), 0);
    EXPECT_EQ(Add(cmd.get(), d1.get()), 1);
    EXPECT_EQ(Add(cmd.get(), v2.get()), 2);
    EXPECT_EQ(Add(cmd.get(), d2.get()), 3);
    EXPECT_EQ(Dirty(cmd.get()), 1);

    LONG n = 0;
    cmd->GetFormNum(&n);
    EXPECT_EQ(n, 2);
    struct NameCase {
        LONG index;
        const char* name;  // nullptr: no name
    } names[] = {{0, "Entry"}, {1, "Same"}, {2, nullptr}, {-1, nullptr}, {4, nullptr}};
    for (const NameCase& c : names) {
        BSTR name("x");
        cmd->GetFormName(c.index, &name);
        EXPECT_EQ(name, BSTR(c.name)) << c.index;
    }

    ComPtr<IDispatch> found;
    // GetFormInfo indexes the whole list, so index 1 is d1, and index 4 is past the four forms.
    cmd->GetFormInfo(1, found.put());
    EXPECT_EQ(AsForm(found.get()), d1);
    cmd->GetFormInfo(4, found.put());
    EXPECT_FALSE(found);
    // The same name on both kinds: each lookup keeps to its kind.
    cmd->GetForm(BSTR("Same"), found.put());
    EXPECT_EQ(AsForm(found.get()), d2);
    cmd->GetVariableForm(BSTR("Same"), found.put());
    EXPECT_EQ(AsForm(found.get()), v2);
    cmd->GetForm(BSTR("Vars"), found.put());
    EXPECT_FALSE(found);

    // DeleteForm takes the first of either kind.
    cmd->SetDirty(0);
    LONG fRet = 0;
    cmd->DeleteForm(BSTR("Nothing"), &fRet);
    EXPECT_EQ(fRet, 0);
    EXPECT_EQ(Dirty(cmd.get()), 0);
    // v2 precedes d2 in the list, so the variable form "Same" is the one removed.
    cmd->DeleteForm(BSTR("Same"), &fRet);
    EXPECT_EQ(fRet, 1);
    EXPECT_EQ(Dirty(cmd.get()), 1);
    cmd->GetVariableForm(BSTR("Same"), found.put());
    EXPECT_FALSE(found);
    cmd->GetForm(BSTR("Same"), found.put());
    EXPECT_EQ(AsForm(found.get()), d2);

    // A null form and an object that is not a form are both refused with index -1, yet each call
    // still returns S_OK.
    EXPECT_EQ(Add(cmd.get(), nullptr), -1);
    EXPECT_EQ(cmd->AddForm(Create<IOutputInfo>(CLSID_OutputInfo).get(), &n), S_OK);
    EXPECT_EQ(n, -1);
    cmd->DeleteAllForms();
    cmd->GetFormInfo(0, found.put());
    EXPECT_FALSE(found);

    cmd->CreateForm(found.put());
    EXPECT_TRUE(AsForm(found.get()));
    cmd->GetFormNum(&n);
    EXPECT_EQ(n, 0);  // created, not added
}

// Forms travel with the command: as streams "Form%d" of the storage
// "FormInfo" from 0x704, as sub-storages "Form%d" before.
TEST(CommandForms, StoredInBothEras) {
    auto cmd = Create<ICommandInfo>(CLSID_CommandInfo);
    Add(cmd.get(), MakeForm(0, "Entry").get());
    Add(cmd.get(), MakeForm(1, "Vars").get());
    auto stg = memstg::NewStorage();
    ComPtr<IPersistStorage> ps;
    ASSERT_EQ(cmd.As(&ps), S_OK);
    // Saved forms appear under "FormInfo" as "Form1" and "Form2", so the numbering starts at 1.
    ASSERT_EQ(ps->Save(stg.get(), TRUE), S_OK);
    auto node = memstg::NodeOf(stg.get());
    ASSERT_EQ(node->kids.count("FormInfo"), 1u);
    auto formInfo = node->kids.at("FormInfo");
    EXPECT_EQ(formInfo->kids.count("Form1"), 1u);
    EXPECT_EQ(formInfo->kids.count("Form2"), 1u);

    // The same command as an 0x0703 file keeps it: each form in its own
    // storage, the rest of "Contents" without the later fields.
    auto older = std::make_shared<memstg::Node>();
    older->isStorage = true;
    // The older layout is built by hand: each form is saved into its own top-level sub-storage,
    // next to an "OutputInfo" storage and a "Contents" stream.
    for (int i = 1; i <= 2; ++i) {
        ComPtr<IDispatch> d;
        cmd->GetFormInfo(i - 1, d.put());
        ComPtr<IPersistStorage> formStg;
        ASSERT_EQ(d->QueryInterface(IPersistStorage::kIid, formStg.put_void()), S_OK);
        auto sub = memstg::NewStorage();
        ASSERT_EQ(formStg->Save(sub.get(), TRUE), S_OK);
        older->kids["Form" + std::to_string(i)] = memstg::NodeOf(sub.get());
    }
    auto outputStg = std::make_shared<memstg::Node>();
    outputStg->isStorage = true;
    outputStg->kids["Contents"] = std::make_shared<memstg::Node>();
    // Twelve fields, every integer 0 and every string null.
    outputStg->kids["Contents"]->data = std::string(12 * 4, '\0');
    older->kids["OutputInfo"] = outputStg;
    older->kids["Contents"] = std::make_shared<memstg::Node>();
    // I32 writes an integer and Str a string. The sequence must line up field by field with what a
    // 0x0703 load reads.
    older->kids["Contents"]->data = I32(DB_ORACLE) + I32(-1) + I32(-1) + I32(0) + Str("\"") +
                                    I32(0) + Str("Old") + Str(nullptr) + Str(nullptr) + I32(0) +
                                    I32(0) + I32(0) + I32(0) + I32(0) + I32(0) + I32(2) + I32(0);
    auto loaded = Create<ICommandInfo>(CLSID_CommandInfo);
    // Setting the file version before Load makes the command read the older layout.
    loaded->put_FileVersion(0x0703);
    ComPtr<IPersistStorage> lps;
    ASSERT_EQ(loaded.As(&lps), S_OK);
    ASSERT_EQ(lps->Load(memstg::NewStorage(older).get()), S_OK);
    for (LONG i = 0; i < 2; ++i) {
        ComPtr<IDispatch> d;
        loaded->GetFormInfo(i, d.put());
        EXPECT_EQ(NameOf(AsForm(d.get()).get()), i == 0 ? "Entry" : "Vars");
    }
    // Loading leaves the command clean.
    EXPECT_EQ(lps->IsDirty(), S_FALSE);
}

// The forms come back from the backup as copies, so that a second cancel
// after more edits still restores what was saved.
TEST(CommandForms, CancelUpdateRestoresFormsAsCopies) {
    auto file = Create<ICommandFile>(CLSID_CommandFile);
    ComPtr<IDispatch> d;
    file->NewCommand(d.put());
    ComPtr<ICommandInfo> cmd;
    ASSERT_EQ(d->QueryInterface(ICommandInfo::kIid, cmd.put_void()), S_OK);
    Add(cmd.get(), MakeForm(0, "Saved").get());
    // SaveCommand makes the backup that CancelUpdate restores from.
    file->SaveCommand(cmd.get());

    // Two rounds: if the restored forms were the backup objects themselves, the first round's
    // restore would hand them out, the second edit would change the backup, and "Saved" would be
    // lost.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ComPtr<IDispatch> form;
        cmd->GetFormInfo(0, form.put());
        AsForm(form.get())->put_Name(BSTR("Edited"));
        Add(cmd.get(), MakeForm(0, "Extra").get());
        SHORT nRet = -5;
        // CancelUpdate with 1 drops both the rename and the added "Extra", leaving one form named
        // "Saved", and reports 0.
        ASSERT_EQ(file->CancelUpdate(1, cmd.get(), &nRet), S_OK);
        EXPECT_EQ(nRet, 0);
        LONG n = 0;
        cmd->GetFormNum(&n);
        EXPECT_EQ(n, 1);
        cmd->GetFormInfo(0, form.put());
        EXPECT_EQ(NameOf(AsForm(form.get()).get()), "Saved");
    }
}

// The same round trip for spreadsheet forms, added with AddExcelForm and restored by CancelUpdate
// with 2.
TEST(CommandForms, CancelUpdateRestoresSpreadsheetFormsAsCopies) {
    auto file = Create<ICommandFile>(CLSID_CommandFile);
    ComPtr<IDispatch> d;
    file->NewCommand(d.put());
    ComPtr<ICommandInfo> cmd;
    ASSERT_EQ(d->QueryInterface(ICommandInfo::kIid, cmd.put_void()), S_OK);
    auto sheet = Create<IExcelFormInfo>(CLSID_ExcelFormInfo);
    sheet->put_Name(BSTR("Saved"));
    LONG index = 0;
    cmd->AddExcelForm(sheet.get(), &index);
    file->SaveCommand(cmd.get());

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ComPtr<IDispatch> form;
        cmd->GetExcelForm(0, form.put());
        ComPtr<IExcelFormInfo> current;
        ASSERT_EQ(form->QueryInterface(IExcelFormInfo::kIid, current.put_void()), S_OK);
        current->put_Name(BSTR("Edited"));
        SHORT nRet = -5;
        ASSERT_EQ(file->CancelUpdate(2, cmd.get(), &nRet), S_OK);
        EXPECT_EQ(nRet, 0);
        LONG n = 0;
        cmd->GetExcelFormNum(&n);
        EXPECT_EQ(n, 1);
        cmd->GetExcelForm(0, form.put());
        ASSERT_EQ(form->QueryInterface(IExcelFormInfo::kIid, current.put_void()), S_OK);
        BSTR name;
        current->get_Name(&name);
        EXPECT_EQ(name, "Saved");
    }
}

}  // namespace

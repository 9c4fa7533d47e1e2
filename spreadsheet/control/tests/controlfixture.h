/*
 * Builds a command file in memory with three commands and stores two forms each for Sales and Q1
 * through a throwaway CSheetDoc. It then creates the control through its dispatch factory and
 * hands it the fake data object as its data site. Message boxes go to a scripted backend and
 * dialogs to ScriptedDialogs through the host services; SetUp installs both and TearDown puts them
 * back. Tests drive the control late-bound by member name through control_, or reach the C++
 * control behind it with Ctl(), and the read helpers coerce results to VT_I4.
 */
#pragma once
// The control as its dispatch object over a real command file of the
// command model: commands Sales and Q1 (columns 名前 and N) with their
// stored forms "Sales", "Sales(2)", "Q1", "Q1(2)", and Short (名前 only).
// Message boxes and dialogs answer from scripts.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "com/latebound.h"
#include "datafixture.h"
#include "docfixture.h"
#include "exsht/exshtdisp.h"
#include "exsht/formdlgs.h"
#include "exsht/proppages.h"
#include "ui/msgbox.h"

namespace ctltest {

// Builds a VT_I4 argument for Put and Call; only vt and lVal are set.
inline VARIANT Long(LONG v) {
    VARIANT x;
    x.vt = VT_I4;
    x.lVal = v;
    return x;
}
// Builds a VT_BSTR argument from v for string properties and string parameters.
inline VARIANT Text(const std::string& v) {
    VARIANT x;
    x.vt = VT_BSTR;
    x.bstrVal = BSTR(v);
    return x;
}

// Dialogs by template id; a template without a script is cancelled.
class ScriptedDialogs final : public ui::DialogProvider {
  public:
    using Script = std::function<INT_PTR(const ui::DialogRequest&)>;
    // Records each template id in asked before answering, so tests can check which dialogs came up
    // and in what order; a script supplies only the result field of the answer.
    ui::DialogAnswer DoModal(const ui::DialogRequest& request) override {
        asked.push_back(request.templateId);
        ui::DialogAnswer answer;
        auto it = scripts.find(request.templateId);
        if (it != scripts.end()) answer.result = it->second(request);
        return answer;
    }
    std::map<UINT, Script> scripts;
    std::vector<UINT> asked;
};

// Dialogs by template id, each answered by a function of the request (its
// texts out as well); a template without a script is cancelled.
class AnsweringDialogs final : public ui::DialogProvider {
  public:
    using Script = std::function<ui::DialogAnswer(const ui::DialogRequest&)>;
    // Records the template id first, even for templates with no script, so asked lists every
    // dialog requested.
    ui::DialogAnswer DoModal(const ui::DialogRequest& request) override {
        asked.push_back(request.templateId);
        auto it = scripts.find(request.templateId);
        return it == scripts.end() ? ui::DialogAnswer{} : it->second(request);
    }
    std::map<UINT, Script> scripts;
    std::vector<UINT> asked;
};

class ControlTest : public ::testing::Test {
  protected:
    // Installs the scripted boxes and dialogs before the control exists, and keeps the previous
    // host services in saved_ for TearDown.
    void SetUp() override {
        ui::SetMessageBoxBackend(boxes_);
        saved_ = exsht::GetHostServices();
        exsht::HostServices services;
        services.dialogs = &dialogs_;
        exsht::SetHostServices(services);

        // Sales and Q1 share these two columns; Short gets only 名前, so a form copied to Short
        // keeps fewer cells.
        const std::vector<doctest::Col> both = {{"名前", "名前", TYPE_DBCS, 20, 1},
                                                {"N", "N", TYPE_NUM, 10, 2}};
        doctest::AddCommand(file_.get(), "Sales", both);
        doctest::AddCommand(file_.get(), "Q1", both);
        doctest::AddCommand(file_.get(), "Short", {{"名前", "名前", TYPE_DBCS, 20, 1}});
        // The fake data object must point at the command file before any CSheetDoc reads commands
        // through it.
        data_->m_CommandFile = file_.get();
        {
            // This document lives only in this scope and is gone before the control is created, so
            // the control finds these forms only as stored forms.
            CSheetDoc doc;
            doc.SetVantorData(data_.get());
            ASSERT_TRUE(doc.LoadCommands());
            for (const char* command : {"Sales", "Q1"}) {
                CSheetCmd* cmd = doc.GetCommand(command);
                ASSERT_TRUE(doc.LoadCommandColumns(cmd));
                // Each command gets its own name and name(2) as forms, which is why a new Sales
                // form is offered Sales(3).
                for (const std::string& name :
                     {std::string(command), command + std::string("(2)")}) {
                    CWorkSheet form(name);
                    for (DWORD item : {1u, 2u}) {
                        CSheetCell cell;
                        cell.m_dwItem = item;
                        // Item 1 spans x 10..20 and item 2 spans x 20..30, both in row 0.
                        cell.m_rect = CRect(10 * static_cast<int>(item), 0,
                                            10 * static_cast<int>(item) + 10, 1);
                        form.AddCell(cell, FALSE);
                    }
                    ASSERT_TRUE(doc.AddForm(cmd, &form));
                }
            }
        }
        // made_ keeps the created IDispatch so that Ctl() can reach the C++ control behind it.
        ASSERT_EQ(CQorExcelSheetDispatch::Create(IID_IDispatch, made_.put_void()), S_OK);
        control_ = LateBound(made_);
        VARIANT site;
        site.vt = VT_DISPATCH;
        // The extra AddRef gives the VARIANT its own reference to the data object.
        site.pdispVal = static_cast<IDispatch*>(data_.get());
        data_->AddRef();
        ASSERT_EQ(control_.Call("PassDataSite", {site}), S_OK);
    }
    void TearDown() override {
        // Restores the host services saved in SetUp, then detaches the scripted message boxes.
        exsht::SetHostServices(saved_);
        ui::SetMessageBoxBackend(nullptr);
    }

    CQorExcelSheetCtrl& Ctl() {
        // Relies on Create having made a CQorExcelSheetDispatch behind made_.
        return static_cast<CQorExcelSheetDispatch*>(made_.get())->Control();
    }

    // The stored form as a fresh document reads it; false when there is none.
    bool Stored(const std::string& command, const std::string& form, CWorkSheet& out) {
        CSheetDoc doc;
        doc.SetVantorData(data_.get());
        doc.LoadCommands();
        return doc.GetFormCopy(command, form, out) != FALSE;
    }
    LONG GetLong(const char* name) {
        VARIANT v;
        EXPECT_EQ(control_.Get(name, &v), S_OK) << name;
        VARIANT l;
        // Coerces whatever type the property returns to VT_I4, so flags and numbers compare as
        // LONG.
        EXPECT_EQ(VariantChangeType(&l, &v, 0, VT_I4), S_OK) << name;
        return l.lVal;
    }
    std::string GetText(const char* name) {
        VARIANT v;
        EXPECT_EQ(control_.Get(name, &v), S_OK) << name;
        // A non-string result reads as "?", so a wrong type fails the comparison.
        return v.vt == VT_BSTR ? v.bstrVal.str() : std::string("?");
    }
    LONG CallLong(const char* name, std::initializer_list<VARIANT> args = {}) {
        VARIANT v;
        EXPECT_EQ(control_.Call(name, args, &v), S_OK) << name;
        VARIANT l;
        // A method that returns nothing gives -1, which matches neither TRUE nor FALSE, so a flag
        // check on it fails.
        if (v.vt == VT_EMPTY) return -1;
        EXPECT_EQ(VariantChangeType(&l, &v, 0, VT_I4), S_OK) << name;
        return l.lVal;
    }
    std::string FormName() {
        std::string s;
        Ctl().GetCurrentFormName(s);
        return s;
    }

    std::shared_ptr<ui::ScriptedMessageBoxes> boxes_ = std::make_shared<ui::ScriptedMessageBoxes>();
    ScriptedDialogs dialogs_;
    exsht::HostServices saved_;
    // Two rows for the columns; the output test looks for 佐藤 among the written cells.
    ComPtr<coretest::FakeVantorData> data_ = outtest::DataWithRows(
        {{"名前", TYPE_DBCS, outtest::kVarchar}, {"N", TYPE_NUM, outtest::kInteger}},
        {{"山田", "1"}, {"佐藤", "2"}});
    ComPtr<ICommandFile> file_ = doctest::NewCommandFile();
    ComPtr<IDispatch> made_;
    LateBound control_;
};

}  // namespace ctltest

// The property sheet's pages: the leave-page veto on a page change and on
// OK, OnOK for every page, and the request its view gets.
#include <gtest/gtest.h>

#include <functional>

#include "ui/propsheet.h"

namespace {

// Logs "set", "kill" and "ok" with its template id into a shared log. The public flags let a test
// make OnKillActive, OnWizardNext or OnWizardFinish refuse.
class VetoPage : public CPropertyPage {
  public:
    VetoPage(UINT id, std::vector<std::string>* log) : CPropertyPage(id, "p"), log_(log) {}
    BOOL OnSetActive() override {
        log_->push_back("set " + std::to_string(GetTemplateId()));
        return TRUE;
    }
    BOOL OnKillActive() override {
        log_->push_back("kill " + std::to_string(GetTemplateId()));
        // FALSE vetoes leaving the page; the sheet must then keep this page active.
        return leave ? TRUE : FALSE;
    }
    void OnOK() override { log_->push_back("ok " + std::to_string(GetTemplateId())); }
    BOOL OnWizardNext() override { return next ? TRUE : FALSE; }
    BOOL OnWizardFinish() override { return finish ? TRUE : FALSE; }
    bool leave = true;
    bool next = true;
    bool finish = true;

  private:
    std::vector<std::string>* log_;
};

// Acts as the view. DoModal records the request and recovers the sheet from the request's model;
// `dynamic_cast` to a reference throws if the model is not a CPropertySheet. It then returns
// whatever `step` answers.
class Provider : public ui::DialogProvider {
  public:
    ui::DialogAnswer DoModal(const ui::DialogRequest& r) override {
        requests.push_back(r);
        auto& sheet = dynamic_cast<CPropertySheet&>(*r.model);
        return {step(sheet), {}};
    }
    // Must be set before any DoModal that reaches this provider, because calling an empty
    // std::function throws.
    std::function<INT_PTR(CPropertySheet&)> step;
    std::vector<ui::DialogRequest> requests;
};

TEST(PropertySheet, PagesVetoLeavingAndOk) {
    std::vector<std::string> log;
    VetoPage first(166, &log), second(167, &log);
    Provider provider;
    CPropertySheet sheet("設定", &provider);
    sheet.SetNoApply();
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    EXPECT_FALSE(sheet.HasApply());
    // Runs inside sheet.DoModal, so the button presses happen while the sheet is showing.
    provider.step = [&](CPropertySheet& s) {
        EXPECT_EQ(s.GetActiveIndex(), 0);
        first.leave = false;
        EXPECT_FALSE(s.SetActivePage(1));
        EXPECT_FALSE(s.PressOk());
        EXPECT_EQ(s.GetActiveIndex(), 0);
        first.leave = true;
        EXPECT_TRUE(s.SetActivePage(1));
        EXPECT_TRUE(s.PressOk());
        return static_cast<INT_PTR>(IDOK);
    };
    EXPECT_EQ(sheet.DoModal(), IDOK);
    // "set 166" comes first. The vetoed SetActivePage logs "kill 166", and so does the vetoed
    // PressOk. The allowed move logs "kill 166" then "set 167". PressOk asks the active page
    // ("kill 167") and then calls OnOK on each page in the order added.
    EXPECT_EQ(log, (std::vector<std::string>{"set 166", "kill 166", "kill 166", "kill 166",
                                             "set 167", "kill 167", "ok 166", "ok 167"}));
    ASSERT_EQ(provider.requests.size(), 1u);
    // The sheet's title is the only input the request carries.
    EXPECT_EQ(provider.requests[0].templateId, CPropertySheet::kTemplateId);
    EXPECT_EQ(provider.requests[0].in, std::vector<std::string>{"設定"});
}

TEST(PropertySheet, WithoutPagesOrProviderCancels) {
    std::vector<std::string> log;
    VetoPage page(1, &log);
    CPropertySheet none("x", nullptr);
    none.AddPage(&page);
    // No provider: cancelled at once.
    EXPECT_EQ(none.DoModal(), IDCANCEL);
    Provider provider;
    CPropertySheet empty("x", &provider);
    EXPECT_EQ(empty.DoModal(), IDCANCEL);
    // A sheet without pages cancels without asking its provider.
    EXPECT_TRUE(provider.requests.empty());
    CPropertySheet wizard("x", &provider);
    wizard.SetWizardMode();
    EXPECT_FALSE(wizard.HasApply());
}

// In wizard mode Next and Back walk the pages in order, each asking the
// page it leaves; neither goes past the ends; Finish may be refused, and
// the sheet answers ID_WIZFINISH only for Finish.
TEST(PropertySheet, WizardWalksThePagesInOrderAndFinishes) {
    std::vector<std::string> log;
    VetoPage first(212, &log), second(323, &log);
    Provider provider;
    CPropertySheet wizard("w", &provider);
    wizard.SetWizardMode();
    wizard.AddPage(&first);
    wizard.AddPage(&second);
    // On the first page only Next is offered.
    EXPECT_EQ(wizard.GetWizardButtons(), PSWIZB_NEXT);
    provider.step = [&](CPropertySheet& s) -> INT_PTR {
        // Neither the refused Back nor the refused Next logs a "kill". That means OnWizardNext is
        // asked before OnKillActive and, once it refuses, the page is never asked to leave.
        EXPECT_FALSE(s.PressBack()) << "before the first page";
        first.next = false;
        EXPECT_FALSE(s.PressNext());
        EXPECT_EQ(s.GetActiveIndex(), 0);
        first.next = true;
        EXPECT_TRUE(s.PressNext());
        EXPECT_EQ(s.GetActiveIndex(), 1);
        // On the last page Next fails without asking any page.
        EXPECT_FALSE(s.PressNext()) << "after the last page";
        EXPECT_TRUE(s.PressBack());
        EXPECT_EQ(s.GetActiveIndex(), 0);
        EXPECT_TRUE(s.PressNext());
        second.finish = false;
        // A refused Finish and an accepted one both leave the log as it was.
        EXPECT_FALSE(s.PressFinish());
        second.finish = true;
        EXPECT_TRUE(s.PressFinish());
        return ID_WIZFINISH;
    };
    EXPECT_EQ(wizard.DoModal(), ID_WIZFINISH);
    // Only the three page moves log, each as a kill of the page left and a set of the page
    // entered: Next, Back, Next.
    EXPECT_EQ(log, (std::vector<std::string>{"set 212", "kill 212", "set 323", "kill 323",
                                             "set 212", "kill 212", "set 323"}));
    // A view answering IDOK has not finished the wizard.
    provider.step = [](CPropertySheet&) -> INT_PTR { return IDOK; };
    // In wizard mode only ID_WIZFINISH from the view counts; IDOK turns into IDCANCEL.
    EXPECT_EQ(wizard.DoModal(), IDCANCEL);
}

}  // namespace

namespace {

// Logs OnApply and OnOK; `leave` lets a test make the page refuse to be left, which also blocks
// Apply.
class ApplyPage : public CPropertyPage {
  public:
    ApplyPage(UINT id, std::vector<std::string>* log) : CPropertyPage(id, "p"), log_(log) {}
    BOOL OnKillActive() override { return leave ? TRUE : FALSE; }
    BOOL OnApply() override {
        log_->push_back("apply " + std::to_string(GetTemplateId()));
        return TRUE;
    }
    void OnOK() override { log_->push_back("ok " + std::to_string(GetTemplateId())); }
    bool leave = true;

  private:
    std::vector<std::string>* log_;
};

}  // namespace

// Apply is enabled by a page's pending change and reaches only the pages
// the sheet has shown; the active page's veto stops it; OK applies first.
TEST(PropertySheet, ApplyReachesTheShownPagesAndClearsTheirChanges) {
    std::vector<std::string> log;
    // `never` is added but never made active, so Apply must skip it.
    ApplyPage first(1, &log), second(2, &log), never(3, &log);
    Provider provider;
    CPropertySheet sheet("s", &provider);
    sheet.SetApplyText("プレビュー(&P)");
    for (ApplyPage* p : {&first, &second, &never}) sheet.AddPage(p);
    provider.step = [&](CPropertySheet& s) -> INT_PTR {
        EXPECT_EQ(s.GetApplyText(), "プレビュー(&P)");
        EXPECT_FALSE(s.IsApplyEnabled());
        EXPECT_TRUE(s.SetActivePage(1));
        // A shown page's pending change is what enables Apply.
        second.SetModified();
        EXPECT_TRUE(s.IsApplyEnabled());
        second.leave = false;
        // The active page refuses to be left, so Apply fails and the change stays pending.
        EXPECT_FALSE(s.PressApply());
        EXPECT_TRUE(s.IsApplyEnabled());
        second.leave = true;
        EXPECT_TRUE(s.PressApply());
        EXPECT_FALSE(s.IsApplyEnabled());
        EXPECT_TRUE(s.PressOk());
        return IDOK;
    };
    EXPECT_EQ(sheet.DoModal(), IDOK);
    // The first Apply logs "apply 1" and "apply 2", leaving out `never`, which was never shown. OK
    // applies the same two pages again, then calls OnOK on all three pages, `never` included.
    EXPECT_EQ(log, (std::vector<std::string>{"apply 1", "apply 2", "apply 1", "apply 2", "ok 1",
                                             "ok 2", "ok 3"}));
    EXPECT_TRUE(first.WasShown());
    EXPECT_FALSE(never.WasShown());
}

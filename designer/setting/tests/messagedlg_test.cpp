// The question box with a delete-all answer: its widening and its answers
// through the dialog provider.
#include <gtest/gtest.h>

#include "designer/setting/messagedlg.h"
#include "ui/dc.h"

namespace {

using designer::CMessageDlg;

// Fit takes the message and a measuring context, and the fake measurer makes a line's width its
// byte count times eight. The widening test derives its excess from that rate.
CMessageDlg::Geometry FitOn(const std::string& message) {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);  // the fake measurer: 8 pixels a byte
    return CMessageDlg::Fit(message, dc);
}

// A message whose lines fit in the template's text control leaves the box, the text control and
// the last button where the template puts them.
TEST(MessageDlgFit, ShortMessageKeepsTheTemplate) {
    const CMessageDlg::Geometry t = CMessageDlg::TemplateGeometry();
    const CMessageDlg::Geometry g = FitOn("列 'A' を削除します。");
    EXPECT_EQ(g.box, t.box);
    EXPECT_EQ(g.text, t.text);
    EXPECT_EQ(g.buttons[3], t.buttons[3]);
}

TEST(MessageDlgFit, WidenedByTheSecondLinesExcess) {
    const CMessageDlg::Geometry t = CMessageDlg::TemplateGeometry();
    // 44 bytes: 352 pixels against a text control of 264.
    const std::string second = "列 'ABCDEFGH' はフォームで使用されています。";
    const CMessageDlg::Geometry g = FitOn("短い行\n" + second + "\nもう一行");
    // The excess comes from the template's own text width, not a constant: 352 − 264 = 88.
    // ASSERT_GT stops the test when the line is not wider than the control, since then nothing is
    // widened and the checks below would prove nothing.
    const int excess = 8 * 44 - t.text.Width();
    ASSERT_GT(excess, 0);
    EXPECT_EQ(g.box.Width(), t.box.Width() + excess);
    EXPECT_EQ(g.box.left, t.box.left);
    EXPECT_EQ(g.text.Width(), t.text.Width() + excess);
    // The box grows only to the right and its left edge stays put. Each of the four buttons moves
    // right by the full excess and keeps its width.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(g.buttons[i].left, t.buttons[i].left + excess) << i;
        EXPECT_EQ(g.buttons[i].Width(), t.buttons[i].Width()) << i;
    }
}

TEST(MessageDlgAnswers, ThroughTheProvider) {
    ui::DialogRegistry registry("setting-test");
    std::vector<ui::DialogRequest> seen;
    INT_PTR next = IDYES;
    // The handler stands in for the shown dialog. It records each request and answers with `next`,
    // which it captures by reference, so the loop sets the answer per case.
    registry.Register(CMessageDlg::kTemplateId, [&](const ui::DialogRequest& r) {
        seen.push_back(r);
        ui::DialogAnswer a;
        a.result = next;
        return a;
    });
    struct Case {
        INT_PTR given;
        INT_PTR answer;
    };
    // Yes, delete-all, No and Cancel come back unchanged. Any other result, here IDOK, is turned
    // into Cancel.
    const Case cases[] = {{IDYES, IDYES},
                          {CMessageDlg::kIdDeleteAll, CMessageDlg::kIdDeleteAll},
                          {IDNO, IDNO},
                          {IDCANCEL, IDCANCEL},
                          {IDOK, IDCANCEL}};  // anything else is Cancel
    for (const Case& c : cases) {
        next = c.given;
        CMessageDlg dlg(&registry);
        dlg.m_strMessage = "一行目\n二行目";
        EXPECT_EQ(dlg.DoModal(), c.answer) << c.given;
    }
    ASSERT_FALSE(seen.empty());
    // The message reaches the provider as the request's only input, with its line break kept.
    EXPECT_EQ(seen[0].in, std::vector<std::string>{"一行目\n二行目"});
    // Without a registry there is nothing to show, and DoModal answers Cancel.
    CMessageDlg none(nullptr);
    EXPECT_EQ(none.DoModal(), IDCANCEL);
}

}  // namespace

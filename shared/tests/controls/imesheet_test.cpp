// The grid's build of the input-method state works out what an item asks for
// and never changes the input method.
#include <gtest/gtest.h>

#include "shared/imestate.h"
#include "ui/ime.h"

namespace {

TEST(ImeStateInTheGrid, WorksOutTheModeAndChangesNothing) {
    auto ime = std::make_shared<ui::FakeIme>();
    ui::SetImeBackend(ime);
    CWnd wnd;
    ASSERT_TRUE(wnd.Create(0, CRect(0, 0, 10, 10), nullptr, 0));
    for (int item = 0; item <= 7; ++item) CIMEState().SetItemIME(&wnd, item);
    EXPECT_TRUE(ime->Log().empty());
    EXPECT_EQ(CIMEState::ItemRequest(ITEMIME_HIRAGANA),
              (CIMEState::Request{true, CIMEState::kFullHiragana}));
    EXPECT_EQ(CIMEState::ItemRequest(ITEMIME_OFF), (CIMEState::Request{false, CIMEState::kKeep}));
    EXPECT_EQ(CIMEState::ItemRequest(ITEMIME_NOCONTROL), std::nullopt);
    ui::SetImeBackend(nullptr);
}

}  // namespace

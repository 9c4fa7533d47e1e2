/*
 * Lays out and shows a four-button message box. TemplateGeometry gives fixed rectangles for the
 * box, icon, text and buttons; Fit widens the box and text area and shifts the buttons right by
 * however far the widest message line, newline-split and measured in the stock GUI font, exceeds
 * the text area. DoModal passes the message to a dialog provider and turns any answer that is not
 * one of the box's button ids into Cancel.
 */
#include "designer/setting/messagedlg.h"

#include <algorithm>

#include "ui/gdi.h"

namespace designer {

CMessageDlg::Geometry CMessageDlg::TemplateGeometry() {
    Geometry g;
    g.box = CRect(0, 0, 338, 124);
    g.icon = CRect(14, 14, 46, 46);
    g.text = CRect(60, 14, 324, 62);
    // Button i starts at 14 + 80 i, so the fourth spans 254 to 326.
    constexpr int kTop = 82, kWidth = 72, kHeight = 24, kGap = 8;
    for (int i = 0; i < 4; ++i) {
        const int left = 14 + i * (kWidth + kGap);
        g.buttons[i] = CRect(left, kTop, left + kWidth, kTop + kHeight);
    }
    return g;
}

CMessageDlg::Geometry CMessageDlg::Fit(std::string_view message, CDC& dc) {
    Geometry g = TemplateGeometry();
    CFont* old = dc.SelectObject(static_cast<CFont*>(ui::GetStockObject(DEFAULT_GUI_FONT)));
    int widest = 0;
    std::size_t start = 0;
    while (start <= message.size()) {
        const std::size_t end = std::min(message.find('\n', start), message.size());
        widest = std::max(
            widest, static_cast<int>(dc.GetTextExtent(message.substr(start, end - start)).cx));
        start = end + 1;
    }
    dc.SelectObject(old);
    const int excess = widest - g.text.Width();
    if (excess > 0) {
        g.box.right += excess;
        g.text.right += excess;
        for (CRect& b : g.buttons) b.OffsetRect(excess, 0);
    }
    return g;
}

INT_PTR CMessageDlg::DoModal() {
    if (!provider_) return IDCANCEL;
    ui::DialogRequest request;
    request.templateId = kTemplateId;
    request.in = {m_strMessage};
    const INT_PTR result = provider_->DoModal(request).result;
    // Esc and the close box answer Cancel, as the box's fourth button does.
    for (UINT id : kButtonIds) {
        if (result == static_cast<INT_PTR>(id)) return result;
    }
    return IDCANCEL;
}

}  // namespace designer

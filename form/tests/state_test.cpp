// State records against bytes written by hand from their layout: integers
// little-endian, strings as a 32-bit count and CP932 bytes.
#include <string>

#include "form/controls.h"
#include "form/passive.h"
#include "formtest.h"

namespace {

using formtest::FormTest;

std::string B(int v) {
    // One byte from the low eight bits of v.
    return std::string(1, static_cast<char>(v));
}
std::string I16(int v) {
    // Low byte first, as throughout the record.
    return B(v & 0xFF) + B((v >> 8) & 0xFF);
}
std::string I32(long long v) {
    std::string s;
    // Shifting a long long lets values up to 0xFFFFFFFF keep all four bytes.
    for (int k = 0; k < 4; ++k) s += B(static_cast<int>((v >> (8 * k)) & 0xFF));
    return s;
}
std::string Str(const std::string& cp932) {
    // The count is the byte length of the CP932 text, not its number of characters.
    return I32(static_cast<long long>(cp932.size())) + cp932;
}
// A LOGFONT of the record: height, weight, italic, charset, face (CP932).
std::string Font(int height, int weight, int italic, int charset, const std::string& face) {
    // LOGFONT order: height, width, escapement, orientation and weight as 32-bit values, then
    // eight one-byte fields with italic first and charset fourth, then a 32-byte face padded with
    // zero bytes. That makes 60 bytes in all.
    std::string s = I32(height) + I32(0) + I32(0) + I32(0) + I32(weight);
    s += B(italic) + B(0) + B(0) + B(charset) + B(0) + B(0) + B(0) + B(0);
    std::string f = face;
    f.resize(32, '\0');
    return s + f;
}

// The heading of the fixture: a text of 300 bytes, then every field behind.
CFeStatic* FillHeading(CFeStatic& h) {
    h.SetVisible(FALSE);
    h.SetKey(-2);
    h.SetRect(CRect(10, 20, 310, 70));
    h.SetMinSize(CSize(20, 20));
    h.SetBackColor(RGB(1, 2, 3));
    h.SetPattern(4);
    h.SetBorderColor(RGB(5, 6, 7));
    h.SetBorderThick(8);
    h.SetBorderStyle(9);
    h.SetFixRatio(TRUE);
    h.SetText(std::string(298, 'a') + "見");
    h.SetTextColor(RGB(0xAA, 0xBB, 0xCC));
    LOGFONT lf;
    lf.lfHeight = 120;
    lf.lfWeight = 700;
    lf.lfItalic = 1;
    lf.lfCharSet = 1;
    ui::SetFaceName(lf, "ＭＳ ゴシック");
    h.SetLogFont(&lf);
    h.SetHAlign(5);
    h.SetVAlign(7);
    h.SetTextTurn(TRUE);
    return &h;
}

std::string HeadingBytes() {
    // Sizes: root 3, rectangle base 25 (six 32-bit values and a byte), rectangle 21, text 4 + 300,
    // colour 4, font 60, and alignments and turn 12, for 429 bytes.
    std::string s = B(0) + I16(-2);                                          // root
    s += I32(10) + I32(20) + I32(310) + I32(70) + I32(20) + I32(20) + B(0);  // rectangle base
    // RGB puts red in the low byte, so RGB(1, 2, 3) is 0x030201.
    s += I32(0x030201) + I32(4) + I32(0x070605) + I32(8) + I32(9) + B(1);    // rectangle
    s += Str(std::string(298, 'a') + "\x8C\xA9");                            // text, 300 bytes
    s += I32(0xCCBBAA);
    s += Font(120, 700, 1, 1, "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E");
    s += I32(5) + I32(7) + I32(1);
    return s;
}

TEST_F(FormTest, HeadingRecordIsByteExactAndReadsBackBehindALongText) {
    CFeStatic h;
    FillHeading(h);
    std::string bytes;
    ASSERT_TRUE(h.SaveState(bytes));
    EXPECT_EQ(bytes, HeadingBytes());
    EXPECT_EQ(h.GetStateSize(), static_cast<int>(bytes.size()));
    // The 80 is the text count 4, the colour 4, the font 60 and the three closing 32-bit values
    // 12.
    EXPECT_EQ(bytes.size(), 3u + 25 + 21 + 80 + 300);

    // Read into an element that has its own name, ID, item and link: those stay.
    CFeStatic back;
    back.SetName("見出し9");
    back.SetID(77);
    back.SetItemIndex(4);
    back.SetLinkObjectName("Edit1");
    const std::string withNext = HeadingBytes() + "next";
    // LoadState returns the bytes it consumed, so the trailing "next" is left for a following
    // record.
    EXPECT_EQ(back.LoadState(withNext), HeadingBytes().size());
    EXPECT_FALSE(back.IsDifferent(&h));
    EXPECT_EQ(back.GetText(), h.GetText());
    EXPECT_FALSE(back.IsVisible());
    EXPECT_TRUE(back.GetFixRatio());
    EXPECT_EQ(back.GetName(), "見出し9");
    EXPECT_EQ(back.GetID(), 77);
    EXPECT_EQ(back.GetItemIndex(), 4);
    // Name, ID, item index and link are not in the record, so loading keeps the target's own
    // values.
    EXPECT_EQ(back.GetLinkObjectName(), "Edit1");
}

TEST_F(FormTest, ControlRecordsAreByteExact) {
    CFeEdit edit;
    LOGFONT lf;
    lf.lfHeight = 90;
    lf.lfWeight = 400;
    ui::SetFaceName(lf, "Arial");
    edit.SetLogFont(&lf);
    edit.SetKey(1);
    edit.SetRect(CRect(1, 2, 3, 4));
    edit.SetMinSize(CSize(20, 21));
    edit.SetTextColor(RGB(0, 0, 0xFF));
    edit.SetBackColor(RGB(0xFF, 0, 0));
    edit.SetText("Ａ");
    edit.SetIME(-1);
    edit.SetHAlign(3);
    edit.SetMultiLine(TRUE);
    edit.SetHScrollBar(TRUE);
    edit.SetReserved(1, 1);

    // The first byte is 1 here where the hidden heading wrote 0; the key 1 follows.
    std::string want = B(1) + I16(1);
    want += I32(1) + I32(2) + I32(3) + I32(4) + I32(20) + I32(21) + B(0);
    // The text colour RGB(0, 0, 0xFF) packs as 0xFF0000, and the background RGB(0xFF, 0, 0) as
    // 0x0000FF.
    want +=
        I32(0xFF0000) + I32(0x0000FF) + Font(90, 400, 0, 0, "Arial") + Str("\x82\x60") + I32(-1);
    want += I32(3) + B(1) + B(0) + B(0) + B(1) + B(0) + B(1) + B(0);
    std::string bytes;
    ASSERT_TRUE(edit.SaveState(bytes));
    EXPECT_EQ(bytes, want);

    CFeButton button;
    button.SetRect(CRect(0, 0, 0, 0));
    button.SetMinSize(CSize(20, 20));
    button.SetAction(1);
    button.SetCaption("OK");
    std::string tail = I32(1) + Str("OK");
    bytes.clear();
    ASSERT_TRUE(button.SaveState(bytes));
    EXPECT_EQ(bytes.substr(bytes.size() - tail.size()), tail);
    // 3 + 25 are the root and rectangle base as before. The 8 is the action and the caption count,
    // and the 2 is the caption bytes.
    EXPECT_EQ(button.GetStateSize(), 3 + 25 + 76 + 0 + 8 + 2);
}

TEST_F(FormTest, ShortOrOverrunRecordsAreRefusedAndChangeNothing) {
    CFeStatic source;
    FillHeading(source);
    const std::string bytes = HeadingBytes();

    CFeStatic target;
    target.SetText("元の見出し");
    std::string before;
    ASSERT_TRUE(target.SaveState(before));

    // Every cut of the record, and a text count that runs past the end.
    std::string overrun = bytes;
    // 3 + 25 + 21 is where the text count begins.
    overrun.replace(3 + 25 + 21, 4, I32(0x7FFFFFFF));
    std::string hugeCount = bytes;
    // 0xFFFFFFFF is the largest 32-bit count, far past the record's end.
    hugeCount.replace(3 + 25 + 21, 4, I32(0xFFFFFFFFLL));
    // The cuts fall at 0, inside the root (2), inside the rectangle (30), inside the text (60 and
    // size - 300), and one byte short of the end. Each must load nothing.
    for (std::size_t cut : {std::size_t{0}, std::size_t{2}, std::size_t{30}, std::size_t{60},
                            bytes.size() - 300, bytes.size() - 1}) {
        EXPECT_EQ(target.LoadState(std::string_view(bytes).substr(0, cut)), 0u) << cut;
    }
    EXPECT_EQ(target.LoadState(overrun), 0u);
    EXPECT_EQ(target.LoadState(hugeCount), 0u);
    // Bytes that are not CP932 in the text.
    std::string broken = bytes;
    broken[3 + 25 + 21 + 4 + 298] = '\x81';
    broken[3 + 25 + 21 + 4 + 299] = '\x7F';
    EXPECT_EQ(target.LoadState(broken), 0u);

    std::string after;
    ASSERT_TRUE(target.SaveState(after));
    // Saving again gives the bytes from before, so no refused load changed a field.
    EXPECT_EQ(after, before);
    EXPECT_EQ(target.GetText(), "元の見出し");
}

TEST_F(FormTest, TextCp932CannotHoldIsNotSaved) {
    CFeCheckBox box;
    box.SetCaption("確認 \xF0\x9F\x98\x80");  // an emoji
    std::string out = "kept";
    // A failed save leaves the output string as it was rather than appending part of a record.
    EXPECT_FALSE(box.SaveState(out));
    EXPECT_EQ(out, "kept");
    box.SetCaption("確認");
    EXPECT_TRUE(box.SaveState(out));
}

}  // namespace

#pragma once
// The constant texts QorWeb's components share: the display texts of
// condition operators and the default captions of the buttons of generated
// pages.
#include <array>
#include <string_view>

namespace web {

inline constexpr std::array<std::string_view, 12> kOperatorTexts = {
    "=", "<>", ">=", ">", "<=", "<", "=%", "<>%", "=空白値", "<>空白値", "IN", "<>IN"};

// Search, insert, update, delete, next, previous, first and last page, reset.
inline constexpr std::array<std::string_view, 9> kDefaultButtonCaptions = {
    "検索", "挿入", "更新", "削除", "次ページ", "前ページ", "先頭ページ", "最終ページ", "リセット"};

// The text of an operator index; empty outside the table.
std::string_view OperatorText(int index);
// The caption of a button index; empty outside the table.
std::string_view DefaultButtonCaption(int index);

}  // namespace web

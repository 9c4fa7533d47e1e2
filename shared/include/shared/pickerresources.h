#pragma once
// The resources of the pickers and the command tree: strings, the pictures
// of the font types and of the tree's nodes (drawn here), the two drag
// cursors and the three context menus, in one module.
#include "ui/module.h"

namespace pickers {

inline constexpr UINT kFontTypeBitmap = 262;  // two 16 x 16 images: other, scalable
inline constexpr UINT kTreeBitmap = 300;      // eight 16 x 16 images, magenta transparent
inline constexpr UINT kDropCursor = 1011;
inline constexpr UINT kNoDropCursor = 1013;
inline constexpr UINT kFormMenu = 205;
inline constexpr UINT kCommandMenu = 206;
inline constexpr UINT kNoNodeMenu = 388;

inline constexpr UINT kRootText = 10153;         // "コマンド"
inline constexpr UINT kDefaultFormName = 10124;  // "シンプルフォーム"
inline constexpr UINT kHeadingSample = 16007;    // "見出し"
inline constexpr UINT kControlSample = 16008;    // "コントロール"
inline constexpr UINT kFormNameTooLong = 20123;
inline constexpr UINT kNameInUse = 20131;
inline constexpr UINT kInvalidName = 20135;
inline constexpr UINT kEnterFormName = 20153;

// Menu commands.
inline constexpr UINT ID_FORM_EDIT = 32790;
inline constexpr UINT ID_FORM_NEW = 32800;
inline constexpr UINT ID_FORM_SAVE = 32832;
inline constexpr UINT ID_FORM_DELETE = 34008;
inline constexpr UINT ID_FORM_CLOSE = 34030;
inline constexpr UINT ID_VARIABLE_FORM_NEW = 34038;

inline constexpr COLORREF kMagenta = RGB(255, 0, 255);

// Made and filled once per library that links the pickers.
ui::Module& Resources();

}  // namespace pickers

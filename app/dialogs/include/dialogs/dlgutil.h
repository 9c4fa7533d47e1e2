#pragma once
// The free functions the program's dialogs share. Enabling and showing a
// control, whether a name exists and the folder checks have one home each
// for the whole tree; they are reached from here.
#include <string>
#include <string_view>

#include "settings/files.h"
#include "shared/dlghelpers.h"
#include "ui/dlgitem.h"

// Cuts the text at the first place the pattern occurs that begins a
// character (never inside a multibyte one); unchanged without one. An empty
// pattern changes nothing.
void TruncateAtSubstring(std::string& text, std::string_view pattern);

// The text without the white space (blank, full-width blank, tab, line
// breaks) at both ends, as the dialogs trim what is typed.
std::string TrimText(std::string_view text);

#pragma once
// Quoting of values that go inside SQL string literals. The builders of the
// command model and the data object share it.
#include "com/bstr.h"

// Doubles every single quote of the text so that it can stand between the
// quotes of an SQL string literal; the caller adds those quotes. A text
// without single quotes, and a null or empty one, is left as it is.
void DoubleSqlQuotes(BSTR& text);

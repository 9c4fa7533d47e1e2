#pragma once
// The shared item library is compiled twice (the form control's build and the
// grid's, with SHARED_SHEET_ITEMS), and one program may link both: each build
// keeps its names in its own inline namespace, so that the two layouts of an
// item and the two sets of loaders never stand for each other at link time.
#ifdef SHARED_SHEET_ITEMS
#define SHARED_ITEMS_NS sheet_items
#else
#define SHARED_ITEMS_NS form_items
#endif

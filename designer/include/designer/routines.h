#pragma once
// Small routines the whole control shares: image indexes of column items,
// data-source lists, and paths of files and temporary files.
#include <string>
#include <vector>

#include "com/variant.h"
#include "settings/files.h"

namespace designer {

// The image of a column item in the shared image list: 8, 10, ... 18 for the
// data kinds 1 to 6, 6 for any other; one more when the column is used.
int GetColumnImageIndex(int dataKind, BOOL used);

// For each element of a one-dimensional array of strings: the text up to
// its first tab into the first list and, when there is a second
// tab-separated part, that part into the second. Answers the number of
// elements; 0 for anything but such an array.
int SplitTabbedList(const VARIANT& list, std::vector<std::string>& first,
                    std::vector<std::string>& second);

// Whether something exists at the path (the tree's one test).
using ::FileExists;
// The canonical absolute path of an existing file or folder (links and
// "." and ".." resolved); "" when nothing exists there.
std::string ExpandLongPath(const std::string& path);
// The control's private temporary folder, ending with '/': a folder of this
// user's under the system's temporary folder that only this user may enter,
// made when missing; "" when it cannot be made or is not safe to use.
std::string GetTempFolder();
// Creates a new empty file "Qor" + a unique suffix in the folder, never
// through an existing name or link, and answers its expanded path; "" when
// none could be made.
std::string MakeTempFileName(const std::string& folder);

}  // namespace designer

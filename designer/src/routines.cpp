// Small routines the whole control shares.
#include "designer/routines.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>

#include "com/safearray.h"
#include "settings/paths.h"

namespace designer {

namespace fs = std::filesystem;

// Images come in pairs: an even base per data kind, 6 + 2 * kind for kinds 1 to 6 and 6 otherwise,
// plus one when used. E.g. kind 3 used gives 13; UpdateColumnTreeMarks relies on this odd/even
// parity.
int GetColumnImageIndex(int dataKind, BOOL used) {
    const int base = dataKind >= 1 && dataKind <= 6 ? 6 + 2 * dataKind : 6;
    return used ? base + 1 : base;
}

// Takes a BSTR array directly, by reference or inside a by-reference VARIANT, with one dimension
// only. The text before the first tab goes to first, the text between the first and second tabs to
// second only when a tab exists, so second can be shorter; e.g. srv\tdesc\tx adds srv and desc.
// The count includes elements whose read failed.
int SplitTabbedList(const VARIANT& list, std::vector<std::string>& first,
                    std::vector<std::string>& second) {
    const VARIANT* v = &list;
    if (v->vt == (VT_VARIANT | VT_BYREF) && v->pvarVal) v = v->pvarVal;
    SAFEARRAY* array = nullptr;
    if (v->vt == (VT_ARRAY | VT_BSTR)) {
        array = v->parray;
    } else if (v->vt == (VT_ARRAY | VT_BSTR | VT_BYREF) && v->pparray) {
        array = *v->pparray;
    }
    if (!array || SafeArrayGetDim(array) != 1) return 0;
    LONG lower = 0, upper = -1;
    if (FAILED(SafeArrayGetLBound(array, 1, &lower)) ||
        FAILED(SafeArrayGetUBound(array, 1, &upper))) {
        return 0;
    }
    int count = 0;
    for (LONG i = lower; i <= upper; ++i, ++count) {
        BSTR element;
        if (FAILED(SafeArrayGetElement(array, &i, &element))) continue;
        const std::string_view text = element.view();
        const std::size_t tab = text.find('\t');
        first.emplace_back(text.substr(0, tab));
        if (tab != std::string_view::npos) {
            std::string_view rest = text.substr(tab + 1);
            second.emplace_back(rest.substr(0, rest.find('\t')));
        }
    }
    return count;
}

// Resolves through the file system, so the path must exist; any error gives an empty string.
std::string ExpandLongPath(const std::string& path) {
    if (path.empty()) return {};
    std::error_code ec;
    const fs::path canonical = fs::canonical(path, ec);
    if (ec) return {};
    return canonical.string();
}

std::string GetTempFolder() {
    const auto folder = PrivateTempFolder();
    if (!folder) return {};
    const std::string expanded = ExpandLongPath(folder->string());
    return expanded.empty() ? std::string() : expanded + "/";
}

// mkstemp replaces the six X's and leaves the empty file on disk, which keeps the name taken after
// the descriptor is closed.
std::string MakeTempFileName(const std::string& folder) {
    if (folder.empty()) return {};
    std::string name = (fs::path(folder) / "QorXXXXXX").string();
    // mkstemp creates the name exclusively (O_EXCL), so an existing file or
    // a planted link is never opened.
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return {};
    ::close(fd);
    return ExpandLongPath(name);
}

}  // namespace designer

// The import of choices from a comma- or tab-separated text file.
#include "shared/csvfile.h"
#include "shared/selectvalue.h"

inline namespace SHARED_ITEMS_NS {

namespace {

constexpr int kDefaultImportLimit = 100;

// Hidden with the rest of the library, so that each library compiling it
// keeps its own.
int g_importLimit = kDefaultImportLimit;

}  // namespace

void SetSelectValueImportLimit(int limit) {
    g_importLimit = limit;
}

int GetSelectValueImportLimit() {
    return g_importLimit;
}

int ImportSelectValuesFromFile(CSelectValueArray* values, const char* path, BOOL tabSeparated,
                               BOOL skipFirstLine) {
    CCsvFile file(path, CVantorFile::modeRead);
    file.SetMode(tabSeparated ? CVantorFile::MODE_TAB : CVantorFile::MODE_PLAIN);
    const int limit = g_importLimit;
    std::vector<std::string> fields;
    if (skipFirstLine) file.ReadFields(fields);
    fields.clear();
    int appended = 0;
    while (file.ReadFields(fields)) {
        if (!fields.empty()) {
            values->AddNew(fields[0], fields.size() > 1 ? fields[1] : fields[0]);
            ++appended;
            if (appended == limit) break;
        }
        fields.clear();
    }
    return appended;
}

}  // namespace SHARED_ITEMS_NS

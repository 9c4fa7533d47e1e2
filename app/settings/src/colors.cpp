/*
 * Defines colour schemes: a scheme is a named set of eighteen parts, each with a colour, and the
 * four mode parts also have a picture and a flag for using it. Two built-in schemes are filled
 * from fixed tables. User schemes are read from and written to sections Design3 to Design100 of
 * COLORS.INI in the per-user application data folder. A search-only flag limits which parts are
 * loaded, saved or filled, and so which parts a scheme carries. SetColors reads the process-wide
 * flag behind SetSchemeModuleFlag, while Load and Save use the array's own searchOnly_. Under that
 * flag the insert and delete record parts and the insert, delete and update mode parts are
 * skipped.
 */
#include "app/settings/colors.h"

#include <cstdio>

#include "designer/regkeys.h"
#include "settings/profile.h"
#include "settings/wholefile.h"
#include "text/encoding.h"

namespace app {

// Display names indexed by part number: 0 is the table window background, 1 to 8 the tables, 9 to
// 12 the records, 13 to 16 the modes and 17 the query display. The constructor gives each part its
// name from here, and FindPart matches against these names.
const char* const kColorPartNames[kColorParts] = {
    "表ウィンドウの背景",
    "表1",
    "表2",
    "表3",
    "表4",
    "表5",
    "表6",
    "表7",
    "表8",
    "検索レコード",
    "挿入レコード",
    "削除レコード",
    "更新レコード",
    "検索モード",
    "挿入モード",
    "削除モード",
    "更新モード",
    "検索中の表示",
};

namespace {

// The first part of each record mode; the search-only module has only the
// search and update records and the search mode.
constexpr int kFirstRecordPart = 9;
constexpr int kFirstModePart = 13;
constexpr int kQueryPart = 17;
constexpr int kLastSection = 100;
// User schemes occupy sections Design3 through Design100, so at most 98 of them are kept.
constexpr int kFirstUserSection = 3;

bool IsModePart(int part) {
    return part >= kFirstModePart && part < kQueryPart;
}

// With searchOnly, only parts 0 to 9, 12, 13 and 17 are taken. For example, part 10 answers false,
// so its colour is never loaded, saved or set.
bool TakesPart(int part, bool searchOnly) {
    if (!searchOnly) return true;
    return part <= kFirstRecordPart || part == 12 || part == kFirstModePart || part == kQueryPart;
}

// The key of a part's colour in the file.
std::string ColorKey(int part) {
    // Part 11 falls in the record range and gives kRecords[11 - 9], "DeleteRecordColor"; part 15
    // gives "DeleteModeColor"; part 17 and above give "QueryColor".
    static const char* const kRecords[] = {"Select", "Insert", "Delete", "Update"};
    if (part == 0) return "TableWndBackColor";
    if (part <= 8) return "TableColor" + std::to_string(part);
    if (part < kFirstModePart)
        return std::string(kRecords[part - kFirstRecordPart]) + "RecordColor";
    if (part < kQueryPart) return std::string(kRecords[part - kFirstModePart]) + "ModeColor";
    return "QueryColor";
}

// Valid only for mode parts 13 to 16: ModeKey(14, "Image") gives "InsertModeImage", and any other
// part would index outside kModes.
std::string ModeKey(int part, const char* what) {
    static const char* const kModes[] = {"Select", "Insert", "Delete", "Update"};
    return std::string(kModes[part - kFirstModePart]) + "Mode" + what;
}

std::string SectionName(int number) {
    return "Design" + std::to_string(number);
}

// A function-local static starting at 1 (search-only), shared by the whole process and separate
// from each array's searchOnly_.
BYTE& SchemeModuleFlag() {
    static BYTE flag = 1;
    return flag;
}

// Parts that the module does not take keep whatever colour they had, and no part's picture or
// picture flag is touched.
void SetColors(CColorScheme& scheme, const char* name, const COLORREF (&colors)[kColorParts]) {
    scheme.SetName(name);
    const bool searchOnly = GetSchemeModuleFlag() != 0;
    for (int i = 0; i < kColorParts; ++i) {
        if (TakesPart(i, searchOnly))
            scheme.Parts()[static_cast<std::size_t>(i)]->SetColor(colors[i]);
    }
}

}  // namespace

bool IsBuiltInSchemeName(std::string_view name) {
    return name == kStandardSchemeName || name == kMemoriesSchemeName;
}

void SetSchemeModuleFlag(BYTE searchOnlyModule) {
    SchemeModuleFlag() = searchOnlyModule;
}

BYTE GetSchemeModuleFlag() {
    return SchemeModuleFlag();
}

// Parts are built in kColorPartNames order, so a part's index matches ColorKey. Mode parts get 1
// as the second argument and all others get 0.
CColorScheme::CColorScheme() {
    for (int i = 0; i < kColorParts; ++i) {
        parts_.push_back(std::make_unique<CColorPart>(kColorPartNames[i], IsModePart(i) ? 1 : 0));
    }
}

// A linear search by exact name: the first match wins, and null means there is no such part.
CColorPart* CColorScheme::FindPart(std::string_view name) {
    for (auto& part : parts_) {
        if (part->GetName() == name) return part.get();
    }
    return nullptr;
}

const CColorPart* CColorScheme::FindPart(std::string_view name) const {
    return const_cast<CColorScheme*>(this)->FindPart(name);
}

void CColorScheme::CopyFrom(const CColorScheme& other) {
    // The self-check matters here: clearing parts_ first would destroy the very parts that are
    // about to be copied.
    if (&other == this) return;
    name_ = other.name_;
    parts_.clear();
    // Each part is copied into a new object, so the two schemes share no part.
    for (const auto& part : other.parts_) parts_.push_back(std::make_unique<CColorPart>(*part));
}

void CColorScheme::SetStandardColors() {
    static const COLORREF kColors[kColorParts] = {
        16777215, 16777215, 16777104, 8454032,  9502719,  15435517, 7633918,  16747146, 16299851,
        16777215, 14928070, 14272227, 13230283, 14206874, 13739168, 12426704, 10734502, 16776960};
    // The table is indexed by part number, and SetColors skips the parts excluded by the
    // process-wide flag.
    SetColors(*this, kStandardSchemeName, kColors);
}

void CColorScheme::SetMemoriesColors() {
    static const COLORREF kColors[kColorParts] = {
        16777215, 16777215, 16777104, 8454032,  9502719,  16748799, 9474303, 13684736, 12648272,
        16777215, 13013909, 9862621,  12235166, 12240021, 13013909, 9862621, 12235166, 16776960};
    SetColors(*this, kMemoriesSchemeName, kColors);
}

std::string CColorSchemeArray::GetColorsIniPath() {
    // The desktop program's per-user data folder, made when missing.
    return designer::CFolderPath(designer::CSIDL_APPDATA, 1, 0).GetPath("COLORS.INI");
}

void CColorSchemeArray::Load() {
    schemes_.clear();
    // Read once: a hundred schemes would otherwise read the file thousands
    // of times.
    const ProfileSnapshot file(GetColorsIniPath());
    const bool searchOnly = searchOnly_ != 0;
    // The first section with an empty or missing Name ends the list, so a gap hides every later
    // scheme. Save clears the trailing sections to keep this rule true.
    for (int number = kFirstUserSection; number <= kLastSection; ++number) {
        const std::string section = SectionName(number);
        std::string name = file.GetString(section, "Name", "");
        if (name.empty()) break;
        auto scheme = std::make_unique<CColorScheme>();
        scheme->SetName(name);
        for (int i = 0; i < kColorParts; ++i) {
            if (!TakesPart(i, searchOnly)) continue;
            CColorPart& part = *scheme->Parts()[static_cast<std::size_t>(i)];
            // A missing key gives black.
            part.SetColor(file.GetInt(section, ColorKey(i), 0));
            if (IsModePart(i)) {
                part.SetImage(file.GetString(section, ModeKey(i, "Image"), ""));
                part.SetUseImage(file.GetInt(section, ModeKey(i, "UseImage"), 0) != 0);
            }
        }
        schemes_.push_back(std::move(scheme));
    }
}

BOOL CColorSchemeArray::Save() const {
    const std::string file = GetColorsIniPath();
    // A file that is not CP932 text is someone else's: rewriting it would
    // change what cannot be read.
    std::string bytes;
    // Reads with a limit of 64 << 20 bytes (67108864). A missing file is accepted, but any other
    // read error ends the save with FALSE.
    const int err = ReadWholeFile(file, 64u << 20, bytes);
    if (err != 0 && err != ENOENT) return FALSE;
    if (err == 0 && (bytes.find('\0') != std::string::npos || !Cp932ToUtf8(bytes))) return FALSE;

    const bool searchOnly = searchOnly_ != 0;
    std::vector<ProfileWrite> writes;
    auto put = [&](const std::string& section, std::string key, std::string value) {
        writes.push_back({section, std::move(key), std::move(value)});
    };
    int number = kFirstUserSection;
    for (const auto& scheme : schemes_) {
        // Built-in schemes are never stored. Numbering moves only for stored schemes, so skipping
        // a built-in leaves no empty section between the others.
        if (IsBuiltInSchemeName(scheme->GetName())) continue;
        // Schemes past the 98th are dropped without any report.
        if (number > kLastSection) break;
        const std::string section = SectionName(number++);
        // The section is written anew, so that no key of an earlier scheme
        // stays behind.
        writes.push_back({section, std::nullopt, std::nullopt});
        put(section, "Name", scheme->GetName());
        for (int i = 0; i < kColorParts; ++i) {
            if (!TakesPart(i, searchOnly)) continue;
            const CColorPart& part = *scheme->Parts()[static_cast<std::size_t>(i)];
            // Each colour is written as the decimal of its int value; for example, 16777215 is
            // written as "16777215".
            put(section, ColorKey(i), std::to_string(static_cast<int>(part.GetColor())));
            if (IsModePart(i)) {
                put(section, ModeKey(i, "Image"), part.GetImage());
                put(section, ModeKey(i, "UseImage"), part.GetUseImage() ? "1" : "0");
            }
        }
    }
    // Clears every remaining section up to Design100, so that a scheme removed since the last save
    // does not come back on Load.
    for (; number <= kLastSection; ++number) {
        writes.push_back({SectionName(number), std::nullopt, std::nullopt});
    }
    // No write happens before this point: the whole batch goes out here, and its result is the
    // result of the save.
    return WritePrivateProfileStrings(file, writes);
}

CColorScheme* CColorSchemeArray::FindScheme(std::string_view name) {
    for (auto& scheme : schemes_) {
        if (scheme->GetName() == name) return scheme.get();
    }
    return nullptr;
}

// Removes only the first scheme with that name, and answers FALSE when no scheme matches.
BOOL CColorSchemeArray::RemoveScheme(std::string_view name) {
    for (auto it = schemes_.begin(); it != schemes_.end(); ++it) {
        if ((*it)->GetName() == name) {
            schemes_.erase(it);
            return TRUE;
        }
    }
    return FALSE;
}

}  // namespace app

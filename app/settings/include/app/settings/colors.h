#pragma once
// Colour schemes: named sets of the appearance record's colours and mode
// pictures. The user's schemes live in "COLORS.INI" in the per-user data
// folder; the two built-in schemes are made in code and never stored.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/types.h"

namespace app {

// One named item of a scheme.
class CColorPart {
  public:
    CColorPart() = default;
    CColorPart(std::string_view name, BYTE pictureCapable)
        : name_(name), pictureCapable_(pictureCapable) {}

    const std::string& GetName() const { return name_; }
    COLORREF GetColor() const { return color_; }
    void SetColor(COLORREF color) { color_ = color; }
    BOOL IsPictureCapable() const { return pictureCapable_ != 0; }
    const std::string& GetImage() const { return image_; }
    void SetImage(std::string_view image) { image_ = image; }
    BOOL GetUseImage() const { return useImage_ != 0; }
    void SetUseImage(BOOL use) { useImage_ = use ? 1 : 0; }
    // 0: the mode picture is tiled; 1: it is not. Never stored.
    int GetTiling() const { return tiling_; }
    void SetTiling(int tiling) { tiling_ = tiling; }
    void CopyFrom(const CColorPart& other) { *this = other; }

  private:
    std::string name_;
    BYTE pictureCapable_ = 0;
    COLORREF color_ = 16777215;
    std::string image_;
    BYTE useImage_ = 0;
    int tiling_ = 0;
    int reserved_ = 0;
};

// A scheme: a name and its 18 parts, always in the order of the part table.
class CColorScheme {
  public:
    CColorScheme();
    CColorScheme(const CColorScheme& other) { CopyFrom(other); }
    CColorScheme& operator=(const CColorScheme& other) {
        CopyFrom(other);
        return *this;
    }

    const std::string& GetName() const { return name_; }
    void SetName(std::string_view name) { name_ = name; }
    // The first part of that name (case-sensitive), or null.
    CColorPart* FindPart(std::string_view name);
    const CColorPart* FindPart(std::string_view name) const;
    const std::vector<std::unique_ptr<CColorPart>>& Parts() const { return parts_; }
    void CopyFrom(const CColorScheme& other);

    // The built-in schemes, over a newly made scheme; with the module flag
    // (SetSchemeModuleFlag) set only the parts of the search-only module are
    // coloured.
    void SetStandardColors();
    void SetMemoriesColors();

  private:
    std::string name_;
    std::vector<std::unique_ptr<CColorPart>> parts_;
};

// The names of the two built-in schemes.
inline constexpr const char* kStandardSchemeName = "Vantor 標準";
inline constexpr const char* kMemoriesSchemeName = "Memories of Vantor";
bool IsBuiltInSchemeName(std::string_view name);

// The part names of a scheme, in table order.
inline constexpr int kColorParts = 18;
extern const char* const kColorPartNames[kColorParts];

// The copy of the application's module flag the built-in schemes read; the
// appearance record's Load sets it.
void SetSchemeModuleFlag(BYTE searchOnlyModule);
BYTE GetSchemeModuleFlag();

// The schemes of the colour options: the user's, then the built-in ones the
// caller adds after loading.
class CColorSchemeArray {
  public:
    // The file functions follow the application's module flag: set, only the
    // search-only module's parts are read and written.
    explicit CColorSchemeArray(BYTE searchOnlyModule) : searchOnly_(searchOnlyModule) {}

    // Replaces the list by the file's sections "Design3" up to "Design100",
    // stopping at the first without a name. A missing file reads as none.
    void Load();
    // Writes the user schemes to "Design3" onwards in list order (the
    // built-in names skipped) and removes the sections after the last
    // written one up to "Design100", all in one rewrite of the file. FALSE:
    // the file was left as it was (it could not be read or replaced, holds
    // bytes that are not CP932 text, or a value CP932 cannot hold).
    BOOL Save() const;

    CColorScheme* FindScheme(std::string_view name);
    // Deletes the first scheme of that name; whether there was one.
    BOOL RemoveScheme(std::string_view name);
    // The full path of "COLORS.INI".
    static std::string GetColorsIniPath();

    int GetSize() const { return static_cast<int>(schemes_.size()); }
    CColorScheme* GetAt(int index) { return schemes_[static_cast<std::size_t>(index)].get(); }
    void Add(std::unique_ptr<CColorScheme> scheme) { schemes_.push_back(std::move(scheme)); }
    void RemoveAt(int index) { schemes_.erase(schemes_.begin() + index); }

  private:
    BYTE searchOnly_;
    std::vector<std::unique_ptr<CColorScheme>> schemes_;
};

}  // namespace app

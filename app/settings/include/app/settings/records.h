#pragma once
// The connection, registered-database, general and appearance settings.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/settings/regdata.h"
#include "ui/types.h"

namespace app {

// The kind given when no database kind is configured or the stored one is
// none: ODBC.
inline constexpr int kDefaultDbKind = 5;
// The Java web-service connection, which the control and callers see as 5.
inline constexpr int kDbKindWebService = 6;
inline constexpr std::size_t kPasswordBytes = 34;

// The configured kind when the profile names none: the machine-wide
// "DefaultDatabase", taken as 5 when it is 0 or above 7 or missing.
int DefaultDbKind();

class CConnectData : public CQorRegData {
  public:
    explicit CConnectData(CProfile& profile = AppProfile()) : CQorRegData("Connect", profile) {}
    void Load();
    void Save() const;
    void WriteToControl(_DVantor& control, BOOL withPassword) const;
    void ReadFromControl(_DVantor& control, BOOL withPassword);

    int GetConnectDBIndex() const { return connectDbIndex; }
    void SetConnectDBIndex(int kind) { connectDbIndex = kind; }
    int GetConnectKind() const {
        return connectDbIndex == kDbKindWebService ? kDefaultDbKind : connectDbIndex;
    }
    void SetWebServiceAddress(const std::string& address) { webService = address; }
    // Kept and written to the profile at once.
    void SetWebUriEntry(const std::string& entry);
    const std::string& GetWebUriEntry() const { return webUriEntry; }

    // The remembered password in the control's encoded form, passed through.
    std::array<BYTE, kPasswordBytes> password{};
    int memory = 0;
    int firstConnect = 0;
    int lastServer = 0;
    std::string memoryAcntName;
    std::string memoryConnectionId;
    int memoryRdb = 0;
    std::string memoryServer;
    int memorySet = 0;
    std::string memoryUser;
    std::string memoryConnectOption;
    std::string rdbDir;
    int rdbKind = 0;
    std::string rdbSchema;
    std::string rdbWorkFile;
    int connectDbIndex = kDefaultDbKind;
    std::string webService;
    std::string webUriEntry;
    int outerJoinSql92 = 0;
};

class CDbInfo {
  public:
    CDbInfo(std::string name, std::string user) : name_(std::move(name)), user_(std::move(user)) {}
    const std::string& GetDbName() const { return name_; }
    const std::string& GetDbUser() const { return user_; }

  private:
    std::string name_;
    std::string user_;
};

class CDbInfoArray : public CQorRegData {
  public:
    static constexpr std::size_t kMaxEntries = 20;

    explicit CDbInfoArray(CProfile& profile = AppProfile()) : CQorRegData("Database", profile) {}
    void Load();
    void Save() const;
    void WriteToControl(_DVantor& control) const;

    std::size_t GetSize() const { return entries_.size(); }
    const CDbInfo& operator[](std::size_t i) const { return *entries_[i]; }
    // Ignored beyond the 20th entry.
    void Add(std::string name, std::string user);
    void RemoveAll() { entries_.clear(); }

  private:
    std::vector<std::unique_ptr<CDbInfo>> entries_;
};

class CGeneralData : public CQorRegData {
  public:
    static constexpr int kCustomColors = 16;

    explicit CGeneralData(CProfile& profile = AppProfile());
    void Load();
    void Save() const;
    void WriteToControl(_DVantor& control) const;
    void ReadFromControl(_DVantor& control);

    int GetOpeningDlg() const { return openingDlg; }
    int GetMRUCount() const { return mruCount; }
    void SetMRUCount(int v) { mruCount = v; }
    int GetAlwaysReadOnly() const { return alwaysReadOnly; }
    void SetAlwaysReadOnly(int v) { alwaysReadOnly = v; }
    void SetAutoJoin(int v) { automaticJoin = v; }
    const std::string& GetDefaultFolder() const { return defaultFolder; }
    void SetDefaultFolder(const std::string& v) { defaultFolder = v; }
    // index 0..15; out of range is ignored (set) or white (get).
    void SetCustColor(int index, COLORREF color);
    COLORREF GetCustColor(int index) const;
    void SetLastEditMacro(BOOL open, const std::string& path);
    void GetLastEditMacro(BOOL& open, std::string& path) const;
    bool HasBgImage() const { return !bgImagePathName.empty(); }
    bool HasBgImagePos() const { return !bgImagePos.empty(); }
    // The two integers of "BgImagePos"; members not read stay as they were.
    void GetBgImagePos(CPoint& point) const;
    int GetEnableFixConnect() const { return enableFixConnect_; }
    // Answers the previous value.
    int SetEnableFixConnect(int value);

    int openingDlg = 1;
    int startUpCurIndex = 0;
    int fixedConnect = 0;
    int columnNumber = 1;
    int enableVariableItem = 1;
    int setDefaultValue = 1;
    int fetchUnit = 1000;
    int mruCount = 7;
    int alwaysReadOnly = 0;
    int automaticJoin = 1;
    std::string defaultFolder;
    int openLastMacro = 0;
    std::string lastEditMacroFile;
    std::array<COLORREF, kCustomColors> custColors;
    std::string bgImagePathName;
    int bgImageArrange = 4;
    std::string bgImagePos;
    int classicMode = 0;

  private:
    int enableFixConnect_ = 0;
};

class CColorScheme;

class CDesignData : public CQorRegData {
  public:
    static constexpr const char* kDefaultFontFace = "ＭＳ Ｐゴシック";
    static constexpr int kDefaultFontSize = 90;
    static constexpr int kTableColors = 8;
    // The record modes in the order of their values.
    enum Mode { kSelect, kInsert, kDelete, kUpdate, kModes };

    explicit CDesignData(CProfile& profile = AppProfile());
    void Load();
    void Save() const;
    void WriteToControl(_DVantor& control) const;
    void ReadFromControl(_DVantor& control);
    // Takes the scheme's name and the colours, pictures and picture flags of
    // the parts that take part in this module.
    void ApplyScheme(const CColorScheme& scheme);
    // The reverse: the name and those values into the scheme's parts.
    void FillScheme(CColorScheme& scheme) const;

    COLORREF GetQueryColor() const { return queryColor; }
    void GetRecordFont(std::string& face, int& size) const {
        face = fontFace;
        size = fontSize;
    }
    void SetRecordFont(const std::string& face, int size) {
        fontFace = face;
        fontSize = size;
    }
    // "face,size": an empty face is the default face, a missing or zero size
    // is 90.
    static void ParseRecordFont(const std::string& text, std::string& face, int& size);

    // Copied from the application's module flag before loading: set for the
    // search-only module, whose insert, delete and update modes do not exist.
    BYTE searchOnlyModule = 1;

    std::string colorsName = "Vantor 標準";
    COLORREF tableWndBackColor = 16777215;
    std::array<COLORREF, kTableColors> tableColors;
    COLORREF sheetTextColor = 0;
    COLORREF sheetBackColor = 16777215;
    std::string fontFace = kDefaultFontFace;
    int fontSize = kDefaultFontSize;
    std::array<COLORREF, kModes> recordColors;
    std::array<COLORREF, kModes> modeColors;
    std::array<std::string, kModes> modeImages;
    std::array<int, kModes> modeUseImages{};
    COLORREF queryColor = 16776960;
    COLORREF warningRecordColor = 10066431;

  private:
    bool Takes(int mode) const { return !searchOnlyModule || mode == kSelect || mode == kUpdate; }
    bool TakesMode(int mode) const { return !searchOnlyModule || mode == kSelect; }
};

// The element defaults of the form designer: kind (INT, POS: taken only when
// above 0, COLOR, STR), member, value name, default, control property.
#define APP_FORM_DATA_FIELDS(X)                                                     \
    X(INT, staticPattern, "StaticPattern", 0, FormStaticPattern)                    \
    X(STR, staticFontFace, "StaticFontFace", "ＭＳ Ｐゴシック", FormStaticFontFace) \
    X(POS, staticFontSize, "StaticFontSize", 110, FormStaticFontSize)               \
    X(INT, staticFontItalic, "StaticFontItalic", 0, FormStaticFontItalic)           \
    X(INT, staticFontWeight, "StaticFontWeight", 400, FormStaticFontWeight)         \
    X(INT, staticTextColor, "StaticTextColor", 0, FormStaticTextColor)              \
    X(INT, staticHorzAlign, "StaticHorzAlign", 1, FormStaticHorAlign)               \
    X(INT, staticVertAlign, "StaticVertAlign", 3, FormStaticVerAlign)               \
    X(INT, staticBgColor, "StaticBgColor", 16777215, FormStaticBgColor)             \
    X(INT, staticBorderColor, "StaticBorderColor", 0, FormStaticBorderColor)        \
    X(POS, staticBorderThick, "StaticBorderThick", 0, FormStaticBorderThick)        \
    X(INT, staticBorderStyle, "StaticBorderStyle", 0, FormStaticBorderStyle)        \
    X(STR, staticSize, "StaticSize", "300,50", FormStaticSize)                      \
    X(INT, staticTextTurn, "StaticTextTurn", 0, FormStaticTextTurn)                 \
    X(STR, editFontFace, "EditFontFace", "ＭＳ Ｐゴシック", FormEditFontFace)       \
    X(POS, editFontSize, "EditFontSize", 110, FormEditFontSize)                     \
    X(INT, editFontItalic, "EditFontItalic", 0, FormEditFontItalic)                 \
    X(INT, editFontWeight, "EditFontWeight", 400, FormEditFontWeight)               \
    X(INT, editHorzAlign, "EditHorzAlign", 1, FormEditHorAlign)                     \
    X(STR, editSize, "EditSize", "300,0", FormEditSize)                             \
    X(INT, lineColor, "LineColor", 0, FormLineColor)                                \
    X(POS, lineThick, "LineThick", 5, FormLineThick)                                \
    X(INT, lineStyle, "LineStyle", 1, FormLineStyle)                                \
    X(STR, lineSize, "LineSize", "300,0", FormLineSize)                             \
    X(INT, rectPattern, "RectPattern", 0, FormRectPattern)                          \
    X(INT, rectBgColor, "RectBgColor", 16777215, FormRectBgColor)                   \
    X(INT, rectBorderColor, "RectBorderColor", 0, FormRectBorderColor)              \
    X(POS, rectBorderThick, "RectBorderThick", 5, FormRectBorderThick)              \
    X(INT, rectBorderStyle, "RectBorderStyle", 1, FormRectBorderStyle)              \
    X(STR, rectSize, "RectSize", "300,200", FormRectSize)                           \
    X(INT, imageRatio, "ImageRatio", 0, FormImageRatio)                             \
    X(STR, imageSize, "ImageSize", "300,200", FormImageSize)                        \
    X(INT, grid, "Grid", 1, FormGridOn)

// The format of HTML output.
#define APP_HTML_DATA_FIELDS(X)                                        \
    X(STR, title, "Title", "", HTMLPageTitle)                          \
    X(INT, backColor, "BackColor", 12632256, HTMLBackColor)            \
    X(INT, textColor, "TextColor", 0, HTMLTextColor)                   \
    X(STR, bgImage, "BgImage", "", HTMLPageImage)                      \
    X(INT, tableBackColor, "TableBackColor", 16777215, HTMLTableColor) \
    X(INT, tableBorder, "TableBorder", 1, HTMLBorder)                  \
    X(INT, tableCellPadding, "TableCellPadding", 1, HTMLPadding)       \
    X(INT, tableCellSpacing, "TableCellSpacing", 1, HTMLSpace)         \
    X(STR, tableBgImage, "TableBgImage", "", HTMLTableImage)           \
    X(INT, tableAlign, "TableAlign", 0, HTMLAlign)                     \
    X(STR, tableTitle, "TableTitle", "", HTMLTableTitle)

#define APP_FIELD_TYPE_INT int
#define APP_FIELD_TYPE_POS int
#define APP_FIELD_TYPE_STR std::string
#define APP_DECLARE_FIELD(kind, member, name, def, prop) APP_FIELD_TYPE_##kind member = def;

class CFormData : public CQorRegData {
  public:
    explicit CFormData(CProfile& profile = AppProfile()) : CQorRegData("FormEdit", profile) {}
    void Load();
    void Save() const;
    void WriteToControl(_DVantor& control) const;
    void ReadFromControl(_DVantor& control);

    APP_FORM_DATA_FIELDS(APP_DECLARE_FIELD)
};

class CHTMLData : public CQorRegData {
  public:
    explicit CHTMLData(CProfile& profile = AppProfile()) : CQorRegData("HTML", profile) {}
    void Load();
    void Save() const;
    void WriteToControl(_DVantor& control) const;
    void ReadFromControl(_DVantor& control);

    APP_HTML_DATA_FIELDS(APP_DECLARE_FIELD)
};

// The defaults a new macro file takes: its title, menu style and button
// direction ("MacroDesign").
class CMacroDesignData {
  public:
    explicit CMacroDesignData(CProfile& profile = AppProfile()) : profile_(profile) {}
    void Load();
    void Save() const;

    std::string Title;
    int WindowType = 0;
    int Direction = 0;

  private:
    CProfile& profile_;
};

}  // namespace app

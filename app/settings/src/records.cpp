/*
 * Keeps the application's settings groups: connection, registered databases, general options,
 * appearance, form, HTML and macro design. Most groups are copied four ways: Load fills members
 * from the profile with defaults for missing values, Save writes them back, and WriteToControl and
 * ReadFromControl copy them to and from the _DVantor control through Put, Get or direct property
 * calls. Connection, form and HTML settings use X-macro field lists, so that every direction walks
 * the same names in the same order. The appearance group also converts to and from a CColorScheme
 * through one shared visitor, which decides which parts belong to the current module.
 */
#include "app/settings/records.h"

#include <charconv>
#include <cstdio>

#include "app/settings/colors.h"
#include "com/safearray.h"
#include "com/variant.h"
#include "designer/logon/password.h"
#include "settings/paths.h"

namespace app {

using detail::Get;
using detail::Put;

namespace {

// The default for custom colours, both when a value is unset and for out-of-range indexes.
constexpr COLORREF kWhite = 16777215;

// The leading decimal digits of a text after an optional sign, as the C
// library's conversions read them; 0 when there are none.
long LeadingNumber(std::string_view text, std::size_t& used) {
    // Only spaces and tabs are skipped. A '+' is stepped over because from_chars accepts only '-'.
    // used is the offset, counted from the start of text, just past the last digit: "  12,5" gives
    // 12 with used 4, while "+", "abc" or an out-of-range number give 0 with used 0.
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    long value = 0;
    const char* first = text.data() + i;
    if (i < text.size() && text[i] == '+') ++first;
    const auto [end, ec] = std::from_chars(first, text.data() + text.size(), value);
    used = ec == std::errc() ? static_cast<std::size_t>(end - text.data()) : 0;
    return ec == std::errc() ? value : 0;
}

}  // namespace

// A stored value of 0 or greater than 7 falls back to kDefaultDbKind; any other value is returned
// as it is converted to int.
int DefaultDbKind() {
    const auto kind = RegGetDword(HKEY_LOCAL_MACHINE, kProductKey, "DefaultDatabase");
    if (!kind) return kDefaultDbKind;
    const int k = static_cast<int>(*kind);
    return k == 0 || k > 7 ? kDefaultDbKind : k;
}

// -- connect settings --

void CConnectData::Load() {
    // Cleared first, so a missing or wrong-sized EPW block leaves the password zero-filled instead
    // of keeping its previous bytes.
    password.fill(0);
    // A block of any other length is not the control's: it is not used.
    if (const auto epw = GetProfileBinary("EPW"); epw && epw->size() == kPasswordBytes) {
        std::copy(epw->begin(), epw->end(), password.begin());
    }
    memory = GetProfileInt("Memory", 0);
    firstConnect = GetProfileInt("FirstConnect", 0);
    lastServer = GetProfileInt("LastServer", 0);
    memoryAcntName = GetProfileString("MemoryAcntName", "");
    memoryConnectionId = GetProfileString("MemoryConnectionID", "");
    memoryRdb = GetProfileInt("MemoryRDB", 0);
    memoryServer = GetProfileString("MemoryServer", "");
    memorySet = GetProfileInt("MemorySet", 0);
    memoryUser = GetProfileString("MemoryUser", "");
    memoryConnectOption = GetProfileString("MemoryConnectOption", "");
    rdbDir = GetProfileString("RDBDir", "");
    rdbKind = GetProfileInt("RDBKind", 0);
    rdbSchema = GetProfileString("RDBSchema", "");
    rdbWorkFile = GetProfileString("RDBWorkFile", "");
    connectDbIndex = GetProfileInt("ConnectDBIndex", 0);
    // A stored 0 counts as unset, so the machine-wide default is used.
    if (connectDbIndex == 0) connectDbIndex = DefaultDbKind();
    // Catches a negative stored index, and a DefaultDbKind result where a large DWORD turned
    // negative on conversion to int.
    if (connectDbIndex <= 0) connectDbIndex = kDefaultDbKind;
    webService = GetProfileString("WebService", "");
    webUriEntry = GetProfileString("WebUriEntry", "");
    outerJoinSql92 = GetProfileInt("OuterJoinSQL92", 0);
}

void CConnectData::Save() const {
    // The password bytes are stored as they are, as one binary value.
    WriteProfileBinary(
        "EPW", std::string_view(reinterpret_cast<const char*>(password.data()), password.size()));
    WriteProfileInt("Memory", memory);
    WriteProfileInt("FirstConnect", firstConnect);
    WriteProfileInt("LastServer", lastServer);
    WriteProfileString("MemoryAcntName", memoryAcntName);
    WriteProfileString("MemoryConnectionID", memoryConnectionId);
    WriteProfileInt("MemoryRDB", memoryRdb);
    WriteProfileString("MemoryServer", memoryServer);
    WriteProfileInt("MemorySet", memorySet);
    WriteProfileString("MemoryUser", memoryUser);
    WriteProfileString("MemoryConnectOption", memoryConnectOption);
    WriteProfileString("RDBDir", rdbDir);
    WriteProfileInt("RDBKind", rdbKind);
    WriteProfileString("RDBSchema", rdbSchema);
    WriteProfileString("RDBWorkFile", rdbWorkFile);
    WriteProfileInt("ConnectDBIndex", connectDbIndex);
    WriteProfileString("WebService", webService);
    WriteProfileString("WebUriEntry", webUriEntry);
    WriteProfileInt("OuterJoinSQL92", outerJoinSql92);
}

// Writes only this one value and flushes the profile at once, so the entry reaches the store
// without a full Save.
void CConnectData::SetWebUriEntry(const std::string& entry) {
    webUriEntry = entry;
    WriteProfileString("WebUriEntry", entry);
    Profile().Flush();
}

// The values that belong to the remembered logon, in the order the control
// takes them, after the password when it is exchanged.
#define APP_CONNECT_CONTROL_FIELDS(X)         \
    X(lastServer, LastServer)                 \
    X(memoryAcntName, MemoryAcntName)         \
    X(memoryConnectionId, MemoryConnectionID) \
    X(memoryServer, MemoryServer)             \
    X(memorySet, MemorySet)                   \
    X(memoryUser, MemoryUser)                 \
    X(memoryConnectOption, ConnectOption)     \
    X(memoryRdb, MemoryRDB)                   \
    X(rdbDir, RDBDir)                         \
    X(rdbKind, RDBKind)                       \
    X(rdbSchema, RDBSchema)                   \
    X(rdbWorkFile, RDBWorkFile)               \
    X(webService, WebService)                 \
    X(outerJoinSql92, OuterJoinSQL92)

// When asked for, the password goes first as a VARIANT block; if that conversion fails, only the
// password is skipped. DBKind goes last and comes from GetConnectKind, not from a stored member.
void CConnectData::WriteToControl(_DVantor& c, BOOL withPassword) const {
    if (withPassword) {
        Put(c, &_DVantor::put_Memory, memory);
        VARIANT block;
        if (SUCCEEDED(designer::PasswordBlockToVariant(password.data(), &block))) {
            c.put_MemoryPassword(block);
        }
    }
// Each X becomes Put(c, &_DVantor::put_<prop>, member); for example, memoryConnectOption goes to
// put_ConnectOption.
#define X(member, prop) Put(c, &_DVantor::put_##prop, member);
    APP_CONNECT_CONTROL_FIELDS(X)
#undef X
    Put(c, &_DVantor::put_DBKind, GetConnectKind());
}

// The password is taken only from a one-dimensional byte SAFEARRAY with at least kPasswordBytes
// elements, and only the first kPasswordBytes are copied. Any other reply leaves password
// unchanged.
void CConnectData::ReadFromControl(_DVantor& c, BOOL withPassword) {
    if (withPassword) {
        Get(c, &_DVantor::get_Memory, memory);
        VARIANT block;
        if (SUCCEEDED(c.get_MemoryPassword(&block)) && block.vt == (VT_ARRAY | VT_UI1) &&
            block.parray && SafeArrayGetDim(block.parray) == 1) {
            // upper starts below lower, so if the bound queries fail the element count works out
            // to 0 - 0 + ... = 0 and nothing is copied.
            LONG lower = 0, upper = -1;
            SafeArrayGetLBound(block.parray, 1, &lower);
            SafeArrayGetUBound(block.parray, 1, &upper);
            void* data = nullptr;
            // The count is computed in 64 bits, so upper - lower + 1 cannot overflow LONG.
            if (static_cast<LONGLONG>(upper) - lower + 1 >= static_cast<LONGLONG>(kPasswordBytes) &&
                SUCCEEDED(SafeArrayAccessData(block.parray, &data))) {
                std::memcpy(password.data(), data, kPasswordBytes);
                SafeArrayUnaccessData(block.parray);
            }
        }
    }
#define X(member, prop) Get(c, &_DVantor::get_##prop, member);
    APP_CONNECT_CONTROL_FIELDS(X)
#undef X
    outerJoinSql92 = outerJoinSql92 ? 1 : 0;
}

// -- registered databases --

void CDbInfoArray::Add(std::string name, std::string user) {
    // Entries past kMaxEntries are dropped without notice.
    if (entries_.size() >= kMaxEntries) return;
    entries_.push_back(std::make_unique<CDbInfo>(std::move(name), std::move(user)));
}

// Reads Db1/User1, Db2/User2 and so on, and stops at the first empty name, so a gap ends the list
// even if later slots hold names.
void CDbInfoArray::Load() {
    entries_.clear();
    for (std::size_t i = 1; i <= kMaxEntries; ++i) {
        std::string name = GetProfileString(("Db" + std::to_string(i)).c_str(), "");
        if (name.empty()) break;
        Add(std::move(name), GetProfileString(("User" + std::to_string(i)).c_str(), ""));
    }
}

void CDbInfoArray::Save() const {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        WriteProfileString(("Db" + std::to_string(i + 1)).c_str(), entries_[i]->GetDbName());
        WriteProfileString(("User" + std::to_string(i + 1)).c_str(), entries_[i]->GetDbUser());
    }
    // The empty name ends the list for Load; older values beyond it stay.
    if (entries_.size() < kMaxEntries) {
        WriteProfileString(("Db" + std::to_string(entries_.size() + 1)).c_str(), "");
        WriteProfileString(("User" + std::to_string(entries_.size() + 1)).c_str(), "");
    }
}

void CDbInfoArray::WriteToControl(_DVantor& c) const {
    c.DeleteServerName();
    // The control's list is cleared first, so afterwards it holds exactly these entries, in order.
    for (const auto& e : entries_) c.RegisterServerName(BSTR(e->GetDbName()), BSTR(e->GetDbUser()));
}

// -- general settings --

CGeneralData::CGeneralData(CProfile& profile)
    : CQorRegData("General", profile), defaultFolder(UserDocumentsFolder().string()) {
    // Custom colours start as kWhite. defaultFolder starts as the user's documents folder until
    // Load runs.
    custColors.fill(kWhite);
}

void CGeneralData::Load() {
    openingDlg = GetProfileInt("OpeningDlg", 1);
    startUpCurIndex = GetProfileInt("StartUpCurIndex", 0);
    // While fixed connection is disabled, the stored value is ignored and 0 is used; Save then
    // writes that 0 back.
    fixedConnect = enableFixConnect_ ? GetProfileInt("FixedConnect", 0) : 0;
    columnNumber = GetProfileInt("ColumnNumber", 1);
    enableVariableItem = GetProfileInt("EnableVariableItem", 1);
    setDefaultValue = GetProfileInt("SetDefaultValue", 1);
    fetchUnit = GetProfileInt("FetchUnit", 1000);
    mruCount = GetProfileInt("MRUCount", 7);
    alwaysReadOnly = GetProfileInt("AlwaysReadOnly", 0);
    automaticJoin = GetProfileInt("AutomaticJoin", 1);
    // The documents folder is used only when DefaultFolder is missing or not a string; a stored
    // empty string stays empty.
    defaultFolder = GetProfileString("DefaultFolder", UserDocumentsFolder().c_str());
    openLastMacro = GetProfileInt("OpenLastMacro", 0);
    lastEditMacroFile = GetProfileString("LastEditMacroFile", "");
    // Values are named CustColor1 up to CustColor<kCustomColors>, counting from one.
    for (int i = 0; i < kCustomColors; ++i) {
        custColors[i] = static_cast<COLORREF>(
            GetProfileInt(("CustColor" + std::to_string(i + 1)).c_str(), kWhite));
    }
    bgImagePathName = GetProfileString("BgImagePathName", "");
    bgImageArrange = GetProfileInt("BgImageArrange", 4);
    bgImagePos = GetProfileString("BgImagePos", "");
    classicMode = GetProfileInt("ClassicMode", 0);
}

void CGeneralData::Save() const {
    WriteProfileInt("OpeningDlg", openingDlg);
    WriteProfileInt("StartUpCurIndex", startUpCurIndex);
    WriteProfileInt("FixedConnect", fixedConnect);
    WriteProfileInt("ColumnNumber", columnNumber);
    WriteProfileInt("EnableVariableItem", enableVariableItem);
    WriteProfileInt("SetDefaultValue", setDefaultValue);
    WriteProfileInt("FetchUnit", fetchUnit);
    WriteProfileInt("MRUCount", mruCount);
    WriteProfileInt("AlwaysReadOnly", alwaysReadOnly);
    WriteProfileInt("AutomaticJoin", automaticJoin);
    WriteProfileString("DefaultFolder", defaultFolder);
    WriteProfileInt("OpenLastMacro", openLastMacro);
    WriteProfileString("LastEditMacroFile", lastEditMacroFile);
    for (int i = 0; i < kCustomColors; ++i) {
        WriteProfileInt(("CustColor" + std::to_string(i + 1)).c_str(),
                        static_cast<int>(custColors[i]));
    }
    WriteProfileString("BgImagePathName", bgImagePathName);
    WriteProfileInt("BgImageArrange", bgImageArrange);
    WriteProfileString("BgImagePos", bgImagePos);
    WriteProfileInt("ClassicMode", classicMode);
}

// Only these settings go to the control; MRU count, read-only, macro, colour and background
// settings stay in the application. ViewStyle is 1 for classic mode and 0 otherwise.
void CGeneralData::WriteToControl(_DVantor& c) const {
    Put(c, &_DVantor::put_StartConnectDlg, openingDlg);
    Put(c, &_DVantor::put_FixConnect, fixedConnect);
    Put(c, &_DVantor::put_DispColumnNo, columnNumber);
    Put(c, &_DVantor::put_EnableVariableItem, enableVariableItem);
    Put(c, &_DVantor::put_VariableConditionDetaultValue, setDefaultValue);
    Put(c, &_DVantor::put_NoticeFetchCount, fetchUnit);
    Put(c, &_DVantor::put_AutomaticJoin, automaticJoin);
    Put(c, &_DVantor::put_ViewStyle, classicMode ? 1 : 0);
}

// AutomaticJoin is pushed to the control but not read back, so it keeps its loaded value. Any view
// style other than 1 reads as non-classic.
void CGeneralData::ReadFromControl(_DVantor& c) {
    Get(c, &_DVantor::get_StartConnectDlg, openingDlg);
    Get(c, &_DVantor::get_FixConnect, fixedConnect);
    Get(c, &_DVantor::get_DispColumnNo, columnNumber);
    Get(c, &_DVantor::get_EnableVariableItem, enableVariableItem);
    Get(c, &_DVantor::get_VariableConditionDetaultValue, setDefaultValue);
    Get(c, &_DVantor::get_NoticeFetchCount, fetchUnit);
    int viewStyle = 0;
    Get(c, &_DVantor::get_ViewStyle, viewStyle);
    classicMode = viewStyle == 1 ? 1 : 0;
}

void CGeneralData::SetCustColor(int index, COLORREF color) {
    // Out-of-range indexes are ignored here; GetCustColor returns kWhite for them.
    if (index >= 0 && index < kCustomColors) custColors[index] = color;
}

COLORREF CGeneralData::GetCustColor(int index) const {
    return index >= 0 && index < kCustomColors ? custColors[index] : kWhite;
}

void CGeneralData::SetLastEditMacro(BOOL open, const std::string& path) {
    openLastMacro = open;
    lastEditMacroFile = path;
}

void CGeneralData::GetLastEditMacro(BOOL& open, std::string& path) const {
    open = openLastMacro;
    path = lastEditMacroFile;
}

// Parses "x,y", and point keeps any coordinate that is not parsed. "15" or "15,abc" set only x, an
// empty or non-numeric text changes nothing, and "15 ,20" sets only x because the comma must
// follow the digits directly. "15, 20" sets both values, because LeadingNumber skips the space.
void CGeneralData::GetBgImagePos(CPoint& point) const {
    std::size_t used = 0;
    const std::string_view text = bgImagePos;
    const long x = LeadingNumber(text, used);
    if (used == 0) return;
    point.x = x;
    const std::string_view rest = text.substr(used);
    if (rest.empty() || rest.front() != ',') return;
    const long y = LeadingNumber(rest.substr(1), used);
    if (used != 0) point.y = y;
}

// Returns the previous setting. The new value matters only at the next Load, which reads
// FixedConnect only while this is nonzero.
int CGeneralData::SetEnableFixConnect(int value) {
    const int previous = enableFixConnect_;
    enableFixConnect_ = value;
    return previous;
}

// -- appearance --

CDesignData::CDesignData(CProfile& profile) : CQorRegData("Design", profile) {
    // Built-in colours, which Load keeps for each table, record or mode colour missing from the
    // profile.
    tableColors = {16777215, 16777104, 8454032, 9502719, 15435517, 7633918, 16747146, 16299851};
    recordColors = {16777215, 14928070, 14272227, 13230283};
    modeColors = {14206874, 13739168, 12426704, 10734502};
}

namespace {

// ModeValue indexes this by mode, so mode must be 0 to 3; ModeValue(1, "ModeColor") gives
// "InsertModeColor".
const char* const kModeNames[] = {"Select", "Insert", "Delete", "Update"};

std::string ModeValue(int mode, const char* what) {
    return std::string(kModeNames[mode]) + what;
}

}  // namespace

// Splits "face,size" at the first comma. An empty face becomes kDefaultFontFace, and a missing,
// zero or non-numeric size becomes kDefaultFontSize. "Arial,120" gives Arial and 120, while
// "Arial" gives Arial with the default size.
void CDesignData::ParseRecordFont(const std::string& text, std::string& face, int& size) {
    const std::size_t comma = text.find(',');
    face = text.substr(0, comma);
    if (face.empty()) face = kDefaultFontFace;
    size = 0;
    if (comma != std::string::npos) {
        std::size_t used = 0;
        size = static_cast<int>(LeadingNumber(std::string_view(text).substr(comma + 1), used));
    }
    if (size == 0) size = kDefaultFontSize;
}

void CDesignData::Load() {
    SetSchemeModuleFlag(searchOnlyModule);
    colorsName = GetProfileString("ColorsName", "Vantor 標準");
    tableWndBackColor = GetProfileInt("TableWndBackColor", 16777215);
    for (int i = 0; i < kTableColors; ++i) {
        tableColors[i] = GetProfileInt(("TableColor" + std::to_string(i + 1)).c_str(),
                                       static_cast<int>(tableColors[i]));
    }
    sheetTextColor = GetProfileInt("SheetTextColor", 0);
    sheetBackColor = GetProfileInt("SheetBackColor", 16777215);
    // The font is stored as one "face,size" string.
    ParseRecordFont(GetProfileString("RecordFont", "ＭＳ Ｐゴシック,90"), fontFace, fontSize);
    for (int m = 0; m < kModes; ++m) {
        if (Takes(m)) {
            recordColors[m] = GetProfileInt(ModeValue(m, "RecordColor").c_str(),
                                            static_cast<int>(recordColors[m]));
        }
    }
    // The update mode's colour is read in both modules, as its row says,
    // though only the full module writes and pushes it.
    for (int m = 0; m < kModes; ++m) {
        if (Takes(m)) {
            modeColors[m] =
                GetProfileInt(ModeValue(m, "ModeColor").c_str(), static_cast<int>(modeColors[m]));
        }
    }
    // Mode images and their use flags default to empty and 0, not to built-in values.
    for (int m = 0; m < kModes; ++m) {
        if (TakesMode(m)) modeImages[m] = GetProfileString(ModeValue(m, "ModeImage").c_str(), "");
    }
    for (int m = 0; m < kModes; ++m) {
        if (TakesMode(m)) modeUseImages[m] = GetProfileInt(ModeValue(m, "ModeUseImage").c_str(), 0);
    }
    queryColor = GetProfileInt("QueryColor", 16776960);
    warningRecordColor = GetProfileInt("WarningRecordColor", 10066431);
}

void CDesignData::Save() const {
    WriteProfileString("ColorsName", colorsName);
    WriteProfileInt("TableWndBackColor", static_cast<int>(tableWndBackColor));
    for (int i = 0; i < kTableColors; ++i) {
        WriteProfileInt(("TableColor" + std::to_string(i + 1)).c_str(),
                        static_cast<int>(tableColors[i]));
    }
    WriteProfileInt("SheetTextColor", static_cast<int>(sheetTextColor));
    WriteProfileInt("SheetBackColor", static_cast<int>(sheetBackColor));
    // Written in the same "face,size" form that ParseRecordFont reads back.
    WriteProfileString("RecordFont",
                       fontFace + "," + std::to_string(static_cast<unsigned>(fontSize)));
    for (int m = 0; m < kModes; ++m) {
        if (Takes(m)) {
            WriteProfileInt(ModeValue(m, "RecordColor").c_str(), static_cast<int>(recordColors[m]));
        }
    }
    for (int m = 0; m < kModes; ++m) {
        if (TakesMode(m)) {
            WriteProfileInt(ModeValue(m, "ModeColor").c_str(), static_cast<int>(modeColors[m]));
        }
    }
    for (int m = 0; m < kModes; ++m) {
        if (TakesMode(m)) WriteProfileString(ModeValue(m, "ModeImage").c_str(), modeImages[m]);
    }
    for (int m = 0; m < kModes; ++m) {
        if (TakesMode(m)) WriteProfileInt(ModeValue(m, "ModeUseImage").c_str(), modeUseImages[m]);
    }
    WriteProfileInt("QueryColor", static_cast<int>(queryColor));
    // "WarningRecordColor" is set by hand only: never written.
}

// Results are not checked. In the search-only module, the control gets only the select and update
// record colours and the select mode colour and image. The insert, delete and update mode parts
// stay as the control has them.
void CDesignData::WriteToControl(_DVantor& c) const {
    c.put_TableBackColor(tableWndBackColor);
    for (int i = 0; i < kTableColors; ++i) c.SetTableColor(static_cast<SHORT>(i), tableColors[i]);
    c.put_SheetTextColor(sheetTextColor);
    c.put_SheetBackColor(sheetBackColor);
    c.put_WarningRecordColor(warningRecordColor);
    c.put_SelectRecordColor(recordColors[kSelect]);
    if (!searchOnlyModule) {
        c.put_InsertRecordColor(recordColors[kInsert]);
        c.put_DeleteRecordColor(recordColors[kDelete]);
    }
    c.put_UpdateRecordColor(recordColors[kUpdate]);
    c.put_SelectColor(modeColors[kSelect]);
    if (!searchOnlyModule) {
        c.put_InsertColor(modeColors[kInsert]);
        c.put_DeleteColor(modeColors[kDelete]);
        c.put_UpdateColor(modeColors[kUpdate]);
    }
    c.put_FormImageSelect(modeUseImages[kSelect], BSTR(modeImages[kSelect]));
    if (!searchOnlyModule) {
        c.put_FormImageInsert(modeUseImages[kInsert], BSTR(modeImages[kInsert]));
        c.put_FormImageDelete(modeUseImages[kDelete], BSTR(modeImages[kDelete]));
        c.put_FormImageUpdate(modeUseImages[kUpdate], BSTR(modeImages[kUpdate]));
    }
}

// The warning colour, the mode images and the use flags are pushed but not read back, so they keep
// their loaded values. A table colour keeps its old value when GetTableColor fails; the other
// getters write straight into the members.
void CDesignData::ReadFromControl(_DVantor& c) {
    c.get_TableBackColor(&tableWndBackColor);
    for (int i = 0; i < kTableColors; ++i) {
        OLE_COLOR color = tableColors[i];
        if (SUCCEEDED(c.GetTableColor(static_cast<SHORT>(i), &color))) tableColors[i] = color;
    }
    c.get_SheetTextColor(&sheetTextColor);
    c.get_SheetBackColor(&sheetBackColor);
    c.get_SelectRecordColor(&recordColors[kSelect]);
    if (!searchOnlyModule) {
        c.get_InsertRecordColor(&recordColors[kInsert]);
        c.get_DeleteRecordColor(&recordColors[kDelete]);
    }
    c.get_UpdateRecordColor(&recordColors[kUpdate]);
    c.get_SelectColor(&modeColors[kSelect]);
    if (!searchOnlyModule) {
        c.get_InsertColor(&modeColors[kInsert]);
        c.get_DeleteColor(&modeColors[kDelete]);
        c.get_UpdateColor(&modeColors[kUpdate]);
    }
}

namespace {

// Visits the scheme parts that take part in the record's module with where
// their values live: a member, a table colour, a record colour (mode), or a
// mode colour with its picture and flag (10 + mode).
template <class Scheme, class Visit>
void VisitSchemeParts(const CDesignData& d, Scheme& scheme, Visit visit) {
    using Design = CDesignData;
    // Each part is looked up by its name in kColorPartNames. Index 0 is the table window
    // background; the offsets 1, 9 and 13 place the table, record and mode colours one after
    // another, and 17 is the query colour. FindPart may return null, and both callbacks skip a
    // null part.
    auto part = [&](int index) { return scheme.FindPart(kColorPartNames[index]); };
    visit(part(0), &Design::tableWndBackColor, -1, -1);
    for (int i = 0; i < Design::kTableColors; ++i) visit(part(1 + i), nullptr, i, -1);
    // In the search-only module, only the select and update record colours take part, as in
    // WriteToControl.
    for (int m = 0; m < Design::kModes; ++m) {
        if (!d.searchOnlyModule || m == Design::kSelect || m == Design::kUpdate)
            visit(part(9 + m), nullptr, -1, m);
    }
    for (int m = 0; m < Design::kModes; ++m) {
        // A mode colour is passed as 10 + mode, so the callback also moves its image and flag;
        // (nullptr, -1, 13) is the update mode colour, for example. Only select takes part in the
        // search-only module.
        if (!d.searchOnlyModule || m == Design::kSelect) visit(part(13 + m), nullptr, -1, 10 + m);
    }
    visit(part(17), &Design::queryColor, -1, -1);
}

}  // namespace

// The scheme's name always replaces colorsName, while parts missing from the scheme leave their
// members unchanged.
void CDesignData::ApplyScheme(const CColorScheme& scheme) {
    colorsName = scheme.GetName();
    VisitSchemeParts(
        *this, scheme,
        [this](const CColorPart* part, COLORREF CDesignData::*member, int table, int mode) {
            if (!part) return;
            if (member) {
                this->*member = part->GetColor();
            } else if (table >= 0) {
                tableColors[table] = part->GetColor();
            } else if (mode < 10) {
                recordColors[mode] = part->GetColor();
            } else {
                modeColors[mode - 10] = part->GetColor();
                modeImages[mode - 10] = part->GetImage();
                modeUseImages[mode - 10] = part->GetUseImage() ? 1 : 0;
            }
        });
}

// Copies the same parts the other way. Sheet colours, the font and the warning colour are never
// part of a scheme.
void CDesignData::FillScheme(CColorScheme& scheme) const {
    scheme.SetName(colorsName);
    VisitSchemeParts(*this, scheme,
                     [this](CColorPart* part, COLORREF CDesignData::*member, int table, int mode) {
                         if (!part) return;
                         if (member) {
                             part->SetColor(this->*member);
                         } else if (table >= 0) {
                             part->SetColor(tableColors[table]);
                         } else if (mode < 10) {
                             part->SetColor(recordColors[mode]);
                         } else {
                             part->SetColor(modeColors[mode - 10]);
                             part->SetImage(modeImages[mode - 10]);
                             part->SetUseImage(modeUseImages[mode - 10] != 0);
                         }
                     });
}

// -- form editing and HTML: table-driven --

namespace {

// With positive set, a zero or negative stored value falls back to def: a stored 0 with def 10
// gives 10. def itself is not checked.
template <class R>
int LoadField(const R& r, const char* name, int def, bool positive) {
    const int v = r.GetProfileInt(name, def);
    return positive && v <= 0 ? def : v;
}

}  // namespace

#define APP_LOAD_INT(member, name, def) member = GetProfileInt(name, def);
// Each field row is (kind, member, name, def, prop); kind chooses INT, POS or STR, so POS rows
// load through LoadField and reject values that are not positive.
#define APP_LOAD_FIELD(kind, member, name, def, prop) APP_LOAD_##kind(member, name, def)
#define APP_LOAD_POS(member, name, def) member = LoadField(*this, name, def, true);
#define APP_LOAD_STR(member, name, def) member = GetProfileString(name, def);
#define APP_SAVE_INT(member, name) WriteProfileInt(name, member);
#define APP_SAVE_POS(member, name) WriteProfileInt(name, member);
#define APP_SAVE_STR(member, name) WriteProfileString(name, member);
// Saving ignores def and prop, and POS rows are written exactly like INT rows.
#define APP_SAVE_FIELD(kind, member, name, def, prop) APP_SAVE_##kind(member, name)
// The control direction uses prop for the property name, whatever the kind.
#define APP_PUT_FIELD(kind, member, name, def, prop) Put(c, &_DVantor::put_##prop, member);
#define APP_GET_FIELD(kind, member, name, def, prop) Get(c, &_DVantor::get_##prop, member);

void CFormData::Load() {
    // Expands to one statement per row of APP_FORM_DATA_FIELDS, in row order.
    APP_FORM_DATA_FIELDS(APP_LOAD_FIELD)
}
void CFormData::Save() const {
    APP_FORM_DATA_FIELDS(APP_SAVE_FIELD)
}
void CFormData::WriteToControl(_DVantor& c) const {
    APP_FORM_DATA_FIELDS(APP_PUT_FIELD)
}
void CFormData::ReadFromControl(_DVantor& c) {
    APP_FORM_DATA_FIELDS(APP_GET_FIELD)
}

// Same expansion over the rows of APP_HTML_DATA_FIELDS.
void CHTMLData::Load() {
    APP_HTML_DATA_FIELDS(APP_LOAD_FIELD)
}
void CHTMLData::Save() const {
    APP_HTML_DATA_FIELDS(APP_SAVE_FIELD)
}
void CHTMLData::WriteToControl(_DVantor& c) const {
    APP_HTML_DATA_FIELDS(APP_PUT_FIELD)
}
void CHTMLData::ReadFromControl(_DVantor& c) {
    APP_HTML_DATA_FIELDS(APP_GET_FIELD)
}

void CMacroDesignData::Load() {
    // Reads the MacroDesign section from profile_ directly, not through the GetProfile helpers;
    // this group has no control counterpart.
    Title = profile_.GetString("MacroDesign", "Title", "");
    WindowType = profile_.GetInt("MacroDesign", "WindowType", 0);
    Direction = profile_.GetInt("MacroDesign", "Direction", 0);
}

void CMacroDesignData::Save() const {
    // Nothing here flushes, so the values stay queued until the profile is flushed elsewhere.
    profile_.WriteString("MacroDesign", "Title", Title);
    profile_.WriteInt("MacroDesign", "WindowType", WindowType);
    profile_.WriteInt("MacroDesign", "Direction", Direction);
}

}  // namespace app

// The persisted property set: version 2.0, then the stock Appearance, then
// the control's properties in their fixed order. Resetting and loading
// write the members without the setters' side effects; the initialisation
// pushes what the neighbours need.
#include "designer/logon/memfile.h"
#include "designer/vantorctrl.h"

namespace designer {

namespace {

constexpr const char* kVersionName = "_Version";
// The major number goes in the high 16 bits and the minor in the low 16, so version 2.0 packs to 2
// << 16 = 131072.
constexpr LONG kVersion = (LONG{kVantorLibMajor} << 16) | kVantorLibMinor;
constexpr OLE_COLOR kWhite = 0xFFFFFF;

// Packs red into the low byte, green into the next and blue into the third. Rgb(0, 0, 255) is
// 0xFF0000 and Rgb(255, 0, 0) is 0xFF.
constexpr OLE_COLOR Rgb(int r, int g, int b) {
    return static_cast<OLE_COLOR>(r | (g << 8) | (b << 16));
}

}  // namespace

// One pass over the property set: reset (no bag), load or save.
struct CVantorCtrl::Exchange {
    enum class Pass { Reset, Load, Save };
    // Null in the Reset pass. The accessors test for Load before calling Read, so a null bag is
    // never touched.
    IPropertyBag* bag;
    Pass pass;
    // Holds the first failed Write only, and later writes still run. Read failures never set it,
    // so only a save can report an error.
    HRESULT failure = S_OK;

    // A value's bag form has type vt; loading converts what the bag holds
    // and keeps the default when the bag lacks it or it does not convert.
    bool Read(const char* name, VARTYPE vt, VARIANT* out) {
        // Setting vt asks the bag for the value in that type. A value stored as another type is
        // either converted by the bag or the read fails, and then the default is used.
        out->vt = vt;
        return SUCCEEDED(bag->Read(name, out));
    }
    void Write(const char* name, const VARIANT& v) {
        HRESULT hr = bag->Write(name, &v);
        if (FAILED(hr) && SUCCEEDED(failure)) failure = hr;
    }

    void Short(const char* name, SHORT& value, SHORT def) {
        VARIANT v;
        if (pass == Pass::Save) {
            v.vt = VT_I2;
            v.iVal = value;
            Write(name, v);
        } else {
            // Reset and a failed read both end at the default; Read is reached only in the Load
            // pass.
            value = pass == Pass::Load && Read(name, VT_I2, &v) ? v.iVal : def;
        }
    }
    void Long(const char* name, LONG& value, LONG def) {
        VARIANT v;
        if (pass == Pass::Save) {
            v.vt = VT_I4;
            v.lVal = value;
            Write(name, v);
        } else {
            value = pass == Pass::Load && Read(name, VT_I4, &v) ? v.lVal : def;
        }
    }
    void Bool(const char* name, LONG& value, bool def) {
        VARIANT v;
        if (pass == Pass::Save) {
            v.vt = VT_BOOL;
            // Any nonzero LONG saves as VARIANT_TRUE, and loading turns it back into TRUE (1), not
            // -1.
            v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
            Write(name, v);
        } else if (pass == Pass::Load && Read(name, VT_BOOL, &v)) {
            value = v.boolVal ? TRUE : FALSE;
        } else {
            value = def ? TRUE : FALSE;
        }
    }
    void Color(const char* name, OLE_COLOR& value, OLE_COLOR def) {
        VARIANT v;
        if (pass == Pass::Save) {
            v.vt = VT_I4;
            // Colours travel as signed 32-bit values. The casts keep the bits, so 0xFFFFFF saves
            // and loads unchanged.
            v.lVal = static_cast<LONG>(value);
            Write(name, v);
        } else {
            value =
                pass == Pass::Load && Read(name, VT_I4, &v) ? static_cast<OLE_COLOR>(v.lVal) : def;
        }
    }
    void Text(const char* name, BSTR& value) {
        VARIANT v;
        if (pass == Pass::Save) {
            v.vt = VT_BSTR;
            // A null text saves as "" and a missing one loads as "", so null and empty cannot be
            // told apart after a round trip.
            v.bstrVal = value.is_null() ? BSTR("") : value;
            Write(name, v);
        } else {
            value = pass == Pass::Load && Read(name, VT_BSTR, &v) ? v.bstrVal : BSTR("");
        }
    }
    void Font(const char* name, IFontDisp* font) {
        VARIANT v;
        if (pass == Pass::Save) {
            v.vt = VT_BSTR;
            // A font whose description cannot be read still saves, as the text of the default
            // description.
            v.bstrVal = BSTR(FontToText(DescribeFont(font).value_or(FontDesc{})));
            Write(name, v);
            return;
        }
        std::optional<FontDesc> desc;
        if (pass == Pass::Load && Read(name, VT_BSTR, &v)) desc = FontFromText(v.bstrVal.view());
        // Missing or unparsable text, and every reset, apply the default description to the
        // existing font object; the object itself is kept.
        ApplyFont(font, desc.value_or(FontDesc{}));
    }
};

HRESULT CVantorCtrl::PropExchange(IPropertyBag* bag, bool loading) {
    using Pass = Exchange::Pass;
    // A null bag means Reset whatever loading says, which is how ResetState gets its pass.
    Exchange px{bag, !bag ? Pass::Reset : loading ? Pass::Load : Pass::Save};

    LONG version = kVersion;
    px.Long(kVersionName, version, kVersion);
    px.Short("Appearance", m_Appearance, 0);

    // The logon records pass through copies: saving writes the copies (and
    // RDBKind takes the remembered record's kind); resetting and loading fill
    // them and hand them to the records afterwards. The automatic logon's
    // password is never persisted.
    LoginAttributes autoCopy = logon_.properties().autoLogin;
    // Both copies start from the current records, so fields not exchanged below, such as
    // connectOption, come through a load or reset unchanged when the copies are handed back.
    LoginAttributes memoryCopy = logon_.properties().memoryLogin;
    // Saving first copies the remembered record's kind into RDBKind, so the RDBKind written below
    // matches MemoryRDB.
    if (px.pass == Pass::Save) m_RDBKind = logon_.properties().memoryLogin.rdbKind;
    // Because the copy is handed back, clearing its password also clears the in-memory automatic
    // password after a load or reset.
    autoCopy.password = BSTR("");
    // Only the saved server text loses its password part; the live record keeps it, since only the
    // copy is changed.
    if (px.pass == Pass::Save)
        autoCopy.server = BSTR(ServerWithoutPassword(autoCopy.server.view()));

    px.Short("DBKind", m_DBKind, 0);
    px.Text("AutoLoginServer", autoCopy.server);
    px.Text("AutoLoginUserID", autoCopy.userId);
    px.Short("AutoLoginRDB", autoCopy.rdbKind, 0);
    px.Text("AutoLoginAccountName", autoCopy.accountName);
    px.Text("AutoLoginConnectionID", autoCopy.connectionId);
    px.Text("AutoLoginRDBDir", autoCopy.rdbDir);
    px.Text("AutoLoginRDBWorkFile", autoCopy.rdbWorkFile);
    px.Text("AutoLoginRDBSchema", autoCopy.rdbSchema);
    px.Text("DefaultCommandFile", m_DefaultCommandFile);
    px.Text("DefaultCommandName", m_DefaultCommandName);
    px.Text("DefaultFormName", m_DefaultFormName);
    px.Short("Mode", m_Mode, 0);
    px.Long("NoticeFetchCount", m_NoticeFetchCount, 50);
    px.Bool("HideTree", m_HideTree, false);
    px.Short("DDETimeOut", m_DDETimeOut, 0);
    px.Bool("AddColumnName", m_AddColumnName, true);
    px.Bool("OptimizeNumber", m_OptimizeNumber, true);
    px.Short("ConnectTimeOut", m_ConnectTimeOut, 15);
    px.Short("QueryTimeOut", m_QueryTimeOut, 60);
    px.Short("UpdateTimeOut", m_UpdateTimeOut, 60);
    px.Bool("DispColumnNo", m_DispColumnNo, true);
    px.Bool("AutoIME", m_AutoIME, true);
    px.Bool("CopyPrevRecord", m_CopyPrevRecord, true);
    px.Bool("CheckNull", m_CheckNull, true);
    px.Text("DateFormat", m_DateFormat);
    px.Bool("EnableVariableItem", m_EnableVariableItem, true);
    px.Bool("StartConnectDlg", m_StartConnectDlg, true);
    // These logon values are exchanged in place rather than through the copies, so each changes as
    // soon as its line runs.
    px.Bool("FixConnect", logon_.properties().fixConnect, false);
    px.Long("Memory", logon_.properties().memory, 0);
    px.Bool("DispExplanation", m_DispExplanation, true);
    px.Text("HTMLPageTitle", m_HTMLPageTitle);
    px.Text("HTMLTableTitle", m_HTMLTableTitle);
    px.Text("HTMLPageImage", m_HTMLPageImage);
    px.Short("HTMLAlign", m_HTMLAlign, 0);
    px.Short("HTMLBorder", m_HTMLBorder, 1);
    px.Short("HTMLSpace", m_HTMLSpace, 2);
    px.Short("HTMLPadding", m_HTMLPadding, 1);
    px.Text("HTMLTableImage", m_HTMLTableImage);
    px.Color("HTMLBackColor", m_HTMLBackColor, kWhite);
    px.Color("HTMLTextColor", m_HTMLTextColor, Rgb(0, 0, 0));
    px.Color("HTMLLinkColor", m_HTMLLinkColor, Rgb(0, 0, 255));
    px.Color("HTMLVLinkColor", m_HTMLVLinkColor, Rgb(128, 0, 128));
    px.Color("HTMLALinkColor", m_HTMLALinkColor, Rgb(255, 0, 0));
    px.Color("HTMLTableColor", m_HTMLTableColor, kWhite);
    px.Short("LastServer", logon_.properties().lastServer, 0);
    px.Short("RDBKind", m_RDBKind, 0);
    px.Bool("MemorySet", logon_.properties().memorySet, false);
    px.Text("RDBDir", memoryCopy.rdbDir);
    px.Text("RDBWorkFile", memoryCopy.rdbWorkFile);
    px.Text("RDBSchema", memoryCopy.rdbSchema);
    px.Text("MemoryServer", memoryCopy.server);
    px.Text("MemoryUser", memoryCopy.userId);
    px.Short("MemoryRDB", memoryCopy.rdbKind, 0);
    px.Text("MemoryAcntName", memoryCopy.accountName);
    px.Text("MemoryConnectionID", memoryCopy.connectionId);
    px.Color("DataColor", m_DataColor, kWhite);
    px.Color("SelectColor", m_SelectColor, Rgb(154, 199, 216));
    px.Color("InsertColor", m_InsertColor, Rgb(160, 164, 209));
    px.Color("DeleteColor", m_DeleteColor, Rgb(208, 157, 189));
    px.Color("UpdateColor", m_UpdateColor, Rgb(166, 203, 163));
    px.Color("SelectRecordColor", m_SelectRecordColor, kWhite);
    px.Color("InsertRecordColor", m_InsertRecordColor, Rgb(198, 200, 227));
    px.Color("DeleteRecordColor", m_DeleteRecordColor, Rgb(227, 198, 217));
    px.Color("UpdateRecordColor", m_UpdateRecordColor, Rgb(203, 224, 201));
    px.Bool("ConfirmReadOnly", m_ConfirmReadOnly, true);
    px.Color("TableBackColor", m_TableBackColor, kWhite);
    px.Long("DBTreeSize", m_DBTreeSize, -1);
    px.Long("TableWindowSize", m_TableWindowSize, -1);
    px.Long("SettingWindowSize", m_SettingWindowSize, -1);
    px.Bool("ShowMemorySet", logon_.properties().showMemorySet, true);
    // Both fonts are exchanged as FontToText text, not as font objects.
    px.Font("SheetFont", sheetFont_.get());
    px.Font("DefaultFormFont", defaultFormFont_.get());
    px.Short("OutputKind", m_OutputKind, 0);
    px.Short("OutputDetail", m_OutputDetail, 0);
    px.Text("OutputFormName", m_OutputFormName);
    px.Bool("OutputExcelStringData", m_OutputExcelStringData, false);
    px.Bool("OutputExcelForm", m_OutputExcelForm, false);
    px.Text("OutputExcelFormName", m_OutputExcelFormName);
    px.Short("OutputBrowserKind", m_OutputBrowserKind, 0);
    px.Text("OutputUserAppName", m_OutputUserAppName);
    px.Short("OutputUserAppFileType", m_OutputUserAppFileType, 0);
    px.Text("OutputFileName", m_OutputFileName);
    px.Bool("OutputFileColumnName", m_OutputFileColumnName, false);
    px.Bool("OutputFileAppend", m_OutputFileAppend, false);
    px.Bool("SortTree", m_SortTree, true);
    px.Bool("DispMessage", m_DispMessage, true);
    px.Bool("DispVariableItemDialog", m_DispVariableItemDialog, true);
    px.Text("PolicyFile", m_PolicyFile);
    px.Bool("ExtractCondition", m_ExtractCondition, false);
    px.Short("MaxCommandName", m_MaxCommandName, 24);
    px.Short("MaxFormNum", m_MaxFormNum, 20);
    px.Text("CommandTreeName", m_CommandTreeName);
    px.Bool("AutoLogon", m_AutoLogon, false);
    px.Short("ViewStyle", m_ViewStyle, 0);
    px.Bool("OuterJoinCondition", m_OuterJoinCondition, false);
    px.Text("WebService", m_WebService);
    px.Bool("OuterJoinSQL92", m_OuterJoinSQL92, false);
    px.Bool("AutomaticJoin", m_AutomaticJoin, true);

    // Only after every field has been read are the copies written back, replacing both logon
    // records whole.
    if (px.pass != Pass::Save) {
        logon_.properties().autoLogin = autoCopy;
        logon_.properties().memoryLogin = memoryCopy;
    }
    return px.failure;
}

HRESULT CVantorCtrl::ResetState() {
    HRESULT hr = PropExchange(nullptr, true);
    // A reset counts as unmodified, just like a load.
    modified_ = false;
    return hr;
}

HRESULT CVantorCtrl::Load(IPropertyBag* bag) {
    if (!bag) return E_POINTER;
    HRESULT hr = PropExchange(bag, true);
    // Cleared even when fields fell back to their defaults because the bag lacked them.
    modified_ = false;
    return hr;
}

HRESULT CVantorCtrl::Save(IPropertyBag* bag, BOOL clearDirty) {
    if (!bag) return E_POINTER;
    HRESULT hr = PropExchange(bag, false);
    // The dirty flag is cleared only when every write succeeded and the caller asked for it.
    if (SUCCEEDED(hr) && clearDirty) modified_ = false;
    return hr;
}

}  // namespace designer

// The records pushed into a real query designer control (no window) and read
// back from it, and the output settings through a real OutputInfo object.
#include <gtest/gtest.h>

#include "app/settings/options.h"
#include "app/settings/output.h"
#include "app/settings/records.h"
#include "com/classtable.h"
#include "designer/vantorctrl.h"
#include "testsupport/settingsfolders.h"

namespace {

class Control : public ::testing::Test {
  protected:
    void SetUp() override {
        // Each test gets its own temporary settings folder, profile and control initialised with
        // no neighbours; DispMessage is turned off before any test body runs.
        ASSERT_EQ(control_->Initialize(designer::Neighbours{}), S_OK);
        control_->put_DispMessage(FALSE);
    }

    testsupport::SettingsFolders folders_;
    app::CProfile profile_;
    ComPtr<designer::CVantorCtrl> control_ = MakeComObject<designer::CVantorCtrl>();
    _DVantor& c() { return *control_; }
};

template <class T>
T Prop(HRESULT (_DVantor::*get)(T*), _DVantor& c) {
    T v{};
    EXPECT_EQ((c.*get)(&v), S_OK);
    return v;
}

TEST_F(Control, ConnectSettingsGoInAndComeBackWithThePasswordOnlyWhenAsked) {
    app::CConnectData sent(profile_);
    // Password bytes run 1, 2, 3 and so on, so a round trip that moved or dropped one would be
    // seen.
    for (std::size_t i = 0; i < app::kPasswordBytes; ++i) sent.password[i] = BYTE(i + 1);
    sent.memory = 4711;
    sent.lastServer = 2;
    sent.memoryAcntName = "会計";
    sent.memoryConnectionId = "cid";
    sent.memoryRdb = 3;
    sent.memoryServer = "srv";
    sent.memorySet = 1;
    sent.memoryUser = "scott";
    sent.memoryConnectOption = "opt";
    sent.rdbDir = "/rdb";
    sent.rdbKind = 3;  // the control keeps one RDB kind for both properties
    sent.rdbSchema = "sch";
    sent.rdbWorkFile = "/tmp/w";
    sent.connectDbIndex = 6;
    sent.webService = "http://ws";
    sent.outerJoinSql92 = 1;

    for (BOOL withPassword : {FALSE, TRUE}) {
        SCOPED_TRACE(withPassword);
        // A fresh control for each pass means the FALSE pass cannot see a password left by the
        // TRUE pass.
        auto control = MakeComObject<designer::CVantorCtrl>();
        ASSERT_EQ(control->Initialize(designer::Neighbours{}), S_OK);
        sent.WriteToControl(*control, withPassword);
        EXPECT_EQ(Prop(&_DVantor::get_DBKind, *control), 5);  // 6 given as 5
        // Without the password, Memory is not pushed, and the control keeps 0.
        EXPECT_EQ(Prop(&_DVantor::get_Memory, *control), withPassword ? 4711 : 0);

        app::CConnectData back(profile_);
        back.memory = -1;
        back.ReadFromControl(*control, withPassword);
        // Without the password, neither memory nor password is read back, so the -1 and the
        // value-initialised password array stay as they were.
        EXPECT_EQ(back.memory, withPassword ? 4711 : -1);
        EXPECT_EQ(back.password, withPassword ? sent.password : decltype(back.password){});
        EXPECT_EQ(back.lastServer, 2);
        EXPECT_EQ(back.memoryAcntName, "会計");
        EXPECT_EQ(back.memoryConnectionId, "cid");
        EXPECT_EQ(back.memoryRdb, 3);
        EXPECT_EQ(back.memoryServer, "srv");
        EXPECT_EQ(back.memorySet, 1);
        EXPECT_EQ(back.memoryUser, "scott");
        EXPECT_EQ(back.memoryConnectOption, "opt");
        EXPECT_EQ(back.rdbDir, "/rdb");
        EXPECT_EQ(back.rdbKind, 3);
        EXPECT_EQ(back.rdbSchema, "sch");
        EXPECT_EQ(back.rdbWorkFile, "/tmp/w");
        EXPECT_EQ(back.webService, "http://ws");
        EXPECT_EQ(back.outerJoinSql92, 1);
        EXPECT_EQ(back.connectDbIndex, 5);  // not read back: the record's own
    }
}

TEST_F(Control, GeneralAndOptionSettingsRoundTrip) {
    app::CGeneralData general(profile_);
    general.openingDlg = 0;
    general.fixedConnect = 1;
    general.columnNumber = 0;
    general.enableVariableItem = 0;
    general.setDefaultValue = 0;
    general.fetchUnit = 250;
    general.automaticJoin = 0;
    general.classicMode = 5;
    // classicMode 5 comes back from the control as 1.
    general.WriteToControl(c());
    EXPECT_EQ(Prop(&_DVantor::get_ViewStyle, c()), 1);
    EXPECT_EQ(Prop(&_DVantor::get_AutomaticJoin, c()), 0);
    app::CGeneralData generalBack(profile_);
    generalBack.ReadFromControl(c());
    EXPECT_EQ(generalBack.openingDlg, 0);
    EXPECT_EQ(generalBack.fixedConnect, 1);
    EXPECT_EQ(generalBack.columnNumber, 0);
    EXPECT_EQ(generalBack.enableVariableItem, 0);
    EXPECT_EQ(generalBack.setDefaultValue, 0);
    EXPECT_EQ(generalBack.fetchUnit, 250);
    // generalBack keeps the default it was built with, which is 1 here.
    EXPECT_EQ(generalBack.automaticJoin, 1);  // pushed only
    EXPECT_EQ(generalBack.classicMode, 1);

    app::CODBCData odbc(profile_);
    odbc.connectTimeOut = 0;
    odbc.queryTimeOut = 9999;
    odbc.updateTimeOut = 70000;  // truncated to 16 bits on the way in
    odbc.ApplyToControl(c());
    app::CODBCData odbcBack(profile_);
    odbcBack.ReadFromControl(c());
    EXPECT_EQ(odbcBack.connectTimeOut, 0);
    EXPECT_EQ(odbcBack.queryTimeOut, 9999);
    // 70000 as a 16-bit SHORT is 70000 - 65536 = 4464.
    EXPECT_EQ(odbcBack.updateTimeOut, static_cast<SHORT>(70000));

    app::COracleData oracle(profile_);
    oracle.dateFormat = "RR/MM/DD";
    oracle.synonymType = 1;
    oracle.SetOuterJoinCondition(0x101);  // the low byte
    oracle.ApplyToControl(c());
    app::COracleData oracleBack(profile_);
    oracleBack.ReadFromControl(c());
    EXPECT_EQ(oracleBack.dateFormat, "RR/MM/DD");
    EXPECT_EQ(oracleBack.synonymType, 1);
    // 0x101 keeps only its low byte, which is 1.
    EXPECT_EQ(oracleBack.GetOuterJoinCondition(), 1);

    app::CResultScreenData screen(profile_);
    screen.columnWidth = 1;
    screen.cellDirection = 2;
    screen.columnNumber = 1;
    screen.columnLength = 0;
    screen.multiLine = 1;
    screen.imeOn = 0;
    screen.copyLastRecord = 1;
    screen.checkNull = 0;
    screen.ApplyToControl(c());
    // Without a window the grid and form values pass through to controls
    // that do not exist; the control keeps the record-copy switch itself.
    app::CResultScreenData screenBack(profile_);
    screenBack.ReadFromControl(c());
    EXPECT_EQ(screenBack.copyLastRecord, 1);

    app::CNECData nec(profile_);
    nec.SetOptimizeNum(0);
    nec.SetSortDbTree(0);
    nec.ApplyToControl(c());
    // NEC's optimise and sort switches appear directly as control properties.
    EXPECT_EQ(Prop(&_DVantor::get_OptimizeNumber, c()), 0);
    EXPECT_EQ(Prop(&_DVantor::get_SortTree, c()), 0);
}

TEST_F(Control, AppearanceFormAndHtmlSettingsRoundTrip) {
    for (BYTE searchOnly : {0, 1}) {
        SCOPED_TRACE(searchOnly);
        auto control = MakeComObject<designer::CVantorCtrl>();
        ASSERT_EQ(control->Initialize(designer::Neighbours{}), S_OK);
        app::CDesignData design(profile_);
        design.searchOnlyModule = searchOnly;
        design.tableWndBackColor = 0x010203;
        for (int i = 0; i < 8; ++i) design.tableColors[i] = 100 + i;
        design.sheetTextColor = 7;
        design.sheetBackColor = 8;
        for (int m = 0; m < 4; ++m) {
            design.recordColors[m] = 200 + m;
            design.modeColors[m] = 300 + m;
        }
        // Captured before the write, so the search-only pass can show the insert colour was left
        // alone.
        const OLE_COLOR insertBefore = Prop(&_DVantor::get_InsertRecordColor, *control);
        design.WriteToControl(*control);
        // The warning colour is not set by the record, so 10066431 is whatever WriteToControl
        // leaves there.
        EXPECT_EQ(Prop(&_DVantor::get_WarningRecordColor, *control), 10066431u);
        EXPECT_EQ(Prop(&_DVantor::get_InsertRecordColor, *control),
                  searchOnly ? insertBefore : 201u);

        app::CDesignData back(profile_);
        back.searchOnlyModule = searchOnly;
        back.ReadFromControl(*control);
        EXPECT_EQ(back.tableWndBackColor, 0x010203u);
        EXPECT_EQ(back.tableColors[7], 107u);
        EXPECT_EQ(back.recordColors[app::CDesignData::kUpdate], 203u);
        EXPECT_EQ(back.modeColors[app::CDesignData::kSelect], 300u);
        // In the search-only pass, delete mode is not read back, and the new record keeps its
        // default 12426704.
        EXPECT_EQ(back.modeColors[app::CDesignData::kDelete], searchOnly ? 12426704u : 302u);
    }

    app::CHTMLData html(profile_);
    html.title = "一覧";
    html.tableBorder = 3;
    html.backColor = 0x00FF00;
    html.WriteToControl(c());
    app::CHTMLData htmlBack(profile_);
    htmlBack.ReadFromControl(c());
    EXPECT_EQ(htmlBack.title, "一覧");
    EXPECT_EQ(htmlBack.tableBorder, 3);
    EXPECT_EQ(htmlBack.backColor, 0x00FF00);
}

// WriteToControl replaces the control's server list: "stale" is gone, order is kept, and a
// database with an empty user name is still registered.
TEST_F(Control, RegisteredDatabasesReplaceTheControlsList) {
    app::CDbInfoArray databases(profile_);
    databases.Add("db1", "u1");
    databases.Add("db2", "");
    c().RegisterServerName(BSTR("stale"), BSTR("x"));
    databases.WriteToControl(c());
    EXPECT_EQ(control_->registeredServers(), (std::vector<std::string>{"db1", "db2"}));
}

ComPtr<IOutputInfo> NewOutputInfo() {
    // On failure the test is marked failed, and the still-empty pointer is returned.
    ComPtr<IOutputInfo> info;
    EXPECT_EQ(CoCreateInstance(CLSID_OutputInfo, &info), S_OK);
    return info;
}

template <class T>
T Get(IOutputInfo* o, HRESULT (IOutputInfo::*get)(T*)) {
    T v{};
    EXPECT_EQ((o->*get)(&v), S_OK);
    return v;
}

// The record's kind chooses the destination and its detail field: kind 0 sends display 1, 1 sends
// app 3, 2 sends file 5 and 3 sends clipboard 6. An unknown kind 7 goes out as 0.
TEST_F(Control, OutputSettingsGoToAndComeFromAnOutputInfoPerDestination) {
    app::COutputInfo record;
    record.display = 1;
    record.formName = "入力";
    record.app = 3;
    record.excelStringData = TRUE;
    record.excelForm = 1;
    record.excelFormName = "帳票";
    record.browserKind = 2;
    record.userApp = "/usr/bin/calc";
    record.userAppFileType = 4;
    record.appShowColumnName = FALSE;
    record.file = 5;
    record.fileName = "/tmp/out.htm";
    record.fileShowColumnName = FALSE;
    record.fileAppend = FALSE;
    record.zeroSuppress = TRUE;
    record.clipboard = 6;
    record.cpShowColumnName = FALSE;

    const struct {
        int kind;
        int expectedKind;
        int detail;
        LONG columnName;
    } cases[] = {{0, 0, 1, 1}, {1, 1, 3, 0}, {2, 2, 5, 0}, {3, 3, 6, 0}, {7, 0, 1, 1}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.kind);
        record.kind = k.kind;
        auto info = NewOutputInfo();
        ASSERT_EQ(record.ToOutputInfo(info.get()), S_OK);
        EXPECT_EQ(Get(info.get(), &IOutputInfo::get_Kind), k.expectedKind);
        EXPECT_EQ(Get(info.get(), &IOutputInfo::get_Detail), k.detail);
        if (k.expectedKind != 0) {
            EXPECT_EQ(Get(info.get(), &IOutputInfo::get_ColumnName), k.columnName);
        }
        if (k.expectedKind == 0)
            EXPECT_EQ(Get(info.get(), &IOutputInfo::get_FormName).str(), "入力");
        if (k.expectedKind == 1) {
            EXPECT_EQ(Get(info.get(), &IOutputInfo::get_ExcelFormName).str(), "帳票");
            EXPECT_EQ(Get(info.get(), &IOutputInfo::get_UserApp).str(), "/usr/bin/calc");
        }
        if (k.expectedKind == 2) {
            EXPECT_EQ(Get(info.get(), &IOutputInfo::get_FileName).str(), "/tmp/out.htm");
            EXPECT_EQ(Get(info.get(), &IOutputInfo::get_ZeroSuppress), TRUE);
        }

        // Back into a fresh record of each kind.
        app::COutputInfo recordBack;
        // COutputInfo and COutputData read back differently: for kind 2 the COutputInfo keeps its
        // own empty file name, while COutputData takes both the name and the detail.
        ASSERT_EQ(recordBack.FromOutputInfo(info.get()), S_OK);
        EXPECT_EQ(recordBack.kind, k.expectedKind);
        app::COutputData data(profile_);
        ASSERT_EQ(data.FromOutputInfo(info.get()), S_OK);
        EXPECT_EQ(data.kind, k.expectedKind);
        if (k.expectedKind == 2) {
            EXPECT_EQ(recordBack.fileName, "");  // the record keeps its own
            EXPECT_EQ(recordBack.zeroSuppress, TRUE);
            EXPECT_EQ(data.fileName, "/tmp/out.htm");
            EXPECT_EQ(data.file, 5);
        }
        if (k.expectedKind == 1) {
            EXPECT_EQ(recordBack.userApp, "/usr/bin/calc");
            EXPECT_EQ(recordBack.excelFormName, "");  // not read
            EXPECT_EQ(data.userAppFileType, 4);
        }
        if (k.expectedKind == 0) EXPECT_EQ(recordBack.formName, "入力");
    }

    // Kind 1 with detail 4 (the graph tool): only the detail and the
    // column-name flag are taken; the browser and user application keep theirs.
    auto info = NewOutputInfo();
    // Kind 1 with detail 4 makes FromOutputInfo take only the detail and the column-name flag, so
    // the browser kind, user application and Excel string flag set here are all ignored.
    info->put_Kind(static_cast<OUTPUT_KIND>(1));
    info->put_Detail(static_cast<OUTPUT_KIND>(4));
    info->put_ColumnName(FALSE);
    info->put_BrowserKind(static_cast<OUTPUT_KIND>(1));
    info->put_UserApp(BSTR("/bin/other"));
    info->put_ExcelStringData(TRUE);
    app::COutputData data(profile_);
    data.browserKind = 2;
    data.userApp = "/usr/bin/mine";
    ASSERT_EQ(data.FromOutputInfo(info.get()), S_OK);
    EXPECT_EQ(data.kind, 1);
    EXPECT_EQ(data.app, 4);
    EXPECT_EQ(data.appShowColumnName, FALSE);
    EXPECT_EQ(data.browserKind, 2);
    EXPECT_EQ(data.userApp, "/usr/bin/mine");
    // The info's TRUE is not taken, and the record keeps FALSE.
    EXPECT_EQ(data.excelStringData, FALSE);

    // Both directions reject a null OutputInfo with E_POINTER.
    EXPECT_EQ(data.ToOutputInfo(nullptr), E_POINTER);
    EXPECT_EQ(data.FromOutputInfo(nullptr), E_POINTER);
}

}  // namespace

#pragma once
// The options sheet of the frames' command 30129 and its pages, as models:
// each page shows the control's values or a settings record's, and on OK
// writes them back. A page never opened writes nothing.
#include <string>
#include <vector>

#include "app/output/outputdlgs.h"
#include "designer/dvantor.h"
#include "dialogs/qordialog2.h"

class CWnd;

namespace app {

class CVantorApp;

inline constexpr UINT IDS_OPTIONS_SHEET = 35060;
inline constexpr UINT IDD_OPTION_GENERAL = 330;
inline constexpr UINT IDD_OPTION_RESULT = 339;
inline constexpr UINT IDD_OPTION_CONNECT = 359;
inline constexpr UINT IDD_OPTION_OUTPUT = 1543;
// The output page's destination ("画面" ... "クリップボード").
inline constexpr int IDC_OPT_DESTINATION = 1308;

// Every options page's "初期値(&I)".
inline constexpr int IDC_OPT_DEFAULTS = 1390;

// The general page.
inline constexpr int IDC_OPT_START_DLG = 1019;
inline constexpr int IDC_OPT_FIX_CONNECT = 1023;
inline constexpr int IDC_OPT_COLUMN_NO = 1026;
inline constexpr int IDC_OPT_VARIABLE_ITEM = 1025;
inline constexpr int IDC_OPT_VARIABLE_DEFAULT = 1377;
inline constexpr int IDC_OPT_MRU_COUNT = 1056;
inline constexpr int IDC_OPT_FETCH_UNIT = 1234;
inline constexpr int IDC_OPT_FETCH_SPIN = 1235;
inline constexpr int IDC_OPT_READ_ONLY = 1270;
inline constexpr int IDC_OPT_FOLDER = 1285;
inline constexpr int IDC_OPT_FOLDER_BROWSE = 1109;
inline constexpr int IDC_OPT_CLASSIC = 1365;
inline constexpr int IDC_OPT_RIBBON = 1388;
inline constexpr int IDC_OPT_AUTO_JOIN = 1366;

// The record page.
inline constexpr int IDC_OPT_WIDTH_DEFINED = 1220;
inline constexpr int IDC_OPT_WIDTH_ACTUAL = 1219;
inline constexpr int IDC_OPT_CURSOR_RULE = 1221;
inline constexpr int IDC_OPT_FORM_COLUMN_NO = 1026;
inline constexpr int IDC_OPT_FORM_LENGTH = 1028;
inline constexpr int IDC_OPT_FORM_MULTILINE = 1027;
inline constexpr int IDC_OPT_AUTO_IME = 1211;
inline constexpr int IDC_OPT_COPY_PREV = 1209;
inline constexpr int IDC_OPT_CHECK_NULL = 1210;
inline constexpr int IDC_OPT_THOUSANDS = 1212;

// The connect page: the database radios 1358-1364 (index 0-6).
inline constexpr int IDC_OPT_DB_FIRST = 1358;
inline constexpr int kOptionDbRadios = 7;
inline constexpr int kWebServiceIndex = 5;
inline constexpr int kSqlServerIndex = 6;
inline constexpr int IDC_OPT_WEB_SERVICE = 1366;
inline constexpr int IDC_OPT_WEB_LABEL = 1378;
inline constexpr int IDC_OPT_URI = 1368;
inline constexpr int IDC_OPT_URI_ADD = 1380;
inline constexpr int IDC_OPT_URI_DELETE = 1387;
inline constexpr int IDC_OPT_SQL92 = 1388;

// The detail page and its three database dialogs.
inline constexpr UINT IDD_OPTION_DETAIL = 361;
inline constexpr UINT IDD_OPTION_NEC = 333;
inline constexpr UINT IDD_OPTION_ORACLE = 332;
inline constexpr UINT IDD_OPTION_ODBC = 331;
inline constexpr int IDC_OPT_DETAIL_KIND = 1374;
inline constexpr int IDC_OPT_DETAIL_FRAME = 1373;
inline constexpr int IDC_OPT_NEC_OPTIMIZE = 1217;
inline constexpr int IDC_OPT_NEC_EXPLAIN = 1218;
inline constexpr int IDC_OPT_NEC_SORT = 1284;
inline constexpr int IDC_OPT_ODBC_CONNECT = 1206;
inline constexpr int IDC_OPT_ODBC_QUERY = 1207;
inline constexpr int IDC_OPT_ODBC_UPDATE = 1208;
inline constexpr int IDC_OPT_ODBC_UPDATE_LABEL = 1268;
inline constexpr int IDC_OPT_ODBC_UPDATE_UNIT = 1269;
inline constexpr int IDC_OPT_ORA_CURRENT = 1243;
inline constexpr int IDC_OPT_ORA_FORMATS = 1222;
inline constexpr int IDC_OPT_ORA_FORMATS_LABEL = 1283;
inline constexpr int IDC_OPT_ORA_SET_DEFAULT = 1240;
inline constexpr int IDC_OPT_ORA_ADD = 1216;
inline constexpr int IDC_OPT_ORA_CHANGE = 1215;
inline constexpr int IDC_OPT_ORA_DELETE = 1049;
inline constexpr int IDC_OPT_ORA_PLUS = 1377;
inline constexpr int IDC_OPT_ORA_COMMENT = 1378;
// The detail combo's entries.
enum { kDetailNec, kDetailOracle, kDetailOdbc, kDetailDialogs };

// The fetch unit's range: the edit takes six digits.
inline constexpr int kFetchUnitMin = 1;
inline constexpr int kFetchUnitMax = 999999;

class COptionBasePage : public CQorPropertyPage {
  public:
    COptionBasePage(_DVantor* control, UINT templateId, UINT helpId);
    ~COptionBasePage() override;
    BOOL OnSetActive() override;
    // The page activated last in this process (none once it is gone).
    static COptionBasePage* GetLastActivePage();

    void SetModified(bool modified = true) { modified_ = modified; }
    bool IsModified() const { return modified_; }

  protected:
    bool Connected() const;
    SHORT ControlDbKind() const;
    _DVantor* control_;

  private:
    bool modified_ = false;
};

class COptionGeneralPage : public COptionBasePage {
  public:
    COptionGeneralPage(_DVantor* control, CVantorApp& app);
    BOOL OnInitDialog() override;
    void OnItemClicked(int id) override;
    void OnItemText(int id, std::string_view text) override;
    BOOL OnKillActive() override;
    void OnOK() override;
    // The fetch unit one step of the spin up (+1) or down (-1), kept in range.
    void OnFetchSpin(int delta);

  private:
    void Show();
    CVantorApp& app_;
    int startDlg_ = 1, fixConnect_ = 0, columnNo_ = 1, variableItem_ = 1, variableDefault_ = 1;
    int mruCount_ = 7;
    UINT fetchUnit_ = 1000;
    int readOnly_ = 0, classic_ = 0, ribbon_ = 1, autoJoin_ = 1;
    std::string folder_;
};

class COptionResultPage : public COptionBasePage {
  public:
    COptionResultPage(_DVantor* control, CVantorApp& app);
    BOOL OnInitDialog() override;
    void OnItemClicked(int id) override;
    void OnItemSelChange(int id, int index) override;
    void OnOK() override;

  private:
    void Show();
    CVantorApp& app_;
    int columnWidth_ = 0, cursorRule_ = 4, formColumnNo_ = 0, formLength_ = 1, formMultiLine_ = 0,
        autoIme_ = 1, copyPrev_ = 0, checkNull_ = 1;
};

class COptionConnectPage : public COptionBasePage {
  public:
    COptionConnectPage(_DVantor* control, CVantorApp& app);
    BOOL OnInitDialog() override;
    void OnItemClicked(int id) override;
    void OnItemText(int id, std::string_view text) override;
    void OnItemSelChange(int id, int index) override;
    BOOL OnKillActive() override;
    void OnOK() override;
    // "外部結合にLEFT/RIGHTを使用する": the live state once the page is made.
    BOOL IsLeftRightJoinChecked() const;
    int GetDbIndex() const { return dbIndex_; }

  private:
    void Show();
    void EnableUri();
    void SaveHistory();
    CVantorApp& app_;
    int dbIndex_ = 0;
    std::string uri_;
    int webService_ = 0;
    int sql92_ = 0;
    std::vector<std::string> history_;
};

// The default destination: a destination list over the four output panels
// in their options mode.
class COptionOutputPage : public COptionBasePage {
  public:
    COptionOutputPage(_DVantor* control, COutputData& data);
    BOOL OnInitDialog() override;
    void OnItemSelChange(int id, int index) override;
    // The chosen destination's panel saved into the settings; the panels'
    // input checks are not run here.
    void OnOK() override;
    void ShowPanel(int index);
    COutputBaseDlg* Panel(int index);

  private:
    COutputData& data_;
    COutputDispDlg display_;
    COutputAppDlg app_;
    COutputFileDlg file_;
    COutputClipDlg clip_;
};

class COptionDetailAllPage;

// A database dialog of the detail page: a child of the page whose changes
// change the page.
class COptionDetailBaseDlg : public CQorDialog2 {
  public:
    COptionDetailBaseDlg(_DVantor* control, CVantorApp& app, UINT templateId, UINT helpId,
                         COptionBasePage& host);
    void OnItemClicked(int id) override;
    void OnItemText(int id, std::string_view text) override;
    // Takes the values; FALSE keeps the page (a value out of range).
    virtual BOOL TakeData() { return TRUE; }

  protected:
    bool Connected() const;
    virtual void OnDefaults() {}
    _DVantor* control_;
    CVantorApp& app_;
    COptionBasePage& host_;
};

class COptionNECPage : public COptionDetailBaseDlg {
  public:
    COptionNECPage(_DVantor* control, CVantorApp& app, COptionBasePage& host);
    BOOL OnInitDialog() override;
    void OnOK() override;

  private:
    void OnDefaults() override;
};

class COptionODBCPage : public COptionDetailBaseDlg {
  public:
    COptionODBCPage(_DVantor* control, CVantorApp& app, COptionBasePage& host);
    BOOL OnInitDialog() override;
    BOOL TakeData() override;
    void OnOK() override;

  private:
    void OnDefaults() override;
    int times_[3] = {15, 60, 60};
};

class COptionOraclePage : public COptionDetailBaseDlg {
  public:
    COptionOraclePage(_DVantor* control, CVantorApp& app, COptionBasePage& host);
    BOOL OnInitDialog() override;
    void OnItemClicked(int id) override;
    void OnItemSelChange(int id, int index) override;
    void OnOK() override;
    void UpdateButtons();
    // Shows "(+)" only while the connect page's LEFT/RIGHT is off.
    void SetPlusVisible(bool visible) { Item(IDC_OPT_ORA_PLUS).visible = visible; }

  private:
    void OnDefaults() override;
    std::string format_;
};

class COptionDetailAllPage : public COptionBasePage {
  public:
    COptionDetailAllPage(_DVantor* control, CVantorApp& app, COptionConnectPage* connect);
    // The kind the page opens with (the frame's effective kind).
    void SetDbKind(int kind) { dbKind_ = kind; }
    BOOL OnInitDialog() override;
    void OnItemSelChange(int id, int index) override;
    BOOL OnKillActive() override;
    // Only the dialog of the current choice takes its values.
    void OnOK() override;
    void ShowDetailPage(int index);
    COptionDetailBaseDlg* Dialog(int index);

  private:
    COptionConnectPage* connect_;
    int dbKind_ = 1;
    COptionNECPage nec_;
    COptionOraclePage oracle_;
    COptionODBCPage odbc_;
};

// The sheet of the frames' 30129 over the application's settings and the
// control, opening on the page shown last (kept by page, not position);
// afterwards the recent-file lists take the new count. IDOK or IDCANCEL.
class COptionsSheet {
  public:
    COptionsSheet(CVantorApp& app, _DVantor* control, CWnd* parent);
    INT_PTR DoModal();
    // The template of the page to open on next time.
    static UINT& RememberedPage();
    // The colour page's screen to open on next time.
    static int& RememberedColorScreen();

  private:
    CVantorApp& app_;
    _DVantor* control_;
    CWnd* parent_;
};

// Registers the pages' strings and views.
void InstallOptionsViews();

}  // namespace app

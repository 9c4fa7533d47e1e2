#pragma once
// The registration of database names with their user names, which the logon
// dialogs offer, and the small dialog asking for one date format.
#include <string>

#include "app/settings/records.h"
#include "designer/dvantor.h"
#include "dialogs/dbparamlist.h"
#include "dialogs/qordialog2.h"

inline constexpr UINT IDD_ENTRY_DB = 314;
inline constexpr int IDC_ENTRY_DB_LABEL = 1253;
inline constexpr int IDC_ENTRY_DB_NAME = 1046;
inline constexpr int IDC_ENTRY_DB_USER = 1141;
inline constexpr int IDC_ENTRY_DB_LIST = 1094;
inline constexpr int IDC_ENTRY_DB_ADD = 1000;
inline constexpr int IDC_ENTRY_DB_CHANGE = 1215;
inline constexpr int IDC_ENTRY_DB_UP = 1135;
inline constexpr int IDC_ENTRY_DB_DOWN = 1055;
inline constexpr int IDC_ENTRY_DB_DELETE = 1049;
inline constexpr UINT IDD_DATE_FORMAT = 313;
inline constexpr int IDC_DATE_FORMAT = 1222;

// The word for the server of a database kind in labels, headings and
// messages; "データベース" for the kinds that have none of their own.
std::string DatabaseTerm(short kind);

class CEntryDbDlg : public CQorDialog2 {
  public:
    // The width the list's two columns share.
    static constexpr int kListWidth = 320;

    // databases: the application's registered names, rewritten on OK.
    CEntryDbDlg(_DVantor* control, app::CDbInfoArray& databases, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnItemClicked(int id) override;
    void OnItemSelChange(int id, int index) override;
    CDbParamListCtrl& List() { return list_; }

  private:
    void SetButtons();
    void Select(int row);
    void OnAdd();
    void OnChange();
    void Move(int by);
    void EnterName();

    _DVantor* control_;
    app::CDbInfoArray& databases_;
    CDbParamListCtrl list_;
    std::string term_;
};

class CDateFormatDlg : public CQorDialog2 {
  public:
    explicit CDateFormatDlg(std::string format, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
    const std::string& GetFormat() const { return format_; }

  private:
    std::string format_;
};

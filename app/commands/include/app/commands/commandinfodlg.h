#pragma once
// The program's read-only view of one command: for each of its columns the
// item name, the ordinary conditions and the variable conditions run
// together.
#include <string>
#include <vector>

#include "core/commandinfo.h"
#include "dialogs/qordialog2.h"

inline constexpr UINT IDD_COMMAND_INFO = 367;
inline constexpr int IDC_COMMAND_INFO_NAME = 1025;
inline constexpr int IDC_COMMAND_INFO_LIST = 1209;
// The data types' pictures: two 16-pixel images per type.
inline constexpr UINT IDB_DATA_TYPES = 285;
inline constexpr int kDataTypePictures = 14;

class CCommandInfoDlg : public CQorDialog2 {
  public:
    struct Row {
        std::string item;
        int image = -1;  // -1: no picture
        std::string conditions;
        std::string variables;
    };
    static constexpr const char* kHeadings[] = {"項目名", "条件", "可変条件"};

    explicit CCommandInfoDlg(CWnd* parent = nullptr);
    // Without a command, or with one that does not give its columns, the
    // dialog says so and closes.
    BOOL OnInitDialog() override;
    const std::vector<Row>& Rows() const { return rows_; }

    ComPtr<ICommandInfo> command;

  private:
    HRESULT Fill();
    std::vector<Row> rows_;
};

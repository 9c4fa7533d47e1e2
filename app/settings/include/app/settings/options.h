/*
 * Profile-backed option records: CNECData, CODBCData and COracleData all read and write the shared
 * section "Detail", and CResultScreenData uses "QueryResultScreen". Each record holds defaults
 * until Load, writes with Save, and pushes its values to a _DVantor control with ApplyToControl.
 * All but CNECData can also take values back from the control with ReadFromControl. Every
 * constructor uses AppProfile() unless another profile is passed.
 */
#pragma once
// Database option settings (the shared section "Detail") and the record
// screen's settings ("QueryResultScreen").
#include <string>
#include <vector>

#include "app/settings/regdata.h"

namespace app {

class CNECData : public CQorRegData {
  public:
    // This shares the "Detail" section with CODBCData and COracleData, so all three read and write
    // the same profile key.
    explicit CNECData(CProfile& profile = AppProfile()) : CQorRegData("Detail", profile) {}
    void Load();
    void Save() const;
    void ApplyToControl(_DVantor& control) const;

    int GetOptimizeNum() const { return optimizeNum_; }
    int GetShowExplain() const { return showExplain_; }
    int GetSortDbTree() const { return sortDbTree_; }
    void SetOptimizeNum(int v) { optimizeNum_ = v; }
    void SetShowExplain(int v) { showExplain_ = v; }
    void SetSortDbTree(int v) { sortDbTree_ = v; }

  private:
    int optimizeNum_ = 1;
    int showExplain_ = 1;
    int sortDbTree_ = 1;
};

class CODBCData : public CQorRegData {
  public:
    explicit CODBCData(CProfile& profile = AppProfile()) : CQorRegData("Detail", profile) {}
    void Load();
    void Save() const;
    void ApplyToControl(_DVantor& control) const;
    void ReadFromControl(_DVantor& control);

    int connectTimeOut = 15;
    int queryTimeOut = 60;
    int updateTimeOut = 60;
};

class COracleData : public CQorRegData {
  public:
    static constexpr int kMaxDateFormats = 100;

    explicit COracleData(CProfile& profile = AppProfile()) : CQorRegData("Detail", profile) {}
    void Load();
    void Save() const;
    void ApplyToControl(_DVantor& control) const;
    void ReadFromControl(_DVantor& control);

    // The registered date formats, edited in place by the options page.
    std::vector<std::string>& GetDateFormats() { return dateFormats_; }
    // The non-const overload returns the list itself, so the options page's edits change this
    // record directly.
    const std::vector<std::string>& GetDateFormats() const { return dateFormats_; }
    BOOL GetOuterJoinCondition() const { return outerJoinCondition_; }
    // The setters keep the low byte of the BOOL, as the pages pass it.
    void SetOuterJoinCondition(BOOL v) { outerJoinCondition_ = static_cast<unsigned char>(v); }
    BOOL GetUseOracleComment() const { return useOracleComment_; }
    void SetUseOracleComment(BOOL v) { useOracleComment_ = static_cast<unsigned char>(v); }

    std::string dateFormat = "YYYY/MM/DD";
    int synonymType = 2;

  private:
    std::vector<std::string> dateFormats_;
    // These are held in int but only ever receive an unsigned char from the setters, so they stay
    // in 0..255.
    int outerJoinCondition_ = 0;
    int useOracleComment_ = 0;
};

class CResultScreenData : public CQorRegData {
  public:
    explicit CResultScreenData(CProfile& profile = AppProfile())
        : CQorRegData("QueryResultScreen", profile) {}
    void Load();
    void Save() const;
    void ApplyToControl(_DVantor& control) const;
    void ReadFromControl(_DVantor& control);

    int columnWidth = 0;
    int cellDirection = 4;
    int columnNumber = 0;
    int columnLength = 1;
    int multiLine = 0;
    int imeOn = 1;
    int copyLastRecord = 0;
    int checkNull = 1;
};

}  // namespace app

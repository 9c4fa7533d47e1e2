#pragma once
// Output settings: the defaults kept in the profile (COutputData), one
// complete set held in memory by the view (COutputInfo), both converted to
// and from the command model's IOutputInfo; and the list of user-defined
// output applications.
#include <memory>
#include <string>
#include <vector>

#include "app/settings/profile.h"
#include "core/outputinfo.h"

namespace app {

// Destinations and details of IOutputInfo.
inline constexpr int kOutputDisplay = 0;
inline constexpr int kOutputApplication = 1;
inline constexpr int kOutputFile = 2;
inline constexpr int kOutputClipboard = 3;
inline constexpr int kApplicationExcel = 0;
inline constexpr int kApplicationWebBrowser = 2;
inline constexpr int kApplicationUser = 3;

// What only the view's record holds beside the shared values: it goes to
// and comes from IOutputInfo with them.
struct COutputRecordFields {
    std::string formName;
    int excelForm = 0;
    std::string excelFormName;
    BOOL zeroSuppress = FALSE;
};

// What both records share, and their conversion to and from IOutputInfo;
// the halves convert one destination each. Every conversion answers S_OK or
// the first failure of the object (E_POINTER for a null object), which the
// calling window reports.
struct COutputFields {
    int kind = kOutputDisplay;
    int display = 0;
    int app = 0;
    BOOL excelStringData = FALSE;
    int browserKind = 0;
    std::string userApp;
    int userAppFileType = 0;
    BOOL appShowColumnName = TRUE;
    int file = 0;
    std::string fileName;
    BOOL fileShowColumnName = TRUE;
    BOOL fileAppend = TRUE;
    int clipboard = 0;
    BOOL cpShowColumnName = TRUE;

    COutputFields() = default;
    COutputFields(const COutputFields&) = default;
    COutputFields& operator=(const COutputFields&) = default;
    virtual ~COutputFields() = default;

    HRESULT ToOutputInfo(IOutputInfo* info) const;
    HRESULT FromOutputInfo(IOutputInfo* info);
    HRESULT PutDisplayTo(IOutputInfo* info) const;
    HRESULT PutApplicationTo(IOutputInfo* info) const;
    HRESULT PutFileTo(IOutputInfo* info) const;
    HRESULT PutClipboardTo(IOutputInfo* info) const;
    HRESULT GetDisplayFrom(IOutputInfo* info);
    HRESULT GetApplicationFrom(IOutputInfo* info);
    HRESULT GetFileFrom(IOutputInfo* info);
    HRESULT GetClipboardFrom(IOutputInfo* info);

  protected:
    // The record's own values; none for the profile's defaults.
    virtual COutputRecordFields* Record() { return nullptr; }
    const COutputRecordFields* Record() const { return const_cast<COutputFields*>(this)->Record(); }
};

// The defaults kept in the profile.
class COutputData : public COutputFields {
  public:
    explicit COutputData(CProfile& profile = AppProfile()) : profile_(&profile) {}
    void Load();
    void Save() const;
    int GetKind() const { return kind; }

  private:
    CProfile* profile_;
};

// One complete set held in memory by the view.
class COutputInfo : public COutputFields, public COutputRecordFields {
  public:
    int GetDisplay() const { return display; }

    // Used by the export commands of the record screen.
    BYTE exportOption = TRUE;

  protected:
    COutputRecordFields* Record() override { return this; }
};

class CUserApp {
  public:
    CUserApp() = default;
    CUserApp(std::string name, std::string path, int type)
        : name_(std::move(name)), path_(std::move(path)), type_(type) {}

    const std::string& GetName() const { return name_; }
    void SetName(const std::string& v) { name_ = v; }
    const std::string& GetPath() const { return path_; }
    void SetPath(const std::string& v) { path_ = v; }
    int GetFileType() const { return type_; }
    void SetFileType(int v) { type_ = v; }
    // The same program (the paths name the same file once links and "." or
    // ".." are resolved) with the same file type.
    BOOL IsSame(const std::string& path, int type) const;

  private:
    std::string name_;
    std::string path_;
    int type_ = 0;
};

class CUserAppArray {
  public:
    explicit CUserAppArray(CProfile& profile = AppProfile()) : profile_(&profile) {}
    // Replaces the list with the profile's entries.
    void LoadFromProfile();
    // Writes the whole list in one rewrite of the store; entries beyond the
    // new count stay in the profile unread.
    bool SaveToProfile() const;

    std::vector<std::unique_ptr<CUserApp>> apps;

  private:
    CProfile* profile_;
};

}  // namespace app

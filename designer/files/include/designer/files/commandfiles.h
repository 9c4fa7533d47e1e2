#pragma once
// What the control's command-file methods share: the database-kind codes of
// flat command files, the head of a flat file, the test that tells compound
// files from flat ones, the readers that load a file into a private command
// file object before connecting, the password dialog's model, and the
// download of a command file given as an http URL.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/commandfile.h"
#include "core/vantordata.h"
#include "designer/services.h"

namespace designer {

// The two-byte code at the head of a flat command file, and back; any other
// kind gives 0, any other code DB_NONE.
SHORT DBKindFromFileCode(USHORT code);
USHORT FileCodeFromDBKind(SHORT kind);

// Whether the file is handled as a compound file: everything but a file that
// exists and is not one (a missing file counts as compound, as the storage
// layer then reports it).
bool IsCompoundFile(const std::string& path);

// The head of a flat command file: its kind code, its version and the server
// named in the 36 bytes after them (up to the first NUL, or all 36).
struct FlatHead {
    USHORT code = 0;
    USHORT version = 0;
    std::string server;  // UTF-8
};
// Reads the head; nullopt when the file cannot be opened (errno tells why).
// A file shorter than the two words gives code 0; the server ends early with
// the file.
std::optional<FlatHead> ReadFlatHead(const std::string& path);

// Loads a file into a private command file object, so that the control
// learns the file's kind, server, hidden-tree flag and connect option
// before it connects.
class CBaseCommandFileReader {
  public:
    CBaseCommandFileReader();
    virtual ~CBaseCommandFileReader();
    virtual bool Open(const std::string& path, IVantorData* data) = 0;
    virtual SHORT GetRDBKind() = 0;
    virtual std::string GetServer();
    virtual LONG IsHideTree() { return FALSE; }
    ICommandFile* file() const { return file_.get(); }

  protected:
    ComPtr<ICommandFile> file_;
    bool opened_ = false;
};

// A flat file, read with the command model's flat reader.
class COldCommandFileReader final : public CBaseCommandFileReader {
  public:
    bool Open(const std::string& path, IVantorData* data) override;
    SHORT GetRDBKind() override { return RDB_NONE; }
};

// A compound file, opened transacted for reading without share flags.
class CCommandFileReader final : public CBaseCommandFileReader {
  public:
    bool Open(const std::string& path, IVantorData* data) override;
    SHORT GetRDBKind() override;
    LONG IsHideTree() override;
};

// The command-file password dialog (its edit box is kIdcPassword, as in the
// logon dialogs): an OK answer carries the entry.
inline constexpr UINT kIddPassword = 320;
class CPasswordDlg {
  public:
    static constexpr const char* kCaption = "パスワードを入力してください";
    static constexpr const char* kLabel = "パスワード(&P)";
    std::string password;
    // Shown through the provider; without one the dialog is cancelled.
    INT_PTR DoModal(DialogProvider* provider);
};

// The common file dialog, named by its own template (its flags, filter,
// default extension and initial name go in as texts; the path comes out).
inline constexpr UINT kIddFileDialog = 1536;
inline constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
inline constexpr DWORD OFN_EXPLORER = 0x00080000;
inline constexpr DWORD OFN_ENABLESIZING = 0x00800000;

// Fetches a URL into a file that already exists (created empty and private
// by the caller). Answers false on any failure; the caller deletes the file.
class UrlFetcher {
  public:
    virtual ~UrlFetcher() = default;
    virtual bool Fetch(const std::string& url, const std::string& path) = 0;
};

// Whether the text is an http URL (the only service downloaded).
bool IsHttpUrl(const std::string& text);

// The fetcher over libcurl: http only (redirects too), status 200 only, the
// whole body or nothing, within a size limit; a connection that takes too
// long to open or stalls fails.
struct CurlFetcherLimits {
    long connectSeconds = 30;
    long stallSeconds = 60;  // no byte for this long ends the transfer
    std::int64_t maxBytes = std::int64_t{256} << 20;
    long maxRedirects = 5;
};
std::shared_ptr<UrlFetcher> MakeCurlFetcher(CurlFetcherLimits limits = {});

}  // namespace designer

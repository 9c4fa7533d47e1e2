// Kind codes, flat heads, the compound-file test, the readers and the
// password dialog's model.
#include <fstream>

#include "com/classtable.h"
#include "dbcommon/flatfile.h"
#include "designer/files/commandfiles.h"
#include "frame/persist.h"
#include "storage/storage.h"
#include "text/encoding.h"

namespace designer {

namespace {

// Six kinds in the order DBKindFromFileCode tries them when it matches a flat file's code against
// each kind's FlatMagic value.
constexpr SHORT kKindsWithCodes[] = {DB_ORACLE, DB_NEC, DB_FUJITSU, DB_DB2, DB_ODBC, DB_SQLSERVER};
// The server name's field in a flat head always takes 36 bytes after the two 16-bit words, whether
// or not the name fills it.
constexpr std::size_t kFlatServerBytes = 36;

}  // namespace

SHORT DBKindFromFileCode(USHORT code) {
    for (SHORT kind : kKindsWithCodes) {
        // With the code != 0 guard, a code of 0 always gives DB_NONE, even if some kind's
        // FlatMagic value were 0.
        if (code != 0 && legacy::FlatMagic(static_cast<DB_KIND>(kind)) == code) return kind;
    }
    return DB_NONE;
}

USHORT FileCodeFromDBKind(SHORT kind) {
    // Any kind goes to FlatMagic unchecked, so kinds outside kKindsWithCodes get whatever it
    // answers; the tests pin 0 for kinds 6 and 0.
    return legacy::FlatMagic(static_cast<DB_KIND>(kind));
}

bool IsCompoundFile(const std::string& path) {
    // Only an S_FALSE answer counts as not compound; S_OK and any other result are taken as
    // compound.
    return StgIsStorageFile(path.c_str()) != S_FALSE;
}

std::optional<FlatHead> ReadFlatHead(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    char bytes[4 + kFlatServerBytes] = {};
    // A file shorter than 40 bytes leaves the rest of the zero-filled buffer as it was, and gcount
    // says how much arrived.
    in.read(bytes, sizeof bytes);
    const std::streamsize got = in.gcount();
    // Too short for the two words: no kind, as with any other unknown code.
    if (got < 4) return FlatHead{};
    // Words are little-endian: bytes 0x10, 0x60 read back as code 0x6010.
    auto word = [&](int at) {
        return static_cast<USHORT>(static_cast<unsigned char>(bytes[at]) |
                                   static_cast<unsigned char>(bytes[at + 1]) << 8);
    };
    FlatHead head;
    head.code = word(0);
    head.version = word(2);
    // The name ends at its NUL, or with the field when it fills it.
    const std::string_view field(bytes + 4, static_cast<std::size_t>(got - 4));
    head.server = ::Cp932ToUtf8Lossy(field.substr(0, field.find('\0')));
    return head;
}

// -- readers --

CBaseCommandFileReader::CBaseCommandFileReader() {
    // The result is not checked, so file_ may stay null; each method below tests file_ before
    // using it.
    CoCreateInstance(CLSID_CommandFile, &file_);
}

CBaseCommandFileReader::~CBaseCommandFileReader() = default;

std::string CBaseCommandFileReader::GetServer() {
    BSTR server;
    if (file_) file_->get_Server(&server);
    return server.str();
}

bool COldCommandFileReader::Open(const std::string& path, IVantorData* data) {
    // Once opened, later calls return true without reopening; with no file_ they return false.
    if (opened_ || !file_) return opened_;
    file_->put_VantorData(data);
    SHORT result = -1;
    // Success needs both a good HRESULT and a result of 0; starting at -1 makes an unwritten
    // result count as failure.
    if (SUCCEEDED(file_->OpenOldFile(BSTR(path), &result)) && result == 0) opened_ = true;
    return opened_;
}

bool CCommandFileReader::Open(const std::string& path, IVantorData* data) {
    if (opened_ || !file_) return opened_;
    file_->put_VantorData(data);
    ComPtr<IStorage> storage;
    if (FAILED(StgOpenStorage(path.c_str(), nullptr, STGM_TRANSACTED, nullptr, 0, storage.put()))) {
        return false;
    }
    auto persist = ComPtr<ICommandFile>(file_).As<IPersistStorage>();
    // A file_ that does not answer IPersistStorage, or a failed Load, leaves the reader unopened.
    opened_ = persist && SUCCEEDED(persist->Load(storage.get()));
    return opened_;
}

SHORT CCommandFileReader::GetRDBKind() {
    RDB_KIND kind = RDB_NONE;
    // RDB_NONE is returned when file_ is null.
    if (file_) file_->get_RDBKind(&kind);
    return static_cast<SHORT>(kind);
}

LONG CCommandFileReader::IsHideTree() {
    LONG hide = FALSE;
    if (file_) file_->get_HideTree(&hide);
    return hide;
}

// -- the password dialog --

INT_PTR CPasswordDlg::DoModal(DialogProvider* provider) {
    // Without a provider no dialog is shown and the answer is IDCANCEL.
    if (!provider) return IDCANCEL;
    DialogAnswer answer = provider->DoModal({kIddPassword, {password}});
    // Only IDOK replaces password, with the first output or empty when there is none; Cancel keeps
    // the old value.
    if (answer.result == IDOK) password = answer.out.empty() ? std::string() : answer.out[0];
    return answer.result;
}

}  // namespace designer

#pragma once
// What the tests of the data object share: the API object's fixture (the
// test driver modules named in the settings, message boxes captured), data
// objects made through the class table, and logon parameters.
#include <string>
#include <vector>

#include "apitest.h"
#include "core/logoninfo.h"
#include "core/vantordata.h"
#include "testsupport/tempfolder.h"

namespace datatest {

struct Logon {
    BSTR server;
    BSTR user;
    BSTR password;
    BSTR option = {};
    RDB_KIND rdbKind = RDB_NONE;
};
ComPtr<ILogonInfo> MakeLogon(const Logon& logon);

// A line of the catalog answers of a test driver module.
inline void CatalogLine(const zantest::Script& script, INFO_KIND kind,
                        std::vector<const char*> fields) {
    script.addCatalogLine(kind, fields.data(), static_cast<std::uint32_t>(fields.size()));
}

// What a connect answered.
struct Connected {
    LONG result = -99;
    LONG ok = -99;
};

class DataTest : public apitest::ApiTest {
  protected:
    // A data object of the kind (none: no kind set).
    static ComPtr<IVantorData> NewData(DB_KIND kind = DB_NONE);
    static Connected Connect(IVantorData* data, const Logon& logon = {"db", "scott", "tiger"});
    static Connected ConnectOnly(IVantorData* data, const Logon& logon = {"db", "scott", "tiger"});
    // The names of the owner list, in order.
    static std::vector<std::string> Owners(IVantorData* data);
    static std::string LastError(IVantorData* data, LONG* code = nullptr);
    // The texts of the message boxes shown so far.
    std::vector<std::string> shown() const;
};

// The fixture over the driver modules the build made (the DB2 module serves
// the ODBC kind) in place of the test modules, with a folder for databases.
class RealModulesTest : public DataTest {
  protected:
    RealModulesTest();
    testsupport::TempFolder folder_;
};

}  // namespace datatest

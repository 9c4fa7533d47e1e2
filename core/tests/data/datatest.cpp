/*
 * Helpers behind the data-object tests: they create COM objects with CoCreateInstance, fill them,
 * or turn their answers into plain C++ values. MakeLogon builds the ILogonInfo that Connect and
 * ConnectOnly hand straight to the data object, with gtest checking the HRESULTs of the creates
 * and connects. Owners and LastError turn BSTR answers into std::string. shown reads the message
 * boxes captured by the ApiTest fixture and checks each caption.
 */
#include "datatest.h"

#include <filesystem>

#include "com/classtable.h"
#include "core/guids.h"

namespace datatest {

ComPtr<ILogonInfo> MakeLogon(const Logon& logon) {
    ComPtr<ILogonInfo> info;
    EXPECT_EQ(
        CoCreateInstance(CLSID_LogonInfo, nullptr, CLSCTX_ALL, ILogonInfo::kIid, info.put_void()),
        S_OK);
    info->put_Server(logon.server);
    info->put_UserID(logon.user);
    info->put_Password(logon.password);
    info->put_ConnectOption(logon.option);
    info->put_RDBKind(logon.rdbKind);
    return info;
}

ComPtr<IVantorData> DataTest::NewData(DB_KIND kind) {
    ComPtr<IVantorData> data;
    EXPECT_EQ(
        CoCreateInstance(CLSID_VantorData, nullptr, CLSCTX_ALL, IVantorData::kIid, data.put_void()),
        S_OK);
    // A failed create leaves data null, so the kind is set only on a real object; DB_NONE leaves
    // the object kindless for tests that set the kind later, or take it from a policy.
    if (data && kind != DB_NONE) {
        EXPECT_EQ(data->put_DBKind(kind), S_OK) << kind;
    }
    return data;
}

Connected DataTest::Connect(IVantorData* data, const Logon& logon) {
    Connected c;
    EXPECT_EQ(data->Connect(MakeLogon(logon).get(), &c.result, &c.ok), S_OK);
    return c;
}

Connected DataTest::ConnectOnly(IVantorData* data, const Logon& logon) {
    Connected c;
    EXPECT_EQ(data->ConnectOnly(MakeLogon(logon).get(), &c.result, &c.ok), S_OK);
    return c;
}

std::vector<std::string> DataTest::Owners(IVantorData* data) {
    LONG count = 0;
    data->GetOwnerNum(&count);
    std::vector<std::string> names;
    for (LONG i = 0; i < count; ++i) {
        BSTR name;
        data->GetOwnerName(i, &name);
        names.push_back(name.str());
    }
    return names;
}

std::string DataTest::LastError(IVantorData* data, LONG* code) {
    // The sentinels "unset" and -99 make it visible when GetLastError leaves an out-parameter
    // untouched.
    BSTR text("unset");
    LONG c = -99;
    EXPECT_EQ(data->GetLastError(&text, &c), S_OK);
    if (code) *code = c;
    return text.str();
}

std::vector<std::string> DataTest::shown() const {
    std::vector<std::string> texts;
    for (const QorMessage& m : messages()) {
        EXPECT_EQ(m.caption, "[TOLQ] Vantor");
        texts.push_back(m.text);
    }
    return texts;
}

RealModulesTest::RealModulesTest() {
    // Points the driver folder at the directory of the built module named by VANTOR_QORAPID, so
    // the modules the build made are loaded.
    apitest::SetDriverFolder(std::filesystem::path(VANTOR_QORAPID).parent_path().string());
}

}  // namespace datatest

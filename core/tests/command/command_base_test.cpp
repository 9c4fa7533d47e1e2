/*
 * Tests the defaults of a newly created command, which property puts raise events, and a
 * late-bound read of its output settings. A sink advised on the command's event interface appends
 * each event to a log, so the log's size counts notifications.
 */
#include <gtest/gtest.h>

#include "core/commandinfo.h"
#include "testsupport/testing.h"

namespace {

using namespace coretest;

TEST(CommandInfo, InitialValuesAndPutRules) {
    ComPtr<ICommandInfo> cmd = Create<ICommandInfo>(CLSID_CommandInfo);
    ASSERT_TRUE(cmd);
    std::vector<std::string> log;
    auto sink = MakeComObject<Sink>(DIID__ICommandInfoEvents, &log, "cmd");
    Advise(cmd.get(), DIID__ICommandInfoEvents, sink.get());

    BSTR quote;
    cmd->get_QuoteChar(&quote);
    EXPECT_EQ(quote, "\"");
    ComPtr<IOutputInfo> output;
    ASSERT_EQ(cmd->get_OutputInfo(output.put()), S_OK);
    EXPECT_TRUE(output);

    // Time-outs only notify; names mark the command changed and notify.
    cmd->put_QueryTimeOut(30);
    EXPECT_EQ(log.size(), 1u);
    cmd->put_UserSQL(BSTR("select 1"));
    // Setting the user SQL raises no event, so the count stays at one.
    EXPECT_EQ(log.size(), 1u);
    cmd->put_CommandName(BSTR("売上"));
    EXPECT_EQ(log.size(), 2u);
    BSTR name;
    cmd->get_CommandName(&name);
    EXPECT_EQ(name, "売上");
}

TEST(CommandInfo, LateBoundOutputSettings) {
    ComPtr<ICommandInfo> cmd = Create<ICommandInfo>(CLSID_CommandInfo);
    ASSERT_TRUE(cmd);
    VARIANT result;
    DISPPARAMS none{};
    // Dispatch id 11, read as a property with no arguments, must yield an object of type
    // VT_DISPATCH, and VariantClear releases it.
    ASSERT_EQ(cmd->Invoke(11, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr),
              S_OK);
    EXPECT_EQ(result.vt, VT_DISPATCH);
    VariantClear(&result);
}

}  // namespace

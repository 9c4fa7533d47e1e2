// The Command component as scripts and generators reach it: made through the
// class table, its defaults, page start and end, error-information support,
// its connection point and events, and every member by name.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "com/latebound.h"
#include "commandfiles.h"
#include "events.h"
#include "web/runtime/asp.h"
#include "web/runtime/module.h"

namespace {

using namespace runtimetest;

TEST(CommandLife, ANewCommandHasTheDefaults) {
    ComPtr<ICommand> command = NewCommand();
    ASSERT_TRUE(command);
    // n starts at 99, so a getter that writes nothing cannot pass the check for 0 by accident;
    // DBKind starts at 0, RDBKind at -1, and LifeTime must equal whatever the runtime settings
    // hold rather than a fixed number.
    LONG n = 99;
    BSTR text;
    VARIANT_BOOL flag = 0;
    command->get_DBKind(&n);
    EXPECT_EQ(n, 0);
    command->get_RDBKind(&n);
    EXPECT_EQ(n, -1);
    command->get_LifeTime(&n);
    EXPECT_EQ(n, web::runtime::Settings().lifeTime);
    command->get_FetchOptions(&n);
    EXPECT_EQ(n, qorFetchAsync);
    command->get_CommandType(&n);
    EXPECT_EQ(n, qorCmdQuery);
    command->get_OptimizeNumber(&flag);
    EXPECT_EQ(flag, VARIANT_TRUE);
    command->get_CommandVisibleOnly(&flag);
    EXPECT_EQ(flag, VARIANT_FALSE);
    command->get_DateFormat(&text);
    EXPECT_EQ(text, "YY/MM/DD");
    // Pointers to members let one loop check all four text getters; text is reset to "x" each
    // time, so an empty result proves the getter itself wrote it.
    for (auto get : {&ICommand::get_Server, &ICommand::get_CommandFile, &ICommand::get_CommandName,
                     &ICommand::get_CommandText}) {
        text = BSTR("x");
        ((*command).*get)(&text);
        EXPECT_EQ(text, "");
    }
    // variables starts as a long holding 1, so finding VT_EMPTY afterwards shows get_Variable
    // overwrote it.
    VARIANT variables = LongVariant(1);
    command->get_Variable(&variables);
    EXPECT_EQ(variables.vt, VT_EMPTY);
}

// A command kept by the runtime is counted beside the live ones. If before is 2 (the kept one plus
// first), second raises the count to 3 and its scope end returns it to 2. Releasing first leaves
// 1: the kept command alone, the floor the last check asks for.
TEST(CommandLife, TheKeptCommandHoldsTheCountAboveTheLiveOnes) {
    ComPtr<ICommand> first = NewCommand();
    EXPECT_TRUE(web::runtime::HasKeptCommand());
    const LONG before = web::runtime::InstanceCount();
    EXPECT_GE(before, 2);
    {
        ComPtr<ICommand> second = NewCommand();
        EXPECT_EQ(web::runtime::InstanceCount(), before + 1);
    }
    first = nullptr;
    EXPECT_EQ(web::runtime::InstanceCount(), before - 1);
    EXPECT_GE(web::runtime::InstanceCount(), 1);
}

// Eight threads each make and release 50 commands, 400 in all, touching each one through a getter.
// Once every thread has joined, the count must be back at its starting value and the kept command
// must still exist.
TEST(CommandLife, PagesOnSeveralThreadsKeepTheCountRight) {
    ComPtr<ICommand> first = NewCommand();
    const LONG before = web::runtime::InstanceCount();
    std::vector<std::thread> pages;
    for (int t = 0; t < 8; ++t) {
        pages.emplace_back([] {
            for (int i = 0; i < 50; ++i) {
                ComPtr<ICommand> command = NewCommand();
                LONG lifeTime = -1;
                command->get_LifeTime(&lifeTime);
            }
        });
    }
    for (std::thread& page : pages) page.join();
    EXPECT_EQ(web::runtime::InstanceCount(), before);
    EXPECT_TRUE(web::runtime::HasKeptCommand());
}

// Error information is claimed only for IID_ICommand; IDispatch and the scripting context
// interface both get S_FALSE.
TEST(CommandLife, ErrorInformationOnlyForItsOwnInterface) {
    ComPtr<ICommand> command = NewCommand();
    ComPtr<ISupportErrorInfo> support = QueryAs<ISupportErrorInfo>(command.get());
    ASSERT_TRUE(support);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_ICommand), S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IScriptingContext), S_FALSE);
}

// -- page start and end --

// An intrinsic object that says when it goes.
class Scripted final : public ComImpl<IDispatch> {
  public:
    // The constructor and destructor move the shared counter, so alive always equals the number of
    // Scripted objects not yet destroyed.
    explicit Scripted(int* alive) : alive_(alive) { ++*alive_; }
    ~Scripted() override { --*alive_; }
    // Dispatch is left unimplemented; only the object's lifetime is observed.
    HRESULT GetIDsOfNames(REFIID, const char* const*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

  private:
    // Points at a counter the test owns, which must outlive every Scripted made with it.
    int* alive_;
};

// Makes each object when asked and keeps none; the one at failAt (1 Request
// ... 5 Application) fails with failure.
class Context final : public ComImpl<IScriptingContext> {
  public:
    // All three pointers belong to the test; failAt 0 matches no position, so every object is
    // given.
    Context(int* alive, int failAt, std::vector<int>* asked)
        : alive_(alive), failAt_(failAt), asked_(asked) {}
    HRESULT GetIDsOfNames(REFIID, const char* const*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }
    // Each getter passes its fixed position to Give, so asked records the order in which
    // OnStartPage requests the five objects.
    HRESULT get_Request(IDispatch** pp) override { return Give(1, pp); }
    HRESULT get_Response(IDispatch** pp) override { return Give(2, pp); }
    HRESULT get_Server(IDispatch** pp) override { return Give(3, pp); }
    HRESULT get_Session(IDispatch** pp) override { return Give(4, pp); }
    HRESULT get_Application(IDispatch** pp) override { return Give(5, pp); }

    // Wraps 0x80004005, the standard E_FAIL value, which the test expects OnStartPage to hand back
    // unchanged.
    static constexpr HRESULT kFailure = MakeHResult(0x80004005);

  private:
    // n is recorded before the failure check, so the failing request also shows in asked. The
    // temporary ComPtr is gone by the end of the statement, so whatever alive counts afterwards is
    // held by the caller.
    HRESULT Give(int n, IDispatch** pp) {
        asked_->push_back(n);
        if (n == failAt_) return kFailure;
        return ComPtr<IDispatch>(MakeComObject<Scripted>(alive_).get()).CopyTo(pp);
    }
    int* alive_;
    int failAt_;
    std::vector<int>* asked_;
};

TEST(CommandPage, OnStartPageKeepsTheObjectsUntilOnEndPageAndLetsGoOnFailure) {
    ComPtr<ICommand> command = NewCommand();
    // A null context is refused with E_POINTER before anything else is tried.
    EXPECT_EQ(command->OnStartPage(nullptr), E_POINTER);
    // Something that is no scripting context: its answer comes back.
    int strangers = 0;
    auto stranger = MakeComObject<Scripted>(&strangers);
    // stranger is a plain IDispatch; asking it for a scripting context fails, and that
    // E_NOINTERFACE is what OnStartPage returns.
    EXPECT_EQ(command->OnStartPage(stranger.get()), E_NOINTERFACE);

    int alive = 0;
    std::vector<int> asked;
    // The Context is a temporary released after the call, so alive reaching 5 means the command
    // itself holds all five objects.
    EXPECT_EQ(command->OnStartPage(MakeComObject<Context>(&alive, 0, &asked).get()), S_OK);
    EXPECT_EQ(asked, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(alive, 5);
    EXPECT_EQ(command->OnEndPage(), S_OK);
    EXPECT_EQ(alive, 0);

    // The Session cannot be given: Request, Response and the Server object
    // are let go again, the Application is never asked for.
    asked.clear();
    // failAt 4 makes the Session request fail. asked stops at 4 and alive falls to 0, so the three
    // objects already taken are released.
    EXPECT_EQ(command->OnStartPage(MakeComObject<Context>(&alive, 4, &asked).get()),
              Context::kFailure);
    EXPECT_EQ(asked, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(alive, 0);
}

// -- events --

struct Heard {
    DISPID id;
    UINT args;
    // True when the second-to-last argument is a long passed by reference, through which a sink
    // can change the Status.
    bool statusByRef;
    // DISPPARAMS lists arguments in reverse, so rgvarg[0] is the last argument declared; that is
    // why this flag is called commandLast.
    bool commandLast;
};

// A sink that notes each event and answers newStatus through the Status.
ComPtr<coretest::Listener> Sink(std::vector<Heard>* log, LONG newStatus) {
    return MakeComObject<coretest::Listener>(
        DIID__ICommandEvents,
        [log, newStatus](DISPID id, LCID, WORD, DISPPARAMS* params, VARIANT*) {
            // The firing object is the first of DISPPARAMS, the Status second.
            const bool commandLast = params->cArgs >= 2 && params->rgvarg[0].vt == VT_DISPATCH;
            // Both checks require at least two arguments, so rgvarg[1] is never read beyond the
            // array.
            const bool byRef = params->cArgs >= 2 && params->rgvarg[1].vt == (VT_I4 | VT_BYREF);
            log->push_back({id, params->cArgs, byRef, commandLast});
            // With newStatus 0 the sink only listens; any other value is written through plVal,
            // and that is the value the firer returns.
            if (byRef && newStatus) *params->rgvarg[1].plVal = newStatus;
            return S_OK;
        });
}

TEST(CommandEvents, SinksAdviseUnadviseAndTheFirerSeesTheStatusTheyLeave) {
    ComPtr<ICommand> command = NewCommand();
    ComPtr<IConnectionPointContainer> container = QueryAs<IConnectionPointContainer>(command.get());
    ASSERT_TRUE(container);
    ComPtr<IConnectionPoint> point;
    ASSERT_EQ(container->FindConnectionPoint(DIID__ICommandEvents, point.put()), S_OK);
    IID iid{};
    point->GetConnectionInterface(&iid);
    EXPECT_EQ(iid, DIID__ICommandEvents);
    ComPtr<IConnectionPoint> other;
    // Only the events interface has a connection point; asking for IID_ICommand gives
    // CONNECT_E_NOCONNECTION.
    EXPECT_EQ(container->FindConnectionPoint(IID_ICommand, other.put()), CONNECT_E_NOCONNECTION);

    std::vector<Heard> first, second;
    DWORD a = 0, b = 0;
    // The Sink result is a temporary, so from here on the point's own reference keeps the sink
    // alive.
    ASSERT_EQ(point->Advise(Sink(&first, 0).get(), &a), S_OK);
    ComPtr<IEnumConnections> connections;
    ASSERT_EQ(point->EnumConnections(connections.put()), S_OK);
    CONNECTDATA data[2];
    ULONG fetched = 0;
    // Two entries are requested while only one sink is advised, so fetched must come back as
    // exactly 1.
    connections->Next(2, data, &fetched);
    EXPECT_EQ(fetched, 1u);
    EXPECT_EQ(point->Unadvise(a), S_OK);
    // A cookie that has already been unadvised is refused the second time.
    EXPECT_EQ(point->Unadvise(a), CONNECT_E_NOCONNECTION);

    // Every event through the component's firer, as its members fire them.
    web::runtime::CommandEvents events(container.get());
    ASSERT_EQ(events.Point().Advise(Sink(&first, 0).get(), &a), S_OK);
    ASSERT_EQ(events.Point().Advise(Sink(&second, qorStatusCancel).get(), &b), S_OK);
    BSTR connection("DSN=x"), user("u"), password("p");
    // The first sink leaves the Status alone and the second writes qorStatusCancel, so each of
    // these three events returns Cancel whatever Status the firer started with.
    EXPECT_EQ(events.WillConnect(&connection, &user, &password, command.get()), qorStatusCancel);
    EXPECT_EQ(events.WillExecute(BSTR("社員"), command.get()), qorStatusCancel);
    EXPECT_EQ(events.UpdateComplete(1, 0, 0, qorStatusOK, command.get()), qorStatusCancel);

    // An unconnected sink is skipped; the Status stays what the firer gave.
    ASSERT_EQ(events.Point().Unadvise(b), S_OK);
    // Only the listening sink is left, so ConnectComplete returns the ErrorsOccurred it was given,
    // and WillMove returns qorStatusOK, the Status the firer itself starts with.
    EXPECT_EQ(events.ConnectComplete(qorStatusErrorsOccurred, command.get()),
              qorStatusErrorsOccurred);
    EXPECT_EQ(events.WillMove(qorRsnMoveNext, command.get()), qorStatusOK);
    EXPECT_EQ(events.Point().Unadvise(b), CONNECT_E_NOCONNECTION);

    // first heard all five events; second heard only the three fired before its Unadvise.
    ASSERT_EQ(first.size(), 5u);
    ASSERT_EQ(second.size(), 3u);
    // Each count is the firer's own arguments plus any Status it adds: WillConnect's three
    // strings, the Status and the command make 5, WillExecute's text, Status and command make 3,
    // and ConnectComplete passes its Status directly, giving 2.
    const Heard expected[] = {{kEvWillConnect, 5, true, true},
                              {kEvWillExecute, 3, true, true},
                              {kEvUpdateComplete, 5, true, true},
                              {kEvConnectComplete, 2, true, true},
                              {kEvWillMove, 3, true, true}};
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].id, expected[i].id) << i;
        EXPECT_EQ(first[i].args, expected[i].args) << i;
        EXPECT_TRUE(first[i].statusByRef && first[i].commandLast) << i;
    }
}

// -- late binding --

TEST(CommandLateBound, EveryMemberIsReachedByNameWithItsDispid) {
    ComPtr<IDispatch> command;
    // Made through the class table with CoCreateInstance, so the names are resolved by the same
    // object scripts receive.
    ASSERT_EQ(
        CoCreateInstance(CLSID_Command, nullptr, CLSCTX_ALL, IDispatch::kIid, command.put_void()),
        S_OK);
    const std::pair<const char*, DISPID> members[] = {
        {"OnStartPage", 0x60020000},
        {"OnEndPage", 0x60020001},
        {"DBKind", 1},
        {"RDBKind", 2},
        {"Server", 3},
        {"LifeTime", 4},
        {"CommandFile", 6},
        {"CommandName", 7},
        {"CommandType", 8},
        {"CommandText", 9},
        {"CommandVisibleOnly", 10},
        {"ColumnCount", 11},
        {"ColumnName", 12},
        {"ColumnType", 13},
        {"ColumnSize", 14},
        {"ColumnScale", 15},
        {"DateFormat", 16},
        {"OptimizeNumber", 17},
        {"FetchOptions", 20},
        {"Variable", 27},
        {"GetCommandFileNames", 28},
        {"OpenCommand", 34},
        {"OpenForm", 35},
        {"OpenVariable", 36},
        {"GetForminfoPtr", 56},
        {"IDtoIndex", 58},
        {"SetVariableItem", 59},
        {"GetTableUseNum", 60},
        {"ColumnNameReal", 61},
        {"GetSelectValueNum", 62},
        {"GetSelectValue", 63},
        {"GetVariableForminfoPtr", 64},
        {"OpenVariableForm", 65},
        {"IsUserGenerate", 66},
        {"IndexToID", 67},
        {"GetVariableSelectValue", 68},
        {"MakeDefaultCondition", 72},
        {"UseConditionHistory", 76},
        {"IsExistUpdateKey", 77},
        {"NewCommand", 80},
        {"GetOutputInfoPtr", 82},
        {"GetColumnInfoPtr", 83},
        {"GetTableInfoPtr", 84},
        {"TableNum", 85},
        {"Default", 86},
        {"GetCommandInfo", 87},
        {"GetMacroFileNames", 201},
        {"Find", 48},
        {"Query2", 89},
        {"GetResultRows", 202},
    };
    for (const auto& [name, dispid] : members) {
        DISPID id = 0;
        // &name points at a single name, read as a one-element array, which is why the count
        // passed is 1.
        EXPECT_EQ(command->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), S_OK) << name;
        EXPECT_EQ(id, dispid) << name;
    }
}

TEST(CommandLateBound, AScriptOpensACommandAndReadsItsColumns) {
    Files files;
    ComPtr<IDispatch> made;
    ASSERT_EQ(
        CoCreateInstance(CLSID_Command, nullptr, CLSCTX_ALL, IDispatch::kIid, made.put_void()),
        S_OK);
    LateBound command(made);
    EXPECT_EQ(command.Put("CommandFile", TextVariant(files.commands)), S_OK);
    // -1 is VARIANT_TRUE in automation terms.
    EXPECT_EQ(command.Put("CommandVisibleOnly", LongVariant(-1)), S_OK);
    EXPECT_EQ(command.Put("CommandName", TextVariant("社員")), S_OK);
    VARIANT count, names, one, missing;
    EXPECT_EQ(command.Get("ColumnCount", &count), S_OK);
    EXPECT_EQ(count.lVal, 3);
    EXPECT_EQ(command.Call("ColumnName", {LongVariant(-1)}, &names), S_OK);
    // Index -1 returns every column name as a variant array.
    EXPECT_EQ(names.vt, VT_ARRAY | VT_VARIANT);
    EXPECT_EQ(Cell(names, 2), "入社日");
    EXPECT_EQ(command.Call("ColumnName", {LongVariant(1)}, &one), S_OK);
    EXPECT_EQ(one.bstrVal, "給与");
    // The column getters' index may be left out, or passed as omitted: every
    // column, as with -1.
    VARIANT omitted;
    // A VT_ERROR holding DISP_E_PARAMNOTFOUND is how automation marks an optional argument as
    // omitted.
    omitted.vt = VT_ERROR;
    omitted.scode = DISP_E_PARAMNOTFOUND;
    for (const char* getter :
         {"ColumnName", "ColumnType", "ColumnSize", "ColumnScale", "ColumnNameReal", "Default"}) {
        SCOPED_TRACE(getter);
        VARIANT all, leftOut, passedOmitted;
        ASSERT_EQ(command.Call(getter, {LongVariant(-1)}, &all), S_OK);
        ASSERT_EQ(command.Get(getter, &leftOut), S_OK);
        ASSERT_EQ(command.Call(getter, {omitted}, &passedOmitted), S_OK);
        for (const VARIANT* v : {&leftOut, &passedOmitted}) {
            EXPECT_EQ(v->vt, all.vt);
            LONG upper = -1;
            ASSERT_TRUE(v->vt & VT_ARRAY);
            SafeArrayGetUBound(v->parray, 1, &upper);
            // Three columns give an upper bound of 2, whichever of the three ways the index was
            // passed.
            EXPECT_EQ(upper, 2);
        }
    }
    VARIANT leftOutNames;
    ASSERT_EQ(command.Get("ColumnName", &leftOutNames), S_OK);
    EXPECT_EQ(Cell(leftOutNames, 2), "入社日");
    // The file and command names of the list members may be left out: the
    // loaded file and command answer.
    for (const char* list : {"OpenCommand", "OpenForm", "OpenVariable", "OpenVariableForm"}) {
        SCOPED_TRACE(list);
        VARIANT named, leftOut;
        // OpenCommand takes one name and the other list members take two; empty strings stand for
        // the loaded file and command.
        const HRESULT hr = std::string(list) == "OpenCommand"
                               ? command.Call(list, {TextVariant("")}, &named)
                               : command.Call(list, {TextVariant(""), TextVariant("")}, &named);
        ASSERT_EQ(hr, S_OK);
        ASSERT_EQ(command.Call(list, {}, &leftOut), S_OK);
        EXPECT_EQ(leftOut.vt, named.vt);
        // When the result is an array, the upper bound of its last dimension must be the same
        // whether the names were passed empty or left out.
        if (named.vt & VT_ARRAY) {
            LONG a = -1, b = -2;
            const UINT last = SafeArrayGetDim(named.parray);
            SafeArrayGetUBound(named.parray, last, &a);
            SafeArrayGetUBound(leftOut.parray, last, &b);
            EXPECT_EQ(a, b);
        }
    }
    // A failing member gives its message through the caller's exception.
    EXPECT_EQ(command.Put("CommandName", TextVariant("無い")), MakeHResult(0x80042720));
    // The columns are indexed 0 to 2, so index 3 is one past the end and gives kIndexOutOfRange.
    EXPECT_EQ(command.Call("ColumnName", {LongVariant(3)}, &missing),
              web::runtime::kIndexOutOfRange);
}

}  // namespace

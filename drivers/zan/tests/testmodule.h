#pragma once
// The test driver module as a test sees it: loaded by absolute path with
// dlopen, every function found by name with dlsym. A test that loads the
// module file the code under test loads shares its state, and so scripts it.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testdriver.h"
#include "zan/zan.h"

namespace zantest {

// The folder of the test driver modules, each under a driver module's name.
inline std::string ModulePath(const char* file, const char* folder = ZAN_TEST_MODULES) {
    return std::string(folder) + "/" + file;
}

class TestModule {
  public:
    explicit TestModule(const std::string& path = ModulePath("qorapio.so")) {
        handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_) ADD_FAILURE() << dlerror();
    }
    ~TestModule() {
        if (handle_) dlclose(handle_);
    }
    TestModule(const TestModule&) = delete;
    TestModule& operator=(const TestModule&) = delete;

    template <class F>
    F Get(const char* name) const {
        void* f = handle_ ? dlsym(handle_, name) : nullptr;
        if (!f) ADD_FAILURE() << "no export " << name;
        return reinterpret_cast<F>(f);
    }

  private:
    void* handle_ = nullptr;
};

// The scripting functions of a module.
struct Script {
    explicit Script(const TestModule& m)
        : reset(m.Get<ZanTestResetFn>("ZanTestReset")),
          failConnects(m.Get<ZanTestFailConnectsFn>("ZanTestFailConnects")),
          failNext(m.Get<ZanTestFailNextFn>("ZanTestFailNext")),
          answerNext(m.Get<ZanTestAnswerNextFn>("ZanTestAnswerNext")),
          answerCalls(m.Get<ZanTestAnswerCallsFn>("ZanTestAnswerCalls")),
          addColumn(m.Get<ZanTestAddColumnFn>("ZanTestAddColumn")),
          addRow(m.Get<ZanTestAddRowFn>("ZanTestAddRow")),
          repeatRows(m.Get<ZanTestRepeatRowsFn>("ZanTestRepeatRows")),
          recordCalls(m.Get<ZanTestRecordCallsFn>("ZanTestRecordCalls")),
          setRowsProcessed(m.Get<ZanTestSetRowsProcessedFn>("ZanTestSetRowsProcessed")),
          addCatalogLine(m.Get<ZanTestAddCatalogLineFn>("ZanTestAddCatalogLine")),
          setCompoundAnswer(m.Get<ZanTestSetCompoundAnswerFn>("ZanTestSetCompoundAnswer")),
          setConnectText(m.Get<ZanTestSetConnectTextFn>("ZanTestSetConnectText")),
          setCanUseSelect(m.Get<ZanTestSetCanUseSelectFn>("ZanTestSetCanUseSelect")),
          columnRecords(m.Get<ZanTestColumnRecordsFn>("ZanTestColumnRecords")),
          hold(m.Get<ZanTestHoldFn>("ZanTestHold")),
          release(m.Get<ZanTestReleaseFn>("ZanTestRelease")),
          waitHeld(m.Get<ZanTestWaitHeldFn>("ZanTestWaitHeld")),
          calls(m.Get<ZanTestCallsFn>("ZanTestCalls")) {}

    // The calls recorded since the last reset, one line each.
    std::vector<std::string> Calls() const {
        std::size_t length = 0;
        if (calls(nullptr, &length) != ZAN_AREA_OVER) return {"<none>"};
        std::string all(length, '\0');
        if (calls(all.data(), &length) != ZAN_OK) return {"<cut>"};
        all.resize(length - 1);
        std::vector<std::string> lines;
        std::size_t start = 0;
        for (std::size_t end; (end = all.find('\n', start)) != std::string::npos; start = end + 1) {
            lines.push_back(all.substr(start, end - start));
        }
        return lines;
    }
    // The column description records of the last ZanQuerySQL2.
    std::string ColumnRecords() const {
        std::size_t length = 0;
        columnRecords(nullptr, &length);
        std::string records(length, '\0');
        if (columnRecords(records.data(), &length) != ZAN_OK) return "<cut>";
        return records;
    }
    // The recorded calls of one function.
    std::vector<std::string> CallsOf(const std::string& function) const {
        std::vector<std::string> out;
        for (std::string& line : Calls()) {
            if (line.compare(0, function.size() + 1, function + '\t') == 0 || line == function) {
                out.push_back(std::move(line));
            }
        }
        return out;
    }

    ZanTestResetFn reset;
    ZanTestFailConnectsFn failConnects;
    ZanTestFailNextFn failNext;
    ZanTestAnswerNextFn answerNext;
    ZanTestAnswerCallsFn answerCalls;
    ZanTestAddColumnFn addColumn;
    ZanTestAddRowFn addRow;
    ZanTestRepeatRowsFn repeatRows;
    ZanTestRecordCallsFn recordCalls;
    ZanTestSetRowsProcessedFn setRowsProcessed;
    ZanTestAddCatalogLineFn addCatalogLine;
    ZanTestSetCompoundAnswerFn setCompoundAnswer;
    ZanTestSetConnectTextFn setConnectText;
    ZanTestSetCanUseSelectFn setCanUseSelect;
    ZanTestColumnRecordsFn columnRecords;
    ZanTestHoldFn hold;
    ZanTestReleaseFn release;
    ZanTestWaitHeldFn waitHeld;
    ZanTestCallsFn calls;
};

// The Zan functions of a module with the connect of Oracle and DB2, and its
// scripting functions.
struct Driver : Script {
    explicit Driver(const TestModule& m)
        : Script(m),
          connect(m.Get<ZanConnectFn>("ZanConnect")),
          disconnect(m.Get<ZanDisconnectFn>("ZanDisconnect")),
          error(m.Get<ZanErrorFn>("ZanError")),
          setOption(m.Get<ZanSetOptionFn>("ZanSetOption")),
          querySql(m.Get<ZanQuerySQLFn>("ZanQuerySQL")),
          fetch(m.Get<ZanFetchFn>("ZanFetch")),
          cancel(m.Get<ZanCancelFn>("ZanCancel")),
          transact(m.Get<ZanTransactFn>("ZanTransact")),
          dbInfo(m.Get<ZanDBInfoFn>("ZanDBInfo")),
          fileInfo(m.Get<ZanFileInfoFn>("ZanFileInfo")),
          commandInfo(m.Get<ZanCommandInfoFn>("ZanCommandInfo")),
          modifyCommand(m.Get<ZanModifyCommandFn>("ZanModifyCommand")) {}

    // Connects with no server text to write back; the handle, or the code.
    std::int32_t Connect(std::int32_t* handle) const {
        char server[64] = "db";
        return connect(server, sizeof server, "scott", "tiger", handle);
    }
    // The whole error text of a connection, asked for with the size it gives.
    std::string ErrorText(std::int32_t handle) const {
        std::size_t length = 0;
        if (error(handle, ZAN_ERR_GET, nullptr, &length) != ZAN_AREA_OVER) return "<none>";
        std::string text(length, '\0');
        if (error(handle, ZAN_ERR_GET, text.data(), &length) != ZAN_OK) return "<cut>";
        text.resize(length - 1);
        return text;
    }

    ZanConnectFn connect;
    ZanDisconnectFn disconnect;
    ZanErrorFn error;
    ZanSetOptionFn setOption;
    ZanQuerySQLFn querySql;
    ZanFetchFn fetch;
    ZanCancelFn cancel;
    ZanTransactFn transact;
    ZanDBInfoFn dbInfo;
    ZanFileInfoFn fileInfo;
    ZanCommandInfoFn commandInfo;
    ZanModifyCommandFn modifyCommand;
};

}  // namespace zantest

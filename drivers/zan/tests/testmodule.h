#pragma once
// The test driver module as a test sees it: loaded by absolute path with
// dlopen, every function found by name with dlsym.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "testdriver.h"
#include "zan/zan.h"

namespace zantest {

class TestModule {
  public:
    TestModule() {
        handle_ = dlopen(ZAN_TEST_DRIVER, RTLD_NOW | RTLD_LOCAL);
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

// The functions of the module.
struct Driver {
    explicit Driver(const TestModule& m)
        : connect(m.Get<ZanConnectFn>("ZanConnect")),
          disconnect(m.Get<ZanDisconnectFn>("ZanDisconnect")),
          error(m.Get<ZanErrorFn>("ZanError")),
          setOption(m.Get<ZanSetOptionFn>("ZanSetOption")),
          querySql(m.Get<ZanQuerySQLFn>("ZanQuerySQL")),
          fetch(m.Get<ZanFetchFn>("ZanFetch")),
          cancel(m.Get<ZanCancelFn>("ZanCancel")),
          transact(m.Get<ZanTransactFn>("ZanTransact")),
          dbInfo(m.Get<ZanDBInfoFn>("ZanDBInfo")),
          fileInfo(m.Get<ZanFileInfoFn>("ZanFileInfo")),
          reset(m.Get<ZanTestResetFn>("ZanTestReset")),
          failConnects(m.Get<ZanTestFailConnectsFn>("ZanTestFailConnects")),
          failNext(m.Get<ZanTestFailNextFn>("ZanTestFailNext")),
          addColumn(m.Get<ZanTestAddColumnFn>("ZanTestAddColumn")),
          addRow(m.Get<ZanTestAddRowFn>("ZanTestAddRow")),
          setRowsProcessed(m.Get<ZanTestSetRowsProcessedFn>("ZanTestSetRowsProcessed")),
          addCatalogLine(m.Get<ZanTestAddCatalogLineFn>("ZanTestAddCatalogLine")),
          setCompoundAnswer(m.Get<ZanTestSetCompoundAnswerFn>("ZanTestSetCompoundAnswer")) {}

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
    ZanTestResetFn reset;
    ZanTestFailConnectsFn failConnects;
    ZanTestFailNextFn failNext;
    ZanTestAddColumnFn addColumn;
    ZanTestAddRowFn addRow;
    ZanTestSetRowsProcessedFn setRowsProcessed;
    ZanTestAddCatalogLineFn addCatalogLine;
    ZanTestSetCompoundAnswerFn setCompoundAnswer;
};

}  // namespace zantest

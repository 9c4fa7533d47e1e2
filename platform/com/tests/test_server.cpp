// A serving library for the class-table tests.
#include "test_server.h"
#include "com/classtable.h"
#include "com/errorinfo.h"

namespace {

// Counts the CTestWidget instances of this library alone, so LiveObjects shows a client whether it
// released every widget it got through the class table.
int g_live = 0;

class CTestWidget final : public ComImpl<ITestWidget, SupportErrorInfoImpl<ITestWidget>> {
  public:
    CTestWidget() { ++g_live; }
    ~CTestWidget() override { --g_live; }
    LONG Value() override { return 42; }
    HRESULT Fail() override {
        return ReportError(ITestWidget::kIid, "Vantor.TestWidget.1", "served failure", E_ABORT);
    }
    LONG LiveObjects() override { return g_live; }
};

}  // namespace

VANTOR_COM_EXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // Only CLSID_TestWidget is served. CLSID_TestNotServed, although it is registered to this
    // library, ends here with CLASS_E_CLASSNOTAVAILABLE and a null *ppv.
    if (rclsid != CLSID_TestWidget) return CLASS_E_CLASSNOTAVAILABLE;
    return MakeComObject<ClassFactory<CTestWidget>>()->QueryInterface(riid, ppv);
}

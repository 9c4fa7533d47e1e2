#pragma once
// What the form model's tests share: the resolution of 96 dots per inch, a
// fresh element state per test, and real form objects of the command model.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/forminfo.h"
#include "core/formobject.h"
#include "core/guids.h"
#include "form/drag.h"
#include "form/element.h"
#include "form/units.h"
#include "testsupport/testing.h"

namespace formtest {

inline ComPtr<IFormObject> NewFormObject() {
    return coretest::Create<IFormObject>(CLSID_FormObject);
}
inline ComPtr<IFormInfo> NewFormInfo() {
    return coretest::Create<IFormInfo>(CLSID_FormInfo);
}

// 96 dots per inch, grid 10 pixels, no scroll, design mode.
class FormTest : public ::testing::Test {
  protected:
    void SetUp() override {
        form::SetScreenResolution(96);
        CFeBaseObject::SetScrollOrigin(CPoint());
        CFeBaseObject::SetRunMode(FALSE);
        CFeBaseObject::InitResources();
        CFeObjDrag::SetAnchor(CPoint(-1000, -1000));
        CFeObjDrag::SetLimit(CSize(10000, 10000));
        gridTenths_ = 26;  // 26 tenths -> 10 pixels at 96 dpi
        ASSERT_EQ(CFeBaseObject::SetGridSize(gridTenths_), 10);
    }
    int gridTenths_ = 0;
};

}  // namespace formtest

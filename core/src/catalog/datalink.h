#pragma once
// The data object that an owner or a table of the database tree reads the
// catalog through. The data object owns the tree (its owners, their
// tables), so the link back does not keep it alive: it reads as null once the
// data object is gone. A data object that cannot tell its lifetime is held
// by a counted reference instead.
#include "core/vantordata.h"
#include "frame/parent.h"

namespace catalog {

class DataLink {
  public:
    // Links to the object's IVantorData; null or another object unlinks.
    void Set(IDispatch* p) {
        weak_.Reset();
        strong_.reset();
        ComPtr<IVantorData> data;
        if (!p || FAILED(p->QueryInterface(IVantorData::kIid, data.put_void())) || !data) return;
        ComPtr<IParentLifetime> life;
        if (SUCCEEDED(data->QueryInterface(IParentLifetime::kIid, life.put_void())) && life) {
            weak_.Set(data.get());
        } else {
            strong_ = data;
        }
    }
    ComPtr<IVantorData> Get() const { return strong_ ? strong_ : weak_.Get(); }
    explicit operator bool() const { return strong_ || weak_; }

  private:
    frame::ParentRef<IVantorData> weak_;
    ComPtr<IVantorData> strong_;
};

}  // namespace catalog

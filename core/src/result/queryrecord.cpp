// One record held on its own, for clients: a list of texts, each a private
// copy with a modify count. Result sets keep their records themselves.
#include <string>
#include <vector>

#include "core/querydata.h"
#include "frame/object.h"
#include "frame/registry.h"

namespace {

class CQueryRecord final
    : public frame::Object<CQueryRecord, IQueryRecord, frame::ErrorInfo<IQueryRecord>> {
  public:
    static constexpr const CLSID& kClsid = CLSID_QueryRecord;
    static constexpr const char* kProgId = "TOLQ.QueryRecord.1";

#define QUERYRECORD_FIELDS(F) F(RecordKind, ULONG, 0, Plain, NoCopy)
    FRAME_FIELDS(IQueryRecord, QUERYRECORD_FIELDS)

    HRESULT AddData(const char* pszData) override {
        if (!pszData) return E_POINTER;
        values_.emplace_back(pszData);
        counts_.push_back(0);
        return S_OK;
    }
    // The address GetData gave for the old text is no longer valid.
    HRESULT SetData(LONG lIndex, const char* pszData) override {
        if (!pszData) return E_POINTER;
        if (Has(lIndex)) values_[At(lIndex)] = pszData;
        return S_OK;
    }
    // Valid until the value is replaced or the object is released.
    HRESULT GetData(LONG lIndex, const char** ppszData) override {
        if (!ppszData) return E_POINTER;
        *ppszData = Has(lIndex) ? values_[At(lIndex)].c_str() : nullptr;
        return S_OK;
    }
    HRESULT GetModifyCount(LONG lIndex, LONG* plModifyCount) override {
        if (!plModifyCount) return E_POINTER;
        *plModifyCount = Has(lIndex) ? counts_[At(lIndex)] : 0;
        return S_OK;
    }
    HRESULT IncrementModifyCount(LONG lIndex) override {
        if (Has(lIndex)) ++counts_[At(lIndex)];
        return S_OK;
    }
    HRESULT DecrementModifyCount(LONG lIndex) override {
        if (Has(lIndex)) --counts_[At(lIndex)];
        return S_OK;
    }

  private:
    bool Has(LONG i) const {
        return i >= 0 && static_cast<std::size_t>(i) < values_.size();
    }
    static std::size_t At(LONG i) {
        return static_cast<std::size_t>(i);
    }

    std::vector<std::string> values_;
    std::vector<LONG> counts_;
};

}  // namespace

FRAME_REGISTER_CLASS(CQueryRecord, "QueryRecord");

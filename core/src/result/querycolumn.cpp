// A result column: where it comes from, its type and sizes, its input
// settings and select list, and how an update treats it. The data object
// fills it once; result sets read it, and one column may serve several
// result sets (a copied result set shares its columns).
#include "core/keyinfo.h"
#include "core/querydata.h"
#include "core/selectvalue.h"
#include "frame/children.h"
#include "frame/object.h"
#include "frame/registry.h"

namespace {

class CQueryColumn final
    : public frame::Object<CQueryColumn, IQueryColumn, frame::ErrorInfo<IQueryColumn>> {
  public:
    static constexpr const CLSID& kClsid = CLSID_QueryColumn;
    static constexpr const char* kProgId = "TOLQ.QueryColumn.1";

#define QUERYCOLUMN_FIELDS(F)                                        \
    F(ID, ULONG, 0, Plain, NoCopy)                                   \
    F(OwnerName, BSTR, {}, Plain, NoCopy)                            \
    F(TableName, BSTR, {}, Plain, NoCopy)                            \
    F(ColumnName, BSTR, {}, Plain, NoCopy)                           \
    F(ColumnItem, BSTR, {}, Plain, NoCopy)                           \
    F(Length, LONG, 0, Plain, NoCopy)                                \
    F(DispLength, LONG, 0, Plain, NoCopy)                            \
    F(Type, SHORT, 0, Plain, NoCopy)                                 \
    F(DataType, DATA_TYPE, TYPE_UNKNOWN, Plain, NoCopy)              \
    F(Scale, SHORT, 0, Plain, NoCopy)                                \
    F(Null, SHORT, 0, Plain, NoCopy)                                 \
    F(IME, SHORT, 0, Plain, NoCopy)                                  \
    F(UpdateKey, LONG, 0, Plain, NoCopy)                             \
    F(UpdateOperator, SHORT, 0, Plain, NoCopy)                       \
    F(UpdateValue, BSTR, {}, Plain, NoCopy)                          \
    F(InputKind, INPUT_DATA_KIND, INPUT_KIND_ALL, Plain, NoCopy)     \
    F(InputRule, INPUT_DATA_RULE, INPUT_RULE_BETWEEN, Plain, NoCopy) \
    F(InputMin, LONG, 0, Plain, NoCopy)                              \
    F(InputMax, LONG, 0, Plain, NoCopy)                              \
    F(Default, BSTR, {}, Plain, NoCopy)                              \
    F(ColumnWidth, SHORT, 0, Plain, NoCopy)                          \
    F(LastError, INT, 0, Plain, NoCopy)
    FRAME_FIELDS(IQueryColumn, QUERYCOLUMN_FIELDS)

    // The column keeps its own index, key and foreign key: a new value is
    // copied into the object it holds, which it hands out with a reference
    // for the caller.
    FRAME_HELD_COPY(Index, IIndexInfo, CLSID_IndexInfo, CopyInto)
    FRAME_HELD_COPY(Key, IKeyInfo, CLSID_KeyInfo, CopyInto)
    FRAME_HELD_COPY(ForeignKey, IForeignKeyInfo, CLSID_ForeignKeyInfo, CopyInto)

    HRESULT AddSelectValue(const BSTR& bstrSelect, const BSTR& bstrValue, LONG fState,
                           LONG* pfRet) override {
        if (!pfRet) return E_POINTER;
        *pfRet = 0;
        ComPtr<ISelectValue> entry;
        if (FAILED(frame::CreateChild(CLSID_SelectValue, &entry)) || !entry) return S_OK;
        entry->put_SelectText(bstrSelect);
        entry->put_SelectValue(bstrValue);
        entry->put_SelectState(fState);
        if (m_SelectValues.Add(entry.get()) >= 0) *pfRet = 1;
        return S_OK;
    }

    // -1 empties the list.
    HRESULT RemoveSelectValue(LONG lPos, LONG* pfRet) override {
        if (!pfRet) return E_POINTER;
        if (lPos == -1) {
            m_SelectValues.RemoveAll();
            *pfRet = 1;
            return S_OK;
        }
        frame::ListDelete(m_SelectValues, lPos, pfRet);
        return S_OK;
    }

    HRESULT GetSelectValueNum(LONG* plRet) override {
        return frame::ListCount(m_SelectValues, plRet);
    }
    HRESULT GetSelectValue(LONG lIndex, IDispatch** ppDispatch) override {
        return frame::ListGet(m_SelectValues, lIndex, ppDispatch);
    }

    // The text shown for a stored value: the select text of the first entry
    // with that value, else the value itself.
    HRESULT GetReplaceText(const BSTR& bstrValue, BSTR* pbstrText) override {
        if (!pbstrText) return E_POINTER;
        if (ISelectValue* entry = Find(bstrValue)) return entry->get_SelectText(pbstrText);
        *pbstrText = bstrValue;
        return S_OK;
    }

    // Whether the value is in the list; the text is the value either way.
    HRESULT GetReplaceTextExist(const BSTR& bstrValue, BSTR* pbstrText, LONG* pfRet) override {
        if (!pbstrText || !pfRet) return E_POINTER;
        *pfRet = 0;
        if (ISelectValue* entry = Find(bstrValue)) {
            *pfRet = 1;
            return entry->get_SelectValue(pbstrText);
        }
        *pbstrText = bstrValue;
        return S_OK;
    }

  private:
    // The first entry whose value equals value exactly.
    ISelectValue* Find(const BSTR& value) const {
        for (ISelectValue* entry : m_SelectValues) {
            BSTR entryValue;
            entry->get_SelectValue(&entryValue);
            if (VarBstrCmp(entryValue, value, LOCALE_USER_DEFAULT, 0) == VARCMP_EQ) return entry;
        }
        return nullptr;
    }

    CComPtrArray<ISelectValue> m_SelectValues;
};

}  // namespace

FRAME_REGISTER_CLASS(CQueryColumn, "QueryColumn");

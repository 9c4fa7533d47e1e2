// Condition lines of a column and the select values offered for their
// variables.
#include "core/columncondition.h"

#include "core/selectvalue.h"
#include "frame/children.h"
#include "frame/object.h"
#include "frame/registry.h"

namespace {

// The smallest stored select value: two null strings and the state.
constexpr ULONG kMinSelectValueBytes = 12;

// One select value: a display text, a value and a state, all three kept in the stream record.
class CSelectValue final
    : public frame::Object<CSelectValue, ISelectValue, frame::ErrorInfo<ISelectValue>,
                           frame::PersistStorageOf<CSelectValue>,
                           frame::PersistStreamOf<CSelectValue>> {
  public:
    static constexpr const CLSID& kClsid = CLSID_SelectValue;
    static constexpr const char* kProgId = "TOLQ.SelectValue.1";

#define SELECTVALUE_FIELDS(F)             \
    F(SelectText, BSTR, {}, Dirty, Copy)  \
    F(SelectValue, BSTR, {}, Dirty, Copy) \
    F(SelectState, LONG, 0, Dirty, Copy)  \
    F(FileVersion, SHORT, 0x0800, Plain, NoCopy)
    // FileVersion is the only field that is not part of the stream record.
    FRAME_FIELDS(ISelectValue, SELECTVALUE_FIELDS)

    static std::span<const frame::Item<CSelectValue>> StreamRecord() {
        using C = CSelectValue;
        static constexpr frame::Item<C> record[] = {
            frame::Field<&C::m_SelectText>(),
            frame::Field<&C::m_SelectValue>(),
            frame::Field<&C::m_SelectState>(),
        };
        return record;
    }
    // The record has no version gates.
    SHORT LoadVersion() {
        // Every field in the record is read whatever version the data carries.
        return frame::kNewest;
    }
};

// One condition line of a column. It keeps the connector, parentheses, operator and parameter, the
// variable flags, the kind, and the list of select values offered when the condition is a
// variable.
class CColumnCondition final
    : public frame::Object<CColumnCondition, IColumnCondition, frame::ErrorInfo<IColumnCondition>,
                           frame::PersistStorageOf<CColumnCondition>,
                           frame::Events<CColumnCondition, DIID__IColumnConditionEvents>,
                           frame::PersistStreamOf<CColumnCondition>> {
  public:
    static constexpr const CLSID& kClsid = CLSID_ColumnCondition;
    static constexpr const char* kProgId = "TOLQ.ColumnCondition.1";

// VariableID starts at kNoVariableId, and DynamicCommand starts as an empty string, not as a null
// one.
#define COLUMNCONDITION_FIELDS(F)                                    \
    F(AndOr, SHORT, 0, Modify, Copy)                                 \
    F(Parenthesis1, SHORT, 0, Modify, Copy)                          \
    F(Parenthesis2, SHORT, 0, Modify, Copy)                          \
    F(Operator, SHORT, 0, Modify, Copy)                              \
    F(OperatorParam, BSTR, {}, Modify, Copy)                         \
    F(Reference, LONG, 0, Modify, Copy)                              \
    F(Variable, LONG, 0, Modify, Copy)                               \
    F(VariableID, ULONG, kNoVariableId, Modify, Copy)                \
    F(FileVersion, SHORT, 0x0700, Plain, NoCopy)                     \
    F(ConditionKind, CONDITION_KIND, CONDITION_NORMAL, Custom, Copy) \
    F(SubQueryAny, LONG, 0, Plain, Copy)                             \
    F(LastCondition, BSTR, {}, Plain, NoCopy)                        \
    F(DynamicCommand, BSTR, BSTR(""), Plain, Copy)
    FRAME_FIELDS(IColumnCondition, COLUMNCONDITION_FIELDS)

    CComPtrArray<ISelectValue> m_SelectValues;

    // The kind also decides whether the parameter is a column reference.
    HRESULT get_ConditionKind(CONDITION_KIND* pVal) override {
        return frame::CopyOut(m_ConditionKind, pVal);
    }
    HRESULT put_ConditionKind(CONDITION_KIND kind) override {
        m_ConditionKind = kind;
        // Reference follows the kind: 1 only for CONDITION_REFERENCE and 0 for any other kind.
        // This setter does not mark the condition dirty.
        m_Reference = kind == CONDITION_REFERENCE ? 1 : 0;
        return S_OK;
    }

    HRESULT SetDirty(LONG fDirty) override {
        m_fDirty = fDirty;
        // The flag is also passed to every select value, so clearing it here clears it for the
        // whole subtree.
        frame::SetDirtyAll(m_SelectValues, fDirty);
        return S_OK;
    }
    bool ChildrenDirty() {
        return frame::AnyDirty(m_SelectValues);
    }

    HRESULT AddSelectValue(IDispatch* pDispatch, LONG* plIndex) override {
        // The condition becomes dirty only when ListAdd reports that an item was added.
        if (frame::ListAdd(m_SelectValues, pDispatch, plIndex)) m_fDirty = TRUE;
        return S_OK;
    }
    HRESULT DeleteSelectValue(LONG lIndex, LONG* pfRet) override {
        if (frame::ListDelete(m_SelectValues, lIndex, pfRet)) m_fDirty = TRUE;
        return S_OK;
    }
    HRESULT DeleteAllSelectValues() override {
        m_SelectValues.RemoveAll();
        // Marked dirty even when the list was already empty.
        m_fDirty = TRUE;
        return S_OK;
    }
    HRESULT GetSelectValueNum(LONG* plSelectValueNum) override {
        return frame::ListCount(m_SelectValues, plSelectValueNum);
    }
    HRESULT GetSelectValue(LONG lIndex, IDispatch** ppDispatch) override {
        return frame::ListGet(m_SelectValues, lIndex, ppDispatch);
    }

    // The fields, then a copy of each of the source's select values appended
    // after those already held.
    LONG DuplicateFrom(IColumnCondition* source) {
        // The fields are copied first, and the source's select values are then appended, so values
        // this condition already holds stay in front of the copies. The answer is always 1.
        DuplicateFields(source);
        LONG count = 0;
        source->GetSelectValueNum(&count);
        frame::AppendCopies(
            CLSID_SelectValue, count,
            [&](LONG i, IDispatch** pp) { source->GetSelectValue(i, pp); }, m_SelectValues);
        return 1;
    }

    static std::span<const frame::Item<CColumnCondition>> StreamRecord() {
        using C = CColumnCondition;
        // Items are read and written in this order. An item with a version is only read from data
        // at least that new, so older data keeps the default. ApplyReferenceRule comes after
        // m_Reference and before m_ConditionKind. For old data the kind field is then not read,
        // and the kind derived from the flag is what remains.
        static constexpr frame::Item<C> record[] = {
            frame::Field<&C::m_AndOr>(),
            frame::Field<&C::m_Parenthesis1>(),
            frame::Field<&C::m_Parenthesis2>(),
            frame::Field<&C::m_Operator>(),
            frame::Field<&C::m_OperatorParam>(),
            frame::Field<&C::m_Reference>(),
            frame::Field<&C::m_Variable>(),
            frame::Field<&C::m_VariableID>(kConditionVariableIdVersion),
            frame::Custom<&C::LoadSelectValues, &C::SaveSelectValues>(
                kConditionSelectValuesVersion),
            frame::Custom<&C::ApplyReferenceRule, &C::Nothing>(),
            frame::Field<&C::m_ConditionKind>(kConditionKindVersion),
            frame::Field<&C::m_SubQueryAny>(kConditionKindVersion),
            frame::Field<&C::m_DynamicCommand>(kConditionDynamicCommandVersion),
        };
        return record;
    }
    // "Contents" holds the count only; the select values have storages of
    // their own ("SelectValue1", ...).
    static std::span<const frame::Item<CColumnCondition>> StorageRecord() {
        using C = CColumnCondition;
        // Same order as the stream record up to the count of select values; the values themselves
        // are loaded by LoadChildren from child storages.
        static constexpr frame::Item<C> record[] = {
            frame::Field<&C::m_AndOr>(),
            frame::Field<&C::m_Parenthesis1>(),
            frame::Field<&C::m_Parenthesis2>(),
            frame::Field<&C::m_Operator>(),
            frame::Field<&C::m_OperatorParam>(),
            frame::Field<&C::m_Reference>(),
            frame::Field<&C::m_Variable>(),
            frame::Field<&C::m_VariableID>(kConditionVariableIdVersion),
            frame::Custom<&C::LoadCount, &C::SaveCount>(kConditionSelectValuesVersion),
            frame::Custom<&C::ApplyReferenceRule, &C::Nothing>(),
        };
        return record;
    }

    HRESULT LoadSelectValues(const frame::IoContext& ctx) {
        // Select values are stored only for variable conditions. m_Variable has already been read
        // at this point because it comes earlier in the record. kMinSelectValueBytes sets the
        // smallest size each stored child can take.
        if (!m_Variable) return S_OK;
        return frame::LoadCountedChildren(CLSID_SelectValue, ctx.version, ctx.stm,
                                          kMinSelectValueBytes, m_SelectValues);
    }
    HRESULT SaveSelectValues(const frame::IoContext& ctx) {
        if (!m_Variable) return S_OK;
        return frame::SaveCountedChildren(m_SelectValues, ctx.stm, ctx.clearDirty);
    }
    // Data from before the condition kind was stored: a reference condition
    // is known by its Reference flag.
    HRESULT ApplyReferenceRule(const frame::IoContext& ctx) {
        if (ctx.version < kConditionKindVersion && m_Reference) {
            m_ConditionKind = CONDITION_REFERENCE;
        }
        return S_OK;
    }
    HRESULT Nothing(const frame::IoContext&) {
        return S_OK;
    }

    HRESULT LoadCount(const frame::IoContext& ctx) {
        // Reset first, so that a condition that is not a variable announces no children and
        // LoadChildren reads none.
        m_storedCount = 0;
        if (!m_Variable) return S_OK;
        return frame::ReadCount(ctx.stm, 0, &m_storedCount);
    }
    HRESULT SaveCount(const frame::IoContext& ctx) {
        if (!m_Variable) return S_OK;
        return frame::WriteInt(ctx.stm, m_SelectValues.GetSize());
    }
    HRESULT LoadChildren(IStorage* stg, SHORT version) {
        // Child storages are numbered from 1 (i = 0 reads "SelectValue1"). The first failure stops
        // the loop, and the values already added stay in the list.
        for (LONG i = 0; i < m_storedCount; ++i) {
            ComPtr<ISelectValue> item;
            HRESULT hr = frame::LoadChildFromStorage(CLSID_SelectValue, version, stg,
                                                     frame::ChildName("SelectValue", i + 1), &item);
            if (FAILED(hr)) return hr;
            m_SelectValues.Add(item.get());
        }
        return S_OK;
    }
    HRESULT SaveChildren(IStorage* stg, BOOL sameAsLoad) {
        // Writes nothing for a non-variable condition, in step with SaveCount, which then writes
        // no count either.
        if (!m_Variable) return S_OK;
        LONG number = 0;
        for (ISelectValue* item : m_SelectValues) {
            HRESULT hr = frame::SaveChildToStorage(
                item, stg, frame::ChildName("SelectValue", ++number), sameAsLoad);
            if (FAILED(hr)) return hr;
        }
        return S_OK;
    }

  private:
    // Filled by LoadCount and read only by LoadChildren, so LoadCount must run before
    // LoadChildren.
    LONG m_storedCount = 0;  // select values the storage form announces
};

}  // namespace

// Registers both classes under their names so the frame can create them by class id.
FRAME_REGISTER_CLASS(CSelectValue, "SelectValue");
FRAME_REGISTER_CLASS(CColumnCondition, "ColumnCondition");

// A column: catalog identity and type, display and input settings, the
// column's query setting, condition lines and select values. Written in the
// stream form only; the storage form of older files is read, never written.
#include "core/columninfo.h"

#include <typeinfo>

#include "catalog/columnview.h"
#include "core/columncondition.h"
#include "core/columnsetting.h"
#include "core/commandinfo.h"
#include "core/keyinfo.h"
#include "core/selectvalue.h"
#include "frame/children.h"
#include "frame/object.h"
#include "frame/parent.h"
#include "frame/registry.h"

namespace {

// The smallest stored condition (four shorts, a null string, two longs) and
// select value (two null strings and a long): counts that the rest of the
// stream cannot hold are refused before anything is created.
constexpr ULONG kMinConditionBytes = 20;
// The per-item floor for select values, passed to LoadCountedChildren; conditions pass their own
// floor to ReadCount in LoadConditions, while the storage form passes 0.
constexpr ULONG kMinSelectValueBytes = 12;

// The command's next variable number, handed to a condition that has none
// yet; the command's counter moves on.
void NumberVariable(ICommandInfo* command, IColumnCondition* condition) {
    ULONG next = 0;
    // When the command cannot report its counter, neither the condition nor the counter changes.
    if (FAILED(command->get_VariableID(&next))) return;
    condition->put_VariableID(next);
    // The counter moves on only after the number is handed out, so no two conditions share one: a
    // counter of 5 gives the condition 5 and leaves 6.
    command->put_VariableID(next + 1);
}

// Used by Compare for each of its four texts; equal only when BstrCmpOrdinal reports 0.
bool SameText(const BSTR& a, const BSTR& b) {
    return BstrCmpOrdinal(a, b) == 0;
}

// The IColumnInfo object. It loads from either the storage form or the stream form but saves only
// the stream form. It holds a setting, conditions and select values as child objects whose dirty
// flags SetDirty and ChildrenDirty handle together with its own.
class CColumnInfo final
    : public frame::Object<CColumnInfo, IColumnInfo, frame::ErrorInfo<IColumnInfo>,
                           frame::PersistStorageOf<CColumnInfo>,
                           frame::PersistStreamOf<CColumnInfo>> {
  public:
    static constexpr const CLSID& kClsid = CLSID_ColumnInfo;
    static constexpr const char* kProgId = "TOLQ.ColumnInfo.1";
    // Columns are saved in the stream form only.
    static constexpr bool kStorageReadOnly = true;

    // When the setting cannot be created, m_Setting stays empty. DeleteSetting, SetDirty and
    // ChildrenDirty then skip it, and LoadSetting and SaveSetting return E_POINTER.
    CColumnInfo() { frame::CreateChild(CLSID_ColumnSetting, &m_Setting); }

// Each entry gives a property's name, type and initial value, then two flags passed to
// FRAME_FIELDS. DuplicateFrom reads the NoCopy properties ColumnSetting, DynamicCommand,
// ColumnWidth and Ketakugiri from the source by hand at its end; FileVersion, also NoCopy, is not
// read there.
#define COLUMNINFO_FIELDS(F)                                       \
    F(ID, ULONG, 0, Plain, Copy)                                   \
    F(OwnerName, BSTR, {}, Dirty, Copy)                            \
    F(TableName, BSTR, {}, Plain, Copy)                            \
    F(ColumnName, BSTR, {}, Plain, Copy)                           \
    F(Explanation, BSTR, {}, Plain, Copy)                          \
    F(ColumnItem, BSTR, {}, Plain, Copy)                           \
    F(Display, LONG, 1, Plain, Copy)                               \
    F(Type, SHORT, 0, Plain, Copy)                                 \
    F(DataType, DATA_TYPE, TYPE_UNKNOWN, Plain, Copy)              \
    F(Length, LONG, 0, Plain, Copy)                                \
    F(Scale, SHORT, 0, Plain, Copy)                                \
    F(Null, SHORT, 0, Plain, Copy)                                 \
    F(DispLength, LONG, 0, Plain, Copy)                            \
    F(UpdateKey, LONG, 0, Plain, Copy)                             \
    F(UpdateOperator, SHORT, 0, Plain, Copy)                       \
    F(UpdateValue, BSTR, {}, Plain, Copy)                          \
    F(IME, SHORT, 0, Plain, Copy)                                  \
    F(FileVersion, SHORT, 0x0800, Plain, NoCopy)                   \
    F(InputKind, INPUT_DATA_KIND, INPUT_KIND_ALL, Plain, Copy)     \
    F(InputRule, INPUT_DATA_RULE, INPUT_RULE_BETWEEN, Plain, Copy) \
    F(InputMin, LONG, 0, Plain, Copy)                              \
    F(InputMax, LONG, 0, Plain, Copy)                              \
    F(Default, BSTR, {}, Plain, Copy)                              \
    F(ColumnSetting, BSTR, {}, Plain, NoCopy)                      \
    F(DynamicCommand, BSTR, BSTR(""), Plain, NoCopy)               \
    F(ColumnWidth, SHORT, -1, Dirty, NoCopy)                       \
    F(Ketakugiri, LONG, 0, Dirty, NoCopy)
    FRAME_FIELDS(IColumnInfo, COLUMNINFO_FIELDS)

    ComPtr<IColumnSetting> m_Setting;
    // Kept in the order they were added; that position is the index AddCondition reports and
    // GetCondition and DeleteCondition take.
    CComPtrArray<IColumnCondition> m_Conditions;

    // The view points into this object's members, so it follows later changes to them and is valid
    // only while the column lives. Display and dataType are copied at the time of the call.
    void FillView(ColumnView& view) {
        view.owner = &m_OwnerName;
        view.table = &m_TableName;
        view.column = &m_ColumnName;
        view.columnItem = &m_ColumnItem;
        view.columnSetting = &m_ColumnSetting;
        view.explanation = &m_Explanation;
        view.display = m_Display;
        view.dataType = m_DataType;
        view.setting = m_Setting.get();
        view.conditions = &m_Conditions;
    }
    // Held and indexed like the conditions, but AddSelectValue gives them no variable numbers.
    CComPtrArray<ISelectValue> m_SelectValues;
    // The command the column belongs to. The command owns its columns, so
    // the link back does not keep it alive.
    frame::ParentRef<ICommandInfo> m_CommandInfo;

    // Key objects: the column keeps its own copy of what it is given.
    FRAME_HELD_COPY(Index, IIndexInfo, CLSID_IndexInfo, TakeCopy)
    FRAME_HELD_COPY(Key, IKeyInfo, CLSID_KeyInfo, TakeCopy)
    FRAME_HELD_COPY(ForeignKey, IForeignKeyInfo, CLSID_ForeignKeyInfo, TakeCopy)
    HRESULT get_CommandInfo(IDispatch** pVal) override {
        return frame::GiveOut(m_CommandInfo.Get().get(), pVal);
    }
    HRESULT put_CommandInfo(IDispatch* newVal) override {
        ComPtr<ICommandInfo> command;
        // A null argument, or one that does not expose ICommandInfo, stores an empty link instead
        // of failing.
        if (newVal) newVal->QueryInterface(ICommandInfo::kIid, command.put_void());
        m_CommandInfo.Set(command.get());
        return S_OK;
    }

    // Every property of the setting is reset to 0 or an empty text, so a setting kept from before
    // looks like a fresh one.
    HRESULT DeleteSetting() override {
        if (IColumnSetting* s = m_Setting.get()) {
            s->put_AndOr(0);
            s->put_Sort(0);
            s->put_Operator(0);
            s->put_OperatorParam(BSTR(""));
            s->put_Function(0);
            s->put_Distinct(0);
            s->put_Group(0);
            s->put_GroupItem(BSTR(""));
            s->put_GroupFunction(0);
            s->put_GroupOperator(0);
            s->put_GroupOperatorParam(BSTR(""));
            s->put_Parenthesis1(0);
            s->put_Parenthesis2(0);
            s->put_Reference(0);
        }
        // Set even when there is no setting object to reset.
        m_fDirty = TRUE;
        return S_OK;
    }
    HRESULT GetSetting(IDispatch** ppDispatch) override {
        return frame::GiveOut(m_Setting.get(), ppDispatch);
    }

    HRESULT AddCondition(IDispatch* pDispatch, LONG* plIndex) override {
        // -1 is what the caller sees for an unusable argument. The call still returns S_OK and
        // adds nothing.
        if (plIndex) *plIndex = -1;
        ComPtr<IColumnCondition> condition;
        if (!pDispatch ||
            FAILED(pDispatch->QueryInterface(IColumnCondition::kIid, condition.put_void())) ||
            !condition) {
            return S_OK;
        }
        LONG variable = 0;
        ULONG id = 0;
        condition->get_Variable(&variable);
        condition->get_VariableID(&id);
        // Only a variable condition that has no number yet takes one; a condition that already has
        // a number keeps it. Without a command, the condition keeps kNoVariableId.
        if (variable != 0 && id == kNoVariableId) {
            if (ComPtr<ICommandInfo> command = m_CommandInfo.Get()) {
                NumberVariable(command.get(), condition.get());
            }
        }
        LONG index = m_Conditions.Add(condition.get());
        if (plIndex) *plIndex = index;
        m_fDirty = TRUE;
        return S_OK;
    }
    HRESULT DeleteCondition(LONG lIndex, LONG* pfRet) override {
        // The column becomes dirty only when ListDelete reports that it removed an item; an index
        // out of range changes nothing.
        if (frame::ListDelete(m_Conditions, lIndex, pfRet)) m_fDirty = TRUE;
        return S_OK;
    }
    HRESULT DeleteAllConditions() override {
        // Marked dirty even when there was nothing to remove.
        m_Conditions.RemoveAll();
        m_fDirty = TRUE;
        return S_OK;
    }
    HRESULT GetConditionNum(LONG* plConditionNum) override {
        return frame::ListCount(m_Conditions, plConditionNum);
    }
    HRESULT GetCondition(LONG lIndex, IDispatch** ppDispatch) override {
        return frame::ListGet(m_Conditions, lIndex, ppDispatch);
    }

    // Pushes the flag down to the setting, each condition and each select value; ChildrenDirty
    // reads those same children back.
    HRESULT SetDirty(LONG fDirty) override {
        m_fDirty = fDirty;
        if (m_Setting) m_Setting->SetDirty(fDirty);
        frame::SetDirtyAll(m_Conditions, fDirty);
        frame::SetDirtyAll(m_SelectValues, fDirty);
        return S_OK;
    }
    // True when the setting's IsDirty returns S_OK, or when any condition or select value is
    // dirty; the column's own m_fDirty is not consulted here.
    bool ChildrenDirty() {
        if (m_Setting) {
            ComPtr<IPersistStream> persist;
            if (SUCCEEDED(m_Setting.As(&persist)) && persist->IsDirty() == S_OK) return true;
        }
        return frame::AnyDirty(m_Conditions) || frame::AnyDirty(m_SelectValues);
    }

    HRESULT AddSelectValue(IDispatch* pDispatch, LONG* plIndex) override {
        if (frame::ListAdd(m_SelectValues, pDispatch, plIndex)) m_fDirty = TRUE;
        return S_OK;
    }
    HRESULT DeleteSelectValue(LONG lIndex, LONG* pfRet) override {
        if (frame::ListDelete(m_SelectValues, lIndex, pfRet)) m_fDirty = TRUE;
        return S_OK;
    }
    HRESULT DeleteAllSelectValues() override {
        m_SelectValues.RemoveAll();
        m_fDirty = TRUE;
        return S_OK;
    }
    HRESULT GetSelectValueNum(LONG* plSelectValueNum) override {
        return frame::ListCount(m_SelectValues, plSelectValueNum);
    }
    HRESULT GetSelectValue(LONG lIndex, IDispatch** ppDispatch) override {
        return frame::ListGet(m_SelectValues, lIndex, ppDispatch);
    }

    // 0 when the other column has the same item, name, owner, table, length,
    // null flag, scale, type and digit grouping; texts compare exactly.
    HRESULT Compare(IDispatch* pDispatch, LONG* pfRet) override {
        // E_POINTER comes back only for a null result pointer. Every other case returns S_OK, with
        // 1 for a mismatch or for an argument that is not a column.
        if (!pfRet) return E_POINTER;
        *pfRet = 1;
        ComPtr<IColumnInfo> other;
        if (!pDispatch || FAILED(pDispatch->QueryInterface(IColumnInfo::kIid, other.put_void())) ||
            !other) {
            return S_OK;
        }
        // One text buffer serves all four reads, and the first mismatch returns. Two columns that
        // agree on every text but have lengths 10 and 12 stop at the length, before null, scale,
        // type and Ketakugiri are read.
        BSTR text;
        other->get_ColumnItem(&text);
        if (!SameText(text, m_ColumnItem)) return S_OK;
        other->get_ColumnName(&text);
        if (!SameText(text, m_ColumnName)) return S_OK;
        other->get_OwnerName(&text);
        if (!SameText(text, m_OwnerName)) return S_OK;
        other->get_TableName(&text);
        if (!SameText(text, m_TableName)) return S_OK;
        LONG length = 0;
        SHORT null = 0, scale = 0, type = 0;
        LONG grouping = 0;
        other->get_Length(&length);
        if (length != m_Length) return S_OK;
        other->get_Null(&null);
        if (null != m_Null) return S_OK;
        other->get_Scale(&scale);
        if (scale != m_Scale) return S_OK;
        other->get_Type(&type);
        if (type != m_Type) return S_OK;
        other->get_Ketakugiri(&grouping);
        if (grouping != m_Ketakugiri) return S_OK;
        *pfRet = 0;
        return S_OK;
    }

    // The fields, the key objects and the command the source has, then copies
    // of its setting, conditions and select values (appended after those
    // already held). The result is that of the last nested copy.
    LONG DuplicateFrom(IColumnInfo* source) {
        DuplicateFields(source);
        ComPtr<IDispatch> object;
        // Each key object is passed on only when the source has one, so a source without an index
        // leaves this column's index as it was.
        if (SUCCEEDED(source->get_Index(object.put())) && object) put_Index(object.get());
        if (SUCCEEDED(source->get_Key(object.put())) && object) put_Key(object.get());
        if (SUCCEEDED(source->get_ForeignKey(object.put())) && object) {
            put_ForeignKey(object.get());
        }
        // With the link copied, the duplicate's later AddCondition calls draw variable numbers
        // from the same command's counter.
        if (SUCCEEDED(source->get_CommandInfo(object.put())) && object) {
            put_CommandInfo(object.get());
        }
        // Every nested Duplicate overwrites this value. A source with no setting, conditions or
        // select values gives 1.
        LONG result = 1;
        if (SUCCEEDED(source->GetSetting(object.put())) && m_Setting) {
            m_Setting->Duplicate(object.get(), &result);
        }
        LONG count = 0;
        source->GetConditionNum(&count);
        for (LONG i = 0; i < count; ++i) {
            source->GetCondition(i, object.put());
            ComPtr<IColumnCondition> copy;
            // When a copy cannot be created, that item is skipped without notice, so the duplicate
            // can hold fewer conditions than the source.
            if (FAILED(frame::CreateChild(CLSID_ColumnCondition, &copy))) continue;
            copy->Duplicate(object.get(), &result);
            m_Conditions.Add(copy.get());
        }
        count = 0;
        source->GetSelectValueNum(&count);
        for (LONG i = 0; i < count; ++i) {
            source->GetSelectValue(i, object.put());
            ComPtr<ISelectValue> copy;
            if (FAILED(frame::CreateChild(CLSID_SelectValue, &copy))) continue;
            copy->Duplicate(object.get(), &result);
            m_SelectValues.Add(copy.get());
        }
        // The four NoCopy properties are read straight into the members, last of all.
        source->get_ColumnSetting(&m_ColumnSetting);
        source->get_ColumnWidth(&m_ColumnWidth);
        source->get_DynamicCommand(&m_DynamicCommand);
        source->get_Ketakugiri(&m_Ketakugiri);
        return result;
    }

    // -- stored forms --

    static std::span<const frame::Item<CColumnInfo>> StreamRecord() {
        using C = CColumnInfo;
        // The order of entries is the order of the stream, so moving or inserting one misreads
        // saved data. ExplanationFromName sits right after the explanation, so an empty stored
        // explanation takes the column name read just before it.
        static constexpr frame::Item<C> record[] = {
            frame::Field<&C::m_ID>(),
            frame::Field<&C::m_OwnerName>(),
            frame::Field<&C::m_TableName>(),
            frame::Field<&C::m_ColumnName>(),
            frame::Field<&C::m_Explanation>(),
            frame::LoadStep<&C::ExplanationFromName>(),
            frame::Field<&C::m_ColumnItem>(),
            frame::Field<&C::m_Display>(),
            frame::Field<&C::m_Type>(),
            frame::Field<&C::m_DataType>(),
            frame::Field<&C::m_Length>(),
            frame::Field<&C::m_Scale>(),
            frame::Field<&C::m_Null>(),
            frame::Field<&C::m_DispLength>(),
            frame::Field<&C::m_UpdateKey>(),
            frame::Field<&C::m_UpdateOperator>(),
            frame::Field<&C::m_UpdateValue>(),
            frame::Field<&C::m_IME>(),
            frame::Custom<&C::LoadSetting, &C::SaveSetting>(),
            frame::Custom<&C::LoadConditions, &C::SaveConditions>(),
            frame::Custom<&C::LoadSelectValues, &C::SaveSelectValues>(kColumnSelectValuesVersion),
            frame::Field<&C::m_InputKind>(kColumnInputRulesVersion),
            frame::Field<&C::m_InputRule>(kColumnInputRulesVersion),
            frame::Field<&C::m_InputMin>(kColumnInputRulesVersion),
            frame::Field<&C::m_InputMax>(kColumnInputRulesVersion),
            frame::Field<&C::m_Default>(kColumnInputRulesVersion),
            frame::LoadStep<&C::EmptyDynamicCommand>(kColumnDynamicCommandVersion),
            frame::Field<&C::m_DynamicCommand>(kColumnDynamicCommandVersion),
            frame::Field<&C::m_ColumnWidth>(kColumnDynamicCommandVersion),
            frame::Field<&C::m_Ketakugiri>(kColumnKetakugiriVersion),
        };
        return record;
    }

    // Items 1 to 17 of both forms.
    static std::span<const frame::Item<CColumnInfo>> HeadRecord() {
        // The 17 fields plus the ExplanationFromName step make 18 entries, ending at m_IME. The
        // count must change if an entry is inserted before m_IME.
        return StreamRecord().first(18);
    }

    HRESULT ExplanationFromName(const frame::IoContext&) {
        if (m_Explanation.empty()) m_Explanation = m_ColumnName;
        return S_OK;
    }
    // Sets the command to an empty text just before its stored value is read under the same
    // version.
    HRESULT EmptyDynamicCommand(const frame::IoContext&) {
        m_DynamicCommand = BSTR("");
        return S_OK;
    }

    // The setting reads its own part of the column's stream in place. A missing setting object
    // gives E_POINTER and stops the load.
    HRESULT LoadSetting(const frame::IoContext& ctx) {
        ComPtr<IPersistStream> persist;
        HRESULT hr = m_Setting ? m_Setting.As(&persist) : E_POINTER;
        if (FAILED(hr)) return hr;
        return persist->Load(ctx.stm);
    }
    HRESULT SaveSetting(const frame::IoContext& ctx) {
        if (!m_Setting) return E_POINTER;
        return frame::SaveChildToStream(m_Setting.get(), ctx.stm, ctx.clearDirty);
    }

    HRESULT LoadConditions(const frame::IoContext& ctx) {
        LONG count = 0;
        // The count is checked against at least 20 bytes per condition before any condition is
        // created.
        HRESULT hr = frame::ReadCount(ctx.stm, kMinConditionBytes, &count);
        if (FAILED(hr)) return hr;
        for (LONG i = 0; i < count; ++i) {
            ComPtr<IColumnCondition> condition;
            hr = frame::LoadChildFromStream(CLSID_ColumnCondition, m_FileVersion, ctx.stm,
                                            &condition);
            // The first child that fails ends the load with its error. Conditions added before it
            // stay, appended after any that were already held.
            if (FAILED(hr)) return hr;
            Renumber(condition.get());
            m_Conditions.Add(condition.get());
        }
        return S_OK;
    }
    HRESULT SaveConditions(const frame::IoContext& ctx) {
        return frame::SaveCountedChildren(m_Conditions, ctx.stm, ctx.clearDirty);
    }
    HRESULT LoadSelectValues(const frame::IoContext& ctx) {
        return frame::LoadCountedChildren(CLSID_SelectValue, m_FileVersion, ctx.stm,
                                          kMinSelectValueBytes, m_SelectValues);
    }
    HRESULT SaveSelectValues(const frame::IoContext& ctx) {
        return frame::SaveCountedChildren(m_SelectValues, ctx.stm, ctx.clearDirty);
    }

    // Data from before variable numbers were stored: each variable condition
    // gets the command's next number. Without a command the loaded number stays.
    void Renumber(IColumnCondition* condition) {
        // Data of the current format keeps the numbers it stored.
        if (m_FileVersion >= kColumnVariableNumberVersion) return;
        LONG variable = 0;
        condition->get_Variable(&variable);
        if (variable == 0) return;
        ComPtr<ICommandInfo> command = m_CommandInfo.Get();
        if (!command) return;
        NumberVariable(command.get(), condition);
        // Renumbering during a load does not count as a change to the condition. For example, an
        // old file with two variable conditions and a command counter of 3 gives them 3 and 4 and
        // leaves the counter at 5.
        condition->SetDirty(0);
    }

    // The storage form of older files: "Contents" with items 1 to 17 and the
    // counts, the setting in "ColumnSetting", conditions in
    // "ColumnCondition%d" and select values in "SelectValue%d". What was read
    // before a failure stays.
    HRESULT LoadFromStorage(IStorage* stg) {
        ComPtr<IStream> stm;
        // Without a Contents stream nothing is read, and the load still reports success.
        if (FAILED(stg->OpenStream(frame::kContents, nullptr, frame::kOpenRead, 0, stm.put()))) {
            return S_OK;
        }
        // Read once; every child below is loaded with this version.
        const SHORT version = m_FileVersion;
        frame::IoContext ctx{stm.get(), version, FALSE};
        // A failure anywhere returns S_OK, keeping what was read up to that point, as the comment
        // above says.
        if (FAILED(frame::LoadRecord<CColumnInfo>(*this, HeadRecord(), ctx))) return S_OK;
        if (FAILED(LoadSettingStorage(stg))) return S_OK;
        LONG conditions = 0, selectValues = 0;
        // Counts are read with a floor of 0 because the children live in their own streams: what
        // is left of Contents says nothing about how many there can be.
        if (FAILED(frame::ReadCount(stm.get(), 0, &conditions))) return S_OK;
        if (version >= kColumnSelectValuesVersion &&
            FAILED(frame::ReadCount(stm.get(), 0, &selectValues))) {
            return S_OK;
        }
        // In this form Ketakugiri comes right after the counts, not last as in the stream form.
        if (version >= kColumnKetakugiriVersion &&
            FAILED(frame::ReadInt(stm.get(), &m_Ketakugiri))) {
            return S_OK;
        }
        // Child names count from 1: the first condition is read from ColumnCondition1.
        for (LONG i = 0; i < conditions; ++i) {
            ComPtr<IColumnCondition> condition;
            if (FAILED(frame::LoadChildFromStorage(CLSID_ColumnCondition, version, stg,
                                                   frame::ChildName("ColumnCondition", i + 1),
                                                   &condition))) {
                return S_OK;
            }
            Renumber(condition.get());
            m_Conditions.Add(condition.get());
        }
        for (LONG i = 0; i < selectValues; ++i) {
            ComPtr<ISelectValue> value;
            if (FAILED(frame::LoadChildFromStorage(CLSID_SelectValue, version, stg,
                                                   frame::ChildName("SelectValue", i + 1),
                                                   &value))) {
                return S_OK;
            }
            m_SelectValues.Add(value.get());
        }
        return S_OK;
    }
    HRESULT LoadSettingStorage(IStorage* stg) {
        ComPtr<IStorage> sub;
        // A missing ColumnSetting storage fails here, and LoadFromStorage then stops before it
        // reads any counts or children.
        HRESULT hr =
            stg->OpenStorage("ColumnSetting", nullptr, frame::kOpenRead, nullptr, 0, sub.put());
        if (FAILED(hr)) return hr;
        ComPtr<IPersistStorage> persist;
        hr = m_Setting ? m_Setting.As(&persist) : E_POINTER;
        if (FAILED(hr)) return hr;
        return persist->Load(sub.get());
    }
};

}  // namespace

bool ViewColumn(IColumnInfo* column, ColumnView& view) {
    // Asked for every item of every statement: the type is compared, not
    // queried through the interfaces.
    if (!column || typeid(*column) != typeid(CColumnInfo)) return false;
    static_cast<CColumnInfo*>(column)->FillView(view);
    return true;
}

FRAME_REGISTER_CLASS(CColumnInfo, "ColumnInfo");

// The column setting: every put marks the object dirty and fires Modify; one
// record, the same in both stored forms, without version gates.
#include "core/columnsetting.h"

#include <typeinfo>

#include "command/resolver.h"
#include "frame/object.h"
#include "frame/registry.h"

namespace {

// The COM class for one column's setting, kept in an unnamed namespace, so other files reach it
// only through IColumnSetting and ReadOwnSetting; it persists both as a storage and as a stream
// and fires the events of _IColumnSettingEvents.
class CColumnSetting final
    : public frame::Object<CColumnSetting, IColumnSetting, frame::ErrorInfo<IColumnSetting>,
                           frame::PersistStorageOf<CColumnSetting>,
                           frame::Events<CColumnSetting, DIID__IColumnSettingEvents>,
                           frame::PersistStreamOf<CColumnSetting>> {
  public:
    static constexpr const CLSID& kClsid = CLSID_ColumnSetting;
    static constexpr const char* kProgId = "TOLQ.ColumnSetting.1";

// Each entry gives the property name, its type, its default and two flags. StreamRecord and Read
// list the fields by hand, so a field added here must also be added to both.
#define COLUMNSETTING_FIELDS(F)              \
    F(AndOr, SHORT, 0, Modify, Copy)         \
    F(Sort, SHORT, 0, Modify, Copy)          \
    F(Parenthesis1, SHORT, 0, Modify, Copy)  \
    F(Parenthesis2, SHORT, 0, Modify, Copy)  \
    F(Operator, SHORT, 0, Modify, Copy)      \
    F(OperatorParam, BSTR, {}, Modify, Copy) \
    F(Reference, LONG, 0, Modify, Copy)      \
    F(Function, SHORT, 0, Modify, Copy)      \
    F(Distinct, LONG, 0, Modify, Copy)       \
    F(Group, LONG, 0, Modify, Copy)          \
    F(GroupItem, BSTR, {}, Modify, Copy)     \
    F(GroupFunction, SHORT, 0, Modify, Copy) \
    F(GroupOperator, SHORT, 0, Modify, Copy) \
    F(GroupOperatorParam, BSTR, {}, Modify, Copy)
    FRAME_FIELDS(IColumnSetting, COLUMNSETTING_FIELDS)

    static std::span<const frame::Item<CColumnSetting>> StreamRecord() {
        using C = CColumnSetting;
        // This lists the same fourteen fields as the macro list, in the same order. The array is a
        // function-local static, so the span returned points into storage that lives for the whole
        // program.
        static constexpr frame::Item<C> record[] = {
            frame::Field<&C::m_AndOr>(),         frame::Field<&C::m_Sort>(),
            frame::Field<&C::m_Parenthesis1>(),  frame::Field<&C::m_Parenthesis2>(),
            frame::Field<&C::m_Operator>(),      frame::Field<&C::m_OperatorParam>(),
            frame::Field<&C::m_Reference>(),     frame::Field<&C::m_Function>(),
            frame::Field<&C::m_Distinct>(),      frame::Field<&C::m_Group>(),
            frame::Field<&C::m_GroupItem>(),     frame::Field<&C::m_GroupFunction>(),
            frame::Field<&C::m_GroupOperator>(), frame::Field<&C::m_GroupOperatorParam>(),
        };
        return record;
    }

    // Copies each field into the plain sql::Setting that the statement builders read. Parenthesis1
    // and Parenthesis2 become open and close, Operator becomes op, and the three text fields are
    // turned into strings with str().
    void Read(sql::Setting& s) const {
        s.andOr = m_AndOr;
        s.sort = m_Sort;
        s.open = m_Parenthesis1;
        s.close = m_Parenthesis2;
        s.op = m_Operator;
        s.operatorParam = m_OperatorParam.str();
        s.reference = m_Reference;
        s.function = m_Function;
        s.distinct = m_Distinct;
        s.group = m_Group;
        s.groupItem = m_GroupItem.str();
        s.groupFunction = m_GroupFunction;
        s.groupOperator = m_GroupOperator;
        s.groupOperatorParam = m_GroupOperatorParam.str();
    }
};

}  // namespace

bool ReadOwnSetting(IColumnSetting* setting, sql::Setting& out) {
    // A null pointer returns false before the dereference. typeid compares the dynamic type, so
    // only an object of this exact class passes, which is what makes the static_cast below valid.
    if (!setting || typeid(*setting) != typeid(CColumnSetting)) return false;
    static_cast<const CColumnSetting*>(setting)->Read(out);
    return true;
}

FRAME_REGISTER_CLASS(CColumnSetting, "ColumnSetting");

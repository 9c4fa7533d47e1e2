#pragma once
// The grid's own property page (dialog 200): ten fields linked to the
// control's properties by name. The page reads the properties when it
// opens and, on apply, writes back only the fields whose controls changed.
#include <array>
#include <string>

#include "com/dispatch.h"
#include "com/unknown.h"

namespace sheet {

inline constexpr UINT kPageDialog = 200;

// How a field is shown and exchanged.
enum class FieldKind { Integer, Text, Check, ListIndex };

struct PageField {
    UINT controlId;
    const char* property;
    FieldKind kind;
};

// The fields in the page's order.
inline constexpr std::array<PageField, 10> kPageFields = {{
    {201, "ColumnCount", FieldKind::Integer},
    {202, "RowCount", FieldKind::Integer},
    {203, "ColGuideHeight", FieldKind::Integer},
    {204, "RowGuideWidth", FieldKind::Integer},
    {206, "RowGuideHeight", FieldKind::Integer},
    {209, "ColSelectFlag", FieldKind::Check},
    {212, "MouseSensitivity", FieldKind::Text},
    {210, "AllSelectFlag", FieldKind::Check},
    {208, "RowSelectFlag", FieldKind::Check},
    {205, "Direction", FieldKind::ListIndex},
}};

// The items of the Direction list; the list index is the value.
inline constexpr std::array<const char*, 5> kDirectionItems = {"0 - なし", "1 - 上", "2 - 下",
                                                               "3 - 左", "4 - 右"};

class CVantorSheetPropPage {
  public:
    CVantorSheetPropPage();

    // Reads every linked property of the control into the fields.
    HRESULT Load(IDispatch* control);
    // The field of a control, as text ("0"/"1" for check boxes, the list
    // index for the direction).
    std::string GetField(UINT controlId) const;
    // The user changed a control: the field takes the text and is marked.
    void SetField(UINT controlId, const std::string& text);
    bool IsChanged(UINT controlId) const;
    // Writes the changed fields as property puts, in the page's order, and
    // clears the marks; the first failing put stops and is answered.
    HRESULT Apply(IDispatch* control);

  private:
    int IndexOf(UINT controlId) const;
    std::array<std::string, kPageFields.size()> values_;
    std::array<bool, kPageFields.size()> changed_{};
};

}  // namespace sheet

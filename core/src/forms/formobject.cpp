// Elements of data-entry forms: one passive record for every element type,
// with a storage form (fields up to TextTurn) and a stream form that also
// carries ReadOnly.
#include "core/formobject.h"

#include "forms/formblock.h"
#include "frame/object.h"
#include "frame/registry.h"

namespace {

// Version assumed until the owner hands down the file's: the newest layout,
// so that an element saved and loaded again by a client that never sets a
// version reads what was written.
constexpr SHORT kStartVersion = 0x1200;

// A data-entry form element whose only state is the field table below. Its frame::Object bases
// give it IFormObject with error info, storage and stream persistence, and the _IFormObjectEvents
// source. The two static records list which fields each persistence form writes, and in what
// order.
class CFormObject final
    : public frame::Object<CFormObject, IFormObject, frame::ErrorInfo<IFormObject>,
                           frame::PersistStorageOf<CFormObject>,
                           frame::Events<CFormObject, DIID__IFormObjectEvents>,
                           frame::PersistStreamOf<CFormObject>> {
  public:
    // COM class identifier; clients that create the element by it need the value to stay fixed.
    static constexpr const CLSID& kClsid = CLSID_FormObject;
    // ProgID in the usual name.version form of COM.
    static constexpr const char* kProgId = "TOLQ.FormObject.1";

// One row per field: name, type, initial value and two flags handed to FRAME_FIELDS. ID,
// FileVersion and ReadOnly are Plain, the rows from NoIntegralHeight to TextTurn are Dirty, and
// the rest are Modify; only FileVersion and ReadOnly are NoCopy. FileVersion starts at
// kStartVersion and has no entry in either record below, so it is not written as part of the
// element.
#define FORMOBJECT_FIELDS(F)                            \
    F(ID, ULONG, kFormObjectNoID, Plain, Copy)          \
    F(Type, SHORT, Type_None, Modify, Copy)             \
    F(Name, BSTR, {}, Modify, Copy)                     \
    F(Text, BSTR, {}, Modify, Copy)                     \
    F(x, LONG, 0, Modify, Copy)                         \
    F(y, LONG, 0, Modify, Copy)                         \
    F(Width, LONG, 0, Modify, Copy)                     \
    F(Height, LONG, 0, Modify, Copy)                    \
    F(Key, LONG, 0, Modify, Copy)                       \
    F(FontFace, BSTR, {}, Modify, Copy)                 \
    F(FontSize, LONG, 0, Modify, Copy)                  \
    F(Weight, LONG, 0, Modify, Copy)                    \
    F(Italic, LONG, 0, Modify, Copy)                    \
    F(TextColor, OLE_COLOR, 0, Modify, Copy)            \
    F(BackColor, OLE_COLOR, 0, Modify, Copy)            \
    F(Pattern, LONG, 0, Modify, Copy)                   \
    F(BorderStyle, LONG, 0, Modify, Copy)               \
    F(BorderThick, LONG, 0, Modify, Copy)               \
    F(BorderColor, OLE_COLOR, 0, Modify, Copy)          \
    F(FormatType, LONG, 0, Modify, Copy)                \
    F(Format, LONG, 0, Modify, Copy)                    \
    F(HAlign, LONG, 0, Modify, Copy)                    \
    F(VAlign, LONG, 0, Modify, Copy)                    \
    F(Lock, LONG, 0, Modify, Copy)                      \
    F(BitmapFileName, BSTR, {}, Modify, Copy)           \
    F(MultiLine, LONG, 0, Modify, Copy)                 \
    F(EnterOK, LONG, 0, Modify, Copy)                   \
    F(HScrollBar, LONG, 0, Modify, Copy)                \
    F(VScrollBar, LONG, 0, Modify, Copy)                \
    F(Hide, LONG, 0, Modify, Copy)                      \
    F(FixRatio, LONG, 0, Modify, Copy)                  \
    F(ImageRatio, LONG, 0, Modify, Copy)                \
    F(ItemIndex, LONG, 0, Modify, Copy)                 \
    F(LinkObjectName, BSTR, {}, Modify, Copy)           \
    F(IME, SHORT, 0, Modify, Copy)                      \
    F(DrawOrder, SHORT, 0, Modify, Copy)                \
    F(Action, SHORT, 0, Modify, Copy)                   \
    F(NoIntegralHeight, LONG, 0, Dirty, Copy)           \
    F(ComboStyle, SHORT, 0, Dirty, Copy)                \
    F(TextTurn, LONG, 0, Dirty, Copy)                   \
    F(FileVersion, SHORT, kStartVersion, Plain, NoCopy) \
    F(ReadOnly, LONG, 0, Plain, NoCopy)
    // Expands the table for IFormObject; the m_ members that the records below point to come from
    // this expansion.
    FRAME_FIELDS(IFormObject, FORMOBJECT_FIELDS)

    // The stream form; the storage form's "Contents" is the same record
    // without ReadOnly.
    static std::span<const frame::Item<CFormObject>> StreamRecord() {
        using C = CFormObject;
        // Entries are listed in written order, so the order of existing fields must not change. x
        // with y, and Width with Height, are written as pairs through forms::PairField. Only the
        // last five entries take a version constant, and NoIntegralHeight and ComboStyle share the
        // same one.
        static constexpr frame::Item<C> record[] = {
            frame::Field<&C::m_ID>(),
            frame::Field<&C::m_Type>(),
            frame::Field<&C::m_Name>(),
            frame::Field<&C::m_Text>(),
            forms::PairField<&C::m_x, &C::m_y>(),
            forms::PairField<&C::m_Width, &C::m_Height>(),
            frame::Field<&C::m_Key>(),
            frame::Field<&C::m_FontFace>(),
            frame::Field<&C::m_FontSize>(),
            frame::Field<&C::m_Weight>(),
            frame::Field<&C::m_Italic>(),
            frame::Field<&C::m_TextColor>(),
            frame::Field<&C::m_BackColor>(),
            frame::Field<&C::m_Pattern>(),
            frame::Field<&C::m_BorderStyle>(),
            frame::Field<&C::m_BorderThick>(),
            frame::Field<&C::m_BorderColor>(),
            frame::Field<&C::m_FormatType>(),
            frame::Field<&C::m_Format>(),
            frame::Field<&C::m_HAlign>(),
            frame::Field<&C::m_VAlign>(),
            frame::Field<&C::m_Lock>(),
            frame::Field<&C::m_BitmapFileName>(),
            frame::Field<&C::m_MultiLine>(),
            frame::Field<&C::m_EnterOK>(),
            frame::Field<&C::m_HScrollBar>(),
            frame::Field<&C::m_VScrollBar>(),
            frame::Field<&C::m_Hide>(),
            frame::Field<&C::m_FixRatio>(),
            frame::Field<&C::m_ImageRatio>(),
            frame::Field<&C::m_ItemIndex>(),
            frame::Field<&C::m_LinkObjectName>(),
            frame::Field<&C::m_IME>(),
            frame::Field<&C::m_DrawOrder>(),
            frame::Field<&C::m_Action>(kFormObjectActionVersion),
            frame::Field<&C::m_NoIntegralHeight>(kFormObjectComboVersion),
            frame::Field<&C::m_ComboStyle>(kFormObjectComboVersion),
            frame::Field<&C::m_TextTurn>(kFormObjectTextTurnVersion),
            frame::Field<&C::m_ReadOnly>(kFormObjectReadOnlyVersion),
        };
        // The array is a function-local static constant, so the returned span stays valid for the
        // life of the program.
        return record;
    }
    // A view over the first entries of the same array, so the two forms cannot drift apart in
    // order.
    static std::span<const frame::Item<CFormObject>> StorageRecord() {
        // Dropping one entry from the end removes ReadOnly only while it stays last. A field added
        // after it would be lost from storage, and ReadOnly would be written there instead.
        return StreamRecord().first(StreamRecord().size() - 1);
    }
};

}  // namespace

// The class has internal linkage, so registering it under "FormObject" is its only way out of this
// file.
FRAME_REGISTER_CLASS(CFormObject, "FormObject");

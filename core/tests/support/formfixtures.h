#pragma once
// Stored forms of form elements, written by hand from their layout, and the
// matching values put through the element's properties.
#include <string>

#include "core/formobject.h"
#include "testsupport/testing.h"

namespace formtest {

using coretest::I16;
using coretest::I32;
using coretest::Str;

// An element's record as a file of version v holds it, in the stream form
// (stream) or in the "Contents" of the storage form. The numeric fields are
// base + their DISPID, so that two fields never share a value.
inline std::string ElementBytes(int v, bool stream, unsigned long id = 0x01020304,
                                int drawOrder = 36, int base = 0) {
    std::string s;
    s += I32(id);                                       // ID
    s += I16(2);                                        // Type
    s += Str("N");                                      // Name
    s += Str("T");                                      // Text
    s += I32(base + 5);                                 // x
    s += I32(base + 6);                                 // y
    s += I32(base + 7);                                 // Width
    s += I32(base + 8);                                 // Height
    s += I32(base + 9);                                 // Key
    s += Str("MS");                                     // FontFace
    for (int k = 11; k <= 24; ++k) s += I32(base + k);  // FontSize ... Lock
    s += Str(nullptr);                                  // BitmapFileName: null
    for (int k = 26; k <= 33; ++k) s += I32(base + k);  // MultiLine ... ItemIndex
    s += Str("");                                       // LinkObjectName: empty
    s += I16(35);                                       // IME
    s += I16(drawOrder);                                // DrawOrder
    if (v >= 0x0602) s += I16(39);                      // Action
    if (v >= 0x0700) {
        s += I32(base + 41);  // NoIntegralHeight
        s += I16(42);         // ComboStyle
    }
    if (v >= 0x0702) s += I32(base + 43);            // TextTurn
    if (stream && v >= 0x0801) s += I32(base + 44);  // ReadOnly
    return s;
}

// Puts the values ElementBytes writes.
inline void FillElement(IFormObject* e, unsigned long id = 0x01020304, int drawOrder = 36,
                        int base = 0) {
    e->put_ID(id);
    e->put_Type(Type_Edit);
    e->put_Name(BSTR("N"));
    e->put_Text(BSTR("T"));
    e->put_x(base + 5);
    e->put_y(base + 6);
    e->put_Width(base + 7);
    e->put_Height(base + 8);
    e->put_Key(base + 9);
    e->put_FontFace(BSTR("MS"));
    e->put_FontSize(base + 11);
    e->put_Weight(base + 12);
    e->put_Italic(base + 13);
    e->put_TextColor(base + 14);
    e->put_BackColor(base + 15);
    e->put_Pattern(base + 16);
    e->put_BorderStyle(base + 17);
    e->put_BorderThick(base + 18);
    e->put_BorderColor(base + 19);
    e->put_FormatType(base + 20);
    e->put_Format(base + 21);
    e->put_HAlign(base + 22);
    e->put_VAlign(base + 23);
    e->put_Lock(base + 24);
    e->put_MultiLine(base + 26);
    e->put_EnterOK(base + 27);
    e->put_HScrollBar(base + 28);
    e->put_VScrollBar(base + 29);
    e->put_Hide(base + 30);
    e->put_FixRatio(base + 31);
    e->put_ImageRatio(base + 32);
    e->put_ItemIndex(base + 33);
    e->put_LinkObjectName(BSTR(""));
    e->put_IME(35);
    e->put_DrawOrder(static_cast<SHORT>(drawOrder));
    e->put_Action(39);
    e->put_NoIntegralHeight(base + 41);
    e->put_ComboStyle(42);
    e->put_TextTurn(base + 43);
    e->put_ReadOnly(base + 44);
}

}  // namespace formtest

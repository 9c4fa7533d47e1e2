/*
 * Defines each identifier as an inline constexpr GUID built by MakeGuid from its text form, so
 * every file that includes the header sees one definition that is usable at compile time. The
 * classes and the interfaces are listed in the same order, which pairs each class with its
 * interface by position and stem; for example, CLSID_LogonAccount and IID_ILogonAccount are both
 * sixth. CLSID_DBPolicy is the identifier the benchmark and the fuzzer pass to CoCreateInstance,
 * and the data source and alias set objects they use come from the policy's methods.
 */
#pragma once
// Identifiers of the security policy manager's type library: the library,
// its fourteen classes and their dual interfaces. Fixed once; the settings
// store and every deliverable that creates these objects rely on them.
#include "com/guid.h"

// Typed as a plain GUID rather than a CLSID or IID, since it names the library rather than a class
// or interface.
inline constexpr GUID LIBID_QORSECMANLib = MakeGuid("C09D5694-0F5B-404E-9D3E-57F0BC568E2E");

// Classes.
inline constexpr CLSID CLSID_DBPolicy = MakeGuid("F605B152-2D71-4E6A-A1C9-D2ACE98BB437");
inline constexpr CLSID CLSID_DataSourceInfo = MakeGuid("81000DCC-6B0D-4EA8-9DE0-7D727B281645");
inline constexpr CLSID CLSID_UserInfo = MakeGuid("55E37E86-4532-45DA-9B5B-F3A94A17352D");
inline constexpr CLSID CLSID_OwnerData = MakeGuid("929E4C88-B39C-4FBD-ABFA-EB1E34892E98");
inline constexpr CLSID CLSID_OwnerArrayInfo = MakeGuid("92345D75-2DBD-4617-8560-0E346788B9A2");
inline constexpr CLSID CLSID_LogonAccount = MakeGuid("91924AE0-EDE2-4B34-8C3F-71E2AF323225");
inline constexpr CLSID CLSID_UserPolicy = MakeGuid("8C6B4929-89D3-4092-8D96-C6C887BB8D58");
inline constexpr CLSID CLSID_UserData = MakeGuid("F9782584-CAA1-415F-97CD-ACD39C0BFD32");
inline constexpr CLSID CLSID_AliasOwnerArrayInfo = MakeGuid("10FEE64F-CC1D-48E6-8F90-311DA7A25BAF");
inline constexpr CLSID CLSID_AliasOwnerData = MakeGuid("A7B06F0B-EE25-4A18-995B-A1094E39D62D");
inline constexpr CLSID CLSID_AliasTableInfo = MakeGuid("D5F8DD40-12DB-407D-8FB9-B3B754EE9870");
inline constexpr CLSID CLSID_AliasColumnInfo = MakeGuid("7582E003-C6EA-4D1B-BA99-0B9C170D2F91");
// Wrapped onto two lines only for width; the value is built like the others.
inline constexpr CLSID CLSID_AliasColumnCondition =
    MakeGuid("0313E68F-69BB-42CB-933F-2078D0AE971A");
inline constexpr CLSID CLSID_SelectList = MakeGuid("21140C8C-70A6-46D4-9119-D64B4DD7995C");

// Dual interfaces.
inline constexpr IID IID_IDBPolicy = MakeGuid("0DBD7F1E-9265-42E4-8148-78319F22DB8C");
inline constexpr IID IID_IDataSourceInfo = MakeGuid("90D84A43-8695-455F-BA19-1DFD8A788225");
inline constexpr IID IID_IUserInfo = MakeGuid("AE8C58D6-963D-452A-8C69-3B432005FC98");
inline constexpr IID IID_IOwnerData = MakeGuid("8F408FE4-9F14-4458-ABF6-573324D5EAFE");
inline constexpr IID IID_IOwnerArrayInfo = MakeGuid("A8CEB0B3-230F-4A3C-B4D6-266CA59AE29C");
inline constexpr IID IID_ILogonAccount = MakeGuid("A196100A-F325-4DB1-B642-C52C69539C82");
inline constexpr IID IID_IUserPolicy = MakeGuid("321F3A2C-9EDC-4C37-A773-063F41512B27");
inline constexpr IID IID_IUserData = MakeGuid("D5F599E7-9DA9-44A5-9A35-7AF4361D7916");
inline constexpr IID IID_IAliasOwnerArrayInfo = MakeGuid("208F1463-C169-4187-99E8-5B7C9643C87F");
inline constexpr IID IID_IAliasOwnerData = MakeGuid("156D18F7-8192-447B-9E0B-F5DF115FFE4C");
inline constexpr IID IID_IAliasTableInfo = MakeGuid("47456ECD-B2CC-40D8-9D90-5318CBA4A79D");
inline constexpr IID IID_IAliasColumnInfo = MakeGuid("3D09FF08-E83A-47C3-93B7-CC8AA02EBDC2");
inline constexpr IID IID_IAliasColumnCondition = MakeGuid("6BD2D6B0-8FAF-478F-8BB6-2FD39DB4B4F0");
// Last of both lists: a new class and its interface go in at the same position in each, and the
// count of fourteen in the comment above then no longer holds.
inline constexpr IID IID_ISelectList = MakeGuid("30EBE8CC-BC08-403F-A5E3-4D283372F8EA");

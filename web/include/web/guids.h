/*
 * Defines the GUIDs by which QorWeb's type library, its classes and their dual interfaces are
 * known, each an inline constexpr built by MakeGuid from its text form. Because each is inline, it
 * has one definition however many source files include this header. Because each is constexpr, it
 * is a constant that needs no run-time initialization and can be used inside other constant
 * expressions. The font, Html, page, scripting and Command headers include this file to reach
 * these names.
 */
#pragma once
// Identifiers of QorWeb's type library: the library, its classes and their
// dual interfaces. Fixed once; web documents name the classes by these
// identifiers and every deliverable that creates QorWeb's objects relies on
// them.
#include "com/guid.h"

// Identifies the type library as a whole, while the CLSIDs and IIDs below identify the classes and
// interfaces it describes.
inline constexpr GUID LIBID_QORWEBLib = MakeGuid("970C25B0-8A2E-4BC3-B73D-4472E51FCF27");

// Classes.
inline constexpr CLSID CLSID_QorFont = MakeGuid("6BB579A2-5FB6-44A1-B17E-1BCDB501DD7E");
// Each class here, from QorFont above to OWCHelper, has an interface of the same stem below, and
// the two lists run in the same order, so a class and its interface are easy to pair when one is
// added.
inline constexpr CLSID CLSID_Html = MakeGuid("E880CE0B-8ACA-4AD7-8424-A000346AEAE3");
inline constexpr CLSID CLSID_CssArrangeSetting = MakeGuid("526272CC-62F0-4FC7-BEFD-4671440E5E0F");
inline constexpr CLSID CLSID_CssCharspaceSetting = MakeGuid("E7A44876-9042-403C-BCD9-FAC710166319");
inline constexpr CLSID CLSID_CssFontSetting = MakeGuid("1B717C63-96B8-4DF0-80AE-B81C7CE4D91A");
inline constexpr CLSID CLSID_CssLineSetting = MakeGuid("978050FB-30F5-4F4D-9961-D64A6220E8DB");
inline constexpr CLSID CLSID_CssListmarkSetting = MakeGuid("D115E374-2C61-4FBB-B57C-8825298BF769");
inline constexpr CLSID CLSID_CssParagraphSetting = MakeGuid("B7ABACD8-34CC-4B5E-9E30-DA4B85B2D44C");
inline constexpr CLSID CLSID_CssPatternSetting = MakeGuid("6617B347-B0EE-4411-AC89-94CF11F05F88");
inline constexpr CLSID CLSID_CssStyle = MakeGuid("B4F22014-F8EA-4A95-A329-CC6A8DD0DA02");
inline constexpr CLSID CLSID_CssFile = MakeGuid("563784DA-F831-46F5-AD93-755FE44F2048");
inline constexpr CLSID CLSID_Page = MakeGuid("55DA1557-C2DA-441A-AA0C-4D84904D37FD");
inline constexpr CLSID CLSID_Format = MakeGuid("2250EB50-A614-456F-8CD0-EA7E6F949AAE");
inline constexpr CLSID CLSID_QorWebFile = MakeGuid("F9727D9B-3531-4C39-BE36-E0D54D52833D");
inline constexpr CLSID CLSID_Command = MakeGuid("5650ECAD-B306-41F7-AA84-E3DC0AF642C6");
inline constexpr CLSID CLSID_Connection = MakeGuid("5EFA8903-7E83-4715-85C3-BDE27EEDF333");
inline constexpr CLSID CLSID_OWCHelper = MakeGuid("851A810F-5078-45EE-A09C-00CC923388C7");

// Dual interfaces.
inline constexpr IID IID_IQorFont = MakeGuid("0EEFB51F-4633-4383-B04E-88E1B98690A5");
// Interface identifiers pair with the classes above by stem (Html with IHtml, Page with IPage),
// apart from the three scripting interfaces.
inline constexpr IID IID_IHtml = MakeGuid("9A1CC536-2E84-4907-B66A-EA4C5EC8C839");
inline constexpr IID IID_ICssArrangeSetting = MakeGuid("59506191-C396-4A9B-ABE9-ADBE78461213");
inline constexpr IID IID_ICssCharspaceSetting = MakeGuid("A11DEB3C-5420-4EC1-A1D6-85140418AABB");
inline constexpr IID IID_ICssFontSetting = MakeGuid("06A8380D-340D-4137-A1C8-BBCCFFB243BF");
inline constexpr IID IID_ICssLineSetting = MakeGuid("9946D1AC-86AB-43DF-9706-B0E01E6C3F1C");
inline constexpr IID IID_ICssListmarkSetting = MakeGuid("0129C987-EA71-4410-8DCE-E628696B65CD");
inline constexpr IID IID_ICssParagraphSetting = MakeGuid("87013CE5-B27E-4F16-BFE9-B6315BC5530F");
inline constexpr IID IID_ICssPatternSetting = MakeGuid("FF169242-B2DD-44D1-A3E5-F8B705240102");
inline constexpr IID IID_ICssStyle = MakeGuid("9948B4D6-53CA-4EA4-A180-265C75665369");
inline constexpr IID IID_ICssFile = MakeGuid("551ED066-1EF6-48BF-A5B8-794889ABED6B");
inline constexpr IID IID_IPage = MakeGuid("6240F29F-2FD7-4EEC-A8A7-B832E63CC99A");
inline constexpr IID IID_IFormat = MakeGuid("63007315-7E74-419D-B2CF-9FB0EC41C7B7");
inline constexpr IID IID_IQorWebFile = MakeGuid("235C696B-B065-4B0A-8E4F-1C0FBCF84569");
// These three interfaces have no class here: they are the ASP intrinsic objects declared in
// runtime/asp.h, which the web host implements rather than QorWeb.
inline constexpr IID IID_IScriptingContext = MakeGuid("D22778A7-F353-4CA6-AE68-FE89D49AB66B");
inline constexpr IID IID_IResponse = MakeGuid("AFF0C54F-E332-4AE0-A01D-E9E3CF0FE73E");
inline constexpr IID IID_ISessionObject = MakeGuid("320569C2-5F97-4EBC-A3BC-B2FC38287FE6");
// The Command component's interface; its event interface, whose DISPIDs are the CommandEventId
// values in runtime/command.h, has the DIID at the end of this file.
inline constexpr IID IID_ICommand = MakeGuid("4D89EC5B-6A31-4CF9-9A90-D4C3DF917126");
inline constexpr IID IID_IConnection = MakeGuid("6D6F3FCD-79FC-4D2A-8862-3AAC39A3E940");
inline constexpr IID IID_IOWCHelper = MakeGuid("984DA369-A594-4FAC-89A1-7705A25891BE");

// Event interfaces.
inline constexpr IID DIID__ICommandEvents = MakeGuid("8D19E337-A761-400C-9C41-A62B784088BC");

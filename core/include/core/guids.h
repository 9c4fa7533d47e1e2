/*
 * Defines the GUIDs of the command model as inline constexpr constants that MakeGuid builds from
 * text during constant initialization, so every translation unit that includes the header refers
 * to the same object. They fall into groups: a class identifier and a dual-interface identifier
 * for each object kind, the data-access identifiers, the dispinterface identifiers of the event
 * sources, and the class and interface pair of the XML reader and writer.
 */
#pragma once
// Identifiers of the command model's type library: the library, every class,
// its dual interface and the event interfaces. Fixed once; stored settings
// and every deliverable that creates these objects rely on them.
#include "com/guid.h"

// The library identifier is typed GUID, while the constants below are typed CLSID for classes and
// IID for interfaces.
inline constexpr GUID LIBID_QorCOMLib = MakeGuid("F8128A2F-1362-4C19-A8F2-65A8BF3B8A07");

// Classes.
inline constexpr CLSID CLSID_CommandFile = MakeGuid("E4D4E0F1-D3D8-4EDC-8BC7-BDFE28C3DD8D");
// From CLSID_CommandFile through CLSID_LogonInfo, each class has an IID of the same base name in
// the dual-interface group, listed in the same order. The three query classes at the end of this
// group pair instead with interfaces listed under data access.
inline constexpr CLSID CLSID_CommandInfo = MakeGuid("AAF3BF4C-30BC-4B37-83D8-859808856A1C");
inline constexpr CLSID CLSID_TableInfo = MakeGuid("0ABBD394-4BC8-45B7-9620-3CD61A47060C");
inline constexpr CLSID CLSID_ColumnInfo = MakeGuid("23D8D1C0-EF8A-4B69-B354-B0BFB7EB7D51");
inline constexpr CLSID CLSID_ColumnSetting = MakeGuid("95BED05C-6986-49D8-B7B0-A4307893208A");
inline constexpr CLSID CLSID_ColumnCondition = MakeGuid("1DA0F9B6-C81E-4058-8CC9-1F84733507F5");
inline constexpr CLSID CLSID_SelectValue = MakeGuid("4DB0FCD9-4A6B-44D7-827D-12D1F7B35215");
inline constexpr CLSID CLSID_OwnerInfo = MakeGuid("06810C4F-50DD-4EFA-B58F-FBC99ED5574A");
inline constexpr CLSID CLSID_IndexInfo = MakeGuid("F0C3D08C-5C9B-456D-9F06-0E2E38AE15C1");
// IndexInfo2, KeyInfo2 and ForeignKeyInfo2 each have a class and interface identifier of their
// own. They are listed beside the first ones, not in their place, and neither entry of a pair
// stands in for the other.
inline constexpr CLSID CLSID_IndexInfo2 = MakeGuid("8EF68658-983A-4838-ADB1-41A071F11259");
inline constexpr CLSID CLSID_KeyInfo = MakeGuid("CC98D18D-930C-4E99-BF04-0C4202719A1E");
inline constexpr CLSID CLSID_KeyInfo2 = MakeGuid("8439D752-FBFB-4D5B-9CBA-D6EFBB1F20C6");
inline constexpr CLSID CLSID_ForeignKeyInfo = MakeGuid("6CADE608-166B-4E3E-A39D-2840CE99D779");
inline constexpr CLSID CLSID_ForeignKeyInfo2 = MakeGuid("0D3EB5BF-8C00-4452-B9C2-B2CADA593839");
inline constexpr CLSID CLSID_FormInfo = MakeGuid("427D8A5E-DFD2-4688-B680-23C31D195184");
inline constexpr CLSID CLSID_FormObject = MakeGuid("67577C77-17D9-4F72-9C04-D705003A3627");
// The classes with the Excel prefix are the spreadsheet-form objects whose interfaces of the same
// base names are declared in the excelform, excelbook, excelcell, excelstyle and excelfmt headers.
inline constexpr CLSID CLSID_ExcelFormInfo = MakeGuid("0A88B952-AA1F-4502-A2E9-93E4FADE4639");
inline constexpr CLSID CLSID_ExcelCell = MakeGuid("62023328-B129-4284-B23E-CC42E1D080FB");
inline constexpr CLSID CLSID_ExcelSum = MakeGuid("C5CE190D-D065-43FC-90DD-A42D80E0C3C9");
inline constexpr CLSID CLSID_ExcelBookinfo = MakeGuid("AE14E0E0-A45C-4CE1-BE8F-A44A471EC780");
inline constexpr CLSID CLSID_ExcelStyle = MakeGuid("F1A04FA2-329C-49D0-B741-FF30825E8E2E");
inline constexpr CLSID CLSID_ExcelBorders = MakeGuid("6B8ED0DD-401B-4560-BD57-97EC90691A7A");
inline constexpr CLSID CLSID_ExcelAlignment = MakeGuid("43A4E947-9580-437D-A0C0-5AC864B50365");
inline constexpr CLSID CLSID_ExcelFont = MakeGuid("541F537B-5E22-4DB8-B008-4316BA8E98CB");
inline constexpr CLSID CLSID_ExcelFormatNumber = MakeGuid("DE0EC928-CD54-43A1-9E67-9206C86E3763");
inline constexpr CLSID CLSID_ExcelPattern = MakeGuid("E5B51869-39AC-4E06-B56F-4913DF38FF10");
inline constexpr CLSID CLSID_ExcelFmt = MakeGuid("A67AB208-87FD-4116-BA80-9AE9BDDE6CE4");
inline constexpr CLSID CLSID_ExcelOption = MakeGuid("0CE483F2-A30B-4629-9959-F6573D2A1F55");
inline constexpr CLSID CLSID_OutputInfo = MakeGuid("F5FBEBE8-4469-4B5B-B54F-2BF646E685EA");
inline constexpr CLSID CLSID_LogonInfo = MakeGuid("13E3B879-5BC1-43AE-9631-4EB1E02D27AA");
inline constexpr CLSID CLSID_QueryData = MakeGuid("382277C5-8C11-42BC-B0D5-D6984EA2F16D");
inline constexpr CLSID CLSID_QueryColumn = MakeGuid("1099CBD6-AD2B-44C7-8255-5D0A5E894008");
inline constexpr CLSID CLSID_QueryRecord = MakeGuid("AB530A66-CB34-4281-BBE7-B6A27A624DD0");

// Dual interfaces.
inline constexpr IID IID_ICommandFile = MakeGuid("8E515479-0DA1-4459-B79D-D0DD0A1D5519");
inline constexpr IID IID_ICommandInfo = MakeGuid("DBFE1C86-EE3A-4D42-8CCF-1D0453FB03AC");
inline constexpr IID IID_ITableInfo = MakeGuid("DC78FF7B-FD1C-41D7-8E56-6B740E7F34A2");
inline constexpr IID IID_IColumnInfo = MakeGuid("2CA81BCA-3042-4450-B133-48CE6FDA4D1A");
inline constexpr IID IID_IColumnSetting = MakeGuid("4674F5E5-0E15-449F-A7D9-E4D3C3049758");
inline constexpr IID IID_IColumnCondition = MakeGuid("1B1CEDF4-041A-4721-9B72-547214A48EBA");
inline constexpr IID IID_ISelectValue = MakeGuid("5B4830A4-0C99-4CA8-8A32-4653BAFB22EF");
inline constexpr IID IID_IOwnerInfo = MakeGuid("4905387B-ABD0-4878-BDC9-48A11BDE75C3");
inline constexpr IID IID_IIndexInfo = MakeGuid("0F3FECC0-478C-46C4-B92D-3B8E42A06550");
inline constexpr IID IID_IIndexInfo2 = MakeGuid("6B2E0CAF-8E54-42DE-9010-28E3776E506E");
inline constexpr IID IID_IKeyInfo = MakeGuid("973BE636-D1E2-41AD-A334-7693AA090486");
inline constexpr IID IID_IKeyInfo2 = MakeGuid("05621D2C-BBBF-4080-993A-BEF6D538018B");
inline constexpr IID IID_IForeignKeyInfo = MakeGuid("DF7EAA87-536F-4A6E-A3ED-D205C7260138");
inline constexpr IID IID_IForeignKeyInfo2 = MakeGuid("F4B7CAF1-C6CF-4251-AC6A-613518E5D123");
inline constexpr IID IID_IFormInfo = MakeGuid("9BCE0C4B-BE08-4477-8181-CFC42A078FB6");
inline constexpr IID IID_IFormObject = MakeGuid("2DF477CB-72EB-470D-9139-63C80CA74A5E");
inline constexpr IID IID_IExcelFormInfo = MakeGuid("04E43DB1-7CF3-4DD1-926D-9A9388020B9C");
inline constexpr IID IID_IExcelCell = MakeGuid("0864B413-4933-412F-AE82-825E6BC884A1");
inline constexpr IID IID_IExcelSum = MakeGuid("6D8BC53E-0E27-40E4-8468-1DC6333BD0AA");
inline constexpr IID IID_IExcelBookinfo = MakeGuid("A260334A-4EF2-4319-A494-CF3E1B5CA346");
inline constexpr IID IID_IExcelStyle = MakeGuid("3FA029CB-1EBF-494D-85D6-BDB10865D11A");
inline constexpr IID IID_IExcelBorders = MakeGuid("3893A684-EE74-4098-94A5-4CC2CF79BB53");
inline constexpr IID IID_IExcelAlignment = MakeGuid("55F4F883-B1DF-40A8-BD50-7D3DEADB7101");
inline constexpr IID IID_IExcelFont = MakeGuid("99EA5629-729F-4A5C-9096-1B25932330F8");
inline constexpr IID IID_IExcelFormatNumber = MakeGuid("C19A3ABE-4CC4-465D-B4D0-EF005125574A");
inline constexpr IID IID_IExcelPattern = MakeGuid("8D164324-77D2-4FA5-B7CD-965B053F087E");
inline constexpr IID IID_IExcelFmt = MakeGuid("323DDCB5-4820-42D6-8562-63CE13763115");
inline constexpr IID IID_IExcelOption = MakeGuid("6D1EC73D-01D1-49D2-860B-D6023933541B");
inline constexpr IID IID_IOutputInfo = MakeGuid("C6392B40-4E46-4BF9-A072-B81B9DEE5F0A");
inline constexpr IID IID_ILogonInfo = MakeGuid("5AB6312C-148F-43EB-855E-2B4FCE040C1D");
// Data access.
inline constexpr IID IID_IVantorData = MakeGuid("6DFEBAFC-2572-4D5F-B159-FEE7E0D6AA32");
// This group lists interfaces only. IVantorData and IQorApi get their classes further down, and
// the three query interfaces pair with the query classes in the class group.
inline constexpr IID IID_IQorApi = MakeGuid("BB581D09-D3F3-4126-BCBF-11F9DB0486EF");
inline constexpr IID IID_IQueryData = MakeGuid("B20CCA3F-68E2-4772-9249-E08D9F20CC3E");
inline constexpr IID IID_IQueryColumn = MakeGuid("C415D58D-67F3-480F-8C59-E14E0ACBC93F");
inline constexpr IID IID_IQueryRecord = MakeGuid("CCDA3E7F-1864-4256-A38E-FFFC45B2C0F3");

// Event interfaces (dispinterfaces).
inline constexpr IID DIID__ICommandFileEvents = MakeGuid("9416B8C8-F76E-45FC-8A20-91347E8FB0A7");
// Seven dispinterfaces are named here. CommandFile, CommandInfo, ColumnSetting, ColumnCondition,
// FormInfo, FormObject and VantorData are the only classes with an event interface.
inline constexpr IID DIID__ICommandInfoEvents = MakeGuid("E9D27660-4504-4F0F-A51C-CD2CF5B6F9CB");
inline constexpr IID DIID__IColumnSettingEvents = MakeGuid("D5E4A81F-9A32-471B-9052-F2188FEF4F35");
inline constexpr IID DIID__IColumnConditionEvents =
    MakeGuid("0E66EE53-65BA-4F56-BA0A-C04C722AAFD7");
inline constexpr IID DIID__IFormInfoEvents = MakeGuid("5AAC572D-A822-4E9E-9634-3564237B5A70");
inline constexpr IID DIID__IFormObjectEvents = MakeGuid("4F8B2DA9-6613-49DA-A63E-62AED3471422");
inline constexpr IID DIID__IVantorDataEvents = MakeGuid("A1D7B54E-0C36-4F8B-9E21-6B5F3D8C7A90");

// Data-access classes.
inline constexpr CLSID CLSID_QorApi = MakeGuid("4B419F02-AF92-46E2-8D8D-78404CF9EA9C");
// CLSID_QorApi and CLSID_VantorData pair with IID_IQorApi and IID_IVantorData of the data-access
// group, apart from the main class list.
inline constexpr CLSID CLSID_VantorData = MakeGuid("8E2F6C3A-51B7-4D09-A6E4-3C91D27B0F58");

// The XML reader and writer of the data object.
inline constexpr CLSID CLSID_XmlConnection = MakeGuid("5D7A1E94-2C3B-4F08-8E61-9B0C4A7D3E25");
// This identifier differs from CLSID_XmlConnection only in its final digit. They are still two
// identifiers, one for the class and one for its interface, and are not interchangeable.
inline constexpr IID IID_IXmlConnection = MakeGuid("5D7A1E94-2C3B-4F08-8E61-9B0C4A7D3E26");

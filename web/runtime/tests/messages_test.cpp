// The run-time components' messages: every id with its HRESULT and text, the
// error report they make, and the mapping of the data object's codes.
#include <gtest/gtest.h>

#include "com/errorinfo.h"
#include "web/runtime/command.h"
#include "web/runtime/messages.h"
#include "zan/zan.h"

namespace {

using namespace web::runtime;

// One expected message, with its numeric id, the HRESULT that MessageHresult should return for it
// and the exact UTF-8 text that MessageText should return.
struct MessageCase {
    UINT id;
    HRESULT hr;
    const char* text;
};

// Ids 1000 to 1020 and 2000 to 2014. Within each range the HRESULT steps up by one with the id. Id
// 2011 is absent, ids 2012 and 2013 both answer E_FAIL, and 2014 answers the next code after
// 2010's. Each text must match byte for byte.
const MessageCase kMessages[] = {
    {1000, MakeHResult(0x80042710), "必要な領域がとれませんでした。"},
    {1001, MakeHResult(0x80042711), "接続されていません。"},
    {1002, MakeHResult(0x80042712), "パラメータに誤りがあります。"},
    {1003, MakeHResult(0x80042713), "省略できないパラメータを省略しました。"},
    {1004, MakeHResult(0x80042714), "この設定では検索できません。"},
    {1005, MakeHResult(0x80042715), "検索列がないか、既に検索が終了しています。"},
    {1006, MakeHResult(0x80042716), "SQL文が長すぎます。"},
    {1007, MakeHResult(0x80042717), "このSQL文は使用できません。"},
    {1008, MakeHResult(0x80042718), "レコード長が制限を越えています。"},
    {1009, MakeHResult(0x80042719), "列数が制限を越えています。"},
    {1010, MakeHResult(0x8004271A), "接続数が制限を越えています。"},
    {1011, MakeHResult(0x8004271B), "処理中です。"},
    {1012, MakeHResult(0x8004271C), "検索中です。"},
    {1013, MakeHResult(0x8004271D), "扱えない型の列があります。"},
    {1014, MakeHResult(0x8004271E), "ファイルI/Oエラーが発生しました。"},
    {1015, MakeHResult(0x8004271F), "ファイル形式が違います。"},
    {1016, MakeHResult(0x80042720), "指定コマンドが見つかりません。"},
    {1017, MakeHResult(0x80042721), "列長が制限を越えました。"},
    {1018, MakeHResult(0x80042722), "この機能は使用できません。"},
    {1019, MakeHResult(0x80042723), "自動コミットのみ使用できます。"},
    {1020, MakeHResult(0x80042724), "手順に誤りがあります。"},
    {2000, MakeHResult(0x80042726), "DBKind プロパティの値が無効です。"},
    {2001, MakeHResult(0x80042727), "既に接続されています。"},
    {2002, MakeHResult(0x80042728), "接続されている場合は、要求された操作は許可されません。"},
    {2003, MakeHResult(0x80042729), "コマンドが読み込まれていません。"},
    {2004, MakeHResult(0x8004272A),
     "BOF と EOF のいずれかが True "
     "になっているか、または現在のレコードが削除されています。要求された操作には、現在のレコードが"
     "必要です。"},
    {2005, MakeHResult(0x8004272B), "結果セットが空です。"},
    {2006, MakeHResult(0x8004272C),
     "プロパティの値が無効です。値が正しく入力されているか確認してください。"},
    {2007, MakeHResult(0x8004272D),
     "引数が間違った種類、または許容範囲外であるか、競合しています。"},
    {2008, MakeHResult(0x8004272E), "現在のモードでは、要求された操作は許可されません。"},
    {2009, MakeHResult(0x8004272F),
     "Ver6 以前の Vantor で作成されたコマンドファイルは扱えません。"},
    {2010, MakeHResult(0x80042730), "指定されたコマンドファイルが見つかりません。"},
    {2012, E_FAIL, "特定できないエラーが発生しました。"},
    {2013, E_FAIL, "指定されたフォームが見つかりません。"},
    {2014, MakeHResult(0x80042732), "コマンドファイルのオープンに失敗しました。"},
};

TEST(RuntimeMessages, EveryMessageHasItsHresultAndText) {
    for (const MessageCase& m : kMessages) {
        // SCOPED_TRACE puts the id on any failure inside the loop, so a wrong entry can be found
        // among the thirty-odd cases.
        SCOPED_TRACE(m.id);
        EXPECT_EQ(MessageHresult(m.id), m.hr);
        EXPECT_EQ(MessageText(m.id), m.text);
    }
    // Ids between the ranges have neither.
    for (UINT id : {999u, 1021u, 2011u, 2015u}) {
        EXPECT_EQ(MessageText(id), "") << id;
        EXPECT_EQ(MessageHresult(id), E_FAIL) << id;
    }
}

// ReportMessage is checked two ways. Given an explicit HRESULT, it returns that value unchanged.
// Given only an id, it returns the message's own HRESULT. Both calls must leave an IErrorInfo
// whose source is the ProgID passed in.
TEST(RuntimeMessages, AReportCarriesTheTextAndTheComponentsProgId) {
    const HRESULT given = MakeHResult(0x80030002);
    // The three-argument form returns the caller's HRESULT rather than the code listed for the
    // message.
    EXPECT_EQ(ReportMessage(kMsgUnidentified, given, kCommandProgId), given);
    ComPtr<IErrorInfo> info;
    ASSERT_EQ(GetErrorInfo(0, info.put()), S_OK);
    BSTR source, description;
    GUID guid = IID_IDispatch;
    info->GetSource(&source);
    info->GetDescription(&description);
    info->GetGUID(&guid);
    EXPECT_EQ(source, "QorWeb.Command.1");
    EXPECT_EQ(description, "特定できないエラーが発生しました。");
    EXPECT_EQ(guid, IID_NULL);

    // The two-argument form returns MessageHresult of id 2003, which is 0x80042729 in the table
    // above.
    EXPECT_EQ(ReportMessage(kMsgNoCommand, "QorWeb.Connection.1"), MakeHResult(0x80042729));
    ASSERT_EQ(GetErrorInfo(0, info.put()), S_OK);
    info->GetSource(&source);
    EXPECT_EQ(source, "QorWeb.Connection.1");
}

TEST(RuntimeMessages, DataObjectCodesMapToTheirMessages) {
    struct Case {
        LONG code;
        LONG id;
        HRESULT hr;
    };
    // Each data object code maps to an id from the 1000 range and to that id's HRESULT.
    // ZAN_IN_QUERY and ZAN_UNKNOWN share id 1012.
    const Case cases[] = {
        {ZAN_NO_MEMORY, 1000, MakeHResult(0x80042710)},
        {ZAN_NOT_CONNECT, 1001, MakeHResult(0x80042711)},
        {ZAN_INVALID_PARAM, 1002, MakeHResult(0x80042712)},
        {ZAN_PARAM_NOTSET, 1003, MakeHResult(0x80042713)},
        {ZAN_NOTABLE_QUERY, 1004, MakeHResult(0x80042714)},
        {ZAN_NO_DATA, 1005, MakeHResult(0x80042715)},
        {ZAN_LONGER_SQL, 1006, MakeHResult(0x80042716)},
        {ZAN_NOTALLOW_SQL, 1007, MakeHResult(0x80042717)},
        {ZAN_LENGTH_OVER, 1008, MakeHResult(0x80042718)},
        {ZAN_COL_OVER, 1009, MakeHResult(0x80042719)},
        {ZAN_CONNECT_OVER, 1010, MakeHResult(0x8004271A)},
        {ZAN_IN_PROCESS, 1011, MakeHResult(0x8004271B)},
        {ZAN_IN_QUERY, 1012, MakeHResult(0x8004271C)},
        {ZAN_UNKNOWN, 1012, MakeHResult(0x8004271C)},
        {ZAN_COL_ERROR, 1013, MakeHResult(0x8004271D)},
        {ZAN_FILE_ERROR, 1014, MakeHResult(0x8004271E)},
        {ZAN_NOT_COMFILE, 1015, MakeHResult(0x8004271F)},
        {ZAN_COM_NOTFOUND, 1016, MakeHResult(0x80042720)},
        {ZAN_COLLEN_OVER, 1017, MakeHResult(0x80042721)},
        {ZAN_NOT_CAPABLE, 1018, MakeHResult(0x80042722)},
        {ZAN_ONLY_AUTO, 1019, MakeHResult(0x80042723)},
        {ZAN_SEQUENCE_INCORRECT, 1020, MakeHResult(0x80042724)},
        // Codes without a message.
        {ZAN_ERROR, -1, E_UNEXPECTED},
        {ZAN_OK, -1, E_UNEXPECTED},
        {ZAN_AREA_OVER, -1, E_UNEXPECTED},
        {ZAN_GENERAL_ERROR, -1, E_UNEXPECTED},
        {ZAN_CANCEL, -1, E_UNEXPECTED},
    };
    for (const Case& c : cases) {
        // The id is seeded with a value no case expects. This shows that MapZanErrorToHresult
        // writes the id every time, including the -1 for codes without a message.
        LONG id = 12345;
        EXPECT_EQ(MapZanErrorToHresult(c.code, &id), c.hr) << c.code;
        EXPECT_EQ(id, c.id) << c.code;
    }
}

}  // namespace

/*
 * Holds the fixed traits of three database drivers and the lookups that read them. A caller finds
 * a driver's traits by compound code. From those traits it gets a column type's class, an error
 * id's message, and whether an option kind and value are accepted. Every table is a constexpr
 * array in an anonymous namespace that a DriverTraits refers to. Each lookup scans only that
 * driver's own table in order, and the first match wins. Nothing here holds mutable state, so the
 * lookups depend only on their arguments.
 */
#include "zan/driver.h"

#include "text/encoding.h"
#include "zan/zan.h"

namespace zan {

namespace {

// Oracle's statement keywords; unlike kKeywords this list also has BEGIN, classed as a change.
constexpr Keyword kOracleKeywords[] = {
    {"SELECT", Statement::Query},      {"INSERT", Statement::Change},
    {"DELETE", Statement::Change},     {"UPDATE", Statement::Change},
    {"CREATE", Statement::Definition}, {"DROP", Statement::Definition},
    {"GRANT", Statement::Definition},  {"REVOKE", Statement::Definition},
    {"BEGIN", Statement::Change},      {"ALTER", Statement::Definition},
};

// Keywords shared by NEC RDB and DB2: the same list as Oracle's without BEGIN.
constexpr Keyword kKeywords[] = {
    {"SELECT", Statement::Query},      {"INSERT", Statement::Change},
    {"DELETE", Statement::Change},     {"UPDATE", Statement::Change},
    {"CREATE", Statement::Definition}, {"DROP", Statement::Definition},
    {"GRANT", Statement::Definition},  {"REVOKE", Statement::Definition},
    {"ALTER", Statement::Definition},
};

// Pairs of error id and message for Oracle. MessageText scans them in order, so the ids need not
// be sorted, but a duplicate id would hide every later entry with it.
constexpr Message kOracleMessages[] = {
    {270, "メモリが足りないため、続行できません。"},
    {1001, "接続できませんでした。"},
    {1002, "切断でエラーになりました。"},
    {1004, "検索でエラーになりました。"},
    {1005, "ROWID,MLSLABEL型は検索できません。"},
    {1007, "変更でエラーになりました。"},
    {1008, "コミットでエラーになりました。"},
    {1009, "ロールバックでエラーになりました。"},
    {1012, "oparseでエラーになりました。"},
    {1013, "odescrでエラーになりました。"},
    {1014, "odefinでエラーになりました。"},
    {1015, "切断はしましたが、ocloseでエラーになりました。"},
    {1016, "キャンセルでエラーになりました。"},
    {1017, "日付書式の設定でエラーになりました。"},
};

// NEC RDB's messages. An id missing from this list, such as 513, falls back to kMissingMessage
// through the driver's missingMessage.
constexpr Message kNecMessages[] = {
    {500, "RDBサーバの初期化でエラーになりました。"},
    {501, "RDBサーバの開始でエラーになりました。"},
    {502, "RDBサーバの起動でエラーになりました。"},
    {503, "RDBサーバの停止でエラーになりました。"},
    {504, "RDBサーバの終了でエラーになりました。"},
    {505, "RDBサーバの解放でエラーになりました。"},
    {506, "表情報取得でエラーになりました。"},
    {507, "列情報取得でエラーになりました。"},
    {508, "カーソル宣言でエラーになりました。"},
    {509, "カーソルオープンでエラーになりました。"},
    {510, "カーソルクローズでエラーになりました。"},
    {511, "データ照会中にエラーになりました。"},
    {512, "動作環境情報取得でエラーになりました。"},
    {515, "更新系処理でエラーになりました。"},
    {516, "トランザクション処理でエラーになりました。"},
    {517, "FETCH準備でエラーになりました。"},
    {524, "選択したサーバーと、実際に接続されたサーバーの種類が違います。接続を切ります。"},
};

// DB2's messages. Several ids from 501 on also appear in kNecMessages with other texts; this does
// not clash because each driver scans only its own table.
constexpr Message kDb2Messages[] = {
    {201, "SQLAllocEnv でエラーになりました。"},
    {202, "SQLAllocConnect でエラーになりました。"},
    {203, "SQLConnect でエラーになりました。"},
    {204, "SQLAllocStmt でエラーになりました。"},
    {205, "SQLExecDirect でエラーになりました。"},
    {206, "SQLBindCol でエラーになりました。"},
    {207, "SQLExecDirect でエラーになりました。SQL文を確認してください。"},
    {208, "SQLFetch でエラーになりました。"},
    {209, "SQLTransact でエラーになりました。"},
    {210, "SQLFreeStmt でエラーになりました。"},
    {211, "SQLDisConnect でエラーになりました。"},
    {212, "SQLFreeConnect でエラーになりました。"},
    {213, "SQLFreeEnv でエラーになりました。"},
    {214, "SQLNumResultCols でエラーになりました。"},
    {215, "SQLDescribeCol でエラーになりました。"},
    {217, "SQLTables でエラーになりました。"},
    {218, "SQLColumns でエラーになりました。"},
    {219, "SQLSetStmtOption でエラーになりました。"},
    {220, "SQLGetTypeInfo でエラーになりました。"},
    {230, "オプションの設定でエラーになりました。"},
    {231, "接続文字列がライブラリを読み込む指定を含むため、接続しません。"},
    {232, "データベースとの接続が切れました。"},
    {233, "データベースの領域が足りないため、書き込めませんでした。"},
    {501, "SQLDataSources でエラーになりました。"},
    {503, "SQLPrepare でエラーになりました。"},
    // A failing parameter binding reports 504; the table had no text for it.
    {504, "SQLBindParameter でエラーになりました。"},
    {505, "SQLRowCount でエラーになりました。"},
    {506, "SQLExecute でエラーになりました。"},
    {507, "SQLParamData でエラーになりました。"},
};

// Fallback text for ids that the Oracle and NEC tables do not list. DB2 sets no missingMessage, so
// MessageText gives an empty view for DB2's unknown ids.
constexpr std::string_view kMissingMessage = "エラーになりました。";

// Option kinds that each driver accepts besides ZAN_OPTION_ANY_STATEMENT, which CheckOption takes
// for every driver.
constexpr std::int32_t kOracleOptions[] = {ZAN_OPTION_DATEFORMAT};
constexpr std::int32_t kNecOptions[] = {ZAN_OPTION_NUMEXP};
constexpr std::int32_t kDb2Options[] = {ZAN_OPTION_DATATYPE};

// Inclusive type-code ranges for each driver, read by ClassOfType. A code outside every range
// counts as Numeric.
constexpr TypeClassRange kOracleTypes[] = {
    {0, 2, TypeClass::Character},
    {3, 3, TypeClass::DateTime},
};
// For example, NEC code 2 falls in the second range and is National, while code 4 matches no range
// and is Numeric.
constexpr TypeClassRange kNecTypes[] = {
    {0, 1, TypeClass::Character},
    {2, 3, TypeClass::National},
    {15, 15, TypeClass::DateTime},
};
constexpr TypeClassRange kDb2Types[] = {
    {0, 3, TypeClass::Character},
    {4, 7, TypeClass::National},
    {8, 10, TypeClass::DateTime},
};

// The date format takes a text of this many CP932 bytes at most.
constexpr std::size_t kMaxDateFormat = 50;

}  // namespace

// Oracle's traits. Its compound code 1 is what DriverByCode matches. Of the three drivers, only
// Oracle sets decimalsKeepIntegerPart, searchClearsBusy and compoundSqlDropsEveryBreak, and only
// Oracle has lockClause text.
const DriverTraits kOracle{
    .name = "Oracle",
    .kind = DB_ORACLE,
    .firstFlatVersion = 1,
    .compoundCode = 1,
    .errorTextBytes = 4500,
    .messageBytes = 499,
    .sqlLimit = 31999,
    .maxResultColumns = 1000,
    .keywords = kOracleKeywords,
    .messages = kOracleMessages,
    .missingMessage = kMissingMessage,
    .options = kOracleOptions,
    .decimalsKeepIntegerPart = true,
    .searchClearsBusy = true,
    .headingRow = true,
    .statementLimit = 32000,
    .lockQueries = true,
    .lockClause = " FOR UPDATE NOWAIT",
    .typeClasses = kOracleTypes,
    .compoundSqlDropsEveryBreak = true,
};

// NEC RDB's traits: compound code 2, the smallest SQL limits of the three, no query locking and an
// empty lockClause.
const DriverTraits kNec{
    .name = "NEC RDB",
    .kind = DB_NEC,
    .firstFlatVersion = 2,
    .compoundCode = 2,
    .errorTextBytes = 500,
    .messageBytes = 499,
    .sqlLimit = 3469,
    .maxResultColumns = 255,
    .keywords = kKeywords,
    .messages = kNecMessages,
    .missingMessage = kMissingMessage,
    .options = kNecOptions,
    .decimalsKeepIntegerPart = false,
    .searchClearsBusy = false,
    .headingRow = true,
    .statementLimit = 3470,
    .lockQueries = false,
    .lockClause = {},
    .typeClasses = kNecTypes,
    .compoundSqlDropsEveryBreak = false,
};

// DB2's traits: compound code 4, no heading row (so Command and DirectSql pass false for DB2) and
// no missingMessage.
const DriverTraits kDb2{
    .name = "DB2",
    .kind = DB_DB2,
    .firstFlatVersion = 2,
    .compoundCode = 4,
    .errorTextBytes = 1024,
    .messageBytes = 1023,
    .sqlLimit = 20479,
    .maxResultColumns = 1000,
    .keywords = kKeywords,
    .messages = kDb2Messages,
    .missingMessage = {},
    .options = kDb2Options,
    .decimalsKeepIntegerPart = false,
    .searchClearsBusy = false,
    .headingRow = false,
    .statementLimit = 20480,
    .lockQueries = true,
    .lockClause = {},
    .typeClasses = kDb2Types,
    .compoundSqlDropsEveryBreak = false,
};

// Finds the traits whose compoundCode equals code. The codes 1, 2 and 4 all differ, so at most one
// driver matches; any other code, 3 included, gives nullptr.
const DriverTraits* DriverByCode(std::int32_t code) {
    for (const DriverTraits* d : {&kOracle, &kNec, &kDb2}) {
        if (d->compoundCode == code) return d;
    }
    return nullptr;
}

// Returns the class of the first range that holds code, with both bounds inclusive. With Oracle,
// code 3 gives DateTime and code 9 gives Numeric.
TypeClass ClassOfType(const DriverTraits& driver, std::uint16_t code) {
    for (const TypeClassRange& r : driver.typeClasses) {
        if (code >= r.first && code <= r.last) return r.typeClass;
    }
    return TypeClass::Numeric;
}

// Looks up id in the driver's own message table and returns the first match. An unknown id gets
// missingMessage; for example, Oracle id 1003 yields kMissingMessage.
std::string_view MessageText(const DriverTraits& driver, std::int32_t id) {
    for (const Message& m : driver.messages) {
        if (m.id == id) return m.text;
    }
    return driver.missingMessage;
}

// Returns ZAN_OK when the driver accepts kind and the value suits it, else ZAN_INVALID_PARAM. The
// text is read only for the date format, and the number only for the other kinds.
std::int32_t CheckOption(const DriverTraits& driver, std::int32_t kind, const char* text,
                         std::int32_t number) {
    // ZAN_OPTION_ANY_STATEMENT is open to every driver; any other kind must be in the driver's
    // options. So NEC asked for ZAN_OPTION_DATEFORMAT fails here, before its text is looked at.
    bool taken = kind == ZAN_OPTION_ANY_STATEMENT;
    for (std::int32_t k : driver.options) taken = taken || k == kind;
    if (!taken) return ZAN_INVALID_PARAM;
    switch (kind) {
        case ZAN_OPTION_ANY_STATEMENT:
        case ZAN_OPTION_NUMEXP:
            // Both kinds are flags, and only 0 or 1 passes.
            return number == 0 || number == 1 ? ZAN_OK : ZAN_INVALID_PARAM;
        case ZAN_OPTION_DATATYPE:
            return number >= ZAN_OPTION_DATATYPE_LEVEL1 && number <= ZAN_OPTION_DATATYPE_LEVEL3
                       ? ZAN_OK
                       : ZAN_INVALID_PARAM;
        case ZAN_OPTION_DATEFORMAT: {
            // A null or empty format is refused. A nonempty one may be at most kMaxDateFormat
            // CP932 bytes, so 25 double-byte characters (50 bytes) pass and one more character
            // fails.
            if (!text || !*text) return ZAN_INVALID_PARAM;
            return Cp932ByteCount(text) <= kMaxDateFormat ? ZAN_OK : ZAN_INVALID_PARAM;
        }
        default:
            return ZAN_INVALID_PARAM;
    }
}

}  // namespace zan

/*
 * Implements the NEC RDB driver on top of a Client that takes a shared request block, converting
 * UTF-8 arguments to CP932 and back at that boundary. Connect checks and converts its arguments,
 * then Open starts a session with the 'E', 'C' and 'I' requests and records what the server is.
 * SQL goes out as 'D' requests through Statement, and queries run on the single cursor CSR1.
 * DeclareWithDescribe or DeclareFromStored lays out the host variables and Finish stores them in
 * the connection's OpenQuery, which Fetch, FetchCount and Cancel then read and EndQuery clears. A
 * query must be opened before it can be fetched, and opening a new one closes the one before it.
 */
#include "necdriver.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>

#include "dbcommon/enums.h"
#include "hostlayout.h"
#include "text/encoding.h"
#include "zan/driver.h"
#include "zan/output.h"
#include "zan/sqltext.h"
#include "zan/storedquery.h"
#include "zan/texthelpers.h"

namespace nec {

namespace {

using namespace necrdb;

// Connect arguments, in CP932 bytes at most.
constexpr std::size_t kMaxServer = 16;
// The same limit applies to user, password, account and connection ID, as Connect's field table
// shows.
constexpr std::size_t kMaxUserField = 16;
constexpr std::size_t kMaxDirectory = 256;
constexpr std::size_t kMaxWorkFile = 144;
constexpr std::size_t kMaxSchema = 40;
// Server classes by the operating system code of the environment answer.
constexpr std::int32_t kClassAvx = 20;
// ServerClassOf gives 10 to 12 to RIQS operating systems, so both ServerMatches and the
// host-variable limit use this value as their upper bound.
constexpr std::int32_t kClassLargest = 12;  // the most a RIQS server has
constexpr std::int32_t kClassInformix = 30;
// The most host variables a server takes: servers up to class 12, others.
constexpr std::uint32_t kHostsSmallServer = 510;
constexpr std::uint32_t kHostsOtherServer = 255;
constexpr std::uint32_t kMaxResultColumns = 255;
// One row's host variables, value lengths and indicators, stay below this.
constexpr std::size_t kRowLimit = 3700;
// Indicator variables are four-byte integers. Finish adds them to each column's value bytes, so a
// CHAR(10) column counts 14 bytes toward kRowLimit.
constexpr std::size_t kIndicatorBytes = 4;
// Every fetch gets a data area of this size, and Send is passed it as the data length.
constexpr std::int32_t kFetchArea = 8000;
// Binary integers are described as numbers of this many characters.
constexpr int kIntegerText = 11;
constexpr std::string_view kDetailHead = "\r\n  詳細ステータス  ";
constexpr std::string_view kLineHead = "\r\n  ";

// A null pointer reads as empty, so Connect treats a missing argument and an empty one alike.
std::string_view View(const char* p) {
    return p ? std::string_view(p) : std::string_view();
}

// Any unknown code gives 40, which is above kClassLargest. Such a server gets the 255-variable
// limit and matches no request for RIQS, AVX or Informix.
std::int32_t ServerClassOf(std::string_view os) {
    if (os == "A2") return 10;
    if (os == "A4") return 11;
    if (os == "A6") return 12;
    if (os == "IT") return kClassAvx;
    if (os == "ES") return kClassInformix;
    return 40;
}

// "RQ" counts as RIQS2 only when RIQS2 was asked for, and otherwise as RIQS1. Any unknown code
// gives RDB_OTHER.
std::int32_t RdbKindOf(std::string_view rdb, std::int32_t asked) {
    if (rdb == "RQ") return asked == RDB_RIQS2 ? RDB_RIQS2 : RDB_RIQS1;
    if (rdb == "R1") return RDB_RIQS1;
    if (rdb == "R2") return RDB_RIQS2;
    if (rdb == "IA" || rdb == "AR") return RDB_AVX;
    if (rdb == "OR") return RDB_ORACLE;
    if (rdb == "IF") return RDB_INFORMIX;
    return RDB_OTHER;
}

// Oracle is accepted whatever its class. Any asked kind not listed here, RDB_OTHER included,
// matches every server.
bool ServerMatches(std::int32_t asked, std::int32_t serverClass, std::int32_t kind) {
    switch (asked) {
        case RDB_RIQS1:
        case RDB_RIQS2:
            return serverClass <= kClassLargest && kind == asked;
        case RDB_AVX:
            return serverClass == kClassAvx && kind == RDB_AVX;
        case RDB_ORACLE:
            return kind == RDB_ORACLE;
        case RDB_INFORMIX:
            return serverClass == kClassInformix && kind == RDB_INFORMIX;
        default:
            return true;
    }
}

// The text every statement and catalog request carries for the RDB kind.
std::string AccessText(const NecConnection& c, std::int32_t kind) {
    // Given directory "DB", work file "WK" and schema "SC", RIQS2 sends "DB;WK:SC". AVX and Oracle
    // send an empty text, which Send passes as a null address.
    switch (kind) {
        case RDB_RIQS2:
            return c.directory + ";" + c.workFile + ":" + c.schema;
        case RDB_AVX:
        case RDB_ORACLE:
            return {};
        default:
            return c.directory;
    }
}

// A national column of length 10 takes 20 bytes, while a character column of length 10 takes 10.
std::size_t ValueBytes(const HostColumn& col) {
    return static_cast<std::size_t>(col.length) * (col.kind == kKindNational ? 2 : 1);
}

}  // namespace

// The zeroed request block is reused by every request on this connection, so fields one request
// sets stay in place for the next.
NecConnection::NecConnection() : zan::Connection(zan::kNec), block(kRequestBlockSize, 0) {}

// The base class is given the address of this driver's own compound_ member.
Driver::Driver(const Client& client, const zan::CompoundFiles& compound)
    : zan::Driver(zan::kNec, &compound_), client_(client), compound_(compound) {}

// Requests and error texts ------------------------------------------------

std::int16_t Driver::Send(NecConnection& c, char letter, void* text, void* data,
                          std::int32_t* dataLength) {
    // Only the letter and the access-text address are rewritten here. The session, option and host
    // entries come from whatever earlier steps left in the block.
    c.block[kLetter] = static_cast<unsigned char>(letter);
    StoreAddress(c.block.data() + kAccessText,
                 c.accessText.empty() ? nullptr : c.accessText.c_str());
    return client_.request(c.block.data(), text, data, dataLength);
}

// Open sets kOption for its 'C' request, so clearing it and the second letter keeps those values
// out of a plain statement.
std::int16_t Driver::Statement(NecConnection& c, const std::string& cp932) {
    c.block[kSecondLetter] = 0;
    c.block[kOption] = 0;
    std::string text = cp932;  // the client takes it as its own buffer
    return Send(c, 'D', text.data());
}

void Driver::AppendDetail(NecConnection& c, std::int32_t code) {
    // The client fills the text and its length; nothing is added when the call fails or the length
    // is 1 or less.
    char text[kDetailTextSize] = {};
    std::int16_t first = 0, second = 0, length = 0;
    if (client_.errorDetail(code, &first, &second, text, &length) != 0 || length <= 1) return;
    // The length is clamped to the buffer less one and cut at the first NUL, so a wrong length
    // cannot read past the buffer.
    const std::size_t n =
        strnlen(text, std::min<std::size_t>(static_cast<std::size_t>(length), kDetailTextSize - 1));
    c.error.Append(kLineHead);
    c.error.Append(Cp932ToUtf8Lossy(std::string_view(text, n)));
}

// Used after a request status fails. It adds the message, the status text kept in the block (at
// most kDetailStatusWidth bytes, up to a NUL), then the detail for the session number.
void Driver::ComposeRequest(NecConnection& c, std::int32_t id) {
    c.error.SetMessage(id);
    c.error.Append(kDetailHead);
    const auto* status = reinterpret_cast<const char*>(c.block.data() + kDetailStatus);
    c.error.Append(Cp932ToUtf8Lossy(std::string_view(status, strnlen(status, kDetailStatusWidth))));
    AppendDetail(c, static_cast<std::int32_t>(Load32(c.block.data() + kSession)));
}

// Used after a client call returns a negative code rather than a status. It adds the message, the
// code in decimal, and the detail for that code.
void Driver::ComposeCall(NecConnection& c, std::int32_t id, std::int32_t code) {
    c.error.SetMessage(id);
    c.error.Append(kLineHead);
    c.error.Append(std::to_string(code));
    AppendDetail(c, code);
}

// Connecting --------------------------------------------------------------

std::int32_t Driver::Connect(const char* server, const char* user, const char* password,
                             const char* account, const char* connectionId, const char* directory,
                             const char* workFile, const char* schema, std::int32_t rdbKind,
                             std::int32_t* handle) {
    // An empty server stops here with ZAN_PARAM_NOTSET, before any conversion.
    if (View(server).empty()) return ZAN_PARAM_NOTSET;
    const struct {
        const char* text;
        std::size_t most;
    } fields[] = {{server, kMaxServer},          {user, kMaxUserField},
                  {password, kMaxUserField},     {account, kMaxUserField},
                  {connectionId, kMaxUserField}, {directory, kMaxDirectory},
                  {workFile, kMaxWorkFile},      {schema, kMaxSchema}};
    // The cp indexes follow the field table: 0 server, 1 user, 2 password, 3 account, 4 connection
    // ID, 5 directory, 6 work file, 7 schema.
    std::string cp[std::size(fields)];
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        std::optional<std::string> t = Utf8ToCp932(View(fields[i].text));
        // Limits count CP932 bytes after conversion, so a 16-byte field holds eight double-byte
        // characters. Text that cannot be converted fails the same way as text that is too long.
        if (!t || t->size() > fields[i].most) return ZAN_INVALID_PARAM;
        cp[i] = std::move(*t);
    }
    // RIQS2 access text joins the directory, work file and schema, so all three are required.
    if (rdbKind == RDB_RIQS2 && (cp[5].empty() || cp[6].empty() || cp[7].empty())) {
        return ZAN_PARAM_NOTSET;
    }
    if (rdbKind == RDB_INFORMIX && cp[5].empty()) return ZAN_PARAM_NOTSET;
    // Accepts kinds from RDB_RIQS1 through RDB_INFORMIX, plus RDB_OTHER.
    if ((rdbKind < RDB_RIQS1 || rdbKind > RDB_INFORMIX) && rdbKind != RDB_OTHER) {
        return ZAN_INVALID_PARAM;
    }
    // Connection ID, user, password and account, blank-padded; the rest blank.
    std::string userBlock(kUserBlockSize, ' ');
    // The connection ID (cp[4]) fills the first field, followed by user, password and account at i
    // = 1 to 3.
    for (std::size_t i = 0; i < 4; ++i) {
        const std::string& f = cp[i == 0 ? 4 : i];
        userBlock.replace(i * kUserField, f.size(), f);
    }
    // The first lambda creates the connection without throwing. The second fills its CP932 fields
    // and hands Open's result to the slot table.
    const std::int32_t result = slots_.Connect(
        zan::kNec, handle,
        [] { return std::unique_ptr<zan::Connection>(new (std::nothrow) NecConnection); },
        [&](zan::Connection& base) {
            auto& c = static_cast<NecConnection&>(base);
            c.account = cp[3];
            c.directory = cp[5];
            c.workFile = cp[6];
            c.schema = cp[7];
            return Open(c, cp[0], userBlock, rdbKind);
        });
    // No copy of the password outlives the connect.
    std::fill(userBlock.begin(), userBlock.end(), ' ');
    // The password in cp[2] is blanked as well as the block.
    std::fill(cp[2].begin(), cp[2].end(), ' ');
    return result;
}

std::int32_t Driver::Open(NecConnection& c, const std::string& server, const std::string& userBlock,
                          std::int32_t asked) {
    // A negative session number is an error code, so it is reported through ComposeCall rather
    // than ComposeRequest.
    const std::int32_t session = client_.connect(server.c_str());
    if (session < 0) {
        ComposeCall(c, kMsgConnect, session);
        return ZAN_ERROR;
    }
    // The session is stored before any request, because every later Send, and ComposeRequest's
    // detail lookup, reads it from the block.
    Store32(c.block.data() + kSession, static_cast<std::uint32_t>(session));
    // A failed step undoes the steps before it; their own failures are not
    // reported over the first.
    auto undo = [&](bool stop, bool end) {
        if (stop) Send(c, 'P', nullptr);
        if (end) Send(c, 'F', nullptr);
        client_.release(session);
        c.accessText.clear();
        return ZAN_ERROR;
    };
    // The block goes out from a local copy, which is blanked straight after the send so the
    // password does not stay in it.
    std::string user = userBlock;
    const std::int16_t started = Send(c, 'E', user.data());
    std::fill(user.begin(), user.end(), ' ');
    if (started != kDone) {
        ComposeRequest(c, kMsgStart);
        return undo(false, false);
    }
    // The option is set only for the 'C' request and cleared after it, so later requests do not
    // carry it.
    c.block[kOption] = asked == RDB_AVX ? '3' : '1';
    const std::int16_t begun = Send(c, 'C', nullptr);
    c.block[kOption] = 0;
    if (begun != kDone) {
        ComposeRequest(c, kMsgBegin);
        return undo(false, true);
    }
    c.accessText = AccessText(c, asked);
    unsigned char env[kEnvironmentSize] = {};
    if (Send(c, 'I', env) != kDone) {
        ComposeRequest(c, kMsgEnvironment);
        return undo(true, true);
    }
    // The OS and RDB codes are two bytes each, read from fixed offsets in the environment answer.
    const std::string os(reinterpret_cast<const char*>(env + kEnvOs), 2);
    const std::string rdb(reinterpret_cast<const char*>(env + kEnvRdb), 2);
    c.serverClass = ServerClassOf(os);
    c.rdbKind = RdbKindOf(rdb, asked);
    // RDB_OTHER accepts whatever server answers.
    if (asked != RDB_OTHER && !ServerMatches(asked, c.serverClass, c.rdbKind)) {
        c.error.SetMessage(kMsgWrongServer);
        return undo(true, true);
    }
    // fetchT decides whether Fetch and FetchCount send 'T' or 'D'.
    c.fetchT = env[kEnvFetchT] == '1';
    c.canSelect = (env[kEnvFlags] & kEnvCanSelect) != 0;
    c.serverCode = Cp932ToUtf8Lossy(os) + "\t" + Cp932ToUtf8Lossy(rdb);
    c.accessText = AccessText(c, c.rdbKind);
    return ZAN_OK;
}

std::int32_t Driver::Disconnect(std::int32_t handle) {
    // The cursor is dropped without a CLOSE. 'P', 'F' and the release are all tried, and only the
    // first failure's message is kept.
    return slots_.Disconnect(handle, [&](zan::Connection& base) {
        auto& c = static_cast<NecConnection&>(base);
        c.query = {};
        bool failed = false;
        if (Send(c, 'P', nullptr) != kDone) {
            ComposeRequest(c, kMsgStop);
            failed = true;
        }
        if (Send(c, 'F', nullptr) != kDone && !failed) {
            ComposeRequest(c, kMsgEnd);
            failed = true;
        }
        const std::int32_t r =
            client_.release(static_cast<std::int32_t>(Load32(c.block.data() + kSession)));
        if (r < 0 && !failed) {
            ComposeCall(c, kMsgRelease, r);
            failed = true;
        }
        return failed ? ZAN_ERROR : ZAN_OK;
    });
}

std::int32_t Driver::Error(std::int32_t handle, std::int32_t kind, char* buffer,
                           std::size_t* length) {
    return slots_.Error(handle, kind, buffer, length);
}

std::int32_t Driver::SetOption(std::int32_t handle, std::int32_t kind, const char* text,
                               std::int32_t number) {
    NecConnection* c = Find(handle);
    if (!c) return ZAN_NOT_CONNECT;
    // Every kind CheckOption accepts other than NUMEXP is taken as the any-statement switch, which
    // is on only at 1.
    if (const std::int32_t r = zan::CheckOption(zan::kNec, kind, text, number); r != ZAN_OK)
        return r;
    if (kind == ZAN_OPTION_NUMEXP) {
        c->numberText = number == ZAN_OPTION_NUMEXP_ON;
    } else {
        c->anyStatement = number == 1;
    }
    return ZAN_OK;
}

std::int32_t Driver::Transact(std::int32_t handle, std::int32_t kind) {
    NecConnection* c = Find(handle);
    if (!c) return ZAN_NOT_CONNECT;
    if (kind != ZAN_TRANSACT_COMMIT && kind != ZAN_TRANSACT_ROLLBACK) return ZAN_INVALID_PARAM;
    // Commit and rollback go out as plain statements on the current session.
    if (Statement(*c, kind == ZAN_TRANSACT_COMMIT ? "COMMIT WORK" : "ROLLBACK WORK") != kDone) {
        ComposeRequest(*c, kMsgTransaction);
        return ZAN_ERROR;
    }
    return ZAN_OK;
}

std::int32_t Driver::CanUseSelect(std::int32_t handle, std::int32_t* flag) {
    NecConnection* c = Find(handle);
    if (!c) return ZAN_NOT_CONNECT;
    if (!flag) return ZAN_INVALID_PARAM;
    *flag = c->canSelect ? 1 : 0;
    return ZAN_OK;
}

std::int32_t Driver::GetQuoteChar(std::int32_t handle, char* buffer, std::size_t capacity) {
    if (!Find(handle)) return ZAN_NOT_CONNECT;
    // The quote is a double quote, so the buffer needs room for one character and its NUL.
    if (!buffer || capacity < 2) return ZAN_INVALID_PARAM;
    zan::PutCut("\"", buffer, capacity);
    return ZAN_OK;
}

// Statements --------------------------------------------------------------

std::int32_t Driver::RunChange(NecConnection& c, std::int32_t trctl, const std::string& sql,
                               std::int32_t* processed) {
    if (Statement(c, sql) != kDone) {
        ComposeRequest(c, kMsgChange);
        // The rollback's own status is ignored, so the change's error message stays.
        if (trctl == ZAN_TRCTL_AUTO) Statement(c, "ROLLBACK WORK");
        return ZAN_ERROR;
    }
    // The processed count is read from the block after the statement succeeds and before the
    // commit.
    if (processed) *processed = static_cast<std::int32_t>(Load32(c.block.data() + kAnswerCount));
    if (trctl == ZAN_TRCTL_AUTO && Statement(c, "COMMIT WORK") != kDone) {
        ComposeRequest(c, kMsgTransaction);
        return ZAN_ERROR;
    }
    return ZAN_OK;
}

std::int32_t Driver::Declare(NecConnection& c, const std::string& sql) {
    // The cursor name CSR1 is fixed, so an open query has to be closed before another one is
    // declared.
    if (c.query.open) CloseQuietly(c);
    c.query = {};
    if (Statement(c, "DECLARE CSR1 CURSOR FOR " + sql) != kDone) {
        ComposeRequest(c, kMsgDeclare);
        return ZAN_ERROR;
    }
    if (Statement(c, "OPEN CSR1") != kDone) {
        ComposeRequest(c, kMsgOpen);
        // When OPEN fails, the declared cursor is closed and committed, and the open error is
        // kept.
        CloseQuietly(c);
        return ZAN_ERROR;
    }
    return ZAN_OK;
}

// Statuses are ignored here; this is used on paths that already have a result to return.
void Driver::CloseQuietly(NecConnection& c) {
    Statement(c, "CLOSE CSR1");
    Statement(c, "COMMIT WORK");
    c.query = {};
}

std::int32_t Driver::EndQuery(NecConnection& c, std::int32_t result) {
    // A ZAN_ERROR that comes in is kept with its message. Otherwise a failing CLOSE or COMMIT
    // turns the result into ZAN_ERROR; for example, ZAN_END from Fetch with a failed CLOSE returns
    // ZAN_ERROR with kMsgClose.
    if (Statement(c, "CLOSE CSR1") != kDone && result != ZAN_ERROR) {
        ComposeRequest(c, kMsgClose);
        result = ZAN_ERROR;
    }
    if (Statement(c, "COMMIT WORK") != kDone && result != ZAN_ERROR) {
        ComposeRequest(c, kMsgTransaction);
        result = ZAN_ERROR;
    }
    c.query = {};
    return result;
}

std::int32_t Driver::QuerySql(std::int32_t handle, std::int32_t trctl, const char* sql,
                              const ZanColumns* columns, std::int32_t* widths,
                              std::int32_t* processed, bool heading) {
    NecConnection* c = Find(handle);
    if (!c) return ZAN_NOT_CONNECT;
    const zan::Admission a = zan::AdmitSql(zan::kNec, trctl, sql, c->anyStatement);
    if (a.result != ZAN_OK) return a.result;
    const std::optional<std::string> text = Utf8ToCp932(sql);
    if (!text) return ZAN_INVALID_PARAM;
    // Any statement other than a query closes an open cursor and runs as a change under the given
    // trctl.
    if (a.statement != zan::Statement::Query) {
        if (c->query.open) CloseQuietly(*c);
        return RunChange(*c, trctl, *text, processed);
    }
    // A query from SQL text needs the server's SELECT capability, since its layout comes from
    // DESCRIBE.
    if (!c->canSelect) return ZAN_NOT_CAPABLE;
    if (!columns || !columns->sizes) return ZAN_INVALID_PARAM;
    const std::int32_t r =
        DeclareWithDescribe(*c, *text, Mode::Sql, nullptr, columns, true, heading);
    if (r != ZAN_OK) return r;
    c->query.trctl = trctl;
    CopyWidths(*c, columns, widths);
    return ZAN_OK;
}

// Laying the host variables out -------------------------------------------

std::int32_t Driver::DeclareWithDescribe(NecConnection& c, const std::string& sql, Mode mode,
                                         const zan::CommandModel* model, const ZanColumns* columns,
                                         bool describeNames, bool heading) {
    if (const std::int32_t r = Declare(c, sql); r != ZAN_OK) return r;
    auto refuse = [&](std::int32_t code) {
        CloseQuietly(c);
        return code;
    };
    // The block's host count is set to the maximum before the describe and read back afterwards as
    // the number the server needs.
    Store16(c.block.data() + kHostCount, kMaxHostVariables);
    std::vector<unsigned char> area(kDescribeAreaSize, 0);
    // The describe area names the cursor, blank-padded to 32 bytes, and gives the size of the text
    // buffer the client may fill.
    std::memset(area.data() + kDescribeName, ' ', 32);
    std::memcpy(area.data() + kDescribeName, "CSR1", 4);
    Store32(area.data() + kDescribeOne, 1);
    Store32(area.data() + kDescribeTextSize, kStatementBlockSize);
    Store32(area.data() + kDescribeZero, 0);
    std::vector<char> text(kStatementBlockSize, 0);
    if (client_.describe(c.block.data(), area.data(), text.data()) != kDone) {
        ComposeRequest(c, kMsgDescribe);
        return refuse(ZAN_ERROR);
    }
    // The client's answer is checked against the area before it is read.
    const std::uint32_t described = Load16(area.data() + kDescribeCount);
    const std::uint32_t needed = Load16(c.block.data() + kHostCount);
    const std::uint32_t most =
        c.serverClass <= kClassLargest ? kHostsSmallServer : kHostsOtherServer;
    // For example, 300 described columns fail at the 255-column limit, and a class 20 server
    // needing 300 host variables fails its limit of 255.
    if (described > kMaxResultColumns || described > kDescribeCapacity || needed > most) {
        return refuse(ZAN_COL_OVER);
    }
    struct Described {
        std::uint8_t kind;
        int length, scale;
        std::string name;
    };
    std::vector<Described> d;
    for (std::uint32_t i = 0; i < described; ++i) {
        const unsigned char* e = area.data() + kDescribeEntries + i * kDescribeEntrySize;
        const std::size_t nameLength = Load16(e + kDescribeEntryNameLength);
        // A name length above the entry's capacity is refused before any bytes are read.
        if (nameLength > kDescribeNameCapacity) return refuse(ZAN_COL_ERROR);
        // The scale is read as a signed 16-bit value, so negative scales keep their sign.
        d.push_back({e[kDescribeEntryKind], Load16(e + kDescribeEntryLength),
                     static_cast<std::int16_t>(Load16(e + kDescribeEntryScale)),
                     Cp932ToUtf8Lossy(std::string_view(
                         reinterpret_cast<const char*>(e + kDescribeEntryName), nameLength))});
    }

    const zan::ColumnArrays out(columns);
    const bool countMode = mode == Mode::Count || mode == Mode::CountRows;
    std::vector<HostColumn> cols;
    std::vector<std::string> headings;
    std::vector<const zan::SettingSlot*> slots;  // mode 0: the setting of each column
    std::vector<std::uint32_t> unused;
    std::size_t next = 0;
    // Each call takes the next described column in order, so model result entries pair with
    // describe columns by position. Only decimal, character, national and float kinds remain once
    // integers are mapped to decimal.
    auto take = [&](std::uint32_t entry, const std::string& title) -> std::int32_t {
        if (next >= d.size()) return ZAN_COL_ERROR;
        const Described& x = d[next++];
        HostColumn col;
        col.kind = x.kind == kKindInteger ? kKindDecimal : x.kind;
        col.length = x.kind == kKindInteger ? kIntegerText : x.length;
        col.scale = x.kind == kKindInteger ? 0 : x.scale;
        if (col.kind != kKindDecimal && col.kind != kKindChar && col.kind != kKindNational &&
            col.kind != kKindFloat) {
            return ZAN_COL_ERROR;
        }
        if (c.rdbKind != RDB_OTHER && !DescribedFits(col.kind, col.length, c.rdbKind)) {
            return ZAN_COLLEN_OVER;
        }
        col.entry = entry;
        col.character = col.kind == kKindChar || col.kind == kKindNational;
        col.width = static_cast<int>(ValueBytes(col));
        // Table mode takes its heading from the model slot. Other modes take the name parsed from
        // the described name, and the caller gets it only when names are described and the mode is
        // not a count.
        if (mode == Mode::Table) {
            headings[entry] = title;
        } else {
            std::string slot;
            zan::ExtractDescribedColumnName(x.name, nullptr, 0, &slot);
            if (describeNames && !countMode) out.Name(entry, slot);
            headings[entry] = std::move(slot);
        }
        if (describeNames && mode != Mode::Table) {
            out.Type(entry, TypeOfKind(x.kind));
            // The scale is checked against the described kind, so an integer column reports -1.
            out.Scale(entry, x.kind == kKindDecimal || x.kind == kKindFloat ? x.scale : -1);
        }
        cols.push_back(std::move(col));
        return ZAN_OK;
    };
    // For example, model entries [result, none, result] with two described columns give entry 0
    // the first column and entry 2 the second, while entry 1 gets size 0. Any described column
    // left over fails.
    if (mode == Mode::Table && model) {
        const std::vector<zan::ModelEntry> entries = zan::ModelEntries(*model);
        headings.resize(entries.size());
        if (!out.Fits(static_cast<std::uint32_t>(entries.size()))) return refuse(ZAN_COL_OVER);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const auto entry = static_cast<std::uint32_t>(i);
            if (!entries[i].result) {
                unused.push_back(entry);
                continue;
            }
            const zan::SettingSlot& s = model->slots[entries[i].slot];
            if (const std::int32_t r = take(entry, s.heading); r != ZAN_OK) return refuse(r);
            slots.push_back(&s);
        }
        if (next != d.size()) return refuse(ZAN_COL_ERROR);
        if (describeNames) {
            // The flag is true for every kind but RIQS1 and AVX.
            zan::DescribeModelNames(*model, out, c.rdbKind != RDB_RIQS1 && c.rdbKind != RDB_AVX);
            for (std::size_t i = 0; i < cols.size(); ++i) {
                out.Type(cols[i].entry, slots[i]->type);
                out.Scale(cols[i].entry, IsScaledType(slots[i]->type) ? slots[i]->scale : -1);
            }
        }
    } else {
        headings.resize(d.size());
        if (!out.Fits(static_cast<std::uint32_t>(d.size()))) return refuse(ZAN_COL_OVER);
        for (std::uint32_t i = 0; i < d.size(); ++i) {
            if (const std::int32_t r = take(i, {}); r != ZAN_OK) return refuse(r);
        }
    }
    // A size is the value bytes plus a NUL, widened to fit the heading: CHAR(4) with a 6-byte
    // CP932 heading gets max(5, 7) = 7.
    for (std::uint32_t e : unused) out.Size(e, 0);
    for (const HostColumn& col : cols) {
        std::size_t size = ValueBytes(col) + 1;
        if (heading) size = std::max(size, Cp932ByteCount(headings[col.entry]) + 1);
        out.Size(col.entry, static_cast<std::int32_t>(size));
    }
    // The fetch text is the describe answer up to its first NUL.
    const std::string fetch(text.data(), strnlen(text.data(), text.size()));
    return Finish(c, cols, std::move(headings), mode, heading, fetch);
}

// For two columns this gives "FETCH CSR1 INTO :QDATA0 :ICTR0, :QDATA1 :ICTR1"; with zero columns
// it is "FETCH CSR1 INTO" alone.
std::string FetchInto(std::size_t columns) {
    std::string fetch = "FETCH CSR1 INTO";
    for (std::size_t i = 0; i < columns; ++i) {
        if (i > 0) fetch += ",";
        fetch += " :QDATA" + std::to_string(i) + " :ICTR" + std::to_string(i);
    }
    return fetch;
}

std::int32_t Driver::Finish(NecConnection& c, std::vector<HostColumn>& columns,
                            std::vector<std::string> headings, Mode mode, bool heading,
                            std::string fetch) {
    std::size_t row = 0;
    for (HostColumn& col : columns) {
        // For example, three CHAR(1000) columns sum to 3012 bytes and pass, while a fourth makes
        // 4016 and gives ZAN_LENGTH_OVER.
        row += ValueBytes(col) + kIndicatorBytes;
        try {
            // Each buffer holds the value plus a NUL byte, and Deliver rewrites that last byte
            // after every fetch.
            col.value.assign(ValueBytes(col) + 1, '\0');
        } catch (const std::bad_alloc&) {
            CloseQuietly(c);
            return ZAN_NO_MEMORY;
        }
    }
    if (row > kRowLimit) {
        CloseQuietly(c);
        return ZAN_LENGTH_OVER;
    }
    c.query.open = true;
    c.query.mode = mode;
    // Count modes return a single value, so they never deliver a heading row.
    c.query.heading = heading && mode != Mode::Count && mode != Mode::CountRows;
    c.query.columns = std::move(columns);
    c.query.headings = std::move(headings);
    c.query.fetch = std::move(fetch);
    c.query.area.assign(kFetchArea, '\0');
    return ZAN_OK;
}

std::int32_t Driver::DeclareFromStored(NecConnection& c, const std::string& sql, Mode mode,
                                       const zan::CommandModel& model, const ZanColumns* columns,
                                       bool heading) {
    // This path runs without a describe: each column's layout comes from the model slot's type,
    // length, scale and function through StoredLayout.
    if (const std::int32_t r = Declare(c, sql); r != ZAN_OK) return r;
    auto refuse = [&](std::int32_t code) {
        CloseQuietly(c);
        return code;
    };
    const zan::ColumnArrays out(columns);
    const bool countMode = mode == Mode::Count || mode == Mode::CountRows;
    const std::vector<zan::ModelEntry> entries = zan::ModelEntries(model);
    std::vector<HostColumn> cols;
    std::vector<std::string> headings;
    const bool names = !model.compound;
    if (countMode) {
        // Counts use one UDEC column sized by the slot of the first model entry, or length 0 when
        // the model has no entries.
        const std::int32_t first = entries.empty() ? 0 : model.slots[entries.front().slot].length;
        const HostLayout l = *StoredLayout(kUdec, first, 0, UseOfFunction(0, true), c.rdbKind);
        HostColumn col = ColumnOf(l.kind, l.length, l.scale);
        out.Type(0, kUdec);
        out.Scale(0, 0);
        cols.push_back(std::move(col));
        headings.resize(1);
    } else {
        if (!out.Fits(static_cast<std::uint32_t>(entries.size()))) return refuse(ZAN_COL_OVER);
        headings.resize(entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const auto entry = static_cast<std::uint32_t>(i);
            if (!entries[i].result) {
                out.Size(entry, 0);
                continue;
            }
            const zan::SettingSlot& s = model.slots[entries[i].slot];
            const std::optional<HostLayout> l = StoredLayout(
                s.type, s.length, s.scale, UseOfFunction(s.function, false), c.rdbKind);
            // A slot that StoredLayout cannot lay out refuses the whole query.
            if (!l) return refuse(ZAN_COL_ERROR);
            HostColumn col = ColumnOf(l->kind, l->length, l->scale);
            col.entry = entry;
            // A slot whose function counts is delivered as a number even when the slot's type is
            // character.
            col.character = IsCharacterType(s.type) && !l->count;
            col.width = static_cast<int>(ValueBytes(col));
            headings[entry] = s.heading;
            out.Type(entry, s.type);
            out.Scale(entry, IsScaledType(s.type) ? s.scale : -1);
            cols.push_back(std::move(col));
        }
        // Names are described only for models that are not compound.
        if (names) {
            zan::DescribeModelNames(model, out, c.rdbKind != RDB_RIQS1 && c.rdbKind != RDB_AVX);
        }
    }
    for (const HostColumn& col : cols) {
        std::size_t size = ValueBytes(col) + 1;
        if (heading && !countMode) size = std::max(size, Cp932ByteCount(headings[col.entry]) + 1);
        out.Size(col.entry, static_cast<std::int32_t>(size));
    }
    const std::size_t n = cols.size();
    // Without describe text, the fetch statement is built from the column count.
    return Finish(c, cols, std::move(headings), mode, heading, FetchInto(n));
}

void Driver::CopyWidths(const NecConnection& c, const ZanColumns* columns, std::int32_t* widths) {
    if (!widths || !columns) return;
    // One entry per entry of the caller's arrays, never more: the widths array
    // is the caller's and holds only that many.
    const std::size_t n = columns->entries;
    std::fill(widths, widths + n, 0);
    for (const HostColumn& col : c.query.columns) {
        // Columns whose entry lies outside the caller's arrays get no width.
        if (col.entry < n) widths[col.entry] = col.width;
    }
}

// Stored commands ---------------------------------------------------------

std::int32_t Driver::QueryCommand(std::int32_t handle, std::int32_t queryKind, const char* path,
                                  const char* name, const char* values, const ZanColumns* columns,
                                  std::int32_t* widths, bool heading) {
    NecConnection* c = Find(handle);
    if (!c) return ZAN_NOT_CONNECT;
    if (!columns || !columns->sizes) return ZAN_INVALID_PARAM;
    // The open cursor is closed before the stored query is prepared, so a preparation failure
    // still leaves no query open.
    if (c->query.open) CloseQuietly(*c);
    zan::StoredQueryRequest request;
    request.queryKind = queryKind;
    request.path = path;
    request.name = name;
    request.values = values;
    // The quote is a double quote, the flag is false only on AVX servers, and whether the owner
    // appears in FROM depends on the RDB kind.
    request.select = {"\"", c->serverClass != kClassAvx, zan::NecOwnerInFrom(c->rdbKind)};
    request.compound = &compound_;
    request.columns = columns;
    request.canSelect = c->canSelect;
    zan::StoredQuery q;
    if (const std::int32_t r = zan::PrepareStoredQuery(zan::kNec, request, &q); r != ZAN_OK) {
        return r;
    }
    const std::optional<std::string> sql = Utf8ToCp932(q.sql);
    if (!sql) return ZAN_INVALID_PARAM;
    // Any query mode not listed stays Table.
    Mode mode = Mode::Table;
    switch (q.mode) {
        case zan::QueryMode::UserSql:
            mode = Mode::UserSql;
            break;
        case zan::QueryMode::Count:
            mode = Mode::Count;
            break;
        case zan::QueryMode::CountByRows:
            mode = Mode::CountRows;
            break;
        default:
            break;
    }
    std::int32_t r;
    // With SELECT capability the cursor is described. Names come from the describe only when the
    // prepared query is not already described.
    if (c->canSelect) {
        r = DeclareWithDescribe(*c, *sql, mode, &q.model, columns, !q.described, heading);
    } else {
        r = DeclareFromStored(*c, *sql, mode, q.model, columns, heading);
    }
    if (r != ZAN_OK) return r;
    // Stored commands always run with automatic transaction control.
    c->query.trctl = ZAN_TRCTL_AUTO;
    CopyWidths(*c, columns, widths);
    return ZAN_OK;
}

// Fetching ----------------------------------------------------------------

void Driver::SetEntries(NecConnection& c) {
    const std::vector<HostColumn>& cols = c.query.columns;
    // Entries come in pairs, a value then its indicator, so three columns give six entries, with
    // column 1's value entry at kHostEntries + 2 * kEntrySize.
    Store16(c.block.data() + kHostCount, static_cast<std::uint32_t>(2 * cols.size()));
    for (std::size_t i = 0; i < cols.size(); ++i) {
        unsigned char* v = c.block.data() + kHostEntries + 2 * i * kEntrySize;
        unsigned char* ind = v + kEntrySize;
        std::memset(v, 0, 2 * kEntrySize);
        v[kEntryKind] = cols[i].kind;
        Store16(v + kEntryLength, static_cast<std::uint32_t>(cols[i].length));
        Store16(v + kEntryScale, static_cast<std::uint32_t>(cols[i].scale));
        // The addresses point into each column's value vector and indicator, so they are rewritten
        // before every fetch because other requests share the block.
        StoreAddress(v + kEntryAddress, cols[i].value.data());
        ind[kEntryKind] = kKindInteger;
        Store16(ind + kEntryLength, kIndicatorBytes);
        StoreAddress(ind + kEntryAddress, &cols[i].indicator);
    }
}

void Driver::Deliver(NecConnection& c, HostColumn& col, ZanValue& slot) {
    // A null value is delivered as an empty value.
    if (col.indicator == kNullIndicator) {
        zan::PutValue(slot, {});
        return;
    }
    // The last byte is forced to NUL, so the text ends inside the buffer even if the server fills
    // the whole value.
    col.value.back() = '\0';
    if (c.numberText && !col.character) zan::NormalizeNumberText(col.value.data());
    zan::PutValue(slot, Cp932ToUtf8Lossy(col.value.data()));
}

std::int32_t Driver::Fetch(std::int32_t handle, ZanValue* values, std::uint32_t count) {
    NecConnection* c = Find(handle);
    if (!c) return ZAN_NOT_CONNECT;
    if (!c->query.open) return ZAN_NO_DATA;
    if (!values && count > 0) return ZAN_INVALID_PARAM;
    OpenQuery& q = c->query;
    // The first Fetch after a query with headings returns only the heading row, limited to count
    // entries.
    if (q.heading) {
        q.heading = false;
        for (std::uint32_t e = 0; e < std::min<std::size_t>(count, q.headings.size()); ++e) {
            zan::PutValue(values[e], q.headings[e]);
        }
        return ZAN_CONTINUE;
    }
    if (q.mode == Mode::Count || q.mode == Mode::CountRows) return FetchCount(*c, values, count);
    SetEntries(*c);
    std::int32_t length = kFetchArea;
    const std::int16_t status =
        Send(*c, c->fetchT ? 'T' : 'D', q.fetch.data(), q.area.data(), &length);
    // When no rows remain, the cursor is closed and committed, and ZAN_END is returned unless that
    // step fails.
    if (status == kNoMoreRows) return EndQuery(*c, ZAN_END);
    if (status != kDone) {
        ComposeRequest(*c, kMsgFetch);
        return EndQuery(*c, ZAN_ERROR);
    }
    for (HostColumn& col : q.columns) {
        // Only entries below count are written; the other columns are fetched and dropped.
        if (col.entry < count) Deliver(*c, col, values[col.entry]);
    }
    return ZAN_CONTINUE;
}

std::int32_t Driver::FetchCount(NecConnection& c, ZanValue* values, std::uint32_t count) {
    OpenQuery& q = c.query;
    unsigned long rows = 0;
    std::string first;
    // Every row is read before anything is returned. Count keeps the first row's first column, and
    // CountRows counts the rows, so three rows give "3".
    for (;;) {
        SetEntries(c);
        std::int32_t length = kFetchArea;
        const std::int16_t status =
            Send(c, c.fetchT ? 'T' : 'D', q.fetch.data(), q.area.data(), &length);
        if (status == kNoMoreRows) break;
        if (status != kDone) {
            ComposeRequest(c, kMsgFetch);
            return EndQuery(c, ZAN_ERROR);
        }
        if (rows++ == 0 && q.mode == Mode::Count && !q.columns.empty()) {
            HostColumn& col = q.columns.front();
            if (col.indicator != kNullIndicator) {
                col.value.back() = '\0';
                if (c.numberText) zan::NormalizeNumberText(col.value.data());
                first = Cp932ToUtf8Lossy(col.value.data());
            }
        }
    }
    // In Count mode with no rows, or when the first value is null, values[0] gets an empty text.
    if (q.mode == Mode::CountRows) first = std::to_string(rows);
    if (count > 0) zan::PutValue(values[0], first);
    return EndQuery(c, ZAN_END);
}

std::int32_t Driver::Cancel(std::int32_t handle) {
    NecConnection* c = Find(handle);
    if (!c) return ZAN_NOT_CONNECT;
    // Cancelling closes and commits the cursor, and returns ZAN_OK unless that step fails.
    if (!c->query.open) return ZAN_NO_DATA;
    return EndQuery(*c, ZAN_OK);
}

}  // namespace nec

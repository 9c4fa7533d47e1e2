#pragma once
// CConnection, the Connection component: one data object of QorCOM, created
// through the class table when the object is made, and through it one
// connection, one current result set and a read position in it.
#include <string>
#include <string_view>
#include <vector>

#include "com/errorinfo.h"
#include "core/commandinfo.h"
#include "core/querydata.h"
#include "core/vantordata.h"
#include "frame/object.h"
#include "web/runtime/command.h"
#include "web/runtime/connection.h"
#include "web/runtime/messages.h"

namespace web::runtime {

// A driver's failure whose code has no message of this component, and one
// without a code at all (its text is the driver's own).
inline constexpr HRESULT kUnmappedDriverError = MakeHResult(0x8004FFFF);
inline constexpr HRESULT kDriverErrorWithoutCode = MakeHResult(0x80042725);

// NEC A-VX names its owners and tables by rules of its own.
inline bool IsNecAvx(LONG dbKind, LONG rdbKind) {
    return dbKind == DB_NEC && rdbKind == RDB_AVX;
}

class CConnection final
    : public frame::Object<CConnection, IConnection, frame::ErrorInfo<IConnection>> {
  public:
    static constexpr const CLSID& kClsid = CLSID_Connection;
    static constexpr const char* kProgId = kConnectionProgId;

    CConnection();
    ~CConnection() override;
    HRESULT FinalConstruct();

    FRAME_OVERRIDES(ICONNECTION_MEMBERS)

    // Fetches rows until the record at target is in the result set (-1: all
    // rows), ending the read transaction when the rows end.
    HRESULT FetchUntil(LONG target);

  private:
    // -- failures --
    HRESULT Report(UINT id) { return ReportMessage(id, kProgId); }
    // The argument errors of some members name the Command component.
    HRESULT ReportArgument() { return ReportMessage(kMsgBadArgument, kCommandProgId); }
    // The data object's last error, as its code says.
    HRESULT ReportLastError();

    // -- data object --
    ComPtr<IQorApi> Api() const;
    // The current result set; null when the data object has none.
    ComPtr<IQueryData> Results() const;
    void Touch();
    void ResetLogon();

    // -- edits' statements --
    // The command object, the result set and the API object of Insert,
    // Delete and Update; S_OK or the failure reported.
    HRESULT EditObjects(IDispatch* commandInfo, ComPtr<ICommandInfo>* command,
                        ComPtr<IQueryData>* results, ComPtr<IQorApi>* api);
    // Automatic commit per statement when the data object says so.
    TRCTL_KIND StatementControl() const;
    // Runs one record's statement (the model's bare head `refused` means it
    // would not write one); rows gets the rows the driver reports.
    HRESULT RunEdit(IQorApi* api, const BSTR& sql, std::string_view refused, LONG* rows);
    // A driver's code of a failed statement, told as the driver-error rules
    // say.
    HRESULT ReportEditCode(IQorApi* api, LONG code);
    // Which records a kind of statement writes, and how the command model
    // makes the statement of the current record.
    struct RecordStatements {
        bool (*takes)(IQueryData* results, LONG record);
        HRESULT (*make)(ICommandInfo* command, IQueryData* results, BSTR* sql);
        std::string_view refused;  // the model's answer when it writes none
        bool needsKey;             // names the record by its update key
        // The statement with markers for the values, where the database
        // kind binds them (null: every record gets its own statement), how
        // the model ends it, and whether a record's values can be bound.
        HRESULT (*markers)(ICommandInfo* command, IQueryData* results, BSTR* sql) = nullptr;
        std::string_view markersEnd = {};
        bool (*bindable)(IQueryData* results, LONG record) = nullptr;
    };
    // The records `how` takes: those whose values the kind binds through one
    // prepared statement, the others one statement each with the record made
    // current for it; count gets the statements run (no key) or the rows
    // they reached.
    HRESULT WriteRecords(IDispatch* commandInfo, const RecordStatements& how, LONG* count);

    // -- rows --
    // A query argument as a command object: the object itself, or a user-SQL
    // command made for a text.
    HRESULT CommandFor(const VARIANT& query, ComPtr<IDispatch>* command);
    HRESULT RunQuery(const VARIANT& query, VARIANT_BOOL update);
    HRESULT RunStatement(const VARIANT& query, VARIANT* sizes, VARIANT* names, VARIANT* types,
                         VARIANT* scales);
    // Checks for a result set and a current record; S_OK or the report.
    HRESULT NeedRecord(ComPtr<IQueryData>* results);
    HRESULT ColumnCount(IQueryData* results, LONG* count);
    // A column-list argument: omitted for all columns, an array of indexes or
    // one index. S_OK, the argument error or kIndexOutOfRange.
    HRESULT ColumnList(IQueryData* results, const VARIANT& fields, std::vector<LONG>* out);
    // The texts of a values argument (an array of VARIANT), one per listed
    // column; the argument error when it is not such an array or an element
    // has no text.
    HRESULT ValueTexts(const VARIANT& values, std::size_t wanted, std::vector<BSTR>* out);
    // One column fact as a VARIANT.
    using ColumnFact = HRESULT (CConnection::*)(IQueryData*, LONG, VARIANT*);
    HRESULT ColumnFacts(LONG index, ColumnFact fact, VARIANT* pVal);
    HRESULT NameOf(IQueryData* results, LONG i, VARIANT* out);
    HRESULT TypeOf(IQueryData* results, LONG i, VARIANT* out);
    HRESULT LengthOf(IQueryData* results, LONG i, VARIANT* out);
    HRESULT TableOf(IQueryData* results, LONG i, VARIANT* out);
    HRESULT TypeNameOf(IQueryData* results, LONG i, VARIANT* out);
    bool PostgresOverOdbc() const;

    // Settings, in the order the component declares them.
    LONG dbKind_ = 0;
    LONG rdbKind_ = -1;
    BSTR server_ = BSTR("");
    DATE lastAccess_ = 0;
    BSTR dateFormat_ = BSTR("");
    VARIANT_BOOL optimizeNumber_ = VARIANT_TRUE;
    LONG connectionTimeout_ = 15;
    LONG commandTimeout_ = 30;
    LONG fetchOptions_ = 3;
    LONG maxRecords_ = 0;
    // Read position.
    LONG currentIndex_ = 0;
    bool bof_ = true;
    bool eof_ = false;
    bool using_ = false;
    // Logon values of the last Connect.
    std::string userId_, password_, account_, connectionId_, rdbDir_, rdbWorkFile_, schema_;
    BSTR sessionId_ = BSTR("");
    ComPtr<IVantorData> data_;
    LONG fetchedCount_ = 0;
    bool fetchEnded_ = false;
    LONG outerJoinCondition_ = 0;
    LONG outerJoinSQL92_ = 0;
};

}  // namespace web::runtime

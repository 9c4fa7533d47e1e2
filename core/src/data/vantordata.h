#pragma once
// The data object ("TOLQ.VantorData.1"): the central object of data access.
// It owns one API object, through which every driver request goes, and one
// command file, whose link back to it does not keep it alive. It connects,
// learns the traits of the connected server, keeps the owner list of the
// database tree and reports the errors of its requests.
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/columninfo.h"
#include "core/commandfile.h"
#include "core/commandinfo.h"
#include "core/datatypes.h"
#include "core/dbprofile.h"
#include "core/guids.h"
#include "core/ownerinfo.h"
#include "core/querydata.h"
#include "core/selectvalue.h"
#include "core/vantordata.h"
#include "core/xmlconnection.h"
#include "data/datacontext.h"
#include "frame/children.h"
#include "frame/object.h"
#include "frame/ptrarray.h"
#include "secman/aliasset.h"
#include "secman/policy.h"

namespace xml {
class Document;
class Node;
}  // namespace xml

namespace vdata {

class CVantorData final
    : public frame::Object<CVantorData, IVantorData, frame::ErrorInfo<IVantorData>,
                           frame::Events<CVantorData, DIID__IVantorDataEvents>, DataContext> {
  public:
    static constexpr const CLSID& kClsid = CLSID_VantorData;
    static constexpr const char* kProgId = "TOLQ.VantorData.1";

    // Creates the object with its API object and command file; fails as
    // either creation fails.
    static HRESULT Create(REFIID riid, void** ppv);
    ~CVantorData() override;

    FRAME_OVERRIDES(IVANTORDATA_MEMBERS)

    // IQorApi is answered with the API object, which clients reach this way.
    HRESULT QueryInterface(REFIID riid, void** ppv) override;

    // Reads the owners of the connected database into the owner list; false
    // when the catalog request failed (it is reported).
    bool LoadOwners();
    // Connects a Fujitsu connection that the server dropped again with the
    // values of the last connect; false for other kinds or when it fails
    // (a failure is reported).
    bool Reconnect();
    // Keeps the text of the code as the last error and shows it while
    // DispMessage is set; answers the code, or the code that replaced it (a
    // failed fetch of the driver's text). A dropped Fujitsu connection is
    // reconnected and answers ZAN_DISCONNECT without a message, so that the
    // caller sends its request once more.
    LONG ReportError(LONG code);

  private:
    CVantorData();
    HRESULT Init();
    // The context of the file's commands is answered by this object.
    IVantorData* AnsweringData() override { return this; }

    // The text of a code: the driver's own for ZAN_ERROR (its fetch may
    // replace the code), the string table's for the others, none for codes
    // without one.
    LONG ErrorText(LONG code, BSTR* text);
    // A Fujitsu connection the server dropped, outside a reconnect.
    bool Dropped(LONG result) const;
    bool ReconnectDropped(LONG* result);
    // The error report; `reconnect` lets a dropped Fujitsu connection
    // reconnect, and `reconnected` tells whether it did.
    LONG Report(LONG code, bool reconnect, bool* reconnected);
    // Connects again with the values of the last connect; the driver's code
    // in *code.
    bool ReconnectWith(LONG* code);

  public:
    // Sends a request and reports its failure. A dropped Fujitsu connection
    // is reconnected and the request sent once more; a second drop is
    // reported as an error, never reconnected again. Answers the request's
    // code (a failed reconnect's own code): a driver's ZAN_ERROR stays an
    // error once its text has been fetched.
    template <class Send>
    LONG SendReported(Send send) {
        LONG code = send();
        if (code == ZAN_OK) return code;
        bool reconnected = false;
        const LONG reported = Report(code, true, &reconnected);
        if (!reconnected) return reported != ZAN_OK ? reported : code;
        code = send();
        if (code != ZAN_OK) Report(code, false, nullptr);
        return code;
    }

    // Fills `values` with one select value per row of the named command of
    // the command file: text from its first column, value from its second
    // (or the first). False when the command is missing, fails, or is one
    // being loaded already (a dynamic command that leads back). The current
    // result set and the stack stay as they were.
    bool LoadSelectValues(const BSTR& commandName, CComPtrArray<ISelectValue>* values);

  private:
    // Queries (data/query.cpp).
    // Sends a query of the command with the transaction control; the API
    // object's buffer sizes, names, types and scales come back.
    struct Described {
        std::vector<LONG> sizes;
        std::vector<BSTR> names;
        std::vector<LONG> types;
        std::vector<LONG> scales;
    };
    LONG SendQuery(ICommandInfo* command, const BSTR& sql, TRCTL_KIND trctl, Described* out);
    // Copies of the command's shown columns, with the select values of their
    // dynamic commands.
    std::vector<ComPtr<IColumnInfo>> ShownColumnCopies(ICommandInfo* command);
    // A new current result set of the data object's kind.
    ComPtr<IQueryData> NewResultSet();
    // Fetches one record into the current result set; the code of Fetch.
    LONG FetchRecord();
    // Ends a fetch whose record the result set refused: the query is
    // cancelled and ZAN_NO_MEMORY reported.
    LONG RefusedRecord();
    // The machine-wide "ForcedNOLOCK" asks for Fujitsu's lock clause.
    static bool ForcedNoLock();

  private:
    // XML (data/xmlmembers.cpp). A new reader in place of the current one.
    HRESULT NewReader();
    // The reader's last error becomes the data object's, and the reader goes.
    void ReaderFailed();
    void SetXmlError(const BSTR& text);
    // The schema of the persisted-rowset layout, and the fields of one
    // record as attributes or child elements; DOM failures are thrown.
    void WriteSchema(xml::Document& doc, xml::Node& root, ICommandInfo* command);
    void WriteRecord(xml::Document& doc, xml::Node& element, LONG record, bool attributes);
    ComPtr<IXmlConnection> xml_;

  private:
    // Connecting.
    LONG ApplyTraits(ILogonInfo* logon, const BSTR& user, const BSTR& password);
    LONG ReadDbmsKind();
    LONG ReadNecServer(RDB_KIND logonRdb);
    LONG SetApiOption(OPTION_KIND option, const char* text, LONG number);
    LONG DbmsElement(std::string* element);
    void EnsureOwners();
    ComPtr<IOwnerInfo> NewOwner(const BSTR& name);
    void AddCommandTables();
    ComPtr<IOwnerInfo> CommandOwner();

    // The security policy's answer for a table, and the hidden-schema test of
    // the module settings (data/policy.cpp, data/aliases.cpp).
    bool Useable(const BSTR& owner, const BSTR& table);
    bool HiddenSchema(const BSTR& schema);

    // The security policy (data/policy.cpp).
    // What the driver connect uses: the caller's values, or the policy's.
    struct LogonValues {
        BSTR server, user, password, option;
        BSTR accountName, connectionId, rdbDir, rdbWorkFile, rdbSchema;
        RDB_KIND rdbKind = RDB_NONE;
    };
    // Opens and loads the policy file that applies into policy_; false with
    // the cause in *cause (empty when no file is named or in web-service
    // mode).
    bool OpenPolicyFile(std::string* cause);
    // The policy steps before the driver connect: the logon of the policy
    // file, the module settings and the named alias set. ZAN_OK, or
    // ZAN_LOGON_DENIED once reported.
    LONG PolicyBeforeConnect(ILogonInfo* logon, LogonValues* values);
    LONG ConnectDriver(const LogonValues& values);
    // The values the policy gives the caller's logon after a connect.
    void WriteBackPolicy(ILogonInfo* logon);
    // The policy steps after the driver connect: the alias set, the
    // web-service policy and the record limit. False when the web service's
    // rows are malformed.
    bool PolicyAfterConnect();
    // Reports a refused logon with the text of the cause.
    LONG DenyLogon(const std::string& cause);
    // The user policy of a named alias set that never widens a logged-on
    // user; null with the cause when the set cannot be had.
    ComPtr<IUserPolicy> AliasSetPolicy(std::string* cause);

    // Aliases and hidden schemas (data/aliases.cpp).
    // The alias set of the user policy, or null.
    ComPtr<IAliasOwnerArrayInfo> AliasSetInForce();
    // Adds the select list the alias set gives a result column of the
    // command; true when it gave entries.
    static bool AddAliasSelectValues(IAliasOwnerArrayInfo* set, ICommandInfo* command,
                                     IQueryColumn* column);
    bool LoadModuleSettings();
    bool IsHiddenSchemaName(const BSTR& schema);
    // The web-service policy from the rows 600 to 604: none applies (not in
    // web-service mode, a policy held already, nothing answered), one was
    // built, or the rows are malformed and nothing of them was taken.
    enum class WebPolicy { None, Applied, Malformed };
    WebPolicy LoadWebServicePolicy();

    ComPtr<IQorApi> api_;
    ComPtr<ICommandFile> commandFile_;
    const CProviderDataTypes* traits_ = nullptr;

    DB_KIND dbKind_ = DB_NONE;
    RDB_KIND rdbKind_ = RDB_NONE;
    DBMS_KIND dbmsKind_ = DBMS_NONE;
    SERVEROS_KIND serverOs_ = SV_NONE;
    RDB_KIND serverRdb_ = RDB_NONE;
    // Made again whenever the kinds above change: on setting the kind and
    // when a connection has learnt the server's traits.
    sql::Profile profile_;
    LONG autoCommit_ = 0;
    BSTR quoteChar_{""};
    LONG dummyOwner_ = 0;
    LONG optimizeNumber_ = 0;
    BSTR dateFormat_{""};
    LONG dispMessage_ = 1;
    LONG canUseSelect_ = 1;
    CComPtrArray<IOwnerInfo> owners_;
    BSTR serverName_{""};
    // The values the automatic reconnect connects with.
    BSTR logonUser_{""};
    BSTR logonPassword_{""};
    BSTR connectOption_{""};
    bool reconnecting_ = false;
    SHORT synonymType_ = 0;
    LONG noCheckTable_ = 0;

    BSTR commandOwnerName_{"コマンドリスト"};
    LONG outerJoinCondition_ = 0;
    LONG useDefaultValue_ = 1;
    LONG outerJoinSql92_ = 0;
    LONG explanation_ = 0;
    LONG automaticJoin_ = 0;

    // The current result set and the ones saved under it.
    ComPtr<IQueryData> queryData_;
    std::vector<ComPtr<IQueryData>> queryStack_;
    // Buffer sizes of the last query; the one record buffer every fetch of
    // the last QuerySQL reuses, sized for the UTF-8 form of its columns.
    std::vector<LONG> bufferSizes_;
    std::vector<char> record_;
    // Commands whose select values are being loaded.
    std::vector<std::string> loadingCommands_;

    // The security policy: the file and the alias set that apply, the loaded
    // policy object and the user policy in force.
    BSTR policyFile_{""};
    BSTR aliasPolicyFile_{""};
    BSTR aliasSetName_{""};
    // Paths the managing server named must be absolute.
    bool policyFileManaged_ = false;
    bool aliasFileManaged_ = false;
    // Why the managing server's answer could not be had; while set, every
    // connect is refused with it.
    std::string managingRefusal_;
    ComPtr<IDBPolicy> policy_;
    ComPtr<IUserPolicy> userPolicy_;
    // The alias set's policy found before the driver connect, applied after.
    ComPtr<IUserPolicy> pendingAliasPolicy_;
    BSTR webService_{""};
    LONG webServiceMode_ = 0;
    LONG maxRecord_ = 0;
    // The module settings, read once.
    bool moduleSettingsRead_ = false;
    std::vector<std::string> hiddenSchemas_;

    // The fetch thread reports errors while the user-interface thread may
    // read them.
    mutable std::mutex errorLock_;
    LONG lastErrorCode_ = 0;
    BSTR lastErrorText_{""};
};

}  // namespace vdata

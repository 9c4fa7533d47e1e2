/*
 * Maps each database kind to one shared, read-only CProviderDataTypes object that answers
 * questions about that kind's native type codes: category, display name, whether a length or scale
 * applies, and a few kind-specific limits. The base class indexes a constant table by code when it
 * is built. CKindDataTypes adds a sql::Profile, whose categories override the table's when the
 * profile has any and whose limits supply name lengths and the legacy column map size.
 * GetProviderDataTypes picks the instance for a kind and builds it on first call. The free
 * GetDBType* helpers wrap that lookup so an unknown kind reads as TYPE_UNKNOWN, an empty name or
 * false.
 */
#include "core/datatypes.h"

#include "core/dbprofile.h"

// insert_or_assign means a code listed twice keeps its later entry and does not fail. The map is
// filled once here and only read afterwards, which lets the shared instances be queried without
// locking.
CProviderDataTypes::CProviderDataTypes(std::string_view name, std::span<const DataTypeEntry> table)
    : name_(name) {
    for (const DataTypeEntry& entry : table) typeMap_.insert_or_assign(entry.Code, entry);
}

// An unlisted code gives TYPE_UNKNOWN. Every table here except kSqlServerTypes stores TYPE_UNKNOWN
// for its listed codes too, so for those kinds a real category can only come from the profile
// override in CKindDataTypes.
DATA_TYPE CProviderDataTypes::GetDataType(SHORT code) const {
    auto it = typeMap_.find(code);
    return it == typeMap_.end() ? TYPE_UNKNOWN : it->second.Category;
}

// The base answers false for every code, so a kind overrides only the predicates it has types for.
// CNecDataTypes, CFujitsuDataTypes and CDB2DataTypes override this one, CODBCDataTypes overrides
// IsLargeObjectType, and COracleDataTypes overrides IsDateFormatType.
bool CProviderDataTypes::IsDoubleByteType(SHORT) const {
    return false;
}
bool CProviderDataTypes::IsLargeObjectType(SHORT) const {
    return false;
}
bool CProviderDataTypes::IsDateFormatType(SHORT) const {
    return false;
}
// Every kind class in this file replaces this value with its profile's legacyColumnMap limit, so
// only a plain CProviderDataTypes returns it.
int CProviderDataTypes::GetLegacyColumnMapSize() const {
    return 57;
}

// Returns the whole entry by value, so a caller reads name, flags and category with one lookup
// instead of three. std::nullopt marks an unlisted code.
std::optional<DataTypeEntry> CProviderDataTypes::FindTypeEntry(SHORT code) const {
    auto it = typeMap_.find(code);
    if (it == typeMap_.end()) return std::nullopt;
    return it->second;
}

// nullptr, not an empty string, marks an unlisted code here. GetDBTypeName is what turns that into
// "".
const char* CProviderDataTypes::GetTypeName(SHORT code) const {
    auto it = typeMap_.find(code);
    return it == typeMap_.end() ? nullptr : it->second.Name;
}

// A missing code reads as false, the same as a listed type that takes no length. For example, in
// kOracleTypes code 2 ("num") has both flags set, while code 3, also named "num", has neither, so
// the two are treated differently despite sharing a name.
bool CProviderDataTypes::IsLengthEnabled(SHORT code) const {
    auto it = typeMap_.find(code);
    return it != typeMap_.end() && it->second.LengthEnabled;
}

bool CProviderDataTypes::IsScaleEnabled(SHORT code) const {
    auto it = typeMap_.find(code);
    return it != typeMap_.end() && it->second.ScaleEnabled;
}

namespace {

// These short aliases keep each table row on one line; the two flags in each row are the ones
// IsLengthEnabled and IsScaleEnabled read.
constexpr bool Y = true;
constexpr bool N = false;

// Only the SQL Server table fills the category; the other kinds classify by
// the ranges of their profile, which also cover codes their tables do not
// list.
constexpr DataTypeEntry kOracleTypes[] = {
    {1, "vchar2", Y, N, TYPE_UNKNOWN},        {2, "num", Y, Y, TYPE_UNKNOWN},
    {8, "long", N, N, TYPE_UNKNOWN},          {11, "*rowid", N, N, TYPE_UNKNOWN},
    {12, "date", N, N, TYPE_UNKNOWN},         {23, "*raw", Y, N, TYPE_UNKNOWN},
    {24, "*lraw", N, N, TYPE_UNKNOWN},        {96, "char", Y, N, TYPE_UNKNOWN},
    {106, "*mlabel", N, N, TYPE_UNKNOWN},     {112, "*clob", N, N, TYPE_UNKNOWN},
    {113, "*blob", N, N, TYPE_UNKNOWN},       {114, "*bfile", N, Y, TYPE_UNKNOWN},
    {200, "nchar", Y, N, TYPE_UNKNOWN},       {201, "nvchar2", Y, N, TYPE_UNKNOWN},
    {202, "*nclob", N, N, TYPE_UNKNOWN},      {3, "num", N, N, TYPE_UNKNOWN},
    {4, "num", N, N, TYPE_UNKNOWN},           {5, "string", Y, N, TYPE_UNKNOWN},
    {9, "varchar", Y, N, TYPE_UNKNOWN},       {15, "*varraw", Y, N, TYPE_UNKNOWN},
    {94, "lvarchar", Y, N, TYPE_UNKNOWN},     {95, "*lvarraw", Y, N, TYPE_UNKNOWN},
    {184, "ansidate", Y, Y, TYPE_UNKNOWN},    {185, "time", Y, Y, TYPE_UNKNOWN},
    {186, "time_tz", Y, Y, TYPE_UNKNOWN},     {187, "tstmp", Y, Y, TYPE_UNKNOWN},
    {188, "tstmp_tz", Y, Y, TYPE_UNKNOWN},    {189, "interval_ym", Y, Y, TYPE_UNKNOWN},
    {190, "interval_ds", Y, Y, TYPE_UNKNOWN}, {232, "tstmp_ltz", Y, Y, TYPE_UNKNOWN},
};

// IsDoubleByteType in CNecDataTypes matches codes 2 and 3 of this table.
constexpr DataTypeEntry kNecTypes[] = {
    {0, "CHAR", Y, N, TYPE_UNKNOWN},   {1, "VCHR", Y, N, TYPE_UNKNOWN},
    {2, "NIHN", Y, N, TYPE_UNKNOWN},   {3, "VNIH", Y, N, TYPE_UNKNOWN},
    {4, "NUME", Y, Y, TYPE_UNKNOWN},   {5, "UDEC", Y, Y, TYPE_UNKNOWN},
    {6, "PDEC", Y, Y, TYPE_UNKNOWN},   {7, "BIN1", Y, N, TYPE_UNKNOWN},
    {8, "BIN2", Y, N, TYPE_UNKNOWN},   {9, "NUDC", Y, Y, TYPE_UNKNOWN},
    {10, "NPDC", Y, Y, TYPE_UNKNOWN},  {11, "FB04", N, N, TYPE_UNKNOWN},
    {12, "FB08", N, N, TYPE_UNKNOWN},  {13, "*FB16", N, N, TYPE_UNKNOWN},
    {14, "*FILL", N, N, TYPE_UNKNOWN}, {15, "TISP", N, N, TYPE_UNKNOWN},
    {16, "*LONG", N, N, TYPE_UNKNOWN}, {17, "*RAW", N, N, TYPE_UNKNOWN},
    {18, "SRL", N, N, TYPE_UNKNOWN},   {19, "MNY", Y, Y, TYPE_UNKNOWN},
    {20, "*DATE", N, N, TYPE_UNKNOWN}, {21, "*DTIM", N, N, TYPE_UNKNOWN},
    {22, "*INVL", N, N, TYPE_UNKNOWN},
};

// CFujitsuDataTypes treats the two negative codes here, -1 and -12, as double-byte.
constexpr DataTypeEntry kFujitsuTypes[] = {
    {1, "char", Y, N, TYPE_UNKNOWN},   {2, "num", Y, Y, TYPE_UNKNOWN},
    {3, "dec", Y, Y, TYPE_UNKNOWN},    {4, "int", N, N, TYPE_UNKNOWN},
    {5, "sint", N, N, TYPE_UNKNOWN},   {6, "float", N, N, TYPE_UNKNOWN},
    {7, "real", N, N, TYPE_UNKNOWN},   {8, "double", N, N, TYPE_UNKNOWN},
    {9, "date", N, N, TYPE_UNKNOWN},   {10, "time", N, N, TYPE_UNKNOWN},
    {11, "tstmp", N, N, TYPE_UNKNOWN}, {12, "vchar", Y, N, TYPE_UNKNOWN},
    {-1, "nchar", Y, N, TYPE_UNKNOWN}, {-12, "nvchar", Y, N, TYPE_UNKNOWN},
};

// CDB2DataTypes counts -95, -96, -97 and -350 as double-byte, and all four are listed here.
constexpr DataTypeEntry kDb2Types[] = {
    {1, "char", Y, N, TYPE_UNKNOWN},      {2, "num", Y, Y, TYPE_UNKNOWN},
    {3, "dec", Y, Y, TYPE_UNKNOWN},       {4, "int", N, N, TYPE_UNKNOWN},
    {5, "sint", N, N, TYPE_UNKNOWN},      {6, "float", N, N, TYPE_UNKNOWN},
    {7, "real", N, N, TYPE_UNKNOWN},      {8, "double", N, N, TYPE_UNKNOWN},
    {9, "date", N, N, TYPE_UNKNOWN},      {10, "time", N, N, TYPE_UNKNOWN},
    {11, "tstmp", N, N, TYPE_UNKNOWN},    {12, "vchar", Y, N, TYPE_UNKNOWN},
    {-1, "*lvchar", N, N, TYPE_UNKNOWN},  {-2, "*bin", Y, N, TYPE_UNKNOWN},
    {-3, "*vbin", Y, N, TYPE_UNKNOWN},    {-4, "*lvbin", Y, N, TYPE_UNKNOWN},
    {-95, "graphic", Y, N, TYPE_UNKNOWN}, {-96, "vgraph", Y, N, TYPE_UNKNOWN},
    {-97, "*lvgrap", N, N, TYPE_UNKNOWN}, {-98, "*blob", Y, N, TYPE_UNKNOWN},
    {-99, "*clob", Y, N, TYPE_UNKNOWN},   {-350, "*dbclob", Y, N, TYPE_UNKNOWN},
    {-5, "bigint", N, N, TYPE_UNKNOWN},
};

// CODBCDataTypes reports codes -1 and -10 as large objects. Several names repeat under different
// codes, but lookups go by code only, so the repeats do not collide.
constexpr DataTypeEntry kOdbcTypes[] = {
    {1, "char", Y, N, TYPE_UNKNOWN},       {2, "num", Y, Y, TYPE_UNKNOWN},
    {3, "dec", Y, Y, TYPE_UNKNOWN},        {4, "int", N, N, TYPE_UNKNOWN},
    {5, "sint", N, N, TYPE_UNKNOWN},       {6, "float", N, N, TYPE_UNKNOWN},
    {7, "real", N, N, TYPE_UNKNOWN},       {8, "double", N, N, TYPE_UNKNOWN},
    {9, "date", N, N, TYPE_UNKNOWN},       {10, "time", N, N, TYPE_UNKNOWN},
    {11, "tstmp", N, N, TYPE_UNKNOWN},     {12, "vchar", Y, N, TYPE_UNKNOWN},
    {-1, "lvchar", N, N, TYPE_UNKNOWN},    {-2, "*bin", Y, N, TYPE_UNKNOWN},
    {-3, "*vbin", Y, N, TYPE_UNKNOWN},     {-4, "*lvbin", N, N, TYPE_UNKNOWN},
    {-5, "bint", N, N, TYPE_UNKNOWN},      {-6, "tint", N, N, TYPE_UNKNOWN},
    {-7, "bit", N, N, TYPE_UNKNOWN},       {-8, "wchar", Y, N, TYPE_UNKNOWN},
    {-9, "wvchar", Y, N, TYPE_UNKNOWN},    {-10, "wlvchar", N, N, TYPE_UNKNOWN},
    {-11, "guid", N, N, TYPE_UNKNOWN},     {-150, "variant", N, N, TYPE_UNKNOWN},
    {-96, "wvchar", Y, N, TYPE_UNKNOWN},   {-99, "*lvchar", N, N, TYPE_UNKNOWN},
    {-98, "*lvbin", N, N, TYPE_UNKNOWN},   {-95, "wvchar", Y, N, TYPE_UNKNOWN},
    {-97, "*wlvchar", N, N, TYPE_UNKNOWN},
};

// Codes are those of the data provider's type enumeration.
constexpr DataTypeEntry kSqlServerTypes[] = {
    {16, "smallint", N, N, TYPE_NUM},
    {8, "int", N, N, TYPE_NUM},
    {13, "real", N, N, TYPE_NUM},
    {6, "float", N, N, TYPE_NUM},
    {9, "money", N, N, TYPE_NUM},
    {17, "smallmoney", N, N, TYPE_NUM},
    {2, "bit", N, N, TYPE_NUM},
    {20, "tinyint", N, N, TYPE_NUM},
    {0, "bigint", N, N, TYPE_NUM},
    {19, "*timestamp", N, N, TYPE_UNKNOWN},
    {1, "*binary", Y, N, TYPE_UNKNOWN},
    {7, "*image", N, N, TYPE_UNKNOWN},
    {18, "text", N, N, TYPE_SBCS},
    {11, "ntext", N, N, TYPE_DBCS},
    {5, "numeric", Y, Y, TYPE_NUM},
    {4, "datetime", N, N, TYPE_DATE},
    {15, "smalldatetime", N, N, TYPE_DATE},
    {23, "sql_variant", N, N, TYPE_DBCS},
    {22, "varchar", Y, N, TYPE_SBCS},
    {3, "char", Y, N, TYPE_SBCS},
    {10, "nchar", N, N, TYPE_DBCS},
    {12, "nvarchar", N, N, TYPE_DBCS},
    {21, "*varbinary", Y, N, TYPE_UNKNOWN},
    {31, "date", N, N, TYPE_DATE},
    {32, "time", N, N, TYPE_TIME},
    {33, "datetime2", N, N, TYPE_DATE},
    {34, "datetimeoffset", N, N, TYPE_DATE},
    {25, "xml", N, N, TYPE_DBCS},
    {14, "uniqueidentifier", N, N, TYPE_SBCS},
    {29, "*geometry", N, N, TYPE_SBCS},
};

// The limits a kind shares with the flat command files, and its type
// classification, come from the kind's profile.
class CKindDataTypes : public CProviderDataTypes {
  public:
    // With an empty category list the table decides. Otherwise the profile decides for every code,
    // listed or not, and the table's stored categories are ignored, including those in
    // kSqlServerTypes.
    DATA_TYPE GetDataType(SHORT code) const override {
        return profile_.typeCategories.empty() ? CProviderDataTypes::GetDataType(code)
                                               : profile_.CategoryOf(code);
    }
    // limits is dereferenced without a check, so the profile for each kind constructed below must
    // provide a limits record.
    int GetMaxServerNameLength() const override { return profile_.limits->maxServerName; }
    int GetMaxNameLength() const override { return profile_.limits->maxName; }
    int GetLegacyColumnMapSize() const override { return profile_.limits->legacyColumnMap; }

  protected:
    // The constructor is protected, so only the kind classes construct it. The profile is built
    // from the same kind the subclass passes with its table, which keeps table and profile
    // matched.
    CKindDataTypes(DB_KIND kind, std::string_view name, std::span<const DataTypeEntry> table)
        : CProviderDataTypes(name, table), profile_(kind) {}

  private:
    sql::Profile profile_;
};

class COracleDataTypes final : public CKindDataTypes {
  public:
    COracleDataTypes() : CKindDataTypes(DB_ORACLE, "Oracle", kOracleTypes) {}

    // Only code 12 counts as a date-format type for this kind; the later date, time and timestamp
    // codes in kOracleTypes (184 to 188 and 232) do not.
    bool IsDateFormatType(SHORT code) const override { return code == 12; }

    int GetMaxResultColumns() const override { return 20480; }
    // The Oracle driver composes texts of up to 4500 bytes.
    int GetErrorTextSize() const override { return 4500; }
};

class CNecDataTypes final : public CKindDataTypes {
  public:
    CNecDataTypes() : CKindDataTypes(DB_NEC, "NEC RDB", kNecTypes) {}

    // Codes 2 and 3 are the double-byte ones; every other code, including an unlisted one, falls
    // back to false.
    bool IsDoubleByteType(SHORT code) const override { return code == 2 || code == 3; }

    int GetMaxResultColumns() const override { return 3470; }
    int GetErrorTextSize() const override { return 500; }
};

class CFujitsuDataTypes final : public CKindDataTypes {
  public:
    CFujitsuDataTypes() : CKindDataTypes(DB_FUJITSU, "Fujitsu", kFujitsuTypes) {}

    bool IsDoubleByteType(SHORT code) const override { return code == -1 || code == -12; }

    int GetMaxResultColumns() const override { return 20480; }
    int GetErrorTextSize() const override { return 500; }
};

class CDB2DataTypes final : public CKindDataTypes {
  public:
    CDB2DataTypes() : CKindDataTypes(DB_DB2, "DB2", kDb2Types) {}

    bool IsDoubleByteType(SHORT code) const override {
        return code == -95 || code == -96 || code == -97 || code == -350;
    }

    int GetMaxResultColumns() const override { return 20480; }
    int GetErrorTextSize() const override { return 1024; }
};

class CODBCDataTypes final : public CKindDataTypes {
  public:
    CODBCDataTypes() : CKindDataTypes(DB_ODBC, "ODBC", kOdbcTypes) {}

    // IsDoubleByteType keeps the base answer here, so it is false even for the wide-character
    // codes -8, -9 and -10 in kOdbcTypes.
    bool IsLargeObjectType(SHORT code) const override { return code == -1 || code == -10; }

    int GetMaxResultColumns() const override { return 16384; }
    int GetErrorTextSize() const override { return 1024; }
};

class CSQLServerDataTypes final : public CKindDataTypes {
  public:
    CSQLServerDataTypes() : CKindDataTypes(DB_SQLSERVER, "SQL Server", kSqlServerTypes) {}

    // This class overrides no predicate, so double-byte, large-object and date-format checks are
    // false for every code. Only the categories, and the profile's when it has any, say which
    // codes are text or numbers.
    int GetMaxResultColumns() const override { return 16384; }
    int GetErrorTextSize() const override { return 1024; }
};

// Built on first use; static locals make the first use safe from any thread.
template <class T>
const CProviderDataTypes* Instance() {
    // Each T gets its own static, so each kind is built at most once. The returned pointer then
    // stays valid until static destruction at program exit.
    static const T instance;
    return &instance;
}

}  // namespace

// Any kind not listed returns nullptr, and every helper below checks for that before using the
// result.
const CProviderDataTypes* GetProviderDataTypes(DB_KIND kind) {
    switch (kind) {
        case DB_ORACLE:
            return Instance<COracleDataTypes>();
        case DB_NEC:
            return Instance<CNecDataTypes>();
        case DB_FUJITSU:
            return Instance<CFujitsuDataTypes>();
        case DB_DB2:
            return Instance<CDB2DataTypes>();
        case DB_ODBC:
            return Instance<CODBCDataTypes>();
        case DB_SQLSERVER:
            return Instance<CSQLServerDataTypes>();
        default:
            return nullptr;
    }
}

// TYPE_UNKNOWN covers both an unknown kind and an unknown code, so a caller cannot tell the two
// apart from the result.
DATA_TYPE GetDBTypeDataType(DB_KIND kind, SHORT code) {
    const CProviderDataTypes* traits = GetProviderDataTypes(kind);
    return traits ? traits->GetDataType(code) : TYPE_UNKNOWN;
}

// This never returns nullptr. Both an unknown kind and an unlisted code come back as "", so the
// result can be appended to statement text directly.
const char* GetDBTypeName(DB_KIND kind, SHORT code) {
    const CProviderDataTypes* traits = GetProviderDataTypes(kind);
    const char* name = traits ? traits->GetTypeName(code) : nullptr;
    return name ? name : "";
}

// Both of these helpers are false for an unknown kind as well as for a code whose entry lacks the
// flag.
bool IsDBTypeLengthEnabled(DB_KIND kind, SHORT code) {
    const CProviderDataTypes* traits = GetProviderDataTypes(kind);
    return traits && traits->IsLengthEnabled(code);
}

bool IsDBTypeScaleEnabled(DB_KIND kind, SHORT code) {
    const CProviderDataTypes* traits = GetProviderDataTypes(kind);
    return traits && traits->IsScaleEnabled(code);
}

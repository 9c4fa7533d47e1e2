#pragma once
// Data-type traits of each database kind: the kind's column type codes with a
// display name and whether a length or a scale applies, the category of a type
// code, a few per-type tests and the kind's size limits. There is one
// read-only traits object per kind for the whole process.
#include <map>
#include <optional>
#include <span>
#include <string_view>

#include "com/types.h"
#include "dbcommon/enums.h"

// One row of a kind's type table.
struct DataTypeEntry {
    SHORT Code;        // as the kind's driver reports it for a column
    const char* Name;  // display name; a leading "*" marks a type the designer does not offer
    bool LengthEnabled;
    bool ScaleEnabled;
    DATA_TYPE Category;  // read by the default classification only
};

class CProviderDataTypes {
  public:
    virtual ~CProviderDataTypes() = default;
    CProviderDataTypes(const CProviderDataTypes&) = delete;
    CProviderDataTypes& operator=(const CProviderDataTypes&) = delete;

    // Category of a type code; TYPE_UNKNOWN for codes the kind does not classify.
    virtual DATA_TYPE GetDataType(SHORT code) const;
    // Text of the type is double-byte (national) text.
    virtual bool IsDoubleByteType(SHORT code) const;
    // Long text whose values need a large fetch buffer (10240 bytes).
    virtual bool IsLargeObjectType(SHORT code) const;
    // Values are shown through the session's date format (at most 75 bytes).
    virtual bool IsDateFormatType(SHORT code) const;

    // Longest server name in bytes; the server field of an old flat command
    // file is two bytes wider.
    virtual int GetMaxServerNameLength() const = 0;
    // Longest owner, table or column name, in CP932 bytes.
    virtual int GetMaxNameLength() const = 0;
    // Column slots prepared for the description of one query's result.
    virtual int GetMaxResultColumns() const = 0;
    // One more than the size of the column map of old flat command files
    // (versions 1 and 2).
    virtual int GetLegacyColumnMapSize() const;
    // The longest error text of the kind's driver, in CP932 bytes with the
    // terminator.
    virtual int GetErrorTextSize() const = 0;

    // The kind's name, also the section name of the hidden-schema settings.
    std::string_view GetName() const { return name_; }
    std::optional<DataTypeEntry> FindTypeEntry(SHORT code) const;
    // Display name, or null when the code is not in the kind's table.
    const char* GetTypeName(SHORT code) const;
    bool IsLengthEnabled(SHORT code) const;
    bool IsScaleEnabled(SHORT code) const;

  protected:
    // Takes the rows in order; a later row with the same code replaces an
    // earlier one. The name and the rows' names must outlive the object.
    CProviderDataTypes(std::string_view name, std::span<const DataTypeEntry> table);

  private:
    std::string_view name_;
    std::map<SHORT, DataTypeEntry> typeMap_;
};

// The traits of a database kind, or null for a kind without traits (DB_NONE,
// 6 and anything unknown). The object lives until the process ends.
const CProviderDataTypes* GetProviderDataTypes(DB_KIND kind);

// The same questions asked by kind; a kind without traits gives TYPE_UNKNOWN,
// an empty name and false.
DATA_TYPE GetDBTypeDataType(DB_KIND kind, SHORT code);
const char* GetDBTypeName(DB_KIND kind, SHORT code);
bool IsDBTypeLengthEnabled(DB_KIND kind, SHORT code);
bool IsDBTypeScaleEnabled(DB_KIND kind, SHORT code);

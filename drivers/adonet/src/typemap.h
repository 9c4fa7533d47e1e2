#pragma once
// The server's data types by name, read from the XML data-set document the
// library carries: the provider type number of each (the numbering of the
// provider's SqlDbType), its largest scale and its column size.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace adonet {

struct DataType {
    std::int32_t providerType = 0;
    std::string name;
    std::int32_t maximumScale = 0;
    std::int64_t columnSize = 0;
};

class TypeMap {
  public:
    // The DataTypes elements of a document rooted at DocumentElement. A
    // missing or unreadable number reads as 0; an entry without a name, or
    // with a name already read, is dropped (the first of a name wins).
    // Nothing when the document is not well-formed.
    static std::optional<TypeMap> Read(std::string_view document);

    // Names compare exactly.
    const DataType* Find(std::string_view name) const;
    std::size_t size() const { return types_.size(); }

  private:
    std::map<std::string, DataType, std::less<>> types_;
};

// The document the library carries.
extern const char kDataTypesDocument[];

// The map of that document, read on first use and kept for the process;
// threads that ask at once wait for the one reading.
const TypeMap& ProcessTypeMap();

}  // namespace adonet

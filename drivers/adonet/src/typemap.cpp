/*
 * Parses the carried XML data-type document into a name-keyed map once per process; if the
 * document cannot be read, ProcessTypeMap keeps an empty map, so every Find answers null.
 */
#include "typemap.h"

#include <charconv>
#include <pugixml.hpp>

namespace adonet {

namespace {

template <class T>
T NumberOf(const pugi::xml_node& row, const char* child) {
    const std::string_view text = row.child_value(child);
    T value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number: "12" gives 12, while "12a", an empty or absent child, or a
    // value outside T gives 0.
    if (ec != std::errc() || end != text.data() + text.size()) return 0;
    return value;
}

}  // namespace

std::optional<TypeMap> TypeMap::Read(std::string_view document) {
    pugi::xml_document doc;
    if (!doc.load_buffer(document.data(), document.size())) return std::nullopt;
    const pugi::xml_node root = doc.child("DocumentElement");
    if (!root) return std::nullopt;
    TypeMap map;
    for (const pugi::xml_node& row : root.children("DataTypes")) {
        DataType type;
        type.name = row.child_value("TypeName");
        if (type.name.empty() || map.types_.count(type.name)) continue;
        type.providerType = NumberOf<std::int32_t>(row, "ProviderDbType");
        type.maximumScale = NumberOf<std::int32_t>(row, "MaximumScale");
        type.columnSize = NumberOf<std::int64_t>(row, "ColumnSize");
        map.types_.emplace(type.name, type);
    }
    return map;
}

const DataType* TypeMap::Find(std::string_view name) const {
    // The map's transparent comparator lets a string_view be found without building a string.
    const auto it = types_.find(name);
    return it == types_.end() ? nullptr : &it->second;
}

const TypeMap& ProcessTypeMap() {
    static const TypeMap map = TypeMap::Read(kDataTypesDocument).value_or(TypeMap{});
    return map;
}

}  // namespace adonet

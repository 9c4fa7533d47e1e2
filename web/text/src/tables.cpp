/*
 * Looks up operator texts and default button captions by index, returning an empty view for any
 * index outside the table.
 */
#include "web/tables.h"

namespace web {

namespace {

template <std::size_t N>
std::string_view TableEntry(const std::array<std::string_view, N>& table, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < N
               ? table[static_cast<std::size_t>(index)]
               : std::string_view();
}

}  // namespace

std::string_view OperatorText(int index) {
    return TableEntry(kOperatorTexts, index);
}

std::string_view DefaultButtonCaption(int index) {
    return TableEntry(kDefaultButtonCaptions, index);
}

}  // namespace web

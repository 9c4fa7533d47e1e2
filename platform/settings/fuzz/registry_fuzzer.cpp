// Coverage-guided fuzzing of the registry store's text form: whatever a store
// file holds, the tree read from it is written and read again unchanged, and
// cleanly, so that a rewrite never loses what was read.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "registry_store.h"

using settings_detail::ParseTree;
using settings_detail::RegNode;
using settings_detail::SerializeTree;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    RegNode tree;
    ParseTree(std::string_view(reinterpret_cast<const char*>(data), size), tree);
    const std::string text = SerializeTree(tree);
    RegNode again;
    if (!ParseTree(text, again) || SerializeTree(again) != text) {
        std::fprintf(stderr, "broken: a tree read from a store does not survive a rewrite\n");
        std::abort();
    }
    return 0;
}

#pragma once
// Seed inputs of the fuzzers, made by the tests' own fixture builders and kept
// in the tree beside each fuzzer. VANTOR_UPDATE_SEEDS=1 writes a folder from
// the fixtures; otherwise the folder must hold exactly the seeds the fixtures
// make now, so that the fuzzers start from inputs of the current format.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

namespace testseeds {

using Seeds = std::map<std::string, std::string>;  // file name, bytes

// Whether a seed in the tree holds what the fixture makes now.
using SameSeed = std::function<bool(const std::string& kept, const std::string& made)>;

inline void CheckSeeds(const std::filesystem::path& folder, const Seeds& seeds,
                       const SameSeed& same = std::equal_to<std::string>()) {
    const char* update = std::getenv("VANTOR_UPDATE_SEEDS");
    if (update && std::string(update) == "1") {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        for (const auto& [name, bytes] : seeds) {
            std::ofstream out(folder / name, std::ios::binary);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            ASSERT_TRUE(out.good()) << "cannot write " << folder / name;
        }
        GTEST_SKIP() << "wrote " << folder;
    }
    Seeds kept;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::ifstream in(entry.path(), std::ios::binary);
        kept[entry.path().filename().string()] =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const char* hint = "; VANTOR_UPDATE_SEEDS=1 rewrites the seeds from the fixtures";
    for (const auto& [name, bytes] : seeds) {
        const auto it = kept.find(name);
        if (it == kept.end()) {
            ADD_FAILURE() << "no seed " << folder / name << hint;
        } else if (!same(it->second, bytes)) {
            ADD_FAILURE() << "seed " << folder / name << " is not what the fixture makes" << hint;
        }
    }
    for (const auto& [name, bytes] : kept) {
        if (!seeds.count(name))
            ADD_FAILURE() << "seed " << folder / name << " is of no fixture" << hint;
    }
}

}  // namespace testseeds

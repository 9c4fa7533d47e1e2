/*
 * Loads the calculation module, a shared library, when it is first needed and hands out its entry
 * points: whether it holds a book, and the factory of its link. The path is the installation's
 * module folder plus kCalcModuleName, or a test override. One mutex guards both the override and
 * the cached handle, and a changed path makes the next lookup open the module again.
 */
#include "spreadsheet/link/calcmodule.h"

#include <dlfcn.h>

#include <mutex>

#include "settings/paths.h"

namespace sslink {

namespace {

std::mutex g_mutex;
std::optional<std::filesystem::path> g_override;

// Reuses the handle while the path stays the same; a failed open clears loadedPath, so every later
// call tries again. The path is built here, not through CalcModulePath, because that function
// takes the same non-recursive mutex.
void* Module() {
    std::lock_guard lock(g_mutex);
    static std::string loadedPath;
    static void* handle = nullptr;
    const std::string path =
        (g_override ? *g_override : GetModuleFolder() / kCalcModuleName).string();
    if (handle && loadedPath == path) return handle;
    // Never searched for: only the module of this installation is loaded.
    if (!std::filesystem::path(path).is_absolute()) return nullptr;
    // RTLD_NOW binds every symbol at load, so a module with unresolved ones fails here; RTLD_LOCAL
    // keeps its symbols out of the global scope.
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    loadedPath = handle ? path : std::string();
    return handle;
}

}  // namespace

std::filesystem::path CalcModulePath() {
    std::lock_guard lock(g_mutex);
    return g_override ? *g_override : GetModuleFolder() / kCalcModuleName;
}

void SetCalcModulePathForTesting(std::optional<std::filesystem::path> path) {
    std::lock_guard lock(g_mutex);
    g_override = std::move(path);
}

void* CalcModuleSymbol(const char* name) {
    void* module = Module();
    return module ? dlsym(module, name) : nullptr;
}

// False when the module or the symbol is missing as well as when the module answers no.
bool CalcHoldsBook(const std::string& path) {
    using Holds = bool (*)(const std::string*);
    auto holds = reinterpret_cast<Holds>(CalcModuleSymbol("vantor_calc_holds_book"));
    return holds && holds(&path);
}

// The caller owns the returned link, and unique_ptr later deletes it.
std::unique_ptr<SpreadsheetLink> CreateCalcLink(std::string& error) {
    using Create = SpreadsheetLink* (*)();
    auto create = reinterpret_cast<Create>(CalcModuleSymbol("vantor_calc_link_create"));
    if (!create) {
        error = kNoApplication;
        return nullptr;
    }
    return std::unique_ptr<SpreadsheetLink>(create());
}

}  // namespace sslink

// Coverage-guided fuzzing of the page compiler and the evaluator: each input
// is a page; one that compiles is run against a site without objects, with
// a budget of statements so that a loop cannot hold the run. Neither may
// crash, and a refused page names a line inside the input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "webhost/script.h"

namespace {

class BudgetSite final : public webhost::PageSite {
  public:
    void Write(std::string_view text) override { written_ += text.size(); }
    IDispatch* Intrinsic(std::string_view) override { return nullptr; }
    bool Stopped() const override { return ++steps_ > 10000 || written_ > (1u << 20); }

  private:
    mutable long steps_ = 0;
    std::size_t written_ = 0;
};

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    webhost::CompileError error;
    auto page = webhost::CompilePage(text, "fuzz.asp", &error);
    if (!page) {
        long lines = 1;
        for (char c : text) lines += c == '\n';
        Check(error.line >= 1 && error.line <= lines, "a compile error names a line of the page");
        Check(!error.message.empty(), "a compile error says why");
        return 0;
    }
    BudgetSite site;
    webhost::ScriptError runError;
    webhost::RunPage(*page, site, &runError);
    return 0;
}

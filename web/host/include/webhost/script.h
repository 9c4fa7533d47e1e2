#pragma once
// The page interpreter: an ASP page (literal HTML with script blocks in the
// closed VBScript subset the page generators write) compiled once into a
// tree and run over VARIANTs, reaching objects only through IDispatch.
#include <memory>
#include <string>
#include <string_view>

#include "com/dispatch.h"
#include "com/variant.h"

namespace webhost {

struct CompiledPage;

// Where a page failed to compile: its file, its 1-based line and why.
struct CompileError {
    std::string file;
    int line = 0;
    std::string message;
    // "file(line): message", the form error pages and logs show.
    std::string Text() const;
};

// Compiles a page's text (UTF-8). Null with *error filled when the page
// holds anything outside the subset.
std::shared_ptr<const CompiledPage> CompilePage(std::string_view source, std::string_view fileName,
                                                CompileError* error);

// The language the page's directive names ("VB", "VBScript" or none).
std::string_view PageLanguage(const CompiledPage& page);

// What a running page reaches outside itself.
class PageSite {
  public:
    virtual ~PageSite() = default;
    // Literal HTML and Response.Write's output.
    virtual void Write(std::string_view text) = 0;
    // The intrinsic objects by name ("Request", "Response", "Server",
    // "Session", "Application"); null for an object the host lacks.
    virtual IDispatch* Intrinsic(std::string_view name) = 0;
    // True once the page must stop: Response.End, a redirect or the
    // request's deadline.
    virtual bool Stopped() const = 0;
};

// A run-time error that stopped the page.
struct ScriptError {
    long number = 0;
    std::string description;
    std::string file;
    int line = 0;
    std::string Text() const;
};

// Runs the page; false with *error when a run-time error stopped it outside
// On Error Resume Next.
bool RunPage(const CompiledPage& page, PageSite& site, ScriptError* error);

}  // namespace webhost

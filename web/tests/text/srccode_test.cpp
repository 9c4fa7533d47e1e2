/*
 * Checks how CSrcCode fills placeholders and how the QorWeb library fills its string table. Each
 * test adds a template to a module built for the test under a chosen id, loads it into a CSrcCode,
 * fills placeholders and compares GetCode with the text expected. The last test opens the library
 * with dlopen and reads the table through ui::Module::Get.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "text/markup.h"
#include "ui/module.h"
#include "web/srccode.h"
#include "web/webstrings.h"

namespace {

using web::CSrcCode;

TEST(CSrcCode, FillsPlaceholders) {
    struct Case {
        const char* name;
        std::string templ;
        void (*fill)(CSrcCode&);
        std::string expected;
    };
    const Case cases[] = {
        {"every occurrence, case-sensitive", "{{A}}-{{a}}-{{A}}",
         [](CSrcCode& c) { c.Replace("{{A}}", "x"); }, "x-{{a}}-x"},
        {"a line of only the placeholder goes with its line end, the tab stays",
         "<head>\r\n\t{{Header}}\r\n</head>\r\n", [](CSrcCode& c) { c.Replace("{{Header}}", ""); },
         "<head>\r\n\t</head>\r\n"},
        // Both go: one with its line end, then the bare one at the end.
        {"twice, once before CR LF and once at the end", "{{Header}}\r\nbody{{Header}}",
         [](CSrcCode& c) { c.Replace("{{Header}}", ""); }, "body"},
        {"a bare placeholder alone", "<b>{{T}}</b>", [](CSrcCode& c) { c.Replace("{{T}}", ""); },
         "<b></b>"},
        {"a negative number", "n={{N}};{{N}}", [](CSrcCode& c) { c.ReplaceNumber("{{N}}", -3); },
         "n=-3;-3"},
        {"a text holding its placeholder is not filled again", "a{{X}}b{{X}}",
         [](CSrcCode& c) { c.Replace("{{X}}", "[{{X}}]"); }, "a[{{X}}]b[{{X}}]"},
        {"a placeholder the template lacks", "plain\r\n",
         [](CSrcCode& c) { c.Replace("{{None}}", ""); }, "plain\r\n"},
    };
    ui::Module module("srccode-test");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case adds its own template under the same id 100, then loads it into a fresh
        // CSrcCode.
        module.AddHtml(100, c.templ);
        CSrcCode code;
        // ASSERT ends the loop at the first failed load, so later cases are not compared against
        // stale text.
        ASSERT_TRUE(code.Load(100, module));
        c.fill(code);
        EXPECT_EQ(code.GetCode(), c.expected);
    }
}

TEST(CSrcCode, AMissingTemplateKeepsTheTextLoadedBefore) {
    ui::Module module("srccode-missing");
    module.AddHtml(229, "<title>{{Title}}</title>");
    CSrcCode code;
    EXPECT_EQ(code.GetCode(), "");
    // The module "empty" lacks id 229; the load fails and the held text stays empty.
    EXPECT_FALSE(code.Load(229, ui::Module("empty")));
    ASSERT_TRUE(code.Load(229, module));
    code.Replace("{{Title}}", "題");
    // Id 230 is absent, so the text already filled with 題 remains.
    EXPECT_FALSE(code.Load(230, module));
    EXPECT_EQ(code.GetCode(), "<title>題</title>");
}

TEST(CSrcCode, APageBecomesShiftJisWhereItIsWritten) {
    // ソ and 表 end in the byte of a backslash in CP932; the placeholder
    // between them is found, and their bytes come out whole. A character
    // CP932 lacks becomes a numeric reference.
    ui::Module module("srccode-cp932");
    module.AddHtml(1, "ソ{{A}}表\r\n{{B}}");
    CSrcCode code;
    ASSERT_TRUE(code.Load(1, module));
    code.Replace("{{A}}", "\\");
    code.Replace("{{B}}", "€");
    // Bytes: ソ as 83 5C, the filled backslash 5C, 表 as 95 5C, CR LF, then € as a reference.
    EXPECT_EQ(Cp932Markup(code.GetCode()), "\x83\x5C\x5C\x95\x5C\r\n&#x20AC;");
}

TEST(QorWebModule, TheLibraryBuildsItsStringTableWhenLoaded) {
    // Before the library is loaded the table has no CR LF text; afterwards it does, which shows
    // that loading the library built the table.
    ASSERT_FALSE(ui::Module::Get(web::kWebModuleName).LoadString(web::kIdsCrLf));
    void* library = dlopen(QORWEB_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    const ui::Module& module = ui::Module::Get(web::kWebModuleName);
    EXPECT_EQ(module.LoadString(web::kIdsCrLf), "\r\n");
    EXPECT_EQ(module.LoadString(web::kIdsHtmlElement), "<%s>%s</%s>");
    EXPECT_EQ(module.Title(), "QorWeb");
}

}  // namespace

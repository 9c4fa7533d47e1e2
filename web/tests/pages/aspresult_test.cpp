// ASP result pages over snapshots written by hand and a command read from a
// table: whole pages against hand-written golden files, the rules every
// combination of settings keeps, and the fields of record pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "pagechecks.h"
#include "web/pagegen.h"

namespace {

using namespace webpages;
using namespace pagetest;

// OLE_COLOR keeps red in the low byte, so these three values are blue, purple and white as the
// names say; kWhite is the page background set in Gen.
constexpr OLE_COLOR kBlue = 0xFF0000;
constexpr OLE_COLOR kPurple = 0x800080;
constexpr OLE_COLOR kWhite = 0xFFFFFF;

// Only the last four captions are filled: the paging tests expect 次へ, 前へ, 先頭 and 最後 from these
// slots, so reordering or renaming them changes those expected strings and the golden pages.
FormatSpec Format() {
    FormatSpec f;
    f.hyperLink = kBlue;
    f.hyperLinked = kPurple;
    f.buttonCaptions = {"", "", "", "", "次へ", "前へ", "先頭", "最後"};
    return f;
}

// The default value is empty unless given; only the first sales column sets one, and the i-mode
// insert preview shows it in that column's input.
CommandColumn Column(std::string caption, std::string real, long size, long id,
                     std::string value = {}) {
    CommandColumn c;
    c.caption = std::move(caption);
    c.realName = std::move(real);
    c.size = size;
    c.id = id;
    c.defaultValue = std::move(value);
    return c;
}

// Three columns (the third's caption needs escaping) and two condition
// variables.
CommandColumns SalesColumns() {
    // The first column's default holds a double quote, which must come out as A&quot;1. The second
    // has size -1, which the i-mode preview passes through unchanged. The ids 11 to 13 are what
    // condition mappings such as {0, 12} refer to.
    CommandColumns c;
    c.columns = {Column("コード", "CODE", 10, 11, "A\"1"), Column("名前", "NAME", -1, 12),
                 Column("備考<&>", "NOTE", 100, 13)};
    c.variableIds = {3, 8};
    return c;
}

// Holds every input of one generation so a test can change any part and then call gen() or
// Result(). Every CPageGen it makes reads the command through the lambda in gen().
struct Gen {
    PageSpec page;
    PageTree tree;
    FormatSpec format = Format();
    GenContext ctx;
    CommandColumns columns = SalesColumns();
    // Counts calls to the command reader. The combination test requires at most one per
    // generation, and zero is also accepted.
    int reads = 0;

    // The password and the first column default both contain a double quote, so escaping stays
    // visible in the output. The combination test also checks that the password never reaches the
    // markup.
    Gen() {
        page.id = 1;
        page.pageType = kPageResult;
        page.title = "売上一覧";
        page.commandFile = "C:\\sites\\sales.kqf";
        page.commandName = "売上";
        page.fileName = "list.asp";
        page.html.backColor = kWhite;
        page.dbKind = 1;
        page.server = "orcl";
        page.userId = "scott";
        page.password = "ti\"ger";
        page.noResultMsg = "該当データがありません。";
        ctx.codeKind = kCodeAsp;
    }
    // Both null arguments stay null for every test. The reader copies `columns` at the moment it
    // is called, so edits made to g.columns before a generation reach the generator.
    CPageGen gen() {
        return CPageGen(page, tree, format, ctx, nullptr, nullptr,
                        [this](const PageSpec&, bool, CommandColumns* out) {
                            ++reads;
                            *out = columns;
                            return S_OK;
                        });
    }
    // The directive flag is cleared so an earlier generation on the same context does not change
    // this one. A failed generation yields "(failed)", which no golden text matches, so the
    // comparison fails instead of throwing.
    std::string Result() {
        ctx.directiveWritten = false;
        return gen().GenerateResultPage().value_or("(failed)");
    }
};

// The page texts of one generation: two for a smartphone entry page.
std::vector<std::string> PageTexts(const std::string& result) {
    // Only the first marker splits. Text without a marker is one page, and the marker itself
    // belongs to neither half.
    const std::size_t at = result.find(kSmartphonePairMarker);
    if (at == std::string::npos) return {result};
    return {result.substr(0, at), result.substr(at + std::string(kSmartphonePairMarker).size())};
}

// The checker functions are tried first on small faulty snippets, so a checker that always passes
// cannot hide faults in the loop below.
TEST(AspResultPage, RulesOverEveryCombination) {
    // The checks see the faults they look for.
    EXPECT_TRUE(AssignsWithSet("<% set QORWEB = nothing %>"));
    // Declarations are compared without regard to case: "a" and "A" count as one name, reported in
    // the first spelling.
    EXPECT_EQ(DeclaredTwice("<% Dim a\n dim A %>"), std::vector<std::string>{"a"});
    // A hidden password field is a leak even when its value is empty.
    EXPECT_TRUE(PasswordLeaves("<input type=\"hidden\" name=\"qorPASSWORD\" value=\"\">"));
    // An if without end if is a fault, and so is a For Each closed by end if.
    EXPECT_NE(StructureFaults("<% if a then %>"), "");
    EXPECT_NE(StructureFaults("<% For Each x In y %><% end if %>"), "");
    // Each row sets the six login flags together: none, only user and password, or all of them.
    struct Logon {
        const char* name;
        bool login, db, user, password, account, database;
    };
    const Logon logons[] = {{"fixed", false, false, false, false, false, false},
                            {"user and password", true, false, true, true, false, false},
                            {"every value", true, true, true, true, true, true}};

    // 3 kinds × 3 logons × 2 × 2 × 2 outputs × 4 commands × 5 patterns × 2 = 2880 generations,
    // each on a fresh Gen, so no state carries between them.
    for (long db : {1L, 2L, 7L}) {
        for (const Logon& l : logons) {
            for (bool doConnect : {false, true}) {
                for (bool aspX : {false, true}) {
                    for (long output : {kOutputList, kOutputForm}) {
                        for (long command : {0L, 1L, 2L, 3L}) {
                            for (long pattern : {0L, 5L, 6L, 7L, 9L}) {
                                for (bool managed : {false, true}) {
                                    Gen g;
                                    g.page.dbKind = db;
                                    g.page.login = l.login;
                                    g.page.loginDb = l.db;
                                    g.page.loginUser = l.user;
                                    g.page.loginPassword = l.password;
                                    g.page.loginAccount = l.account;
                                    g.page.loginDatabase = l.database;
                                    g.page.doConnect = doConnect;
                                    g.page.aspX = aspX;
                                    g.page.outputType = output;
                                    g.page.commandType = command;
                                    g.page.framePattern = pattern;
                                    // Every combination uses ten rows per page, so paging code is
                                    // always generated.
                                    g.page.numOfPage = 10;
                                    if (managed) g.page.managingServer = "mgr";
                                    const std::string result = g.Result();
                                    SCOPED_TRACE(testing::Message()
                                                 << "kind " << db << ", " << l.name << ", connect "
                                                 << doConnect << ", aspx " << aspX << ", output "
                                                 << output << ", command " << command
                                                 << ", pattern " << pattern << ", managed "
                                                 << managed);
                                    // A smartphone entry page comes with its
                                    // confirmation page: each is a page of its own.
                                    for (const std::string& text : PageTexts(result)) {
                                        EXPECT_EQ(StructureFaults(text), "");
                                        EXPECT_EQ(CompileFault(text), "");
                                        EXPECT_EQ(DeclaredTwice(text), std::vector<std::string>{});
                                        EXPECT_FALSE(PasswordLeaves(text));
                                        // The fixed password stays in the script.
                                        EXPECT_EQ(MarkupOf(text).find("ti\"ger"),
                                                  std::string::npos);
                                        // ASPX pages must carry the page directive exactly once
                                        // (the first and last find agree) and must not assign with
                                        // Set. Classic ASP pages must carry no directive at all.
                                        if (aspX) {
                                            EXPECT_FALSE(AssignsWithSet(text));
                                            EXPECT_EQ(text.find("<%@ Page"),
                                                      text.rfind("<%@ Page"));
                                            EXPECT_NE(text.find("<%@ Page"), std::string::npos);
                                        } else {
                                            EXPECT_EQ(text.find("<%@ Page"), std::string::npos);
                                        }
                                    }
                                    // This checks the whole generation, both texts of a smartphone
                                    // pair together, not each page text.
                                    EXPECT_LE(g.reads, 1) << "the command is read once";
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}

// ---- whole pages

TEST(AspResultPage, GoldenPagesWrittenByHand) {
    // Each case names a golden file and a setup that changes the default Gen; anything not set
    // keeps the defaults from the Gen constructor.
    struct Case {
        const char* file;
        void (*setup)(Gen&);
    };
    const Case cases[] = {
        {"oracle_list_login.asp",
         [](Gen& g) {
             g.page.login = true;
             g.page.numOfPage = 10;
         }},
        {"oracle_list_login_doconnect.asp",
         [](Gen& g) {
             g.page.login = true;
             g.page.numOfPage = 10;
             g.page.doConnect = true;
         }},
        {"nec_managed_form.asp",
         [](Gen& g) {
             g.page.dbKind = 2;
             g.page.rdbKind = 3;
             g.page.managingServer = "mgr";
             g.page.outputType = kOutputForm;
             g.page.useScript = false;
             g.page.account = "acc\"t";
             g.page.connectionId = "c1";
             g.page.rdbDir = "D:\\rdb";
             g.page.rdbWorkFile = "w";
             g.page.schema = "S";
         }},
        {"sqlserver_aspx_insert.asp",
         [](Gen& g) {
             g.page.dbKind = 7;
             g.page.aspX = true;
             g.page.commandType = kCmdInsert;
             g.page.numOfPage = 3;
         }},
        {"imode_list_tel.asp",
         [](Gen& g) {
             g.page.framePattern = 5;
             g.page.numOfPage = 5;
             // Variable 0 is mapped to the column with id 12, the second.
             g.tree.conditions = {{0, 12}};
         }},
        {"jphone_update_record.asp",
         [](Gen& g) {
             g.page.framePattern = 7;
             g.page.commandType = kCmdUpdate;
             g.page.outputType = kOutputForm;
         }},
    };
    // Every case starts from a fresh Gen, so one setup never leaks into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Gen g;
        c.setup(g);
        const std::string expected = Golden(c.file);
        // An empty golden text stops the test. Because ASSERT returns from the whole test, later
        // cases are not run.
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(g.Result(), expected);
    }
}

// ---- paging links and buttons

TEST(PagingLinks, WindowLinksByFramePattern) {
    // Pattern 0 gives plain links. Pattern 5 adds accesskey 1 and 3 with a character reference and
    // half-width kana, and pattern 7 adds DIRECTKEY instead. Both addresses move dim_qorPageTop
    // back or forward by dim_qorNoOfPage.
    struct Row {
        long pattern;
        std::string prev, next;
    };
    const std::string prevAddress = "list.asp?qorPAGETOP=<%= dim_qorPageTop - dim_qorNoOfPage %>";
    const std::string nextAddress = "list.asp?qorPAGETOP=<%= dim_qorPageTop + dim_qorNoOfPage %>";
    const Row rows[] = {
        {0, "<a href=\"" + prevAddress + "\">[前のページ]</a>",
         "<a href=\"" + nextAddress + "\">[次のページ]</a>"},
        {5, "<a href=\"" + prevAddress + "\" accesskey=\"1\">&#63879;[前のﾍﾟｰｼﾞ]</a>",
         "<a href=\"" + nextAddress + "\" accesskey=\"3\">&#63881;[次のﾍﾟｰｼﾞ]</a>"},
        {7, "<a href=\"" + prevAddress + "\" DIRECTKEY=\"1\">[前のページ]</a>",
         "<a href=\"" + nextAddress + "\" DIRECTKEY=\"3\">[次のページ]</a>"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.pattern);
        Gen g;
        g.page.framePattern = r.pattern;
        // An empty suffix leaves the expression block last.
        EXPECT_EQ(g.gen().MakeAspPrevPageLink(""),
                  "<% if dim_qorPageTop <> 1 then %>\r\n" + r.prev + "<% \nend if\n %>\r\n");
        EXPECT_EQ(
            g.gen().MakeAspNextPageLink(""),
            "<% if dim_qorPageEnd <> dim_qorRecNum then %>\r\n" + r.next + "<% \nend if\n %>\r\n");
    }
    // A non-empty suffix goes right after the expression's %> and before the closing quote of
    // href.
    Gen g;
    EXPECT_NE(g.gen().MakeAspNextPageLink("&qorVARIABLE3=x").find("%>&qorVARIABLE3=x\">"),
              std::string::npos);
}

// A line end inside an address reaches the request of a client that does
// not strip it (qorPAGETOP=11 CR LF): no paging or record link has one.
TEST(PagingLinks, AddressesStayOnOneLine) {
    // The checker reports a line end outside a script block inside the address. A line end within
    // the <%= %> expression, or after the tag closes, does not count.
    EXPECT_NE(AddressWithLineEnd("<a href=\"a.asp?x=<%= \"1\" %>\r\n&y=1\">"), "");
    EXPECT_EQ(AddressWithLineEnd("<a href=\"a.asp?x=<%= f(\r\n) %>\">\r\n"), "");
    // 4 patterns × 2 outputs × 2 script settings = 16 pages, none with a line end in an address.
    for (long pattern : {0L, 5L, 6L, 7L}) {
        for (long output : {kOutputList, kOutputForm}) {
            for (bool script : {false, true}) {
                SCOPED_TRACE(testing::Message() << "pattern " << pattern << ", output " << output
                                                << ", script " << script);
                Gen g;
                g.page.framePattern = pattern;
                g.page.outputType = output;
                g.page.useScript = script;
                g.page.numOfPage = 10;
                const std::string text = g.Result();
                EXPECT_EQ(AddressWithLineEnd(text), "");
                // Paging addresses appear in every case except a form output with script at
                // pattern 0; that one case has none.
                EXPECT_EQ(Count(text, "?qorPAGETOP=") > 0,
                          output == kOutputList || !script || pattern != 0)
                    << text;
            }
        }
    }
}

// With the last argument false, each caption is wrapped in a link to the given address. With true,
// the addresses are ignored and only the bracketed captions remain.
TEST(PagingLinks, BracketedLinksAndButtons) {
    Gen g;
    CPageGen gen = g.gen();
    EXPECT_EQ(gen.MakeTopPrevLinks("a", "b", false),
              "[<a href=\"a\">先頭</a>][<a href=\"b\">前へ</a>]");
    EXPECT_EQ(gen.MakeTopPrevLinks({}, {}, true), "[先頭][前へ]");
    EXPECT_EQ(gen.MakeNextLastLinks({}, {}, true), "[次へ][最後]");
    // Without script, the four buttons come in the order top, previous, next, last, and the two
    // extra arguments do not appear.
    EXPECT_EQ(
        gen.MakeNavigationButtons(false, "x", "y"),
        "<p><input class=\"inputbutton\" type=\"button\" name=\"qorTOPBUTTON\" value=\"先頭\">"
        "<input class=\"inputbutton\" type=\"button\" name=\"qorPREVBUTTON\" value=\"前へ\">"
        "<input class=\"inputbutton\" type=\"button\" name=\"qorNEXTBUTTON\" value=\"次へ\">"
        "<input class=\"inputbutton\" type=\"button\" name=\"qorLASTBUTTON\" value=\"最後\">"
        "</p>");
    // With script, each button calls ButtonClick(name). The second argument follows the previous
    // button and the third follows the last button.
    const std::string scripted = gen.MakeNavigationButtons(true, "P", "N");
    EXPECT_NE(scripted.find("name=\"qorPREVBUTTON\" value=\"前へ\" onclick=ButtonClick(name) P>"),
              std::string::npos);
    EXPECT_NE(scripted.find("name=\"qorLASTBUTTON\" value=\"最後\" onclick=ButtonClick(name) N>"),
              std::string::npos);
}

// For pattern 9 form output, the head still writes the page's own MaxRecords of 5000 and a page
// size of 0. The generator reports 1000 for both limits but leaves PageSpec unchanged, so the
// limits belong to this generation only.
TEST(AspResultPage, SmartphoneLimitsAreTheGenerationsOwn) {
    Gen g;
    g.page.framePattern = 9;
    g.page.outputType = kOutputForm;
    g.page.maxRecords = 5000;
    g.page.numOfPage = 10;
    CPageGen gen = g.gen();
    std::string out, fields, suffix;
    gen.MakeAspResultHead(out, fields, suffix);
    EXPECT_NE(out.find(" QORWEB.MaxRecords = 5000\r\n"), std::string::npos);
    EXPECT_NE(out.find("\tdim_qorNoOfPage = 0\r\n"), std::string::npos);
    EXPECT_EQ(gen.MaxRecords(), 1000);
    EXPECT_EQ(gen.NumOfPage(), 1000);
    EXPECT_EQ(g.page.maxRecords, 5000);
    EXPECT_EQ(g.page.numOfPage, 10);
}

// ---- fields of record pages

TEST(RecordFields, EdgeCases) {
    using Member = void (CPageGen::*)(const CommandColumns&, std::string&) const;
    {
        SCOPED_TRACE("captions are escaped by every member");
        // Eight members times three commands gives 24 outputs. Each must contain the escaped third
        // caption and never the raw one.
        const std::pair<const char*, Member> members[] = {
            {"i-mode ASP lines", &CPageGen::MakeIModeAspRecordInputLines},
            {"HTML list", &CPageGen::MakeHtmlListPreviewTable},
            {"i-mode HTML list", &CPageGen::MakeIModeHtmlListPreview},
            {"HTML record", &CPageGen::MakeHtmlRecordPreviewTable},
            {"i-mode HTML record", &CPageGen::MakeIModeHtmlRecordPreview},
            {"JSP list", &CPageGen::MakeJspListInputTable},
            {"JSP record", &CPageGen::MakeJspRecordInputTable},
            {"i-mode JSP lines", &CPageGen::MakeIModeJspRecordInputLines},
        };
        for (long command : {kCmdQuery, kCmdInsert, kCmdUpdate}) {
            for (const auto& [name, member] : members) {
                SCOPED_TRACE(testing::Message() << name << ", command " << command);
                Gen g;
                g.page.commandType = command;
                g.page.numOfPage = 2;
                std::string out;
                (g.gen().*member)(g.columns, out);
                EXPECT_EQ(out.find("備考<&>"), std::string::npos) << out;
                EXPECT_NE(out.find("備考&lt;&amp;&gt;"), std::string::npos) << out;
            }
            // The ASP record table is checked on its own, for the escaped caption inside a header
            // cell.
            Gen g;
            g.page.commandType = command;
            std::string out;
            g.gen().MakeAspRecordInputTable(g.columns, out);
            EXPECT_NE(out.find("<th>備考&lt;&amp;&gt;</th>"), std::string::npos) << out;
        }
    }
    {
        SCOPED_TRACE("sample rows of a list preview");
        // With 25 rows per page, queries and inserts show 10 sample rows and updates and deletes
        // show one. Count adds one for the header row, so a query gives 11 <tr> tags.
        const std::pair<long, int> rows[] = {
            {kCmdQuery, 10}, {kCmdInsert, 10}, {kCmdUpdate, 1}, {kCmdDelete, 1}};
        for (const auto& [command, count] : rows) {
            Gen g;
            g.page.commandType = command;
            g.page.numOfPage = 25;
            std::string out;
            g.gen().MakeHtmlListPreviewTable(g.columns, out);
            EXPECT_EQ(Count(out, "<tr>"), 1 + count) << "command " << command;
        }
        // With the command type left at its default and 7 rows per page, the preview shows 7 rows
        // plus the header.
        Gen g;
        g.page.numOfPage = 7;
        std::string out;
        g.gen().MakeHtmlListPreviewTable(g.columns, out);
        EXPECT_EQ(Count(out, "<tr>"), 1 + 7);
    }
    {
        // Every input takes its value from its own column's default: A&quot;1, 山田 and empty.
        // Inputs are named by caption, not by real name. Sizes 10 and 100 both come out as 6,
        // while -1 is kept.
        SCOPED_TRACE("i-mode list preview of an insert: each column its own default");
        Gen g;
        g.page.framePattern = 5;
        g.page.commandType = kCmdInsert;
        g.page.numOfPage = 1;
        g.columns.columns[1].defaultValue = "山田";
        std::string out;
        g.gen().MakeIModeHtmlListPreview(g.columns, out);
        EXPECT_EQ(out,
                  "コード&nbsp;名前&nbsp;備考&lt;&amp;&gt;<br>"
                  "<input type=\"text\" name=\"コード\" value=\"A&quot;1\" size=\"6\">&nbsp;"
                  "<input type=\"text\" name=\"名前\" value=\"山田\" size=\"-1\">&nbsp;"
                  "<input type=\"text\" name=\"備考&lt;&amp;&gt;\" value=\"\" size=\"6\"><br>");
    }
    {
        // Classes follow the column position from col0. Each sample value is the caption followed
        // by its 1-based position, so 名前 shows 名前2.
        SCOPED_TRACE("record preview with styles: classes col0, col1, ...");
        Gen g;
        g.page.useCss = true;
        std::string out;
        g.gen().MakeHtmlRecordPreviewTable(g.columns, out);
        EXPECT_EQ(out,
                  "<table>\r\n"
                  "<tr>\r\n<th class=\"col0\">コード</th><td class=\"col0\">コード1</td></tr>\r\n"
                  "<tr>\r\n<th class=\"col1\">名前</th><td class=\"col1\">名前2</td></tr>\r\n"
                  "<tr>\r\n<th class=\"col2\">備考&lt;&amp;&gt;</th>"
                  "<td class=\"col2\">備考&lt;&amp;&gt;3</td></tr>\r\n"
                  "</table>\r\n");
    }
    {
        // For an update, the input is named by the real name CODE with the column size 10, and
        // ValueArray(0) is HTML-encoded. The hidden CODEOrigin field carries the same old value
        // after the cell closes but inside the row.
        SCOPED_TRACE("the old value stands in the row, after the cell, encoded");
        Gen g;
        g.page.commandType = kCmdUpdate;
        std::string out;
        g.gen().MakeAspRecordInputTable(g.columns, out);
        EXPECT_NE(out.find("<tr>\r\n<th>コード</th><td><input class=\"inputtext\" type=\"text\" "
                           "name=\"CODE\" value=\"<%= Server.HTMLEncode(ValueArray(0)) %>\" "
                           "size=\"10\"></td><input type=\"hidden\" name=\"CODEOrigin\" "
                           "value=\"<%= Server.HTMLEncode(ValueArray(0)) %>\"></tr>\r\n"),
                  std::string::npos)
            << out;
    }
    {
        // Only the second column gets choices. The same Gen is reused across both commands and all
        // members, and each call builds a new CPageGen.
        SCOPED_TRACE("select values: an insert everywhere, an update only in the i-mode record");
        Gen g;
        g.columns.columns[1].selectValues = SelectValues({{"東京", "13"}, {"大阪", "27"}});
        g.columns.columns[1].selectRows = 2;
        const std::pair<const char*, Member> members[] = {
            {"HTML list", &CPageGen::MakeHtmlListPreviewTable},
            {"i-mode HTML record", &CPageGen::MakeIModeHtmlRecordPreview},
            {"HTML record", &CPageGen::MakeHtmlRecordPreviewTable},
            {"JSP record", &CPageGen::MakeJspRecordInputTable},
            {"i-mode ASP lines", &CPageGen::MakeIModeAspRecordInputLines},
        };
        for (long command : {kCmdInsert, kCmdUpdate}) {
            for (const auto& [name, member] : members) {
                SCOPED_TRACE(testing::Message() << name << ", command " << command);
                g.page.commandType = command;
                g.page.numOfPage = 1;
                std::string out;
                (g.gen().*member)(g.columns, out);
                // The first choice, 13 shown as 東京, must be a selected option for every insert,
                // but for an update only in the i-mode HTML record.
                const bool select =
                    command == kCmdInsert || std::string(name) == "i-mode HTML record";
                EXPECT_EQ(
                    out.find("<option selected value=\"13\">東京</option>") != std::string::npos,
                    select)
                    << out;
            }
        }
    }
    {
        // When captions were not read, the whole table is replaced by a single error paragraph.
        SCOPED_TRACE("a caption that could not be read");
        Gen g;
        g.columns.captionsRead = false;
        std::string out;
        g.gen().MakeHtmlListPreviewTable(g.columns, out);
        EXPECT_EQ(out, "<p>エラーが発生しました。</p>");
    }
}

}  // namespace

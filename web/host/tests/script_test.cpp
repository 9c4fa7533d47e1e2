// The page interpreter over a recording site and a small component reached
// late: one table per construct, the coercions, Err and compile errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "com/errorinfo.h"
#include "com/safearray.h"
#include "text/encoding.h"
#include "webhost/script.h"

namespace {

constexpr HRESULT kNotConnected = MakeHResult(0x80042711);

// A component with a parameterised property, a failing member, a 2-D
// array and a Boolean, reached through IDispatch only.
class Probe final : public ComImpl<IDispatch> {
  public:
    std::map<std::string, VARIANT> values;
    int calls = 0;

    HRESULT GetIDsOfNames(REFIID, const char* const* names, UINT, LCID, DISPID* ids) override {
        static const char* kNames[] = {"Value", "Fail", "Grid", "Flag", "Echo", "Count"};
        // Names are matched without regard to case and only the first name is looked up; the
        // DISPID is the table index plus one, so "echo" finds index 4 and answers DISPID 5, which
        // Invoke's switch uses.
        for (DISPID i = 0; i < 6; ++i) {
            if (EqualsAsciiNoCase(kNames[i], names[0])) {
                ids[0] = i + 1;
                return S_OK;
            }
        }
        return DISP_E_UNKNOWNNAME;
    }
    // Every call, whatever its DISPID, first adds one to calls; each case then answers one member
    // of the name table.
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* p, VARIANT* result,
                   EXCEPINFO* info, UINT*) override {
        ++calls;
        switch (id) {
            case 1: {  // Value(k) get and put
                UINT named = p->cNamedArgs;
                // A get passes only the key. A put also passes the new value as a named argument,
                // so cArgs is 2 and cNamedArgs 1; either way exactly one positional argument must
                // remain.
                if (p->cArgs - named != 1) return DISP_E_BADPARAMCOUNT;
                VARIANT key;
                // Arguments arrive in reverse order in rgvarg, so the key is the last element and
                // a put's value is element 0; the key is turned into text to index the map.
                VariantChangeType(&key, &p->rgvarg[p->cArgs - 1], 0, VT_BSTR);
                if (flags & DISPATCH_PROPERTYPUT) {
                    values[key.bstrVal.str()] = p->rgvarg[0];
                    return S_OK;
                }
                // std::map's operator[] adds an entry for a key never put, so a get of an unknown
                // key answers that new entry's default VARIANT.
                if (result) *result = values[key.bstrVal.str()];
                return S_OK;
            }
            case 2: {  // Fail: the component's message as error information
                // The error information ReportError leaves for the thread is read back into
                // EXCEPINFO, and DISP_E_EXCEPTION tells the interpreter to take the description
                // and scode from there; ComponentErrorsBecomeErr expects that description in
                // Err.Description and in the stopped page's text.
                HRESULT hr = ReportError(IID_IDispatch, "QorWeb.Command",
                                         "データベースに接続されていません。", kNotConnected);
                if (info) {
                    ComPtr<IErrorInfo> taken;
                    GetErrorInfo(0, taken.put());
                    taken->GetDescription(&info->bstrDescription);
                    taken->GetSource(&info->bstrSource);
                    info->scode = hr;
                    return DISP_E_EXCEPTION;
                }
                // Without an EXCEPINFO the caller gets only the HRESULT.
                return hr;
            }
            case 3: {  // Grid: 2 x 3, the first dimension fastest
                // Each bound is {element count, lower bound}: two elements in the first dimension
                // and three in the second, both from 0, so UBound(g, 2) is 2 and g(1, 2) holds the
                // text "12".
                SAFEARRAYBOUND b[2] = {{2, 0}, {3, 0}};
                SAFEARRAY* psa = SafeArrayCreate(VT_VARIANT, 2, b);
                for (LONG j = 0; j < 3; ++j) {
                    for (LONG i = 0; i < 2; ++i) {
                        LONG idx[2] = {i, j};
                        VARIANT v = TextVariant(std::to_string(i) + std::to_string(j));
                        SafeArrayPutElement(psa, idx, &v);
                    }
                }
                // Iterating in storage order visits the first index fastest, which is why For Each
                // prints 00,10,01,11,02,12.
                result->vt = VT_ARRAY | VT_VARIANT;
                result->parray = psa;
                return S_OK;
            }
            case 4:
                // A true Boolean, against which the coercion tests compare the literal text "True"
                // and apply Not.
                result->vt = VT_BOOL;
                result->boolVal = VARIANT_TRUE;
                return S_OK;
            case 5:
                // Echo takes exactly one argument; Echo(1, 2) is refused here and surfaces in the
                // page as Err.Number 450.
                if (p->cArgs != 1) return DISP_E_BADPARAMCOUNT;
                if (result) *result = p->rgvarg[0];
                return S_OK;
            case 6:
                *result = LongVariant(calls);
                return S_OK;
        }
        return DISP_E_MEMBERNOTFOUND;
    }
};

// Page output is collected in out, and "Application" is the only intrinsic that resolves, to the
// probe; every other name answers nullptr. The page never reports itself stopped.
class RecordingSite : public webhost::PageSite {
  public:
    std::string out;
    ComPtr<Probe> probe = MakeComObject<Probe>();
    void Write(std::string_view text) override { out += text; }
    IDispatch* Intrinsic(std::string_view name) override {
        return name == "Application" ? probe.get() : nullptr;
    }
    bool Stopped() const override { return false; }
};

struct Outcome {
    std::string output;
    std::string error;  // compile or run error text, empty when none
};

// Each call without a site builds its own RecordingSite, so the probe's stored values and call
// count start fresh per page. A compile error gives empty output with the compiler's text; a run
// error keeps whatever the page wrote before it failed, as in "a\n" for the Fail case.
Outcome RunSource(const std::string& source, RecordingSite* site = nullptr) {
    RecordingSite own;
    RecordingSite& s = site ? *site : own;
    webhost::CompileError ce;
    auto page = webhost::CompilePage(source, "t.asp", &ce);
    if (!page) return {"", ce.Text()};
    webhost::ScriptError se;
    if (!webhost::RunPage(*page, s, &se)) return {s.out, se.Text()};
    return {s.out, ""};
}

struct Case {
    const char* name;
    const char* page;
    const char* output;
};

// Every case compiles and runs on a fresh site and must finish with no error and exactly the
// expected output.
void RunTable(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        Outcome o = RunSource(c.page);
        EXPECT_EQ(o.error, "") << c.name;
        EXPECT_EQ(o.output, c.output) << c.name;
    }
}

// Literal text between blocks belongs to the surrounding statement, so an If or For opened in one
// block and closed in a later one decides whether, and how often, the text between is written.
TEST(Script, HtmlAndBlocksShareControlFlow) {
    RunTable({
        {"literal", "a<b>c", "a<b>c"},
        {"output", "x<%= 1 + 2 %>y", "x3y"},
        {"if spans blocks", "<% if 1 = 1 then %>yes<% else %>no<% end if %>", "yes"},
        {"else branch", "<% If 1 = 2 Then %>yes<% Else %>no<% End If %>", "no"},
        {"elseif", "<% x = 2\nif x = 1 then\n%>a<% elseif x = 2 then %>b<% else %>c<% end if %>",
         "b"},
        {"one-line if", "<% x = 1: if x = 1 then y = \"t\" else y = \"f\" %><%= y %>", "t"},
        {"for spans blocks", "<% for i = 1 to 3 %>[<%= i %>]<% next %>", "[1][2][3]"},
        {"for step down", "<% For i = 5 To 1 Step -2 %><%= i %><% Next %>", "531"},
        {"exit for", "<% for i = 1 to 9\nif i > 2 then\nexit for\nend if %><%= i %><% NEXT %>",
         "12"},
        {"do while", "<% i = 0\ndo while i < 3\ni = i + 1\nloop %><%= i %>", "3"},
        {"comments and continuation", "<% ' note %>\n<% x = 1 + _\n 2 ' two\nrem three %><%= x %>",
         "\n3"},
        {"directive dropped", "<%@ Page aspcompat=\"true\" Language=\"VB\" %>a", "a"},
        {"quotes doubled", "<%= \"ti\"\"ger\" %>", "ti\"ger"},
        {"ASP.NET spellings", "<% x = String.Empty %>[<%= x %>]<%= IsEmpty(x) %>", "[]False"},
        {"nested parentheses", "<%= ((1 + 2) * (3 - 1)) \\ 4 %>", "1"},
    });
}

// Each case pins the result of mixing Empty, texts, numbers, Booleans and Null under comparison
// and arithmetic, such as "1" + "2" giving "12" but "1" + 2 giving 3.
TEST(Script, CoercionsFollowTheLanguage) {
    RunTable({
        {"Empty is blank against a text", "<% if v <> \"\" then %>x<% else %>blank<% end if %>",
         "blank"},
        {"Empty is 0 against a number", "<%= v = 0 %>", "True"},
        {"+ joins two texts", "<%= \"1\" + \"2\" %>", "12"},
        {"+ adds a text to a number", "<%= \"1\" + 2 %>", "3"},
        {"Empty + text is the text", "<%= v + \"a\" %>", "a"},
        {"& joins numbers", "<%= 1 & 2 %>", "12"},
        {"Boolean against the literal True", "<%= Application.Flag = \"True\" %>", "True"},
        {"Boolean printed", "<%= Application.Flag %>,<%= Not Application.Flag %>", "True,False"},
        {"literal number against a text", "<% t = \"5\" %><%= t = 5 %>", "True"},
        {"two run-time values: a number is less than a text", "<% t = \"5\": n = 5 %><%= n < t %>",
         "True"},
        {"integer division and Mod", "<%= 7 \\ 2 %>,<%= 7 Mod 3 %>,<%= 7 / 2 %>", "3,1,3.5"},
        {"Int of a quotient", "<%= Int(25 / 10) %>", "2"},
        {"And of Booleans", "<%= (1 = 1) And (2 = 3) %>", "False"},
        {"Null propagates and prints blank", "<%= Null + 1 %>|<%= IsNull(Null & Null) %>", "|True"},
        {"hex literal", "<%= &H10 %>", "16"},
    });
}

// CLng(2.5) is 2 and CLng(3.5) is 4, so the two outputs run together read "24".
TEST(Script, BuiltinsTheGeneratorsWrite) {
    RunTable({
        {"CLng", "<%= CLng(\"42\") + 1 %>", "43"},
        {"CLng rounds half to even", "<%= CLng(2.5) %><%= CLng(3.5) %>", "24"},
        {"UBound", "<% a = Split(\"a,b,c\", \",\") %><%= UBound(a) %><%= LBound(a) %>", "20"},
        {"UBound of a dimension", "<% g = Application.Grid %><%= UBound(g, 2) %>", "2"},
        {"IsEmpty", "<%= IsEmpty(v) %><% v = 0 %><%= IsEmpty(v) %>", "TrueFalse"},
        {"InStrRev", "<%= InStrRev(\"a\\b\\c\", \"\\\") %>,<%= InStrRev(\"abc\", \"x\") %>", "4,0"},
        {"InStr with a start", "<%= InStr(3, \"abcabc\", \"b\") %>", "5"},
        {"Replace", "<%= Replace(\"a.b.c\", \".\", \"::\") %>", "a::b::c"},
        {"Mid Left Right Len in characters",
         "<% s = \"日本語です\" %><%= Mid(s, 2, 2) %><%= Left(s, 1) %><%= Right(s, 2) %><%= Len(s) "
         "%>",
         "本語日です5"},
        {"Trim", "<%= \"[\" & Trim(\"  a b \") & \"]\" %>", "[a b]"},
        {"DateAdd months clamps the day", "<%= DateAdd(\"m\", 1, CDate(\"2024/01/31\")) %>",
         "2024/02/29"},
        {"DateAdd days and hours",
         "<%= DateAdd(\"d\", -1, CDate(\"2024/03/01\")) %>|"
         "<%= DateAdd(\"h\", 25, CDate(\"2024/03/01\")) %>",
         "2024/02/29|2024/03/02 01:00:00"},
        {"Year Month Day",
         "<% d = CDate(\"2023/07/09\") %><%= Year(d) %>-<%= Month(d) %>-<%= Day(d) %>", "2023-7-9"},
        {"Join and Array", "<%= Join(Array(1, \"x\", 2.5), \"/\") %>", "1/x/2.5"},
        {"UCase", "<%= UCase(\"abcあ\") %>", "ABCあ"},
    });
}

// Every member is found by name at run time through GetIDsOfNames and Invoke; the probe is reached
// as Application.
TEST(Script, ObjectsAreCalledLate) {
    RunTable({
        {"parameterised put and get",
         "<% Application.Value(\"k\") = 5 %><%= Application.Value(\"k\") * 2 %>", "10"},
        {"call without parentheses", "<% Application.Echo 3 %>ok", "ok"},
        {"method result", "<%= Application.Echo(\"x\") %>", "x"},
        {"object kept without Set (ASP.NET)", "<% o = Application %><%= o.Echo(7) %>", "7"},
        {"Set and Nothing", "<% set o = Application %><% set o = nothing %><%= o Is Nothing %>",
         "True"},
        {"For Each over a 2-D array runs in storage order",
         "<% For Each c In Application.Grid %><%= c %>,<% Next %>", "00,10,01,11,02,12,"},
        {"element of a 2-D array", "<% g = Application.Grid %><%= g(1, 2) %>", "12"},
        {"element put", "<% a = Array(1, 2) %><% a(1) = \"z\" %><%= a(0) & a(1) %>", "1z"},
    });
}

// With Resume Next the failing statement is skipped and Err.Number records why: CLng("") never
// assigns, so x stays Empty and Err.Number is 13.
TEST(Script, OnErrorResumeNextSkipsTheFailingStatement) {
    RunTable({
        {"CLng of an empty text leaves the variable Empty",
         "<% On Error Resume Next\nx = CLng(\"\")\n%><%= IsEmpty(x) %>,<%= Err.Number %>",
         "True,13"},
        {"the list page's page top falls back to 1",
         "<% On Error Resume Next\ntop = CLng(\"\")\nif top = 0 then\ntop = 1\nend if %><%= top %>",
         "1"},
        {"Err.Clear", "<% On Error Resume Next\nx = 1 / 0\nErr.Clear() %><%= Err.Number %>", "0"},
        {"a failed condition goes into the first branch",
         "<% On Error Resume Next\nif 1 / 0 = 1 then %>in<% else %>else<% end if %>", "in"},
    });
}

TEST(Script, ComponentErrorsBecomeErr) {
    Outcome o = RunSource(
        "<% On Error Resume Next\nhr = Application.Fail()\n%><%= Err.Number %>|<%= Err.Description "
        "%>|"
        "<%= Err.Number = &H80042711 %>");
    EXPECT_EQ(o.error, "");
    // Err.Number is the HRESULT read as a signed 32-bit value, so it equals the hex literal
    // &H80042711.
    EXPECT_EQ(o.output, "-2147211503|データベースに接続されていません。|True");
    // Without Resume Next the page stops with the text and the line.
    o = RunSource("a\n<% x = 1\nhr = Application.Fail() %>b");
    EXPECT_EQ(o.output, "a\n");
    // Without Resume Next the page stops at the failing line; the error reads file(line): code and
    // description, and only the text written before the failure is kept.
    EXPECT_EQ(o.error, "t.asp(3): 0x80042711 データベースに接続されていません。");
    // The late-binding layer's failures are the language's own numbers.
    o = RunSource(
        "<% On Error Resume Next\nx = Application.Echo(1, 2)\n%><%= Err.Number %>|"
        "<% Err.Clear\nx = Application.Missing %><%= Err.Number %>|"
        "<% Err.Clear\nx = Nothing\nx.Echo 1 %><%= Err.Number %>");
    // Failures of the late-binding layer itself map to the language's numbers: 450 for a wrong
    // argument count, 438 for an unknown member, 424 for a call on Nothing.
    EXPECT_EQ(o.output, "450|438|424");
    o = RunSource("<% On Error Resume Next\nOn Error GoTo 0\nx = CLng(\"a\") %>");
    EXPECT_EQ(o.error, "t.asp(3): 13 型が一致しません。");
}

TEST(Script, AnythingOutsideTheSubsetIsACompileError) {
    struct Bad {
        const char* page;
        int line;
        const char* contains;
    } cases[] = {
        {"a\n<% Execute(\"x = 1\") %>", 2, "Execute"},
        {"<% x = Eval(\"1\") %>", 1, "Eval"},
        {"<%\n\nset fs = CreateObject(\"Scripting.FileSystemObject\") %>", 3, "CreateObject"},
        {"<% x = GetObject(\"x\") %>", 1, "GetObject"},
        {"<% Shell \"ls\" %>", 1, "Shell"},
        {"<% y = MsgBox(1) %>", 1, "MsgBox"},
        {"<% if x then %>a", 1, "End If"},
        {"<% for i = 1 to 2 %>", 1, "Next"},
        {"<% next %>", 1, "next"},
        {"<% x = \"open %>", 1, "文字列"},
        {"<% x = 1", 1, "%>"},
        {"<% Function f()\nEnd Function %>", 1, "Function"},
        {"<% exit for %>", 1, "Exit For"},
        {"<%@ Page Language=\"C#\" %>", 1, "C#"},
        {"<% x = Err.Raise(1) %>", 1, "Raise"},
    };
    for (const Bad& b : cases) {
        webhost::CompileError e;
        EXPECT_EQ(webhost::CompilePage(b.page, "bad.asp", &e), nullptr) << b.page;
        EXPECT_EQ(e.file, "bad.asp") << b.page;
        EXPECT_EQ(e.line, b.line) << b.page << " " << e.message;
        EXPECT_NE(e.message.find(b.contains), std::string::npos) << b.page << " " << e.message;
    }
}

// 5000 nested parentheses, 5000 unary minuses and 300 nested If blocks are each refused with a
// compile error instead of being parsed to any depth; the first is checked for the nesting
// message.
TEST(Script, DeepNestingIsRefusedNotOverflowed) {
    webhost::CompileError e;
    EXPECT_EQ(
        webhost::CompilePage("<%= " + std::string(5000, '(') + "1" + std::string(5000, ')') + " %>",
                             "deep.asp", &e),
        nullptr);
    EXPECT_NE(e.message.find("入れ子"), std::string::npos);
    EXPECT_EQ(webhost::CompilePage("<%= " + std::string(5000, '-') + "1 %>", "deep.asp", &e),
              nullptr);
    std::string ifs;
    for (int i = 0; i < 300; ++i) ifs += "<% if 1 then %>";
    for (int i = 0; i < 300; ++i) ifs += "<% end if %>";
    EXPECT_EQ(webhost::CompilePage(ifs, "deep.asp", &e), nullptr);
    // What pages need is well inside the limit.
    EXPECT_NE(webhost::CompilePage(
                  "<%= " + std::string(50, '(') + "1" + std::string(50, ')') + " %>", "ok.asp", &e),
              nullptr);
}

TEST(Script, GoldenGeneratedPagesCompile) {
    int n = 0;
    // VANTOR_PAGES_GOLDEN_DIR is a directory of pages given to the build; only its .asp files are
    // read, as raw bytes.
    for (const auto& entry : std::filesystem::directory_iterator(VANTOR_PAGES_GOLDEN_DIR)) {
        if (entry.path().extension() != ".asp") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        webhost::CompileError e;
        EXPECT_NE(webhost::CompilePage(text.str(), entry.path().filename().string(), &e), nullptr)
            << e.Text();
        ++n;
    }
    // At least one page must have been compiled, so an empty or wrong directory fails instead of
    // passing with no checks.
    EXPECT_GT(n, 0);
}

}  // namespace

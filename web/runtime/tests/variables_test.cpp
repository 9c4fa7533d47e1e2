// Variable conditions through the Command component: the variable list,
// values set with their trailing blanks cut, the variables list, select lists
// and the default condition form a page builds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commandfiles.h"

namespace {

using namespace runtimetest;

// Fails softly with EXPECT rather than ASSERT, so a refused file or name still returns the command
// and the calling test goes on to report its own mismatches.
ComPtr<ICommand> Loaded(const Files& f, const char* name) {
    ComPtr<ICommand> c = NewCommand();
    EXPECT_EQ(c->put_CommandFile(BSTR(f.commands)), S_OK);
    EXPECT_EQ(c->put_CommandName(BSTR(name)), S_OK);
    return c;
}

// The rows of a two-dimensional array, fields joined by "|".
std::vector<std::string> Rows(const VARIANT& v) {
    std::vector<std::string> rows;
    // A result that is not an array, such as VT_EMPTY, gives no rows.
    if (!(v.vt & VT_ARRAY)) return rows;
    // Dimension 1 counts the fields and dimension 2 the rows, both read from index 0. A list of
    // two five-field rows has upper bounds 4 and 1. If a bound cannot be read it stays -1 and that
    // loop does not run.
    LONG fields = -1, last = -1;
    SafeArrayGetUBound(v.parray, 1, &fields);
    SafeArrayGetUBound(v.parray, 2, &last);
    for (LONG r = 0; r <= last; ++r) {
        std::string row;
        // The separator goes only between cells, so five cells such as 3:7, 2:3, 給与, =% and 10%
        // join as "3:7|2:3|給与|=%|10%".
        for (LONG i = 0; i <= fields; ++i) row += (i ? "|" : "") + Cell(v, i, r);
        rows.push_back(row);
    }
    return rows;
}

TEST(CommandVariables, OpenVariableListsConditionsAndUserSqlItems) {
    Files f;
    // Two variable conditions on one column: their ids, the column's type
    // and item, the operator texts (LIKE, the text form of =) and defaults.
    ComPtr<ICommand> c = NewCommand();
    // Set before the call so that the check below shows OpenVariable leaves the visible-only flag
    // as it found it.
    c->put_CommandVisibleOnly(VARIANT_TRUE);
    VARIANT list;
    // The file is passed directly, so c needs no command loaded first.
    ASSERT_EQ(c->OpenVariable(BSTR(f.commands), BSTR("社員"), &list), S_OK);
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"3:7|2:3|給与|=%|10%", "3:9|2:3|給与|=|A"}));
    VARIANT_BOOL visible = 0;
    c->get_CommandVisibleOnly(&visible);
    EXPECT_EQ(visible, VARIANT_TRUE);

    // A user-SQL command: its items numbered from 0, no operator texts.
    VARIANT items;
    ASSERT_EQ(c->OpenVariable(BSTR(""), BSTR("一覧"), &items), S_OK);
    EXPECT_EQ(Rows(items), (std::vector<std::string>{"3:0|2:0|氏名||", "3:1|2:0|給与||"}));

    // Without a name, the command loaded.
    ComPtr<ICommand> loaded = Loaded(f, "社員");
    VARIANT current;
    // With both texts empty, the command loaded by Loaded is used and gives the same two
    // conditions as above.
    ASSERT_EQ(loaded->OpenVariable(BSTR(""), BSTR(""), &current), S_OK);
    EXPECT_EQ(Rows(current).size(), 2u);

    // Checks of its own: nothing to open, and a command the file lacks.
    VARIANT none;
    // A new command with no file given and none loaded fails with 0x8004272D, and the error text
    // is numbered 2007.
    EXPECT_EQ(NewCommand()->OpenVariable(BSTR(""), BSTR("社員"), &none), MakeHResult(0x8004272D));
    EXPECT_EQ(TakeError(), ErrorOf(2007));
    EXPECT_EQ(c->OpenVariable(BSTR(""), BSTR("無い"), &none), MakeHResult(0x80042720));
    EXPECT_EQ(TakeError(), ErrorOf(1016));
    // A file that cannot be found gives the structured-storage file-not-found code, not one of the
    // component's own.
    EXPECT_EQ(NewCommand()->OpenVariable(BSTR(f.missing), BSTR("社員"), &none),
              MakeHResult(0x80030002));
}

TEST(CommandVariables, SetVariableItemCutsTrailingBlanksOnly) {
    Files f;
    ComPtr<ICommand> c = Loaded(f, "一覧");
    ComPtr<IDispatch> d;
    // The info object comes back as IDispatch and is queried for ICommandInfo. Its GetVariableItem
    // joins item 0 and item 1 with a tab.
    c->GetCommandInfo(d.put());
    ComPtr<ICommandInfo> info = QueryAs<ICommandInfo>(d.get());
    // The value must survive whole, so only the appended spaces may be cut.
    const std::string longValue = std::string(150, 'x') + std::string(50, 'y') + "あ" +
                                  std::string(97, 'z');  // 300 bytes, 299 in CP932
    struct Case {
        LONG id;
        std::string given, stored;
        VARIANT_BOOL answer;
    };
    // The three-byte sequence is cut like a space when it trails, but it is kept between letters.
    // A value made only of blanks becomes empty. Id 5 is refused with answer 0.
    const Case cases[] = {
        {0, "ABC  \xE3\x80\x80", "ABC", 1},
        {0,
         "A B\xE3\x80\x80"
         "C \xE3\x80\x80 ",
         "A B\xE3\x80\x80"
         "C",
         1},
        {0, "\xE3\x80\x80  ", "", 1},
        {1, longValue + "   ", longValue, 1},
        {5, "x", "", 0},
    };
    for (const Case& k : cases) {
        VARIANT_BOOL answer = -1;
        ASSERT_EQ(c->SetVariableItem(k.id, BSTR(k.given), &answer), S_OK);
        EXPECT_EQ(answer, k.answer) << k.given;
        // A refused id stores nothing, so there is no item to read back.
        if (!k.answer) continue;
        BSTR joined;
        info->GetVariableItem(&joined);
        const std::string text = joined.str();
        const std::size_t tab = text.find('\t');
        // Item 0 is the text before the tab and item 1 the text after it. With no tab, item 1 is
        // empty.
        const std::string item = k.id == 0 ? text.substr(0, tab)
                                           : (tab == std::string::npos ? "" : text.substr(tab + 1));
        EXPECT_EQ(item, k.stored) << k.given;
    }
    VARIANT_BOOL answer = -1;
    // With no command loaded the call fails, and it still writes 0 into the answer, which was -1.
    EXPECT_EQ(NewCommand()->SetVariableItem(0, BSTR("x"), &answer), MakeHResult(0x80042729));
    EXPECT_EQ(answer, 0);
}

TEST(CommandVariables, TheVariablesListTakesOnlyArraysOfTexts) {
    ComPtr<ICommand> c = NewCommand();
    VARIANT texts;
    texts.vt = VT_ARRAY | VT_BSTR;
    // Lower bound 1 with two elements. The list read back is addressed at indices 0 and 1.
    texts.parray = SafeArrayCreateVector(VT_BSTR, 1, 2);
    LONG at = 1;
    BSTR one("一"), two("二");
    SafeArrayPutElement(texts.parray, &at, &one);
    at = 2;
    SafeArrayPutElement(texts.parray, &at, &two);
    ASSERT_EQ(c->put_Variable(texts), S_OK);
    VARIANT back;
    c->get_Variable(&back);
    EXPECT_EQ(Cell(back, 0) + Cell(back, 1), "一二");

    // The same by reference.
    VARIANT byRef;
    byRef.vt = VT_ARRAY | VT_BSTR | VT_BYREF;
    // Points at the same array, so only the VT_BYREF route is new here.
    byRef.pparray = &texts.parray;
    EXPECT_EQ(c->put_Variable(byRef), S_OK);

    // A script's array of VARIANTs, or a single text, is refused and the
    // list stays.
    VARIANT script;
    script.vt = VT_ARRAY | VT_VARIANT;
    script.parray = SafeArrayCreateVector(VT_VARIANT, 0, 1);
    // Arrays of VARIANT are refused with 0x8004272C and error 2006. The single text below gets the
    // same code.
    EXPECT_EQ(c->put_Variable(script), MakeHResult(0x8004272C));
    EXPECT_EQ(TakeError(), ErrorOf(2006));
    EXPECT_EQ(c->put_Variable(TextVariant("x")), MakeHResult(0x8004272C));
    c->get_Variable(&back);
    EXPECT_EQ(Cell(back, 1), "二");
}

TEST(CommandVariables, SelectListsOfAColumnAndOfAVariable) {
    Files f;
    ComPtr<ICommand> c = Loaded(f, "社員");
    LONG first = 0, hidden = 0;
    // Index 0 is a displayed column. Index 1 gives the id that the checks below expect to yield no
    // list.
    c->IndexToID(0, &first);
    c->IndexToID(1, &hidden);
    VARIANT values;
    ASSERT_EQ(c->GetSelectValue(first, &values), S_OK);
    EXPECT_EQ(Rows(values), (std::vector<std::string>{"11:False|一|1", "11:False|二|2"}));
    // An id no displayed column has leaves the answer as it was.
    VARIANT none;
    EXPECT_EQ(c->GetSelectValue(hidden, &none), S_OK);
    EXPECT_EQ(none.vt, VT_EMPTY);
    EXPECT_EQ(c->GetSelectValue(9999, &none), S_OK);
    EXPECT_EQ(none.vt, VT_EMPTY);
    // A variable without fixed entries or a select-list command.
    LONG count = -1;
    // Id 7 is the first condition listed by OpenVariable, and it has neither fixed entries nor a
    // select-list command.
    EXPECT_EQ(c->GetSelectValueNum(7, &count), S_OK);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(c->GetVariableSelectValue(7, &none), S_OK);
    EXPECT_EQ(none.vt, VT_EMPTY);
    EXPECT_EQ(NewCommand()->GetSelectValue(first, &none), MakeHResult(0x80042729));
    EXPECT_EQ(NewCommand()->GetVariableSelectValue(7, &none), MakeHResult(0x80042729));
}

// A page class that notes what the Command sets and asks, standing in for
// the page generators' condition form.
struct PageLog {
    // Each entry is the DISPID, a colon and the first argument converted to text.
    std::vector<std::string> calls;
    std::string visibleOnlyDuringForm;
};
// The class factory creates the page itself, so the page can reach the test's log only through
// this pointer. It is set only while the last test runs.
PageLog* g_pageLog = nullptr;

class RecordingPage final : public ComImpl<IDispatch> {
  public:
    // Only the first name is looked up. Ids follow list order from 1, so DecodeKey gets 3.
    HRESULT GetIDsOfNames(REFIID, const char* const* names, UINT, LCID, DISPID* ids) override {
        static const char* const kNames[] = {"CommandFile", "CommandName", "DecodeKey",
                                             "MakeConditionForm2", "MakeConditionUserSQL"};
        for (DISPID i = 0; i < 5; ++i) {
            if (std::string(names[0]) == kNames[i]) {
                ids[0] = i + 1;
                return S_OK;
            }
        }
        return DISP_E_UNKNOWNNAME;
    }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                   UINT*) override {
        VARIANT text;
        VariantChangeType(&text, &params->rgvarg[0], 0, VT_BSTR);
        g_pageLog->calls.push_back(std::to_string(id) + ":" + text.bstrVal.str());
        // Ids 4 and 5 are the two form makers. Their first argument is taken as the Command, and
        // its flag is recorded at that moment.
        if (id >= 4) {
            ComPtr<ICommand> command = QueryAs<ICommand>(params->rgvarg[0].pdispVal);
            // Starts at 1, so a missing Command records "1", not "0".
            VARIANT_BOOL visible = 1;
            if (command) command->get_CommandVisibleOnly(&visible);
            g_pageLog->visibleOnlyDuringForm = std::to_string(visible);
            if (result) *result = TextVariant("<form>");
        }
        return S_OK;
    }
};

TEST(CommandVariables, MakeDefaultConditionAsksAPageAndRestoresVisibleOnly) {
    Files f;
    PageLog log;
    g_pageLog = &log;
    DWORD cookie = 0;
    // Registers the recorder under CLSID_Page, so the page that MakeDefaultCondition creates is
    // this recorder.
    ASSERT_EQ(CoRegisterClassObject(CLSID_Page, MakeComObject<ClassFactory<RecordingPage>>().get(),
                                    CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie),
              S_OK);
    ComPtr<ICommand> c = Loaded(f, "社員");
    c->put_CommandVisibleOnly(VARIANT_TRUE);
    BSTR html;
    EXPECT_EQ(c->MakeDefaultCondition(&html), S_OK);
    EXPECT_EQ(html, "<form>");
    // The expected order is file, command name, DecodeKey with 0, and then MakeConditionForm2. The
    // Command argument converts to empty text.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"1:" + f.commands, "2:社員", "3:0", "4:"}));
    // The flag is off while the form is built and back on afterwards.
    EXPECT_EQ(log.visibleOnlyDuringForm, "0");
    VARIANT_BOOL visible = 0;
    c->get_CommandVisibleOnly(&visible);
    EXPECT_EQ(visible, VARIANT_TRUE);
    // Revoked and cleared so that nothing later reaches the log after this test ends.
    CoRevokeClassObject(cookie);
    g_pageLog = nullptr;
}

}  // namespace

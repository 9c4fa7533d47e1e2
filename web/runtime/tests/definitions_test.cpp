// Command files written by core's command model (and an older flat file)
// read through the Command component: loading, columns, lists, the objects
// handed out and the shapes of every array.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "commandfiles.h"
#include "core/forminfo.h"
#include "core/outputinfo.h"
#include "flatfixtures.h"

namespace {

using namespace runtimetest;
using web::runtime::kIndexOutOfRange;

// Formats an HRESULT as eight zero-padded uppercase hex digits, so 0x80030002 becomes "80030002".
// The cast to unsigned keeps a negative HRESULT from printing with a sign.
std::string Hex(HRESULT hr) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(hr));
    return text;
}

// Every element of a one-dimensional array, joined by ",".
std::string Joined(const VARIANT& array) {
    // A value that is not an array comes back as its vt in parentheses, so an empty answer reads
    // "(0)" instead of failing inside SafeArray calls.
    if (!(array.vt & VT_ARRAY)) return "(" + std::to_string(array.vt) + ")";
    // The bound starts at -1 so that, if SafeArrayGetUBound fails, the loop never runs and the
    // result is the empty string. The loop assumes a lower bound of 0, which the shapes test
    // checks.
    LONG upper = -1;
    SafeArrayGetUBound(array.parray, 1, &upper);
    std::string out;
    for (LONG i = 0; i <= upper; ++i) out += (i ? "," : "") + Cell(array, i);
    return out;
}

// A Command on commands.kqf with its command "社員" loaded.
ComPtr<ICommand> Loaded(const Files& f, const char* name = "社員", bool visibleOnly = false) {
    // The file is set before the command name, since a name without a file fails with error 2010.
    // The visibility flag is also set before the name is loaded; the cases that pass true then see
    // three of the five columns.
    ComPtr<ICommand> c = NewCommand();
    EXPECT_EQ(c->put_CommandFile(BSTR(f.commands)), S_OK);
    c->put_CommandVisibleOnly(visibleOnly ? VARIANT_TRUE : VARIANT_FALSE);
    EXPECT_EQ(c->put_CommandName(BSTR(name)), S_OK);
    return c;
}

// One row of the edge-case table. `what` labels the failure message, and `run` must yield exactly
// `expected` for the case to pass.
struct Case {
    const char* what;
    // Answers what the case shows as text.
    std::function<std::string(const Files&)> run;
    std::string expected;
};

// hr, then the thread's error information.
std::string Outcome(HRESULT hr) {
    // TakeError's text follows the code; the expected strings show "none" when no error
    // information is set.
    return Hex(hr) + " " + TakeError();
}

// A single Files fixture is shared by every case, but each case builds its own Command, so no
// state carries over from one case to the next.
TEST(CommandDefinitions, EdgeCases) {
    Files f;
    // An older flat-format file, built by flatfix from its first kind, that put_CommandFile must
    // refuse with error 2009.
    const std::string flat = (f.dir / "old.kqf").string();
    testsupport::WriteFileBytes(
        flat, flatfix::FileBytes(flatfix::kKinds[0], flatfix::RichFile(flatfix::kKinds[0], 3)));
    // These two expected outcomes are each reused by several cases below.
    const std::string noCommand = Hex(MakeHResult(0x80042729)) + " " + ErrorOf(2003);
    const std::string badArgument = Hex(MakeHResult(0x8004272D)) + " " + ErrorOf(2007);

    const Case cases[] = {
        {"a flat command file of the older format",
         [&](const Files&) { return Outcome(NewCommand()->put_CommandFile(BSTR(flat))); },
         Hex(MakeHResult(0x8004272F)) + " " + ErrorOf(2009)},
        {"a path that does not exist: the file test's own failure",
         [&](const Files& f) {
             ComPtr<ICommand> c = NewCommand();
             // A missing path passes the storage open's own HRESULT through unchanged and leaves
             // no error information. CommandFile still reports the path afterwards, so the
             // comparison prints 1.
             const HRESULT hr = c->put_CommandFile(BSTR(f.missing));
             BSTR kept;
             c->get_CommandFile(&kept);
             return Outcome(hr) + " " + std::to_string(kept == f.missing);
         },
         "80030002 none 1"},
        {"a failed load keeps the file loaded before",
         [&](const Files& f) {
             ComPtr<ICommand> c = Loaded(f);
             // The flat load fails; TakeError clears its error so that the next outcome shows only
             // what put_CommandName set. "一覧" then loads from the earlier file.
             c->put_CommandFile(BSTR(flat));
             TakeError();
             return Outcome(c->put_CommandName(BSTR("一覧")));
         },
         "00000000 none"},
        {"the file's database kind and server come with it",
         [&](const Files& f) {
             ComPtr<ICommand> c = Loaded(f);
             LONG kind = 0, rdb = 0;
             BSTR server;
             // The kind, RDB kind and server are read from the loaded file: 1, -1 and サーバー here.
             c->get_DBKind(&kind);
             c->get_RDBKind(&rdb);
             c->get_Server(&server);
             return std::to_string(kind) + " " + std::to_string(rdb) + " " + server.str();
         },
         "1 -1 サーバー"},
        {"a command name without a file",
         [&](const Files&) { return Outcome(NewCommand()->put_CommandName(BSTR("社員"))); },
         Hex(MakeHResult(0x80042730)) + " " + ErrorOf(2010)},
        {"a command name the file lacks",
         [&](const Files& f) {
             ComPtr<ICommand> c = Loaded(f);
             return Outcome(c->put_CommandName(BSTR("無い")));
         },
         Hex(MakeHResult(0x80042720)) + " " + ErrorOf(1016)},
        {"ColumnName(-1) of three displayed columns out of five",
         [&](const Files& f) {
             VARIANT shown, all;
             // The visible-only list keeps the file's order. 番号, 給与 and 入社日 are the first, third
             // and fifth of all five columns.
             Loaded(f, "社員", true)->get_ColumnName(-1, &shown);
             Loaded(f, "社員", false)->get_ColumnName(-1, &all);
             return Joined(shown) + " / " + Joined(all);
         },
         "番号,給与,入社日 / 番号,氏名,給与,部署,入社日"},
        {"ColumnName(5) of five columns: no error information",
         [&](const Files& f) {
             VARIANT v;
             // Five columns take indexes 0 to 4, so 5 is out of range. The range error carries no
             // error information, unlike the numbered errors.
             return Outcome(Loaded(f)->get_ColumnName(5, &v));
         },
         Hex(kIndexOutOfRange) + " none"},
        {"ColumnName(-2)",
         [&](const Files& f) {
             VARIANT v;
             // -1 selects every column; any other negative index is out of range.
             return Outcome(Loaded(f)->get_ColumnName(-2, &v));
         },
         Hex(kIndexOutOfRange) + " none"},
        {"ColumnSize(3) of three displayed columns",
         [&](const Files& f) {
             VARIANT v;
             // Visible-only narrows the valid range to 0 to 2, so 3 fails even though the command
             // has five columns.
             return Outcome(Loaded(f, "社員", true)->get_ColumnSize(3, &v));
         },
         Hex(kIndexOutOfRange) + " none"},
        {"ColumnName without a command",
         [&](const Files&) {
             VARIANT v;
             // No command is loaded yet, which gives the shared no-command outcome.
             return Outcome(NewCommand()->get_ColumnName(0, &v));
         },
         noCommand},
        {"a double-byte column's type on PostgreSQL and on Oracle",
         [&](const Files& f) {
             ComPtr<ICommand> pg = NewCommand();
             pg->put_CommandFile(BSTR(f.postgres));
             pg->put_CommandName(BSTR("文字"));
             VARIANT onPg, onOracle;
             // Column 0 of the PostgreSQL file's "文字" command answers VT_I2 (vt 2) holding 1.
             // Column 1 of the Oracle command answers 2.
             pg->get_ColumnType(0, &onPg);
             Loaded(f)->get_ColumnType(1, &onOracle);
             return std::to_string(onPg.vt) + ":" + std::to_string(onPg.iVal) + " " +
                    std::to_string(onOracle.iVal);
         },
         "2:1 2"},
        {"ColumnScale of all and of one",
         [&](const Files& f) {
             VARIANT all, one;
             ComPtr<ICommand> c = Loaded(f);
             // Each element is VT_I2 and shows as "2:n". Only column 2 has a nonzero scale, which
             // is 2.
             c->get_ColumnScale(-1, &all);
             c->get_ColumnScale(2, &one);
             return Joined(all) + " " + std::to_string(one.vt) + ":" + std::to_string(one.iVal);
         },
         "2:0,2:0,2:2,2:0,2:0 2:2"},
        {"ColumnSize, ColumnNameReal and Default of one",
         [&](const Files& f) {
             VARIANT size, real, def;
             ComPtr<ICommand> c = Loaded(f);
             // The size comes back as VT_I4 (vt 3) holding 20. Column 1, shown as 氏名, has the real
             // name ENAME, and column 2's default is the text "100".
             c->get_ColumnSize(1, &size);
             c->get_ColumnNameReal(1, &real);
             c->get_Default(2, &def);
             return std::to_string(size.vt) + ":" + std::to_string(size.lVal) + " " +
                    real.bstrVal.str() + " " + def.bstrVal.str();
         },
         "3:20 ENAME 100"},
        {"Default of a user-SQL command",
         [&](const Files& f) {
             VARIANT v;
             // A user-SQL command has no defaults and answers with the no-command outcome.
             return Outcome(Loaded(f, "一覧")->get_Default(0, &v));
         },
         noCommand},
        {"ColumnCount of a user-SQL command while not connected",
         [&](const Files& f) {
             LONG n = 0;
             // A user-SQL command's columns need a live connection, so without one the call fails
             // with error 1001.
             return Outcome(Loaded(f, "一覧")->get_ColumnCount(&n));
         },
         Hex(MakeHResult(0x80042711)) + " " + ErrorOf(1001)},
        {"OpenCommand without a name and without a file",
         [&](const Files&) {
             VARIANT v;
             // An empty name with no file loaded is a bad argument.
             return Outcome(NewCommand()->OpenCommand(BSTR(""), &v));
         },
         badArgument},
        {"OpenCommand of two commands, one of them user SQL",
         [&](const Files& f) {
             VARIANT v;
             // The answer is 2-D. The first Cell index picks the field: the name, then a VT_BOOL
             // (vt 11) that is True for user SQL. The second index picks the command.
             NewCommand()->OpenCommand(BSTR(f.commands), &v);
             return Cell(v, 0, 0) + " " + Cell(v, 1, 0) + " " + Cell(v, 0, 1) + " " + Cell(v, 1, 1);
         },
         "社員 11:False 一覧 11:True"},
        {"OpenCommand again on the file already open",
         [&](const Files& f) {
             VARIANT v;
             ComPtr<ICommand> c = Loaded(f);
             // An empty name reuses the file already loaded, and the answer still lists both
             // commands.
             const std::string outcome = Outcome(c->OpenCommand(BSTR(""), &v));
             return outcome + " " + Cell(v, 0, 1);
         },
         "00000000 none 一覧"},
        {"IndexToID of the column count",
         [&](const Files& f) {
             LONG id = 0;
             // Visible-only leaves three columns, so index 3 equals the count and is refused as a
             // bad argument.
             return Outcome(Loaded(f, "社員", true)->IndexToID(3, &id));
         },
         badArgument},
        {"IDtoIndex and IndexToID agree; an unknown id gives -1",
         [&](const Files& f) {
             ComPtr<ICommand> c = Loaded(f);
             LONG id = 0, index = 0, none = 0;
             // With all five columns shown, index 3 is valid. Mapping it to an id and back gives
             // 3, while an unknown id gives -1 rather than an error.
             c->IndexToID(3, &id);
             c->IDtoIndex(id, &index);
             c->IDtoIndex(9999, &none);
             return std::to_string(index) + " " + std::to_string(none);
         },
         "3 -1"},
        {"tables used: owner and table pairs",
         [&](const Files& f) {
             LONG n = 0;
             // Counts the owner and table pairs that the command uses; here there are three.
             Loaded(f)->GetTableUseNum(&n);
             return std::to_string(n);
         },
         "3"},
        {"CommandType outside 0 to 3",
         [&](const Files&) { return Outcome(NewCommand()->put_CommandType(4)); },
         Hex(MakeHResult(0x8004272C)) + " " + ErrorOf(2006)},
        {"CommandText: the stored text, else the command's SQL",
         [&](const Files& f) {
             ComPtr<ICommand> c = Loaded(f);
             BSTR generated, stored;
             // Before anything is stored, the text is the command's SQL, which mentions SAL. After
             // put_CommandText, the stored text comes back verbatim.
             c->get_CommandText(&generated);
             c->put_CommandText(BSTR("SELECT 1"));
             c->get_CommandText(&stored);
             return std::to_string(generated.str().find("SAL") != std::string::npos) + " " +
                    stored.str();
         },
         "1 SELECT 1"},
        {"IsUserGenerate of each command",
         [&](const Files& f) {
             // Both start at -1, which is VARIANT_TRUE. The answers are 1 and 0, so an untouched
             // value would show up as a mismatch.
             VARIANT_BOOL user = -1, plain = -1;
             Loaded(f, "一覧")->IsUserGenerate(&user);
             Loaded(f)->IsUserGenerate(&plain);
             return std::to_string(user) + " " + std::to_string(plain);
         },
         "1 0"},
        {"GetForminfoPtr of a command the file lacks",
         [&](const Files& f) {
             ComPtr<IDispatch> form;
             // A command the file lacks still returns S_OK, but with a null object. TakeError
             // discards whatever error information the call set.
             const HRESULT hr = Loaded(f)->GetForminfoPtr(BSTR("無い"), BSTR("F"), form.put());
             TakeError();
             return Hex(hr) + " " + std::to_string(form == nullptr);
         },
         "00000000 1"},
        {"OpenForm of a command without forms leaves the answer as it was",
         [&](const Files& f) {
             // The answer is preset to a long (vt 3). A command without forms returns S_OK and
             // leaves it as a long.
             VARIANT v = LongVariant(7);
             const HRESULT hr = NewCommand()->OpenForm(BSTR(f.commands), BSTR("一覧"), &v);
             return Outcome(hr) + " " + std::to_string(v.vt);
         },
         "00000000 none 3"},
        {"OpenForm and OpenVariableForm switch file and command and list the names",
         [&](const Files& f) {
             VARIANT screens, variables;
             ComPtr<ICommand> c = Loaded(f, "一覧");
             // OpenForm switches to 社員 and lists its screen forms. OpenVariableForm, with empty
             // arguments, then uses the current file and command, and the name read afterwards is
             // 社員.
             c->OpenForm(BSTR(f.commands), BSTR("社員"), &screens);
             c->OpenVariableForm(BSTR(""), BSTR(""), &variables);
             BSTR name;
             c->get_CommandName(&name);
             return Joined(screens) + " " + Joined(variables) + " " + name.str();
         },
         "入力,一覧表 条件 社員"},
        {"the form objects by command and name",
         [&](const Files& f) {
             ComPtr<ICommand> c = Loaded(f, "一覧");
             ComPtr<IDispatch> screen, variable, wrongKind;
             // These lookups name 社員 while 一覧 is loaded, and still find its forms. An unknown form
             // name gives null.
             c->GetForminfoPtr(BSTR("社員"), BSTR("入力"), screen.put());
             c->GetVariableForminfoPtr(BSTR("社員"), BSTR("条件"), variable.put());
             c->GetForminfoPtr(BSTR("社員"), BSTR("無い"), wrongKind.put());
             return std::to_string(QueryAs<IFormInfo>(screen.get()) != nullptr) +
                    std::to_string(QueryAs<IFormInfo>(variable.get()) != nullptr) +
                    std::to_string(wrongKind == nullptr);
         },
         "111"},
        {"OpenVariableForm with nothing to switch to",
         [&](const Files&) {
             VARIANT v;
             // No file or command is loaded, so there is nothing to switch to, which is a bad
             // argument.
             return Outcome(NewCommand()->OpenVariableForm(BSTR(""), BSTR(""), &v));
         },
         badArgument},
        {"the column, table, output and command objects",
         [&](const Files& f) {
             ComPtr<ICommand> c = NewCommand();
             ComPtr<IDispatch> output, column, table, command;
             // Only this call is given the file. The later calls name just the command, and the
             // expected row shows that they still find it.
             c->GetOutputInfoPtr(BSTR(f.commands), BSTR("社員"), output.put());
             c->GetColumnInfoPtr(BSTR("社員"), 1, column.put());
             // Table index 99 gives a null object. Column 1's item is 氏名.
             c->GetTableInfoPtr(BSTR("社員"), 99, table.put());
             c->GetCommandInfo(command.put());
             BSTR item;
             if (auto info = QueryAs<IColumnInfo>(column.get())) info->get_ColumnItem(&item);
             return std::to_string(QueryAs<IOutputInfo>(output.get()) != nullptr) + " " +
                    item.str() + " " + std::to_string(table == nullptr) + " " +
                    std::to_string(QueryAs<ICommandInfo>(command.get()) != nullptr);
         },
         "1 氏名 1 1"},
        {"NewCommand while not connected",
         [&](const Files& f) {
             // The name is preset to "x". A failed NewCommand empties it, and the five columns of
             // the loaded command remain.
             BSTR name("x");
             ComPtr<ICommand> c = Loaded(f);
             const HRESULT hr = c->NewCommand(BSTR("SELECT 1"), &name);
             LONG n = 0;
             c->get_ColumnCount(&n);
             return Outcome(hr) + " [" + name.str() + "] " + std::to_string(n);
         },
         Hex(MakeHResult(0x80042711)) + " " + ErrorOf(1001) + " [] 5"},
    };
    for (const Case& c : cases) {
        // Clears the thread's error information so that a case's "none" cannot come from an
        // earlier case.
        SetErrorInfo(0, nullptr);
        EXPECT_EQ(c.run(f), c.expected) << c.what;
    }
}

// Files are matched by extension: .kqf for commands and .Vmq for macros, here in mixed case. They
// are listed without the extension, in the order shown. The .txt file, the .bak file and the
// directory are left out.
TEST(CommandDefinitions, FileNamesOfAFolderByExtensionSorted) {
    testsupport::TempFolder dir;
    for (const char* name : {"b.kqf", "A.KQF", "c.txt", "d.kqf.bak", "menu.Vmq"})
        testsupport::WriteFileBytes(dir / name, "x");
    // A directory whose name carries the command extension must not be listed.
    std::filesystem::create_directory(dir / "sub.kqf");
    ComPtr<ICommand> c = NewCommand();
    VARIANT commands, macros, none;
    EXPECT_EQ(c->GetCommandFileNames(BSTR(dir.path().string()), &commands), S_OK);
    EXPECT_EQ(Joined(commands), "A,b");
    EXPECT_EQ(c->GetMacroFileNames(BSTR(dir.path().string()), &macros), S_OK);
    EXPECT_EQ(Joined(macros), "menu");
    testsupport::TempFolder empty;
    // An empty folder and a folder that does not exist both return S_OK with VT_EMPTY instead of
    // an empty array.
    EXPECT_EQ(c->GetCommandFileNames(BSTR(empty.path().string()), &none), S_OK);
    EXPECT_EQ(none.vt, VT_EMPTY);
    EXPECT_EQ(c->GetCommandFileNames(BSTR((dir / "absent").string()), &none), S_OK);
    EXPECT_EQ(none.vt, VT_EMPTY);
}

// Each getter, on a freshly loaded 社員 command, must return S_OK and a zero-based SafeArray of the
// stated type, dimension count and upper bounds.
TEST(CommandDefinitions, EveryArrayHasItsTypeAndBounds) {
    Files f;
    struct Shape {
        const char* what;
        std::function<HRESULT(ICommand*, VARIANT*)> get;
        VARTYPE vt;
        UINT dims;
        // upper1 bounds the first dimension and upper2 the second; upper2 is ignored when dims is
        // 1. For example, 4 means five column entries.
        LONG upper1, upper2;
    };
    const Shape shapes[] = {
        {"ColumnName", [](ICommand* c, VARIANT* v) { return c->get_ColumnName(-1, v); },
         VT_ARRAY | VT_VARIANT, 1, 4, 0},
        {"ColumnType", [](ICommand* c, VARIANT* v) { return c->get_ColumnType(-1, v); },
         VT_ARRAY | VT_VARIANT, 1, 4, 0},
        {"ColumnSize", [](ICommand* c, VARIANT* v) { return c->get_ColumnSize(-1, v); },
         VT_ARRAY | VT_I4, 1, 4, 0},
        {"ColumnScale", [](ICommand* c, VARIANT* v) { return c->get_ColumnScale(-1, v); },
         VT_ARRAY | VT_I2, 1, 4, 0},
        {"ColumnNameReal", [](ICommand* c, VARIANT* v) { return c->get_ColumnNameReal(-1, v); },
         VT_ARRAY | VT_VARIANT, 1, 4, 0},
        {"Default", [](ICommand* c, VARIANT* v) { return c->get_Default(-1, v); },
         VT_ARRAY | VT_VARIANT, 1, 4, 0},
        {"OpenCommand", [](ICommand* c, VARIANT* v) { return c->OpenCommand(BSTR(""), v); },
         VT_ARRAY | VT_VARIANT, 2, 1, 1},
        {"OpenVariable",
         [](ICommand* c, VARIANT* v) { return c->OpenVariable(BSTR(""), BSTR("社員"), v); },
         VT_ARRAY | VT_VARIANT, 2, 4, 1},
        {"GetSelectValue",
         [](ICommand* c, VARIANT* v) {
             LONG id = 0;
             // GetSelectValue takes a column id, not an index, so column 0's id is looked up
             // first.
             c->IndexToID(0, &id);
             return c->GetSelectValue(id, v);
         },
         VT_ARRAY | VT_VARIANT, 2, 2, 1},
        {"OpenForm", [](ICommand* c, VARIANT* v) { return c->OpenForm(BSTR(""), BSTR(""), v); },
         VT_ARRAY | VT_VARIANT, 1, 1, 0},
        {"OpenVariableForm",
         [](ICommand* c, VARIANT* v) { return c->OpenVariableForm(BSTR(""), BSTR(""), v); },
         VT_ARRAY | VT_VARIANT, 1, 0, 0},
        {"Variable",
         [](ICommand* c, VARIANT* v) {
             VARIANT texts;
             texts.vt = VT_ARRAY | VT_BSTR;
             // Two null BSTRs with a lower bound of 3. The value read back is rebased to 0 through
             // 1.
             texts.parray = SafeArrayCreateVector(VT_BSTR, 3, 2);
             c->put_Variable(texts);
             return c->get_Variable(v);
         },
         VT_ARRAY | VT_VARIANT, 1, 1, 0},
    };
    for (const Shape& s : shapes) {
        // A new Command for each shape keeps the switches made by OpenForm and OpenVariable from
        // leaking into the next shape.
        ComPtr<ICommand> c = Loaded(f);
        VARIANT v;
        ASSERT_EQ(s.get(c.get(), &v), S_OK) << s.what;
        EXPECT_EQ(v.vt, s.vt) << s.what;
        // Asserted before parray is used, since a non-array VARIANT has no valid parray.
        ASSERT_TRUE(v.vt & VT_ARRAY) << s.what;
        EXPECT_EQ(SafeArrayGetDim(v.parray), s.dims) << s.what;
        LONG lower = -1, upper = -1;
        for (UINT d = 1; d <= s.dims; ++d) {
            SafeArrayGetLBound(v.parray, d, &lower);
            SafeArrayGetUBound(v.parray, d, &upper);
            EXPECT_EQ(lower, 0) << s.what << " " << d;
            EXPECT_EQ(upper, d == 1 ? s.upper1 : s.upper2) << s.what << " " << d;
        }
    }
}

// A forked child holds the command file open read-write while denying other writers. It signals on
// one pipe and blocks on the other, and the parent tries its opens while the file is held.
TEST(CommandDefinitions, AFileAnotherProcessWritesIsReadWithoutDenyingIt) {
    Files f;
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ComPtr<IStorage> held;
        const HRESULT hr = StgOpenStorage(f.commands.c_str(), nullptr,
                                          STGM_READWRITE | STGM_SHARE_DENY_WRITE | STGM_TRANSACTED,
                                          nullptr, 0, held.put());
        // Sends 1 only if the child's open succeeded, so the parent can tell that the file is
        // really held.
        const char c = SUCCEEDED(hr) ? 1 : 0;
        [[maybe_unused]] auto n = write(ready[1], &c, 1);
        char wait = 0;
        n = read(release[0], &wait, 1);
        // _exit skips the child's atexit and static cleanup, which belongs to the parent's test
        // run.
        _exit(0);
    }
    char opened = 0;
    ASSERT_EQ(read(ready[0], &opened, 1), 1);
    ASSERT_EQ(opened, 1);
    // Denying writers is refused while the child writes...
    ComPtr<IStorage> denied;
    // A second open that also denies writers must fail while the child holds write access.
    const HRESULT deny = StgOpenStorage(f.commands.c_str(), nullptr,
                                        STGM_READ | STGM_SHARE_DENY_WRITE | STGM_TRANSACTED,
                                        nullptr, 0, denied.put());
    // ...and the Command reads the file all the same.
    ComPtr<ICommand> c = NewCommand();
    const HRESULT file = c->put_CommandFile(BSTR(f.commands));
    const HRESULT name = c->put_CommandName(BSTR("社員"));
    LONG count = 0;
    c->get_ColumnCount(&count);
    const char go = 1;
    // The child is released and reaped before any expectation is checked, so a failing check
    // cannot leave it blocked.
    [[maybe_unused]] auto n = write(release[1], &go, 1);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(FAILED(deny)) << std::hex << deny;
    EXPECT_EQ(file, S_OK);
    EXPECT_EQ(name, S_OK);
    // Five columns show that the whole command was read, not just the file opened.
    EXPECT_EQ(count, 5);
}

}  // namespace

// Application destinations: the file written for each, the program that
// starts with it, the graph tool and the report page; programs started for
// real with an argument vector.
#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <thread>

#include "designer/output/outside.h"
#include "outputtest.h"
#include "text/encoding.h"
#include "ui/msgbox.h"

namespace {

using outputtest::RealOutput;
using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

// kCsv is the three fixture rows with an unquoted header. Each text value is quoted because it
// holds a quote, a comma or a CRLF, inner quotes are doubled, and the NULL amount is an empty last
// field.
const std::string kCsv =
    "ID,品名,金額\r\n"
    "1,\"山田 \"\"太郎\"\"\",123.4\r\n"
    "2,\"a,b\",-5\r\n"
    "3,\"line1\r\nline2\",\r\n";

// MakeScript creates the parent folders and writes a shell script with mode 0700, so it is an
// executable regular file. The default empty body makes the script exit at once.
std::string MakeScript(const std::filesystem::path& path, const std::string& body = "") {
    std::filesystem::create_directories(path.parent_path());
    WriteFileBytes(path, "#!/bin/sh\n" + body);
    ::chmod(path.c_str(), 0700);
    return path.string();
}

// The program path goes in as the default value of a subkey under the App Paths key, named after
// the executable.
void RegisterAppPath(const std::string& name, const std::string& path) {
    RegSetString(HKEY_LOCAL_MACHINE, std::string(designer::kAppPathsKey) + "\\" + name, "", path);
}

using Calls = std::vector<std::vector<std::string>>;

// Each case runs kind 1 with one detail and its own settings. It expects the launcher either to
// start a program (program, file, trailing "") or to open the file through the system ("open",
// file, "", ""). A relative or non-executable user application leads to neither call. Details 1 to
// 6 are Lotus 1-2-3, a browser chosen by BrowserKind, a user application, the graph tool, the
// report page and the App Paths lookup.
TEST_F(RealOutput, EachApplicationGetsItsFileAndProgram) {
    const std::string lotus = MakeScript(files_ / "bin" / "lotus");
    const std::string ie = MakeScript(files_ / "bin" / "ie");
    const std::string app = MakeScript(files_ / "bin" / "app");
    const std::string quarn = MakeScript(files_ / "bin" / "quarn");
    const std::string lookup = MakeScript(files_ / "bin" / "lookup");
    const std::string plain = (files_ / "bin" / "plain").string();
    WriteFileBytes(plain, "not a program");
    RegisterAppPath("123w.exe", lotus);
    RegisterAppPath("IExplore.exe", ie);
    RegisterAppPath("Quarn.exe", quarn);
    // FindProgram is called after the registration, so the graph tool's lookup can see Quarn.exe.
    ctrl().resultOutput().plotvia().FindProgram();
    const std::string graphs = Path("graphs");
    std::filesystem::create_directory(graphs);
    const std::string form = Path("report.rpt");

    struct Case {
        const char* name;
        short detail;
        std::function<void()> settings;
        // The launcher's calls, with "<file>" for the file written.
        Calls started, opened;
        std::string extension;
        std::string contents;  // of the file written, when checked
    };
    const Case cases[] = {
        {"Lotus 1-2-3", 1, nullptr, {{lotus, "<file>", ""}}, {}, ".csv", kCsv},
        {"default browser",
         2,
         [&] { output_->put_BrowserKind(OUTPUT_KIND(0)); },
         {},
         {{"open", "<file>", "", ""}},
         ".htm",
         ""},
        {"IExplore",
         2,
         [&] { output_->put_BrowserKind(OUTPUT_KIND(1)); },
         {{ie, "<file>", ""}},
         {},
         ".htm",
         ""},
        {"chrome not registered",
         2,
         [&] { output_->put_BrowserKind(OUTPUT_KIND(2)); },
         {},
         {{"open", "<file>", "", ""}},
         ".htm",
         ""},
        {"user application, quoted CSV",
         3,
         [&] {
             output_->put_UserApp(BSTR(app));
             output_->put_UserAppFileType(OUTPUT_KIND(1));
         },
         {{app, "<file>", ""}},
         {},
         ".csv",
         "\"ID\",\"品名\",\"金額\"\r\n" + kCsv.substr(kCsv.find("\r\n") + 2)},
        {"no user application",
         3,
         [&] {
             output_->put_UserApp(BSTR(""));
             output_->put_UserAppFileType(OUTPUT_KIND(0));
         },
         {},
         {{"open", "<file>", "", ""}},
         ".csv",
         kCsv},
        {"relative user application",
         3,
         [&] { output_->put_UserApp(BSTR("bin/app")); },
         {},
         {},
         ".csv",
         ""},
        {"user application not executable",
         3,
         [&] { output_->put_UserApp(BSTR(plain)); },
         {},
         {},
         ".csv",
         ""},
        {"graph tool",
         4,
         [&] {
             output_->put_FolderName(BSTR(graphs));
             output_->put_ExecProgram(TRUE);
         },
         {{quarn, "-s1:" + graphs, "-c1:", "-b:", ""}},
         {},
         "vantor.csv",
         kCsv},
        {"report page",
         5,
         [&] { output_->put_FormPathName(BSTR(form)); },
         {{ie, "<file>", ""}},
         {},
         ".htm",
         ""},
        {"lookup from App Paths, none",
         6,
         [&] { output_->put_FormPathName(BSTR(form)); },
         {},
         {{"open", "<file>", "", ""}},
         "report.csv",
         kCsv},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Output(1, c.detail);
        if (c.settings) c.settings();
        Apply();
        launcher_.started.clear();
        launcher_.opened.clear();
        EXPECT_EQ(Run(), TRUE);
        // The case's started list decides which launcher list is compared; the other list must
        // stay empty.
        const Calls& calls = c.started.empty() ? launcher_.opened : launcher_.started;
        const Calls& expected = c.started.empty() ? c.opened : c.started;
        ASSERT_EQ(calls.size(), expected.size());
        EXPECT_TRUE((c.started.empty() ? launcher_.started : launcher_.opened).empty());
        if (expected.empty()) continue;
        std::string file;
        for (std::size_t i = 0; i < expected[0].size(); ++i) {
            if (expected[0][i] == "<file>") {
                file = calls[0][i];
            } else {
                EXPECT_EQ(calls[0][i], expected[0][i]) << i;
            }
        }
        // The graph tool's arguments name no file, and the lookup case's written file sits beside
        // the form. For details 4 and 6 the checked path is therefore set here.
        if (c.detail == 4) file = graphs + "/元データ/vantor.csv";
        if (c.detail == 6) file = Path("report.csv");
        ASSERT_FALSE(file.empty());
        // The suffix compare checks only the extension for the other details, but for details 4
        // and 6 it checks the whole file name.
        EXPECT_EQ(file.substr(file.size() - c.extension.size()), c.extension);
        if (!c.contents.empty()) EXPECT_EQ(ReadFileBytes(file), c.contents);
        if (c.detail == 5) {
            // The page, in Shift_JIS, names the form and the CSV just written.
            const std::string bytes = ReadFileBytes(file);
            const std::string page = Cp932ToUtf8(bytes).value_or("<not CP932>");
            const std::string setData = "SorelX.setData(\"";
            const std::size_t at = page.find(setData);
            ASSERT_NE(at, std::string::npos) << page;
            // The CSV path is cut from between the quotes after setData( and must hold kCsv. The
            // full page is then compared with that path and the form path put in.
            const std::string csv = page.substr(
                at + setData.size(), page.find('"', at + setData.size()) - (at + setData.size()));
            EXPECT_EQ(ReadFileBytes(csv), kCsv);
            EXPECT_EQ(page,
                      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
                      "\"http://www.w3.org/TR/html4/loose.dtd\">\r\n"
                      "<html lang=\"ja\">\r\n"
                      "<head>\r\n"
                      "<style type=\"text/css\">\r\n"
                      "html,body { height: 100%; min-width: 100%; min-height: 100%; }\r\n"
                      "</style>\r\n"
                      "<meta http-equiv=\"Content-Type\" content=\"text/html; "
                      "charset=shift_jis\">\r\n"
                      "<meta http-equiv=\"x-ua-compatible\" content=\"IE=10\">\r\n"
                      "<meta name=\"GENERATOR\" content=\"TOLQ Vantor ActiveX Control\">\r\n"
                      "<title>ソレルレポート</title>\r\n"
                      "</head>\r\n"
                      "<body>\r\n"
                      "<object id=\"SorelX\" height=\"100%\" width=\"100%\" "
                      "classid=\"CLSID:6F1C2B7A-3D4E-4A5B-9C8D-7E6F5A4B3C2D\" "
                      "viewastext></object>\r\n"
                      "<script language=\"VBScript\">\r\n"
                      "<!--\r\n"
                      "SorelX.open(\"" +
                          form +
                          "\")\r\n"
                          "SorelX.setData(\"" +
                          csv +
                          "\")\r\n"
                          "SorelX.PrintReport( 0 )\r\n"
                          "-->\r\n"
                          "</script>\r\n"
                          "</body>\r\n"
                          "</html>\r\n");
            // The bytes on disk must be exactly the page re-encoded as CP932.
            EXPECT_EQ(bytes, Utf8ToCp932(page).value_or(""));
        }
    }
}

// A program the settings name that may not start is not started, and the
// user is told which and why; the file is written all the same.
TEST_F(RealOutput, ARefusedProgramIsNamedWithItsReason) {
    // Message boxes are scripted, so each refusal is captured rather than shown.
    auto boxes = std::make_shared<ui::ScriptedMessageBoxes>();
    ui::SetMessageBoxBackend(boxes);
    const std::string plain = Path("plain");
    // The script is written with mode 0644, so it exists and is regular but lacks the execute bit;
    // only the permission check refuses it.
    WriteFileBytes(plain, "#!/bin/sh\n");
    ::chmod(plain.c_str(), 0644);
    const std::string folder = Path("folder");
    std::filesystem::create_directory(folder);
    const std::string fifo = Path("fifo");
    // A FIFO exists but is not a regular file, so it gets the same reason as a folder, not the one
    // for a missing file.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0700), 0);
    const std::string missing = Path("missing/app");
    struct Case {
        const char* name;
        short detail;
        std::string program;
        std::string reason;
    };
    const Case cases[] = {
        {"relative", 3, "bin/app", "プログラムは絶対パスで指定してください。"},
        {"missing", 3, missing, "プログラムのファイルが見つかりません。"},
        {"a folder", 3, folder, "プログラムが通常のファイルではありません。"},
        {"a FIFO", 3, fifo, "プログラムが通常のファイルではありません。"},
        {"not executable", 3, plain, "プログラムを実行する権限がありません。"},
        {"lookup program", 6, "lookup.exe", "プログラムは絶対パスで指定してください。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes->Clear();
        launcher_.started.clear();
        launcher_.opened.clear();
        Output(1, c.detail);
        if (c.detail == 3) output_->put_UserApp(BSTR(c.program));
        // For detail 6, the program comes from the Lookup ModulePath in SorelApp.ini in the module
        // folder, not from the output settings.
        if (c.detail == 6) {
            WriteFileBytes(folder_.module() / "SorelApp.ini",
                           "[Lookup]\r\nModulePath=" + c.program + "\r\n");
            output_->put_FormPathName(BSTR(Path("form.rpt")));
        }
        Apply();
        EXPECT_EQ(Run(), TRUE);
        EXPECT_TRUE(launcher_.started.empty());
        EXPECT_TRUE(launcher_.opened.empty());
        const std::string text =
            "出力先のプログラム " + c.program + " を起動しません。\n" + c.reason;
        // Each refusal shows exactly one box. Its text is also the control's last error, and the
        // run itself still reports TRUE.
        ASSERT_EQ(boxes->Shown().size(), 1u);
        EXPECT_EQ(boxes->Shown()[0].text, text);
        EXPECT_EQ(ctrl().lastErrorText(), text);
        if (c.detail == 6) {
            EXPECT_EQ(ReadFileBytes(Path("form.csv")), kCsv);
        }
    }
    ui::SetMessageBoxBackend(nullptr);
}

// The settings file supplies both the Viewer CLSID and the Lookup program. The lookup program is
// started with only a trailing empty argument, and the CSV is written beside the form under the
// form's name.
TEST_F(RealOutput, TheLookupProgramOfTheSettingsFileStartsWithoutArguments) {
    const std::string lookup = MakeScript(files_ / "bin" / "lookup");
    WriteFileBytes(folder_.module() / "SorelApp.ini",
                   "[Lookup]\r\nModulePath=" + lookup + "\r\n[Viewer]\r\nCLSID=1234\r\n");
    std::string clsid, path;
    ctrl().resultOutput().GetSorelSettings(&clsid, &path);
    EXPECT_EQ(clsid, "1234");
    EXPECT_EQ(path, lookup);
    Output(1, 6);
    output_->put_FormPathName(BSTR(Path("form.rpt")));
    Apply();
    EXPECT_EQ(Run(), TRUE);
    EXPECT_EQ(launcher_.started, (Calls{{lookup, ""}}));
    EXPECT_EQ(ReadFileBytes(Path("form.csv")), kCsv);
    // An export writes the data held (a streamed run keeps no rows) and
    // starts nothing.
    launcher_.started.clear();
    // The file is removed first, so the header-only content proves that Export itself wrote it.
    std::filesystem::remove(Path("form.csv"));
    LONG ok = FALSE;
    EXPECT_EQ(ctrl().Export(nullptr, TRUE, &ok), S_OK);
    EXPECT_EQ(ok, TRUE);
    EXPECT_TRUE(launcher_.started.empty());
    EXPECT_EQ(ReadFileBytes(Path("form.csv")), "ID,品名,金額\r\n");
}

TEST(ReportPage, PlaceholdersAreEscapedForWhereTheyStand) {
    testsupport::SettingsFolders settings;
    testsupport::TempFolder folder;
    auto control = MakeComObject<designer::CVantorCtrl>();
    const std::string page = (folder / "page.htm").string();
    // The arguments are the page, title, form path, data path, print mode and class id, chosen to
    // hold characters that need escaping.
    ASSERT_TRUE(control->resultOutput().WriteSorelPage(
        page, "<報告> & \"A\"", "/r/form \"1\" <x>.rpt", "/r/data €.csv", 2, "AB\"CD"));
    const std::string bytes = ReadFileBytes(page);
    // Shift_JIS as the page declares; € has no CP932 form.
    const std::string text = Cp932ToUtf8(bytes).value_or("<not CP932>");
    EXPECT_NE(text.find("charset=shift_jis"), std::string::npos);
    EXPECT_NE(text.find("<title>&lt;報告&gt; &amp; &quot;A&quot;</title>"), std::string::npos);
    EXPECT_NE(text.find("classid=\"CLSID:AB&quot;CD\""), std::string::npos);
    // Inside a VBScript string, quotes are doubled, and < and > are spliced in as Chr(60) and
    // Chr(62). A character without a CP932 form, such as €, becomes ChrW(8364).
    EXPECT_NE(
        text.find("SorelX.open(\"/r/form \"\"1\"\" \" & Chr(60) & \"x\" & Chr(62) & \".rpt\")"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("SorelX.setData(\"/r/data \" & ChrW(8364) & \".csv\")"), std::string::npos);
    EXPECT_NE(text.find("SorelX.PrintReport( 2 )"), std::string::npos);
}

// Arguments returns an argument vector: the program, then "-s<mode>:<folder>" as a single element
// with spaces and quotes untouched. Modes 1 and 2 add "-c1:" and "-b:"; modes 0 and 3 do not.
TEST(Plotvia, CommandLines) {
    designer::CPlotvia tool;
    tool.SetProgram("/opt/quarn/quarn");
    const std::pair<short, std::vector<std::string>> cases[] = {
        {0, {"/opt/quarn/quarn", "-s0:/data/グラフ \"a\""}},
        {1, {"/opt/quarn/quarn", "-s1:/data/グラフ \"a\"", "-c1:", "-b:"}},
        {2, {"/opt/quarn/quarn", "-s2:/data/グラフ \"a\"", "-c1:", "-b:"}},
        {3, {"/opt/quarn/quarn", "-s3:/data/グラフ \"a\""}},
    };
    for (const auto& [mode, expected] : cases) {
        EXPECT_EQ(tool.Arguments(mode, "/data/グラフ \"a\""), expected) << mode;
    }
    // Not registered: nothing starts.
    designer::CPlotvia none;
    // Without SetProgram, Arguments is empty and Execute returns false without calling the
    // launcher.
    EXPECT_TRUE(none.Arguments(1, "/data").empty());
    designertest::RecordingLauncher launcher;
    EXPECT_FALSE(none.Execute(&launcher, 1, "/data"));
    EXPECT_TRUE(launcher.started.empty());
}

// WaitForFile polls every 10 ms, up to 500 times (about 5 seconds), then reads whatever is there.
// The scripts write to a .tmp file and rename it, so the file appears whole.
std::string WaitForFile(const std::filesystem::path& file) {
    for (int i = 0; i < 500 && !std::filesystem::exists(file); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return ReadFileBytes(file);
}

// The real launcher: the graph tool and a user application are scripts in a
// folder whose name holds spaces and quotes, and so is the graph folder.
TEST_F(RealOutput, ProgramsStartForRealWithWholeArguments) {
    // The system launcher replaces the recording one. The script records each argument it receives
    // on its own line.
    designer::SystemLauncher real;
    ctrl().neighbours().launcher = &real;
    const std::filesystem::path bin = files_ / "my \"bin\" 'x'";
    const std::string record = Path("args.txt");
    const std::string body = "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + record +
                             ".tmp'; done\n"
                             "mv '" +
                             record + ".tmp' '" + record + "'\n";
    const std::string quarn = MakeScript(bin / "quarn tool", body);
    RegisterAppPath("Quarn.exe", quarn);
    ctrl().resultOutput().plotvia().FindProgram();
    const std::string graphs = Path("グラフ \"a\" $(b)");
    std::filesystem::create_directory(graphs);
    LONG ok = FALSE;
    EXPECT_EQ(ctrl().ExecutePlotviaQuarn(2, BSTR(graphs), &ok), S_OK);
    EXPECT_EQ(ok, TRUE);
    // The graph folder arrives as one argument after -s2:, with its spaces, quotes and $(b)
    // neither split nor expanded.
    EXPECT_EQ(WaitForFile(record), "-s2:" + graphs + "\n-c1:\n-b:\n");
    std::filesystem::remove(record);

    // The app copies the file named by its first argument to args.txt.csv, then records all its
    // arguments.
    const std::string app = MakeScript(bin / "app", "cat \"$1\" > '" + record + ".csv'\n" + body);
    Output(1, 3);
    output_->put_UserApp(BSTR(app));
    Apply();
    EXPECT_EQ(Run(), TRUE);
    const std::string handed = WaitForFile(record);
    ASSERT_FALSE(handed.empty());
    EXPECT_EQ(handed.back(), '\n');
    // A single newline, at the end, shows that the user application received exactly one argument:
    // the CSV path.
    EXPECT_EQ(handed.find('\n'), handed.size() - 1) << handed;
    EXPECT_EQ(ReadFileBytes(record + ".csv"), kCsv);
}

}  // namespace

// Runs whose rows stream from the driver into files, through the control,
// the data object and the DB2 module on SQLite.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <random>
#include <thread>

#include "outputtest.h"

namespace {

using designertest::CallLog;
using outputtest::RealOutput;
using outputtest::ScriptedOutput;
using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

// Three rows as kinds 0 and 1 write them: only values holding a quote, a comma or a line break are
// quoted, inner quotes are doubled, the CR LF inside row 3 stays as it is, and the empty last
// value of row 3 is written as nothing.
const std::string kRows1 =
    "1,\"山田 \"\"太郎\"\"\",123.4\r\n"
    "2,\"a,b\",-5\r\n"
    "3,\"line1\r\nline2\",\r\n";

// Each detail kind writes its own file, so no output appends to another. The event log then holds
// one Fetch(3) and one FetchEnd(1,3) for each of the three runs, six entries in all.
TEST_F(RealOutput, CsvFilesWithAndWithoutHeader) {
    struct Case {
        short detail;
        bool header;
        std::string expected;
    };
    // Kinds 0 and 1 differ only in the header, bare or quoted, over the same rows. Kind 4, with no
    // header, separates by tabs, so a comma no longer forces quotes while a doubled quote or a
    // line break still does.
    const Case cases[] = {
        {0, true, "ID,品名,金額\r\n" + kRows1},
        {1, true, "\"ID\",\"品名\",\"金額\"\r\n" + kRows1},
        {4, false, "1\t\"山田 \"\"太郎\"\"\"\t123.4\r\n2\ta,b\t-5\r\n3\t\"line1\r\nline2\"\t\r\n"},
    };
    for (const Case& c : cases) {
        const std::string path = Path("kind" + std::to_string(c.detail) + ".csv");
        Output(2, c.detail, path, c.header);
        EXPECT_EQ(Run(), TRUE);
        EXPECT_EQ(ReadFileBytes(path), c.expected) << c.detail;
    }
    EXPECT_EQ(Events(), (CallLog{"event.Fetch(3)", "event.FetchEnd(1,3)", "event.Fetch(3)",
                                 "event.FetchEnd(1,3)", "event.Fetch(3)", "event.FetchEnd(1,3)"}));
    EXPECT_TRUE(messages_.empty());
}

TEST_F(RealOutput, AppendKeepsTheOldContentsInFront) {
    const std::string path = Path("append.csv");
    WriteFileBytes(path, "old line\r\n");
    // The fifth argument asks for appending: the new rows, with no header here, follow the bytes
    // written beforehand.
    Output(2, 1, path, false, true);
    EXPECT_EQ(Run(), TRUE);
    EXPECT_EQ(ReadFileBytes(path), "old line\r\n" + kRows1);
    // An HTML file appended to holds two whole pages.
    const std::string page = Path("append.htm");
    Output(2, 5, page, true, true);
    EXPECT_EQ(Run(), TRUE);
    EXPECT_EQ(Run(), TRUE);
    const std::string twice = ReadFileBytes(page);
    // Equal halves show that both runs wrote the same bytes; the joined tags below show that the
    // second page starts right where the first one ends.
    EXPECT_EQ(twice.substr(0, twice.size() / 2), twice.substr(twice.size() / 2));
    EXPECT_NE(twice.find("</HTML>\r\n<HTML>\r\n"), std::string::npos);
}

TEST_F(RealOutput, TextFileWithTheSignBeforeTheField) {
    // Two rows with the text column first, so the amount of row 2, which is -5, ends the file.
    UseSql("SELECT 品名, ID, 金額 FROM 売上 WHERE ID < 3 ORDER BY ID");
    const std::string path = Path("out.txt");
    Output(2, 6, path, false);
    // The property reaches the output only after Apply; the checks below expect the minus number
    // to be filled with zeros.
    output_->put_ZeroSuppress(TRUE);
    Apply();
    EXPECT_EQ(Run(), TRUE);
    // Widths from the columns' lengths: numbers right-aligned with zeros,
    // the minus sign first.
    const std::string text = ReadFileBytes(path);
    EXPECT_NE(text.find("山田 \"太郎\""), std::string::npos) << text;
    EXPECT_NE(text.find("-0000"), std::string::npos) << text;
    // No zero may stand before a minus sign, which would mean the sign had been put among the
    // filled digits.
    EXPECT_EQ(text.find("0-"), std::string::npos) << text;
    // The last line holds row 2's amount, -5, so the file ends with its last digit and CR LF.
    EXPECT_EQ(text.substr(text.size() - 3), "5\r\n") << text;
}

TEST_F(RealOutput, FetchNoticesFollowNoticeFetchCount) {
    // With 0 the only notice is the final Fetch with the total. With 2 a notice comes after row 2
    // and the final one still follows with 3.
    const std::pair<LONG, CallLog> cases[] = {
        {0, {"event.Fetch(3)", "event.FetchEnd(1,3)"}},
        {2, {"event.Fetch(2)", "event.Fetch(3)", "event.FetchEnd(1,3)"}},
    };
    for (const auto& [every, expected] : cases) {
        ctrl().put_NoticeFetchCount(every);
        Output(2, 0, Path("n.csv"));
        // Cleared after Output so the log holds only this run's events and none from earlier
        // passes of the loop.
        log_->clear();
        EXPECT_EQ(Run(), TRUE);
        EXPECT_EQ(Events(), expected) << every;
    }
}

TEST_F(RealOutput, TheProgressDialogShowsTheOutputAndCancelsIt) {
    std::vector<std::string> seen;
    // Called on each pump during the run: it records what the dialog shows, and on the second pump
    // it cancels through the dialog itself.
    pump_.onPump = [&] {
        designer::CCancelDlg* dialog = ctrl().progressDialog();
        seen.push_back(dialog ? dialog->caption() + "/" + dialog->text() : "none");
        if (seen.size() == 2) dialog->OnCancel();
    };
    const std::string path = Path("progress.csv");
    WriteFileBytes(path, "before\r\n");
    Output(2, 0, path);
    EXPECT_EQ(Run(), FALSE);
    pump_.onPump = nullptr;
    EXPECT_EQ(seen, (std::vector<std::string>{"検索中/検索データを出力中です...",
                                              "検索中/検索データを出力中です..."}));
    // The dialog is gone once Run has returned.
    EXPECT_EQ(ctrl().progressDialog(), nullptr);
    // A cancelled output leaves the file written beforehand byte for byte.
    EXPECT_EQ(ReadFileBytes(path), "before\r\n");
    // FetchEnd(0,1): the run ended with FALSE after one row had been fetched.
    EXPECT_EQ(Events().back(), "event.FetchEnd(0,1)");
}

// Every failure at row k: FALSE, its text kept, FetchEnd(FALSE), the old
// destination byte for byte and no program started.
TEST_F(ScriptedOutput, EachFailureLeavesTheDestinationAsItWas) {
    struct rlimit saved {};
    // Arms the pump hook to act when the pump count equals k. The count is reset here so that k
    // counts from the start of the coming run.
    auto atPump = [&](int k, std::function<void()> act) {
        pump_.pumped = 0;
        pump_.onPump = [this, k, act] {
            if (pump_.pumped == k) act();
        };
    };
    struct Case {
        const char* name;
        std::uint64_t rows;
        std::string destination;
        std::function<void()> before;
        std::function<void()> after;
    };
    const Case cases[] = {
        {"driver error at row 2", 3, Path("dest.csv"),
         [&] { atPump(2, [&] { script_.failNext("ZanFetch", 0, "broken row"); }); }, nullptr},
        {"cancel at row 2", 3, Path("dest.csv"), [&] { atPump(2, [&] { ctrl().CancelQuery(); }); },
         nullptr},
        {"write failure", 3000, Path("dest.csv"),
         [&] {
             ::signal(SIGXFSZ, SIG_IGN);
             ::getrlimit(RLIMIT_FSIZE, &saved);
             // saved holds the limits from before, and after() puts them back. SIGXFSZ, ignored
             // above, would otherwise end the process when a write passes the limit; while it is
             // ignored, the write fails instead.
             struct rlimit small = saved;
             // 8192 bytes is far below 3000 rows of 30 bytes each, about 90,000 bytes, so the
             // stream fails partway.
             small.rlim_cur = 8192;
             ::setrlimit(RLIMIT_FSIZE, &small);
         },
         [&] { ::setrlimit(RLIMIT_FSIZE, &saved); }},
        {"work file beside a missing folder", 3, Path("missing/dest.csv"), nullptr, nullptr},
        {"relative destination", 3, "dest.csv", nullptr, nullptr},
    };
    for (short kind : {2, 1}) {
        for (const Case& c : cases) {
            // Trace: "dest.csv" has no '/', so find gives npos, not 0; "missing/dest.csv" contains
            // "missing". Both cases run with kind 2 only, because kind 1 passes an empty path.
            const bool fileOnly =
                c.destination.find('/') != 0 || c.destination.find("missing") != std::string::npos;
            if (kind == 1 && fileOnly) continue;
            SCOPED_TRACE(std::string(c.name) + ", kind " + std::to_string(kind));
            const std::string old = "old 古い\r\n";
            // Only absolute destinations get the old contents. hadOld then records whether any
            // file stands there, which for the relative name depends on the working folder.
            if (c.destination.front() == '/') WriteFileBytes(c.destination, old);
            const bool hadOld = std::filesystem::exists(c.destination);
            Rows(c.rows);
            if (kind == 2) {
                Output(2, 1, c.destination, true);
            } else {
                // A user application: the file would be handed over.
                Output(1, 3, "", true);
                // Apply follows the property so the user application takes part in the run.
                output_->put_UserApp(BSTR("/bin/true"));
                Apply();
            }
            // Cleared so the checks below see only what this failing run did.
            log_->clear();
            launcher_.started.clear();
            launcher_.opened.clear();
            if (c.before) c.before();
            const LONG ok = Run();
            // Disarmed before the next case so a hook left from this case cannot fire in a later
            // run.
            pump_.onPump = nullptr;
            // Restores the file size limit before any assertion can stop the loop.
            if (c.after) c.after();
            EXPECT_EQ(ok, FALSE);
            const CallLog events = Events();
            // The ASSERT stops here so back() is never called on an empty log.
            ASSERT_FALSE(events.empty()) << ctrl().lastErrorText();
            // rfind at position 0 tests for a prefix: the last event must be a FetchEnd with
            // FALSE, whatever row count follows.
            EXPECT_EQ(events.back().rfind("event.FetchEnd(0,", 0), 0u) << events.back();
            if (hadOld) {
                EXPECT_EQ(ReadFileBytes(c.destination), old);
            } else {
                EXPECT_FALSE(std::filesystem::exists(c.destination));
            }
            EXPECT_TRUE(launcher_.started.empty());
            EXPECT_TRUE(launcher_.opened.empty());
            // The cancel case is the only one not checked for an error text.
            if (std::string(c.name) != "cancel at row 2") {
                EXPECT_FALSE(ctrl().lastErrorText().empty());
            }
            // Nothing is left beside the destination.
            for (const auto& e : std::filesystem::directory_iterator(files_.path())) {
                EXPECT_EQ(e.path().filename().string().find(".Qor"), std::string::npos) << e.path();
            }
        }
    }
    // The same module delivers a whole run.
    Rows(3);
    // A run after all the failures, with the header off, must still write the scripted driver's
    // three rows whole.
    Output(2, 0, Path("dest.csv"), false);
    EXPECT_EQ(Run(), TRUE);
    EXPECT_EQ(ReadFileBytes(Path("dest.csv")),
              "1,abcdefghijklmnopqrstuvwxyz\r\n1,abcdefghijklmnopqrstuvwxyz\r\n"
              "1,abcdefghijklmnopqrstuvwxyz\r\n");
}

// The work files in the folder of the outputs.
std::vector<std::string> WorkFiles(const std::filesystem::path& folder) {
    // Collects every entry whose name contains .Qor anywhere, so a name with nothing after .Qor
    // counts too.
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (name.find(".Qor") != std::string::npos) found.push_back(name);
    }
    return found;
}

// Outputs killed at any moment leave the destination whole (the old file or
// the new one) and no work file once the next output has run.
TEST_F(ScriptedOutput, KilledOutputsLeaveTheDestinationWholeAndNoWorkFiles) {
    Rows(4000);
    // A fixed seed makes the kill delays the same on every run of the test.
    std::mt19937 random(20261214);
    for (short detail : {short{0}, short{5}}) {
        SCOPED_TRACE(detail == 0 ? "CSV" : "HTML");
        const std::string dest = Path(detail == 0 ? "killed.csv" : "killed.htm");
        Output(2, detail, dest, true);
        const auto start = std::chrono::steady_clock::now();
        ASSERT_EQ(Run(), TRUE);
        // One uninterrupted run, timed to scale the kill delays; full holds its result, the only
        // new contents that count as whole.
        const auto whole = std::chrono::steady_clock::now() - start;
        const std::string full = ReadFileBytes(dest);
        const std::string old = "old 古い\r\n";
        const auto span = std::chrono::duration_cast<std::chrono::microseconds>(whole).count();
        int kills = 0;
        for (int i = 0; i < 150; ++i) {
            // Even passes start from the old file; odd ones start from whatever the pass before
            // left, old or full.
            if (i % 2 == 0) WriteFileBytes(dest, old);
            const std::string before = ReadFileBytes(dest);
            // The child runs the output and leaves through _exit, which skips atexit handlers and
            // the destructors of static objects copied from the parent.
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                Run();
                _exit(0);
            }
            // A delay from 0 up to one and a half times the whole run's span in microseconds, so
            // some kills land mid-stream and some after the output has finished; the +1 keeps the
            // divisor above zero.
            std::this_thread::sleep_for(std::chrono::microseconds(random() % (span * 3 / 2 + 1)));
            kill(child, SIGKILL);
            int status = 0;
            waitpid(child, &status, 0);
            // Only children ended by the signal count; a child that had already exited normally
            // does not.
            if (WIFSIGNALED(status)) ++kills;
            const std::string after = ReadFileBytes(dest);
            // Any other contents would be a file cut off partway.
            ASSERT_TRUE(after == before || after == full)
                << "output " << i << ": " << after.size() << " bytes";
        }
        // Most outputs die on the way.
        EXPECT_GT(kills, 50);
        // Any left in the instant between naming and renaming go with the
        // next output into the folder.
        ASSERT_EQ(Run(), TRUE);
        EXPECT_EQ(ReadFileBytes(dest), full);
        EXPECT_EQ(WorkFiles(files_.path()), std::vector<std::string>{});
    }
}

// Work files named by an earlier process: those nobody holds go with the
// next output into the folder; one a live output holds, and other names, stay.
TEST_F(ScriptedOutput, StaleWorkFilesGoAndLiveOnesStay) {
    // Named like a work file of dest.csv: a dot, the destination's name, .Qor and six characters.
    const std::string stale = Path(".dest.csv.QorAb12Cd");
    const std::string live = Path(".other.csv.QorZz99Yy");
    // .Qor with nothing after it does not follow that pattern.
    const std::string notOurs = Path(".dest.csv.Qor");
    for (const std::string& f : {stale, live, notOurs}) WriteFileBytes(f, "work");
    // An exclusive flock marks this file as held by a live output. The lock lasts until holder is
    // closed after the run.
    const int holder = open(live.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    Rows(3);
    Output(2, 0, Path("dest.csv"), false);
    EXPECT_EQ(Run(), TRUE);
    close(holder);
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(live));
    EXPECT_TRUE(std::filesystem::exists(notOurs));
}

// Appending to a FIFO or a device in the destination's place neither waits
// nor copies it: the output fails and says so. The device is a copy of
// /dev/zero's node in the test's folder, made when the test runs as root.
TEST_F(ScriptedOutput, AppendingToAFifoOrADeviceFailsAtOnce) {
    // A FIFO with no reader would block an open for writing; the run must fail instead.
    std::vector<std::string> places = {Path("fifo.csv")};
    ASSERT_EQ(mkfifo(places[0].c_str(), 0600), 0);
    // mknod of a character device fails unless the test runs as root, and then only the FIFO is
    // tried.
    if (mknod(Path("zero.csv").c_str(), S_IFCHR | 0600, makedev(1, 5)) == 0) {
        places.push_back(Path("zero.csv"));
    }
    for (const std::string& dest : places) {
        SCOPED_TRACE(dest);
        Rows(3);
        Output(2, 0, dest, false, true);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(Run(), FALSE);
        // The 20-second bound catches a run that waited on the FIFO instead of failing.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
        EXPECT_FALSE(ctrl().lastErrorText().empty());
    }
    // Neither failed run may leave a work file in the folder.
    EXPECT_EQ(WorkFiles(files_.path()), std::vector<std::string>{});
}

}  // namespace

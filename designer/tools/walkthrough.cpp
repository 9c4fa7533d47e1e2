// The second half of the walk-through: the designer control does the
// program's main job on what vantor_walkthrough left in its folder. It opens
// the command file, logs on to the SQLite file, makes the stored command
// current, runs it to the display on the worker thread and prints the count,
// then runs it again into a CSV file and an HTML file beside the others and
// prints their paths and the CSV file's text.
//
//   vantor_designer_walkthrough folder    (the folder vantor_walkthrough wrote)
//
// Its settings stay in that folder, as the first half's do.
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "com/classtable.h"
#include "core/messages.h"
#include "core/outputinfo.h"
#include "designer/output/output.h"
#include "designer/vantorctrl.h"
#include "settings/registry.h"
#include "ui/msgbox.h"
#include "walkfolder.h"

namespace {

namespace fs = std::filesystem;

// What vantor_walkthrough writes into its folder.
using walkthrough::kCommandFile;
using walkthrough::kDatabase;

constexpr auto kFetchTimeout = std::chrono::seconds(60);

int Fail(const std::string& what) {
    std::fprintf(stderr, "designer walkthrough: %s\n", what.c_str());
    return 1;
}

// Nobody is there to answer: a box the control shows is printed and closed
// as Esc would close it, so a question declines and the step fails.
class PrintedMessageBoxes final : public ui::MessageBoxBackend {
  public:
    int Show(const ui::MessageBoxRequest& request) override {
        std::fprintf(stderr, "designer walkthrough: message: %s\n", request.text.c_str());
        return ui::MessageBoxEscapeAnswer(request.type);
    }
};

// The control's events: the end of a run and its count.
class FetchEnds final : public DVantorEventsIgnored {
  public:
    void FetchEnd(LONG fState, LONG lCount) override {
        ended = true;
        completed = fState != 0;
        count = lCount;
    }

    void Reset() {
        ended = false;
        completed = false;
        count = 0;
    }

    bool ended = false;
    bool completed = false;
    LONG count = 0;
};

// The answers of OpenCommandFile2 other than 0 (opened).
std::string OpenFailure(SHORT result) {
    switch (result) {
        case 1:
            return "its password was not given";
        case 2:
            return "it belongs to another server";
        case 3:
            return "no connection was made";
        case 4:
            return "it cannot be opened for writing";
        case -2:
            return "it is not a command file of a known database kind";
        case -3:
            return "it cannot be read";
        default:
            return "it is not there";
    }
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Walk {
  public:
    Walk() { control_->Advise(&events_); }
    ~Walk() {
        LONG done = 0;
        if (control_->IsConnected()) control_->Disconnect(&done);
        control_->Unadvise(&events_);
    }

    // The control without a window: no panes, dialogs or hosted controls.
    bool Initialize() {
        if (FAILED(control_->Initialize(designer::Neighbours{}))) return false;
        control_->put_DispMessage(FALSE);
        return SUCCEEDED(control_->put_DBKind(DB_ODBC));
    }

    bool Connect(const fs::path& database) {
        control_->put_AutoLoginServer(BSTR("DRIVER={Vantor SQLite};Database=" + database.string()));
        control_->put_AutoLoginUserID(BSTR(""));
        control_->put_AutoLoginPassword(BSTR(""));
        LONG ok = FALSE;
        return SUCCEEDED(control_->Connect(FALSE, &ok)) && ok;
    }

    bool Open(const fs::path& file) {
        SHORT opened = -1;
        if (FAILED(control_->OpenCommandFile2(BSTR(file.string()), TRUE, &opened))) opened = -1;
        if (opened == 0) return true;
        error_ = OpenFailure(opened);
        return false;
    }

    // The file's first command made current; its name, empty when none.
    std::string UseFirstCommand() {
        SHORT count = 0;
        control_->GetCommandNum(&count);
        if (count < 1) return "";
        BSTR name;
        control_->GetCommandName(0, &name);
        LONG ok = FALSE;
        if (FAILED(control_->SetCommand2(name, &ok)) || !ok) return "";
        return name.str();
    }

    // Runs the current command to the display on the worker, delivering its
    // notices here until FetchEnd; the record count, or -1.
    LONG RunToDisplay() {
        control_->put_TempOutputInfo(nullptr);
        control_->put_NoticeFetchCount(1000);
        events_.Reset();
        LONG ok = FALSE;
        if (FAILED(control_->ReQuerySQL(FALSE, &ok)) || !ok) return -1;
        const auto deadline = std::chrono::steady_clock::now() + kFetchTimeout;
        auto& loop = control_->fetchLoop();
        while (!events_.ended && std::chrono::steady_clock::now() < deadline) {
            if (!loop.DeliverOne()) loop.WaitForNotice(std::chrono::milliseconds(5));
        }
        if (!events_.ended) {
            control_->CancelQuery();
            error_ = "the fetch did not end within " + std::to_string(kFetchTimeout.count()) + " s";
            return -1;
        }
        if (!events_.completed) return -1;
        LONG records = 0;
        control_->GetRecordNum(&records);
        return records;
    }

    // Runs the current command into a file of the given kind, with the
    // column headings first.
    bool RunToFile(short detail, const fs::path& file) {
        ComPtr<IOutputInfo> output;
        if (FAILED(CoCreateInstance(CLSID_OutputInfo, &output))) return false;
        output->put_Kind(static_cast<OUTPUT_KIND>(designer::kOutputFile));
        output->put_Detail(static_cast<OUTPUT_KIND>(detail));
        output->put_FileName(BSTR(file.string()));
        output->put_ColumnName(TRUE);
        if (FAILED(control_->put_TempOutputInfo(output.get()))) return false;
        events_.Reset();
        LONG ok = FALSE;
        return SUCCEEDED(control_->ReQuerySQL(FALSE, &ok)) && ok && events_.completed;
    }

    // What went wrong last, as the control or its data object tells it.
    std::string Error() const {
        if (!error_.empty()) return error_;
        if (!control_->lastErrorText().empty()) return control_->lastErrorText();
        ComPtr<IVantorData> data;
        control_->GetVantorDataPtr(&data);
        if (!data) return "no data object";
        BSTR text;
        LONG code = 0;
        data->GetLastError(&text, &code);
        return text.empty() ? "no reason given" : text.str();
    }

  private:
    ComPtr<designer::CVantorCtrl> control_ = MakeComObject<designer::CVantorCtrl>();
    FetchEnds events_;
    std::string error_;
};

}  // namespace

constexpr const char kUsage[] =
    "usage: vantor_designer_walkthrough folder\n"
    "Runs the command that vantor_walkthrough stored in the folder through the\n"
    "designer control, to the display and into goods.csv and goods.htm there.\n"
    "Only a folder that vantor_walkthrough made is used.\n";

int main(int argc, char** argv) {
    if (argc == 2 && walkthrough::AsksForHelp(argv[1])) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc != 2 || argv[1][0] == '-') {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const fs::path folder = fs::absolute(argv[1]);
    // The outputs replace files of the same names: only in the walk-through's
    // own folder.
    if (!walkthrough::IsOurs(folder)) {
        return Fail(folder.string() +
                    " was not made by vantor_walkthrough: run it on the folder first");
    }
    const fs::path database = folder / kDatabase;
    const fs::path commands = folder / kCommandFile;
    for (const fs::path& file : {database, commands}) {
        if (!fs::is_regular_file(file)) {
            return Fail(file.string() + " is missing: run vantor_walkthrough on the folder first");
        }
    }
    // The same settings as the first half, and the remembered-logon files
    // beside them; the driver module is the one built beside this program.
    const fs::path settings = folder / "settings";
    setenv("VANTOR_USER_CONFIG_DIR", (settings / "user").c_str(), 1);
    setenv("VANTOR_MACHINE_CONFIG_DIR", (settings / "machine").c_str(), 1);
    setenv("XDG_DATA_HOME", (settings / "data").c_str(), 1);
    setenv("ODBCSYSINI", VANTOR_ODBC_SYSINI, 1);
    RegSetString(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", "DriverFolder", VANTOR_DRIVER_DIR);
    ui::SetMessageBoxBackend(std::make_shared<PrintedMessageBoxes>());
    SetMessageSink([](const QorMessage& m) {
        std::fprintf(stderr, "designer walkthrough: message: %s\n", m.text.c_str());
    });

    std::printf("\nThe designer control runs the stored command again.\n");
    Walk walk;
    if (!walk.Initialize()) return Fail("the control cannot start: " + walk.Error());
    if (!walk.Connect(database)) {
        return Fail("cannot log on to " + database.string() + ": " + walk.Error());
    }
    if (!walk.Open(commands)) return Fail("cannot open " + commands.string() + ": " + walk.Error());
    const std::string name = walk.UseFirstCommand();
    if (name.empty()) return Fail("no command in " + commands.string() + " can be made current");
    std::printf("command:      %s\n", name.c_str());

    const LONG records = walk.RunToDisplay();
    if (records < 0) return Fail("the run to the display failed: " + walk.Error());
    std::printf("records:      %d\n", static_cast<int>(records));

    const fs::path csv = folder / "goods.csv";
    const fs::path html = folder / "goods.htm";
    const std::pair<short, fs::path> outputs[] = {{0, csv}, {designer::kFileHtml, html}};
    for (const auto& [detail, file] : outputs) {
        if (!walk.RunToFile(detail, file)) {
            return Fail("the output to " + file.string() + " failed: " + walk.Error());
        }
    }
    std::printf("CSV file:     %s\nHTML file:    %s\n\n", csv.c_str(), html.c_str());
    const std::string text = ReadFile(csv);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}

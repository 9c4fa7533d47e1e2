// qorweb-publish DOCUMENT TARGET html|asp|jsp: writes the web project's
// site into TARGET, one line per file written. Ctrl+C stops it with the old
// site left as it was.
#include <signal.h>
#include <stdio.h>

#include "com/bstr.h"
#include "com/classtable.h"
#include "publish.h"
#include "web/guids.h"

namespace {

// Set only by the signal handler and read by WriteSite's cancel callback, which checks it before
// each file and once after the last, so an interrupt stops the run between files.
volatile sig_atomic_t g_interrupted = 0;

void OnInterrupt(int) {
    g_interrupted = 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Any argument count other than four, or a kind name ParseCodeKind does not know, leaves kind
    // empty, and both cases print the usage and exit with 2.
    const std::optional<long> kind =
        argc == 4 ? web::publish::ParseCodeKind(argv[3]) : std::nullopt;
    if (!kind) {
        fprintf(stderr, "使い方: qorweb-publish 文書 フォルダ html|asp|jsp\n");
        return 2;
    }
    ComPtr<IQorWebFile> doc;
    if (FAILED(CoCreateInstance(CLSID_QorWebFile, nullptr, CLSCTX_ALL, IQorWebFile::kIid,
                                doc.put_void()))) {
        fprintf(stderr, "QorWebFile を作成できません\n");
        return 1;
    }
    LONG opened = 0;
    // opened is a status the call reports: a nonzero value counts as failure even when the HRESULT
    // succeeded, and it is printed in hex.
    if (FAILED(doc->OpenDocument(BSTR(argv[1]), 1, &opened)) || opened != 0) {
        fprintf(stderr, "%s: 文書を開けません (0x%08lx)\n", argv[1],
                static_cast<unsigned long>(opened));
        return 1;
    }
    const web::publish::SitePlan plan = web::publish::PlanSite(doc.get(), *kind);
    if (!plan.error.empty()) {
        fprintf(stderr, "%s\n", plan.error.c_str());
        return 1;
    }
    // The handlers are installed only after planning, so Ctrl+C before this point ends the process
    // by the default action while nothing has been written yet.
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    const web::publish::PublishResult result = web::publish::WriteSite(
        plan.files, argv[2],
        [](const std::string& path) {
            printf("%s\n", path.c_str());
            fflush(stdout);
        },
        [] { return g_interrupted != 0; });
    if (!result.ok) {
        fprintf(stderr, "%s\n", result.message.c_str());
        // 130 follows the shell convention of 128 plus the SIGINT number and is returned for
        // SIGTERM too, whenever the flag was set.
        return g_interrupted ? 130 : 1;
    }
    return 0;
}

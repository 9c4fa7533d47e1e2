// The spreadsheet warning's rule and the LibreOffice processes of this user.
#include "designer/output/excelconfirm.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <fstream>
#include <string>
#include <system_error>

namespace designer {

namespace {

// The process names LibreOffice runs under ("soffice.bin" is its office
// process; the launcher scripts exec it).
bool IsOfficeName(const std::string& name) {
    return name == "soffice.bin" || name == "soffice" || name.rfind("libreoffice", 0) == 0;
}

}  // namespace

bool ConfirmSpreadsheetClosed(bool ignoreFlag, SpreadsheetApps& apps, DialogProvider* dialogs) {
    if (ignoreFlag || !apps.IsRunning()) return true;
    if (!dialogs) return false;
    CExcelConfirm dlg;
    DialogRequest request;
    request.templateId = kIddExcelConfirm;
    request.model = &dlg;
    return dialogs->DoModal(request).result == IDOK;
}

bool LibreOfficeProcesses::IsRunning() {
    const uid_t me = getuid();
    std::error_code ec;
    for (std::filesystem::directory_iterator it(proc_, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string pid = it->path().filename().string();
        if (pid.empty() || !std::isdigit(static_cast<unsigned char>(pid[0]))) continue;
        // Only this user's processes: another user's office has no sheets
        // of ours open.
        struct stat info;
        if (::stat(it->path().c_str(), &info) != 0 || info.st_uid != me) continue;
        std::ifstream comm(it->path() / "comm");
        std::string name;
        if (comm && std::getline(comm, name) && IsOfficeName(name)) return true;
    }
    return false;
}

}  // namespace designer

#pragma once
// Publishing a web project as a site on disk: the document's site pages
// under the file names its layout names, the tree's pages under their own
// file names in their sub-folders, its style sheets under their
// sub-folders, the JSP error page and the jQuery files of smartphone pages.
// The site is written into a new folder beside the target and swapped in
// at the end, so a failure or an interruption leaves the old site as it was.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "web/webfile.h"

namespace web::publish {

// "html", "asp" or "jsp" as the code kind of the site's generators.
std::optional<long> ParseCodeKind(std::string_view name);

// One file of the site: its path in the site ('/'-separated) and either its
// bytes or the file it is copied from.
struct SiteFile {
    std::string path;
    std::string bytes;
    std::string copiedFrom;
};

// The copies of jQuery and jQuery Mobile that smartphone pages load, by the
// names the default page head gives them.
struct JQueryFiles {
    std::string mobileCss = "/usr/share/javascript/jquery-mobile/jquery.mobile.min.css";
    std::string mobileScript = "/usr/share/javascript/jquery-mobile/jquery.mobile.min.js";
    std::string jquery = "/usr/lib/python3/dist-packages/xstatic/pkg/jquery/data/jquery.min.js";
};

// The files of the site, in CP932; the message naming the field at fault
// when a file name is empty, repeated or would leave the site, or the page
// whose text cannot be built and why.
struct SitePlan {
    std::vector<SiteFile> files;
    std::string error;
};
SitePlan PlanSite(IQorWebFile* doc, long kind, const JQueryFiles& jquery = {});

struct PublishResult {
    bool ok = false;
    std::string message;
};
// Writes the files into a new folder beside `target` and swaps it in.
// `written` hears each file's path once it is written; `cancelled` is asked
// before each file and before the swap.
PublishResult WriteSite(const std::vector<SiteFile>& files, const std::string& target,
                        const std::function<void(const std::string&)>& written,
                        const std::function<bool()>& cancelled);

}  // namespace web::publish

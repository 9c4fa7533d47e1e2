#pragma once
// The user's settings of smartphone pages (jQuery Mobile): "Smartphone.ini"
// in QorWeb's per-user data folder, section "smartphone". The file is read
// once per process, at the first call of any accessor; a missing file,
// section or key gives the key's default. Values are kept whole.
#include <string>

namespace web {

// The default head elements name copies of jQuery and jQuery Mobile in the
// site's top folder, which the publisher copies there from Debian's
// packages. jQuery Mobile 1.4.5 stops at its start on jQuery 3 (it reads
// jQuery.event.props, which jQuery 3 removed), so the head names jQuery
// 1.12.4, the 1.x release Debian ships (python3-xstatic-jquery).
inline constexpr const char* kDefaultSmartphoneLink =
    "<link rel=stylesheet href=jquery.mobile.min.css>";
inline constexpr const char* kDefaultSmartphoneScript1 =
    "<script src=jquery-1.12.4.min.js ></script>";
inline constexpr const char* kDefaultSmartphoneScript2 =
    "<script src=jquery.mobile.min.js ></script>";

void LoadSmartphoneSettings();

bool GetSmartphoneShowDialog();
bool GetSmartphoneDataInline();
bool GetSmartphoneDataInset();
bool GetSmartphoneDataFilter();
bool GetSmartphoneListviewNextPage();
std::string GetSmartphoneDataTheme();
std::string GetSmartphoneDataTransition();
std::string GetSmartphoneDataRole();
std::string GetSmartphoneListviewTag();
std::string GetSmartphoneFooter();
std::string GetSmartphoneDatetimeType();
// The elements link, script-src1 and script-src2 joined without separator.
std::string GetSmartphoneHeadLinks();
// No key carries it: always empty.
std::string GetSmartphoneListviewOption();
std::string GetSmartphoneCollapsibleOption();

}  // namespace web

/*
 * Holds the smartphone page options in one process-wide settings object, filled on first use from
 * a Smartphone.ini file in the application data folder. Every getter goes through Loaded, whose
 * call_once makes the file read happen exactly once, even when several threads ask at the same
 * time. Later callers see the values that read left behind. Each key read falls back to the
 * field's built-in default, so a missing file or key leaves that default in place.
 */
#include "web/smartphone.h"

#include <mutex>

#include "designer/regkeys.h"
#include "settings/profile.h"

namespace web {

namespace {

constexpr const char* kSmartphoneSection = "smartphone";

// These are the defaults used when the file or a key is absent; headLinks is computed, not read.
struct SmartphoneSettings {
    bool showDialog = true;
    bool dataInline = true;
    bool dataInset = true;
    bool dataFilter = false;
    bool listviewNextPage = false;
    std::string dataTheme = "b";
    std::string dataTransition = "none";
    std::string dataRole = "listview";
    std::string listview = "ul";
    std::string footer;
    std::string datetimeType = "datetime";
    std::string collapsibleOption;
    std::string link = kDefaultSmartphoneLink;
    std::string scriptSrc1 = kDefaultSmartphoneScript1;
    std::string scriptSrc2 = kDefaultSmartphoneScript2;
    std::string headLinks;
};

SmartphoneSettings& Settings() {
    static SmartphoneSettings settings;
    return settings;
}

// Each lambda passes the field's current value as the default, so a missing key keeps it.
void ReadSmartphoneFile(SmartphoneSettings& s) {
    const std::string path =
        designer::CFolderPath(designer::CSIDL_APPDATA, 2, 0).GetPath("Smartphone.ini");
    if (!path.empty()) {
        auto text = [&](const char* key, std::string& value) {
            value = GetPrivateProfileString(kSmartphoneSection, key, value, path);
        };
        // True only when the text is exactly "true".
        auto flag = [&](const char* key, bool& value) {
            // The default is turned into "true" or "false" text, so an absent key returns it
            // unchanged.
            value = GetPrivateProfileString(kSmartphoneSection, key, value ? "true" : "false",
                                            path) == "true";
        };
        flag("showdialog", s.showDialog);
        flag("data-inline", s.dataInline);
        flag("data-inset", s.dataInset);
        flag("data-filter", s.dataFilter);
        flag("listview-next-page", s.listviewNextPage);
        text("data-theme", s.dataTheme);
        text("data-transition", s.dataTransition);
        text("data-role", s.dataRole);
        text("listview", s.listview);
        text("footer", s.footer);
        text("datetime-type", s.datetimeType);
        text("collapsible-option", s.collapsibleOption);
        text("link", s.link);
        text("script-src1", s.scriptSrc1);
        text("script-src2", s.scriptSrc2);
    }
    // This line runs even when no file path is found, in which case the head links are the default
    // link and both default scripts joined.
    s.headLinks = s.link + s.scriptSrc1 + s.scriptSrc2;
}

const SmartphoneSettings& Loaded() {
    static std::once_flag once;
    std::call_once(once, [] { ReadSmartphoneFile(Settings()); });
    return Settings();
}

}  // namespace

// Forces the load early; calling it is optional, because every getter loads on demand.
void LoadSmartphoneSettings() {
    Loaded();
}

bool GetSmartphoneShowDialog() {
    return Loaded().showDialog;
}
bool GetSmartphoneDataInline() {
    return Loaded().dataInline;
}
bool GetSmartphoneDataInset() {
    return Loaded().dataInset;
}
bool GetSmartphoneDataFilter() {
    return Loaded().dataFilter;
}
bool GetSmartphoneListviewNextPage() {
    return Loaded().listviewNextPage;
}
std::string GetSmartphoneDataTheme() {
    return Loaded().dataTheme;
}
std::string GetSmartphoneDataTransition() {
    return Loaded().dataTransition;
}
std::string GetSmartphoneDataRole() {
    return Loaded().dataRole;
}
std::string GetSmartphoneListviewTag() {
    return Loaded().listview;
}
std::string GetSmartphoneFooter() {
    return Loaded().footer;
}
std::string GetSmartphoneDatetimeType() {
    return Loaded().datetimeType;
}
std::string GetSmartphoneHeadLinks() {
    return Loaded().headLinks;
}
std::string GetSmartphoneListviewOption() {
    return {};
}
std::string GetSmartphoneCollapsibleOption() {
    return Loaded().collapsibleOption;
}

}  // namespace web

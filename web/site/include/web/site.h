#pragma once
// The pages of a published web project that belong to the site itself: the
// frame set or single menu page, the frame pages with the menu, the style
// sheets, the style references of every page's head and the JSP error page.
// Each generator is a function of a snapshot of the document (`SiteState`)
// and returns UTF-8 text; the writer of the site turns it into CP932.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "com/types.h"

namespace web::site {

// Code kinds handed down from the generating members.
inline constexpr long kTypeHtml = 0;  // local preview: links are file URLs
inline constexpr long kTypeAsp = 1;
inline constexpr long kTypeJsp = 2;

// Site page ids: the frame set (or the single menu page), then the frame
// pages in order.
inline constexpr long kSiteFrameSet = -1;
inline constexpr long kSiteFirstFrame = -2;
inline constexpr long kSiteSecondFrame = -3;
inline constexpr long kSiteThirdFrame = -4;

// FramePatternEnum.
inline constexpr long kPatternSimple = 0;
inline constexpr long kPatternContents = 1;
inline constexpr long kPatternHeader = 2;
inline constexpr long kPatternNest = 3;
inline constexpr long kPatternBannerContents = 4;
inline constexpr long kPatternIMode = 5;
inline constexpr long kPatternIModeTable = 6;
inline constexpr long kPatternJPhoneWeb = 7;
inline constexpr long kPatternNest2 = 8;
inline constexpr long kPatternSmartPhone = 9;

bool IsMobilePattern(long pattern);
bool IsIModePattern(long pattern);
bool IsJPhoneWebPattern(long pattern);
bool IsSmartPhonePattern(long pattern);

// PageType of a page the menu leads to.
inline constexpr long kPageLogon = 1;
inline constexpr long kPageCondition = 2;
inline constexpr long kPageResult = 3;

// The first child of a top-level page: where its menu entry leads.
struct MenuTarget {
    long id = 0;
    std::string workFilename;  // the page's work file (previews)
    std::string pathName;      // GetPathName with an empty folder (ASP)
    std::string fullPathName;  // GetFullPathName (JSP)
    long pageType = 0;
    bool newWindow = false;
};

// One top-level page. Header and footer are the page's Html markup as the
// user wrote it; the title is plain text.
struct MenuEntry {
    std::string title;
    std::string header;
    std::string footer;
    std::optional<MenuTarget> target;
};

// The document as the site's pages read it.
struct SiteState {
    std::string title;
    std::string frameHeader, frameContents, frameMain;
    long pattern = kPatternSimple;
    bool comboBox = false;
    bool useScript = false;
    bool useCss = false;
    // The Format: its Html's colours, picture, header and footer, its link
    // colours and its style block.
    OLE_COLOR backColor = 0, textColor = 0, link = 0, linked = 0;
    std::string backImage;
    std::string formatHeader, formatFooter;
    std::string formatStyle;
    // The outer CSS file names and the rules of the document's own styles.
    std::vector<std::string> outerCssFiles;
    std::vector<std::string> innerStyles;
    std::vector<MenuEntry> entries;
};

// A CSS file of the document: its import names and its rules, each written
// with the file's sub-folder.
struct CssFileText {
    std::vector<std::string> imports;
    std::vector<std::string> rules;
};

// Whether the menu is the drop-down list.
bool UsesDropDown(const SiteState& s);

std::string MakeDocumentHead(const SiteState& s, std::string_view extraHead);
std::string MakeBodyStart(const SiteState& s, long kind);
std::string MakeCommandLinks(const SiteState& s, long kind, bool sideBySide,
                             std::string_view servletPath, std::string_view jspPath);
std::string MakeCommandSelectForm(const SiteState& s, long kind, std::string_view servletPath,
                                  std::string_view jspPath);
// The address of a menu entry's target page for the code kind.
std::string MakeEntryAddress(const MenuTarget& t, long kind, std::string_view jspPath);

// The page of a site page id (negative) by the layout; the empty text for
// an id the layout does not have.
std::string GenerateSite(const SiteState& s, long id, long kind, std::string_view servletPath,
                         std::string_view jspPath);
std::string GenerateSimpleSite(const SiteState& s, long id, long kind, std::string_view servletPath,
                               std::string_view jspPath);
std::string GenerateContentsSite(const SiteState& s, long id, long kind,
                                 std::string_view servletPath, std::string_view jspPath);
std::string GenerateHeaderSite(const SiteState& s, long id, long kind, std::string_view servletPath,
                               std::string_view jspPath);
std::string GenerateNestSite(const SiteState& s, long id, long kind, std::string_view servletPath,
                             std::string_view jspPath);
std::string GenerateBannerContentsSite(const SiteState& s, long id, long kind,
                                       std::string_view servletPath, std::string_view jspPath);
std::string GenerateNest2Site(const SiteState& s, long id, long kind, std::string_view servletPath,
                              std::string_view jspPath);
std::string GenerateSmartPhoneSite(const SiteState& s, long id, long kind,
                                   std::string_view servletPath, std::string_view jspPath);

std::string MakeCssImportLine(std::string_view name);
std::string MakeCssLinkLine(std::string_view name);
std::string GenerateOuterCssFile(const CssFileText& file);
std::string GenerateOuterCssFiles(const SiteState& s);
std::string GenerateInnerCssStyles(const SiteState& s);
std::string GenerateErrorJSP(const SiteState& s);

}  // namespace web::site

/*
 * Reads a web site document through its COM interfaces into plain structures. ReadSite takes the
 * document's settings, default format and CSS lists through ReadSettings, then builds one menu
 * entry per top page, in the order given. ReadCssFile renders one CSS file of the document into
 * its import names and rule texts. Every read goes through As, which yields an empty pointer when
 * an object is null or lacks the interface, and Text, which turns a BSTR getter into a string. A
 * part whose object lacks its interface is skipped.
 */
#include "web/siteread.h"

#include "com/bstr.h"
#include "web/css.h"
#include "web/html.h"
#include "web/page.h"
#include "web/webformat.h"

namespace web::site {

namespace {

template <class I>
ComPtr<I> As(IUnknown* p) {
    ComPtr<I> out;
    // A null p skips the query and returns an empty pointer.
    if (p) p->QueryInterface(I::kIid, out.put_void());
    return out;
}

template <class Get>
std::string Text(Get get) {
    BSTR value;
    get(&value);
    // The getter's return code is not looked at; the text is whatever the getter left in value.
    return value.str();
}

void ReadHtml(IDispatch* dispatch, std::string* header, std::string* footer) {
    ComPtr<IHtml> html = As<IHtml>(dispatch);
    // Without IHtml the header and footer stay as the caller had them.
    if (!html) return;
    *header = Text([&](BSTR* v) { return html->get_Header(v); });
    *footer = Text([&](BSTR* v) { return html->get_Footer(v); });
}

MenuEntry ReadEntry(IPage* page) {
    MenuEntry e;
    e.title = Text([&](BSTR* v) { return page->get_Title(v); });
    ComPtr<IDispatch> html;
    page->get_Html(html.put());
    ReadHtml(html.get(), &e.header, &e.footer);
    LONG id = 0;
    page->get_ID(&id);
    ComPtr<IDispatch> childDispatch;
    // The page's own ID picks its child item, and that child, not the page, supplies the link
    // target.
    page->GetChildItem(id, childDispatch.put());
    ComPtr<IPage> child = As<IPage>(childDispatch.get());
    // A page with no child yields an entry with title, header and footer but no target.
    if (!child) return e;
    MenuTarget t;
    LONG childId = 0, type = 0;
    VARIANT_BOOL newWindow = 0;
    child->get_ID(&childId);
    child->get_PageType(&type);
    child->get_NewWindow(&newWindow);
    t.id = childId;
    t.pageType = type;
    t.newWindow = newWindow != 0;
    t.workFilename = Text([&](BSTR* v) { return child->get_WorkFilename(v); });
    t.pathName = Text([&](BSTR* v) { return child->GetPathName(BSTR(""), v); });
    t.fullPathName = Text([&](BSTR* v) { return child->GetFullPathName(v); });
    e.target = std::move(t);
    return e;
}

// The document's own settings, Format and CSS lists.
SiteState ReadSettings(IQorWebFile* doc) {
    SiteState s;
    s.title = Text([&](BSTR* v) { return doc->get_Title(v); });
    s.frameHeader = Text([&](BSTR* v) { return doc->get_FrameHeader(v); });
    s.frameContents = Text([&](BSTR* v) { return doc->get_FrameContents(v); });
    s.frameMain = Text([&](BSTR* v) { return doc->get_FrameMain(v); });
    LONG pattern = 0, useCss = 0;
    VARIANT_BOOL comboBox = 0, useScript = 0;
    doc->get_FramePattern(&pattern);
    doc->get_ComboBoxStyle(&comboBox);
    doc->get_UseScript(&useScript);
    doc->get_UseCss(&useCss);
    s.pattern = pattern;
    s.comboBox = comboBox != 0;
    s.useScript = useScript != 0;
    s.useCss = useCss != 0;

    ComPtr<IDispatch> formatDispatch;
    doc->GetDefaultFormat(formatDispatch.put());
    // The hyperlink values, the style, the HTML colours, the image, the header and the footer are
    // read only when the default format answers IFormat.
    if (ComPtr<IFormat> format = As<IFormat>(formatDispatch.get())) {
        format->get_HyperLink(&s.link);
        format->get_HyperLinked(&s.linked);
        s.formatStyle = Text([&](BSTR* v) { return format->GetStyleHTML(nullptr, v); });
        ComPtr<IDispatch> htmlDispatch;
        format->get_HtmlFmt(htmlDispatch.put());
        if (ComPtr<IHtml> html = As<IHtml>(htmlDispatch.get())) {
            html->get_BackGndColor(&s.backColor);
            html->get_TextColor(&s.textColor);
            s.backImage = Text([&](BSTR* v) { return html->get_BackImage(v); });
        }
        // ReadHtml queries the same HtmlFmt object again and does nothing when it is not IHtml.
        ReadHtml(htmlDispatch.get(), &s.formatHeader, &s.formatFooter);
    }

    LONG count = 0;
    doc->get_OuterCssFileCount(&count);
    for (LONG i = 0; i < count; ++i) {
        s.outerCssFiles.push_back(Text([&](BSTR* v) { return doc->get_OuterCssFile(i, v); }));
    }
    // count is reused and now holds the number of inner CSS styles.
    doc->get_CssStyleCount(&count);
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IDispatch> d;
        doc->get_CssStyle(i, d.put());
        // Entries that are not ICssStyle are skipped, so innerStyles can be shorter than the
        // count.
        if (ComPtr<ICssStyle> style = As<ICssStyle>(d.get())) {
            s.innerStyles.push_back(
                Text([&](BSTR* v) { return style->GetStyleString(BSTR(""), v); }));
        }
    }

    return s;
}

}  // namespace

// Settings come first; entries then follow topPages one for one, in order.
SiteState ReadSite(IQorWebFile* doc, const std::vector<ComPtr<IPage>>& topPages) {
    SiteState s = ReadSettings(doc);
    s.entries.reserve(topPages.size());
    for (const ComPtr<IPage>& page : topPages) s.entries.push_back(ReadEntry(page.get()));
    return s;
}

std::optional<CssFileText> ReadCssFile(IQorWebFile* doc, LONG index) {
    LONG count = 0;
    doc->get_CssFileCount(&count);
    // An index outside 0..count-1 gives no result; with 3 files, index 3 returns nullopt.
    if (index < 0 || index >= count) return std::nullopt;
    ComPtr<IDispatch> d;
    doc->get_CssFile(index, d.put());
    ComPtr<ICssFile> file = As<ICssFile>(d.get());
    if (!file) return std::nullopt;
    CssFileText out;
    // Each rule is rendered with the file's own sub-folder, while the document's inner styles are
    // read with an empty one.
    const BSTR folder = Text([&](BSTR* v) { return file->get_SubFolder(v); });
    LONG imports = 0, styles = 0;
    file->get_ImportFileCount(&imports);
    for (LONG i = 0; i < imports; ++i) {
        out.imports.push_back(Text([&](BSTR* v) { return file->get_ImportFile(i, v); }));
    }
    file->get_CssStyleCount(&styles);
    for (LONG i = 0; i < styles; ++i) {
        ComPtr<IDispatch> sd;
        file->get_CssStyle(i, sd.put());
        if (ComPtr<ICssStyle> style = As<ICssStyle>(sd.get())) {
            out.rules.push_back(Text([&](BSTR* v) { return style->GetStyleString(folder, v); }));
        }
    }
    return out;
}

}  // namespace web::site

#pragma once
// Web projects built in memory for the site's tests: a layout, its frame
// files and top-level pages each leading to one child page.
#include <string>
#include <vector>

#include "com/classtable.h"
#include "commandfiles.h"
#include "testsupport/testing.h"
#include "web/css.h"
#include "web/guids.h"
#include "web/page.h"
#include "web/webfile.h"

namespace sitetest {

struct MenuPage {
    std::string title;
    std::string workFile;  // the child page's work file
    LONG pageType = 3;
    bool newWindow = false;
};

inline ComPtr<IPage> NewPage(const std::string& title) {
    ComPtr<IPage> page = coretest::Create<IPage>(CLSID_Page);
    page->put_Title(BSTR(title));
    return page;
}

// The command of every result page: ASP result pages read its columns.
inline const std::string& ResultCommandFile() {
    static testsupport::TempFolder folder;
    static const std::string path = [] {
        const std::string file = (folder / "sales.kqf").string();
        ComPtr<ICommandFile> made = runtimetest::NewFile(DB_ORACLE);
        runtimetest::AddCommand(made.get(), "売上", runtimetest::EmployeeColumns());
        runtimetest::Save(made.get(), file);
        return file;
    }();
    return path;
}

// A project of the layout with the frame files "h.htm", "c.htm", "m.htm"
// and one top-level page per entry; `childIds` gets the child pages' ids.
inline ComPtr<IQorWebFile> MakeProject(LONG pattern, const std::vector<MenuPage>& menu,
                                       std::vector<LONG>* childIds = nullptr) {
    ComPtr<IQorWebFile> doc = coretest::Create<IQorWebFile>(CLSID_QorWebFile);
    LONG done = 0;
    doc->NewDocument(kWebFileProject, &done);
    doc->put_Title(BSTR("売上メニュー"));
    doc->put_FramePattern(pattern);
    doc->put_FrameHeader(BSTR("h.htm"));
    doc->put_FrameContents(BSTR("c.htm"));
    doc->put_FrameMain(BSTR("m.htm"));
    for (const MenuPage& m : menu) {
        ComPtr<IPage> top = NewPage(m.title), child = NewPage(m.title + "の結果");
        LONG topId = 0, childId = 0;
        doc->AddItem(-1, top.get(), &topId);
        doc->AddItem(topId, child.get(), &childId);
        child->put_WorkFilename(BSTR(m.workFile));
        child->put_FileName(BSTR("p" + std::to_string(childId) + ".asp"));
        child->put_PageType(m.pageType);
        child->put_CommandFile(BSTR(ResultCommandFile()));
        child->put_CommandName(BSTR("売上"));
        child->put_NewWindow(m.newWindow ? -1 : 0);
        if (childIds) childIds->push_back(childId);
    }
    return doc;
}

// The first top-level page of a project: a menu page of the tree.
inline ComPtr<IPage> FirstTopPage(IQorWebFile* doc) {
    ComPtr<IDispatch> d;
    doc->GetRootItem(d.put());
    ComPtr<IPage> page;
    if (d) d->QueryInterface(IPage::kIid, page.put_void());
    return page;
}

inline ComPtr<ICssFile> AddCssFile(IQorWebFile* doc, const std::string& folder,
                                   const std::string& name) {
    ComPtr<ICssFile> file = coretest::Create<ICssFile>(CLSID_CssFile);
    file->put_SubFolder(BSTR(folder));
    file->put_FileName(BSTR(name));
    doc->AddCssFile(file.get());
    return file;
}

}  // namespace sitetest

#pragma once
// Helpers of the web document's tests: storages in memory holding a
// "Contents" stream and the sub-storages an object reads, pages built in
// memory, and late-bound calls by member name.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "com/classtable.h"
#include "frame/persist.h"
#include "storage/storage.h"
#include "testsupport/memstorage.h"
#include "testsupport/testing.h"
#include "web/counters.h"
#include "web/guids.h"
#include "web/html.h"
#include "web/page.h"

namespace doctest {

using coretest::I16;
using coretest::I32;
using coretest::Str;
using namespace std::string_literals;

template <class I>
ComPtr<I> New(REFCLSID clsid) {
    return coretest::Create<I>(clsid);
}

inline ComPtr<IPersistStorage> Persist(IUnknown* p) {
    return coretest::Persist(p);
}

using NodePtr = std::shared_ptr<memstg::Node>;

inline NodePtr Folder() {
    auto node = std::make_shared<memstg::Node>();
    node->isStorage = true;
    return node;
}

inline NodePtr Stream(std::string bytes) {
    auto node = std::make_shared<memstg::Node>();
    node->data = std::move(bytes);
    return node;
}

// What an object of class clsid writes into a fresh storage, as a node.
inline NodePtr Saved(IUnknown* obj) {
    NodePtr node = Folder();
    ComPtr<IStorage> stg = memstg::NewStorage(node);
    EXPECT_EQ(Persist(obj)->Save(stg.get(), TRUE), S_OK);
    return node;
}

// A default Html object's storage, as pages and Formats hold it.
inline NodePtr DefaultHtml() {
    return Saved(New<IHtml>(CLSID_Html).get());
}

// An Html object stored before 0x0107 has neither the version nor the
// image folder.
inline NodePtr OldHtml() {
    NodePtr html = DefaultHtml();
    std::string& bytes = html->kids["Contents"]->data;
    const std::size_t image = Str(nullptr).size(), folder = Str("Images").size();
    bytes = bytes.substr(2, image) + bytes.substr(2 + image + folder);
    return html;
}

inline std::string ContentsOf(const NodePtr& node) {
    auto it = node->kids.find("Contents");
    return it == node->kids.end() ? std::string("<none>") : it->second->data;
}

inline bool Dirty(IUnknown* obj) {
    return Persist(obj)->IsDirty() == S_OK;
}

// A page with a title, made by class.
inline ComPtr<IPage> NewPage(const char* title = "", LONG pageType = 0) {
    ComPtr<IPage> page = New<IPage>(CLSID_Page);
    page->put_Title(BSTR(title));
    page->put_PageType(pageType);
    return page;
}

inline std::string TitleOf(IDispatch* d) {
    ComPtr<IPage> page;
    if (!d || FAILED(d->QueryInterface(IPage::kIid, page.put_void()))) return "<none>";
    BSTR title;
    page->get_Title(&title);
    return title.str();
}

inline LONG IdOf(IUnknown* p) {
    ComPtr<IPage> page;
    if (!p || FAILED(p->QueryInterface(IPage::kIid, page.put_void()))) return 0;
    LONG id = 0;
    page->get_ID(&id);
    return id;
}

// Sets the process's page counter for a test and puts it back after.
struct PageCounter {
    LONG saved = web::g_lNextPageID.load();
    explicit PageCounter(LONG next) { web::g_lNextPageID = next; }
    ~PageCounter() { web::g_lNextPageID = saved; }
};

}  // namespace doctest

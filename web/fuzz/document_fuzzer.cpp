// Coverage-guided fuzzing of web documents through the document's members,
// as the control uses them: each input is a file on disk, asked what kind of
// file it is, opened, its tree walked; then saved into memory, loaded into a
// fresh document and saved again, which must give the same storage: a save
// never loses what was read.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "com/classtable.h"
#include "frame/persist.h"
#include "storage/storage.h"
#include "web/page.h"
#include "web/webfile.h"

namespace {

std::string g_path;

template <class I>
ComPtr<I> Query(IUnknown* p) {
    ComPtr<I> out;
    if (p) p->QueryInterface(I::kIid, out.put_void());
    return out;
}

// Every element of a storage, streams with their bytes, in name order.
void Dump(IStorage* stg, const std::string& prefix, std::map<std::string, std::string>* out) {
    ComPtr<IEnumSTATSTG> elements;
    if (FAILED(stg->EnumElements(0, nullptr, 0, elements.put()))) return;
    STATSTG st;
    ULONG got = 0;
    while (elements->Next(1, &st, &got) == S_OK && got == 1) {
        const std::string name = prefix + "/" + st.pwcsName;
        if (st.type == STGTY_STORAGE) {
            ComPtr<IStorage> child;
            if (SUCCEEDED(stg->OpenStorage(st.pwcsName.c_str(), nullptr,
                                           STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                           child.put()))) {
                (*out)[name] = "<storage>";
                Dump(child.get(), name, out);
            }
        } else {
            ComPtr<IStream> stream;
            if (SUCCEEDED(stg->OpenStream(st.pwcsName.c_str(), nullptr,
                                          STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.put()))) {
                std::string bytes(static_cast<std::size_t>(st.cbSize), '\0');
                ULONG read = 0;
                stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
                bytes.resize(read);
                (*out)[name] = bytes;
            }
        }
    }
}

// The document saved into memory, as elements; empty when the save fails.
std::map<std::string, std::string> Saved(IQorWebFile* doc, ComPtr<IStorage>* kept) {
    std::map<std::string, std::string> out;
    StgCreateInMemory(kept->put());
    if (FAILED(Query<IPersistStorage>(doc)->Save(kept->get(), TRUE))) return out;
    Dump(kept->get(), "", &out);
    return out;
}

// Walks the tree as the control's menu does: every top-level page and the
// chain of first children below it, with the counts a page answers.
void Walk(IQorWebFile* doc) {
    ComPtr<IDispatch> page;
    doc->GetRootItem(page.put());
    for (int top = 0; page && top < 100000; ++top) {
        ComPtr<IPage> p = Query<IPage>(page.get());
        LONG id = 0;
        p->get_ID(&id);
        ComPtr<IDispatch> child;
        doc->GetChildItem(id, child.put());
        for (int depth = 0; child && depth < 2000; ++depth) {
            ComPtr<IPage> c = Query<IPage>(child.get());
            LONG childId = 0, conditions = 0;
            c->get_ID(&childId);
            c->GetConditionNum(&conditions);
            BSTR option;
            c->get_ConnectOption(&option);
            ComPtr<IDispatch> next;
            c->GetChildItem(childId, next.put());
            child = next;
        }
        ComPtr<IDispatch> next;
        doc->GetNextSiblingItem(id, next.put());
        page = next;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* tmp = std::getenv("TMPDIR");
    const std::string folder = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm"
                               : tmp && *tmp                   ? tmp
                                                               : "/tmp";
    g_path = folder + "/document_fuzz." + std::to_string(::getpid()) + ".vmq";
    // No settings of the user's are read: the settings folders are empty.
    const std::string settings = folder + "/document_fuzz.settings";
    ::setenv("VANTOR_USER_CONFIG_DIR", settings.c_str(), 1);
    ::setenv("VANTOR_MACHINE_CONFIG_DIR", settings.c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    int fd = ::open(g_path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return 0;
    const bool written = ::write(fd, data, size) == static_cast<ssize_t>(size);
    ::close(fd);
    ComPtr<IQorWebFile> doc;
    if (written && SUCCEEDED(CoCreateInstance(CLSID_QorWebFile, &doc))) {
        const BSTR path(g_path);
        LONG answer = 0;
        doc->IsVantorMacro(path, &answer);
        doc->IsQorwebFile(path, &answer);
        doc->IsIncludeCommandFile(path, &answer);
        SHORT kind = 0;
        doc->GetFileDBKind(path, &kind);
        LONG opened = -1;
        doc->OpenDocument(path, TRUE, &opened);
        Walk(doc.get());
        if (opened == 0) {
            ComPtr<IStorage> first, second;
            const auto saved = Saved(doc.get(), &first);
            ComPtr<IQorWebFile> again;
            CoCreateInstance(CLSID_QorWebFile, &again);
            if (!saved.empty() && again &&
                SUCCEEDED(Query<IPersistStorage>(again.get())->Load(first.get()))) {
                if (Saved(again.get(), &second) != saved) {
                    std::fprintf(stderr, "broken: saved and loaded again, the document differs\n");
                    std::abort();
                }
            }
        }
        doc->Close();
    }
    doc = nullptr;
    ::unlink(g_path.c_str());
    return 0;
}

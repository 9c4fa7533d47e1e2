// The forms of a command file, read through the command model: the file is
// opened read-only and shared, and nothing connects.
#include "pageforms.h"

#include "com/classtable.h"
#include "core/commandfile.h"
#include "core/commandinfo.h"
#include "core/forminfo.h"
#include "core/formobject.h"
#include "frame/persist.h"
#include "storage/storage.h"

namespace web::document {

namespace {

// Opens a command file's compound storage read-only and loads it into a command-file component
// through IPersistStorage. It then walks from the named command to its data-entry or variable
// form, and copies the form's background image, its colour and the bitmap files of its picture
// elements into a PageFormLook. Every failure up to finding the form returns false; after that the
// getters' results are not consulted. Deny-none sharing means other opens of the file are not
// refused while it is read.
constexpr DWORD kFormFileMode = STGM_READ | STGM_SHARE_DENY_NONE | STGM_TRANSACTED;

// Gives an empty pointer for a null source or for an object lacking the interface, so callers test
// the result instead of an HRESULT.
template <class I>
ComPtr<I> AsInterface(IUnknown* p) {
    ComPtr<I> out;
    if (p) p->QueryInterface(I::kIid, out.put_void());
    return out;
}

}  // namespace

bool ReadPageForm(const BSTR& path, const BSTR& command, const BSTR& form, bool variableForm,
                  PageFormLook* out) {
    // Only path and form must be non-empty; the command name is passed on as given.
    if (path.empty() || form.empty()) return false;
    ComPtr<IStorage> root;
    if (FAILED(StgOpenStorage(path.c_str(), nullptr, kFormFileMode, nullptr, 0, root.put()))) {
        return false;
    }
    ComPtr<ICommandFile> file;
    if (FAILED(CoCreateInstance(CLSID_CommandFile, &file)) || !file) return false;
    ComPtr<IPersistStorage> persist = file.As<IPersistStorage>();
    if (!persist || FAILED(persist->Load(root.get()))) return false;
    ComPtr<IDispatch> commandDispatch;
    if (FAILED(file->GetCommand(command, commandDispatch.put()))) return false;
    ComPtr<ICommandInfo> info = AsInterface<ICommandInfo>(commandDispatch.get());
    if (!info) return false;
    ComPtr<IDispatch> formDispatch;
    HRESULT hr = variableForm ? info->GetVariableForm(form, formDispatch.put())
                              : info->GetForm(form, formDispatch.put());
    ComPtr<IFormInfo> found = AsInterface<IFormInfo>(formDispatch.get());
    // Both the query's result and the returned interface must hold, so a failing call that still
    // hands back an object is refused too.
    if (FAILED(hr) || !found) return false;
    // Once the form is found the function returns true, whatever these getters answer.
    found->get_BitmapFileName(&out->backImage);
    found->get_BackColor(&out->backColor);
    LONG count = 0;
    found->GetObjectNum(&count);
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IDispatch> element;
        found->GetObject(i, element.put());
        ComPtr<IFormObject> object = AsInterface<IFormObject>(element.get());
        SHORT type = Type_None;
        // Objects that aren't bitmaps, or whose type can't be read, are skipped, so pictures holds
        // only Type_Bmp elements in index order.
        if (!object || FAILED(object->get_Type(&type)) || type != Type_Bmp) continue;
        BSTR picture;
        object->get_BitmapFileName(&picture);
        out->pictures.push_back(std::move(picture));
    }
    return true;
}

}  // namespace web::document

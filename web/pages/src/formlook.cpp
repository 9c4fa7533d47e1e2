// The screen form of a page's command, read through a Command component of
// its own, as every generator that needs a definition reads it: made through
// the class table, given the page's command file and command, never
// connected.
#include "com/classtable.h"
#include "com/safearray.h"
#include "core/forminfo.h"
#include "web/guids.h"
#include "web/pagegen.h"
#include "web/runtime/command.h"

namespace webpages {

namespace {

constexpr VARIANT_BOOL kVisibleOnly = -1;

// A Command component with the page's command file and command.
HRESULT OpenCommand(const PageSpec& page, ComPtr<ICommand>* out, bool visibleOnly = true) {
    ComPtr<ICommand> command;
    HRESULT hr =
        CoCreateInstance(CLSID_Command, nullptr, CLSCTX_ALL, ICommand::kIid, command.put_void());
    if (FAILED(hr)) return hr;
    if (!command) return E_NOINTERFACE;
    if (FAILED(hr = command->put_CommandVisibleOnly(visibleOnly ? kVisibleOnly : 0))) return hr;
    if (FAILED(hr = command->put_CommandFile(BSTR(page.commandFile)))) return hr;
    if (FAILED(hr = command->put_CommandName(BSTR(page.commandName)))) return hr;
    *out = std::move(command);
    return S_OK;
}

// The elements of a one-dimensional array VARIANT; false when it holds none.
template <class T>
bool ArrayElements(const VARIANT& v, std::vector<T>* out) {
    if (!(v.vt & VT_ARRAY) || !v.parray || SafeArrayGetDim(v.parray) != 1) return false;
    LONG upper = -1;
    if (FAILED(SafeArrayGetUBound(v.parray, 1, &upper))) return false;
    for (LONG i = 0; i <= upper; ++i) {
        T element{};
        if (FAILED(SafeArrayGetElement(v.parray, &i, &element))) return false;
        out->push_back(std::move(element));
    }
    return true;
}

std::string TextOf(const VARIANT& v, bool* isText = nullptr) {
    if (isText) *isText = v.vt == VT_BSTR;
    return v.vt == VT_BSTR ? v.bstrVal.str() : std::string();
}

}  // namespace

HRESULT ReadColumnsByCommand(const PageSpec& page, bool visibleOnly, CommandColumns* columns) {
    ComPtr<ICommand> command;
    HRESULT hr = OpenCommand(page, &command, visibleOnly);
    if (FAILED(hr)) return hr;
    VARIANT real, names, sizes, defaults, variables;
    if (FAILED(hr = command->get_ColumnNameReal(-1, &real))) return hr;
    std::vector<VARIANT> realNames, captions, defaultValues;
    std::vector<LONG> lengths;
    if (!ArrayElements(real, &realNames)) return E_UNEXPECTED;
    columns->captionsRead =
        SUCCEEDED(command->get_ColumnName(-1, &names)) && ArrayElements(names, &captions);
    if (FAILED(hr = command->get_ColumnSize(-1, &sizes))) return hr;
    ArrayElements(sizes, &lengths);
    // Commands written as SQL have no defaults: their fields start empty.
    if (SUCCEEDED(command->get_Default(-1, &defaults))) ArrayElements(defaults, &defaultValues);
    for (std::size_t j = 0; j < realNames.size(); ++j) {
        CommandColumn c;
        c.realName = TextOf(realNames[j]);
        if (j < captions.size()) c.caption = TextOf(captions[j], &c.captionIsText);
        if (j < lengths.size()) c.size = lengths[j];
        if (j < defaultValues.size()) c.defaultValue = TextOf(defaultValues[j]);
        LONG id = -1;
        if (FAILED(hr = command->IndexToID(static_cast<LONG>(j), &id))) return hr;
        c.id = id;
        if (FAILED(hr = command->GetSelectValue(id, &c.selectValues))) return hr;
        if ((c.selectValues.vt & VT_ARRAY) && c.selectValues.parray &&
            SafeArrayGetDim(c.selectValues.parray) == 2) {
            LONG upper = -1;
            if (SUCCEEDED(SafeArrayGetUBound(c.selectValues.parray, 2, &upper))) {
                c.selectRows = upper + 1;
            }
        }
        columns->columns.push_back(std::move(c));
    }
    if (FAILED(hr = command->OpenVariable(BSTR(), BSTR(), &variables))) return hr;
    if ((variables.vt & VT_ARRAY) && variables.parray && SafeArrayGetDim(variables.parray) == 2) {
        LONG count = -1;
        if (FAILED(hr = SafeArrayGetUBound(variables.parray, 2, &count))) return hr;
        for (LONG i = 0; i <= count; ++i) {
            const LONG at[2] = {0, i};
            VARIANT id;
            if (FAILED(hr = SafeArrayGetElement(variables.parray, at, &id))) return hr;
            VARIANT asLong;
            if (FAILED(hr = VariantChangeType(&asLong, &id, 0, VT_I4))) return hr;
            columns->variableIds.push_back(asLong.lVal);
        }
    }
    return S_OK;
}

HRESULT ReadUserSqlByCommand(const PageSpec& page, bool* userSql) {
    ComPtr<ICommand> command;
    HRESULT hr = OpenCommand(page, &command);
    if (FAILED(hr)) return hr;
    VARIANT_BOOL answer = 0;
    if (FAILED(hr = command->IsUserGenerate(&answer))) return hr;
    *userSql = answer != 0;
    return S_OK;
}

HRESULT ReadFormLookByCommand(const PageSpec& page, bool variableForm, FormLook* look) {
    ComPtr<ICommand> command;
    HRESULT hr = OpenCommand(page, &command);
    if (FAILED(hr)) return hr;
    ComPtr<IDispatch> made;
    hr = variableForm
             ? command->GetVariableForminfoPtr(BSTR(page.commandName), BSTR(page.formName),
                                               made.put())
             : command->GetForminfoPtr(BSTR(page.commandName), BSTR(page.formName), made.put());
    if (FAILED(hr)) return hr;
    ComPtr<IFormInfo> form;
    if (made) made->QueryInterface(IFormInfo::kIid, form.put_void());
    // The page names a form its command does not have.
    if (!form) return E_FAIL;
    BSTR bitmap;
    if (FAILED(hr = form->get_BackColor(&look->backColor))) return hr;
    if (FAILED(hr = form->get_BitmapFileName(&bitmap))) return hr;
    look->bitmap = bitmap.str();
    return S_OK;
}

}  // namespace webpages

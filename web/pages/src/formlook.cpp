// The screen form of a page's command, read through a Command component of
// its own, as every generator that needs a definition reads it: made through
// the class table, given the page's command file and command, never
// connected.
#include "com/classtable.h"
#include "core/forminfo.h"
#include "web/guids.h"
#include "web/pagegen.h"
#include "web/runtime/command.h"

namespace webpages {

namespace {

constexpr VARIANT_BOOL kVisibleOnly = -1;

// A Command component with the page's command file and command.
HRESULT OpenCommand(const PageSpec& page, ComPtr<ICommand>* out) {
    ComPtr<ICommand> command;
    HRESULT hr =
        CoCreateInstance(CLSID_Command, nullptr, CLSCTX_ALL, ICommand::kIid, command.put_void());
    if (FAILED(hr)) return hr;
    if (!command) return E_NOINTERFACE;
    if (FAILED(hr = command->put_CommandVisibleOnly(kVisibleOnly))) return hr;
    if (FAILED(hr = command->put_CommandFile(BSTR(page.commandFile)))) return hr;
    if (FAILED(hr = command->put_CommandName(BSTR(page.commandName)))) return hr;
    *out = std::move(command);
    return S_OK;
}

}  // namespace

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

// The screen form of a page's command, read through a Command component of
// its own, as every generator that needs a definition reads it: made through
// the class table, given the page's command file and command, never
// connected.
#include <map>

#include "com/classtable.h"
#include "com/safearray.h"
#include "core/columninfo.h"
#include "core/commandinfo.h"
#include "core/forminfo.h"
#include "core/formobject.h"
#include "web/guids.h"
#include "web/markup.h"
#include "web/pagegen.h"
#include "web/runtime/command.h"

#include "commandopen.h"

namespace webpages {

namespace {

// VARIANT_TRUE: a VARIANT_BOOL is true as -1, with all bits set, not 1.
constexpr VARIANT_BOOL kVisibleOnly = -1;

}  // namespace

// Makes a new Command component through the class table, then gives it the visible-only flag, the
// command file and the command name, and never connects it. The output pointer is written only
// after every step succeeds; on any failure the HRESULT is returned and *out stays as it was.
HRESULT OpenCommand(const PageSpec& page, ComPtr<ICommand>* out, bool visibleOnly) {
    ComPtr<ICommand> command;
    HRESULT hr =
        CoCreateInstance(CLSID_Command, nullptr, CLSCTX_ALL, ICommand::kIid, command.put_void());
    if (FAILED(hr)) return hr;
    // A success with no interface pointer becomes E_NOINTERFACE, so callers can use the pointer
    // whenever the result succeeds.
    if (!command) return E_NOINTERFACE;
    if (FAILED(hr = command->put_CommandVisibleOnly(visibleOnly ? kVisibleOnly : 0))) return hr;
    if (FAILED(hr = command->put_CommandFile(BSTR(page.commandFile)))) return hr;
    if (FAILED(hr = command->put_CommandName(BSTR(page.commandName)))) return hr;
    *out = std::move(command);
    return S_OK;
}

namespace {

// The elements of a one-dimensional array VARIANT; false when it holds none.
template <class T>
bool ArrayElements(const VARIANT& v, std::vector<T>* out) {
    // Only a one-dimensional array counts. Elements are read by index from 0 up to the upper
    // bound, so an empty array, with upper bound -1, gives true and adds nothing. If an element
    // cannot be read, false is returned and the elements already appended stay in out.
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

// Anything but a BSTR, such as a null or a number, yields an empty string and sets isText to
// false. ReadColumnsByCommand stores that flag in captionIsText, and the list previews leave such
// captions out.
std::string TextOf(const VARIANT& v, bool* isText = nullptr) {
    if (isText) *isText = v.vt == VT_BSTR;
    return v.vt == VT_BSTR ? v.bstrVal.str() : std::string();
}

// What a column offers to choose from: its fixed select values and the
// command whose rows give choices at run time.
struct Choices {
    // The count that GetSelectValueNum gives for the column.
    LONG fixed = 0;
    // The name of the column's dynamic command; empty when it has none.
    std::string dynamic;
};

// The choices of every column by its ID, read in one pass over the command's
// columns: asking the component for a column's select values walks the
// displayed columns, so it is asked only for the columns that have any.
HRESULT ReadChoices(ICommand* command, std::map<long, Choices>* out) {
    // When the component gives no ICommandInfo, this returns S_OK with an empty map.
    // ReadColumnsByCommand then asks GetSelectValue for every column.
    ComPtr<IDispatch> made;
    HRESULT hr = command->GetCommandInfo(made.put());
    if (FAILED(hr)) return hr;
    ComPtr<ICommandInfo> info;
    if (made) made->QueryInterface(ICommandInfo::kIid, info.put_void());
    if (!info) return S_OK;
    LONG count = 0;
    if (FAILED(hr = info->GetColumnNum(0, &count))) return hr;
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IDispatch> d;
        if (FAILED(hr = info->GetColumn(i, 0, d.put()))) return hr;
        ComPtr<IColumnInfo> column;
        if (d) d->QueryInterface(IColumnInfo::kIid, column.put_void());
        // A column that is not an IColumnInfo is skipped, not treated as an error.
        if (!column) continue;
        ULONG id = 0;
        BSTR dynamic;
        Choices c;
        if (FAILED(hr = column->get_ID(&id))) return hr;
        if (FAILED(hr = column->get_DynamicCommand(&dynamic))) return hr;
        if (FAILED(hr = column->GetSelectValueNum(&c.fixed))) return hr;
        c.dynamic = dynamic.str();
        // emplace keeps the first entry read for an ID, so a later column with the same ID is
        // ignored.
        out->emplace(static_cast<long>(id), std::move(c));
    }
    return S_OK;
}

// A two-dimensional array's row count is the upper bound of its second dimension plus one. An
// upper bound of 4 gives 5 rows; anything that is not such an array gives 0.
long RowsOf(const VARIANT& v) {
    if (!(v.vt & VT_ARRAY) || !v.parray || SafeArrayGetDim(v.parray) != 2) return 0;
    LONG upper = -1;
    if (FAILED(SafeArrayGetUBound(v.parray, 2, &upper))) return 0;
    return upper + 1;
}

// The variable list of OpenVariable: [field][variable], field 0 the ID, 1
// the data type, 2 to 4 texts. False when its bounds cannot be read.
HRESULT ReadVariables(ICommand* command, CommandDefinition* out) {
    // Only some outcomes count as read. If OpenVariable fails, or the list has the wrong shape, or
    // its bounds can't be read, this returns S_OK with variablesRead false. An empty VARIANT is a
    // complete read with no variables. Failures while reading choices or dynamic commands are
    // returned as errors.
    VARIANT list;
    out->variablesRead = false;
    if (FAILED(command->OpenVariable(BSTR(), BSTR(), &list))) return S_OK;
    // An empty VARIANT means the command has no variables, and that is still a complete read.
    if (list.vt == VT_EMPTY) {
        out->variablesRead = true;
        return S_OK;
    }
    if (!(list.vt & VT_ARRAY) || !list.parray || SafeArrayGetDim(list.parray) != 2) return S_OK;
    // The second dimension runs over variables and the first over fields, so an upper bound of 2
    // in the second dimension means 3 variables.
    LONG variables = -1, fields = -1;
    if (FAILED(SafeArrayGetUBound(list.parray, 2, &variables)) ||
        FAILED(SafeArrayGetUBound(list.parray, 1, &fields))) {
        return S_OK;
    }
    ComPtr<ICommandInfo> info;
    ComPtr<IDispatch> made;
    if (SUCCEEDED(command->GetCommandInfo(made.put())) && made) {
        made->QueryInterface(ICommandInfo::kIid, info.put_void());
    }
    for (LONG i = 0; i <= variables; ++i) {
        ConditionVariable v;
        // A field beyond the first dimension's upper bound is never read. Its VARIANT is returned
        // as it was constructed, and TextOf turns it into an empty string.
        auto field = [&](LONG f) {
            VARIANT value;
            const LONG at[2] = {f, i};
            if (f <= fields) SafeArrayGetElement(list.parray, at, &value);
            return value;
        };
        VARIANT asLong;
        const VARIANT id = field(0);
        // If the ID can't be converted to VT_I4, v.id keeps its default, and that value is then
        // used to ask for choices and the dynamic command.
        if (SUCCEEDED(VariantChangeType(&asLong, &id, 0, VT_I4))) v.id = asLong.lVal;
        const VARIANT type = field(1);
        if (SUCCEEDED(VariantChangeType(&asLong, &type, 0, VT_I4))) v.dataType = asLong.lVal;
        v.name = TextOf(field(2));
        v.op = TextOf(field(3));
        v.value = TextOf(field(4));
        HRESULT hr = command->GetVariableSelectValue(v.id, &v.choices);
        if (FAILED(hr)) return hr;
        v.choiceRows = RowsOf(v.choices);
        // Without ICommandInfo, variables get no dynamic command. The ok flag is read but not
        // used.
        if (info) {
            BSTR dynamic;
            LONG ok = 0;
            if (FAILED(hr = info->GetVariableDynamicCommand(v.id, &dynamic, &ok))) return hr;
            v.dynamicCommand = dynamic.str();
        }
        out->variables.push_back(std::move(v));
    }
    out->variablesRead = true;
    return S_OK;
}

HRESULT ReadForm(ICommand* command, std::string_view commandName, const DefinitionRequest& what,
                 CommandDefinition* out) {
    // An empty form name reads nothing and leaves formFound as it was.
    if (what.formName.empty()) return S_OK;
    ComPtr<IDispatch> made;
    const BSTR name{std::string(commandName)}, form{what.formName};
    HRESULT hr = what.variableForm ? command->GetVariableForminfoPtr(name, form, made.put())
                                   : command->GetForminfoPtr(name, form, made.put());
    if (FAILED(hr)) return hr;
    ComPtr<IFormInfo> info;
    if (made) made->QueryInterface(IFormInfo::kIid, info.put_void());
    if (!info) return S_OK;
    // formFound becomes true once the form exists, even if reading its elements fails later.
    out->formFound = true;
    LONG count = 0;
    if (FAILED(hr = info->GetObjectNum(&count))) return hr;
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IDispatch> d;
        if (FAILED(hr = info->GetObject(i, d.put()))) return hr;
        ComPtr<IFormObject> object;
        if (d) d->QueryInterface(IFormObject::kIid, object.put_void());
        // Unlike a missing column info, an element that is not an IFormObject stops the whole
        // read.
        if (!object) return E_NOINTERFACE;
        FormElement e;
        ULONG id = 0;
        SHORT type = 0, order = 0, action = 0;
        LONG x = 0, y = 0, width = 0, height = 0, multiLine = 0, readOnly = 0;
        BSTR text, bitmap;
        // A braced list is evaluated left to right, so all twelve getters run before any result is
        // checked. The first failed HRESULT, in that order, is the one returned.
        for (HRESULT step : {object->get_ID(&id), object->get_Type(&type), object->get_Text(&text),
                             object->get_x(&x), object->get_y(&y), object->get_Width(&width),
                             object->get_Height(&height), object->get_BitmapFileName(&bitmap),
                             object->get_MultiLine(&multiLine), object->get_DrawOrder(&order),
                             object->get_ReadOnly(&readOnly), object->get_Action(&action)}) {
            if (FAILED(step)) return step;
        }
        e.id = static_cast<long>(id);
        e.type = type;
        e.text = text.str();
        e.bitmap = bitmap.str();
        e.x = x;
        e.y = y;
        e.width = width;
        e.height = height;
        e.multiLine = multiLine != 0;
        e.drawOrder = order;
        e.readOnly = readOnly != 0;
        e.action = action;
        // The element's style comes from the object itself, scaled by the requested logical
        // pixels.
        e.style = web::MakeFormObjectStyle(object.get(), what.logPixels);
        out->elements.push_back(std::move(e));
    }
    return S_OK;
}

}  // namespace

// A linear search that returns the first variable with the ID, or nullptr when none has it.
const ConditionVariable* CommandDefinition::Variable(long id) const {
    for (const ConditionVariable& v : variables) {
        if (v.id == id) return &v;
    }
    return nullptr;
}

// Variables are read before the form, so a failure reading variables returns before the form is
// looked at. A null or non-Command unknown gives E_NOINTERFACE.
HRESULT ReadDefinitionFrom(IUnknown* unknown, std::string_view commandName,
                           const DefinitionRequest& what, CommandDefinition* definition) {
    ComPtr<ICommand> command;
    if (unknown) unknown->QueryInterface(ICommand::kIid, command.put_void());
    if (!command) return E_NOINTERFACE;
    HRESULT hr = ReadVariables(command.get(), definition);
    if (FAILED(hr)) return hr;
    return ReadForm(command.get(), commandName, what, definition);
}

HRESULT ReadDefinitionByCommand(const PageSpec& page, const DefinitionRequest& what,
                                CommandDefinition* definition) {
    ComPtr<ICommand> command;
    HRESULT hr = OpenCommand(page, &command);
    if (FAILED(hr)) return hr;
    return ReadDefinitionFrom(command.get(), page.commandName, what, definition);
}

// The real names must come as a one-dimensional array, and they fix the column count. Captions,
// sizes, types and defaults are matched by position, and a missing entry leaves that field at its
// default. With 3 real names and 2 captions, the third column keeps an empty caption. The size
// call itself must succeed, but its array may be of any shape.
HRESULT ReadColumnsByCommand(const PageSpec& page, bool visibleOnly, CommandColumns* columns) {
    ComPtr<ICommand> command;
    HRESULT hr = OpenCommand(page, &command, visibleOnly);
    if (FAILED(hr)) return hr;
    VARIANT real, names, sizes, types, defaults, variables;
    if (FAILED(hr = command->get_ColumnNameReal(-1, &real))) return hr;
    std::vector<VARIANT> realNames, captions, typeValues, defaultValues;
    std::vector<LONG> lengths;
    // Without real names there are no columns to build, so this is an error rather than an empty
    // result.
    if (!ArrayElements(real, &realNames)) return E_UNEXPECTED;
    // When captions can't be read, captionsRead is false and the list previews show the error text
    // in place of a table.
    columns->captionsRead =
        SUCCEEDED(command->get_ColumnName(-1, &names)) && ArrayElements(names, &captions);
    if (FAILED(hr = command->get_ColumnSize(-1, &sizes))) return hr;
    // The result is ignored: if sizes is not a one-dimensional array, every column keeps its
    // default size.
    ArrayElements(sizes, &lengths);
    // A user-SQL command knows its types only once connected.
    if (SUCCEEDED(command->get_ColumnType(-1, &types))) ArrayElements(types, &typeValues);
    // Commands written as SQL have no defaults: their fields start empty.
    if (SUCCEEDED(command->get_Default(-1, &defaults))) ArrayElements(defaults, &defaultValues);
    std::map<long, Choices> choices;
    if (FAILED(hr = ReadChoices(command.get(), &choices))) return hr;
    for (std::size_t j = 0; j < realNames.size(); ++j) {
        CommandColumn c;
        c.realName = TextOf(realNames[j]);
        if (j < captions.size()) c.caption = TextOf(captions[j], &c.captionIsText);
        if (j < lengths.size()) c.size = lengths[j];
        VARIANT type;
        if (j < typeValues.size() &&
            SUCCEEDED(VariantChangeType(&type, &typeValues[j], 0, VT_I4))) {
            c.dataType = type.lVal;
        }
        if (j < defaultValues.size()) c.defaultValue = TextOf(defaultValues[j]);
        LONG id = -1;
        // Any failure to map a position to its ID aborts the whole read.
        if (FAILED(hr = command->IndexToID(static_cast<LONG>(j), &id))) return hr;
        c.id = id;
        const auto known = choices.find(id);
        if (known != choices.end()) c.dynamicCommand = known->second.dynamic;
        // A column known to have no fixed values and no dynamic command skips GetSelectValue, so
        // its selectRows stays at its default. A column missing from the map is still asked.
        if (known != choices.end() && known->second.fixed == 0 && c.dynamicCommand.empty()) {
            columns->columns.push_back(std::move(c));
            continue;
        }
        if (FAILED(hr = command->GetSelectValue(id, &c.selectValues))) return hr;
        if ((c.selectValues.vt & VT_ARRAY) && c.selectValues.parray &&
            SafeArrayGetDim(c.selectValues.parray) == 2) {
            LONG upper = -1;
            if (SUCCEEDED(SafeArrayGetUBound(c.selectValues.parray, 2, &upper))) {
                // Choices are counted like RowsOf counts them: an upper bound of 2 in the second
                // dimension gives 3.
                c.selectRows = upper + 1;
            }
        }
        columns->columns.push_back(std::move(c));
    }
    // Unlike ReadVariables, a failure to open or read the variable list here fails the whole
    // column read.
    if (FAILED(hr = command->OpenVariable(BSTR(), BSTR(), &variables))) return hr;
    if ((variables.vt & VT_ARRAY) && variables.parray && SafeArrayGetDim(variables.parray) == 2) {
        LONG count = -1;
        if (FAILED(hr = SafeArrayGetUBound(variables.parray, 2, &count))) return hr;
        for (LONG i = 0; i <= count; ++i) {
            // Field 0 of each variable is its ID.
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

// userSql is written only when the component answers; any nonzero VARIANT_BOOL counts as true.
HRESULT ReadUserSqlByCommand(const PageSpec& page, bool* userSql) {
    ComPtr<ICommand> command;
    HRESULT hr = OpenCommand(page, &command);
    if (FAILED(hr)) return hr;
    VARIANT_BOOL answer = 0;
    if (FAILED(hr = command->IsUserGenerate(&answer))) return hr;
    *userSql = answer != 0;
    return S_OK;
}

// The back colour is written into look before the bitmap is asked for, so a failure on the bitmap
// leaves the colour already set.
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

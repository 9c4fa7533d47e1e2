/*
 * Two fake COM objects for the condition form's tests. VariableCommand answers command-kind and
 * variable queries from its public maps and records every value and display text written to it by
 * ID. RowsData answers type queries with the code itself and a name built from it, and answers
 * every result request with the same rows, logging each request's command name and search text. A
 * test fills the public fields, hands the objects to the code under test, then reads values,
 * displays and runs. Every other interface member comes from the stub bases and is not
 * implemented.
 */
#pragma once
// A command with condition variables and a data object that runs dynamic
// commands, answering only what the condition form asks of them; the values
// written into the command and the searches run are kept for the tests.
#include <map>
#include <string>
#include <vector>

#include "com/safearray.h"
#include "com/unknown.h"
#include "core/commandinfo.h"
#include "core/vantordata.h"

namespace formtest {

// Stub base: the ICOMMANDINFO_MEMBERS list expands through FRAME_NOTIMPL_MEMBER, and the two
// dispatch methods return E_NOTIMPL, so only the members VariableCommand overrides give real
// answers.
struct CommandStubs : ICommandInfo {
    ICOMMANDINFO_MEMBERS(FRAME_NOTIMPL_MEMBER)
    HRESULT GetIDsOfNames(REFIID, const char* const*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }
};

// Public fields act as both input and log: tests fill kind and variables beforehand and read
// values and displays afterwards.
class VariableCommand final : public ComImpl<CommandStubs> {
  public:
    struct Variable {
        // Defaults for a variable the test declares without details: type 1, operator 0, empty
        // texts.
        SHORT type = 1;
        std::string item;
        SHORT op = 0;
        std::string def;
        std::string dynamic;
    };
    COMMAND_KIND kind = ZAN_COM_AUTO;
    std::map<LONG, Variable> variables;
    // SetVariableItem2 and SetVariableItemDisplay, by ID.
    std::map<LONG, std::string> values;
    std::map<LONG, std::string> displays;

    HRESULT get_CommandKind(COMMAND_KIND* p) override {
        *p = kind;
        return S_OK;
    }
    HRESULT GetVariableInfo(LONG id, SHORT* type, BSTR* item, SHORT* op, BSTR* def,
                            LONG* ok) override {
        // An unknown ID still returns S_OK, but with *ok set to 0 and the other outputs left
        // unwritten, so callers must check ok before reading them.
        auto it = variables.find(id);
        *ok = it != variables.end();
        if (!*ok) return S_OK;
        *type = it->second.type;
        *item = BSTR(it->second.item);
        *op = it->second.op;
        *def = BSTR(it->second.def);
        return S_OK;
    }
    HRESULT SetVariableItem2(LONG id, const BSTR& v, LONG* ok) override {
        // A second write to the same ID replaces the first, so only the last value is kept; *ok is
        // set to 1 for any ID, declared or not.
        values[id] = v.str();
        *ok = 1;
        return S_OK;
    }
    HRESULT SetVariableItemDisplay(LONG id, const BSTR& v, LONG* ok) override {
        displays[id] = v.str();
        *ok = 1;
        return S_OK;
    }
    // The IDs as the command model gives them: a vector of VT_UI4.
    HRESULT GetVariableIDs(VARIANT* out, LONG* count) override {
        // The IDs come out in ascending order because std::map iterates by key, and *count ends
        // equal to the number of variables.
        SAFEARRAY* a = SafeArrayCreateVector(VT_UI4, 0, static_cast<ULONG>(variables.size()));
        LONG i = 0;
        for (const auto& entry : variables) {
            ULONG id = static_cast<ULONG>(entry.first);
            SafeArrayPutElement(a, &i, &id);
            ++i;
        }
        out->vt = VT_ARRAY | VT_UI4;
        out->parray = a;
        *count = i;
        return S_OK;
    }
    HRESULT GetVariableSelectValueNum(LONG, LONG* n) override {
        *n = 0;
        return S_OK;
    }
    HRESULT GetVariableDynamicCommand(LONG id, BSTR* name, LONG* ok) override {
        // An undeclared ID gives an empty command name, but *ok is still 1.
        auto it = variables.find(id);
        *name = BSTR(it == variables.end() ? std::string() : it->second.dynamic);
        *ok = 1;
        return S_OK;
    }
};

// Same stub pattern as CommandStubs, for the data interface; RowsData overrides only the type and
// result calls.
struct DataStubs : IVantorData {
    IVANTORDATA_MEMBERS(FRAME_NOTIMPL_MEMBER)
    HRESULT GetIDsOfNames(REFIID, const char* const*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }
};

// Answers every dynamic command with the rows set, columns by rows.
class RowsData final : public ComImpl<DataStubs> {
  public:
    // Each row must have at least `columns` strings, because GetResultRows indexes every row from
    // 0 to columns - 1.
    std::vector<std::vector<std::string>> rows;
    int columns = 2;
    // "command|search text" of each run.
    std::vector<std::string> runs;

    // Type codes are their own classes, named "型<code>".
    HRESULT GetDataType(SHORT code, DATA_TYPE* out) override {
        *out = static_cast<DATA_TYPE>(code);
        // The type code is cast straight to DATA_TYPE, so code 3 answers type 3.
        return S_OK;
    }
    HRESULT GetTypeName(SHORT code, BSTR* out) override {
        *out = BSTR("型" + std::to_string(code));
        return S_OK;
    }
    HRESULT GetResultRows(const BSTR& name, const BSTR& search, LONG, VARIANT*, VARIANT* out,
                          LONG* count) override {
        // The third argument and the first VARIANT are ignored; the same rows answer every command
        // and search.
        runs.push_back(name.str() + "|" + search.str());
        // The first dimension is the column and the second the row, so with 2 columns and 3 rows
        // the array is 2 by 3, the cell for row 1, column 0 sits at {0, 1}, and *count is 3.
        SAFEARRAYBOUND bounds[2] = {{static_cast<ULONG>(columns), 0},
                                    {static_cast<ULONG>(rows.size()), 0}};
        SAFEARRAY* a = SafeArrayCreate(VT_VARIANT, 2, bounds);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            for (int c = 0; c < columns; ++c) {
                LONG at[2] = {c, static_cast<LONG>(r)};
                VARIANT v;
                v.vt = VT_BSTR;
                v.bstrVal = BSTR(rows[r][static_cast<std::size_t>(c)]);
                SafeArrayPutElement(a, at, &v);
            }
        }
        out->vt = VT_ARRAY | VT_VARIANT;
        out->parray = a;
        *count = static_cast<LONG>(rows.size());
        return S_OK;
    }
};

}  // namespace formtest

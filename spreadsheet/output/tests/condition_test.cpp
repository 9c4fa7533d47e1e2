// The variable-condition sheet written through a second helper of the
// control's books.
#include <gtest/gtest.h>

#include <map>

#include "com/safearray.h"
#include "com/unknown.h"
#include "core/commandinfo.h"
#include "outputfixture.h"

using outtest::CellMap;
using outtest::Rig;
using CellMapT = std::map<std::string, std::string>;

namespace {

// Base of the command double. GetIDsOfNames and Invoke answer E_NOTIMPL, so nothing can reach it
// by late binding, and VariableCommand overrides just the three variable queries the condition
// sheet uses.
struct CommandStubs : ICommandInfo {
    ICOMMANDINFO_MEMBERS(FRAME_NOTIMPL_MEMBER)
    HRESULT GetIDsOfNames(REFIID, const char* const*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }
};

// A command's variables: item, operator code and display text by id.
class VariableCommand final : public ComImpl<CommandStubs> {
  public:
    // One variable as the sheet shows it: the item name goes to column A, the operator code is
    // turned into text for column B, and the display text goes to column C.
    struct Variable {
        std::string item;
        SHORT op;
        std::string display;
    };
    // Keyed by variable id. std::map iterates in ascending id order, so the ids come out sorted
    // and the sheet's rows follow that order: ids 100 to 110 fill rows 1 to 11.
    std::map<LONG, Variable> variables;

    // Hands back every id as a zero-based one-dimensional VT_UI4 SAFEARRAY, with the count of ids
    // written. An empty map gives a zero-length array and a count of 0.
    HRESULT GetVariableIDs(VARIANT* out, LONG* count) override {
        SAFEARRAY* a = SafeArrayCreateVector(VT_UI4, 0, static_cast<ULONG>(variables.size()));
        LONG i = 0;
        for (const auto& entry : variables) {
            ULONG id = static_cast<ULONG>(entry.first);
            // SafeArrayPutElement takes the index by pointer. i serves as the index and, once the
            // loop ends, as the count.
            SafeArrayPutElement(a, &i, &id);
            ++i;
        }
        out->vt = VT_ARRAY | VT_UI4;
        out->parray = a;
        *count = i;
        return S_OK;
    }
    // at() throws std::out_of_range for an id that GetVariableIDs never listed. The type, the
    // empty default text and the ok flag are fixed, so only the item and the operator vary from
    // case to case.
    HRESULT GetVariableInfo(LONG id, SHORT* type, BSTR* item, SHORT* op, BSTR* def,
                            LONG* ok) override {
        const Variable& v = variables.at(id);
        *type = 1;
        *item = BSTR(v.item);
        *op = v.op;
        *def = BSTR("");
        *ok = 1;
        return S_OK;
    }
    HRESULT GetVariableItemDisplay(LONG id, BSTR* display) override {
        *display = BSTR(variables.at(id).display);
        return S_OK;
    }
};

// A Rig that also holds a VariableCommand. ConditionContext gives the command only for the name
// "C"; any other name gets an empty pointer, which stands for a missing command.
struct ConditionRig : Rig {
    ComPtr<VariableCommand> command = MakeComObject<VariableCommand>();
    ssout::OutputContext ConditionContext() {
        auto ctx = Context();
        // The lambda captures this, so the rig must outlive every context and output object built
        // from it.
        ctx.commandInfo = [this](const std::string& name) {
            return name == "C" ? ComPtr<ICommandInfo>(command.get()) : ComPtr<ICommandInfo>();
        };
        return ctx;
    }
};

}  // namespace

// Each operator code from 0 to 10 must show as texts[op]. Code 10 has empty text, and code 8 is
// the only variable with an empty display.
TEST(ConditionSheet, OneRowPerVariableWithItsOperatorAndValueAsText) {
    ConditionRig rig;
    const char* const texts[] = {"=",  "<>",  ">=",      ">",           "<=", "<",
                                 "=%", "<>%", "IS NULL", "IS NOT NULL", ""};
    for (SHORT op = 0; op <= 10; ++op) {
        // Ids are 100 + op. The display "0012" has a leading zero, so it only stays "0012" if the
        // cell is written as text and not as the number 12.
        rig.command->variables[100 + op] = {"項目" + std::to_string(op), op, op == 8 ? "" : "0012"};
    }
    // The output sheet is opened first, so the condition sheet is added after it as sheet index 1.
    ASSERT_TRUE(rig.excel.OpenSheet("出力"));
    ssout::CSheetOutput out(rig.ConditionContext());
    out.WriteConditionSheet("C", "条件");
    const wb::Workbook& book = *rig.books->ActiveBook();
    ASSERT_EQ(book.SheetCount(), 2);
    const wb::Worksheet& sheet = book.Sheet(1);
    EXPECT_EQ(sheet.Name(), "条件");
    for (int op = 0; op <= 10; ++op) {
        SCOPED_TRACE(op);
        // Find takes (column, row), both zero-based: column 0 holds the item, 1 the operator text
        // and 2 the display.
        EXPECT_EQ(sheet.Find(0, op)->text, "項目" + std::to_string(op));
        const wb::Cell* b = sheet.Find(1, op);
        // A missing cell counts as empty text, which covers code 10 with its empty operator text.
        EXPECT_EQ(b ? b->text : "", texts[op]);
        // The apostrophe keeps the display as text: 0012 stays 0012.
        const wb::Cell* c = sheet.Find(2, op);
        if (op == 8) {
            EXPECT_TRUE(!c || c->text.empty());
        } else {
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(c->type, wb::CellType::kText);
            EXPECT_EQ(c->text, "0012");
        }
    }
    // The output sheet is active again.
    EXPECT_EQ(book.ActiveSheet(), 0);
}

// An empty variable map (command "C") and an unknown command ("none") must both leave the sheet
// count at 2 and the output sheet empty. Sheet 1 is made active beforehand so that the active
// index shows whether the output sheet was activated again.
TEST(ConditionSheet, WithoutVariablesOrCommandNothingChanges) {
    ConditionRig rig;
    ASSERT_TRUE(rig.excel.OpenSheet("出力"));
    rig.books->ActiveBook()->AddSheet("他");
    rig.books->ActiveBook()->SetActiveSheet(1);
    for (const char* command : {"C", "none"}) {
        ssout::CSheetOutput out(rig.ConditionContext());
        out.WriteConditionSheet(command, "条件");
        EXPECT_EQ(rig.books->ActiveBook()->SheetCount(), 2);
        EXPECT_TRUE(CellMap(rig.Sheet(0)).empty());
        // No variables: not even the output sheet is activated again; a
        // missing command writes nothing but returns to the output sheet.
        EXPECT_EQ(rig.books->ActiveBook()->ActiveSheet(), command[0] == 'C' ? 1 : 0);
    }
}

// With an empty sheet name no sheet is added. Codes 0 and 3 show as "=" and ">", as in the texts
// table above.
TEST(ConditionSheet, WithoutASheetNameTheRowsGoIntoTheOutputSheetFromRowOne) {
    ConditionRig rig;
    rig.command->variables[1] = {"名前", 0, "山田"};
    rig.command->variables[2] = {"額", 3, "100"};
    ASSERT_TRUE(rig.excel.OpenSheet("出力"));
    ssout::CSheetOutput out(rig.ConditionContext());
    out.WriteConditionSheet("C", "");
    EXPECT_EQ(rig.books->ActiveBook()->SheetCount(), 1);
    EXPECT_EQ(CellMap(rig.Sheet(0)), (CellMapT{{"A1", "名前"},
                                               {"B1", "="},
                                               {"C1", "山田"},
                                               {"A2", "額"},
                                               {"B2", ">"},
                                               {"C2", "100"}}));
}

// The choices of an element: list editing, the dialog of one choice, the
// imports from a file and from a command (over a data object that keeps a
// stack of result sets, as the real one does), the command picker, and the
// select page read from and written to the items through the sheet.
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/commandfile.h"
#include "fakecommand.h"
#include "form/controls.h"
#include "form/formwnd.h"
#include "form/selectvalues.h"
#include "formhost.h"
#include "formtest.h"
#include "resultsets.h"
#include "shared/csvfile.h"
#include "shared/iteminfo.h"
#include "testsupport/tempfolder.h"
#include "ui/fakehost.h"
#include "ui/msgbox.h"

namespace {

// -- a data object running commands of a command file ---------------------------------

struct FileStubs : ICommandFile {
    // The macro supplies every other command-file member. The two dispatch entries answer
    // E_NOTIMPL, so these fakes are reached only through their typed methods.
    ICOMMANDFILE_MEMBERS(FRAME_NOTIMPL_MEMBER)
    HRESULT GetIDsOfNames(REFIID, const char* const*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }
};

// A command's result: its rows, column by column; failing ones answer the error.
struct Table {
    // rows hold one string per column. columns sets the width of the result set, fails makes
    // QuerySQL report the error, and kind is what GetCommandKind answers.
    std::vector<std::vector<std::string>> rows;
    int columns = 1;
    bool fails = false;
    SHORT kind = 0;
};

class TableFile final : public ComImpl<FileStubs> {
  public:
    // tables keep their order because GetCommandName reads them by position. names maps each
    // command pointer handed out back to its table's name, and made holds a reference to each
    // command so that lookup stays valid.
    std::vector<std::pair<std::string, Table>> tables;
    std::map<IDispatch*, std::string> names;
    std::vector<ComPtr<formtest::VariableCommand>> made;

    HRESULT GetCommandNum(LONG* n) override {
        *n = static_cast<LONG>(tables.size());
        return S_OK;
    }
    HRESULT GetCommandName(LONG i, BSTR* name) override {
        *name = BSTR(tables.at(static_cast<std::size_t>(i)).first);
        return S_OK;
    }
    HRESULT GetCommandKind(const BSTR& name, SHORT* kind) override {
        *kind = Find(name.str()) ? Find(name.str())->kind : 0;
        return S_OK;
    }
    HRESULT GetCommand(const BSTR& name, IDispatch** out) override {
        *out = nullptr;
        // An unknown name gives a null command with S_OK, so the caller must check the pointer.
        if (!Find(name.str())) return S_OK;
        ComPtr<formtest::VariableCommand> c(new formtest::VariableCommand());
        made.push_back(c);
        IDispatch* d = c.get();
        // This AddRef is the caller's reference on the out pointer; made keeps the fake's own.
        d->AddRef();
        names[d] = name.str();
        *out = d;
        return S_OK;
    }
    const Table* Find(const std::string& name) const {
        for (const auto& [n, t] : tables)
            if (n == name) return &t;
        return nullptr;
    }
};

// Imitates a data object with one current result set and a stack. PushQueryData parks the current
// set, QuerySQL replaces it with a new empty set, Fetch adds one row per call, and PopQueryData
// brings the parked set back. fetched and cancels count calls across imports, so tests can check
// where fetching stopped.
class StackData final : public ComImpl<formtest::DataStubs> {
  public:
    ComPtr<TableFile> file{new TableFile()};
    ComPtr<IQueryData> current;
    std::vector<ComPtr<IQueryData>> stack;
    std::string lastError;
    int fetched = 0;
    int cancels = 0;

    HRESULT GetCommandFile(IDispatch** out) override {
        IDispatch* d = file.get();
        d->AddRef();
        *out = d;
        return S_OK;
    }
    HRESULT QuerySQL(IDispatch* command, LONG, LONG fetch, LONG* ok) override {
        EXPECT_EQ(fetch, 0) << "the import fetches row by row";
        // A pointer this file did not hand out maps to an empty name through operator[], so it
        // normally finds no table and is treated as a failing command.
        const Table* t = file->Find(file->names[command]);
        *ok = 0;
        if (!t || t->fails) {
            lastError = "ORA-00942: 表またはビューが存在しません。";
            // Failure comes back as ok 0 with S_OK; the text waits for GetLastError.
            return S_OK;
        }
        std::vector<coretest::ResultColumn> cols(static_cast<std::size_t>(t->columns));
        for (int c = 0; c < t->columns; ++c) cols[static_cast<std::size_t>(c)].name = "C";
        // The new set replaces current outright, so a caller that wants the user's result back
        // must push it before querying.
        current = coretest::MakeResultSet(DB_NONE, cols);
        // Rows are not copied here. pending_ and next_ let Fetch add them one per call.
        pending_ = t;
        next_ = 0;
        *ok = 1;
        return S_OK;
    }
    HRESULT Fetch(LONG* code) override {
        // This also ends at once after a cancel or before any query, since pending_ is null then.
        if (!pending_ || next_ >= pending_->rows.size()) {
            *code = ZAN_END;
            return S_OK;
        }
        std::vector<BSTR> values;
        for (const std::string& v : pending_->rows[next_]) values.emplace_back(v);
        coretest::AddEditedRecord(current.get(), RECORD_NORMAL, values);
        ++next_;
        ++fetched;
        *code = ZAN_CONTINUE;
        return S_OK;
    }
    HRESULT CancelQuery(LONG* ok) override {
        ++cancels;
        // Clearing pending_ makes every later Fetch answer ZAN_END.
        pending_ = nullptr;
        *ok = 1;
        return S_OK;
    }
    HRESULT GetQueryData(IDispatch** out) override {
        *out = nullptr;
        if (!current) return S_OK;
        return current->QueryInterface(IDispatch::kIid, reinterpret_cast<void**>(out));
    }
    HRESULT PushQueryData(LONG* ok) override {
        *ok = current ? 1 : 0;
        if (current) stack.push_back(std::move(current));
        // current is null after every push, so a query that follows starts from an empty front.
        current = nullptr;
        return S_OK;
    }
    HRESULT PopQueryData(LONG* ok) override {
        *ok = stack.empty() ? 0 : 1;
        if (!stack.empty()) {
            current = std::move(stack.back());
            stack.pop_back();
        }
        return S_OK;
    }
    HRESULT ClearQueryData() override {
        current = nullptr;
        return S_OK;
    }
    HRESULT GetLastError(BSTR* text, LONG* code) override {
        *text = BSTR(lastError);
        *code = lastError.empty() ? 0 : 942;
        return S_OK;
    }

  private:
    const Table* pending_ = nullptr;
    std::size_t next_ = 0;
};

std::vector<std::vector<std::string>> Rows(const CSelectValueList& list) {
    std::vector<std::vector<std::string>> out;
    // Each row holds all its shown cells: text, state label and value.
    for (int i = 0; i < list.GetRowCount(); ++i) out.push_back(list.GetRowCells(i));
    return out;
}

std::vector<std::string> Texts(const CSelectValueList& list) {
    std::vector<std::string> out;
    // Only the first cell, the text, of each row.
    for (int i = 0; i < list.GetRowCount(); ++i) out.push_back(list.GetRowCells(i)[0]);
    return out;
}

using Cells = std::vector<std::vector<std::string>>;

// A one-column result set that serves as the user's shown result, which imports must put back.
ComPtr<IQueryData> OneColumn() {
    coretest::ResultColumn c;
    c.table = "T";
    c.name = "N";
    return coretest::MakeResultSet(DB_NONE, {c});
}

class SelectValueTest : public formtest::FormTest {
  protected:
    // The host factory and scripted boxes are installed before the window is created. host.canvas
    // and host.data are set afterwards, so the host reaches this window and the stack data object.
    void SetUp() override {
        FormTest::SetUp();
        ui::SetHostFactory(std::make_shared<ui::FakeHostFactory>());
        boxes = std::make_shared<ui::ScriptedMessageBoxes>();
        ui::SetMessageBoxBackend(boxes);
        wnd = std::make_unique<CFormWnd>(&host);
        host.canvas = wnd.get();
        ASSERT_TRUE(wnd->Create(WS_VISIBLE, CRect(0, 0, 800, 600), nullptr, 0));
        wnd->SetFormName("F");
        wnd->ResetUndo();
        host.data = ComPtr<IVantorData>(static_cast<IVantorData*>(data.get()));
    }
    void TearDown() override {
        wnd.reset();
        ui::SetMessageBoxBackend(nullptr);
        // Puts the import limit back to its default for the next test.
        SetSelectValueImportLimit(form::kDefaultImportLimit);
    }
    template <class T>
    T* Add(const std::string& name, CRect r, int itemIndex) {
        // The object list takes ownership. The raw pointer returned stays usable while the window
        // lives.
        auto e = std::make_unique<T>();
        e->SetName(name);
        e->SetRect(r);
        e->SetItemIndex(itemIndex);
        T* p = e.get();
        EXPECT_TRUE(wnd->GetObjectList().AddObject(std::move(e), wnd.get(), FALSE));
        return p;
    }
    void Select(std::initializer_list<CFeBaseObject*> elements) {
        CFeObjectList& list = wnd->GetObjectList();
        // Clearing first makes the selection exactly the given elements.
        list.ClearSelection(wnd.get());
        for (CFeBaseObject* e : elements) list.SelectObject(e, wnd.get(), TRUE, FALSE);
    }
    // A page over the selection as the sheet makes it, read and set up.
    std::unique_ptr<CPropSelectValuePage> Page(BOOL recordForm = TRUE) {
        auto page = std::make_unique<CPropSelectValuePage>(&wnd->GetObjectList().GetSelection(),
                                                           &host.items, &host.variables, data.get(),
                                                           recordForm);
        // The page reads its choices on OnSetActive, as when the sheet shows it.
        page->OnSetActive();
        return page;
    }
    std::string Shown() const {
        std::string out;
        // Each box text ends with ";", so expectations read "text;" and an empty string means no
        // box was shown.
        for (const ui::MessageBoxRequest& r : boxes->Shown()) out += r.text + ";";
        return out;
    }
    std::filesystem::path WriteFile(const std::string& name, const std::string& text) {
        const auto path = dir.path() / name;
        // Binary mode keeps the "\r\n" line ends exactly as written.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    testsupport::TempFolder dir;
    formtest::FakeFormHost host;
    ComPtr<StackData> data{new StackData()};
    std::unique_ptr<CFormWnd> wnd;
    std::shared_ptr<ui::ScriptedMessageBoxes> boxes;
};

// -- list editing ----------------------------------------------------------------------

class ListEditingTest : public SelectValueTest {
  protected:
    void SetUp() override {
        SelectValueTest::SetUp();
        // The item gets choices A, B and C with values 1, 2 and 3, and only B is on. The combo is
        // bound to it through item index 0.
        CItemInfo* item = host.AddItem(11, 1, "区分");
        item->GetSelectValues()->AddNew("A", "1", FALSE);
        item->GetSelectValues()->AddNew("B", "2", TRUE);
        item->GetSelectValues()->AddNew("C", "3", FALSE);
        Select({Add<CFeComboBox>("Combo1", CRect(0, 0, 100, 30), 0)});
        page = Page();
        ASSERT_FALSE(page->IsDisabled());
    }
    CSelectValueList& List() { return page->Editor().List(); }
    std::unique_ptr<CPropSelectValuePage> page;
};

TEST_F(ListEditingTest, MovesAtTheEdgesChangeAndMarkNothing) {
    const struct {
        int row;
        UINT button;
        const char* order;
        bool modified;
    } cases[] = {
        {0, form::kIdMoveTop, "ABC", false},   {0, form::kIdMoveUp, "ABC", false},
        {2, form::kIdMoveDown, "ABC", false},  {2, form::kIdMoveBottom, "ABC", false},
        {-1, form::kIdMoveDown, "ABC", false}, {2, form::kIdMoveTop, "CAB", true},
        {1, form::kIdMoveUp, "BAC", true},     {0, form::kIdMoveBottom, "BCA", true},
        {1, form::kIdMoveDown, "ACB", true},
    };
    for (const auto& c : cases) {
        // Each case refills the list and clears the modified mark, so every case starts from A, B,
        // C unmarked.
        page->Editor().List().Fill(page->GetChoices());
        page->MarkModified(FALSE);
        List().SelectRow(c.row);
        page->OnMove(c.button);
        std::string order;
        for (const std::string& t : Texts(List())) order += t;
        EXPECT_EQ(order, c.order) << c.row << " " << c.button;
        // A move that changes nothing, at an edge or with no row selected (-1), leaves the page
        // unmarked.
        EXPECT_EQ(page->IsModified() != FALSE, c.modified) << c.row << " " << c.button;
        // A moved row stays the one selected.
        if (c.modified) {
            // "ABC"[c.row] is the letter that started at the moved row.
            EXPECT_EQ(List().GetRowCells(List().GetFirstSelected())[0],
                      std::string(1, "ABC"[c.row]));
        }
    }
}

TEST_F(ListEditingTest, DeleteSelectStateAndAdd) {
    // Rows 0 and 2 go together, the last first, so the middle one is left.
    List().SetSelectedRows({0, 2});
    page->OnDelete();
    // B keeps はい, the on label.
    EXPECT_EQ(Rows(List()), (Cells{{"B", "はい", "2"}}));
    page->OnDelete();  // nothing selected
    EXPECT_EQ(List().GetRowCount(), 1);

    List().Fill(page->GetChoices());
    List().SelectRow(2);
    // Turning C on turns B, the row that was on, off, so only C is on.
    page->OnSelectState();
    EXPECT_EQ(Rows(List()),
              (Cells{{"A", "いいえ", "1"}, {"B", "いいえ", "2"}, {"C", "はい", "3"}}));

    // The add dialog stays open and hands over each choice; "オン" clears the others.
    CSelectDlg add = page->MakeAddDialog();
    EXPECT_EQ(add.GetTitle(), "選択肢の追加");
    EXPECT_EQ(add.GetOkText(), "追加(&A)");
    EXPECT_EQ(add.GetCancelText(), "閉じる");
    add.OnTextChanged("D");
    add.OnStateChanged(0);
    // OnOK answers FALSE to keep the dialog open, yet each press has already added its row.
    EXPECT_FALSE(add.OnOK());
    add.OnTextChanged("E");
    EXPECT_FALSE(add.OnOK());
    // D came with state 0, on, which turned C off. With the value box off, each value copies its
    // text.
    EXPECT_EQ(Rows(List()), (Cells{{"A", "いいえ", "1"},
                                   {"B", "いいえ", "2"},
                                   {"C", "いいえ", "3"},
                                   {"D", "はい", "D"},
                                   {"E", "いいえ", "E"}}));
    EXPECT_TRUE(add.GetText().empty());
    // After each add the text is emptied and the state goes back to index 1, off.
    EXPECT_EQ(add.GetStateIndex(), 1);

    // Change mode rewrites the first selected row; a chosen state clears the rest.
    List().SelectRow(0);
    auto change = page->Editor().MakeChangeDialog();
    ASSERT_TRUE(change);
    EXPECT_EQ(change->GetTitle(), "選択肢の変更");
    EXPECT_TRUE(change->IsValueChecked());
    change->OnStateChanged(0);
    ASSERT_TRUE(change->OnOK());
    // OnChanged writes the dialog back to the first selected row. State 0 turns A on and turns off
    // D, which was on before.
    page->OnChanged(*change);
    EXPECT_EQ(List().GetRowCells(0), (std::vector<std::string>{"A", "はい", "1"}));
    EXPECT_EQ(List().GetRowCells(3)[1], "いいえ");
    EXPECT_TRUE(page->IsModified());
}

TEST_F(ListEditingTest, TheValueMirrorsTheTextUntilItsBoxIsOn) {
    // While the value box is off the value follows the text. Turning the box on shows the last
    // value typed into it, or the text if none was typed.
    CSelectDlg dlg(TRUE, TRUE, nullptr);
    dlg.OnTextChanged("東京");
    EXPECT_EQ(dlg.GetValue(), "東京");
    EXPECT_FALSE(dlg.IsValueEnabled());
    dlg.OnValueBoxClicked(TRUE);  // nothing remembered: the text
    EXPECT_EQ(dlg.GetValue(), "東京");
    dlg.OnValueChanged("13");
    dlg.OnTextChanged("東京都");
    EXPECT_EQ(dlg.GetValue(), "13");
    dlg.OnValueBoxClicked(FALSE);
    EXPECT_EQ(dlg.GetValue(), "東京都");
    dlg.OnValueBoxClicked(TRUE);  // the remembered value comes back
    EXPECT_EQ(dlg.GetValue(), "13");
}

TEST_F(ListEditingTest, BlanksAreRefusedUnlessAllowed) {
    const struct {
        BOOL allow, box;
        const char* text;
        const char* value;
        BOOL closes;
        UINT focus;
    } cases[] = {
        {FALSE, FALSE, "", "", FALSE, form::kIdChoiceText},
        {FALSE, TRUE, "A", "", FALSE, form::kIdChoiceValue},
        {FALSE, TRUE, "", "1", TRUE, 0},
        {TRUE, FALSE, "", "", TRUE, 0},
    };
    // Each case starts from the choice X/9, so only the typed text and value decide. Blank text is
    // refused unless a value is given or blanks are allowed, and a blank value is refused while
    // its box is on. Focus goes to the refused field and is 0 when the dialog closes.
    for (const auto& c : cases) {
        boxes->Clear();
        CSelectDlg dlg(FALSE, c.allow, nullptr);
        CSelectValue start;
        start.Set("X", "9", FALSE);
        dlg.SetSelectValue(start);
        dlg.OnValueBoxClicked(c.box);
        dlg.OnTextChanged(c.text);
        // With the box off the value follows the text, so it is not typed.
        if (c.box) dlg.OnValueChanged(c.value);
        EXPECT_EQ(dlg.OnOK(), c.closes) << c.text << "/" << c.value;
        EXPECT_EQ(dlg.GetFocusId(), c.focus);
        EXPECT_EQ(Shown(), c.closes ? "" : "空白値は指定出来ません。;");
    }
}

// -- imports ---------------------------------------------------------------------------

TEST_F(ListEditingTest, FileImportsCountTheLimitAfterTheHeader) {
    std::string comma, tab;
    // Ten rows, 名1,1 to 名10,10, written once with commas and once with tabs.
    for (int i = 1; i <= 10; ++i) {
        comma += "名" + std::to_string(i) + "," + std::to_string(i) + "\r\n";
        tab += "名" + std::to_string(i) + "\t" + std::to_string(i) + "\r\n";
    }
    const auto commaFile = WriteFile("c.csv", comma);
    const auto tabFile = WriteFile("t.csv", tab);
    const struct {
        int limit;
        BOOL tab, header;
        int rows;
        const char* first;
    } cases[] = {
        {3, FALSE, FALSE, 3, "名1"},  {3, FALSE, TRUE, 3, "名2"},    {3, TRUE, TRUE, 3, "名2"},
        {0, FALSE, FALSE, 10, "名1"}, {100, TRUE, FALSE, 10, "名1"},
    };
    // The limit counts data rows after a skipped header, so 3 with a header gives 名2 to 名4. For a
    // file, 0 means no limit. Each import replaces the list and marks the page.
    for (const auto& c : cases) {
        page->MarkModified(FALSE);
        page->OnLimitChanged(c.limit);
        page->OnImportFile((c.tab ? tabFile : commaFile).string(), c.tab, c.header);
        ASSERT_EQ(List().GetRowCount(), c.rows) << c.limit << c.tab << c.header;
        EXPECT_EQ(List().GetRowCells(0),
                  (std::vector<std::string>{c.first, "いいえ", std::string(c.first + 3)}));
        EXPECT_TRUE(page->IsModified());
    }
    // A file that cannot be read says why and leaves the list.
    page->OnImportFile((dir.path() / "missing.csv").string(), FALSE, FALSE);
    // 10 is what the last case loaded.
    EXPECT_EQ(List().GetRowCount(), 10);
    EXPECT_FALSE(boxes->Shown().empty());
}

TEST_F(ListEditingTest, CommandImportsTrimOnThePageOnlyAndKeepTheShownResult) {
    // Each table gives rows and then a column count. The spaces in the first row show where
    // trimming happens.
    data->file->tables = {
        {"一列", {{{" a "}, {"b"}, {"c"}}, 1}},
        {"二列", {{{" x ", " 1 "}, {"y", "2"}}, 2}},
    };
    // The user's result with an edit not yet saved.
    ComPtr<IQueryData> shown = OneColumn();
    // This edited record, still RECORD_UPDATE, must survive the imports below.
    coretest::AddEditedRecord(shown.get(), RECORD_UPDATE, {BSTR("編集中")}, {true});
    data->current = shown;

    CImportResultSetDlg picker(data.get());
    page->PrepareImportDialog(picker);
    picker.OnInitDialog();
    // The two entries are the two commands; 解除 is listed only when the page has a preset command.
    ASSERT_EQ(picker.GetEntries().size(), 2u);  // no preset: no "解除"
    picker.Select(0);
    EXPECT_EQ(picker.GetOkText(), "インポート");
    ASSERT_TRUE(picker.OnOK());
    page->OnImportCommand(picker);
    // The page trims each cell, and a one-column result copies the text into the value.
    EXPECT_EQ(Rows(List()),
              (Cells{{"a", "いいえ", "a"}, {"b", "いいえ", "b"}, {"c", "いいえ", "c"}}));
    picker.Select(1);
    ASSERT_TRUE(picker.OnOK());
    page->OnImportCommand(picker);
    // With two columns the second becomes the value, and an import sets no run-time command.
    EXPECT_EQ(Rows(List()), (Cells{{"x", "いいえ", "1"}, {"y", "いいえ", "2"}}));
    EXPECT_FALSE(page->HasDynamic());

    // The dialog keeps the texts as they came and a single column gives no value.
    CSelectValueDlg dlg(data.get());
    dlg.OnInitDialog();
    CImportResultSetDlg own(data.get());
    own.OnInitDialog();
    own.Select(0);
    ASSERT_TRUE(own.OnOK());
    dlg.OnImportCommand(own);
    EXPECT_EQ(Rows(dlg.Editor().List()),
              (Cells{{" a ", "いいえ", ""}, {"b", "いいえ", ""}, {"c", "いいえ", ""}}));
    own.Select(1);
    ASSERT_TRUE(own.OnOK());
    dlg.OnImportCommand(own);
    EXPECT_EQ(Rows(dlg.Editor().List()), (Cells{{" x ", "いいえ", " 1 "}, {"y", "いいえ", "2"}}));

    // The user's result is back after each, its edit intact.
    EXPECT_EQ(data->current, shown);
    EXPECT_TRUE(data->stack.empty());
    RECORD_KIND kind = RECORD_NORMAL;
    BSTR cell;
    shown->GetRecordColumnIndex(0, 0, &kind, &cell);
    EXPECT_EQ(cell.str(), "編集中");
    EXPECT_EQ(kind, RECORD_UPDATE);
}

TEST_F(ListEditingTest, CommandImportsStopAtTheLimit) {
    Table big{{}, 2};
    for (int i = 0; i < 50; ++i) big.rows.push_back({"t" + std::to_string(i), std::to_string(i)});
    data->file->tables = {{"大", big}};
    const struct {
        int limit;
        int rows;
    } cases[] = {{0, 0}, {3, 3}, {50, 50}, {1000, 50}};
    for (const auto& c : cases) {
        data->fetched = 0;
        page->OnLimitChanged(c.limit);
        CImportResultSetDlg picker(data.get());
        picker.OnInitDialog();
        picker.Select(0);
        ASSERT_TRUE(picker.OnOK());
        page->OnImportCommand(picker);
        EXPECT_EQ(List().GetRowCount(), c.rows) << c.limit;
        // fetched equals rows, so the import stops calling Fetch once it reaches the limit instead
        // of reading rows and dropping them.
        EXPECT_EQ(data->fetched, c.rows) << "rows past the limit are not fetched";
    }
    // Without a result to keep, none is left behind.
    EXPECT_FALSE(data->current);
}

TEST_F(ListEditingTest, AFailingCommandShowsTheDataObjectsErrorAndKeepsTheChoices) {
    // This table fails, so QuerySQL answers ok 0 and records the error text.
    data->file->tables = {{"壊れ", {{}, 1, true}}};
    ComPtr<IQueryData> shown = OneColumn();
    data->current = shown;
    CImportResultSetDlg picker(data.get());
    picker.OnInitDialog();
    picker.Select(0);
    ASSERT_TRUE(picker.OnOK());
    page->OnImportCommand(picker);
    // The box shows the data object's own text from GetLastError.
    EXPECT_EQ(Shown(), "ORA-00942: 表またはビューが存在しません。;");
    EXPECT_EQ(Texts(List()), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(data->current, shown);
    EXPECT_TRUE(data->stack.empty());
}

// -- the picker and the dynamic command ------------------------------------------------

TEST_F(SelectValueTest, ThePickerPresetsClearsAndStoresOnlyTheNameAtRunTime) {
    // Alpha has kind 0 and 区分一覧 has kind 1. The item's preset 区分 is only the start of the latter's
    // name.
    data->file->tables = {{"Alpha", {{{"1"}}, 1, false, 0}}, {"区分一覧", {{{"z"}}, 1, false, 1}}};
    CItemInfo* item = host.AddItem(11, 1, "区分");
    item->SetDynamicCommand("区分");
    item->GetSelectValues()->AddNew("keep", "k");
    auto* combo = Add<CFeComboBox>("Combo1", CRect(0, 0, 100, 30), 0);
    Select({combo});
    auto page = Page();
    ASSERT_TRUE(page->HasDynamic());

    CImportResultSetDlg picker(data.get());
    page->PrepareImportDialog(picker);
    // With a preset, the picker starts in run-time mode and its OK reads 設定 instead of インポート.
    EXPECT_TRUE(picker.GetAtRunTime());
    EXPECT_EQ(picker.GetOkText(), "設定");
    picker.OnInitDialog();
    ASSERT_EQ(picker.GetEntries().size(), 3u);
    EXPECT_EQ(picker.GetEntries().back().name, "解除");
    // The preset selects the entry whose name begins with it, 区分一覧 at index 1.
    EXPECT_EQ(picker.GetSelection(), 1);  // begins with the name
    EXPECT_EQ(picker.GetEntries()[1].kind, 1);
    // "実行時に取得" stores the name and imports nothing.
    ASSERT_TRUE(picker.OnOK());
    page->OnImportCommand(picker);
    EXPECT_EQ(page->GetDynamicCommand(), "区分一覧");
    EXPECT_EQ(Texts(page->Editor().List()), (std::vector<std::string>{"keep"}));
    EXPECT_EQ(data->fetched, 0);
    // OnKillActive comes before Apply, as when a sheet leaves its page; Apply then writes the name
    // to the item.
    page->OnKillActive();
    page->Apply();
    EXPECT_EQ(item->GetDynamicCommand(), "区分一覧");

    // "解除" clears the command and the box; applied, the item has none.
    CImportResultSetDlg again(data.get());
    page->PrepareImportDialog(again);
    again.OnInitDialog();
    // The last entry is 解除.
    again.Select(static_cast<int>(again.GetEntries().size()) - 1);
    ASSERT_TRUE(again.OnOK());
    EXPECT_FALSE(again.GetAtRunTime());
    page->OnImportCommand(again);
    EXPECT_FALSE(page->HasDynamic());
    page->OnKillActive();
    page->Apply();
    EXPECT_EQ(item->GetDynamicCommand(), "");
    // Clearing the command leaves the item's one choice in place.
    EXPECT_EQ(item->GetSelectValues()->GetSize(), 1);

    // Without a selection OK does nothing.
    CImportResultSetDlg none(data.get());
    none.OnInitDialog();
    EXPECT_FALSE(none.OnOK());
}

TEST_F(SelectValueTest, ThePageIsDisabledForSeveralOrUnboundElements) {
    host.AddItem(11, 1, "区分");
    auto* list = Add<CFeListBox>("List1", CRect(0, 0, 100, 80), 0);
    auto* combo = Add<CFeComboBox>("Combo1", CRect(0, 100, 100, 130), 0);
    // Item index -1 is unbound, and 5 lies past the one item added.
    auto* unbound = Add<CFeEdit>("Edit1", CRect(0, 200, 100, 230), -1);
    auto* outside = Add<CFeCheckBox>("Check1", CRect(0, 300, 100, 330), 5);
    const struct {
        std::vector<CFeBaseObject*> selection;
        BOOL disabled;
    } cases[] = {{{list}, FALSE}, {{list, combo}, TRUE}, {{unbound}, TRUE}, {{outside}, TRUE}};
    for (const auto& c : cases) {
        CFeObjectList& objects = wnd->GetObjectList();
        objects.ClearSelection(wnd.get());
        for (CFeBaseObject* e : c.selection) objects.SelectObject(e, wnd.get(), TRUE, FALSE);
        auto page = Page();
        // The page is used for each of these selections; only its enabled state changes.
        EXPECT_TRUE(page->IsUsed());
        EXPECT_EQ(page->IsDisabled(), c.disabled);
        for (UINT id : {form::kIdChoiceList, form::kIdAddChoice, form::kIdImportChoices,
                        form::kIdChoiceLimit, form::kIdChoiceItemLabel})
            EXPECT_EQ(page->IsControlEnabled(id), !c.disabled) << id;
    }
}

TEST_F(SelectValueTest, TheSheetWritesTheChoicesOfTheBoundItemOrVariable) {
    CItemInfo* item = host.AddItem(11, 1, "区分");
    // With SetNull(FALSE) on the item the page refuses blanks; for the variable it allows them.
    item->SetNull(FALSE);
    CVariableInfo* variable = host.AddVariable(21, "地域");
    auto* combo = Add<CFeComboBox>("Combo1", CRect(0, 0, 100, 30), 0);
    for (BOOL record : {TRUE, FALSE}) {
        Select({combo});
        // A record form binds item index 0 to the item; otherwise index 0 binds to the variable
        // 地域.
        auto page = Page(record);
        EXPECT_EQ(page->GetItemName(), record ? "区分" : "地域");
        EXPECT_EQ(page->Editor().AllowsBlank(), record ? FALSE : TRUE);
        CSelectDlg add = page->MakeAddDialog();
        add.OnTextChanged(record ? "品" : "関東");
        add.OnOK();
        // OK has added the choice. Apply, after OnKillActive, writes it to the bound item or
        // variable.
        page->OnKillActive();
        page->Apply();
        const CSelectValueArray* written =
            record ? item->GetSelectValues() : variable->GetSelectValues();
        ASSERT_EQ(written->GetSize(), 1);
        EXPECT_EQ(written->GetAt(0)->GetText(), record ? "品" : "関東");
    }
    // An empty limit is refused on leaving.
    Select({combo});
    auto page = Page();
    // -1 is how an emptied field arrives. Focus goes back to the limit field.
    page->OnLimitChanged(-1);
    EXPECT_FALSE(page->OnKillActive());
    EXPECT_EQ(page->GetFocusId(), form::kIdChoiceLimit);
}

}  // namespace

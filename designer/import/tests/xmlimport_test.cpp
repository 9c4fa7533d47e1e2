// The XML wizard over the data object's field list of files written by
// hand, and XML imports into a real result set through the control.
#include <algorithm>
#include <fstream>
#include <functional>

#include "com/safearray.h"
#include "importtest.h"
#include "testsupport/tempfolder.h"
#include "ui/help.h"

namespace {

using designer::CXmlImportSheet;
using designer::XmlTree;
using designer::XmlTreeItem;
using designertest::CallLog;
using importtest::Records;

// Attributes, nesting, a wrapper "xml" and a schema beside the data.
constexpr const char* kShop =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<xml xmlns:s=\"uuid:schema\">\n"
    " <s:Schema id=\"S\"><s:ElementType name=\"row\"/></s:Schema>\n"
    " <shop name=\"本店\">\n"
    "  <item id=\"1\" kind=\"果物\"><name>りんご</name><price>120</price>"
    "<origin><city>青森</city></origin></item>\n"
    "  <item id=\"2\" kind=\"野菜\"><name>ねぎ</name><price>abc</price>"
    "<origin><city>深谷</city></origin></item>\n"
    " </shop>\n"
    "</xml>\n";

// The tree's items in pre-order, each as depth and text.
std::vector<std::string> Outline(const XmlTree& tree) {
    std::vector<std::string> out;
    if (tree.empty()) return out;
    std::vector<int> order{0};
    const std::vector<int> below = tree.Descendants(0);
    order.insert(order.end(), below.begin(), below.end());
    for (const int i : order) {
        int depth = 0;
        for (int p = tree.items[i].parent; p >= 0; p = tree.items[p].parent) ++depth;
        out.push_back(std::string(depth, '.') + tree.items[i].text + "#" +
                      std::to_string(tree.items[i].number));
    }
    return out;
}

int Find(const XmlTree& tree, const std::string& text, int nth = 0) {
    for (std::size_t i = 0; i < tree.items.size(); ++i) {
        if (tree.items[i].text == text && nth-- == 0) return static_cast<int>(i);
    }
    return -1;
}

class XmlFile : public ::testing::Test {
  protected:
    ComPtr<IDispatch> Open(const std::string& bytes) {
        const auto path = folder / "in.xml";
        testsupport::WriteFileBytes(path, bytes);
        ComPtr<IDispatch> element;
        data->OpenXML(BSTR(path.string()), element.put());
        return element;
    }
    // The first record's values for the fields, the record element given
    // by its number.
    std::vector<std::string> FirstRecord(LONG record, const std::vector<LONG>& fields,
                                         LONG* count) {
        VARIANT list;
        list.vt = VT_ARRAY | VT_I4;
        list.parray = SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(fields.size()));
        for (LONG i = 0; i < static_cast<LONG>(fields.size()); ++i) {
            SafeArrayPutElement(list.parray, &i, &fields[static_cast<std::size_t>(i)]);
        }
        data->SetXMLFieldList(record, list, count);
        VARIANT values;
        data->ReadXML(0, &values);
        std::vector<std::string> out;
        for (LONG i = 0; values.parray && i < static_cast<LONG>(fields.size()); ++i) {
            VARIANT v;
            SafeArrayGetElement(values.parray, &i, &v);
            out.push_back(v.bstrVal.str());
        }
        return out;
    }
    testsupport::TempFolder folder;
    ComPtr<IVantorData> data = coretest::Create<IVantorData>(CLSID_VantorData);
};

// The wizard numbers what the data object numbers: the values it reads for
// the numbers of the tree are those of the items the tree shows.
TEST_F(XmlFile, TreeNumbersAreTheFieldListPositions) {
    const XmlTree tree = designer::BuildXmlTree(Open(kShop).get());
    const std::vector<std::string> items = {
        "XMLの構成#0", ".shop#1",    "..name#2",    "..item#3",     "...id#4",    "...kind#5",
        "...name#6",   "...price#7", "...origin#8", "....city#9",   "..item#10",  "...id#11",
        "...kind#12",  "...name#13", "...price#14", "...origin#15", "....city#16"};
    EXPECT_EQ(Outline(tree), items);
    LONG count = 0;
    EXPECT_EQ(FirstRecord(3, {4, 5, 6, 7, 9}, &count),
              (std::vector<std::string>{"1", "果物", "りんご", "120", "青森"}));
    EXPECT_EQ(count, 2);
    // The shop as the record: its attribute and a nested element.
    EXPECT_EQ(FirstRecord(1, {2}, &count), (std::vector<std::string>{"本店"}));
    EXPECT_EQ(count, 1);
}

TEST_F(XmlFile, WithoutWrapperTheTopElementIsTheFirstItem) {
    const XmlTree tree = designer::BuildXmlTree(
        Open("<rows><r a=\"1\"><b>x</b></r><r a=\"2\"><b>y</b></r></rows>").get());
    EXPECT_EQ(Outline(tree), (std::vector<std::string>{"XMLの構成#0", ".rows#1", "..r#2", "...a#3",
                                                       "...b#4", "..r#5", "...a#6", "...b#7"}));
    LONG count = 0;
    EXPECT_EQ(FirstRecord(2, {4, 3}, &count), (std::vector<std::string>{"x", "1"}));
    EXPECT_EQ(count, 2);
}

class XmlWizard : public XmlFile {
  protected:
    XmlWizard() {
        ui::SetMessageBoxBackend(boxes);
        sheet.recordPage.element = Open(kShop);
        sheet.columnPage.columnNames = {"ID", "NAME", "QTY", "CODE"};
        sheet.OnInitDialog();
    }
    ~XmlWizard() override { ui::SetMessageBoxBackend(nullptr); }
    std::vector<LONG> Items() const { return sheet.columnPage.Mapping(); }
    std::shared_ptr<ui::ScriptedMessageBoxes> boxes = std::make_shared<ui::ScriptedMessageBoxes>();
    CXmlImportSheet sheet{nullptr};
    bool BackShown() const { return (sheet.GetWizardButtons() & PSWIZB_BACK) != 0; }
};

// The root and leaves cannot stand for a record.
TEST_F(XmlWizard, RootOrLeafIsRefused) {
    const XmlTree& tree = sheet.recordPage.tree;
    EXPECT_TRUE(sheet.recordPage.rootExpanded);
    EXPECT_FALSE(sheet.PressNext()) << "no selection";
    EXPECT_TRUE(boxes->Shown().empty());
    for (const int item : {0, Find(tree, "id"), Find(tree, "city")}) {
        SCOPED_TRACE(item);
        boxes->Clear();
        boxes->Answer(IDOK);
        sheet.recordPage.selection = item;
        EXPECT_FALSE(sheet.PressNext());
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        ASSERT_EQ(boxes->Shown().size(), 1u);
        EXPECT_EQ(boxes->Shown()[0].text, "この項目は、基準レコードに指定できません。");
        EXPECT_EQ(boxes->Shown()[0].type, MB_OK | MB_ICONINFORMATION);
    }
    EXPECT_FALSE(BackShown());
}

// Page 2 shows the record's items and assigns them in pre-order; coming
// back with the same record keeps what the user set, another record starts
// over.
TEST_F(XmlWizard, SecondPageAssignsAndKeepsPerRecord) {
    const XmlTree& tree = sheet.recordPage.tree;
    sheet.recordPage.selection = Find(tree, "item");
    ASSERT_TRUE(sheet.PressNext());
    EXPECT_EQ(sheet.recordPosition, 3);
    EXPECT_EQ(sheet.GetWizardButtons(), PSWIZB_BACK | PSWIZB_FINISH);
    // The record's items, same texts and numbers, under no root.
    std::vector<std::string> top;
    for (const XmlTreeItem& i : sheet.columnPage.tree.items) {
        if (i.parent == -1) top.push_back(i.text + "#" + std::to_string(i.number));
    }
    EXPECT_EQ(top, (std::vector<std::string>{"id#4", "kind#5", "name#6", "price#7", "origin#8"}));
    EXPECT_EQ(sheet.columnPage.tree.items.size(), 6u);
    EXPECT_EQ(Items(), (std::vector<LONG>{4, 5, 6, 7}));
    EXPECT_EQ(sheet.columnPage.rows[1].itemText, "kind");

    // The user moves "city" to QTY and releases CODE.
    const XmlTree& page2 = sheet.columnPage.tree;
    sheet.columnPage.treeSelection = Find(page2, "city");
    sheet.columnPage.rowSelection = 2;
    sheet.columnPage.Set();
    sheet.columnPage.rowSelection = 3;
    sheet.columnPage.Release();
    EXPECT_EQ(Items(), (std::vector<LONG>{4, 5, 9, -1}));
    // The automatic assignment fills what is free with what is unused.
    sheet.columnPage.AssignAll();
    EXPECT_EQ(Items(), (std::vector<LONG>{4, 5, 9, 6}));

    sheet.PressBack();
    EXPECT_FALSE(BackShown());
    ASSERT_TRUE(sheet.PressNext());
    EXPECT_EQ(Items(), (std::vector<LONG>{4, 5, 9, 6})) << "same record kept";

    sheet.PressBack();
    sheet.recordPage.selection = Find(tree, "origin");
    ASSERT_TRUE(sheet.PressNext());
    EXPECT_EQ(sheet.recordPosition, 8);
    // More columns than the record's items: the rest get none.
    EXPECT_EQ(Items(), (std::vector<LONG>{9, -1, -1, -1}));
    sheet.columnPage.ReleaseAll();
    EXPECT_EQ(Items(), (std::vector<LONG>{-1, -1, -1, -1}));
    EXPECT_TRUE(sheet.PressFinish());
    EXPECT_EQ(sheet.mapping, (std::vector<LONG>{-1, -1, -1, -1}));
}

// F1 opens the help of the page shown: 66063 for the record, 66064 for
// the columns.
TEST_F(XmlWizard, HelpFollowsThePage) {
    testsupport::TempFolder pages;
    for (const char* page : {"66063.html", "66064.html"})
        std::ofstream(pages.path() / page) << "<p>";
    auto help = std::make_shared<ui::RecordingHelp>();
    ui::SetHelpBackend(help);
    ui::SetHelpFolder(pages.path().string());
    EXPECT_TRUE(sheet.GetActivePage()->OnHelpInfo(nullptr));
    sheet.recordPage.selection = Find(sheet.recordPage.tree, "item");
    ASSERT_TRUE(sheet.PressNext());
    EXPECT_TRUE(sheet.GetActivePage()->OnHelpInfo(nullptr));
    ui::SetHelpFolder("");
    ui::SetHelpBackend(nullptr);
    EXPECT_EQ(help->Opened(), (std::vector<std::string>{(pages.path() / "66063.html").string(),
                                                        (pages.path() / "66064.html").string()}));
}

struct XmlRig : importtest::Rig {
    XmlRig() { rig.data->xmlData = coretest::Create<IVantorData>(CLSID_VantorData); }
    // The wizard: the record element, then the columns as assigned, or
    // changed by the step.
    void Wizard(const char* record, std::function<void(CXmlImportSheet&)> columns = {}) {
        rig.dialogs.modelSteps.push_back([record, columns](designer::DialogModel& m) -> INT_PTR {
            auto& sheet = dynamic_cast<CXmlImportSheet&>(m);
            sheet.recordPage.selection = Find(sheet.recordPage.tree, record);
            if (!sheet.PressNext()) return IDCANCEL;
            if (columns) columns(sheet);
            return sheet.PressFinish() ? designer::kIdWizFinish : IDCANCEL;
        });
    }
};

class XmlImport : public ::testing::Test, protected XmlRig {};

// The second record fails at its second column (a NAME too long), which
// leaves its later columns unset; the third fails the NOT NULL check of
// CODE. "ignore" keeps a record with the warning mark, and with the box
// ticked holds for all. With messages off neither the question nor the
// report shows: every failing record is skipped and the counts stay as the
// last error text.
TEST_F(XmlImport, RecordsThroughTheWizardAsAnswered) {
    const std::string file =
        "<rows>"
        "<r><id>1</id><q>5</q><n>りんご</n><c>A</c></r>"
        "<r><id>2</id><q>6</q><n>" +
        std::string(21, 'x') +
        "</n><c>B</c></r>"
        "<r><id>3</id><q>7</q></r>"
        "</rows>";
    const importtest::AnsweredCase cases[] = {
        {"ignore, then skip",
         {{designer::kIdIgnore, false}, {IDYES, false}},
         {"1|りんご|5|A", "2||| (warning)"},
         "2 件のレコードをインポートしました。\n2 件のレコードでエラーが発生しました。"},
        {"ignore for all",
         {{designer::kIdIgnore, true}},
         {"1|りんご|5|A", "2||| (warning)", "3||7| (warning)"},
         "3 件のレコードをインポートしました。\n2 件のレコードでエラーが発生しました。"},
        {"cancel",
         {{IDCANCEL, false}},
         {"1|りんご|5|A"},
         "1 件のレコードをインポートしました。\n1 件のレコードでエラーが発生しました。"},
    };
    for (const importtest::AnsweredCase& c : cases) {
        SCOPED_TRACE(c.name);
        XmlRig r;
        // The columns ID, NAME, QTY, CODE take id, n, q, c.
        r.Wizard("r", [](CXmlImportSheet& s) {
            const XmlTree& t = s.columnPage.tree;
            const char* order[] = {"id", "n", "q", "c"};
            for (int row = 0; row < 4; ++row) {
                s.columnPage.rowSelection = row;
                s.columnPage.treeSelection = Find(t, order[row]);
                s.columnPage.Set();
            }
        });
        r.Answer(c.replies);
        r.KeepReport();
        EXPECT_EQ(r.Import(7, TRUE, r.File(file, "in.xml")), TRUE);
        r.ExpectAnswered(c);
        ASSERT_FALSE(r.prompts.empty());
        EXPECT_EQ(r.prompts[0],
                  "2 番目のレコードにエラーがあります。2 番目の列のデータが長すぎます。\n"
                  "エラーをスキップしますか？");
        const CallLog log = r.rig.Take();
        EXPECT_EQ(std::count(log.begin(), log.end(), "data.CloseXML()"), 1);
    }

    XmlRig quiet;
    quiet.ctrl().put_DispMessage(FALSE);
    quiet.Wizard("r", [](CXmlImportSheet& s) {
        const XmlTree& t = s.columnPage.tree;
        const char* order[] = {"id", "n", "q", "c"};
        for (int row = 0; row < 4; ++row) {
            s.columnPage.rowSelection = row;
            s.columnPage.treeSelection = Find(t, order[row]);
            s.columnPage.Set();
        }
    });
    EXPECT_EQ(quiet.Import(7, TRUE, quiet.File(file, "in.xml")), TRUE);
    // Only the wizard showed.
    EXPECT_EQ(quiet.Shown(), (std::vector<UINT>{designer::kIddXmlImport}));
    EXPECT_TRUE(quiet.prompts.empty());
    EXPECT_EQ(Records(quiet.result.get()), (std::vector<std::string>{"1|りんご|5|A"}));
    EXPECT_EQ(quiet.ctrl().lastErrorText(),
              "1 件のレコードをインポートしました。\n2 件のレコードでエラーが発生しました。");
}

// The text of a file that is no XML is shown only while messages are.
TEST_F(XmlImport, MalformedFileAnswersFalseWithItsText) {
    for (const LONG shown : {TRUE, FALSE}) {
        SCOPED_TRACE(shown);
        ctrl().put_DispMessage(shown);
        boxes->Clear();
        boxes->Answer(IDOK);
        EXPECT_EQ(Import(7, FALSE, File("<rows><r></rows>", "bad.xml")), FALSE);
        ASSERT_EQ(boxes->Shown().size(), shown ? 1u : 0u);
        if (shown) {
            EXPECT_EQ(ctrl().lastErrorText(), boxes->Shown()[0].text);
        }
        EXPECT_NE(ctrl().lastErrorText().find("line 1"), std::string::npos)
            << ctrl().lastErrorText();
        EXPECT_TRUE(rig.dialogs.shown.empty());
        EXPECT_EQ(Records(result.get()), (std::vector<std::string>{"|||"}));
    }
}

// A FIFO is not waited on and a device is not read without end: FALSE with
// the text, at once.
TEST_F(XmlImport, FifoAndDeviceAnswerFalseAtOnce) {
    ctrl().put_DispMessage(FALSE);
    for (const std::string& path : {Fifo("fifo.xml"), std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        boxes->Clear();
        boxes->Answer(IDOK);
        EXPECT_EQ(Import(7, FALSE, path), FALSE);
        EXPECT_NE(ctrl().lastErrorText().find("を開けません。"), std::string::npos)
            << ctrl().lastErrorText();
        EXPECT_TRUE(rig.dialogs.shown.empty());
        EXPECT_EQ(Records(result.get()), (std::vector<std::string>{"|||"}));
    }
}

TEST_F(XmlImport, WizardCancelledAddsNothing) {
    rig.dialogs.modelSteps.push_back([](designer::DialogModel&) -> INT_PTR { return IDCANCEL; });
    EXPECT_EQ(Import(7, FALSE, File("<rows><r><a>1</a></r></rows>", "in.xml")), TRUE);
    EXPECT_EQ(Records(result.get()), (std::vector<std::string>{"|||"}));
    const CallLog log = rig.Take();
    EXPECT_NE(std::find(log.begin(), log.end(), "data.CloseXML()"), log.end());
}

}  // namespace

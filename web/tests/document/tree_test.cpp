// The tree of pages: finding, inserting, adding, deleting, promoting and
// moving pages, on a page and on the document; the condition map, images,
// CSS lists and the settings that go down the tree.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "docfixture.h"
#include "web/css.h"
#include "web/webfile.h"
#include "web/webformat.h"

namespace {

using namespace doctest;

// The tree below a page as text: "title(child,child(...))".
std::string Shape(IPage* page) {
    // Tests the tree of pages kept by a page and by the document: finding, inserting, adding,
    // deleting, promoting and moving pages. For each change the tests check the id given, the
    // value the out parameter answers and which pages end up dirty. Shape renders a tree as nested
    // titles by walking GetChildItem and GetNextSiblingItem, so each case compares one string. The
    // Tree and DocTree fixtures build a fresh tree with known ids and save it, so dirty flags
    // start clear. Further tests cover copies, condition maps, image and CSS lists, settings
    // passed down the tree, frame patterns and the ASP scripting objects the document holds
    // between OnStartPage and OnEndPage.
    BSTR title;
    page->get_Title(&title);
    std::string out = title.str();
    LONG has = 0;
    // A page without children ends the recursion with just its title.
    page->ItemHasChildren(&has);
    if (!has) return out;
    out += "(";
    ComPtr<IDispatch> child;
    const LONG id = IdOf(page);
    // The first child is asked for by this page's own id, and each next sibling by the current
    // child's id, both through this page.
    page->GetChildItem(id, child.put());
    bool first = true;
    while (child) {
        if (!first) out += ",";
        first = false;
        ComPtr<IPage> c = child.As<IPage>();
        out += Shape(c.get());
        ComPtr<IDispatch> next;
        page->GetNextSiblingItem(IdOf(c.get()), next.put());
        child = next;
    }
    return out + ")";
}

// Top-level pages are listed separated by spaces, starting from GetRootItem and following the
// document's sibling links.
std::string Shape(IQorWebFile* doc) {
    std::string out;
    ComPtr<IDispatch> page;
    doc->GetRootItem(page.put());
    while (page) {
        if (!out.empty()) out += " ";
        ComPtr<IPage> p = page.As<IPage>();
        out += Shape(p.get());
        ComPtr<IDispatch> next;
        doc->GetNextSiblingItem(IdOf(p.get()), next.put());
        page = next;
    }
    return out;
}

// A: root with children B (with B1, B2) and C; ids from 1 in that order.
struct Tree {
    // The counter starts at 1, so A, B, B1, B2 and C take ids 1 to 5 in the order they are added.
    PageCounter counter{1};
    ComPtr<IPage> a = NewPage("A"), b = NewPage("B"), b1 = NewPage("B1"), b2 = NewPage("B2"),
                  c = NewPage("C");
    Tree() {
        LONG id = 0;
        // A takes id 1, and each AddItem names its parent's id: 1 for A, 2 for B.
        a->SetID(&id);
        a->AddItem(1, b.get(), &id);
        a->AddItem(2, b1.get(), &id);
        a->AddItem(2, b2.get(), &id);
        a->AddItem(1, c.get(), &id);
        // Each page is saved to its own storage, so every dirty flag starts clear and the cases
        // can tell which pages an action marks.
        Persist(a.get())->Save(memstg::NewStorage(Folder()).get(), TRUE);
        for (IPage* p : {b.get(), b1.get(), b2.get(), c.get()}) {
            Persist(p)->Save(memstg::NewStorage(Folder()).get(), TRUE);
        }
    }
};

TEST(PageTree, FindingPages) {
    Tree t;
    ASSERT_EQ(Shape(t.a.get()), "A(B(B1,B2),C)");
    struct Case {
        const char* member;
        LONG id;
        const char* found;
    };
    const Case cases[] = {
        {"GetItem", 4, "B2"},
        {"GetItem", 9, "<none>"},
        {"GetChildItem", 1, "B"},
        {"GetChildItem", 5, "<none>"},
        {"GetChildItem", 2, "B1"},
        {"GetNextSiblingItem", 3, "B2"},
        {"GetNextSiblingItem", 4, "<none>"},
        {"GetPrevSiblingItem", 5, "B"},
        {"GetPrevSiblingItem", 2, "<none>"},
        {"GetParentItem", 4, "B"},
        {"GetParentItem", 1, "<none>"},
    };
    const std::map<std::string, HRESULT (IPage::*)(LONG, IDispatch**)> members = {
        {"GetItem", &IPage::GetItem},
        {"GetChildItem", &IPage::GetChildItem},
        {"GetNextSiblingItem", &IPage::GetNextSiblingItem},
        {"GetPrevSiblingItem", &IPage::GetPrevSiblingItem},
        {"GetParentItem", &IPage::GetParentItem},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.member) + " " + std::to_string(c.id));
        ComPtr<IDispatch> found;
        EXPECT_EQ((t.a.get()->*members.at(c.member))(c.id, found.put()), S_OK);
        EXPECT_EQ(TitleOf(found.get()), c.found);
    }
    ComPtr<IDispatch> root;
    t.a->GetRootItem(root.put());
    // Asked of a page rather than the document, GetRootItem gives no page.
    EXPECT_FALSE(root);
}

TEST(PageTree, ChangingTheTree) {
    struct Case {
        const char* name;
        std::function<LONG(Tree&)> act;  // answers the member's out value
        LONG answer;
        const char* shape;
        // Which pages are dirty afterwards: A, B, C.
        bool aDirty, bDirty, cDirty;
    };
    const Case cases[] = {
        {"InsertItem before a grandchild renumbers the new subtree",
         [](Tree& t) {
             ComPtr<IPage> n = NewPage("N");
             LONG id = 0;
             ComPtr<IPage> n1 = NewPage("N1"), n2 = NewPage("N2");
             n->AddItem(0, n1.get(), &id);
             n->AddItem(0, n2.get(), &id);
             // Inserting before B2 (id 4) places N among B's children. N is answered 8 and N1 and
             // N2 follow at 9 and 10, whatever ids they held under N before.
             t.a->InsertItem(4, n.get(), &id);
             // The page and both children take three consecutive ids.
             EXPECT_EQ(IdOf(n1.get()), id + 1);
             EXPECT_EQ(IdOf(n2.get()), id + 2);
             return id;
         },
         8, "A(B(B1,N(N1,N2),B2),C)", true, true, false},
        {"InsertItem of no page",
         [](Tree& t) {
             LONG id = 5;
             // A null page leaves the tree and every flag alone, and the caller's 5 becomes 0.
             t.a->InsertItem(4, nullptr, &id);
             return id;
         },
         0, "A(B(B1,B2),C)", false, false, false},
        {"InsertItem with an id no page has marks the page asked",
         [](Tree& t) {
             LONG id = 5;
             // No page has id 42, so the answer is 0 and nothing is inserted, yet A, B and C are
             // all expected dirty.
             t.a->InsertItem(42, NewPage("N").get(), &id);
             return id;
         },
         0, "A(B(B1,B2),C)", true, true, true},
        {"AddItem under a grandchild (the new page is unsaved)",
         [](Tree& t) {
             LONG id = 0;
             // The next id after the five tree pages is 6.
             t.a->AddItem(3, NewPage("N").get(), &id);
             return id;
         },
         6, "A(B(B1(N),B2),C)", true, true, false},
        {"DeleteItem of a grandchild marks the pages that passed it on",
         [](Tree& t) {
             LONG done = 0;
             // Deleting B1 answers 1. A is marked, but B, the page it was removed from, is not.
             t.a->DeleteItem(3, &done);
             return done;
         },
         1, "A(B(B2),C)", true, false, false},
        {"DeleteItem of a child does not mark its parent",
         [](Tree& t) {
             LONG done = 0;
             // Deleting C, a direct child of A, leaves A clean.
             t.a->DeleteItem(5, &done);
             return done;
         },
         1, "A(B(B1,B2))", false, false, false},
        {"DeleteItem of no page keeps the caller's value",
         [](Tree& t) {
             LONG done = 7;
             // An unknown id leaves done at 7 but marks all three pages.
             t.a->DeleteItem(42, &done);
             return done;
         },
         7, "A(B(B1,B2),C)", true, true, true},
        {"RemoveAt puts a copy of the first grandchild in its place; the others go",
         [](Tree& t) {
             LONG done = 0;
             // B's place goes to a copy of B1, and B2 goes with B.
             t.a->RemoveAt(2, &done);
             return done;
         },
         1, "A(B1,C)", true, false, false},
        {"RemoveAt of a childless page removes it",
         [](Tree& t) {
             LONG done = 0;
             t.a->RemoveAt(5, &done);
             return done;
         },
         1, "A(B(B1,B2))", false, false, false},
        {"RemoveAllChild marks",
         [](Tree& t) {
             // Clearing B's children marks B and its parent A.
             t.b->RemoveAllChild();
             return 0;
         },
         0, "A(B,C)", true, true, false},
        {"DeleteAllItems leaves its answer and does not mark",
         [](Tree& t) {
             LONG done = 7;
             // B's children are gone, yet done stays 7 and no page is marked.
             t.b->DeleteAllItems(&done);
             return done;
         },
         7, "A(B,C)", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds a new Tree, so no action sees another's changes.
        Tree t;
        EXPECT_EQ(c.act(t), c.answer);
        EXPECT_EQ(Shape(t.a.get()), c.shape);
        EXPECT_EQ(Dirty(t.a.get()), c.aDirty);
        EXPECT_EQ(Dirty(t.b.get()), c.bDirty);
        EXPECT_EQ(Dirty(t.c.get()), c.cDirty);
    }
}

TEST(PageTree, AddItemGivesTheCommandIdOfTheChain) {
    struct Case {
        LONG parentType, childType, expected;
    };
    // A type 3 child under a type 3 parent runs the next command, 4 + 1 = 5. Every other pair here
    // takes the parent's 4.
    for (const Case& c : {Case{3, 3, 5}, Case{2, 3, 4}, Case{3, 0, 4}}) {
        PageCounter counter(1);
        ComPtr<IPage> parent = NewPage("P", c.parentType);
        parent->put_CommandID(4);
        ComPtr<IPage> child = NewPage("C", c.childType);
        LONG id = 0;
        parent->AddItem(0, child.get(), &id);
        // With the counter at 1 and the parent never given an id, the child gets 1.
        EXPECT_EQ(id, 1);
        LONG command = 0;
        child->get_CommandID(&command);
        EXPECT_EQ(command, c.expected);
    }
}

TEST(PageTree, CopyWithAndWithoutChildren) {
    Tree t;
    t.b->put_Server(BSTR("srv"));
    t.b->put_DBKind(7);
    t.b->put_ConnectOption(BSTR("database=d;"));
    LONG ok = 0;
    t.b->AddMapCondition(3, 8, &ok);
    t.b->put_ImageFiles(0, BSTR("x.gif"));
    t.b->put_ImageFolders(0, BSTR("pics"));
    t.b->AddCssStyle(New<IDispatch>(CLSID_CssStyle).get());
    t.b->AddOuterCssFile(BSTR("o.css"));

    ComPtr<IPage> keep = NewPage("K");
    LONG id = 0;
    keep->AddItem(0, NewPage("K1").get(), &id);
    // With 0, Copy brings B's title, id 2 and settings into K but keeps K's own child K1. The
    // server, the condition, the image folder, the CSS style and the database name taken from the
    // connect option all come across.
    t.b->Copy(keep.get(), 0);
    EXPECT_EQ(Shape(keep.get()), "B(K1)");
    EXPECT_EQ(IdOf(keep.get()), 2);
    BSTR text;
    keep->get_Server(&text);
    EXPECT_EQ(text, "srv");
    keep->get_DatabaseName(&text);
    EXPECT_EQ(text, "d");
    LONG position = 0;
    keep->GetMapCondition(3, &position);
    EXPECT_EQ(position, 8);
    keep->get_ImageFolders(0, &text);
    EXPECT_EQ(text, "pics");
    LONG count = 0;
    keep->get_CssStyleCount(&count);
    EXPECT_EQ(count, 1);

    ComPtr<IPage> whole = NewPage("W");
    // With 1, B's children are copied too and get fresh ids above the five in use, while the copy
    // takes B's id 2. GetChildItem(2) on it therefore finds the first copied child.
    t.b->Copy(whole.get(), 1);
    EXPECT_EQ(Shape(whole.get()), "B(B1,B2)");
    EXPECT_EQ(IdOf(whole.get()), 2);
    ComPtr<IDispatch> first;
    whole->GetChildItem(2, first.put());
    EXPECT_GT(IdOf(first.get()), 5);  // copies take fresh ids
}

TEST(PageTree, ConditionsImagesAndCssLists) {
    ComPtr<IPage> page = NewPage();
    LONG r = 0;
    // AddMapCondition answers -1 for a new condition id. Adding 10 again only changes its position
    // to 3, so the count stays 2.
    page->AddMapCondition(10, 1, &r);
    EXPECT_EQ(r, -1);
    page->AddMapCondition(20, 2, &r);
    page->AddMapCondition(10, 3, &r);
    LONG count = 0, id = 0, position = 0;
    page->GetConditionNum(&count);
    EXPECT_EQ(count, 2);
    page->GetConditionID(1, &id);
    EXPECT_EQ(id, 10);
    page->GetMapCondition(10, &position);
    EXPECT_EQ(position, 3);
    // With two entries, index 2 is out of range.
    EXPECT_EQ(page->GetConditionID(2, &id), E_INVALIDARG);
    Persist(page.get())->Save(memstg::NewStorage(Folder()).get(), TRUE);
    r = 5;
    // Removing an absent id answers 0 but still marks the page.
    page->RemoveMap(99, &r);
    EXPECT_EQ(r, 0);
    EXPECT_TRUE(Dirty(page.get()));
    page->GetMapCondition(99, &position);
    EXPECT_EQ(position, -1);

    // Index 7 on an empty list still adds a single entry. Reading index 1, just past it, answers
    // S_OK with a null name, while -1 is refused.
    page->put_ImageFiles(7, BSTR("a.gif"));
    page->GetImageCount(&count);
    EXPECT_EQ(count, 1);
    BSTR name;
    EXPECT_EQ(page->get_ImageFiles(1, &name), S_OK);
    EXPECT_TRUE(name.is_null());
    EXPECT_EQ(page->get_ImageFiles(-1, &name), E_INVALIDARG);

    ComPtr<IDispatch> style;
    // An empty style list answers S_OK and no style for index 3. With one style present, reading
    // or removing index 1 gives E_INVALIDARG, as does removing outer CSS file 0 from an empty
    // list.
    EXPECT_EQ(page->get_CssStyle(3, style.put()), S_OK);
    EXPECT_FALSE(style);
    page->AddCssStyle(NewPage().get());  // not a style: nothing added
    page->get_CssStyleCount(&count);
    EXPECT_EQ(count, 0);
    page->AddCssStyle(New<IDispatch>(CLSID_CssStyle).get());
    EXPECT_EQ(page->get_CssStyle(1, style.put()), E_INVALIDARG);
    EXPECT_EQ(page->RemoveCssStyle(1), E_INVALIDARG);
    EXPECT_EQ(page->RemoveOuterCssFile(0), E_INVALIDARG);
}

TEST(PageTree, SettingsGoDownTheTree) {
    Tree t;
    // Set on A, the background colour (second argument), the frame pattern and UseScript are then
    // checked on A and on its grandchild B2.
    t.a->SetDefColor(0x112233, 0x445566, BSTR("bg.gif"), 1);
    t.a->SetPattern(5);
    t.a->put_UseScript(0);
    for (IPage* p : {t.a.get(), t.b2.get()}) {
        ComPtr<IDispatch> d;
        p->get_Html(d.put());
        ComPtr<IHtml> html = d.As<IHtml>();
        OLE_COLOR colour = 0;
        html->get_BackGndColor(&colour);
        EXPECT_EQ(colour, 0x445566u);
        LONG pattern = 0;
        p->get_FramePattern(&pattern);
        EXPECT_EQ(pattern, 5);
        VARIANT_BOOL script = 1;
        p->get_UseScript(&script);
        EXPECT_EQ(script, 0);
    }
    // A grandchild's change makes its ancestors dirty.
    Persist(t.a.get())->Save(memstg::NewStorage(Folder()).get(), TRUE);
    EXPECT_FALSE(Dirty(t.a.get()));
    // Retitling B2, two levels below A, marks A.
    t.b2->put_Title(BSTR("changed"));
    EXPECT_TRUE(Dirty(t.a.get()));
}

// -- the document's tree --

ComPtr<IQorWebFile> NewDocument() {
    return New<IQorWebFile>(CLSID_QorWebFile);
}

// Top-level pages T1 (with T1a), T2, T3, ids 1 to 4.
struct DocTree {
    // The counter starts at 50, but the document gives its first top-level page id 1 and counts on
    // from there.
    PageCounter counter{50};
    ComPtr<IQorWebFile> doc = NewDocument();
    DocTree() {
        LONG id = 0;
        // InsertItem and AddItem with -1 both append at the top level: T1 is 1, T1a under it is 2,
        // T2 is 3 and T3 is 4.
        doc->InsertItem(-1, NewPage("T1").get(), &id);
        EXPECT_EQ(id, 1);
        doc->AddItem(1, NewPage("T1a").get(), &id);
        doc->InsertItem(-1, NewPage("T2").get(), &id);
        doc->AddItem(-1, NewPage("T3").get(), &id);
        // Saving clears the document's modified flag before each case.
        Persist(doc.get())->Save(memstg::NewStorage(Folder()).get(), TRUE);
    }
};

TEST(DocumentTree, FindingAndChangingPages) {
    struct Case {
        const char* name;
        std::function<LONG(IQorWebFile*)> act;
        LONG answer;
        const char* shape;
        bool dirty;
    };
    const Case cases[] = {
        {"GetParentItem of a top-level page is none",
         [](IQorWebFile* d) {
             ComPtr<IDispatch> p;
             // Id 3 is T2, a top-level page, so there is no parent to give.
             d->GetParentItem(3, p.put());
             return p ? 1 : 0;
         },
         0, "T1(T1a) T2 T3", false},
        {"GetNextSiblingItem of the last top-level page is none",
         [](IQorWebFile* d) {
             ComPtr<IDispatch> p;
             d->GetNextSiblingItem(4, p.put());
             return p ? 1 : 0;
         },
         0, "T1(T1a) T2 T3", false},
        {"ItemHasChildren",
         [](IQorWebFile* d) {
             LONG has = 0;
             d->ItemHasChildren(1, &has);
             return has;
         },
         1, "T1(T1a) T2 T3", false},
        {"InsertItem before a top-level page",
         [](IQorWebFile* d) {
             LONG id = 0;
             // N goes before T2 and takes id 5.
             d->InsertItem(3, NewPage("N").get(), &id);
             return id;
         },
         5, "T1(T1a) N T2 T3", true},
        {"InsertItem of no page",
         [](IQorWebFile* d) {
             LONG id = 9;
             d->InsertItem(3, nullptr, &id);
             return id;
         },
         0, "T1(T1a) T2 T3", false},
        {"MovePage in front of another top-level page",
         [](IQorWebFile* d) {
             LONG r = 0;
             // T3 (4) moves in front of T1 (1); r is 1 and the document is modified.
             d->MovePage(4, 1, &r);
             return r;
         },
         1, "T3 T1(T1a) T2", true},
        {"MovePage onto itself",
         [](IQorWebFile* d) {
             LONG r = 0;
             // Moving a page onto itself answers 1 but changes nothing and marks nothing.
             d->MovePage(3, 3, &r);
             return r;
         },
         1, "T1(T1a) T2 T3", false},
        {"MovePage of a page not at the top level",
         [](IQorWebFile* d) {
             LONG r = 7;
             // T1a (2) is not at the top level, so r becomes 0.
             d->MovePage(2, 3, &r);
             return r;
         },
         0, "T1(T1a) T2 T3", false},
        {"MovePage to a page not at the top level keeps the page",
         [](IQorWebFile* d) {
             LONG r = 7;
             // The target T1a is not at the top level, so r is 0 and T3 stays where it was.
             d->MovePage(4, 2, &r);
             return r;
         },
         0, "T1(T1a) T2 T3", false},
        {"InsertNestPage between a page and its first child",
         [](IQorWebFile* d) {
             LONG id = 0;
             // N goes between T1 and its child T1a, and the expected answer is 6.
             d->InsertNestPage(1, NewPage("N").get(), &id);
             return id;
         },
         6, "T1(N(T1a)) T2 T3", true},
        {"InsertNestPage on a childless page adds a child",
         [](IQorWebFile* d) {
             LONG id = 0;
             // On the childless T2, N simply becomes its child with id 5.
             d->InsertNestPage(3, NewPage("N").get(), &id);
             return id;
         },
         5, "T1(T1a) T2(N) T3", true},
        {"InsertNestPage on a page not at the top level",
         [](IQorWebFile* d) {
             LONG id = 9;
             // On T1a the answer is 0 and the tree is unchanged, yet the document is modified.
             d->InsertNestPage(2, NewPage("N").get(), &id);
             return id;
         },
         0, "T1(T1a) T2 T3", true},
        {"RemoveAt of a top-level page changes nothing",
         [](IQorWebFile* d) {
             LONG r = 7;
             // RemoveAt does not act on top-level pages: r becomes 0.
             d->RemoveAt(1, &r);
             return r;
         },
         0, "T1(T1a) T2 T3", false},
        {"DeleteItem of a child",
         [](IQorWebFile* d) {
             LONG r = 0;
             // Deleting T1a answers 1.
             d->DeleteItem(2, &r);
             return r;
         },
         1, "T1 T2 T3", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocTree t;
        EXPECT_EQ(c.act(t.doc.get()), c.answer);
        EXPECT_EQ(Shape(t.doc.get()), c.shape);
        LONG modified = 0;
        t.doc->IsModified(&modified);
        EXPECT_EQ(modified != 0, c.dirty);
    }
}

TEST(DocumentTree, TheFirstTopLevelPageRestartsTheIds) {
    // With the counter at 77, the document's first top-level page still gets 1 and the next gets
    // 2.
    PageCounter counter(77);
    ComPtr<IQorWebFile> doc = NewDocument();
    LONG id = 0;
    doc->InsertItem(-1, NewPage("a").get(), &id);
    EXPECT_EQ(id, 1);
    doc->InsertItem(-1, NewPage("b").get(), &id);
    EXPECT_EQ(id, 2);
    LONG empty = 1;
    doc->IsEmpty(&empty);
    EXPECT_EQ(empty, 0);
}

TEST(DocumentTree, FramePatternSetsTheTargetAndThePages) {
    for (LONG pattern = 0; pattern <= 9; ++pattern) {
        DocTree t;
        t.doc->put_FramePattern(pattern);
        ComPtr<IDispatch> d;
        t.doc->GetDefaultFormat(d.put());
        ComPtr<IFormat> format = d.As<IFormat>();
        BSTR target;
        format->get_Target(&target);
        // Only patterns 3 and 4 set the default Format's target to main. Every pattern from 0 to 9
        // is copied to the pages, checked here on T1a.
        EXPECT_EQ(target, pattern == 3 || pattern == 4 ? "main" : "") << pattern;
        ComPtr<IDispatch> child;
        t.doc->GetItem(2, child.put());
        LONG pagePattern = -1;
        child.As<IPage>()->get_FramePattern(&pagePattern);
        EXPECT_EQ(pagePattern, pattern);
    }
}

TEST(DocumentTree, ColoursComeFromTheFormat) {
    DocTree t;
    OLE_COLOR link = 0, visited = 0;
    t.doc->get_HyperLink(&link);
    t.doc->get_HyperLinked(&visited);
    // The document's link colours match the Format defaults: link 0x8B0000 and visited 0x696969,
    // both in 0x00BBGGRR order.
    EXPECT_EQ(link, 0x8B0000u);
    EXPECT_EQ(visited, 0x696969u);
    LONG r = 0;
    // The document's condition calls name the page first: page 2, condition 11, position 4. An
    // unknown page answers -1.
    t.doc->AddMapCondition(2, 11, 4, &r);
    EXPECT_EQ(r, -1);
    LONG position = 0;
    t.doc->GetMapCondition(2, 11, &position);
    EXPECT_EQ(position, 4);
    t.doc->GetMapCondition(42, 11, &position);
    EXPECT_EQ(position, -1);
}

// -- the scripting objects of an ASP page --

// An object that says when it goes.
class Scripted final : public ComImpl<IDispatch> {
  public:
    // Counts live instances through a shared int, so a test can see when the document releases
    // what it took.
    explicit Scripted(int* alive) : alive_(alive) { ++*alive_; }
    ~Scripted() override { --*alive_; }
    HRESULT GetIDsOfNames(REFIID, const char* const*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

  private:
    int* alive_;
};

// Hands out its five objects; the one at failAt (1 to 5) fails.
class Context final : public ComImpl<IScriptingContext> {
  public:
    // A failAt of 0 matches no getter, so all five objects are handed out.
    Context(int* alive, int failAt) : failAt_(failAt) {
        for (auto& o : objects_) o = MakeComObject<Scripted>(alive);
    }
    HRESULT GetIDsOfNames(REFIID, const char* const*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }
    HRESULT get_Request(IDispatch** pp) override { return Give(1, pp); }
    HRESULT get_Response(IDispatch** pp) override { return Give(2, pp); }
    HRESULT get_Server(IDispatch** pp) override { return Give(3, pp); }
    HRESULT get_Session(IDispatch** pp) override { return Give(4, pp); }
    HRESULT get_Application(IDispatch** pp) override { return Give(5, pp); }

  private:
    // n runs from 1 to 5 in the order Request, Response, Server, Session, Application and indexes
    // objects_ from 0. Each success hands out one more reference.
    HRESULT Give(int n, IDispatch** pp) {
        if (n == failAt_) return E_FAIL;
        return ComPtr<IDispatch>(objects_[n - 1].get()).CopyTo(pp);
    }
    int failAt_;
    ComPtr<Scripted> objects_[5];
};

TEST(DocumentScripting, OnStartPageKeepsTheContextsObjectsUntilOnEndPage) {
    ComPtr<IQorWebFile> doc = New<IQorWebFile>(CLSID_QorWebFile);
    // A null context is refused with E_POINTER.
    EXPECT_EQ(doc->OnStartPage(nullptr), E_POINTER);
    int alive = 0;
    {
        auto context = MakeComObject<Context>(&alive, 0);
        EXPECT_EQ(doc->OnStartPage(context.get()), S_OK);
    }
    // The context has been released by now, so the five objects still alive are held by the
    // document until OnEndPage.
    EXPECT_EQ(alive, 5);
    doc->OnEndPage();
    EXPECT_EQ(alive, 0);

    // A failure keeps none of them.
    {
        // The fourth object, Session, fails. OnStartPage answers E_FAIL, and once the context goes
        // none of the five remain.
        auto context = MakeComObject<Context>(&alive, 4);
        EXPECT_EQ(doc->OnStartPage(context.get()), E_FAIL);
    }
    EXPECT_EQ(alive, 0);
}

}  // namespace

#pragma once
// The control's two property pages without a display: the database page
// (dialog 101) and the command-file page (dialog 105). Each reads and
// writes the control's properties by name through its late-bound
// interface, as a container's property sheet reaches any control.
#include <string>
#include <vector>

#include "com/bstr.h"
#include "com/guid.h"
#include "designer/services.h"

namespace designer {

inline constexpr UINT kIddVantorPropPage = 101;
inline constexpr UINT kIddFilePropPage = 105;

inline constexpr CLSID CLSID_VantorPropPage = MakeGuid("5C0E7A21-3B94-4E0F-9D6A-8F21C4B7E3A1");
inline constexpr CLSID CLSID_FilePropPage = MakeGuid("5C0E7A22-3B94-4E0F-9D6A-8F21C4B7E3A1");

// A page as a property frame gets it from the page's class: the frame
// hands it the control, shows its fields by the page's template and has it
// write them back on Apply and OK.
struct IVantorPropertyPage : IUnknown {
    static constexpr IID kIid = MakeGuid("5C0E7A20-3B94-4E0F-9D6A-8F21C4B7E3A1");
    // The tab's caption and the dialog template of the page's view.
    virtual HRESULT GetPageInfo(BSTR* caption, UINT* templateId) = 0;
    // The control the page edits; its properties are read into the fields.
    virtual HRESULT SetObjects(IDispatch* control) = 0;
    // The fields written through the control's setters; E_UNEXPECTED
    // before SetObjects.
    virtual HRESULT Apply() = 0;
    // The fields themselves, for the view in this process.
    virtual DialogModel* GetModel() = 0;
};

class CVantorPropPage final : public DialogModel {
  public:
    static constexpr const char* kCaption = "データベース";
    static constexpr const char* kProgId = "TOLQ.VantorPropPage.1";
    // List 1047; "SQL Server" (kind 7) is the seventh item.
    static constexpr const char* kKinds[] = {"",        "Oracle", "NEC RDB サーバ", "富士通 RDA-SV",
                                             "IBM DB2", "ODBC",   "SQL Server"};
    // List 1108; the sixth item stands for 99.
    static constexpr const char* kRdbKinds[] = {"RIQSⅡ V1", "RIQSⅡ V2", "A-VX/RDB",
                                                "ORACLE",   "INFORMIX", "その他"};
    static constexpr int kNecIndex = 2;

    // The list indexes of a property value and back; -1 for a value the
    // list has no item for (then nothing is written back).
    static int KindIndex(SHORT kind);
    static SHORT KindValue(int index);
    static int RdbIndex(SHORT rdb);
    static SHORT RdbValue(int index);

    int kind = 0;
    int rdbKind = -1;
    std::string server, user, password, rdbDir, connectionId, account, schema, workFile;

    // Reads the properties into the fields.
    HRESULT Load(IDispatch* control);
    // Writes the fields back through the control's setters, in the order of
    // the page.
    HRESULT Apply(IDispatch* control);

    // Which fields take input for the kind and RDB kind selected.
    struct Enabling {
        bool server, user, password, rdbKind, account, rdbDir, workFile, schema, connectionId;
        bool operator==(const Enabling&) const = default;
    };
    Enabling Enabled() const;
};

class CFilePropPage final : public DialogModel {
  public:
    static constexpr const char* kCaption = "コマンドファイル";
    static constexpr const char* kProgId = "VantorCtl.CFilePropPage";
    static constexpr const char* kGroup = "起動時に読み込むコマンドファイル";
    static constexpr const char* kFilter = "Vantorコマンドファイル(*.kqf)|*.kqf||";

    std::string file, command;

    HRESULT Load(IDispatch* control);
    HRESULT Apply(IDispatch* control);
    // Button 1106: the file dialog with the typed name; OK puts the chosen
    // path in the field, cancel leaves it.
    void PickFile(DialogProvider* dialogs);
};

// The pages' ProgIDs in the order the control lists them.
std::vector<std::string> GetPropPageIDs();

// The control's pages made by class from their ProgIDs, in that order, each
// already over control. A ProgID that does not resolve (the pages are not
// registered) or a page that cannot read the control is left out.
std::vector<ComPtr<IVantorPropertyPage>> CreatePropPages(IDispatch* control);

// Our own: the frame is built from the pages, not from a template.
inline constexpr UINT kIddPropertyFrame = 0x7F02;

// The property frame a container shows for the control's properties verb:
// the control's pages as tabs with OK, Cancel and Apply.
class CPropertyFrame final : public DialogModel {
  public:
    static constexpr const char* kCaption = "プロパティ";
    explicit CPropertyFrame(IDispatch* control) : pages(CreatePropPages(control)) {}

    std::vector<ComPtr<IVantorPropertyPage>> pages;

    // Apply and OK: each page writes its fields in order; the first failure
    // stops and is answered.
    HRESULT Apply();
};

}  // namespace designer

// The grid's item dialogs: the shared views in the grid's font.
#include "sheetqt/itemdialogs.h"

#include <QFont>

#include "shared/itemdialogs.h"
#include "shared/itemviews.h"
#include "sheet/sheetctrl.h"
#include "ui/module.h"
#include "ui/qt/qt.h"

namespace sheet {
ui::Module& SheetModule();
}

namespace {

// The grid's default font at normal weight 400, built anew for each dialog.
QFont DialogFont() {
    return ui::qt::ToQFont(sheet::DefaultFont(400));
}

class QtItemDialogs : public sheet::ItemDialogs {
  public:
    // This dialog gets the items by pointer and has no copy-back step, unlike the other two.
    int RunCommandItemList(CItemInfoArray& items, const std::string& name, CWnd* parent) override {
        CCommandInfoDlg d(&items, name, parent, sheet::SheetModule());
        d.OnInitDialog();
        return itemdlg::RunCommandView(d, DialogFont());
    }
    int RunItemList(SHORT mode, CItemInfoArray& items) override {
        CItemInfoListDlg d(mode, nullptr, sheet::SheetModule());
        d.SetItems(items);
        d.OnInitDialog();
        const int r = itemdlg::RunListView(d, DialogFont());
        // The edited items are copied back only when the view returns IDOK.
        if (r == IDOK) d.GetItems(items);
        return r;
    }
    int RunItem(SHORT mode, CItemInfo& item, CWnd* parent) override {
        CItemInfoDlg d(mode, parent, sheet::SheetModule());
        d.SetItem(item);
        d.OnInitDialog();
        const int r = itemdlg::RunItemView(d, DialogFont());
        if (r == IDOK) d.GetItem(item);
        return r;
    }
};

}  // namespace

namespace sheet {

// The single static instance lasts for the process. Calling again adds the strings again and
// registers the same object.
void InstallItemDialogs() {
    static QtItemDialogs dialogs;
    itemdlg::AddStrings(SheetModule());
    SetItemDialogs(&dialogs);
}

void SetItemDialogProbe(std::function<void(QDialog&)> probe) {
    itemdlg::SetViewProbe(std::move(probe));
}

}  // namespace sheet

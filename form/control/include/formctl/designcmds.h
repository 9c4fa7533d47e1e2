#pragma once
// The design commands of the form control: what the host's menus, ribbon
// and tool buttons call to edit the open form, each with the state query
// that enables it and, for some, its menu text. Nearly all pass on to the
// canvas; this object adds the guards by the edit state, the SQL mode and
// the control's mode, switches the tab-order and test states with the side
// panes, refreshes the item lists' placed marks after a change and tells the
// container that the selection changed. Dialogs are asked for by template
// id; one without a view says so and changes nothing.
#include <string>

#include "ui/types.h"

class CVantorFormCtrl;
class CCmdUI;

namespace formctl {

// Dialog templates of the design commands.
inline constexpr UINT kAboutDialogId = 1;
inline constexpr UINT kFormPropertyDialogId = 102;
inline constexpr UINT kItemListDialogId = 117;
inline constexpr UINT kGridDialogId = 313;
inline constexpr UINT kCommandInfoDialogId = 367;
// Menu texts.
inline constexpr UINT kStrEndTabOrder = 10136;
inline constexpr UINT kStrTabOrder = 10138;
inline constexpr UINT kStrEndTest = 10135;
inline constexpr UINT kStrTest = 10137;
// The about box's line: the control's name and version.
inline constexpr UINT kStrAboutText = 10150;
// Text alignments of headings and edits.
inline constexpr int kAlignLeft = 1;
inline constexpr int kAlignRight = 2;
inline constexpr int kAlignCenter = 3;
// The most elements a form holds: no more can be added then.
inline constexpr int kMaxElements = 600;

class CFormDesignCommands {
  public:
    explicit CFormDesignCommands(CVantorFormCtrl& ctrl) : ctrl_(ctrl) {}

    void Copy();
    BOOL CanCopy();
    void Cut();
    BOOL CanCut();
    void Paste();
    BOOL CanPaste();
    void Delete();
    BOOL CanDelete();
    void Undo();
    BOOL CanUndo(std::string* menu);
    void Redo();
    BOOL CanRedo(std::string* menu);
    void SelectAllObject();
    BOOL CanSelectAllObjects();
    void SetupFormProperty();
    BOOL CanSetupFormProperty();
    void SetupObjectProperty();
    BOOL CanSetupObjectProperty();
    void SetupTabOrder();
    BOOL CanSetupTabOrder(std::string* menu);
    void SetupAutoTab();
    BOOL CanSetupAutoTab();
    void Test();
    BOOL CanTest(std::string* menu);
    void ReadyObject(SHORT type);
    SHORT GetReadyObjectType();
    void AddObject(SHORT type);
    BOOL CanAddObject();
    void LockObject();
    BOOL CanLockObject(std::string* menu);
    void ArrangePosition(SHORT kind);
    BOOL CanArrangePosition();
    void ArrangeDress(SHORT kind);
    BOOL CanArrangeDress();
    void ArrangeSize(SHORT kind);
    BOOL CanArrangeSize();
    void ArrangeVisibleOrder(SHORT kind);
    BOOL CanArrangeVisibleOrder();
    void FitToText();
    BOOL CanFitToText();
    void FitToImageSize();
    BOOL CanFitToImageSize();
    void SetupGrid();
    void CheckGrid();
    BOOL IsCheckedGrid();
    BOOL CanSetFontProperty();
    BOOL CanSetTextAlign();
    BOOL IsSelectObject();
    std::string GetSelectObjectFontFace();
    SHORT GetSelectObjectFontSize();
    SHORT GetSelectObjectWeight();
    SHORT GetSelectObjectItalic();
    SHORT GetSelectObjectAlign(int align);
    void SetSelectObjectFontFace(const std::string& face);
    void SetSelectObjectFontSize(SHORT size);
    void SetSelectObjectWeight(SHORT weight);
    void SetSelectObjectItalic(SHORT italic);
    void SetSelectObjectAlign(int align);
    void ShowCommandItemList();
    void ShowColumnItemList();
    void AboutBox();
    // The data-source and variable lists mark again what the form holds.
    void RefreshLists();

    // The menu commands of design mode and their enabling; FALSE for a
    // command that is not one of them.
    BOOL OnCommand(UINT id);
    BOOL OnUpdate(CCmdUI* cmd);

  private:
    bool Editing() const;
    bool RecordMode() const;
    CVantorFormCtrl& ctrl_;
};

}  // namespace formctl

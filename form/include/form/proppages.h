/*
 * Declares one property page per element kind, plus CPropInfoBasePage, the shared base of the two
 * binding pages. Each page overrides IsApplicable to pick the kinds it edits, ReadObjects to take
 * its values from the selection and WriteObject to put them back. User changes arrive through the
 * On... setters, and IsControlEnabled, where a page overrides it, tells the view which dependent
 * controls to disable. Index fields start at -1, and all flags but the key and read-only ones
 * start at 2, both the indeterminate values of the sheet. CPropDataSourcePage and
 * CPropVariablePage share the heading link and item ID kept in their base, and their lists are
 * built as BindingChoice rows.
 */
#pragma once
// The property pages of one element kind: the heading format, the edit and
// list styles, the button action, the picture, and the binding of control
// elements to a result column or a condition variable. Each follows the
// page protocol of form::CQorPropertyPage.
#include <string>
#include <vector>

#include "form/propsheet.h"

class CFeStatic;

class CPropStaticPage : public form::CQorPropertyPage {
  public:
    // Control IDs belong to each page's own dialog template, so kIdHAlign here and in
    // CPropEditPage can share 1073 without clashing.
    static constexpr UINT kIdText = 1055, kIdHAlign = 1073, kIdVAlign = 1074, kIdWrap = 1263;
    explicit CPropStaticPage(CFeSelect* selection);
    void ReadObjects(const CFeSelect& selection) override;
    // Accepts only Type_Static, so IsUsed is FALSE for this page when no heading is selected.
    BOOL IsApplicable(short type) const override { return type == Type_Static; }
    void WriteObject(CFeBaseObject* p) override;
    void SaveDefaults() override;
    BOOL IsControlEnabled(UINT id) const override;

    // Alignments as list indexes (-1 mixed); VAlign 3 "中央", 7 "下", any
    // other "上", the way the heading is drawn.
    static int VAlignToIndex(int vAlign);
    static int IndexToVAlign(int index);

    const std::string& GetText() const { return m_strText; }
    int GetHAlignIndex() const { return m_nHAlign; }
    int GetVAlignIndex() const { return m_nVAlign; }
    int GetWrap() const { return m_nWrap; }
    void OnTextChanged(const std::string& text);
    void OnHAlignChanged(int index);
    void OnVAlignChanged(int index);
    // 0, 1 or 2.
    void OnWrapClicked(int state);

  private:
    std::string m_strText;
    // Both start at -1, the mixed index.
    int m_nHAlign = -1;
    int m_nVAlign = -1;
    // Starts at 2, the indeterminate state of a three-state box, within OnWrapClicked's range of 0
    // to 2.
    int m_nWrap = 2;
};

class CPropEditPage : public form::CQorPropertyPage {
  public:
    static constexpr UINT kIdMultiLine = 1090, kIdEnterOK = 1148, kIdHScroll = 1093,
                          kIdVScroll = 1094, kIdHAlign = 1073, kIdIME = 1106;
    CPropEditPage(CFeSelect* selection, BOOL mixed);
    void ReadObjects(const CFeSelect& selection) override;
    BOOL IsApplicable(short type) const override { return type == Type_Edit; }
    void WriteObject(CFeBaseObject* p) override;
    void SaveDefaults() override;
    BOOL IsControlEnabled(UINT id) const override;

    // The four boxes by id: 0, 1 or 2 (mixed); whether the box offers the
    // mixed state (only a flag read mixed does).
    int GetFlag(UINT id) const;
    BOOL IsThreeState(UINT id) const;
    int GetHAlignIndex() const { return m_nHAlign; }
    int GetIME() const { return m_nIME; }
    void OnFlagClicked(UINT id, int state);
    void OnHAlignChanged(int index);
    void OnIMEChanged(int ime);

  private:
    int* Flag(UINT id);
    // One slot per flag box, each starting at 2, the mixed state.
    int m_nFlags[4] = {2, 2, 2, 2};
    BOOL m_bThree[4] = {FALSE, FALSE, FALSE, FALSE};
    int m_nHAlign = -1;
    // -1 is the mixed IME value.
    int m_nIME = -1;
    // EnterOK and the scroll bars follow the multi-line box.
    BOOL m_bMultiEnables = TRUE;
};

class CPropListPage : public form::CQorPropertyPage {
  public:
    static constexpr UINT kIdVScroll = 1094, kIdFreeHeight = 1146, kIdComboStyle = 1245,
                          kIdComboStyleLabel = 1246, kIdIME = 1106, kIdIMELabel = 1233;
    CPropListPage(CFeSelect* selection, BOOL mixed);
    void ReadObjects(const CFeSelect& selection) override;
    // Accepts both list boxes and combo boxes, so this one page covers a selection of either kind
    // or a mix of both.
    BOOL IsApplicable(short type) const override { return type == Type_List || type == Type_Combo; }
    void WriteObject(CFeBaseObject* p) override;
    BOOL IsControlEnabled(UINT id) const override;

    int GetVScroll() const { return m_nVScroll; }
    int GetFreeHeight() const { return m_nFreeHeight; }
    int GetComboStyleIndex() const { return m_nComboStyle; }
    int GetIME() const { return m_nIME; }
    // m_bNoCombo starts TRUE, so HasCombo answers FALSE until the flag is cleared.
    BOOL HasCombo() const { return !m_bNoCombo; }
    void OnVScrollClicked(int state);
    void OnFreeHeightClicked(int state);
    void OnComboStyleChanged(int index);
    void OnIMEChanged(int ime);

  private:
    int m_nVScroll = 2;
    int m_nFreeHeight = 2;
    int m_nComboStyle = -1;
    int m_nIME = -1;
    BOOL m_bNoCombo = TRUE;
};

class CPropButtonPage : public form::CQorPropertyPage {
  public:
    static constexpr UINT kIdAction = 1211;
    explicit CPropButtonPage(CFeSelect* selection);
    void ReadObjects(const CFeSelect& selection) override;
    BOOL IsApplicable(short type) const override { return type == Type_Button; }
    void WriteObject(CFeBaseObject* p) override;
    int GetAction() const { return m_nAction; }
    void OnActionChanged(int index);

  private:
    // Starts at -1, the mixed index.
    int m_nAction = -1;
};

class CPropImagePage : public form::CQorPropertyPage {
  public:
    static constexpr UINT kIdFile = 1149, kIdBrowse = 1150, kIdOwnSize = 1010, kIdFit = 1012,
                          kIdTile = 1145, kIdKeep = 1003;
    explicit CPropImagePage(CFeSelect* selection);
    void ReadObjects(const CFeSelect& selection) override;
    BOOL IsApplicable(short type) const override { return type == Type_Bmp; }
    void WriteObject(CFeBaseObject* p) override;
    void SaveDefaults() override;
    BOOL IsControlEnabled(UINT id) const override;

    // Display choice 0 own size, 1 fitted, 2 tiled; keep 0, 1 or 2.
    static void RatioToChoice(int ratio, int& choice, int& keep);
    // The reverse of RatioToChoice: it turns a display choice and a keep state back into one ratio
    // value.
    static int ChoiceToRatio(int choice, int keep);

    const std::string& GetFileName() const { return m_strFile; }
    int GetChoice() const { return m_nChoice; }
    int GetKeep() const { return m_nKeep; }
    void OnFileChanged(const std::string& file);
    void OnChoiceClicked(int choice);
    void OnKeepClicked(int state);
    // A picture chosen in the open dialog.
    void OnBrowsed(const std::string& path);

  protected:
    // Overrides the check made on leaving the page; a FALSE result refuses the leave.
    BOOL Validate() override;

  private:
    std::string m_strFile;
    // The choice starts mixed at -1 and the keep box at 2, its mixed state.
    int m_nChoice = -1;
    int m_nKeep = 2;
};

// What a binding list shows: the text, the image (-1 none) and the item
// data (an ID, or -1 for "（指定なし）"); for the heading list the element
// name instead.
struct BindingChoice {
    std::string text;
    int image = -1;
    // -1 matches the （指定なし） entry, so a default-built choice stands for no image and no binding.
    int id = -1;
    std::string name;
};

class CPropInfoBasePage : public form::CQorPropertyPage {
  public:
    static constexpr UINT kIdHeading = 1230, kIdHeadingLabel = 1236;
    static constexpr UINT kImagesBitmap = 312;
    CPropInfoBasePage(CFeSelect* selection, CFeObjectList* all, UINT templateId,
                      std::string caption, DWORD help);

    // The headings a control may link to: "（指定なし）" first.
    void FillHeadingCombo(std::vector<BindingChoice>& out) const;
    BOOL IsHeadingLinked(const std::string& name) const;
    BOOL IsIDUsed(int id) const;
    // The index of the heading or ID in a list, -1 when absent.
    static int SelectHeading(const std::vector<BindingChoice>& list, const std::string& name);
    // The （指定なし） entry carries id -1, so SelectID(list, -1) returns that entry's index when the
    // list has one. When it has none, the result is -1, the same value as for any absent ID.
    static int SelectID(const std::vector<BindingChoice>& list, int id);

    const std::string& GetLinkName() const { return m_strLinkName; }
    void OnHeadingChosen(const std::string& name);
    BOOL IsMultiple() const { return m_bMultiple; }

  protected:
    CFeObjectList* m_pAllObjects;
    std::string m_strLinkName;
    // The heading name as read, kept apart from m_strLinkName so the value read and the current
    // one can be told apart.
    std::string m_strLinkNameRead;
    BOOL m_bMultiple = FALSE;
    // Shared by both binding pages, which each expose it through GetItemID. -1 means no ID, the
    // （指定なし） entry.
    int m_nItemID = -1;
};

class CPropDataSourcePage : public CPropInfoBasePage {
  public:
    static constexpr UINT kIdItem = 1048, kIdItemLabel = 1169, kIdKey = 1018, kIdReadOnly = 1272;
    // The item array is held through a const pointer in m_pItems, so the page can read the result
    // columns but not change them.
    CPropDataSourcePage(CFeSelect* selection, const CItemInfoArray* items, CFeObjectList* all);
    void ReadObjects(const CFeSelect& selection) override;
    BOOL IsApplicable(short type) const override;
    void WriteObject(CFeBaseObject* p) override;
    BOOL IsControlEnabled(UINT id) const override;

    void FillItemCombo(std::vector<BindingChoice>& out) const;
    int GetItemID() const { return m_nItemID; }
    int GetKey() const { return m_nKey; }
    int GetReadOnly() const { return m_nReadOnly; }
    BOOL IsKeyThreeState() const { return m_bKeyThree; }
    BOOL IsReadOnlyThreeState() const { return m_bReadOnlyThree; }
    void OnItemChosen(int id);
    void OnKeyClicked(int state);
    void OnReadOnlyClicked(int state);

  private:
    const CItemInfoArray* m_pItems;
    // Unlike the other pages' flags, these start at 0 and not at the mixed 2, and their
    // three-state markers below start FALSE.
    int m_nKey = 0;
    int m_nReadOnly = 0;
    BOOL m_bKeyThree = FALSE;
    BOOL m_bReadOnlyThree = FALSE;
};

class CPropVariablePage : public CPropInfoBasePage {
  public:
    static constexpr UINT kIdVariable = 1218, kIdVariableLabel = 1219;
    CPropVariablePage(CFeSelect* selection, const CVariableInfoArray* variables,
                      CFeObjectList* all);
    void ReadObjects(const CFeSelect& selection) override;
    BOOL IsApplicable(short type) const override;
    void WriteObject(CFeBaseObject* p) override;
    BOOL IsControlEnabled(UINT id) const override;

    void FillVariableCombo(std::vector<BindingChoice>& out) const;
    int GetItemID() const { return m_nItemID; }
    void OnVariableChosen(int id);

  private:
    // Held through a const pointer, like m_pItems in CPropDataSourcePage, so the page only reads
    // the condition variables.
    const CVariableInfoArray* m_pVariables;
};

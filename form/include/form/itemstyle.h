#pragma once
// The item style dialog of the form wizard: the kind of control that enters
// one item or several, its heading and input mode, and the item's choices.
// Without a display: a view shows the state below and hands the user's
// actions to the handlers. Several items read as one, with the kind, heading
// or input mode indeterminate where they differ.
#include <string>
#include <vector>

#include "form/formrecords.h"
#include "shared/iteminfo.h"
#include "ui/dialogs.h"

struct IVantorData;

namespace form {
inline constexpr UINT kItemStyleDlgTemplate = 360;
inline constexpr UINT kItemStyleDlgHelp = 66576;
inline constexpr UINT kIdStyleIME = 1106;
inline constexpr UINT kIdStyleIMELabel = 1233;
inline constexpr UINT kIdStyleHeading = 1230;
inline constexpr UINT kIdStyleEdit = 1231;
inline constexpr UINT kIdStyleList = 1232;
inline constexpr UINT kIdStyleCombo = 1203;
inline constexpr UINT kIdStyleCheck = 1204;
inline constexpr UINT kIdStyleChoices = 1265;
// The input modes the list offers, by index.
std::vector<std::string> InputModeNames();
}  // namespace form

class CItemStyleDlg : public ui::DialogModel {
  public:
    CItemStyleDlg(IVantorData* data, ui::DialogProvider* provider)
        : m_pData(data), m_pProvider(provider) {}

    void SetItemStyle(const CItemInfo& item, const CItemStyle& style);
    void SetItemStyles(const std::vector<int>& indexes, const CItemInfo& first,
                       const CItemStyleArray& styles);
    void GetItemStyle(CItemStyle& style) const;
    // Writes what is determinate into every listed style and the edited
    // choices into the first item.
    void GetItemStyles(const std::vector<int>& indexes, CItemInfo& first,
                       CItemStyleArray& styles) const;

    int GetKind() const { return m_nKind; }
    int GetIMEIndex() const { return m_nIMEIndex; }
    const std::string& GetHeading() const { return m_strHeading; }
    BOOL IsMultiple() const { return m_bMultiple; }
    const CItemInfo& GetItem() const { return m_Item; }
    BOOL IsControlEnabled(UINT id) const;

    void OnKindClicked(int kind) { m_nKind = kind; }
    void OnIMEChanged(int index) { m_nIMEIndex = index; }
    void OnHeadingChanged(std::string text) { m_strHeading = std::move(text); }
    // "選択肢の設定": the select-value dialog over a copy of the choices;
    // only its OK changes them.
    void OnChoices();
    INT_PTR DoModal(ui::DialogProvider* provider);

  private:
    IVantorData* m_pData;
    ui::DialogProvider* m_pProvider;
    int m_nIMEIndex = -1;
    std::string m_strHeading;
    int m_nKind = -1;
    BOOL m_bMultiple = FALSE;
    CItemInfo m_Item;
};

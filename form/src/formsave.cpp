// Writing the canvas's form into a stored form, and binding its elements to
// the items or variables of the open form.
#include <algorithm>
#include <vector>

#include "form/control.h"
#include "form/formwnd.h"
#include "form/variables.h"
#include "shared/comcall.h"
#include "shared/iteminfo.h"

namespace {
// Buttons are the one control type that needs no bound item.
constexpr short kButtonType = 9;
}  // namespace

// Writes the type, name and layout info first, then one stored object per element. Every element
// keeps its list position as its draw order, and the storage order puts non-controls first,
// followed by the controls by tab index.
void CFormWnd::SaveForm(IFormInfo* pForm) const {
    SHARED_CALL(IFormInfo, pForm->put_Type(static_cast<SHORT>(m_nFormType)));
    SHARED_CALL(IFormInfo, pForm->put_Name(BSTR(m_strFormName)));
    m_LayoutData.SaveFormInfo(ComPtr<IFormInfo>(pForm));
    struct Entry {
        const CFeBaseObject* element;
        int tabKey;
        SHORT drawOrder;
    };
    std::vector<Entry> entries;
    const std::vector<CFeBaseObject*> elements = m_ObjectList.Elements();
    entries.reserve(elements.size());
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const CFeBaseObject* e = elements[i];
        const int tab = e->IsControl() ? static_cast<const CFeControl*>(e)->GetTabIndex() : 0;
        // For example, a list of [heading, edit tab 2, line, edit tab 1] is stored as the heading
        // (draw order 0), the line (2), edit tab 1 (3) and edit tab 2 (1).
        entries.push_back({e, tab, static_cast<SHORT>(i)});
    }
    // Shapes and headings first, then the controls in tab order; loading
    // numbers the controls by their stored order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.tabKey < b.tabKey; });
    for (const Entry& e : entries) {
        ComPtr<IDispatch> d;
        // The object is created, filled and given its draw order before AddObject, so the form
        // only ever receives a complete object.
        SHARED_CALL(IFormInfo, pForm->CreateObject(d.put()));
        ComPtr<IFormObject> object = d.As<IFormObject>();
        if (!object) throw ComError(E_NOINTERFACE, IFormObject::kIid);
        e.element->WriteTo(object.get());
        SHARED_CALL(IFormObject, object->put_DrawOrder(e.drawOrder));
        LONG index = 0;
        SHARED_CALL(IFormInfo, pForm->AddObject(d.get(), &index));
    }
}

void CFormWnd::BindElementsToItems(const CItemInfoArray& items) {
    // Each element's index becomes whatever IndexOfID returns for its ID.
    for (CFeBaseObject* e : m_ObjectList.Elements()) e->SetItemIndex(items.IndexOfID(e->GetID()));
}

void CFormWnd::BindElementsToVariables(const CVariableInfoArray& variables) {
    for (CFeBaseObject* e : m_ObjectList.Elements())
        e->SetItemIndex(variables.IndexOfID(e->GetID()));
}

// Returns the first control in list order that is not a button and has a negative item index.
CFeControl* CFormWnd::FindUnboundControl() const {
    for (CFeBaseObject* e : m_ObjectList.Elements()) {
        if (e->IsControl() && e->GetType() != kButtonType && e->GetItemIndex() < 0)
            return static_cast<CFeControl*>(e);
    }
    return nullptr;
}

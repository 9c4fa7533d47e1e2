// The form-design screens' commands as one table: each command's id, the
// rule that enables it, its action and its mark. The control routes each
// call to the form or spreadsheet control by its display mode; the view
// only decides what may be chosen on which screen.
#include <span>

#include "app/forms/formdialogs.h"
#include "app/frame/frameinterface.h"
#include "app/macro/macrowizard.h"
#include "app/view/vantorview.h"
#include "app/view/viewtexts.h"

namespace app {

namespace {

// format must contain "%1", because std::string::replace throws std::out_of_range at npos.
std::string FillName(const char* format, const std::string& name) {
    std::string text = format;
    text.replace(text.find("%1"), 2, name);
    return text;
}

// A font property's mark: set, clear, or neither for a mixed selection.
int FontCheck(SHORT value) {
    // Trace: 1 gives 1, 0 gives 0, and any other value, such as -1, gives 2.
    return value == 1 ? 1 : value == 0 ? 0 : 2;
}

}  // namespace

// Command ids mapped to the rule that enables each one and the action it runs, kept in static
// tables that are searched linearly. Element-type entries carry a readyType and no action, and the
// font toggles live in a separate table.
struct FormCommands {
    using State = FormState;
    using Rule = bool (*)(const CVantorView&, const State&);
    using Action = void (*)(CVantorView&, const State&);
    struct Entry {
        UINT id;
        Rule enabled;
        Action action;
        // The value the element-type commands put and mark, else -1.
        SHORT readyType = -1;
    };

    // Forwards to the view's Is with the control's capability query.
    static bool Can(const CVantorView& v, HRESULT (_DVantor::*method)(LONG*)) {
        return v.Is(method);
    }
    // When control_ is empty, ok stays FALSE and the rule fails. When text is given, it receives
    // the name the control reports along with the answer.
    static bool CanWithText(const CVantorView& v, HRESULT (_DVantor::*method)(BSTR*, LONG*),
                            std::string* text) {
        BSTR name;
        LONG ok = FALSE;
        if (v.control_) (v.control_.get()->*method)(&name, &ok);
        if (text) *text = name.str();
        return ok != FALSE;
    }
    // s1 is the record-form screen and s2 the sheet-form screen, as set in GetFormState.
    static bool OnForms(const State& s) { return s.connected && (s.s1 || s.s2); }
    // Needs the record-form screen with forms enabled and a ready type reported; -1 means the
    // control reports none.
    static bool ElementTypes(const CVantorView&, const State& s) {
        return s.connected && s.s1 && s.formOn && s.readyType != -1;
    }
    static bool AlignBoth(const CVantorView& v, const State& s) {
        return OnForms(s) && Can(v, &_DVantor::CanAlignObject);
    }
    // Only on the record-form screen; the center and middle alignments use it.
    static bool AlignForm(const CVantorView& v, const State& s) {
        return s.connected && s.s1 && s.formOn && Can(v, &_DVantor::CanAlignObject);
    }
    static bool Arrange(const CVantorView& v, const State& s) {
        return s.connected && s.s1 && Can(v, &_DVantor::CanArrangeObject);
    }
    static bool Order(const CVantorView& v, const State& s) {
        return s.connected && s.s1 && Can(v, &_DVantor::CanSetObjectOrder);
    }
    static bool Size(const CVantorView& v, const State& s) {
        return OnForms(s) && Can(v, &_DVantor::CanSetObjectSize);
    }
    static bool TabOrder(const CVantorView& v, const State& s) {
        return s.connected && s.s1 && s.formOn &&
               CanWithText(v, &_DVantor::CanFormTabOrder, nullptr);
    }
    // Checks no screen, only the connection, forms enabled, a selection and permission to set font
    // properties.
    static bool FontRule(const CVantorView& v, const State& s) {
        return s.connected && s.formOn && Can(v, &_DVantor::IsSelectObject) &&
               Can(v, &_DVantor::CanSetFontProperty);
    }
    // The capability query becomes a template argument, so each instance is a plain function that
    // fits in the table's Rule slot.
    template <HRESULT (_DVantor::*can)(LONG*)>
    static bool Connected(const CVantorView& v, const State& s) {
        return s.connected && Can(v, can);
    }
    template <HRESULT (_DVantor::*can)(LONG*)>
    static bool OnFormScreens(const CVantorView& v, const State& s) {
        return OnForms(s) && Can(v, can);
    }
    // ExecuteFormCommand runs actions only after the entry's rule has passed.
    template <HRESULT (_DVantor::*run)()>
    static void Call(CVantorView& v, const State&) {
        (v.control_.get()->*run)();
    }
    // For example, With<&D::AlignObject, 3> calls AlignObject(3) for ID_ALIGN_TOP.
    template <HRESULT (_DVantor::*run)(SHORT), SHORT kind>
    static void With(CVantorView& v, const State&) {
        (v.control_.get()->*run)(kind);
    }

    // A toggle command: get reads the selected object's value and put writes the new one.
    struct Font {
        UINT id;
        HRESULT (_DVantor::*get)(SHORT*);
        HRESULT (_DVantor::*put)(SHORT);
    };
    // The static array outlives every call, so the returned span stays valid.
    static std::span<const Font> Fonts() {
        static constexpr Font kFonts[] = {
            {ID_FONT_BOLD, &_DVantor::get_FormSelectObjectWeight,
             &_DVantor::put_FormSelectObjectWeight},
            {ID_FONT_ITALIC, &_DVantor::get_FormSelectObjectItalic,
             &_DVantor::put_FormSelectObjectItalic},
            {ID_ALIGN_TEXT_CENTER, &_DVantor::get_FormSelectObjectAlignCenter,
             &_DVantor::put_FormSelectObjectAlignCenter},
            {ID_ALIGN_TEXT_LEFT, &_DVantor::get_FormSelectObjectAlignLeft,
             &_DVantor::put_FormSelectObjectAlignLeft},
            {ID_ALIGN_TEXT_RIGHT, &_DVantor::get_FormSelectObjectAlignRight,
             &_DVantor::put_FormSelectObjectAlignRight},
        };
        return kFonts;
    }
    static const Font* FindFont(UINT id) {
        for (const Font& f : Fonts())
            if (f.id == id) return &f;
        return nullptr;
    }

    static std::span<const Entry> Table();
    static const Entry* Find(UINT id) {
        for (const Entry& e : Table())
            if (e.id == id) return &e;
        return nullptr;
    }
};

// A function-local static, built on the first lookup. Find returns the first entry with a matching
// id.
std::span<const FormCommands::Entry> FormCommands::Table() {
    using FC = FormCommands;
    using D = _DVantor;
    static const Entry kFormCommands[] = {
        // Forms.
        {ID_NEW_FORM,
         [](const CVantorView& v, const State& s) {
             LONG ok = FALSE;
             if (s.connected && s.s1) v.control_->CanNewForm(BSTR(v.currentCommand_), &ok);
             return s.connected && (s.s2 || ok != FALSE);
         },
         [](CVantorView& v, const State&) { v.OnNewForm(); }},
        {ID_NEW_VARIABLE_FORM,
         [](const CVantorView& v, const State& s) {
             LONG ok = FALSE;
             if (s.connected && s.s1) v.control_->CanNewVariableForm(BSTR(v.currentCommand_), &ok);
             return s.connected && (s.s2 || ok != FALSE);
         },
         [](CVantorView& v, const State&) { v.OnNewVariableForm(); }},
        {ID_FORM_OPEN, &FC::OnFormScreens<&D::CanOpenForm>,
         [](CVantorView& v, const State&) { v.OnOpenForm(); }},
        {ID_FORM_REGISTER, &FC::OnFormScreens<&D::CanRegisterForm>, &FC::Call<&D::RegisterForm>},
        {ID_FORM_REGISTER_AS,
         [](const CVantorView& v, const State& s) {
             return OnForms(s) && (s.formOn || s.sheetFormOn) &&
                    Can(v, &_DVantor::CanRegisterAsForm);
         },
         [](CVantorView& v, const State&) { v.OnRegisterFormAs(); }},
        {ID_FORM_DELETE, &FC::OnFormScreens<&D::CanDeleteForm>, &FC::Call<&D::DeleteForm>},
        // Editing.
        {ID_EDIT_UNDO,
         [](const CVantorView& v, const State& s) {
             return s.connected && CanWithText(v, &_DVantor::CanUndo, nullptr);
         },
         &FC::Call<&D::Undo>},
        {ID_EDIT_REDO,
         [](const CVantorView& v, const State& s) {
             return s.connected && CanWithText(v, &_DVantor::CanRedo, nullptr);
         },
         &FC::Call<&D::Redo>},
        {ID_EDIT_CUT, &FC::Connected<&D::CanCut>, &FC::Call<&D::Cut>},
        {ID_EDIT_COPY, &FC::Connected<&D::CanCopy>, &FC::Call<&D::Copy>},
        {ID_EDIT_PASTE, &FC::Connected<&D::CanPaste>, &FC::Call<&D::Paste>},
        {ID_EDIT_CLEAR, &FC::Connected<&D::CanDelete>, &FC::Call<&D::Delete>},
        {ID_EDIT_SELECT_ALL, &FC::Connected<&D::CanSelectAll>, &FC::Call<&D::SelectAll>},
        // The element placed next.
        {ID_OBJECT_SELECT, &FC::ElementTypes, nullptr, 0},
        {ID_OBJECT_LABEL, &FC::ElementTypes, nullptr, 1},
        {ID_OBJECT_LINE, &FC::ElementTypes, nullptr, 3},
        {ID_OBJECT_RECTANGLE, &FC::ElementTypes, nullptr, 4},
        {ID_OBJECT_IMAGE, &FC::ElementTypes, nullptr, 5},
        {ID_FORM_PROPERTIES,
         [](const CVantorView& v, const State& s) {
             return s.connected &&
                    ((s.s1 && s.formOn && Can(v, &_DVantor::CanSetupFormProperty)) ||
                     (s.s2 && s.sheetFormOn && Can(v, &_DVantor::CanOpenFormProperty)));
         },
         &FC::Call<&D::SetFormProperty>},
        // Alignment, spacing, order and size.
        {ID_ALIGN_LEFT, &FC::AlignBoth, &FC::With<&D::AlignObject, 0>},
        {ID_ALIGN_RIGHT, &FC::AlignBoth, &FC::With<&D::AlignObject, 1>},
        {ID_ALIGN_CENTER, &FC::AlignForm, &FC::With<&D::AlignObject, 2>},
        {ID_ALIGN_TOP, &FC::AlignBoth, &FC::With<&D::AlignObject, 3>},
        {ID_ALIGN_BOTTOM, &FC::AlignBoth, &FC::With<&D::AlignObject, 4>},
        {ID_ALIGN_MIDDLE, &FC::AlignForm, &FC::With<&D::AlignObject, 5>},
        {ID_SPACE_ACROSS, &FC::Arrange, &FC::With<&D::ArrangeObject, 0>},
        {ID_SPACE_DOWN, &FC::Arrange, &FC::With<&D::ArrangeObject, 1>},
        {ID_ORDER_FRONT, &FC::Order, &FC::With<&D::SetObjectOrder, 0>},
        {ID_ORDER_BACK, &FC::Order, &FC::With<&D::SetObjectOrder, 1>},
        {ID_ORDER_FORWARD, &FC::Order, &FC::With<&D::SetObjectOrder, 2>},
        {ID_ORDER_BACKWARD, &FC::Order, &FC::With<&D::SetObjectOrder, 3>},
        {ID_SIZE_WIDTH, &FC::Size, &FC::With<&D::SetObjectSize, 0>},
        {ID_SIZE_HEIGHT, &FC::Size, &FC::With<&D::SetObjectSize, 1>},
        {ID_SIZE_BOTH, &FC::Size, &FC::With<&D::SetObjectSize, 2>},
        {ID_TAB_ORDER, &FC::TabOrder, &FC::Call<&D::SetTabOrder>},
        {ID_TAB_ORDER_AUTO, &FC::TabOrder, &FC::Call<&D::AutoTabOrder>},
        {ID_FORM_TEST,
         [](const CVantorView& v, const State& s) {
             return OnForms(s) && CanWithText(v, &_DVantor::CanFormTest, nullptr);
         },
         &FC::Call<&D::FormTest>},
    };
    return kFormCommands;
}

// Builds a fresh snapshot on each call. The ready type is read only when a control is present.
FormState CVantorView::GetFormState() const {
    FormState s;
    s.connected = IsControlConnected();
    const int screen = Screen();
    s.s1 = screen == SCREEN_FORM;
    s.s2 = screen == SCREEN_SHEET_FORM;
    s.formOn = Is(&_DVantor::IsFormEnabled);
    s.sheetFormOn = Is(&_DVantor::IsExcelFormEnabled);
    if (control_) control_->get_FormReadyObjectType(&s.readyType);
    return s;
}

// Returns false only for ids that neither table knows. Returning true means the id was handled,
// even when its rule refused it.
bool CVantorView::ExecuteFormCommand(UINT id) {
    const FormCommands::Entry* entry = FormCommands::Find(id);
    // The command table is searched first; the font table only when no entry matches.
    const FormCommands::Font* font = entry ? nullptr : FormCommands::FindFont(id);
    if (!entry && !font) return false;
    const FormState s = GetFormState();
    if (font) {
        if (!FormCommands::FontRule(*this, s)) return true;
        SHORT value = 0;
        (control_.get()->*font->get)(&value);
        (control_.get()->*font->put)(value != 1 ? 1 : 0);
        return true;
    }
    // Off its screen or refused by the control, a command does nothing.
    if (!entry->enabled(*this, s)) return true;
    // Element-type entries set the ready type instead of running an action.
    if (entry->readyType >= 0) {
        control_->put_FormReadyObjectType(entry->readyType);
    } else if (entry->action) {
        entry->action(*this, s);
    }
    return true;
}

// Uses the same lookup as ExecuteFormCommand and fills the enabled state, the mark and, for some
// items, the text.
bool CVantorView::UpdateFormCommand(UINT id, CommandState& state) {
    const FormCommands::Entry* entry = FormCommands::Find(id);
    const FormCommands::Font* font = entry ? nullptr : FormCommands::FindFont(id);
    if (!entry && !font) return false;
    const FormState s = GetFormState();
    if (font) {
        state.enabled = FormCommands::FontRule(*this, s);
        SHORT value = 0;
        // Without a control, value stays 0 and the item shows clear.
        if (control_) (control_.get()->*font->get)(&value);
        state.check = FontCheck(value);
        return true;
    }
    state.enabled = entry->enabled(*this, s);
    // An element-type item is marked when the control's ready type equals its own.
    if (entry->readyType >= 0) state.check = s.readyType == entry->readyType ? 1 : 0;
    // The undo, redo and test items say what they undo, redo or test.
    const bool undoScreens = s.s1 || s.s2 || IsRecordScreen();
    std::string name;
    switch (id) {
        case ID_EDIT_UNDO:
            FormCommands::CanWithText(*this, &_DVantor::CanUndo, &name);
            if (undoScreens) state.text = FillName(texts::kUndoFormat, name);
            break;
        case ID_EDIT_REDO:
            FormCommands::CanWithText(*this, &_DVantor::CanRedo, &name);
            if (undoScreens) state.text = FillName(texts::kRedoFormat, name);
            break;
        case ID_FORM_TEST:
            FormCommands::CanWithText(*this, &_DVantor::CanFormTest, &name);
            if (s.s1 || s.s2) state.text = FillName(texts::kTestFormat, name);
            break;
        case ID_TAB_ORDER:
            // The tab order item shows the control's text only while it is enabled.
            if (state.enabled) {
                FormCommands::CanWithText(*this, &_DVantor::CanFormTabOrder, &name);
                state.text = name;
            }
            break;
        default:
            break;
    }
    return true;
}

// Identifies each submenu by the id of its first item, and enables or grays it by position.
// Submenus that match no group are skipped. The form state is read at most once, and only when a
// group matches.
void CVantorView::UpdateFormPopups(CMenu& popup) {
    struct Group {
        UINT first;
        bool onS1;
        bool onS2;
    };
    static constexpr Group kGroups[] = {
        {ID_ALIGN_LEFT, true, true},     {ID_SPACE_ACROSS, true, false},
        {ID_ORDER_FRONT, true, false},   {ID_SIZE_WIDTH, true, true},
        {ID_OBJECT_SELECT, true, false}, {ID_OBJECT_LABEL, true, false},
        {ID_NEW_FORM, true, false},
    };
    std::optional<FormState> s;
    for (int pos = 0; pos < popup.GetMenuItemCount(); ++pos) {
        const CMenu* sub = popup.GetSubMenu(pos);
        if (!sub || sub->GetMenuItemCount() == 0) continue;
        const UINT first = sub->GetMenuItemID(0);
        const Group* group = nullptr;
        for (const Group& g : kGroups)
            if (g.first == first) group = &g;
        if (!group) continue;
        if (!s) s = GetFormState();
        bool enabled = true;
        // Off the screens where a group applies, it stays enabled.
        if ((s->s1 && group->onS1) || (s->s2 && group->onS2)) {
            switch (first) {
                case ID_ALIGN_LEFT:
                    enabled = Is(&_DVantor::CanAlignObject);
                    break;
                case ID_SPACE_ACROSS:
                    enabled = Is(&_DVantor::CanArrangeObject);
                    break;
                case ID_ORDER_FRONT:
                    enabled = Is(&_DVantor::CanSetObjectOrder);
                    break;
                case ID_SIZE_WIDTH:
                    enabled = Is(&_DVantor::CanSetObjectSize);
                    break;
                case ID_NEW_FORM: {
                    LONG canNew = FALSE, canVariable = FALSE;
                    control_->CanNewForm(BSTR(currentCommand_), &canNew);
                    control_->CanNewVariableForm(BSTR(currentCommand_), &canVariable);
                    enabled = canNew || canVariable || Is(&_DVantor::CanOpenForm) ||
                              Is(&_DVantor::CanRegisterForm) || Is(&_DVantor::CanRegisterAsForm) ||
                              Is(&_DVantor::CanDeleteForm);
                    break;
                }
                // Covers the two element-type groups.
                default:
                    enabled = s->formOn && s->readyType != -1;
                    break;
            }
        }
        popup.EnableMenuItem(static_cast<UINT>(pos),
                             MF_BYPOSITION | (enabled ? MF_ENABLED : MF_GRAYED));
    }
}

void CVantorView::OnNewForm() {
    const int screen = Screen();
    if (screen != SCREEN_FORM && screen != SCREEN_SHEET_FORM) return;
    // The sheet-form dialog is held through the CFormNewDlg pointer.
    std::unique_ptr<CFormNewDlg> dialog =
        screen == SCREEN_FORM ? std::make_unique<CFormNewDlg>(control_.get(), currentCommand_)
                              : std::make_unique<CExcelFormNewDlg>(control_.get(), currentCommand_);
    if (dialog->DoModal() != IDOK) return;
    control_->NewForm(BSTR(dialog->GetCommandName()));
}

// Condition-input forms exist only on the record form screen; screen 2
// enables the item but has nothing to make.
void CVantorView::OnNewVariableForm() {
    if (Screen() != SCREEN_FORM) return;
    CVFormNewDlg dialog(*control_, currentCommand_);
    if (dialog.DoModal() != IDOK) return;
    control_->NewVariableForm(BSTR(dialog.GetCommandName()));
}

void CVantorView::OnOpenForm() {
    const int screen = Screen();
    if (screen != SCREEN_FORM && screen != SCREEN_SHEET_FORM) return;
    std::unique_ptr<CFormOpenDlg> dialog =
        screen == SCREEN_FORM ? std::make_unique<CFormOpenDlg>(control_.get())
                              : std::make_unique<CExcelFormOpenDlg>(control_.get());
    if (dialog->DoModal() != IDOK) return;
    control_->OpenForm(BSTR(dialog->GetCommandName()), BSTR(dialog->GetFormName()));
}

// Checks no screen; the register-as rule already requires one of the form screens.
void CVantorView::OnRegisterFormAs() {
    CFormRegisterDlg dialog(control_.get());
    if (dialog.DoModal() != IDOK) return;
    control_->RegisterAsForm(BSTR(dialog.GetFormName()));
}

void CVantorView::OnFontFace(const std::string& face) {
    // Requires forms enabled and font permission like FontRule, but checks no selection.
    if (!control_ || !Is(&_DVantor::IsFormEnabled) || !Is(&_DVantor::CanSetFontProperty)) return;
    control_->put_FormSelectObjectFontFace(BSTR(face));
}

void CVantorView::OnFontSize(int size) {
    if (!control_ || !Is(&_DVantor::IsFormEnabled) || !Is(&_DVantor::CanSetFontProperty)) return;
    // The size is narrowed to SHORT for the control.
    control_->put_FormSelectObjectFontSize(static_cast<SHORT>(size));
}

// Syncs the frame's font controls with the selection, only on the record-form screen. When fonts
// are unavailable it only disables them and skips reading face and size.
void CVantorView::SelChangeObject() {
    CFrameInterface* f = frame();
    if (!f || !IsControlConnected() || Screen() != SCREEN_FORM) return;
    const bool available = Is(&_DVantor::IsFormEnabled) && Is(&_DVantor::CanSetFontProperty);
    f->EnableFontSelection(available ? TRUE : FALSE);
    if (!available) return;
    BSTR face;
    control_->get_FormSelectObjectFontFace(&face);
    f->SetFontFace(face.str());
    SHORT size = 0;
    control_->get_FormSelectObjectFontSize(&size);
    f->SetFontSize(size);
}

}  // namespace app

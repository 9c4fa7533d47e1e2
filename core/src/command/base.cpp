// The command's own properties, SetDirty and Duplicate of the whole command.
#include "command/base.h"

#include "core/commandfile.h"
#include "frame/registry.h"

namespace {

// Answered only by the command class itself, so that the command file and
// the command's own members can reach the fields of another command.
constexpr IID kCommandImplIid = MakeGuid("6C1D3F52-8A47-4E0B-9D21-7B5E4A0C93F1");

}  // namespace

// The owner name starts at a fixed label, and the output settings object is created at
// construction, so m_OutputInfo is non-null unless CreateChild fails.
CCommandInfo::CCommandInfo() : m_CommandOwnerName("コマンドリスト") {
    frame::CreateChild(CLSID_OutputInfo, &m_OutputInfo);
}

// Lets the name listener drop its pointer to a command that is going away.
CCommandInfo::~CCommandInfo() {
    if (m_NameListener) m_NameListener->CommandGone(this);
}

// The listener hears only of real renames: setting a name to the text it already has calls
// nothing.
void CCommandInfo::NameChanged(const BSTR& oldName) {
    if (m_NameListener && oldName.view() != m_CommandName.view()) {
        m_NameListener->CommandRenamed(this, oldName.view());
    }
}

// Answers the concrete command behind any interface pointer, or null for an object of another
// class. The reference taken by QueryInterface is released at once, so the pointer is only a
// borrowed one and stays valid only while p is held.
CCommandInfo* CCommandInfo::FromInterface(IUnknown* p) {
    if (!p) return nullptr;
    void* pv = nullptr;
    if (FAILED(p->QueryInterface(kCommandImplIid, &pv)) || !pv) return nullptr;
    auto* command = static_cast<CCommandInfo*>(pv);
    command->Release();  // p keeps the object alive
    return command;
}

// Hands out the raw object only for the private IID, which is what FromInterface asks for.
bool CCommandInfo::QueryExtraInterface(REFIID riid, void** ppv) {
    if (riid != kCommandImplIid) return false;
    *ppv = this;
    return true;
}

// Reaches the context through the command file, which must answer CommandContextHolder; null when
// there is no file or it does not.
ComPtr<CommandContext> CCommandInfo::Context() {
    const ComPtr<CommandContextHolder> file = m_CommandFilePtr.Get().As<CommandContextHolder>();
    return file ? file->Context() : nullptr;
}

HRESULT CCommandInfo::get_CommandName(BSTR* pVal) {
    return frame::CopyOut(m_CommandName, pVal);
}

HRESULT CCommandInfo::put_CommandName(const BSTR& newVal) {
    // The previous name is kept first, because NameChanged and the context need the old text after
    // the field has been overwritten.
    BSTR oldName = m_CommandName;
    m_CommandName = newVal;
    NameChanged(oldName);
    m_fDirty = TRUE;
    FireModify();
    // The data object lists the file's commands as tables under their names.
    if (ComPtr<CommandContext> context = Context())
        context->CommandRenamed(oldName.str(), m_CommandName.str());
    return S_OK;
}

// The caller gets its own reference; with no output object the call still succeeds and hands back
// null.
HRESULT CCommandInfo::get_OutputInfo(IOutputInfo** pVal) {
    if (!pVal) return E_POINTER;
    *pVal = m_OutputInfo.get();
    if (*pVal) (*pVal)->AddRef();
    return S_OK;
}

// A null object is refused: the command always has output settings, which
// its storage writes inline.
HRESULT CCommandInfo::put_OutputInfo(IOutputInfo* newVal) {
    if (!newVal) return E_POINTER;
    m_OutputInfo = ComPtr<IOutputInfo>(newVal);
    m_fDirty = TRUE;
    FireModify();
    return S_OK;
}

// Each timeout accessor pair fires a modify event but, unlike the name and output setters, does
// not set m_fDirty.
#define COMMAND_TIMEOUT(name)                        \
    HRESULT CCommandInfo::get_##name(SHORT* pVal) {  \
        return frame::CopyOut(m_##name, pVal);       \
    }                                                \
    HRESULT CCommandInfo::put_##name(SHORT newVal) { \
        m_##name = newVal;                           \
        FireModify();                                \
        return S_OK;                                 \
    }
COMMAND_TIMEOUT(ConnectTimeOut)
COMMAND_TIMEOUT(QueryTimeOut)
COMMAND_TIMEOUT(UpdateTimeOut)
#undef COMMAND_TIMEOUT

HRESULT CCommandInfo::SetDirty(LONG fDirty) {
    // The flag is passed down to the output settings and to every table, column, form and
    // spreadsheet form.
    m_fDirty = fDirty;
    if (m_OutputInfo) m_OutputInfo->SetDirty(fDirty);
    frame::SetDirtyAll(m_Tables, fDirty);
    frame::SetDirtyAll(m_Columns, fDirty);
    frame::SetDirtyAll(m_Forms, fDirty);
    frame::SetDirtyAll(m_ExcelForms, fDirty);
    return S_OK;
}

bool CCommandInfo::ChildrenDirty() {
    if (m_OutputInfo) {
        ComPtr<IPersistStream> persist;
        // The output settings count as dirty only when their IPersistStream answers S_OK from
        // IsDirty.
        if (SUCCEEDED(m_OutputInfo.As(&persist)) && persist->IsDirty() == S_OK) return true;
    }
    return frame::AnyDirty(m_Tables) || frame::AnyDirty(m_Columns) || frame::AnyDirty(m_Forms) ||
           frame::AnyDirty(m_ExcelForms);
}

// The source is read field by field rather than through its list members, so
// that every table is copied by position (two tables of the same name stay
// two tables). A source that is not a command of this library is refused.
LONG CCommandInfo::DuplicateFrom(ICommandInfo* source) {
    CCommandInfo* src = FromInterface(source);
    if (!src) return 0;
    // Copying from itself changes nothing, because clearing the lists below would empty the source
    // before it is read.
    if (src == this) return 1;

    m_New = src->m_New;
    m_DBKind = src->m_DBKind;
    m_RDBKind = src->m_RDBKind;
    m_DBMSKind = src->m_DBMSKind;
    m_ServerOS = src->m_ServerOS;
    m_ServerRDB = src->m_ServerRDB;
    m_AutoCommit = src->m_AutoCommit;
    m_QuoteChar = src->m_QuoteChar;
    m_ColumnID = src->m_ColumnID;
    m_VariableID = src->m_VariableID;
    m_CommandKind = src->m_CommandKind;
    const BSTR oldName = m_CommandName;
    m_CommandName = src->m_CommandName;
    // A copied name goes through NameChanged, so the listener hears of it just as it does for
    // put_CommandName.
    NameChanged(oldName);
    m_UnionQuery = src->m_UnionQuery;
    m_UnionParams = src->m_UnionParams;
    m_OrderBy = src->m_OrderBy;

    // fRet is overwritten by each child copy, so the answer is the flag of the last copy
    // attempted. For example, tables copied with results 1 and then 0, followed by no columns or
    // forms, answer 0; a command with no output settings and no children answers 0.
    LONG fRet = 0;
    if (m_OutputInfo && src->m_OutputInfo) {
        ComPtr<IDispatch> from;
        src->m_OutputInfo->QueryInterface(IDispatch::kIid, from.put_void());
        m_OutputInfo->Duplicate(from.get(), &fRet);
    }
    m_DefaultForm = src->m_DefaultForm;
    // SQL written by the user is kept only for user commands; any other kind ends with an empty
    // text.
    m_UserSQL = m_CommandKind == ZAN_COM_USER ? src->m_UserSQL : BSTR();

    m_Tables.RemoveAll();
    for (ITableInfo* table : src->m_Tables) {
        ComPtr<ITableInfo> copy;
        fRet = command::DuplicateOf(CLSID_TableInfo, table, &copy);
        if (copy) m_Tables.Add(copy.get());
    }
    m_Columns.RemoveAll();
    for (IColumnInfo* column : src->m_Columns) {
        ComPtr<IColumnInfo> copy;
        fRet = command::DuplicateOf(CLSID_ColumnInfo, column, &copy);
        if (!copy) continue;
        // Copied columns are pointed at this command rather than at the source.
        copy->put_CommandInfo(static_cast<ICommandInfo*>(this));
        m_Columns.Add(copy.get());
    }
    m_Forms.RemoveAll();
    for (IFormInfo* form : src->m_Forms) {
        ComPtr<IFormInfo> copy;
        fRet = command::DuplicateOf(CLSID_FormInfo, form, &copy);
        if (copy) m_Forms.Add(copy.get());
    }
    m_JoinGroups.clear();
    for (const auto& group : src->m_JoinGroups) {
        // Null or empty groups become null entries, so the groups keep the same positions as in
        // the source.
        m_JoinGroups.push_back(group && !group->empty() ? std::make_unique<JoinGroup>(*group)
                                                        : nullptr);
    }
    m_OuterJoins = src->m_OuterJoins;
    m_ExcelForms.RemoveAll();
    for (IExcelFormInfo* form : src->m_ExcelForms) {
        ComPtr<IExcelFormInfo> copy;
        fRet = command::DuplicateOf(CLSID_ExcelFormInfo, form, &copy);
        if (copy) m_ExcelForms.Add(copy.get());
    }

    // The command file pointer itself is copied, so both commands refer to the same file.
    m_CommandFilePtr = src->m_CommandFilePtr;
    m_UseConditionHistory = src->m_UseConditionHistory;
    m_CommandOwnerName = src->m_CommandOwnerName;
    m_Comment = src->m_Comment;
    m_FixedCellCount = src->m_FixedCellCount;
    return fRet;
}

FRAME_REGISTER_CLASS(CCommandInfo, "CommandInfo");

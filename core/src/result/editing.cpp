// Editing values and records, undo and redo, find, replace and sort are not
// offered yet: each of these members answers E_NOTIMPL and changes nothing.
#include "result/querydata.h"

HRESULT CQueryData::SetRecord(LONG, const VARIANT&, SHORT*) {
    return E_NOTIMPL;
}
HRESULT CQueryData::SetRecordColumnIndex(LONG, LONG, const BSTR&, SHORT*) {
    return E_NOTIMPL;
}
HRESULT CQueryData::SetRecordColumn(LONG, const BSTR&, const BSTR&, SHORT*) {
    return E_NOTIMPL;
}
HRESULT CQueryData::InsertRecord(LONG, LONG*) {
    return E_NOTIMPL;
}
HRESULT CQueryData::DeleteRecord(LONG, LONG, LONG*) {
    return E_NOTIMPL;
}
HRESULT CQueryData::CancelDeleteRecord(LONG, LONG*) {
    return E_NOTIMPL;
}
HRESULT CQueryData::IsRecordModified(LONG, LONG*) {
    return E_NOTIMPL;
}
HRESULT CQueryData::GetInsertRecordNum(LONG*) {
    return E_NOTIMPL;
}
HRESULT CQueryData::GetDeleteRecordNum(LONG*) {
    return E_NOTIMPL;
}
HRESULT CQueryData::GetUpdateRecordNum(LONG*) {
    return E_NOTIMPL;
}
HRESULT CQueryData::GetLastInputError(BSTR*) {
    return E_NOTIMPL;
}
HRESULT CQueryData::CanUndo(BSTR*, LONG*) {
    return E_NOTIMPL;
}
HRESULT CQueryData::Undo(LONG*, LONG*, SHORT*) {
    return E_NOTIMPL;
}
HRESULT CQueryData::CanRedo(BSTR*, LONG*) {
    return E_NOTIMPL;
}
HRESULT CQueryData::Redo(LONG*, LONG*, SHORT*) {
    return E_NOTIMPL;
}
HRESULT CQueryData::BeginUndoRecord() {
    return E_NOTIMPL;
}
HRESULT CQueryData::EndUndoRecord() {
    return E_NOTIMPL;
}
HRESULT CQueryData::FindString(const BSTR&, LONG, LONG, LONG, LONG, LONG, LONG, LONG, LONG*, LONG*,
                               LONG*) {
    return E_NOTIMPL;
}
HRESULT CQueryData::ReplaceString(const BSTR&, const BSTR&, LONG, LONG, LONG, LONG, LONG, LONG,
                                  LONG, LONG*, LONG*, SHORT*) {
    return E_NOTIMPL;
}
HRESULT CQueryData::SortRecord(LONG, SHORT, LONG*) {
    return E_NOTIMPL;
}

/*
 * Declares the table object of the catalog: its persisted fields, its lazily loaded column list,
 * the index, key and foreign-key lists, and a display rectangle. The lists are filled from catalog
 * rows through the Add* merges and handed to the matching columns through GiveToColumn. Callers
 * reach the columns through EnsureColumns, which calls CreateColumnInfo only while m_ColumnsLoaded
 * is still zero. The object can be read from a storage through LoadFromStorage, but
 * kStorageReadOnly means it is written in the stream form that StreamRecord describes.
 */
#pragma once
// The table class, shared by its members (tableinfo.cpp) and its catalog
// reads (catalogread.cpp).
#include "catalog/datalink.h"
#include "core/columninfo.h"
#include "core/keyinfo.h"
#include "core/tableinfo.h"
#include "core/vantordata.h"
#include "frame/object.h"
#include "frame/ptrarray.h"

// A COM object with error info and both persist forms; the list members hold their elements
// through interface pointers.
class CTableInfo final : public frame::Object<CTableInfo, ITableInfo, frame::ErrorInfo<ITableInfo>,
                                              frame::PersistStorageOf<CTableInfo>,
                                              frame::PersistStreamOf<CTableInfo>> {
  public:
    static constexpr const CLSID& kClsid = CLSID_TableInfo;
    static constexpr const char* kProgId = "TOLQ.TableInfo.1";
    // Tables are saved in the stream form only.
    static constexpr bool kStorageReadOnly = true;

// Each entry gives the field's name, type and default, then how its accessors are made and whether
// it is copied; TableName and TableOrgName are marked Custom and have hand-written get/put below.
#define TABLEINFO_FIELDS(F)                       \
    F(DBKind, DB_KIND, DB_NONE, Plain, NoCopy)    \
    F(RDBKind, RDB_KIND, RDB_NONE, Plain, NoCopy) \
    F(OwnerName, BSTR, {}, Plain, NoCopy)         \
    F(TableName, BSTR, {}, Custom, NoCopy)        \
    F(Explanation, BSTR, {}, Plain, NoCopy)       \
    F(IndexNum, LONG, 0, Plain, NoCopy)           \
    F(KeyNum, LONG, 0, Plain, NoCopy)             \
    F(ForeignKeyNum, LONG, 0, Plain, NoCopy)      \
    F(Synonym, LONG, 0, Plain, NoCopy)            \
    F(FileVersion, SHORT, 0x0800, Plain, NoCopy)  \
    F(TableOrgName, BSTR, {}, Custom, NoCopy)     \
    F(CommandTable, LONG, 0, Plain, NoCopy)
    FRAME_FIELDS(ITableInfo, TABLEINFO_FIELDS)

    catalog::DataLink m_VantorData;
    // Nonzero once m_Columns has been filled, so EnsureColumns does not build the column objects a
    // second time.
    LONG m_ColumnsLoaded = 0;
    CComPtrArray<IColumnInfo> m_Columns;
    LONG m_IndexInfoCreated = 0;
    // The rectangle kept by SetRect and answered by GetRect.
    LONG m_Left = 0, m_Top = 0, m_Right = 0, m_Bottom = 0;
    CComPtrArray<IIndexInfo2> m_IndexList;
    CComPtrArray<IKeyInfo2> m_KeyList;
    CComPtrArray<IForeignKeyInfo2> m_ForeignKeyList;

    HRESULT get_TableName(BSTR* pVal) override;
    HRESULT put_TableName(const BSTR& newVal) override;
    HRESULT get_TableOrgName(BSTR* pVal) override;
    HRESULT put_TableOrgName(const BSTR& newVal) override;

    HRESULT SetVantorData(IDispatch* pDispatch) override;
    HRESULT GetColumnNum(LONG* plColumnNum) override;
    HRESULT GetColumnName(LONG lIndex, BSTR* pbstrColumnName) override;
    HRESULT GetColumnExplanation(LONG lIndex, BSTR* pbstrExplanation) override;
    HRESULT GetColumn(const BSTR& bstrColumnName, IDispatch** ppDispatch) override;
    HRESULT CreateIndexInfo() override;
    HRESULT FreeColumnInfo(LONG* pfRet) override;
    HRESULT Compare(IDispatch* pDispatch, LONG* pfRet) override;
    HRESULT SetDirty(LONG fDirty) override;
    HRESULT GetIndexInfoNum(LONG* plNums) override;
    HRESULT GetKeyInfoNum(LONG* plNums) override;
    HRESULT GetForeignKeyInfoNum(LONG* plNums) override;
    HRESULT GetIndexInfo(LONG lPos, IDispatch** ppDispatch) override;
    HRESULT GetKeyInfo(LONG lPos, IDispatch** ppDispatch) override;
    HRESULT GetForeignKeyInfo(LONG lPos, IDispatch** ppDispatch) override;
    HRESULT AddColumn(IDispatch* pDispatch, LONG* pfRet) override;
    HRESULT RenameSchema(const BSTR& bstrOldName, const BSTR& bstrNewName, LONG* pfRet) override;
    HRESULT GetColumnIndex(LONG lIndex, IDispatch** ppDispatch) override;
    HRESULT GetRect(LONG* pnLeft, LONG* pnTop, LONG* pnRight, LONG* pnBottom) override;
    HRESULT SetRect(LONG Left, LONG Top, LONG Right, LONG Bottom) override;
    HRESULT GetColumnFromAlias(const BSTR& bstrColumnName, IDispatch** ppDispatch) override;
    HRESULT RemoveColumn(LONG lIndex, LONG* pfRet) override;

    // Copies another table's state into this one and answers a result flag.
    LONG DuplicateFrom(ITableInfo* source);

    // Merges of one catalog row (or one column of a copied list) into the
    // index, key and foreign-key lists; nothing is ever removed.
    void AddIndexColumn(const BSTR& qualifier, const BSTR& name, LONG position, const BSTR& column,
                        LONG unique);
    void AddKeyColumn(const BSTR& name, const BSTR& column, KEY_KIND kind, LONG position);
    void AddForeignKeyColumn(const BSTR& keyName, const BSTR& column, LONG position,
                             const BSTR& refOwner, const BSTR& refTable, const BSTR& foreignName,
                             const BSTR& refColumn, FKEY_RULE updateRule, FKEY_RULE deleteRule);

    // Stored forms.
    static std::span<const frame::Item<CTableInfo>> StreamRecord();
    // Used for the storage form, which is only read.
    HRESULT LoadFromStorage(IStorage* stg);
    HRESULT ExplanationFromName(const frame::IoContext&);
    HRESULT OrgNameFromName(const frame::IoContext& ctx);
    HRESULT LoadColumns(const frame::IoContext& ctx);
    HRESULT SaveColumns(const frame::IoContext& ctx);
    HRESULT MarkColumnsLoaded(const frame::IoContext&);

    // The catalog reads (catalogread.cpp).
    void EnsureColumns() {
        // Columns are built on first use, so every reader of m_Columns inside the class should
        // call this first.
        if (!m_ColumnsLoaded) CreateColumnInfo();
    }
    void CreateColumnInfo();
    // Looks a column up by name among the loaded columns; a null pointer when none matches.
    ComPtr<IColumnInfo> FindColumn(const BSTR& name);
    // Each Read*Rows call reads one kind of catalog row for the named table into its list and
    // answers whether that worked.
    bool ReadIndexRows(const BSTR& name);
    bool ReadKeyRows(const BSTR& name);
    bool ReadForeignKeyRows(const BSTR& name);
    // put names the IColumnInfo setter that receives the object, so a single name lookup can serve
    // several kinds of object; the answer says whether the column was found and given the object.
    bool GiveToColumn(const BSTR& column, IUnknown* object,
                      HRESULT (IColumnInfo::*put)(IDispatch*));
};

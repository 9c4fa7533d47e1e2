// XML out of and into result sets: the export of the current result set in
// the persisted-rowset layout or the plain one, and the import of any XML
// file through its field list. The data object holds one reader at a time;
// its failures become the last error with the code -1.
#include <filesystem>
#include <set>

#include "api/arrays.h"
#include "data/vantordata.h"
#include "xml/dispatch.h"
#include "xml/xmlconnection.h"

namespace vdata {

namespace {

// Every XML failure recorded through SetXmlError carries this code.
constexpr LONG kXmlErrorCode = -1;

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"Shift_JIS\" ?>";
// The persisted-rowset layout's wrapper with the namespaces of its schema,
// data types and rowset.
constexpr std::string_view kRowsetStart =
    "<xml xmlns:s=\"uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882\" "
    "xmlns:dt=\"uuid:C2F41010-65B3-11d1-A29F-00AA00C14882\" "
    "xmlns:rs=\"urn:schemas-microsoft-com:rowset\" xmlns:z=\"#RowsetSchema\" ></xml>";
constexpr std::string_view kNewline = "\r\n";

// Maps a column type to the dt:type text in the schema. Any other type gives an empty string, and
// WriteSchema still writes that empty string as the attribute value.
std::string_view TypeText(DATA_TYPE type) {
    switch (type) {
        case TYPE_SBCS:
        case TYPE_DBCS:
            return "char";
        case TYPE_NUM:
            return "number";
        case TYPE_DATE:
            return "date";
        case TYPE_TIME:
        case TYPE_TIMESTAMP:
            return "dateTime";
        default:
            return "";
    }
}

// NewReader builds every reader as a CXmlConnection, and this downcast relies on that.
xmlconn::CXmlConnection* Impl(IXmlConnection* reader) {
    return static_cast<xmlconn::CXmlConnection*>(reader);
}

}  // namespace

// The lock guards the text and the code together, so a reader never sees one without the other. A
// null text is stored as an empty one.
void CVantorData::SetXmlError(const BSTR& text) {
    std::lock_guard lock(errorLock_);
    lastErrorText_ = text.is_null() ? BSTR("") : text;
    lastErrorCode_ = kXmlErrorCode;
}

// The error is read before the reader is dropped. Later calls then find no reader and return S_OK
// with their default outputs.
void CVantorData::ReaderFailed() {
    BSTR text;
    xml_->GetLastError(&text);
    SetXmlError(text);
    xml_ = nullptr;
}

// The data object makes its readers itself: the export writes through the
// reader's document.
HRESULT CVantorData::NewReader() {
    // The old reader is dropped first, so a failed allocation leaves no reader behind.
    xml_ = nullptr;
    ComPtr<xmlconn::CXmlConnection> reader(new (std::nothrow) xmlconn::CXmlConnection());
    if (!reader) return E_OUTOFMEMORY;
    xml_ = ComPtr<IXmlConnection>(static_cast<IXmlConnection*>(reader.get()));
    return S_OK;
}

// -- import --

HRESULT CVantorData::OpenXML(const BSTR& bstrXMLFilename, IDispatch** ppDispatch) {
    if (!ppDispatch) return E_POINTER;
    *ppDispatch = nullptr;
    // A failed allocation still returns S_OK. *ppDispatch stays null and no error text is set.
    if (FAILED(NewReader())) return S_OK;
    VARIANT_BOOL loaded = VARIANT_FALSE;
    xml_->Load(bstrXMLFilename, &loaded);
    // A failed load records the reader's error and drops the reader, so SetXMLFieldList and
    // ReadXML then do nothing.
    if (!loaded) {
        ReaderFailed();
        return S_OK;
    }
    return xml_->GetFieldList(ppDispatch);
}

HRESULT CVantorData::SetXMLFieldList(LONG lRecordPos, const VARIANT& varColumn, LONG* plRet) {
    if (!plRet) return E_POINTER;
    *plRet = -1;
    // With no reader, *plRet stays -1.
    if (!xml_) return S_OK;
    return xml_->SetFieldList(lRecordPos, varColumn, plRet);
}

HRESULT CVantorData::ReadXML(LONG lRecPos, VARIANT* pvalValues) {
    if (!pvalValues) return E_POINTER;
    // The output is cleared first, so with no reader the caller gets an empty VARIANT.
    VariantClear(pvalValues);
    if (!xml_) return S_OK;
    return xml_->GetValues(lRecPos, pvalValues);
}

// Calling this with no reader only returns S_OK.
HRESULT CVantorData::CloseXML() {
    if (xml_) xml_->Close();
    xml_ = nullptr;
    return S_OK;
}

// -- export --

// An existing file is kept until a save replaces it whole; with append it is
// loaded to take the new records.
HRESULT CVantorData::CreateXML(const BSTR& bstrXMLFilename, LONG fAppend, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = 0;
    if (FAILED(NewReader())) return S_OK;
    // Asked of the name, not by opening it: a FIFO there is not waited on
    // (the load refuses anything but a regular file).
    std::error_code ec;
    // The error_code overload never throws. If the check itself fails, the file counts as absent,
    // and an empty name skips the check.
    const bool exists = !bstrXMLFilename.empty() &&
                        std::filesystem::exists(std::string(bstrXMLFilename.view()), ec);
    // Without append, an existing file is not loaded. The reader then has no document,
    // WriteXMLRecordSet builds a new one, and the save replaces the file.
    if (exists && fAppend) {
        VARIANT_BOOL loaded = VARIANT_FALSE;
        xml_->Load(bstrXMLFilename, &loaded);
        if (!loaded) {
            ReaderFailed();
            return S_OK;
        }
    }
    *pfRet = 1;
    return S_OK;
}

// In attribute form, each column becomes an attribute named after its item, so a repeated name
// overwrites the earlier value. In element form, each column becomes a child element followed by a
// newline text node; an empty value gives an empty element.
void CVantorData::WriteRecord(xml::Document& doc, xml::Node& element, LONG record,
                              bool attributes) {
    LONG columns = 0;
    queryData_->GetColumnNum(&columns);
    for (LONG c = 0; c < columns; ++c) {
        BSTR item, value;
        queryData_->GetColumnItem(c, &item);
        RECORD_KIND kind = RECORD_NORMAL;
        queryData_->GetRecordColumnIndex(record, c, &kind, &value);
        if (attributes) {
            element.SetAttribute(item.view(), value.view());
        } else {
            xml::Node field = element.AppendChild(doc.CreateElement(item.view()));
            if (!value.empty()) field.AppendChild(doc.CreateTextNode(value.view()));
            element.AppendChild(doc.CreateTextNode(kNewline));
        }
    }
}

// The command kind is read once. For ZAN_COM_AUTO, each attribute type also gets its base table
// and column.
void CVantorData::WriteSchema(xml::Document& doc, xml::Node& root, ICommandInfo* command) {
    COMMAND_KIND kind = ZAN_COM_AUTO;
    command->get_CommandKind(&kind);
    xml::Node schema = root.AppendChild(doc.CreateElement("s:Schema"));
    schema.SetAttribute("id", "RowsetSchema");
    root.AppendChild(doc.CreateTextNode(kNewline));
    xml::Node type = schema.AppendChild(doc.CreateElement("s:ElementType"));
    type.SetAttribute("name", "row");
    type.SetAttribute("content", "eltOnly");
    schema.AppendChild(doc.CreateTextNode(kNewline));
    LONG columns = 0;
    queryData_->GetColumnNum(&columns);
    std::set<std::string> items;
    for (LONG c = 0; c < columns; ++c) {
        BSTR item;
        queryData_->GetColumnItem(c, &item);
        // One attribute per name: a second would overwrite the first field.
        if (!items.insert(item.str()).second) {
            throw xml::DomError(xml::XML_E_NAME, "列の項目名 \"" + item.str() +
                                                     "\" が重複しているため、属性の形式では"
                                                     "出力できません。");
        }
        xml::Node attribute = type.AppendChild(doc.CreateElement("s:AttributeType"));
        attribute.SetAttribute("name", item.view());
        // Numbers start at 1, so column 0 is written as "1".
        attribute.SetAttribute("rs:number", std::to_string(c + 1));
        if (kind == ZAN_COM_AUTO) {
            ComPtr<IDispatch> d;
            command->GetColumn(c, 1, d.put());
            if (ComPtr<IColumnInfo> column = d.As<IColumnInfo>()) {
                BSTR table, name;
                column->get_TableName(&table);
                column->get_ColumnName(&name);
                attribute.SetAttribute("rs:basetable", table.view());
                attribute.SetAttribute("rs:basecolumn", name.view());
            }
        }
        xml::Node datatype = attribute.AppendChild(doc.CreateElement("s:datatype"));
        DATA_TYPE dataType = TYPE_UNKNOWN;
        queryData_->GetColumnDataType(c, &dataType);
        datatype.SetAttribute("dt:type", TypeText(dataType));
        LONG length = 0;
        queryData_->GetColumnDispLength(c, &length);
        // A zero or negative display length writes no maxLength.
        if (length > 0) datatype.SetAttribute("dt:maxLength", std::to_string(length));
        attribute.AppendChild(doc.CreateTextNode(kNewline));
        type.AppendChild(doc.CreateTextNode(kNewline));
    }
}

HRESULT CVantorData::WriteXMLRecordSet(LONG lStartPos, LONG lEndPos, IDispatch* pDispatch,
                                       LONG fAttribute, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = 0;
    ComPtr<ICommandInfo> command = ComPtr<IDispatch>(pDispatch).As<ICommandInfo>();
    // If any of these is missing, the call returns S_OK with *pfRet 0 and sets no error text.
    if (!command || !queryData_ || !xml_) return S_OK;
    BSTR name;
    command->get_CommandName(&name);
    xmlconn::CXmlConnection* reader = Impl(xml_.get());
    const bool attributes = fAttribute != 0;
    try {
        // The layout is built only for a reader with no document yet: a fresh reader, or one made
        // without append. Later calls, and files loaded for append, add to the existing root.
        if (!reader->HasDocument()) {
            xml::Document& doc = reader->Document();
            if (attributes) {
                xml::ParseError error;
                // The parse error is not checked. If the load leaves no root element, the check
                // below returns with *pfRet 0.
                doc.LoadXml(std::string(kDeclaration) + std::string(kRowsetStart), &error);
            } else {
                // Through the DOM: a command name is no markup.
                doc.SetDeclaration("Shift_JIS");
                // The root element is named after the command.
                doc.AsNode().AppendChild(doc.CreateElement(name.view()));
            }
        }
        xml::Document& doc = reader->Document();
        xml::Node root = doc.DocumentElement();
        if (!root) return S_OK;
        BSTR comment;
        if (commandFile_) commandFile_->get_Comment(&comment);
        // A comment is added only when a command file exists and its comment is not empty.
        if (!comment.empty()) root.AppendChild(doc.CreateComment(comment.view()));
        xml::Node records = root;
        if (attributes) {
            // Each attribute-form call appends its own schema and rs:data element under the root.
            WriteSchema(doc, root, command.get());
            records = root.AppendChild(doc.CreateElement("rs:data"));
        }
        LONG count = 0;
        queryData_->GetRecordNum(&count);
        // Suppose count is 5, lStartPos is -1 and lEndPos is 10: first is 0 and last is 4, so five
        // rows are written. With count 0, last is -1, no rows are written, and *pfRet still
        // becomes 1.
        const LONG first = lStartPos == -1 ? 0 : std::max<LONG>(lStartPos, 0);
        // Records the result set does not hold are not written.
        const LONG last = lEndPos == -1 ? count - 1 : std::min(lEndPos, count - 1);
        for (LONG r = first; r <= last; ++r) {
            records.AppendChild(doc.CreateTextNode(kNewline));
            // The row is filled before it is appended, after a newline text node.
            xml::Node element = doc.CreateElement(attributes ? "z:row" : "row");
            WriteRecord(doc, element, r, attributes);
            records.AppendChild(element);
        }
        *pfRet = 1;
    } catch (const xml::DomError& e) {
        // In both cases *pfRet stays 0, and the message becomes the last error.
        SetXmlError(BSTR(e.what()));
    } catch (const std::bad_alloc&) {
        SetXmlError(BSTR("メモリが不足しています。"));
    }
    return S_OK;
}

HRESULT CVantorData::WriteXML(LONG lRecordPos, LONG fAttribute, IDispatch* pDispatch) {
    // A dispatch that is not a DOM node makes this call do nothing.
    const std::optional<xml::Node> node = xml::NodeOf(pDispatch);
    if (!node || !queryData_ || !xml_) return S_OK;
    try {
        xml::Node element = *node;
        // New nodes are created by the reader's document and added under the caller's node.
        WriteRecord(Impl(xml_.get())->Document(), element, lRecordPos, fAttribute != 0);
    } catch (const xml::DomError& e) {
        SetXmlError(BSTR(e.what()));
    }
    return S_OK;
}

// A failed save keeps the old file.
HRESULT CVantorData::SaveXML(const BSTR& bstrFileName, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = 0;
    if (!xml_) return S_OK;
    // On failure, the reader's error is copied, but the reader and its document are kept.
    xml_->Save(bstrFileName, pfRet);
    if (!*pfRet) {
        BSTR text;
        xml_->GetLastError(&text);
        SetXmlError(text);
    }
    return S_OK;
}

HRESULT CVantorData::GetXml(BSTR* pbstrXml) {
    if (!pbstrXml) return E_POINTER;
    *pbstrXml = BSTR();
    if (!xml_) return S_OK;
    return xml_->GetXml(pbstrXml);
}

}  // namespace vdata

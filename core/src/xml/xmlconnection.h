#pragma once
// The XML reader and writer of the data object: one document at a time, the
// field list of a loaded file, and the mapping of records and fields chosen
// by their numbers in that list.
#include <optional>
#include <string>
#include <vector>

#include "core/xmlconnection.h"
#include "frame/object.h"
#include "xml/dom.h"

namespace xmlconn {

class CXmlConnection final
    : public frame::Object<CXmlConnection, IXmlConnection, frame::ErrorInfo<IXmlConnection>> {
  public:
    static constexpr const CLSID& kClsid = CLSID_XmlConnection;
    static constexpr const char* kProgId = "TOLQ.XmlConnection.1";

    CXmlConnection() = default;

    FRAME_OVERRIDES(IXMLCONNECTION_MEMBERS)

    // The document, made empty when there is none, for the writers of
    // exports in this library.
    xml::Document& Document();
    // Whether a document is held.
    bool HasDocument() const { return doc_.has_value(); }

  private:
    // Numbers elements and attributes below start in document order (an
    // element before its attributes, they before its children), the first
    // being counter_, and answers the one numbered `number`; path_ becomes
    // the element names from below the record node to its parent.
    xml::Node FindFieldNode(const xml::Node& start, LONG number);

    std::optional<xml::Document> doc_;
    xml::Node fieldList_;
    xml::Node recordNode_;
    std::string path_;
    LONG counter_ = 0;
    std::vector<std::string> names_;
    std::vector<std::string> kinds_;
    std::vector<std::string> paths_;
    std::optional<std::vector<xml::Node>> records_;
    BSTR lastError_{""};
    BSTR fileName_{""};
};

}  // namespace xmlconn

#pragma once
// What the control reads of a menu-macro file: the web document (beyond the
// members of WebFile) and its pages, reached late by member name. Every
// getter answers its "nothing" value (0, "", none) when the member fails.
#include <string>

#include "designer/hosted.h"

namespace designer {

// CommandType of a page.
inline constexpr SHORT kPageQuery = 0;
inline constexpr SHORT kPageInsert = 1;
inline constexpr SHORT kPageDelete = 2;
inline constexpr SHORT kPageUpdate = 3;

// A page of the document (IPage).
class MacroPage : public HostedObject {
  public:
    using HostedObject::HostedObject;

    LONG ID() { return Long("ID"); }
    std::string Title() { return Text("Title"); }
    std::string CommandName() { return Text("CommandName"); }
    std::string CommandFile() { return Text("CommandFile"); }
    SHORT CommandType() { return static_cast<SHORT>(Long("CommandType")); }
    bool NewWindow() { return Long("NewWindow") != 0; }
    bool Cookie() { return Long("Cookie") != 0; }
    // The logon data of the root page.
    std::string Server() { return Text("Server"); }
    std::string UserID() { return Text("UserID"); }
    SHORT RDBKind() { return static_cast<SHORT>(Long("RDBKind")); }
    std::string Account() { return Text("Account"); }
    std::string ConnectionID() { return Text("ConnectionID"); }
    std::string RDBDir() { return Text("RDBDir"); }
    std::string RDBWorkFile() { return Text("RDBWorkFile"); }
    std::string Schema() { return Text("Schema"); }
    std::string ConnectOption() { return Text("ConnectOption"); }
    // The stored password as its scrambled block, and the block's code.
    HRESULT EncodePassword(VARIANT* block) { return Get("EncodePassword", block); }
    LONG DecodeKey() { return Long("DecodeKey"); }

    bool ItemHasChildren();
    // With the page's own ID its first child page; else the page of that ID
    // among its descendants.
    MacroPage GetChildItem(LONG id);
    LONG GetConditionNum();
    // The ID of the condition variable at the index.
    LONG GetConditionID(LONG index);
    // The ID of the parent's result column that feeds the variable.
    LONG GetMapCondition(LONG variableId);

  private:
    LONG Long(const char* property);
    std::string Text(const char* property);
};

// The document (IQorWebFile): the tree walk and the file's settings.
class MacroDocument : public WebFile {
  public:
    using WebFile::WebFile;
    explicit MacroDocument(const WebFile& file) : WebFile(ComPtr<IDispatch>(file.Dispatch())) {}

    MacroPage Root();
    MacroPage Item(LONG id);
    // None for a top-level page.
    MacroPage Parent(LONG id);
    // None after the last page of the level.
    MacroPage NextSibling(LONG id);
    bool HasChildren(LONG id);
    LONG ExecMode();
    LONG AutoLogon();

  private:
    MacroPage Page(const char* member, std::initializer_list<VARIANT> args);
};

}  // namespace designer

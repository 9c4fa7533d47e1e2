#pragma once
// The menu-macro file the control has open: the web-document object it is
// read through, its path, and the current page; opening it with its command
// file and logon data, the menu of its top-level pages, going forward to a
// child page with condition values from the current record and back. The
// steps run the control's own members through MacroContext, in the order a
// user of the control would call them.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/commandfile.h"
#include "designer/context.h"
#include "designer/macro/webdoc.h"

namespace designer::macro {

// What the macro steps ask of the control beyond the common context.
class MacroContext : public virtual ControlContext {
  public:
    // -- logging on --
    virtual bool IsConnected() = 0;
    virtual void Disconnect() = 0;
    // The DBKind property's setter.
    virtual void SetDBKind(SHORT kind) = 0;
    // The AutoLogon property, and whether "AliasInfo.ini" says to ignore the
    // remembered logon.
    virtual bool AutoLogon() = 0;
    virtual bool IgnoresMemoryConnect() = 0;
    // The root page's logon data taken as the remembered logon.
    virtual void TakeLogon(MacroPage& root) = 0;
    // While the file connects and opens its command file: FixConnect as
    // given and ShowMemorySet off; the end puts both back.
    virtual void BeginFileLogon(bool fixConnect) = 0;
    virtual void EndFileLogon() = 0;
    // Connect2 without the remembered tables; whether connected.
    virtual bool Connect() = 0;
    // OpenCommandFile read-only: its answer (0 when opened).
    virtual SHORT OpenCommandFile(const std::string& path) = 0;
    virtual ComPtr<ICommandFile> CommandFile() = 0;

    // -- commands and runs --
    virtual void SetCommand(const std::string& name) = 0;
    // The saved variable items of a page (SetVariableItem), or one variable's
    // value (SetVariableItem2).
    virtual void SetVariableItems(const std::string& saved) = 0;
    virtual void SetVariableItem(LONG id, const std::string& value) = 0;
    virtual void SetDispVariableItemDialog(bool show) = 0;
    // The current record's text in the result column of that column ID.
    virtual std::string CurrentValue(LONG columnId) = 0;
    // The result set kept before a forward step, and given back by a step
    // back (then shown again).
    virtual void PushResult() = 0;
    virtual void PopResult() = 0;
    // Whether the current command may be inserted into (1), deleted from
    // (2) or updated (4); and whether a policy file is set.
    virtual bool MayChange(SHORT mode) = 0;
    virtual bool HasPolicyFile() = 0;
    virtual HRESULT SetMode(SHORT mode) = 0;
    // QuerySQL without the remembered conditions.
    virtual HRESULT Query(LONG* ran) = 0;
    // Waits for a running fetch to deliver its end.
    virtual void FinishPendingFetch() = 0;
};

class MenuMacro {
  public:
    explicit MenuMacro(MacroContext* context) : context_(context) {}

    // -- the web-document object --
    // A new one (the neighbours' maker, else the class "QorWeb.QorWebFile"),
    // or none.
    ComPtr<IDispatch> MakeDocument();
    // The object kept, made when first needed; false when it cannot be made.
    bool EnsureDocument();
    WebFile& document() { return webFile_; }
    // The open file's path, "" when none is open.
    const std::string& path() const { return path_; }
    // Lets the object go with the path, without closing it (a command file
    // took its place).
    void Drop();
    // Closes the object, then lets it go.
    void Close();

    // -- questions about a file --
    // The file's database kind through the kept object (left unopened); 0
    // when it cannot tell. Closes the open file first.
    SHORT FileDBKind(const std::string& path);
    // Whether the file is a macro file that logs on by itself; closes the
    // open file first.
    bool FileAutoLogon(const std::string& path);
    // Whether the file is a macro file, through a fresh object: the open
    // file stays as it is.
    bool IsMacroFile(const std::string& path);

    // -- opening and the menu --
    // Opens the file (again only when another one is open): disconnects,
    // binds its database kind, connects with its logon data and opens its
    // command file. A failed connection leaves the file open.
    bool Open(const std::string& path);
    // The titles of the top-level pages in order.
    std::vector<std::string> Titles();
    // Makes the top-level page of that title current and its command the
    // control's; false when there is none.
    bool Choose(const std::string& title);
    // Whether the current page (no title) or the top-level page of that
    // title has child pages.
    bool HasChildren(const std::optional<std::string>& title);
    // The output group (0 display ... 3 clipboard) of the top-level page of
    // that title's output type; -1 without such a page or an open file.
    SHORT OutputKind(std::string_view title);

    // -- forward and back --
    // To the current page's first child (or the current page itself), with
    // condition values from the current record; a chain file goes on through
    // its pages. Answers QuerySQL's result, or TRUE for an insert page.
    HRESULT Forward(bool editWithoutPolicy, bool runThisPage, LONG* ran);
    // Back to the parent page with the result set kept before.
    HRESULT Back(LONG* done);

  private:
    // The Mode a page of the command type runs in.
    SHORT PageMode(SHORT commandType, bool editWithoutPolicy);

    MacroContext* context_;
    WebFile webFile_;
    std::string path_;
    // The ID of the current page of the open file.
    LONG currentPage_ = 0;
};

}  // namespace designer::macro

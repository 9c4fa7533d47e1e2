#pragma once
// The DDE execute strings other programs drive the program with: open a
// command file, set the logon, queue output destinations, commands and SQL
// texts, and run the queue through the query designer control, after which
// the program closes. Six interpreters, each recognising its own bracketed
// command; the first that accepts a string ends the search.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/types.h"
#include "designer/dvantor.h"

namespace app {

// What a queued entry is.
inline constexpr int TAVI_OUTPUT = 0;
inline constexpr int TAVI_COMMAND = 1;
// The control's RDB kind for an RDB code that the table does not know.
inline constexpr SHORT kOtherRdbKind = 99;

// One queued entry.
struct TaviInfo {
    int entryKind = TAVI_OUTPUT;
    int outputKind = 0;
    std::string destination;  // a book or a file name
    std::string sheet;
    int row = 1;
    int column = 1;
    int option = 0;
    std::string commandFile;
    std::string commandName;
    std::string values;  // joined with tabs
    std::string sql;
};

// The queue, in arrival order; it owns its entries.
class CTaviInfoArray {
  public:
    void Add(std::unique_ptr<TaviInfo> info) { entries_.push_back(std::move(info)); }
    int GetSize() const { return static_cast<int>(entries_.size()); }
    const TaviInfo& operator[](int i) const { return *entries_[static_cast<std::size_t>(i)]; }
    // Hands the entries over and leaves the queue empty.
    std::vector<std::unique_ptr<TaviInfo>> TakeAll() { return std::move(entries_); }

  private:
    std::vector<std::unique_ptr<TaviInfo>> entries_;
};

// What the interpreters ask of the view.
class DdeView {
  public:
    virtual ~DdeView() = default;
    // The view's DDE-driven flag; the old value.
    virtual int SetDdeDriven(int driven) = 0;
    // The query designer control; null before it exists.
    virtual _DVantor* Control() = 0;
    // The frame's screen.
    virtual int Screen() = 0;
    // The control's database kind.
    virtual int DbKind() = 0;
    // The view base's opening of a command file (save question, read-only
    // setting); true when the file opened.
    virtual bool OpenCommandFile(const std::string& path) = 0;
    // A new command file with a connection: the save question, the logon
    // with the control's auto-logon properties when not connected, then an
    // empty command file.
    virtual void StartConnectedCommandFile() = 0;
    virtual bool IsConnected() = 0;
    // The control's run of one command entry to the output destination;
    // false when it did not run or wrote nothing.
    virtual bool RunTavi(const TaviInfo& output, const TaviInfo& command) = 0;
    // Closes the program once the string has been answered, without the
    // save question: the file was made for the run.
    virtual void CloseAfterRun() = 0;
};

// The RDB kind of a two-letter code.
SHORT RdbKindOfCode(std::string_view code);
// Splits at the first `pieces` - 1 commas; the last piece holds the rest.
// Commas are plain bytes: UTF-8 has none inside a character.
std::vector<std::string_view> SplitDdeArguments(std::string_view text, std::size_t pieces);

class DdeInterpreter {
  public:
    explicit DdeInterpreter(DdeView& view) : view_(view) {}

    // Marks the view as driven by DDE and offers the string to each
    // interpreter in turn.
    BOOL OnDDECommand(std::string_view command);

    BOOL Open(std::string_view command);
    BOOL TaviConnect(std::string_view command);
    BOOL TaviOutput(std::string_view command);
    BOOL TaviCommand(std::string_view command);
    BOOL TaviWrite(std::string_view command);
    // FALSE as well when an entry was skipped or its run failed; the
    // program closes either way.
    BOOL TaviExecute(std::string_view command);

    const CTaviInfoArray& Queue() const { return queue_; }
    const std::string& SqlBuffer() const { return sqlBuffer_; }

  private:
    DdeView& view_;
    CTaviInfoArray queue_;
    std::string sqlBuffer_;
};

}  // namespace app

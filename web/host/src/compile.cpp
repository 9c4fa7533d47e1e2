// The page compiler: literal HTML and script blocks become one stream of
// tokens (HTML as a statement of its own, block ends as line ends), so that
// an If or a For opened in one block closes in another.
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>

#include "names.h"
#include "text/ascii.h"
#include "tree.h"
#include "webhost/script.h"

namespace webhost {

namespace {

// One lexical unit of the page. Html carries a literal stretch of page text, OutputStart marks
// "<%=", and Newline ends a statement. The lexer emits Newline for a line end, a ":" and each
// block boundary. A Number token keeps its value as a double, with `integer` set when it may
// become an integer literal. `line` is the 1-based line where the token begins.
struct Token {
    enum Type { Ident, Number, String, Sym, Newline, Html, OutputStart, End };
    Type type = End;
    std::string text;  // identifier, symbol, string value or HTML
    double number = 0;
    bool integer = false;
    int line = 0;
};

// Thrown by the lexer and the parser at the first refusal. CompilePage turns it into a
// CompileError, so `line` must be a line of the source.
struct Failure {
    int line;
    std::string message;
};

// Any byte of 0x80 or above counts as a letter, so UTF-8 names pass through whole. Such bytes
// therefore never reach Symbol.
bool IsIdentStart(unsigned char c) {
    return std::isalpha(c) || c == '_' || c >= 0x80;
}
bool IsIdentChar(unsigned char c) {
    return std::isalnum(c) || c == '_' || c >= 0x80;
}

// Splits the source into tokens in one forward pass. `pos_` is the byte offset and `line_` the
// current line. Moves that may cross a '\n' go through Advance so that the line count stays right.
class Lexer {
  public:
    explicit Lexer(std::string_view src) : src_(src) {}

    // Each round copies the text before the next "<%" as an Html token fenced by Newlines, then
    // handles one block. Example: "<% If x Then %>ok<% End If %>" gives If x Then, Newline(s),
    // Html "ok", Newline(s), End If. The If then sees a line end after Then and takes its
    // multi-line form across the blocks. Empty text between two blocks produces no Html token.
    std::vector<Token> Run(std::string* language) {
        while (pos_ < src_.size()) {
            std::size_t open = src_.find("<%", pos_);
            std::size_t textEnd = open == std::string_view::npos ? src_.size() : open;
            if (textEnd > pos_) {
                Push(Token::Newline, "");
                Push(Token::Html, std::string(src_.substr(pos_, textEnd - pos_)));
                Push(Token::Newline, "");
                Advance(textEnd);
            }
            if (open == std::string_view::npos) break;
            Advance(open + 2);
            // "<%@ ... %>" is a directive. It is read to its "%>" and yields no tokens, so it
            // never ends or starts a statement.
            if (pos_ < src_.size() && src_[pos_] == '@') {
                std::size_t close = src_.find("%>", pos_);
                if (close == std::string_view::npos) throw Failure{line_, "%> がありません"};
                Directive(src_.substr(pos_ + 1, close - pos_ - 1), language);
                Advance(close + 2);
                continue;
            }
            Push(Token::Newline, "");
            // "<%=" becomes an OutputStart token after the block's opening Newline. The parser
            // then reads a single expression to print.
            if (pos_ < src_.size() && src_[pos_] == '=') {
                Push(Token::OutputStart, "");
                ++pos_;
            }
            Code();
            Push(Token::Newline, "");
        }
        // A final Newline and End close every token list. Parser::Peek relies on this: the list is
        // never empty and its last token is always End.
        Push(Token::Newline, "");
        Push(Token::End, "");
        return std::move(tokens_);
    }

  private:
    // Moves `pos_` forward to `to`, adding one to `line_` for each '\n' it passes.
    void Advance(std::size_t to) {
        for (; pos_ < to; ++pos_)
            if (src_[pos_] == '\n') ++line_;
    }
    void Push(Token::Type t, std::string text) {
        Token tok;
        tok.type = t;
        tok.text = std::move(text);
        tok.line = line_;
        tokens_.push_back(std::move(tok));
    }

    // <%@ Page Language="VB" %>: only the language is kept.
    void Directive(std::string_view body, std::string* language) {
        // A directive with no "language", or with no closing quote after it, is accepted silently
        // and leaves `*language` unchanged.
        std::string lower = AsciiLower(body);
        std::size_t at = lower.find("language");
        if (at == std::string::npos) return;
        std::size_t q = body.find('"', at);
        if (q == std::string_view::npos) return;
        std::size_t e = body.find('"', q + 1);
        if (e == std::string_view::npos) return;
        *language = std::string(body.substr(q + 1, e - q - 1));
        // The language is stored before the check, so on refusal the failure names the refused
        // language. Matching is case-insensitive: "vbscript" passes.
        if (!EqualsAsciiNoCase(*language, "VB") && !EqualsAsciiNoCase(*language, "VBScript"))
            throw Failure{line_, "使えない言語です: " + *language};
    }

    // Script up to the block's "%>".
    void Code() {
        // The loop ends only at "%>" (consumed) or by throwing when the source ends inside the
        // block. A missing "%>" is refused with the line reached at the end.
        while (true) {
            if (pos_ >= src_.size()) throw Failure{line_, "%> がありません"};
            char c = src_[pos_];
            if (c == '%' && pos_ + 1 < src_.size() && src_[pos_ + 1] == '>') {
                pos_ += 2;
                return;
            }
            if (c == '\n') {
                Push(Token::Newline, "");
                Advance(pos_ + 1);
            } else if (c == ' ' || c == '\t' || c == '\r') {
                ++pos_;
            } else if (c == ':') {
                Push(Token::Newline, "");
                ++pos_;
            } else if (c == '\'') {
                // A "'" comment runs to the line end or to "%>", whichever comes first. Neither is
                // consumed, so "%>" inside a comment still closes the block.
                SkipComment();
            } else if (c == '_' && ContinuesLine()) {
                // handled by ContinuesLine
            } else if (c == '"') {
                String();
            } else if (std::isdigit(static_cast<unsigned char>(c)) ||
                       (c == '.' && pos_ + 1 < src_.size() &&
                        std::isdigit(static_cast<unsigned char>(src_[pos_ + 1])))) {
                Number();
            } else if (c == '&' && pos_ + 1 < src_.size() &&
                       (src_[pos_ + 1] == 'H' || src_[pos_ + 1] == 'h')) {
                Hex();
            } else if (IsIdentStart(static_cast<unsigned char>(c))) {
                std::size_t s = pos_;
                while (pos_ < src_.size() && IsIdentChar(static_cast<unsigned char>(src_[pos_])))
                    ++pos_;
                std::string word(src_.substr(s, pos_ - s));
                // "Rem" (any case), when it stands as a whole word, starts a comment like "'".
                // "Remark" is read as an ordinary identifier.
                if (EqualsAsciiNoCase(word, "rem")) {
                    SkipComment();
                } else {
                    Push(Token::Ident, std::move(word));
                }
            } else {
                Symbol();
            }
        }
    }

    // Stops before '\n' and before "%>" so that the main loop still emits the Newline or ends the
    // block.
    void SkipComment() {
        while (pos_ < src_.size() && src_[pos_] != '\n' &&
               !(src_[pos_] == '%' && pos_ + 1 < src_.size() && src_[pos_ + 1] == '>'))
            ++pos_;
    }

    // "_" before the line's end joins the next line to this one.
    bool ContinuesLine() {
        // Skips spaces, tabs and '\r' after the "_". The continuation holds only when a '\n'
        // follows, so "_\r\n" also joins the lines.
        std::size_t p = pos_ + 1;
        while (p < src_.size() && (src_[p] == ' ' || src_[p] == '\t' || src_[p] == '\r')) ++p;
        // When no line end follows, including a "_" that is the source's last byte, the "_" begins
        // an identifier such as "_x". That identifier is pushed here and the caller does nothing
        // more.
        if (p >= src_.size() || src_[p] != '\n') {
            // An identifier that starts with "_".
            std::size_t s = pos_;
            while (pos_ < src_.size() && IsIdentChar(static_cast<unsigned char>(src_[pos_])))
                ++pos_;
            Push(Token::Ident, std::string(src_.substr(s, pos_ - s)));
            return true;
        }
        // Consumes the '\n' with Advance so that the joined line is still counted. No Newline
        // token is pushed.
        Advance(p + 1);
        return true;
    }

    // Reads a quoted string, where "" inside it stands for one quote: "a""b" yields a"b. Bytes are
    // copied unchanged. A string may not span lines or run off the end of the source.
    void String() {
        std::string out;
        ++pos_;
        while (true) {
            if (pos_ >= src_.size() || src_[pos_] == '\n')
                throw Failure{line_, "文字列が閉じていません"};
            if (src_[pos_] == '"') {
                if (pos_ + 1 < src_.size() && src_[pos_ + 1] == '"') {
                    out += '"';
                    pos_ += 2;
                    continue;
                }
                ++pos_;
                break;
            }
            out += src_[pos_++];
        }
        Push(Token::String, std::move(out));
    }

    // Reads digits, an optional fraction and an optional exponent. The exponent is taken only when
    // a digit follows "e", after an optional sign: "1e" yields 1 and then the identifier "e".
    // "1.5e3" yields 1500, marked real.
    void Number() {
        std::size_t s = pos_;
        bool real = false;
        while (pos_ < src_.size() && std::isdigit(static_cast<unsigned char>(src_[pos_]))) ++pos_;
        if (pos_ < src_.size() && src_[pos_] == '.') {
            real = true;
            ++pos_;
            while (pos_ < src_.size() && std::isdigit(static_cast<unsigned char>(src_[pos_])))
                ++pos_;
        }
        if (pos_ < src_.size() && (src_[pos_] == 'e' || src_[pos_] == 'E')) {
            std::size_t p = pos_ + 1;
            if (p < src_.size() && (src_[p] == '+' || src_[p] == '-')) ++p;
            if (p < src_.size() && std::isdigit(static_cast<unsigned char>(src_[p]))) {
                real = true;
                pos_ = p;
                while (pos_ < src_.size() && std::isdigit(static_cast<unsigned char>(src_[pos_])))
                    ++pos_;
            }
        }
        std::string text(src_.substr(s, pos_ - s));
        Token tok;
        tok.type = Token::Number;
        tok.number = std::strtod(text.c_str(), nullptr);
        // Digits without a fraction or exponent stay integer only up to 2147483647. "3000000000"
        // becomes a Double literal, while "40000" is an integer that ParsePostfix later makes
        // VT_I4. The lexer never yields a sign, so "-5" is a Neg applied to 5.
        tok.integer = !real && tok.number <= 2147483647.0;
        tok.line = line_;
        tokens_.push_back(std::move(tok));
    }

    // Reads "&H" followed by one to eight hex digits and an optional closing "&". The value is
    // reinterpreted as a signed 32-bit number: "&HFFFFFFFF" yields -1 and "&H10" yields 16.
    void Hex() {
        pos_ += 2;
        std::size_t s = pos_;
        while (pos_ < src_.size() && std::isxdigit(static_cast<unsigned char>(src_[pos_]))) ++pos_;
        if (pos_ == s || pos_ - s > 8) throw Failure{line_, "16 進数が正しくありません"};
        if (pos_ < src_.size() && src_[pos_] == '&') ++pos_;
        unsigned long v = std::strtoul(std::string(src_.substr(s, pos_ - s)).c_str(), nullptr, 16);
        Token tok;
        tok.type = Token::Number;
        tok.number = static_cast<double>(static_cast<LONG>(static_cast<ULONG>(v)));
        tok.integer = true;
        tok.line = line_;
        tokens_.push_back(std::move(tok));
    }

    void Symbol() {
        // The two-character operators are tried first, so "<=" is not read as "<" then "=".
        static constexpr const char* kTwo[] = {"<>", "<=", ">="};
        for (const char* two : kTwo) {
            if (src_.substr(pos_, 2) == two) {
                Push(Token::Sym, two);
                pos_ += 2;
                return;
            }
        }
        char c = src_[pos_];
        // Only these single characters are operators. Any other byte, such as "[" or ";", is
        // refused with the byte in the message.
        if (std::string_view("()=<>+-*/\\&^,.").find(c) == std::string_view::npos)
            throw Failure{line_, std::string("使えない文字です: ") + c};
        Push(Token::Sym, std::string(1, c));
        ++pos_;
    }

    std::string_view src_;
    std::size_t pos_ = 0;
    int line_ = 1;
    std::vector<Token> tokens_;
};

// A built-in function the parser accepts: its canonical spelling, its id in the tree, and the
// range of argument counts it takes.
struct BuiltinInfo {
    const char* name;
    Builtin id;
    int minArgs;
    int maxArgs;
};

constexpr BuiltinInfo kBuiltins[] = {
    {"CLng", Builtin::CLng, 1, 1},
    {"CInt", Builtin::CInt, 1, 1},
    {"CDbl", Builtin::CDbl, 1, 1},
    {"CStr", Builtin::CStr, 1, 1},
    {"CBool", Builtin::CBool, 1, 1},
    {"CDate", Builtin::CDate, 1, 1},
    {"Int", Builtin::Int, 1, 1},
    {"Fix", Builtin::Fix, 1, 1},
    {"Abs", Builtin::Abs, 1, 1},
    {"UBound", Builtin::UBound, 1, 2},
    {"LBound", Builtin::LBound, 1, 2},
    {"IsEmpty", Builtin::IsEmpty, 1, 1},
    {"IsNull", Builtin::IsNull, 1, 1},
    {"IsArray", Builtin::IsArray, 1, 1},
    {"IsNumeric", Builtin::IsNumeric, 1, 1},
    {"IsObject", Builtin::IsObject, 1, 1},
    {"Len", Builtin::Len, 1, 1},
    {"Left", Builtin::Left, 2, 2},
    {"Right", Builtin::Right, 2, 2},
    {"Mid", Builtin::Mid, 2, 3},
    {"Trim", Builtin::Trim, 1, 1},
    {"LTrim", Builtin::LTrim, 1, 1},
    {"RTrim", Builtin::RTrim, 1, 1},
    {"UCase", Builtin::UCase, 1, 1},
    {"LCase", Builtin::LCase, 1, 1},
    {"InStr", Builtin::InStr, 2, 3},
    {"InStrRev", Builtin::InStrRev, 2, 3},
    {"Replace", Builtin::Replace, 3, 3},
    {"Split", Builtin::Split, 1, 2},
    {"Join", Builtin::Join, 1, 2},
    {"Chr", Builtin::Chr, 1, 1},
    {"Asc", Builtin::Asc, 1, 1},
    {"Space", Builtin::Space, 1, 1},
    {"Now", Builtin::Now, 0, 0},
    {"Date", Builtin::Date, 0, 0},
    {"Year", Builtin::Year, 1, 1},
    {"Month", Builtin::Month, 1, 1},
    {"Day", Builtin::Day, 1, 1},
    {"Hour", Builtin::Hour, 1, 1},
    {"Minute", Builtin::Minute, 1, 1},
    {"Second", Builtin::Second, 1, 1},
    {"DateAdd", Builtin::DateAdd, 3, 3},
    {"Array", Builtin::Array, 0, 64},
};

// Linear, case-insensitive search. It returns the table entry, so the call keeps the canonical
// spelling rather than the page's own.
const BuiltinInfo* FindBuiltin(std::string_view name) {
    for (const BuiltinInfo& b : kBuiltins)
        if (EqualsAsciiNoCase(b.name, name)) return &b;
    return nullptr;
}

constexpr const char* kIntrinsics[] = {"Request", "Response", "Server", "Session", "Application"};

// Returns the canonical spelling from kIntrinsics. "request" in a page becomes "Request", the name
// later passed to PageSite::Intrinsic.
const char* FindIntrinsic(std::string_view name) {
    for (const char* n : kIntrinsics)
        if (EqualsAsciiNoCase(n, name)) return n;
    return nullptr;
}

// Lower-case words that can never be names. The list includes words the parser has no statement
// for, such as sub, class, select and execute. A page using them is therefore refused, either as
// not a statement or as an unusable word.
constexpr const char* kKeywords[] = {
    "if",           "then",     "else",    "elseif",  "end",           "for",   "each",
    "in",           "to",       "step",    "next",    "exit",          "dim",   "set",
    "on",           "error",    "resume",  "goto",    "not",           "and",   "or",
    "xor",          "mod",      "is",      "do",      "loop",          "while", "until",
    "wend",         "call",     "nothing", "true",    "false",         "empty", "null",
    "sub",          "function", "class",   "select",  "case",          "redim", "const",
    "with",         "option",   "new",     "execute", "executeglobal", "eval",  "getobject",
    "createobject", "eqv",      "imp",
};

bool IsKeyword(std::string_view word) {
    for (const char* k : kKeywords)
        if (EqualsAsciiNoCase(k, word)) return true;
    return false;
}

// Deeper nesting than any page needs is refused before it can exhaust the
// stack of the parser or of the evaluator.
constexpr int kMaxDepth = 200;

// A recursive-descent parser over the token list that fills `page_.body` and `page_.variables`.
// Every name gets a slot, case-insensitively. A name used with parentheses, or called as a
// statement, must be Dim'd, assigned or a loop variable somewhere in the page. This is checked
// only after the whole page is parsed.
class Parser {
  public:
    Parser(std::vector<Token> tokens, CompiledPage& page) : toks_(std::move(tokens)), page_(page) {}

    // ParseBlock with no stop words returns only at End, so the check after it is a guard. The
    // called-name check runs last, so "x(1)" may come before the "Dim x" that defines it.
    void Run() {
        page_.body = ParseBlock({});
        if (Peek().type != Token::End) throw Failure{Peek().line, "予期しない " + Describe(Peek())};
        for (const auto& [name, line] : calledNames_) {
            if (!defined_.count(AsciiLower(name)))
                throw Failure{line, "使えない関数または手続きです: " + name};
        }
    }

  private:
    // Reading past the end clamps to the final End token, so lookahead never leaves the list.
    const Token& Peek(std::size_t ahead = 0) const {
        std::size_t i = std::min(at_ + ahead, toks_.size() - 1);
        return toks_[i];
    }
    // Stays on the final End token once it is reached. The returned reference stays valid because
    // `toks_` is never changed after construction.
    const Token& Take() {
        const Token& t = toks_[at_];
        if (at_ + 1 < toks_.size()) ++at_;
        return t;
    }
    bool IsWord(const Token& t, std::string_view w) const {
        return t.type == Token::Ident && EqualsAsciiNoCase(t.text, w);
    }
    bool IsSym(const Token& t, std::string_view s) const {
        return t.type == Token::Sym && t.text == s;
    }
    static std::string Describe(const Token& t) {
        switch (t.type) {
            case Token::Ident:
            case Token::Sym:
                return "'" + t.text + "'";
            case Token::Number:
                return "数値";
            case Token::String:
                return "文字列";
            case Token::Newline:
                return "行末";
            case Token::Html:
                return "HTML";
            case Token::OutputStart:
                return "<%=";
            case Token::End:
                return "ページの終わり";
        }
        return "";
    }
    void ExpectWord(std::string_view w) {
        if (!IsWord(Peek(), w))
            throw Failure{Peek().line, std::string(w) + " がありません (" + Describe(Peek()) + ")"};
        Take();
    }
    void ExpectSym(std::string_view s) {
        if (!IsSym(Peek(), s))
            throw Failure{Peek().line, std::string(s) + " がありません (" + Describe(Peek()) + ")"};
        Take();
    }
    // A statement must be followed by at least one Newline. All Newlines after it are consumed, so
    // blank lines and block boundaries cost nothing.
    void EndOfStatement() {
        if (Peek().type != Token::Newline)
            throw Failure{Peek().line, "文の終わりに " + Describe(Peek()) + " があります"};
        while (Peek().type == Token::Newline) Take();
    }
    void SkipNewlines() {
        while (Peek().type == Token::Newline) Take();
    }

    // Returns the variable slot for a name, matched case-insensitively. A new slot is appended on
    // first use and keeps the page's first spelling: "Total" then "TOTAL" share one slot named
    // "Total".
    int Slot(const std::string& name) {
        std::string key = AsciiLower(name);
        auto it = slots_.find(key);
        if (it != slots_.end()) return it->second;
        int s = static_cast<int>(page_.variables.size());
        page_.variables.push_back(name);
        slots_.emplace(key, s);
        return s;
    }
    // Used for Dim and loop variables. It refuses keywords, intrinsic names, built-in names and
    // Err, and marks the name defined for Run's called-name check.
    int Define(const Token& t) {
        if (t.type != Token::Ident || IsKeyword(t.text) || FindIntrinsic(t.text) ||
            FindBuiltin(t.text) || EqualsAsciiNoCase(t.text, "Err"))
            throw Failure{t.line, "変数名ではありません: " + Describe(t)};
        defined_.insert(AsciiLower(t.text));
        return Slot(t.text);
    }

    // RAII guard for nesting depth. Blocks, expressions, Not chains and unary signs each add a
    // level, and the constructor throws once the total exceeds kMaxDepth. The destructor runs on
    // every exit, including a throw.
    struct Nest {
        Parser& p;
        explicit Nest(Parser& parser) : p(parser) {
            if (++p.depth_ > kMaxDepth) throw Failure{p.Peek().line, "入れ子が深すぎます"};
        }
        ~Nest() { --p.depth_; }
    };

    // Statements up to one of the words in `stops` at the start of a
    // statement (not taken).
    Block ParseBlock(std::initializer_list<std::string_view> stops) {
        // A stop word counts only where a statement would start, and it is left for the caller,
        // which must check that its closer really follows. Returning at End lets the caller name
        // what is missing.
        Nest nest(*this);
        Block block;
        while (true) {
            SkipNewlines();
            const Token& t = Peek();
            if (t.type == Token::End) return block;
            for (std::string_view s : stops) {
                if (IsWord(t, s)) return block;
            }
            ParseStatement(block, true);
        }
    }

    // Parses one statement and appends it to `block`, except Dim and Option Explicit, which append
    // nothing. `ownLine` is false inside a single-line If, where ParseIf checks the statement end
    // itself.
    void ParseStatement(Block& block, bool ownLine) {
        const Token& t = Peek();
        Stmt st;
        st.line = t.line;
        if (t.type == Token::Html) {
            st.kind = Stmt::Html;
            st.text = Take().text;
            block.push_back(std::move(st));
            return;
        }
        if (t.type == Token::OutputStart) {
            Take();
            st.kind = Stmt::Output;
            st.value = ParseExpr();
            block.push_back(std::move(st));
            if (ownLine) EndOfStatement();
            return;
        }
        if (t.type != Token::Ident) throw Failure{t.line, "文ではありません: " + Describe(t)};
        if (IsWord(t, "dim")) {
            Take();
            do {
                Define(Take());
            } while (IsSym(Peek(), ",") && (Take(), true));
        } else if (IsWord(t, "if")) {
            ParseIf(block);
            return;
        } else if (IsWord(t, "for")) {
            ParseFor(st);
            block.push_back(std::move(st));
            return;
        } else if (IsWord(t, "do")) {
            ParseDo(st);
            block.push_back(std::move(st));
            return;
        } else if (IsWord(t, "exit")) {
            Take();
            if (IsWord(Peek(), "for")) {
                st.kind = Stmt::ExitFor;
                // `loopDepth_` counts both For and For Each nesting, so "Exit For" inside a Do
                // nested in a For is accepted.
                if (loopDepth_ == 0) throw Failure{t.line, "For の外の Exit For です"};
            } else if (IsWord(Peek(), "do")) {
                st.kind = Stmt::ExitDo;
                if (doDepth_ == 0) throw Failure{t.line, "Do の外の Exit Do です"};
            } else {
                throw Failure{t.line, "使えない Exit です"};
            }
            Take();
            block.push_back(std::move(st));
        } else if (IsWord(t, "on")) {
            Take();
            ExpectWord("error");
            if (IsWord(Peek(), "resume")) {
                Take();
                ExpectWord("next");
                st.kind = Stmt::ResumeNext;
            } else {
                ExpectWord("goto");
                // Only the literal number 0 is accepted. "&H0" also qualifies, because its value
                // is 0.
                if (Peek().type != Token::Number || Peek().number != 0)
                    throw Failure{Peek().line, "On Error GoTo 0 だけが使えます"};
                Take();
                st.kind = Stmt::GotoZero;
            }
            block.push_back(std::move(st));
        } else if (IsWord(t, "option")) {
            // Option Explicit: every name the page uses is checked anyway.
            Take();
            ExpectWord("explicit");
        } else {
            bool isSet = false;
            if (IsWord(t, "set")) {
                Take();
                isSet = true;
            } else if (IsWord(t, "call")) {
                Take();
            }
            ParseSimple(st, isSet);
            block.push_back(std::move(st));
        }
        if (ownLine) EndOfStatement();
    }

    // An assignment or a call.
    void ParseSimple(Stmt& st, bool isSet) {
        // The target is parsed as a postfix expression in statement position, so a later "=" is
        // read as assignment rather than comparison. In "a = b = c", `a` receives the comparison b
        // = c.
        const Token& first = Peek();
        if (first.type != Token::Ident || IsKeyword(first.text))
            throw Failure{first.line, "文ではありません: " + Describe(first)};
        ExprPtr target = ParsePostfix(true);
        if (IsSym(Peek(), "=")) {
            Take();
            // Assigning a bare variable marks it defined. After "x = Split(s)", a later "x(0)"
            // passes Run's check.
            if (target->kind == Expr::Variable && target->args.empty() && !target->hasParens) {
                defined_.insert(AsciiLower(page_.variables[target->slot]));
            } else if (target->kind != Expr::Member && target->kind != Expr::Variable &&
                       !(target->kind == Expr::Intrinsic && !target->args.empty())) {
                throw Failure{st.line, "代入できない式です"};
            }
            st.kind = Stmt::Assign;
            st.target = std::move(target);
            st.value = ParseExpr();
            return;
        }
        if (isSet) throw Failure{st.line, "Set に = がありません"};
        // A call without parentheses: `obj.Method a, b`.
        if (Peek().type != Token::Newline && !IsWord(Peek(), "else")) {
            if (target->kind != Expr::Member && target->kind != Expr::Variable)
                throw Failure{st.line, "呼び出せない式です"};
            // In "obj.Method (a), b", ParsePostfix has already taken "(a)" as the argument list.
            // The loop then appends ", b", which is accepted only when exactly one argument was in
            // the parentheses.
            if (target->hasParens) {
                // `obj.Method (a), b`: the parenthesised first argument.
                if (target->args.size() != 1) throw Failure{st.line, "引数が正しくありません"};
            }
            // A leading comma is taken only on iterations after the first. It therefore consumes
            // the separator before each further argument.
            do {
                if (IsSym(Peek(), ",")) Take();
                target->args.push_back(ParseExpr());
            } while (IsSym(Peek(), ","));
            target->hasParens = true;
            if (target->kind == Expr::Variable) calledNames_.emplace_back(NameOf(*target), st.line);
        } else if (target->kind == Expr::Variable) {
            // A bare name as a statement calls a procedure the page does not have.
            calledNames_.emplace_back(NameOf(*target), st.line);
            // A bare name on its own line, such as "Foo", is refused at once. The page can define
            // no procedures, so there is nothing for such a call to reach.
            if (target->args.empty())
                throw Failure{st.line, "使えない手続きです: " + NameOf(*target)};
        }
        // The only statement an Err member may form is Err.Clear, which becomes its own ErrClear
        // statement. "Err.Number" alone on a line is refused.
        if (target->kind == Expr::ErrMember) {
            if (target->name != "Clear") throw Failure{st.line, "Err のこの使い方はできません"};
            st.kind = Stmt::ErrClear;
            return;
        }
        st.kind = Stmt::CallStmt;
        st.value = std::move(target);
    }

    std::string NameOf(const Expr& e) const { return page_.variables[e.slot]; }

    // `conds[i]` pairs with `blocks[i]` for If and each ElseIf, and `elseBlock` holds the Else
    // part. The single-line form is chosen when anything other than a line end follows Then.
    void ParseIf(Block& block) {
        Stmt st;
        st.kind = Stmt::If;
        st.line = Take().line;
        st.conds.push_back(ParseExpr());
        ExpectWord("then");
        if (Peek().type != Token::Newline) {
            // One line: `If c Then a [Else b]`.
            Block thenBlock;
            ParseStatement(thenBlock, false);
            while (IsSym(Peek(), ":")) Take();
            st.blocks.push_back(std::move(thenBlock));
            if (IsWord(Peek(), "else")) {
                Take();
                ParseStatement(st.elseBlock, false);
            }
            // A single-line If may end with a redundant "End If" on the same line, which is
            // consumed.
            if (IsWord(Peek(), "end") && IsWord(Peek(1), "if")) {
                Take();
                Take();
            }
            block.push_back(std::move(st));
            EndOfStatement();
            return;
        }
        // Each ElseIf or Else branch is read until the next ElseIf, Else or End. The loop then
        // requires "End If". A missing one is reported at the line of the If itself.
        st.blocks.push_back(ParseBlock({"elseif", "else", "end"}));
        while (true) {
            const Token& t = Peek();
            if (IsWord(t, "elseif")) {
                Take();
                st.conds.push_back(ParseExpr());
                ExpectWord("then");
                st.blocks.push_back(ParseBlock({"elseif", "else", "end"}));
            } else if (IsWord(t, "else")) {
                Take();
                st.elseBlock = ParseBlock({"end"});
                // After Else only "End" may follow. The loop then comes round to the End branch,
                // which demands "If".
                if (!IsWord(Peek(), "end")) throw Failure{st.line, "If に End If がありません"};
            } else if (IsWord(t, "end")) {
                Take();
                ExpectWord("if");
                break;
            } else {
                throw Failure{st.line, "If に End If がありません"};
            }
        }
        block.push_back(std::move(st));
        EndOfStatement();
    }

    // For Each keeps the collection expression in `from`. A counted For keeps `from`, `to` and an
    // optional `step`. The loop variable is defined like a Dim.
    void ParseFor(Stmt& st) {
        st.line = Take().line;
        if (IsWord(Peek(), "each")) {
            Take();
            st.kind = Stmt::ForEach;
            st.slot = Define(Take());
            ExpectWord("in");
            st.from = ParseExpr();
        } else {
            st.kind = Stmt::For;
            st.slot = Define(Take());
            ExpectSym("=");
            st.from = ParseExpr();
            ExpectWord("to");
            st.to = ParseExpr();
            if (IsWord(Peek(), "step")) {
                Take();
                st.step = ParseExpr();
            }
        }
        ++loopDepth_;
        st.body = ParseBlock({"next"});
        --loopDepth_;
        if (!IsWord(Peek(), "next")) throw Failure{st.line, "For に Next がありません"};
        Take();
        // A name after Next is consumed but not compared with the loop variable. "Next i" closes
        // any For.
        if (Peek().type == Token::Ident && !IsKeyword(Peek().text)) Take();
        EndOfStatement();
    }

    void ParseDo(Stmt& st) {
        st.kind = Stmt::DoLoop;
        st.line = Take().line;
        // Reads an optional While or Until condition into `conds` and sets `until` for Until.
        auto cond = [&] {
            if (IsWord(Peek(), "while") || IsWord(Peek(), "until")) {
                st.until = IsWord(Take(), "until");
                st.conds.push_back(ParseExpr());
                return true;
            }
            return false;
        };
        bool before = cond();
        ++doDepth_;
        st.body = ParseBlock({"loop"});
        --doDepth_;
        if (!IsWord(Peek(), "loop")) throw Failure{st.line, "Do に Loop がありません"};
        Take();
        // The condition may stand after Do or after Loop, the latter marked `testAfter`, but not
        // both. With neither, `conds` stays empty.
        if (!before) {
            if (cond()) st.testAfter = true;
        } else if (IsWord(Peek(), "while") || IsWord(Peek(), "until")) {
            throw Failure{st.line, "Do と Loop の両方に条件があります"};
        }
        EndOfStatement();
    }

    // Expressions, loosest first: Or/Xor, And, Not, comparison, &, + -,
    // Mod, \, * /, unary minus, ^.
    ExprPtr ParseExpr() {
        // The guard here makes each parenthesised subexpression and argument count towards
        // kMaxDepth.
        Nest nest(*this);
        return ParseOr();
    }

    ExprPtr MakeBinary(Op op, ExprPtr l, ExprPtr r, int line) {
        auto e = std::make_unique<Expr>();
        e->kind = Expr::Binary;
        e->op = op;
        e->line = line;
        e->kids.push_back(std::move(l));
        e->kids.push_back(std::move(r));
        return e;
    }

    // Every binary level loops and folds to the left: "a - b - c" becomes (a - b) - c. Each node
    // takes the line of its operator.
    ExprPtr ParseOr() {
        ExprPtr l = ParseAnd();
        while (IsWord(Peek(), "or") || IsWord(Peek(), "xor")) {
            Op op = IsWord(Peek(), "or") ? Op::Or : Op::Xor;
            int line = Take().line;
            l = MakeBinary(op, std::move(l), ParseAnd(), line);
        }
        return l;
    }
    ExprPtr ParseAnd() {
        ExprPtr l = ParseNot();
        while (IsWord(Peek(), "and")) {
            int line = Take().line;
            l = MakeBinary(Op::And, std::move(l), ParseNot(), line);
        }
        return l;
    }
    ExprPtr ParseNot() {
        Nest nest(*this);
        if (IsWord(Peek(), "not")) {
            auto e = std::make_unique<Expr>();
            e->kind = Expr::Unary;
            e->op = Op::Not;
            e->line = Take().line;
            // Not recurses into itself, so "Not Not x" nests. Its operand is a comparison, so "Not
            // a = b" negates the comparison.
            e->kids.push_back(ParseNot());
            return e;
        }
        return ParseCompare();
    }
    ExprPtr ParseCompare() {
        ExprPtr l = ParseConcat();
        while (true) {
            const Token& t = Peek();
            Op op;
            if (IsSym(t, "="))
                op = Op::Eq;
            else if (IsSym(t, "<>"))
                op = Op::Ne;
            else if (IsSym(t, "<"))
                op = Op::Lt;
            else if (IsSym(t, "<="))
                op = Op::Le;
            else if (IsSym(t, ">"))
                op = Op::Gt;
            else if (IsSym(t, ">="))
                op = Op::Ge;
            else if (IsWord(t, "is"))
                op = Op::Is;
            else
                return l;
            int line = Take().line;
            l = MakeBinary(op, std::move(l), ParseConcat(), line);
        }
    }
    ExprPtr ParseConcat() {
        ExprPtr l = ParseAdd();
        while (IsSym(Peek(), "&")) {
            int line = Take().line;
            l = MakeBinary(Op::Concat, std::move(l), ParseAdd(), line);
        }
        return l;
    }
    ExprPtr ParseAdd() {
        ExprPtr l = ParseMod();
        while (IsSym(Peek(), "+") || IsSym(Peek(), "-")) {
            Op op = IsSym(Peek(), "+") ? Op::Add : Op::Sub;
            int line = Take().line;
            l = MakeBinary(op, std::move(l), ParseMod(), line);
        }
        return l;
    }
    ExprPtr ParseMod() {
        ExprPtr l = ParseIntDiv();
        while (IsWord(Peek(), "mod")) {
            int line = Take().line;
            l = MakeBinary(Op::Mod, std::move(l), ParseIntDiv(), line);
        }
        return l;
    }
    ExprPtr ParseIntDiv() {
        ExprPtr l = ParseMul();
        while (IsSym(Peek(), "\\")) {
            int line = Take().line;
            l = MakeBinary(Op::IntDiv, std::move(l), ParseMul(), line);
        }
        return l;
    }
    ExprPtr ParseMul() {
        ExprPtr l = ParseUnary();
        while (IsSym(Peek(), "*") || IsSym(Peek(), "/")) {
            Op op = IsSym(Peek(), "*") ? Op::Mul : Op::Div;
            int line = Take().line;
            l = MakeBinary(op, std::move(l), ParseUnary(), line);
        }
        return l;
    }
    ExprPtr ParseUnary() {
        Nest nest(*this);
        // A unary "+" is dropped and a unary "-" wraps its operand in Neg. Because ParsePow sits
        // below, "-2 ^ 2" parses as -(2 ^ 2), which is -4.
        if (IsSym(Peek(), "-") || IsSym(Peek(), "+")) {
            bool neg = IsSym(Peek(), "-");
            int line = Take().line;
            ExprPtr inner = ParseUnary();
            if (!neg) return inner;
            auto e = std::make_unique<Expr>();
            e->kind = Expr::Unary;
            e->op = Op::Neg;
            e->line = line;
            e->kids.push_back(std::move(inner));
            return e;
        }
        return ParsePow();
    }
    ExprPtr ParsePow() {
        // Both operands of "^" are postfix primaries, so "2 ^ 3 ^ 2" is (2 ^ 3) ^ 2, which is 64.
        ExprPtr l = ParsePostfix(false);
        while (IsSym(Peek(), "^")) {
            int line = Take().line;
            l = MakeBinary(Op::Pow, std::move(l), ParsePostfix(false), line);
        }
        return l;
    }

    // Reads "( ... )" with comma-separated expressions. "()" gives an empty list, and an empty
    // argument such as "(a,,b)" is refused.
    std::vector<ExprPtr> ParseArgs() {
        std::vector<ExprPtr> args;
        ExpectSym("(");
        if (IsSym(Peek(), ")")) {
            Take();
            return args;
        }
        while (true) {
            args.push_back(ParseExpr());
            if (IsSym(Peek(), ",")) {
                Take();
                continue;
            }
            ExpectSym(")");
            return args;
        }
    }

    ExprPtr Literal(VARIANT v, int line, bool text = false) {
        auto e = std::make_unique<Expr>();
        e->kind = Expr::Literal;
        e->value = std::move(v);
        e->line = line;
        e->stringLiteral = text;
        return e;
    }

    // A primary with its members and argument lists.
    ExprPtr ParsePostfix(bool statementStart) {
        const Token& t = Peek();
        int line = t.line;
        ExprPtr e;
        if (t.type == Token::Number) {
            Take();
            VARIANT v;
            if (t.integer) {
                // An integer token becomes VT_I2 when it fits in 16 bits and VT_I4 otherwise. For
                // example, 12 is VT_I2 and 40000 is VT_I4.
                if (t.number >= -32768 && t.number <= 32767) {
                    v.vt = VT_I2;
                    v.iVal = static_cast<SHORT>(t.number);
                } else {
                    v.vt = VT_I4;
                    v.lVal = static_cast<LONG>(t.number);
                }
            } else {
                v = DoubleVariant(t.number);
            }
            return Literal(std::move(v), line);
        }
        if (t.type == Token::String) {
            return Literal(TextVariant(Take().text), line, true);
        }
        if (IsSym(t, "(")) {
            Take();
            e = ParseExpr();
            ExpectSym(")");
            return ParseMembers(std::move(e), statementStart);
        }
        if (t.type != Token::Ident) throw Failure{line, "式ではありません: " + Describe(t)};
        std::string name = Take().text;
        if (EqualsAsciiNoCase(name, "true") || EqualsAsciiNoCase(name, "false")) {
            VARIANT v;
            v.vt = VT_BOOL;
            v.boolVal = EqualsAsciiNoCase(name, "true") ? VARIANT_TRUE : VARIANT_FALSE;
            return Literal(std::move(v), line);
        }
        if (EqualsAsciiNoCase(name, "empty")) return Literal(VARIANT(), line);
        if (EqualsAsciiNoCase(name, "null")) {
            VARIANT v;
            v.vt = VT_NULL;
            return Literal(std::move(v), line);
        }
        if (EqualsAsciiNoCase(name, "nothing")) {
            e = std::make_unique<Expr>();
            e->kind = Expr::NothingValue;
            e->line = line;
            return e;
        }
        static constexpr std::pair<const char*, const char*> kConstants[] = {
            {"vbCrLf", "\r\n"}, {"vbCr", "\r"},        {"vbLf", "\n"},
            {"vbTab", "\t"},    {"vbNewLine", "\r\n"}, {"vbNullString", ""}};
        for (const auto& [cname, text] : kConstants) {
            if (EqualsAsciiNoCase(cname, name)) return Literal(TextVariant(text), line, true);
        }
        // The ASP.NET spellings the generators write.
        if (EqualsAsciiNoCase(name, "String") || EqualsAsciiNoCase(name, "DateTime")) {
            bool isString = EqualsAsciiNoCase(name, "String");
            ExpectSym(".");
            const Token& m = Take();
            if (isString && IsWord(m, "Empty")) return Literal(TextVariant(""), line, true);
            if (!isString && IsWord(m, "Now")) {
                e = std::make_unique<Expr>();
                e->kind = Expr::NowValue;
                e->line = line;
                return e;
            }
            throw Failure{line, "使えない名前です: " + name + "." + m.text};
        }
        if (EqualsAsciiNoCase(name, "Err")) {
            e = std::make_unique<Expr>();
            e->kind = Expr::ErrMember;
            e->line = line;
            if (!IsSym(Peek(), ".")) {
                e->name = "Number";  // Err alone is its number
                return e;
            }
            Take();
            const Token& m = Take();
            static constexpr const char* kMembers[] = {"Number", "Description", "Source", "Clear"};
            for (const char* mem : kMembers) {
                // The member name is matched case-insensitively and stored in its canonical
                // spelling. "err.description" therefore gets the name "Description".
                if (IsWord(m, mem)) e->name = mem;
            }
            if (e->name.empty()) throw Failure{line, "Err にない名前です: " + m.text};
            // Empty parentheses such as "Err.Clear()" are allowed. Any argument is refused.
            if (IsSym(Peek(), "(")) {
                if (!ParseArgs().empty()) throw Failure{line, "Err の引数が多すぎます"};
            }
            if (e->name == "Clear" && !statementStart)
                throw Failure{line, "Err.Clear は式に使えません"};
            return e;
        }
        if (IsKeyword(name)) throw Failure{line, "使えない語です: " + name};
        if (const BuiltinInfo* b = FindBuiltin(name)) {
            e = std::make_unique<Expr>();
            e->kind = Expr::Call;
            e->builtin = b->id;
            e->line = line;
            e->name = b->name;
            // Arguments are read only when "(" follows, so "Now" takes zero arguments while "Len
            // x" counts as zero and is refused. Members may follow a call, such as Split(s)(0) or
            // a member of the result.
            if (IsSym(Peek(), "(")) e->args = ParseArgs();
            int n = static_cast<int>(e->args.size());
            if (n < b->minArgs || n > b->maxArgs)
                throw Failure{line, std::string(b->name) + " の引数の数が正しくありません"};
            return ParseMembers(std::move(e), statementStart);
        }
        e = std::make_unique<Expr>();
        e->line = line;
        if (const char* intrinsic = FindIntrinsic(name)) {
            e->kind = Expr::Intrinsic;
            e->name = intrinsic;
        } else {
            e->kind = Expr::Variable;
            e->slot = Slot(name);
        }
        if (IsSym(Peek(), "(")) {
            e->args = ParseArgs();
            e->hasParens = true;
            // Parentheses after a variable may index an array or call something. Both are recorded
            // so that Run requires the name to be defined.
            if (e->kind == Expr::Variable) calledNames_.emplace_back(name, line);
        }
        return ParseMembers(std::move(e), statementStart);
    }

    // Wraps `e` in one Member node per ".name", each member holding the previous expression as its
    // only kid. "a.b.c(1)" becomes Member c(1) over Member b over a.
    ExprPtr ParseMembers(ExprPtr e, bool statementStart) {
        (void)statementStart;
        while (IsSym(Peek(), ".")) {
            int line = Take().line;
            const Token& m = Take();
            if (m.type != Token::Ident) throw Failure{line, "メンバー名がありません"};
            auto member = std::make_unique<Expr>();
            member->kind = Expr::Member;
            member->line = line;
            member->name = m.text;
            member->kids.push_back(std::move(e));
            if (IsSym(Peek(), "(")) {
                member->args = ParseArgs();
                member->hasParens = true;
            }
            e = std::move(member);
        }
        return e;
    }

    std::vector<Token> toks_;
    std::size_t at_ = 0;
    CompiledPage& page_;
    // Lower-case name to slot index in `page_.variables`.
    std::map<std::string, int> slots_;
    // Lower-case names that have been Dim'd, assigned as bare variables or used as loop variables.
    std::set<std::string> defined_;
    // Each name used with parentheses or called as a statement, with its line. Run checks these
    // against `defined_` after the whole page is parsed.
    std::vector<std::pair<std::string, int>> calledNames_;
    int loopDepth_ = 0;
    int doDepth_ = 0;
    // Current nesting level kept by Nest.
    int depth_ = 0;
};

}  // namespace

std::string CompileError::Text() const {
    return file + "(" + std::to_string(line) + "): " + message;
}

// The lexer runs over the whole source before the parser starts, so a lexical refusal comes first.
// Any Failure yields null, with `*error` filled only when `error` is non-null. `language` stays
// empty when the page has no language directive.
std::shared_ptr<const CompiledPage> CompilePage(std::string_view source, std::string_view fileName,
                                                CompileError* error) {
    auto page = std::make_shared<CompiledPage>();
    page->file = std::string(fileName);
    try {
        Lexer lexer(source);
        Parser parser(lexer.Run(&page->language), *page);
        parser.Run();
    } catch (const Failure& f) {
        if (error) {
            error->file = std::string(fileName);
            error->line = f.line;
            error->message = f.message;
        }
        return nullptr;
    }
    return page;
}

// Empty when the page had no directive naming a language.
std::string_view PageLanguage(const CompiledPage& page) {
    return page.language;
}

}  // namespace webhost

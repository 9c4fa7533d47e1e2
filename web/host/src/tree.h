#pragma once
// The compiled form of a page: statements and expressions as a tree, every
// variable a slot, every built-in a number.
#include <memory>
#include <string>
#include <vector>

#include "com/variant.h"

namespace webhost {

enum class Builtin {
    CLng,
    CInt,
    CDbl,
    CStr,
    CBool,
    CDate,
    Int,
    Fix,
    Abs,
    UBound,
    LBound,
    IsEmpty,
    IsNull,
    IsArray,
    IsNumeric,
    IsObject,
    Len,
    Left,
    Right,
    Mid,
    Trim,
    LTrim,
    RTrim,
    UCase,
    LCase,
    InStr,
    InStrRev,
    Replace,
    Split,
    Join,
    Chr,
    Asc,
    Space,
    Now,
    Date,
    Year,
    Month,
    Day,
    Hour,
    Minute,
    Second,
    DateAdd,
    Array,
};

enum class Op {
    Neg,
    Not,
    Add,
    Sub,
    Mul,
    Div,
    IntDiv,
    Mod,
    Pow,
    Concat,
    Eq,
    Ne,
    Lt,
    Le,
    Gt,
    Ge,
    And,
    Or,
    Xor,
    Is,
};

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

struct Expr {
    enum Kind {
        Literal,    // value
        Variable,   // slot; with args: an array element or an object's default member
        Intrinsic,  // name: Request, Response...
        Member,     // kids[0] the object, name, args (hasParens)
        Call,       // builtin, args
        Unary,      // op, kids[0]
        Binary,     // op, kids[0], kids[1]
        ErrMember,  // name: Number, Description, Source
        NowValue,   // DateTime.Now
        NothingValue,
    };
    Kind kind = Literal;
    int line = 0;
    VARIANT value;
    bool stringLiteral = false;
    int slot = -1;
    std::string name;
    Builtin builtin = Builtin::CLng;
    Op op = Op::Add;
    bool hasParens = false;
    std::vector<ExprPtr> kids;
    std::vector<ExprPtr> args;
};

struct Stmt;
using Block = std::vector<Stmt>;

struct Stmt {
    enum Kind {
        Html,      // text
        Output,    // <%= expr %>
        Assign,    // target = value (Set or not)
        CallStmt,  // expr evaluated for its effect
        ErrClear,
        If,       // conds[i] -> blocks[i]; elseBlock
        For,      // slot = from To to Step step: body
        ForEach,  // slot In from: body
        DoLoop,   // conds[0] (while/until by `until`), test before or after
        ExitFor,
        ExitDo,
        ResumeNext,  // On Error Resume Next
        GotoZero,    // On Error GoTo 0
    };
    Kind kind = CallStmt;
    int line = 0;
    std::string text;
    ExprPtr target;
    ExprPtr value;
    ExprPtr from, to, step;
    int slot = -1;
    std::vector<ExprPtr> conds;
    std::vector<Block> blocks;
    Block elseBlock;
    Block body;
    bool until = false;
    bool testAfter = false;
};

struct CompiledPage {
    std::string file;
    std::string language;
    std::vector<std::string> variables;  // slot -> name
    Block body;
};

}  // namespace webhost

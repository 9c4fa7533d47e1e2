// The evaluator: a walk of the compiled tree. A run-time error is thrown
// from where it happens to the statement that raised it, which either stops
// the page or, under On Error Resume Next, fills Err and goes on with the
// next statement.
#include "com/errorinfo.h"
#include "com/safearray.h"
#include "tree.h"
#include "values.h"
#include "webhost/script.h"

namespace webhost {

// Formats the error as file(line): number description, with the number in decimal unless it is
// negative.
std::string ScriptError::Text() const {
    std::string out = file + "(" + std::to_string(line) + "): ";
    char hex[16];
    // Casting through ULONG reads the signed number's 32 bits as unsigned, so -1 prints as
    // 0xFFFFFFFF; the buffer holds the eight digits and the terminator.
    std::snprintf(hex, sizeof hex, "%08lX", static_cast<unsigned long>(static_cast<ULONG>(number)));
    if (number < 0) {
        out += "0x";
        out += hex;
    } else {
        out += std::to_string(number);
    }
    return out + " " + description;
}

namespace {

// Outcome of a statement or block: Next goes on, ExitFor and ExitDo travel up to the nearest loop
// of that kind, and Stop ends the whole run.
enum class Flow { Next, ExitFor, ExitDo, Stop };

// What Err shows the script; the default state (number 0, empty strings) is what Err.Clear and
// both On Error statements reset it to.
struct ErrState {
    long number = 0;
    std::string description;
    std::string source;
};

// Walks one compiled page, keeping a variable table indexed by slot, the Resume Next switch, Err's
// state and the error that stopped the run.
class Runner {
  public:
    Runner(const CompiledPage& page, PageSite& site)
        : page_(page), site_(site), vars_(page.variables.size()) {}

    // Only a Stop that came from a failure is an error; a Stop from the site's Stopped check, or
    // an Exit For or Exit Do reaching the top, still returns true.
    bool Run(ScriptError* error) {
        Flow f = RunBlock(page_.body);
        if (f == Flow::Stop && failed_) {
            if (error) *error = error_;
            return false;
        }
        return true;
    }

  private:
    // Returns the first flow other than Next at once, so Exit and Stop skip the rest of the block;
    // the site is polled after each statement so a stopped page ends between statements.
    Flow RunBlock(const Block& block) {
        for (const Stmt& st : block) {
            Flow f = RunStatement(st);
            if (f != Flow::Next) return f;
            if (site_.Stopped()) return Flow::Stop;
        }
        return Flow::Next;
    }

    // The line recorded is that of the statement that raised the error, not of the expression
    // inside it.
    void Fail(const Stmt& st, const RunError& e) {
        failed_ = true;
        error_.number = e.number;
        error_.description = e.description;
        error_.file = page_.file;
        error_.line = st.line;
    }

    // An error inside the statement: under Resume Next Err takes it and the
    // run goes on after the statement, else the page stops.
    bool Caught(const Stmt& st, const RunError& e) {
        // Without Resume Next the error becomes the page's fatal error and Err is left unchanged.
        if (!resumeNext_) {
            Fail(st, e);
            return false;
        }
        err_.number = e.number;
        err_.description = e.description;
        err_.source = e.source;
        return true;
    }

    // Errors are caught per statement, so under Resume Next a failing statement inside a loop body
    // moves on to the next statement of that body and the loop keeps running.
    Flow RunStatement(const Stmt& st) {
        try {
            return Execute(st);
        } catch (const RunError& e) {
            if (!Caught(st, e)) return Flow::Stop;
            // An If whose condition failed goes on into its first branch, as
            // VBScript does.
            if (st.kind == Stmt::If && !st.blocks.empty()) return RunBlock(st.blocks[0]);
            return Flow::Next;
        }
    }

    // Runs one statement and reports how control leaves it; any RunError propagates to
    // RunStatement.
    Flow Execute(const Stmt& st) {
        switch (st.kind) {
            case Stmt::Html:
                site_.Write(st.text);
                return Flow::Next;
            case Stmt::Output:
                // The value is reduced to its default and then to text before it is written.
                site_.Write(TextOf(ValueOf(Eval(*st.value))));
                return Flow::Next;
            case Stmt::Assign:
                Assign(*st.target, Eval(*st.value));
                return Flow::Next;
            case Stmt::CallStmt:
                // asStatement makes a member call be invoked only as a method; the result is
                // dropped.
                Eval(*st.value, true);
                return Flow::Next;
            case Stmt::ErrClear:
                err_ = ErrState();
                return Flow::Next;
            case Stmt::ResumeNext:
                // Both On Error Resume Next and On Error GoTo 0 clear Err as well as switching the
                // mode.
                resumeNext_ = true;
                err_ = ErrState();
                return Flow::Next;
            case Stmt::GotoZero:
                resumeNext_ = false;
                err_ = ErrState();
                return Flow::Next;
            case Stmt::ExitFor:
                return Flow::ExitFor;
            case Stmt::ExitDo:
                return Flow::ExitDo;
            case Stmt::If:
                // Conditions are tried in order only until one is true; conds[i] pairs with
                // blocks[i], and elseBlock runs when none holds.
                for (std::size_t i = 0; i < st.conds.size(); ++i) {
                    if (TruthOf(ValueOf(Eval(*st.conds[i])))) return RunBlock(st.blocks[i]);
                }
                return RunBlock(st.elseBlock);
            case Stmt::For:
                return RunFor(st);
            case Stmt::ForEach:
                return RunForEach(st);
            case Stmt::DoLoop:
                return RunDo(st);
        }
        return Flow::Next;
    }

    // Bounds and step are evaluated once before the loop, so changing them in the body has no
    // effect; the step defaults to 1.
    Flow RunFor(const Stmt& st) {
        VARIANT from = NumberOf(ValueOf(Eval(*st.from)));
        VARIANT to = NumberOf(ValueOf(Eval(*st.to)));
        VARIANT step = st.step ? NumberOf(ValueOf(Eval(*st.step))) : LongVariant(1);
        double stepValue = DoubleOf(step);
        vars_[st.slot] = from;
        while (true) {
            // The counter is read back from its slot each pass, so assigning the loop variable in
            // the body changes the next comparison.
            double cur = DoubleOf(vars_[st.slot]);
            double end = DoubleOf(to);
            // A non-negative step runs while cur <= end, a negative one while cur >= end: From 1
            // To 3 runs the body for 1, 2 and 3 and ends when the counter is 4.
            if (stepValue >= 0 ? cur > end : cur < end) return Flow::Next;
            Flow f = RunBlock(st.body);
            // Exit For ends only this loop, which then finishes normally; Exit Do and Stop keep
            // going up.
            if (f == Flow::ExitFor) return Flow::Next;
            if (f != Flow::Next) return f;
            if (site_.Stopped()) return Flow::Stop;
            // The counter is advanced with the language's Add, so it stays a VARIANT of that
            // operation's type rather than the double used for comparing.
            vars_[st.slot] = Binary(Op::Add, NumberOf(vars_[st.slot]), step, false, false);
        }
    }

    Flow RunForEach(const Stmt& st) {
        VARIANT collection = Eval(*st.from);
        // Only an array can be iterated; an object, or an array variant with no SAFEARRAY, raises
        // the not-collection error.
        if (!(collection.vt & VT_ARRAY) || !collection.parray) Raise(kErrNotCollection);
        for (VARIANT& element : ArrayElements(collection.parray)) {
            // Each element is moved into the loop variable, so assigning that variable in the body
            // does not change the array.
            vars_[st.slot] = std::move(element);
            Flow f = RunBlock(st.body);
            if (f == Flow::ExitFor) return Flow::Next;
            if (f != Flow::Next) return f;
            if (site_.Stopped()) return Flow::Stop;
        }
        return Flow::Next;
    }

    Flow RunDo(const Stmt& st) {
        // With no condition the loop runs until Exit Do or a stop; Until negates the test.
        auto holds = [&] {
            if (st.conds.empty()) return true;
            bool t = TruthOf(ValueOf(Eval(*st.conds[0])));
            return st.until ? !t : t;
        };
        while (true) {
            // A pre-test loop may run zero times; a post-test loop runs its body before the first
            // test.
            if (!st.testAfter && !holds()) return Flow::Next;
            Flow f = RunBlock(st.body);
            if (f == Flow::ExitDo) return Flow::Next;
            if (f != Flow::Next) return f;
            if (site_.Stopped()) return Flow::Stop;
            if (st.testAfter && !holds()) return Flow::Next;
        }
    }

    // ---- objects ----------------------------------------------------------

    static IDispatch* ObjectOf(const VARIANT& v) {
        // Only a non-null dispatch pointer is an object; Nothing and any other value raise Object
        // required.
        if (v.vt == VT_DISPATCH && v.pdispVal) return v.pdispVal;
        Raise(kErrObjectRequired);
    }

    // The failure of a member as Err sees it: the component's HRESULT and
    // its error information.
    [[noreturn]] static void RaiseCall(HRESULT hr, EXCEPINFO& info) {
        RunError e;
        // For a component exception its scode replaces the HRESULT, with E_FAIL when the scode is
        // zero, and its description and source are kept.
        if (hr == DISP_E_EXCEPTION) {
            hr = info.scode ? info.scode : E_FAIL;
            e.description = info.bstrDescription.str();
            e.source = info.bstrSource.str();
        }
        // The late-binding layer's own failures are the language's errors.
        if (hr == DISP_E_MEMBERNOTFOUND || hr == DISP_E_UNKNOWNNAME) Raise(kErrNoSuchMember);
        if (hr == DISP_E_TYPEMISMATCH) Raise(kErrTypeMismatch);
        if (hr == DISP_E_BADPARAMCOUNT || hr == DISP_E_PARAMNOTOPTIONAL ||
            hr == DISP_E_PARAMNOTFOUND)
            Raise(kErrWrongArguments);
        if (hr == DISP_E_OVERFLOW) Raise(kErrOverflow);
        if (hr == DISP_E_BADINDEX) Raise(kErrOutOfRange);
        ComPtr<IErrorInfo> errInfo;
        // The thread's error object is asked only when no description came back; Invoke cleared it
        // first, so only this call's information is seen.
        if (e.description.empty() && GetErrorInfo(0, errInfo.put()) == S_OK && errInfo) {
            BSTR text, source;
            errInfo->GetDescription(&text);
            errInfo->GetSource(&source);
            e.description = text.str();
            e.source = source.str();
        }
        // Any other HRESULT becomes Err.Number, and a missing description falls back to the
        // standard text for that number.
        e.number = ErrNumberOf(hr);
        if (e.description.empty()) e.description = ErrorText(e.number);
        throw e;
    }

    static DISPID IdOf(IDispatch* object, const std::string& name) {
        const char* names[] = {name.c_str()};
        DISPID id = DISPID_UNKNOWN;
        // Any failed lookup is reported as no such member, whatever the HRESULT.
        if (FAILED(object->GetIDsOfNames(IID_NULL, names, 1, 0, &id))) Raise(kErrNoSuchMember);
        return id;
    }

    // The caller's args are moved from, so they must not be reused after the call.
    static VARIANT Invoke(IDispatch* object, DISPID id, WORD flags, std::vector<VARIANT>& args,
                          const VARIANT* putValue) {
        // Arguments go in reverse order, a put's value first as the named one.
        std::vector<VARIANT> reversed;
        reversed.reserve(args.size() + 1);
        // IDispatch takes arguments last first: a put of v with arguments a, b passes v, b, a, and
        // v is tagged as the DISPID_PROPERTYPUT named argument.
        if (putValue) reversed.push_back(*putValue);
        for (auto it = args.rbegin(); it != args.rend(); ++it) reversed.push_back(std::move(*it));
        DISPID named = DISPID_PROPERTYPUT;
        DISPPARAMS params;
        params.rgvarg = reversed.data();
        params.cArgs = static_cast<UINT>(reversed.size());
        if (putValue) {
            params.rgdispidNamedArgs = &named;
            params.cNamedArgs = 1;
        }
        VARIANT result;
        EXCEPINFO info;
        UINT argErr = 0;
        SetErrorInfo(0, nullptr);
        // A put passes no result pointer, so the VARIANT it returns stays empty.
        HRESULT hr = object->Invoke(id, IID_NULL, 0, flags, &params, putValue ? nullptr : &result,
                                    &info, &argErr);
        if (FAILED(hr)) RaiseCall(hr, info);
        return result;
    }

    // An object used as a value gives its default property.
    static VARIANT ValueOf(VARIANT v) {
        if (v.vt != VT_DISPATCH) return v;
        if (!v.pdispVal) Raise(kErrObjectRequired);
        std::vector<VARIANT> none;
        VARIANT value =
            Invoke(v.pdispVal, DISPID_VALUE, DISPATCH_PROPERTYGET | DISPATCH_METHOD, none, nullptr);
        // A default that is itself an object raises a type mismatch instead of being resolved
        // again.
        if (value.vt == VT_DISPATCH) Raise(kErrTypeMismatch);
        return value;
    }

    std::vector<VARIANT> Args(const std::vector<ExprPtr>& exprs) {
        std::vector<VARIANT> out;
        out.reserve(exprs.size());
        for (const ExprPtr& e : exprs) out.push_back(Eval(*e));
        return out;
    }

    static std::vector<LONG> Indexes(const std::vector<VARIANT>& args) {
        std::vector<LONG> index;
        index.reserve(args.size());
        for (const VARIANT& a : args) {
            double d = DoubleOf(ValueOf(a));
            // nearbyint uses the current rounding mode, by default to nearest-even, so 2.5 gives 2
            // and 3.5 gives 4; NaN fails both bounds and raises out of range.
            double r = std::nearbyint(d);
            if (!(r >= -2147483648.0 && r <= 2147483647.0)) Raise(kErrOutOfRange);
            index.push_back(static_cast<LONG>(r));
        }
        return index;
    }

    // A value with an argument list: an array's element or an object's
    // default member.
    static VARIANT Indexed(const VARIANT& base, std::vector<VARIANT>& args) {
        // VT_ARRAY is tested as a bit because the element type sits in the other bits of vt.
        if (base.vt & VT_ARRAY) {
            if (!base.parray) Raise(kErrOutOfRange);
            return ArrayElement(base.parray, Indexes(args));
        }
        if (base.vt == VT_DISPATCH)
            return Invoke(ObjectOf(base), DISPID_VALUE, DISPATCH_PROPERTYGET | DISPATCH_METHOD,
                          args, nullptr);
        // A plain value with an empty list, as x(), yields itself; any argument on a value that is
        // neither array nor object is a type mismatch.
        if (args.empty()) return base;
        Raise(kErrTypeMismatch);
    }

    VARIANT IntrinsicValue(const Expr& e) {
        IDispatch* object = site_.Intrinsic(e.name);
        if (!object) Raise(kErrObjectRequired);
        VARIANT v;
        v.vt = VT_DISPATCH;
        v.pdispVal = object;
        // The reference taken here is for the returned VARIANT.
        object->AddRef();
        return v;
    }

    // Objects are not resolved to their defaults here; callers apply ValueOf where they need a
    // plain value.
    VARIANT Eval(const Expr& e, bool asStatement = false) {
        switch (e.kind) {
            case Expr::Literal:
                return e.value;
            case Expr::NothingValue: {
                VARIANT v;
                v.vt = VT_DISPATCH;
                v.pdispVal = nullptr;
                return v;
            }
            case Expr::NowValue: {
                VARIANT v;
                v.vt = VT_DATE;
                v.date = LocalNow();
                return v;
            }
            case Expr::Variable: {
                if (!e.hasParens) return vars_[e.slot];
                std::vector<VARIANT> args = Args(e.args);
                return Indexed(vars_[e.slot], args);
            }
            case Expr::Intrinsic: {
                VARIANT object = IntrinsicValue(e);
                if (!e.hasParens) return object;
                std::vector<VARIANT> args = Args(e.args);
                return Indexed(object, args);
            }
            case Expr::Member: {
                VARIANT base = Eval(*e.kids[0]);
                IDispatch* object = ObjectOf(base);
                std::vector<VARIANT> args = Args(e.args);
                DISPID id = IdOf(object, e.name);
                // In an expression a property get or a method call is accepted.
                WORD flags = asStatement ? DISPATCH_METHOD : DISPATCH_PROPERTYGET | DISPATCH_METHOD;
                return Invoke(object, id, flags, args, nullptr);
            }
            case Expr::Call: {
                std::vector<VARIANT> args;
                args.reserve(e.args.size());
                for (const ExprPtr& a : e.args) {
                    // UBound and the type tests look at the value itself.
                    VARIANT v = Eval(*a);
                    // Only IsObject receives its argument unresolved, so it can see an object;
                    // every other builtin gets default values.
                    if (e.builtin != Builtin::IsObject) v = ValueOf(std::move(v));
                    args.push_back(std::move(v));
                }
                return CallBuiltin(e.builtin, args);
            }
            case Expr::Unary:
                return Unary(e.op, ValueOf(Eval(*e.kids[0])));
            case Expr::Binary: {
                VARIANT l = Eval(*e.kids[0]);
                VARIANT r = Eval(*e.kids[1]);
                // Is compares objects themselves, so its operands are not resolved; every other
                // operator works on default values.
                if (e.op != Op::Is) {
                    l = ValueOf(std::move(l));
                    r = ValueOf(std::move(r));
                }
                return Binary(e.op, l, r,
                              e.kids[0]->stringLiteral || e.kids[0]->kind == Expr::Literal,
                              e.kids[1]->stringLiteral || e.kids[1]->kind == Expr::Literal);
            }
            case Expr::ErrMember:
                // Any name other than Number and Description reads Source.
                if (e.name == "Number") return LongVariant(static_cast<LONG>(err_.number));
                if (e.name == "Description") return TextVariant(err_.description);
                return TextVariant(err_.source);
        }
        Raise(kErrTypeMismatch);
    }

    void Assign(const Expr& target, VARIANT value) {
        switch (target.kind) {
            case Expr::Variable: {
                if (!target.hasParens) {
                    vars_[target.slot] = std::move(value);
                    return;
                }
                std::vector<VARIANT> args = Args(target.args);
                // base refers into the variable table, so an element put writes into the array the
                // variable holds.
                VARIANT& base = vars_[target.slot];
                if (base.vt & VT_ARRAY) {
                    if (!base.parray) Raise(kErrOutOfRange);
                    PutArrayElement(base.parray, Indexes(args), value);
                    return;
                }
                // A parenthesised variable that is not an array must hold an object, whose default
                // property is put with the arguments as indexes.
                Invoke(ObjectOf(base), DISPID_VALUE, DISPATCH_PROPERTYPUT, args, &value);
                return;
            }
            case Expr::Intrinsic: {
                // An intrinsic target is always a put of its default property, with or without
                // arguments.
                VARIANT object = IntrinsicValue(target);
                std::vector<VARIANT> args = Args(target.args);
                Invoke(ObjectOf(object), DISPID_VALUE, DISPATCH_PROPERTYPUT, args, &value);
                return;
            }
            case Expr::Member: {
                VARIANT base = Eval(*target.kids[0]);
                IDispatch* object = ObjectOf(base);
                std::vector<VARIANT> args = Args(target.args);
                Invoke(object, IdOf(object, target.name), DISPATCH_PROPERTYPUT, args, &value);
                return;
            }
            default:
                Raise(kErrTypeMismatch);
        }
    }

    const CompiledPage& page_;
    PageSite& site_;
    std::vector<VARIANT> vars_;
    // Decides in Caught whether an error stops the page or fills Err.
    bool resumeNext_ = false;
    ErrState err_;
    // Run reports error_ only when failed_ is set.
    bool failed_ = false;
    ScriptError error_;
};

}  // namespace

// A fresh Runner per call means variables, Err and the error mode start empty; error is filled
// only when a run-time error stopped the page.
bool RunPage(const CompiledPage& page, PageSite& site, ScriptError* error) {
    Runner runner(page, site);
    return runner.Run(error);
}

}  // namespace webhost

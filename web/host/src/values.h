#pragma once
// VBScript's coercions and operators over VARIANT, and its run-time errors.
#include <string>
#include <vector>

#include "com/variant.h"
#include "tree.h"

namespace webhost {

// The run-time error numbers of the language, with their texts.
inline constexpr long kErrInvalidCall = 5;
inline constexpr long kErrOverflow = 6;
inline constexpr long kErrOutOfRange = 9;
inline constexpr long kErrDivisionByZero = 11;
inline constexpr long kErrTypeMismatch = 13;
inline constexpr long kErrInvalidNull = 94;
inline constexpr long kErrObjectRequired = 424;
inline constexpr long kErrNoSuchMember = 438;
inline constexpr long kErrWrongArguments = 450;
inline constexpr long kErrNotCollection = 451;

// Thrown inside the evaluator; the statement that raised it decides.
struct RunError {
    long number;
    std::string description;
    std::string source;
};

std::string ErrorText(long number);
[[noreturn]] void Raise(long number);

// VBScript's number for an HRESULT: the low word of a FACILITY_CONTROL
// code, the HRESULT itself (negative) otherwise.
long ErrNumberOf(HRESULT hr);

bool IsNumericType(VARTYPE vt);
// The text of a value as Response.Write and & give it (Null and Empty "").
std::string TextOf(const VARIANT& v);
// A value as a number (Empty 0, Boolean -1/0, a text read as a number);
// raises type mismatch.
VARIANT NumberOf(const VARIANT& v);
double DoubleOf(const VARIANT& v);
bool TruthOf(const VARIANT& v);

VARIANT Unary(Op op, const VARIANT& v);
// leftLiteral/rightLiteral: the operand was a literal in the page, which
// comparisons against the other kind convert rather than order.
VARIANT Binary(Op op, const VARIANT& l, const VARIANT& r, bool leftLiteral, bool rightLiteral);

VARIANT CallBuiltin(Builtin id, std::vector<VARIANT>& args);

// Arrays.
VARIANT ArrayElement(SAFEARRAY* psa, const std::vector<LONG>& index);
void PutArrayElement(SAFEARRAY* psa, const std::vector<LONG>& index, const VARIANT& value);
// Every element in storage order (the first dimension fastest).
std::vector<VARIANT> ArrayElements(SAFEARRAY* psa);

// DATE of the local time now.
DATE LocalNow();

}  // namespace webhost

// The expression library of the expression dialog: variables, functions defined by a text, parsed
// expressions evaluated again and again, and the error codes and texts the dialog shows.
//
// It is muparser underneath, with a layer that makes it take what users type: names in any
// letter case, a blank before "(" ("SIN (x)"), "=" as a comparison, atn and iif. muparser lets a
// division by zero or a square root of -1 through as inf or NaN; here a point whose value is not a
// finite number is an error, named after its cause (a second, checking evaluation finds it).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

enum ExprErrorCode : int {
    EXPR_NO_ERROR = 0,
    EXPR_ERROR_DATA = 1,  // the text is the error data
    EXPR_MISMATCHED_PARENTHESIS = 2,
    EXPR_UNDEFINED_VARIABLE = 3,
    EXPR_INVALID_BINARY = 4,
    EXPR_INVALID_OCTAL = 5,
    EXPR_INVALID_HEXADECIMAL = 6,
    EXPR_FACTORIAL_OVERFLOW = 7,
    EXPR_MISMATCHED_QUOTES = 8,
    EXPR_INVALID_EXPRESSION = 9,
    EXPR_DEFINITION_SPACE_FULL = 10,
    EXPR_UNDEFINED_FUNCTION = 11,
    EXPR_ARGUMENT_COUNT = 12,
    EXPR_ARGUMENT_TYPE = 13,
    EXPR_DIVISION_BY_ZERO = 14,
    EXPR_INTEGER_DIVISION_BY_ZERO = 15,
    EXPR_INVALID_EXPONENT = 16,
    // "Invalid value for ..." of each function, in this order.
    EXPR_INVALID_SQR = 17,
    EXPR_INVALID_LOG2,
    EXPR_INVALID_LOG10,
    EXPR_INVALID_LOG,
    EXPR_INVALID_ASIN,
    EXPR_INVALID_ACOS,
    EXPR_INVALID_SEC,
    EXPR_INVALID_CSC,
    EXPR_INVALID_COT,
    EXPR_INVALID_COTH,
    EXPR_INVALID_CSCH,
    EXPR_INVALID_ACOSH,
    EXPR_INVALID_ATANH,
    EXPR_INVALID_ACOTH,
    EXPR_INVALID_ASECH,
    EXPR_INVALID_ACSCH = 32,
    EXPR_NOT_LOADED = 501,
};

// The error data of a value too large for a number (exp(1000)), shown as the error's text.
inline constexpr const char* kExprOverflowText = "Overflow";

class ExprEngine {
public:
    ExprEngine();
    ~ExprEngine();
    ExprEngine(const ExprEngine&) = delete;
    ExprEngine& operator=(const ExprEngine&) = delete;

    // The library is linked, so always true, except after SetLoadedForTests(false): then every
    // operation does nothing and reports EXPR_NOT_LOADED.
    bool IsLoaded() const;
    void SetLoadedForTests(bool loaded);

    // The error of the last operation, 0 for none. Every operation clears it first.
    int GetError() const;
    // The subject of that error: the name it concerns, or the library's own text for code 1.
    std::string GetErrorData() const;
    // The text of a code (-1: the current one); "" for a code that has none.
    std::string ErrorText(int code = -1) const;

    // "name", or "name = expression" (the variable takes the expression's value); value, when
    // given, is the variable's value. A name defined again keeps its handle. 0 on an error.
    int DefineVariable(std::string_view definition, std::optional<double> value = std::nullopt);
    // "name(p1, .., pk) = body": a function of up to nine parameters, usable in the expressions
    // parsed after it. Parameters hide variables of the same name inside the body.
    void DefineFunction(std::string_view definition);
    // Parses an expression over the variables and functions defined so far; its handle, or 0 on
    // an error. Kept, with them, until Reset.
    int Parse(std::string_view expression);
    // The value the next evaluations use.
    void SetVariableValue(int variable, double value);
    // The expression's value at the variables' values; 0 with an error when it fails or is not a
    // finite number.
    double Evaluate(int expression);
    // Forgets every variable, function and expression.
    void Reset();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The program's one engine.
ExprEngine& GetExprEngine();

/*
 * Drives the expression engine from typed text to number: a table of expressions with their values
 * or error texts, then definitions, handles and Reset, then the message table. Parse turns text
 * into a handle, 0 on failure, and Evaluate computes that handle with the values the variables
 * hold at that moment. The error is state kept in the engine, so the tests read it directly after
 * the call they check. The fixture supplies a new engine per test with x, pi and step defined, and
 * x is changed through its handle.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "analysis/ExprEngine.h"

namespace {

// An engine with the dialog's definitions: x, pi and step.
class ExprEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // 0 is the failure value for a handle. A fatal failure here keeps the test body from
        // running with an unusable x.
        x = engine.DefineVariable("x");
        ASSERT_NE(x, 0);
        // atn(1) is a quarter of pi, hence the factor 4. The handle is dropped because expressions
        // reach pi by name, so success is read from GetError instead.
        engine.DefineVariable("pi = atn(1) * 4");
        ASSERT_EQ(engine.GetError(), 0);
        // The parameter is named x on purpose: inside step it must hide the variable x.
        engine.DefineFunction("step(x,val)=iif(x>=val,1,0)");
        ASSERT_EQ(engine.GetError(), 0);
    }

    ExprEngine engine;
    int x = 0;
};

// One row of the table. When error is not empty, value is not read and the result must be 0.
struct Case {
    const char* expression;
    double x;
    double value;       // when no error
    const char* error;  // the error's text, "" for none
};

TEST_F(ExprEngineTest, ValuesAndErrorsOfTypedExpressions) {
    const double pi = std::numbers::pi;
    // Some rows pin down precedence: -2^2 is -(2^2) = -4, and 2^3^2 is 2^(3^2) = 2^9 = 512. At x =
    // 2 the four comparisons give 1 + 1 + 0 + 1 = 3. step(1, x) with x = 7 compares 1 >= 7 and
    // gives 0; reading the variable instead of the parameter would compare 7 >= 7 and give 1.
    const Case cases[] = {
        {"sin(377 * x)", 0.001, std::sin(0.377), ""},
        // Blanks before "(", any letter case, line breaks the dialog made blanks of.
        {"SIN (x) + Cos  (X)", 1.0, std::sin(1.0) + std::cos(1.0), ""},
        {"pi", 0, pi, ""},
        {"2 * PI * x", 0.5, pi, ""},
        {"step(x, 0.5)", 0.49, 0.0, ""},
        {"step(x, 0.5)", 0.5, 1.0, ""},
        {"step(1, x)", 7.0, 0.0, ""},  // the parameter x is not the variable x
        {"iif(x > 1, 2, 3)", 2.0, 2.0, ""},
        {"iif(x > 1, 2, 3)", 1.0, 3.0, ""},
        {"x = 2", 2.0, 1.0, ""},  // a comparison, never an assignment
        {"x = 2", 3.0, 0.0, ""},
        {"(x <= 2) + (x >= 2) + (x != 2) + (x == 2)", 2.0, 3.0, ""},
        {"-2^2", 0, -4.0, ""},
        {"2^3^2", 0, 512.0, ""},
        {"sqrt(x) + atn(x) + abs(-x)", 4.0, 2.0 + std::atan(4.0) + 4.0, ""},
        // An error only where the value is not a number.
        {"iif(x > 0, sqrt(x), 0)", -1.0, 0.0, ""},
        {"1 / x", 0.0, 0, "Division by 0"},
        {"0 / x", 0.0, 0, "Division by 0"},
        {"1 / (x - x)", 3.0, 0, "Division by 0"},
        {"0 ^ -1", 0, 0, "Division by 0"},
        {"(x - 10) ^ 0.5", 1.0, 0, "Invalid exponent value"},
        {"sqrt(x - 2)", 1.0, 0, "Invalid value for SQR"},
        // Constant parts are not folded out of the check.
        {"sqr(-1) + x", 1.0, 0, "Invalid value for SQR"},
        {"sqr(-1)", 1.0, 0, "Invalid value for SQR"},
        {"log(x)", 0.0, 0, "Invalid value for LOG or LN"},
        {"ln(x)", -1.0, 0, "Invalid value for LOG or LN"},
        {"log10(x) + log2(1)", -1.0, 0, "Invalid value for LOG10"},
        {"asin(x)", 2.0, 0, "Invalid value for ASIN"},
        {"csc(x)", 0.0, 0, "Invalid value for CSC"},
        {"atanh(x)", 1.0, 0, "Invalid value for ATANH"},
        {"exp(x)", 1000.0, 0, "Overflow"},
        {"step(1 / x, 0)", 0.0, 1.0, ""},  // inf passed in and compared: a number came out
        // Parse errors: no value at all.
        {"sin(x", 0, 0, "Mismatched parenthesis"},
        {"(1 + 2))", 0, 0, "Mismatched parenthesis"},
        {"sin(", 0, 0, "Mismatched parenthesis"},
        {"foo(x)", 0, 0, "Undefined function: foo"},
        {"Foo (x)", 0, 0, "Undefined function: Foo"},
        {"y + 1", 0, 0, "Undefined variable: y"},
        {"2 * Yb", 0, 0, "Undefined variable: Yb"},
        {"sin(1, 2)", 0, 0, "Invalid number of function arguments for sin"},
        {"step(x)", 0, 0, "Invalid number of function arguments for step"},
        {"", 0, 0, "Invalid expression"},
        {"1, 2", 0, 0, "Invalid expression"},
        {"1 +", 0, 0, "Invalid expression"},
        {"2x", 0, 0, "Invalid expression"},
        {"&H10", 0, 0, "Invalid expression"},
    };
    // The rows share one engine, so a row with a value that follows a failing one also shows that
    // the earlier error was cleared.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        engine.SetVariableValue(x, c.x);
        const int e = engine.Parse(c.expression);
        double value = 0.0;
        // A parsed expression has no error yet: Division by 0 and its like appear when it is
        // evaluated. The ASSERT ends the whole test, leaving the later rows unrun.
        if (e != 0) {
            ASSERT_EQ(engine.GetError(), 0);
            value = engine.Evaluate(e);
        } else {
            // value keeps its 0.0 on this path, so the zero check below holds for parse errors
            // too.
            EXPECT_NE(engine.GetError(), 0);
        }
        EXPECT_EQ(engine.ErrorText(), c.error);
        if (*c.error) {
            EXPECT_EQ(value, 0.0);  // a failed point is 0, never inf or NaN
        } else {
            // Allows a few units in the last place, since the engine may round differently from
            // the standard functions. The failed case above must be exactly 0.
            EXPECT_DOUBLE_EQ(value, c.value);
        }
    }
}

// One parse, many values: the error belongs to the point that failed, the next is clean.
TEST_F(ExprEngineTest, AnExpressionIsParsedOnceAndEvaluatedAtEachValue) {
    const int e = engine.Parse("1 / (x - 2)");
    ASSERT_NE(e, 0);
    // 1 / (0 - 2) = -0.5, then a division by 0 reported as 0, then 1 / (4 - 2) = 0.5. The results
    // are exact in binary, so plain equality is enough.
    const double xs[] = {0.0, 2.0, 4.0};
    const double expected[] = {-0.5, 0.0, 0.5};
    const int errors[] = {0, EXPR_DIVISION_BY_ZERO, 0};
    for (int i = 0; i < 3; ++i) {
        engine.SetVariableValue(x, xs[i]);
        EXPECT_EQ(engine.Evaluate(e), expected[i]);
        EXPECT_EQ(engine.GetError(), errors[i]);
    }
    EXPECT_EQ(engine.GetErrorData(), "");
}

TEST_F(ExprEngineTest, DefinitionsAndTheirHandles) {
    EXPECT_EQ(engine.DefineVariable("X"), x);  // the same name: the same handle
    // The second argument is the starting value: 2.5 * 2 = 5 below.
    const int k = engine.DefineVariable("k", 2.5);
    EXPECT_NE(k, x);
    const int e = engine.Parse("k * x");
    engine.SetVariableValue(x, 2.0);
    EXPECT_EQ(engine.Evaluate(e), 5.0);
    // The parsed expression refers to the variable, not to its value at the parse, so the same
    // handle now gives 1 * 2 = 2.
    engine.SetVariableValue(k, 1.0);
    EXPECT_EQ(engine.Evaluate(e), 2.0);

    // Function names ignore case as variables do: defined as Hyp, called as hyp, giving sqrt(9 +
    // 16) = 5.
    engine.DefineFunction("Hyp(a, b) = sqrt(a^2 + b^2)");
    EXPECT_EQ(engine.GetError(), 0);
    EXPECT_EQ(engine.Evaluate(engine.Parse("hyp(3, 4)")), 5.0);
    engine.DefineFunction("one() = 1");
    EXPECT_EQ(engine.Evaluate(engine.Parse("one() + 1")), 2.0);

    // In turn: an unclosed parameter list, no equals sign, no name, a repeated parameter, a number
    // as parameter, and a body that does not parse.
    for (const char* bad : {"f(a", "f(a) sin(a)", "(a) = a", "f(a, a) = a", "f(1) = 1", "f(a) = a +"}) {
        engine.DefineFunction(bad);
        EXPECT_NE(engine.GetError(), 0) << bad;
    }
    // Ten distinct parameters and a valid body, so their number alone is the reason for the
    // refusal.
    engine.DefineFunction("f(a,b,c,d,e,f,g,h,i,j) = 1");
    EXPECT_EQ(engine.ErrorText(), "Invalid number of function arguments for f");
    EXPECT_EQ(engine.DefineVariable("1x"), 0);
    EXPECT_EQ(engine.ErrorText(), "Invalid expression");
    // The initial value is worked out when the variable is defined, so an unknown name in it fails
    // the definition.
    EXPECT_EQ(engine.DefineVariable("v = nothing"), 0);
    EXPECT_EQ(engine.ErrorText(), "Undefined variable: nothing");

    // Reset forgets everything: the old handles are gone.
    engine.Reset();
    // The failed definition above left an error, which Reset clears too.
    EXPECT_EQ(engine.GetError(), 0);
    // e is still a nonzero number, but it no longer names an expression: the result is 0 with an
    // error.
    EXPECT_EQ(engine.Evaluate(e), 0.0);
    EXPECT_EQ(engine.ErrorText(), "Invalid expression");
    EXPECT_EQ(engine.Parse("pi"), 0);
    EXPECT_EQ(engine.ErrorText(), "Undefined variable: pi");
    EXPECT_EQ(engine.Parse("step(1, 0)"), 0);
    EXPECT_EQ(engine.ErrorText(), "Undefined function: step");
}

TEST(ExprEngineTexts, EveryCodeHasItsText) {
    ExprEngine engine;
    // The index is the error code, 0 to 33. Texts ending in a blank are completed by the error
    // data, which is empty in a new engine.
    const char* texts[] = {"",
                           "",  // 1: the error data, none here
                           "Mismatched parenthesis",
                           "Undefined variable: ",
                           "Invalid binary number",
                           "Invalid octal number",
                           "Invalid hexadecimal number",
                           "Factorial overflow",
                           "Mismatched quotes",
                           "Invalid expression",
                           "Definition space is full",
                           "Undefined function: ",
                           "Invalid number of function arguments for ",
                           "Incorrect argument type for ",
                           "Division by 0",
                           "Integer division by 0 (with \\ or DIV)",
                           "Invalid exponent value",
                           "Invalid value for SQR",
                           "Invalid value for LOG2",
                           "Invalid value for LOG10",
                           "Invalid value for LOG or LN",
                           "Invalid value for ASIN",
                           "Invalid value for ACOS",
                           "Invalid value for SEC",
                           "Invalid value for CSC",
                           "Invalid value for COT",
                           "Invalid value for COTH",
                           "Invalid value for CSCH",
                           "Invalid value for ACOSH",
                           "Invalid value for ATANH",
                           "Invalid value for ACOTH",
                           "Invalid value for ASECH",
                           "Invalid value for ACSCH",
                           ""};
    for (int code = 0; code <= 33; ++code) EXPECT_EQ(engine.ErrorText(code), texts[code]) << code;
    EXPECT_EQ(engine.ErrorText(501), "UCalc DLL was not loaded");

    // Without the library every operation does nothing and says so.
    engine.SetLoadedForTests(false);
    EXPECT_FALSE(engine.IsLoaded());
    EXPECT_EQ(engine.DefineVariable("x"), 0);
    EXPECT_EQ(engine.GetError(), EXPR_NOT_LOADED);
    EXPECT_EQ(engine.Parse("1"), 0);
    EXPECT_EQ(engine.ErrorText(), "UCalc DLL was not loaded");
    // The missing library overrides the code asked for: 9 gives "Invalid expression" in the table
    // above.
    EXPECT_EQ(engine.ErrorText(9), "UCalc DLL was not loaded");
    engine.SetLoadedForTests(true);
    // Loading again restores normal work and clears the not-loaded error.
    EXPECT_NE(engine.DefineVariable("x"), 0);
    EXPECT_EQ(engine.GetError(), 0);
}

}  // namespace

/*
 * Evaluates typed formulas with muparser and reports failures as the dialog's error codes. A text
 * goes through Prepare, is bound to the variables and functions known at that moment, and is
 * compiled into a fast parser that Evaluate runs again on each call. When a result is not finite,
 * a second parser with checking operators runs the same text to find the operation at fault.
 * Parsers keep raw addresses of variables, parameters and functions, so that storage must stay in
 * place and outlive them. Handles are one-based indexes, with 0 for failure.
 */
#include "analysis/ExprEngine.h"

#include <muParser.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <deque>
#include <utility>
#include <vector>

namespace {

// DefineUserFunction instantiates one callback for each parameter count from 0 to this limit.
// DefineFunction refuses longer lists, since no callback would match them.
constexpr std::size_t kMaxParameters = 9;

// Line ends count as blanks, so Prepare turns a formula's line breaks into spaces.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
// The cast matters here and below: a negative char passed to the ctype functions is undefined
// behaviour.
bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

std::string Folded(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

bool IsName(std::string_view text) {
    if (text.empty() || !IsNameStart(text.front())) return false;
    for (char c : text)
        if (!IsNameChar(c)) return false;
    return true;
}

// A text as muparser is handed it, and where each of its characters stands in the text typed:
// names folded to lower case (muparser's names are case-sensitive), blanks between a name and
// its "(" dropped (muparser refuses them), a lone "=" made the comparison "==" (for muparser an
// assignment).
struct Prepared {
    std::string source;
    std::string text;
    // Runs parallel to text, one entry for each character. "sqr (4)=1" becomes "sqr(4)==1" with
    // the positions 0 1 2 4 5 6 7 7 8.
    std::vector<std::size_t> from;
    void Put(char c, std::size_t at) {
        text += c;
        from.push_back(at);
    }
};

Prepared Prepare(std::string_view s) {
    Prepared p;
    p.source = s;
    std::size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (IsNameStart(c) || IsDigit(c) || c == '.') {
            // A name, or a number with its exponent letter: copied whole, so "1e5" stays one.
            const bool name = IsNameStart(c);
            std::size_t j = i;
            // A dot continues a number but ends a name. The sign of an exponent ends the run as
            // well, yet "1e-5" comes out unbroken because the minus and the 5 are copied right
            // behind it.
            for (; j < s.size() && (IsNameChar(s[j]) || (!name && s[j] == '.')); ++j)
                p.Put(char(std::tolower(static_cast<unsigned char>(s[j]))), j);
            if (name) {
                // The blanks are skipped only when a parenthesis follows. Otherwise they are
                // copied later, so "a b" is not joined into one name.
                std::size_t k = j;
                while (k < s.size() && IsBlank(s[k])) ++k;
                if (k < s.size() && s[k] == '(') j = k;
            }
            i = j;
            continue;
        }
        if (c == '=') {
            // An "=" beside another comparison character belongs to an operator of two characters
            // and is copied single. In "a==b" the first sees "=" after it and the second sees "="
            // before it, so neither is doubled.
            const char before = p.text.empty() ? '\0' : p.text.back();
            const char after = i + 1 < s.size() ? s[i + 1] : '\0';
            if (before != '<' && before != '>' && before != '!' && before != '=' && after != '=') {
                p.Put('=', i);
                p.Put('=', i);
                ++i;
                continue;
            }
        }
        p.Put(IsBlank(c) ? ' ' : c, i);
        ++i;
    }
    return p;
}

bool ParenthesesBalance(std::string_view text) {
    int depth = 0;
    for (char c : text) {
        if (c == '(') ++depth;
        // The early return catches a close before its open: ")(" ends at depth 0 and still does
        // not balance.
        if (c == ')' && --depth < 0) return false;
    }
    return depth == 0;
}

// muparser's error as the dialog's code, with its subject in *data.
int MapError(const mu::ParserError& e, const Prepared& p, std::string& data) {
    data.clear();
    const std::string token = e.GetToken();
    switch (e.GetCode()) {
    case mu::ecUNASSIGNABLE_TOKEN: {
        // Only the leading name characters of the token become the subject. A token that does not
        // begin like a name is reported as a plain syntax error.
        std::size_t n = 0;
        while (n < token.size() && IsNameChar(token[n])) ++n;
        if (n == 0 || !IsNameStart(token[0])) return EXPR_INVALID_EXPRESSION;
        data = token.substr(0, n);
        const int pos = e.GetPos();
        // The position counts characters of the prepared text, so it must go through from to reach
        // the typed one. If it lies out of range, the folded name stays as the subject.
        if (pos < 0 || std::size_t(pos) + n > p.from.size()) return EXPR_UNDEFINED_VARIABLE;
        // The name as it was typed.
        const std::string typed = p.source.substr(p.from[std::size_t(pos)], n);
        // The typed spelling is taken only when it folds to the same name, so "Foo+1" reports
        // "Foo" and a position that points elsewhere changes nothing.
        if (Folded(typed) == data) data = typed;
        const std::size_t after = std::size_t(pos) + n;
        // Looking at the very next character is enough because Prepare has dropped the blanks:
        // "foo (2)" arrives as "foo(2)" and counts as a function.
        return after < p.text.size() && p.text[after] == '(' ? EXPR_UNDEFINED_FUNCTION : EXPR_UNDEFINED_VARIABLE;
    }
    case mu::ecMISSING_PARENS:
    case mu::ecUNEXPECTED_PARENS: return EXPR_MISMATCHED_PARENTHESIS;
    // A text that ends too soon can lack a parenthesis or an operand: "(1+" is reported as the
    // first, "1+" as the second.
    case mu::ecUNEXPECTED_EOF:
        return ParenthesesBalance(p.text) ? EXPR_INVALID_EXPRESSION : EXPR_MISMATCHED_PARENTHESIS;
    case mu::ecTOO_MANY_PARAMS:
    case mu::ecTOO_FEW_PARAMS: data = token; return EXPR_ARGUMENT_COUNT;
    case mu::ecUNTERMINATED_STRING: return EXPR_MISMATCHED_QUOTES;
    case mu::ecSTRING_EXPECTED:
    case mu::ecVAL_EXPECTED:
    case mu::ecOPRT_TYPE_CONFLICT:
    case mu::ecSTR_RESULT:
    case mu::ecUNEXPECTED_STR: data = token; return EXPR_ARGUMENT_TYPE;
    case mu::ecEMPTY_EXPRESSION:
    case mu::ecUNEXPECTED_OPERATOR:
    case mu::ecUNEXPECTED_ARG_SEP:
    case mu::ecUNEXPECTED_ARG:
    case mu::ecUNEXPECTED_VAL:
    case mu::ecUNEXPECTED_VAR:
    case mu::ecUNEXPECTED_FUN:
    case mu::ecUNEXPECTED_CONDITIONAL:
    case mu::ecMISSING_ELSE_CLAUSE:
    case mu::ecMISPLACED_COLON:
    case mu::ecIDENTIFIER_TOO_LONG:
    case mu::ecEXPRESSION_TOO_LONG:
    case mu::ecINVALID_CHARACTERS_FOUND: return EXPR_INVALID_EXPRESSION;
    // A code without a counterpart keeps muparser's own message, which ErrorText returns as it is
    // for EXPR_ERROR_DATA.
    default: data = e.GetMsg(); return EXPR_ERROR_DATA;
    }
}

// ---- The checking evaluation ------------------------------------------------------------------------
// Run only for a value that is not a number: its operators and functions note the first invalid
// operation they meet, which names the error.

struct Diagnosis {
    // Set only during the checking pass of Diagnose. At other times Note hands values through and
    // records nothing.
    bool active = false;
    int code = EXPR_NO_ERROR;
    const char* subject = "";
};
// Global because the checks are plain functions that receive nothing but their operands.
// Evaluations therefore must not overlap on several threads.
Diagnosis g_diagnosis;

// Returns the value unchanged, so the checking pass computes on through infinities as the fast one
// did. Later findings do not replace the first: in "log(0)/0" the logarithm is noted and the
// division is not.
double Note(bool invalid, int code, const char* subject, double value) {
    if (invalid && g_diagnosis.active && g_diagnosis.code == EXPR_NO_ERROR) {
        g_diagnosis.code = code;
        g_diagnosis.subject = subject;
    }
    return value;
}

double CheckedDivide(double a, double b) { return Note(b == 0.0, EXPR_DIVISION_BY_ZERO, "/", a / b); }
double CheckedPower(double a, double b) {
    // Zero to a negative power is a hidden division: 0^-1 is 1/0, so it gets that error and not
    // the one for exponents.
    if (a == 0.0 && b < 0.0) return Note(true, EXPR_DIVISION_BY_ZERO, "^", std::pow(a, b));
    // A negative base needs a whole exponent: (-8)^2 is 64, while (-8)^0.5 has no real value and
    // comes out as NaN.
    return Note(a < 0.0 && b != std::floor(b), EXPR_INVALID_EXPONENT, "^", std::pow(a, b));
}
// Here sqr is the square root, not the square, and sqrt reports under the same name.
double CheckedSqrt(double a) { return Note(a < 0.0, EXPR_INVALID_SQR, "sqr", std::sqrt(a)); }
// The logarithms refuse zero as well as negative numbers, since their value there is minus
// infinity.
double CheckedLog2(double a) { return Note(a <= 0.0, EXPR_INVALID_LOG2, "log2", std::log2(a)); }
double CheckedLog10(double a) { return Note(a <= 0.0, EXPR_INVALID_LOG10, "log10", std::log10(a)); }
double CheckedLog(double a) { return Note(a <= 0.0, EXPR_INVALID_LOG, "log", std::log(a)); }
double CheckedAsin(double a) { return Note(std::fabs(a) > 1.0, EXPR_INVALID_ASIN, "asin", std::asin(a)); }
double CheckedAcos(double a) { return Note(std::fabs(a) > 1.0, EXPR_INVALID_ACOS, "acos", std::acos(a)); }
// An exact zero makes the quotient infinite. A cosine merely near zero gives a large finite value
// and counts as valid.
double CheckedSec(double a) { return Note(std::cos(a) == 0.0, EXPR_INVALID_SEC, "sec", 1.0 / std::cos(a)); }
double CheckedCsc(double a) { return Note(std::sin(a) == 0.0, EXPR_INVALID_CSC, "csc", 1.0 / std::sin(a)); }
double CheckedCot(double a) { return Note(std::sin(a) == 0.0, EXPR_INVALID_COT, "cot", 1.0 / std::tan(a)); }
double CheckedCoth(double a) { return Note(a == 0.0, EXPR_INVALID_COTH, "coth", 1.0 / std::tanh(a)); }
double CheckedCsch(double a) { return Note(a == 0.0, EXPR_INVALID_CSCH, "csch", 1.0 / std::sinh(a)); }
double CheckedAcosh(double a) { return Note(a < 1.0, EXPR_INVALID_ACOSH, "acosh", std::acosh(a)); }
// The bound itself is invalid, unlike for asin: asin(1) is pi/2, but atanh(1) is infinite.
double CheckedAtanh(double a) { return Note(std::fabs(a) >= 1.0, EXPR_INVALID_ATANH, "atanh", std::atanh(a)); }
// Computed as atanh of the reciprocal, so the valid range is turned inside out: acoth(2) is
// atanh(0.5), about 0.549, while acoth(0.5) would need atanh(2).
double CheckedAcoth(double a) { return Note(std::fabs(a) <= 1.0, EXPR_INVALID_ACOTH, "acoth", std::atanh(1.0 / a)); }
double CheckedAsech(double a) {
    // acosh needs 1/a to be at least 1, which leaves 0 < a <= 1: asech(0.5) is acosh(2), about
    // 1.317.
    return Note(a <= 0.0 || a > 1.0, EXPR_INVALID_ASECH, "asech", std::acosh(1.0 / a));
}
double CheckedAcsch(double a) { return Note(a == 0.0, EXPR_INVALID_ACSCH, "acsch", std::asinh(1.0 / a)); }

// The names users of the dialog know that muparser lacks.
void DefineCompatibility(mu::Parser& p) {
    // The plus sign turns each lambda into a plain function pointer for muparser to store.
    p.DefineFun("atn", +[](double a) { return std::atan(a); });
    // An ordinary function, so both branches are computed before the choice. At x = 0, iif(x, 1/x,
    // 0) still returns 0 without an error, because the infinity is discarded and Run tests only
    // the final value.
    p.DefineFun("iif", +[](double c, double a, double b) { return c != 0.0 ? a : b; });
    p.DefineFun("sqr", +[](double a) { return std::sqrt(a); });
    p.DefineFun("sec", +[](double a) { return 1.0 / std::cos(a); });
    p.DefineFun("csc", +[](double a) { return 1.0 / std::sin(a); });
    p.DefineFun("cot", +[](double a) { return 1.0 / std::tan(a); });
    p.DefineFun("coth", +[](double a) { return 1.0 / std::tanh(a); });
    p.DefineFun("csch", +[](double a) { return 1.0 / std::sinh(a); });
    p.DefineFun("acoth", +[](double a) { return std::atanh(1.0 / a); });
    p.DefineFun("asech", +[](double a) { return std::acosh(1.0 / a); });
    p.DefineFun("acsch", +[](double a) { return std::asinh(1.0 / a); });
}

// muparser's own operators cannot check, so the checking parser has its own in their place, and
// nothing is folded at compile time: a folded sqrt(-1) would never call its check.
void DefineChecks(mu::Parser& p) {
    p.EnableOptimizer(false);
    // With the built-in set off, a binary operator missing from the list below would make the
    // checking parser reject text that the fast one accepts.
    p.EnableBuiltInOprt(false);
    // The precedences have to agree with those of the fast parser. If they did not, the two would
    // group a text differently and the diagnosis would follow another calculation.
    p.DefineOprt("||", +[](double a, double b) { return double(a != 0.0 || b != 0.0); }, mu::prLOR);
    p.DefineOprt("&&", +[](double a, double b) { return double(a != 0.0 && b != 0.0); }, mu::prLAND);
    p.DefineOprt("<", +[](double a, double b) { return double(a < b); }, mu::prCMP);
    p.DefineOprt(">", +[](double a, double b) { return double(a > b); }, mu::prCMP);
    p.DefineOprt("<=", +[](double a, double b) { return double(a <= b); }, mu::prCMP);
    p.DefineOprt(">=", +[](double a, double b) { return double(a >= b); }, mu::prCMP);
    p.DefineOprt("==", +[](double a, double b) { return double(a == b); }, mu::prCMP);
    p.DefineOprt("!=", +[](double a, double b) { return double(a != b); }, mu::prCMP);
    p.DefineOprt("+", +[](double a, double b) { return a + b; }, mu::prADD_SUB);
    p.DefineOprt("-", +[](double a, double b) { return a - b; }, mu::prADD_SUB);
    p.DefineOprt("*", +[](double a, double b) { return a * b; }, mu::prMUL_DIV);
    p.DefineOprt("/", CheckedDivide, mu::prMUL_DIV);
    // Right-associative: 2^3^2 is 2^9 = 512, not 8^2 = 64.
    p.DefineOprt("^", CheckedPower, mu::prPOW, mu::oaRIGHT);
    // These take the places of the unchecked functions of the same names. Both log and ln lead to
    // the natural logarithm.
    const std::pair<const char*, double (*)(double)> functions[] = {
        {"sqrt", CheckedSqrt}, {"sqr", CheckedSqrt},     {"log2", CheckedLog2},   {"log10", CheckedLog10},
        {"log", CheckedLog},   {"ln", CheckedLog},       {"asin", CheckedAsin},   {"acos", CheckedAcos},
        {"sec", CheckedSec},   {"csc", CheckedCsc},      {"cot", CheckedCot},     {"coth", CheckedCoth},
        {"csch", CheckedCsch}, {"acosh", CheckedAcosh},  {"atanh", CheckedAtanh}, {"acoth", CheckedAcoth},
        {"asech", CheckedAsech}, {"acsch", CheckedAcsch},
    };
    // The false flag keeps muparser from folding a call with constant arguments, so each call
    // reaches its check at evaluation.
    for (const auto& [name, f] : functions) p.DefineFun(name, f, false);
}

// ---- Parsed texts ---------------------------------------------------------------------------------

struct UserFunction;

// What a parsed text sees: variables by name and storage, and the functions defined before it.
struct Binding {
    // Kept after compiling, because CheckParser may build a second parser from the same names much
    // later.
    std::vector<std::pair<std::string, double*>> variables;
    std::vector<UserFunction*> functions;
};

// One text with what is needed to parse it again, so that the checking parser can be made on
// demand and see the same variables and functions as the fast one.
struct Compiled {
    Prepared prepared;
    Binding binding;
    std::unique_ptr<mu::Parser> fast;
    std::unique_ptr<mu::Parser> check;  // made at the first value that is not a number
    // A build that failed is not tried again at each later value that is not finite.
    bool checkFailed = false;
};

// Parsers hold the address of this object as their callback data, so it is kept behind a
// unique_ptr and does not move when the list of functions grows.
struct UserFunction {
    std::string name;
    std::vector<double> parameters;  // sized once: the body's parsers hold their addresses
    Compiled body;
};

double EvaluateBody(UserFunction& f);

// The type decltype(I, 0.0) is double for any index, so the pack gives the callback exactly as
// many double arguments as there are indexes: 0, 1, 2 make three.
template <std::size_t... I>
double CallUserFunction(void* data, decltype(I, 0.0)... args) {
    auto* f = static_cast<UserFunction*>(data);
    // The extra 0.0 keeps the array from being empty for a function without parameters.
    const double values[] = {args..., 0.0};
    // One set of slots is enough. In f(f(1)) the inner call has returned before the outer one
    // stores its argument, and a body sees only functions defined earlier, so f cannot re-enter
    // itself.
    for (std::size_t k = 0; k < sizeof...(I); ++k) f->parameters[k] = values[k];
    return EvaluateBody(*f);
}

template <std::size_t... I>
void DefineUser(mu::Parser& p, UserFunction& f, std::index_sequence<I...>) {
    // Never folded: the body may read variables.
    p.DefineFunUserData(f.name, &CallUserFunction<I...>, &f, false);
}

// Turns the parameter count, known only at run time, into a template argument by comparing it with
// each K. With two parameters the term for K = 2 calls DefineUser with the indexes 0 and 1, and
// the other terms do nothing.
template <std::size_t... K>
void DefineUserFunction(mu::Parser& p, UserFunction& f, std::index_sequence<K...>) {
    ((f.parameters.size() == K ? DefineUser(p, f, std::make_index_sequence<K>{}) : void()), ...);
}

std::unique_ptr<mu::Parser> MakeParser(bool checking, const Binding& b) {
    auto p = std::make_unique<mu::Parser>();
    DefineCompatibility(*p);
    // Must come after the compatibility names: the checks replace several of them, and the reverse
    // order would put the unchecked versions back.
    if (checking) DefineChecks(*p);
    // The parser gets the address and not the value, so a variable changed later is seen at the
    // next evaluation without parsing again.
    for (const auto& [name, value] : b.variables) p->DefineVar(name, value);
    // Goes in order of definition, so a later function replaces an earlier one of the same name.
    for (UserFunction* f : b.functions) DefineUserFunction(*p, *f, std::make_index_sequence<kMaxParameters + 1>{});
    return p;
}

// muparser parses at the first evaluation, not when it is given the text.
void CompileParser(mu::Parser& p, const Prepared& text) {
    p.SetExpr(text.text);
    // The value is dropped. The call makes syntax errors surface now and not at the first real
    // evaluation.
    p.Eval();
}

mu::Parser* CheckParser(Compiled& c) {
    if (!c.check && !c.checkFailed) {
        // Its compiling evaluation notes nothing.
        const Diagnosis outer = std::exchange(g_diagnosis, Diagnosis{});
        try {
            std::unique_ptr<mu::Parser> p = MakeParser(true, c.binding);
            CompileParser(*p, c.prepared);
            c.check = std::move(p);
        } catch (...) {
            c.checkFailed = true;
        }
        // Reached after success and failure alike. A diagnosis already under way when a function
        // body needs its checker thus goes on with its own flag and finding.
        g_diagnosis = outer;
    }
    return c.check.get();
}

// During a diagnosis the body runs through its own checker, so with f(x)=1/x the text "f(0)"
// reports a division by zero although it holds no division itself. If that checker cannot be
// built, the fast parser still supplies the value.
double EvaluateBody(UserFunction& f) {
    if (g_diagnosis.active)
        if (mu::Parser* check = CheckParser(f.body)) return check->Eval();
    return f.body.fast->Eval();
}

struct Variable {
    std::string name;
    double value = 0.0;
};

}  // namespace

struct ExprEngine::State {
    bool loaded = true;
    int error = EXPR_NO_ERROR;
    std::string data;
    std::deque<Variable> variables;  // a deque: parsers hold the values' addresses
    std::vector<std::unique_ptr<UserFunction>> functions;
    // Declared last so that it is destroyed first, before the functions and variables its parsers
    // point at. A handle is the index plus one, so single entries must not be removed.
    std::vector<std::unique_ptr<Compiled>> expressions;

    // Clears the error; false (error 501) when the library is not there.
    bool Begin() {
        error = EXPR_NO_ERROR;
        data.clear();
        if (loaded) return true;
        error = EXPR_NOT_LOADED;
        return false;
    }
    void Fail(int code, std::string subject = {}) {
        error = code;
        data = std::move(subject);
    }
    // A snapshot: a text bound now does not see names defined afterwards, though it does follow
    // later changes of the values.
    Binding Globals() {
        Binding b;
        for (Variable& v : variables) b.variables.emplace_back(v.name, &v.value);
        for (const std::unique_ptr<UserFunction>& f : functions) b.functions.push_back(f.get());
        return b;
    }
    // Expects a folded name, because the stored names are folded.
    Variable* FindVariable(const std::string& name) {
        for (Variable& v : variables)
            if (v.name == name) return &v;
        return nullptr;
    }
    // Judges the form of a text and the number of its results, not its value. On failure the error
    // is set and c.fast is empty; on success c.fast is ready for Run.
    bool Compile(Compiled& c) {
        try {
            c.fast = MakeParser(false, c.binding);
            CompileParser(*c.fast, c.prepared);
        } catch (const mu::ParserError& e) {
            c.fast.reset();
            error = MapError(e, c.prepared, data);
            return false;
        } catch (...) {  // nothing may escape into the dialog's handlers
            c.fast.reset();
            Fail(EXPR_INVALID_EXPRESSION);
            return false;
        }
        // "1,2" is two results.
        if (c.fast->GetNumResults() > 1) {
            c.fast.reset();
            Fail(EXPR_INVALID_EXPRESSION);
            return false;
        }
        return true;
    }
    // A failure returns 0.0, which is also a valid result, so callers have to look at the error to
    // tell them apart.
    double Run(Compiled& c) {
        double r = 0.0;
        try {
            r = c.fast->Eval();
        } catch (const mu::ParserError& e) {
            error = MapError(e, c.prepared, data);
            return 0.0;
        } catch (...) {
            Fail(EXPR_INVALID_EXPRESSION);
            return 0.0;
        }
        // Arithmetic trouble can arrive as an infinity or NaN without an exception. This test
        // turns it into an error.
        if (std::isfinite(r)) return r;
        Diagnose(c);
        return 0.0;
    }
    void Diagnose(Compiled& c) {
        // Starts from an empty finding with recording on, so nothing from an earlier diagnosis can
        // be reported.
        g_diagnosis = Diagnosis{true};
        try {
            if (mu::Parser* check = CheckParser(c)) check->Eval();
        } catch (...) {
        }
        // Takes the finding and switches recording off in one step. This also runs after an
        // exception in the checking pass, so whatever was noted before it still counts.
        const Diagnosis found = std::exchange(g_diagnosis, Diagnosis{});
        if (found.code != EXPR_NO_ERROR) Fail(found.code, found.subject);
        else Fail(EXPR_ERROR_DATA, kExprOverflowText);
    }
};

ExprEngine::ExprEngine() : state_(std::make_unique<State>()) {}
ExprEngine::~ExprEngine() = default;

bool ExprEngine::IsLoaded() const { return state_->loaded; }
void ExprEngine::SetLoadedForTests(bool loaded) { state_->loaded = loaded; }

int ExprEngine::GetError() const { return state_->loaded ? state_->error : int(EXPR_NOT_LOADED); }
std::string ExprEngine::GetErrorData() const { return state_->data; }

std::string ExprEngine::ErrorText(int code) const {
    const State& s = *state_;
    // With -1 the caller asks for the last error. Texts that name a subject take it from that last
    // error even when another code is passed.
    if (code == -1) code = s.error;
    if (!s.loaded || code == EXPR_NOT_LOADED) return "UCalc DLL was not loaded";
    // The order must be that of the codes from EXPR_INVALID_SQR to EXPR_INVALID_ACSCH, because the
    // distance from the first code is the index below.
    static const char* const kInvalidValueOf[] = {"SQR",  "LOG2", "LOG10", "LOG or LN", "ASIN",  "ACOS",
                                                  "SEC",  "CSC",  "COT",   "COTH",      "CSCH",  "ACOSH",
                                                  "ATANH", "ACOTH", "ASECH", "ACSCH"};
    switch (code) {
    case EXPR_ERROR_DATA: return s.data;
    case EXPR_MISMATCHED_PARENTHESIS: return "Mismatched parenthesis";
    case EXPR_UNDEFINED_VARIABLE: return "Undefined variable: " + s.data;
    case EXPR_INVALID_BINARY: return "Invalid binary number";
    case EXPR_INVALID_OCTAL: return "Invalid octal number";
    case EXPR_INVALID_HEXADECIMAL: return "Invalid hexadecimal number";
    case EXPR_FACTORIAL_OVERFLOW: return "Factorial overflow";
    case EXPR_MISMATCHED_QUOTES: return "Mismatched quotes";
    case EXPR_INVALID_EXPRESSION: return "Invalid expression";
    case EXPR_DEFINITION_SPACE_FULL: return "Definition space is full";
    case EXPR_UNDEFINED_FUNCTION: return "Undefined function: " + s.data;
    case EXPR_ARGUMENT_COUNT: return "Invalid number of function arguments for " + s.data;
    case EXPR_ARGUMENT_TYPE: return "Incorrect argument type for " + s.data;
    case EXPR_DIVISION_BY_ZERO: return "Division by 0";
    case EXPR_INTEGER_DIVISION_BY_ZERO: return "Integer division by 0 (with \\ or DIV)";
    case EXPR_INVALID_EXPONENT: return "Invalid exponent value";
    default: break;
    }
    if (code >= EXPR_INVALID_SQR && code <= EXPR_INVALID_ACSCH)
        return std::string("Invalid value for ") + kInvalidValueOf[code - EXPR_INVALID_SQR];
    return {};
}

// Takes "x" or "x = expression"; a value in the text wins over the argument. A known name keeps
// its storage and handle, so expressions parsed before see the new value. With no value given, a
// known variable keeps its own and a new one starts at 0.
int ExprEngine::DefineVariable(std::string_view definition, std::optional<double> value) {
    State& s = *state_;
    if (!s.Begin()) return 0;
    const std::size_t equals = definition.find('=');
    const std::string name = Folded(Trimmed(definition.substr(0, equals)));
    if (!IsName(name)) {
        s.Fail(EXPR_INVALID_EXPRESSION);
        return 0;
    }
    if (equals != std::string_view::npos) {
        // Its value before it is defined: the text cannot refer to it.
        Compiled c;
        c.prepared = Prepare(definition.substr(equals + 1));
        c.binding = s.Globals();
        if (!s.Compile(c)) return 0;
        value = s.Run(c);
        if (s.error != EXPR_NO_ERROR) return 0;
    }
    // Looked up only once the text has been evaluated, so a failed definition changes no variable.
    // With x at 3, "x = x + 1" is computed from the old value and stores 4.
    Variable* v = s.FindVariable(name);
    if (!v) v = &s.variables.emplace_back(Variable{name});
    if (value) v->value = *value;
    // Finds the handle by address, which serves a found and a new variable alike. Growth at the
    // end of a deque leaves existing elements in place.
    for (std::size_t i = 0; i < s.variables.size(); ++i)
        if (&s.variables[i] == v) return int(i + 1);
    return 0;
}

void ExprEngine::DefineFunction(std::string_view definition) {
    State& s = *state_;
    if (!s.Begin()) return;
    const std::size_t open = definition.find('(');
    // Each search starts at the mark before it, so the first "=" after the parameters divides the
    // definition and later ones belong to the body: f(x)=x=1 has the body "x=1", a comparison. A
    // missing mark restarts at 0 only to keep the call valid, and the test below refuses it.
    const std::size_t close = definition.find(')', open == std::string_view::npos ? 0 : open);
    const std::size_t equals = definition.find('=', close == std::string_view::npos ? 0 : close);
    if (open == std::string_view::npos || close == std::string_view::npos || equals == std::string_view::npos ||
        !Trimmed(definition.substr(close + 1, equals - close - 1)).empty()) {
        s.Fail(EXPR_INVALID_EXPRESSION);
        return;
    }
    auto f = std::make_unique<UserFunction>();
    f->name = Folded(Trimmed(definition.substr(0, open)));
    std::vector<std::string> parameters;
    const std::string_view list = Trimmed(definition.substr(open + 1, close - open - 1));
    // The loop also runs when at equals the size, so "a," yields a second, empty name that IsName
    // then refuses. An empty list skips the loop and gives a function without parameters.
    for (std::size_t at = 0; !list.empty() && at <= list.size();) {
        const std::size_t comma = std::min(list.find(',', at), list.size());
        parameters.push_back(Folded(Trimmed(list.substr(at, comma - at))));
        at = comma + 1;
    }
    bool valid = IsName(f->name);
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        valid = valid && IsName(parameters[i]);
        // The names are already folded, so f(a, A) counts as a duplicate and is refused.
        for (std::size_t j = 0; j < i; ++j) valid = valid && parameters[j] != parameters[i];
    }
    if (!valid) {
        s.Fail(EXPR_INVALID_EXPRESSION);
        return;
    }
    if (parameters.size() > kMaxParameters) {
        s.Fail(EXPR_ARGUMENT_COUNT, f->name);
        return;
    }
    f->parameters.assign(parameters.size(), 0.0);
    Binding& b = f->body.binding;
    for (std::size_t i = 0; i < parameters.size(); ++i) b.variables.emplace_back(parameters[i], &f->parameters[i]);
    // The parameters hide the variables of their names.
    for (Variable& v : s.variables)
        if (std::find(parameters.begin(), parameters.end(), v.name) == parameters.end())
            b.variables.emplace_back(v.name, &v.value);
    // The new function is not in the list yet, so its body cannot call itself. The same name in
    // the body means an earlier definition, if there is one.
    for (const std::unique_ptr<UserFunction>& g : s.functions) b.functions.push_back(g.get());
    f->body.prepared = Prepare(definition.substr(equals + 1));
    // The trial evaluation runs with all parameters at 0. For f(x)=1/x that gives infinity, which
    // is no failure here. After a real failure f is dropped unregistered, and an earlier function
    // of that name stays in force.
    if (!s.Compile(f->body)) return;
    // A function defined again is defined anew; expressions parsed before keep the old one.
    s.functions.push_back(std::move(f));
}

// "1/x" gets a handle even while x is 0; the division by zero is reported by Evaluate.
int ExprEngine::Parse(std::string_view expression) {
    State& s = *state_;
    if (!s.Begin()) return 0;
    auto c = std::make_unique<Compiled>();
    c->prepared = Prepare(expression);
    c->binding = s.Globals();
    if (!s.Compile(*c)) return 0;
    s.expressions.push_back(std::move(c));
    return int(s.expressions.size());
}

// The new value reaches parsed expressions at their next evaluation through the shared address. An
// unknown handle is ignored without an error, though the last error is cleared in either case.
void ExprEngine::SetVariableValue(int variable, double value) {
    State& s = *state_;
    if (!s.Begin()) return;
    if (variable >= 1 && std::size_t(variable) <= s.variables.size()) s.variables[std::size_t(variable) - 1].value = value;
}

double ExprEngine::Evaluate(int expression) {
    State& s = *state_;
    if (!s.Begin()) return 0.0;
    // This also catches 0, the result of a failed Parse. The error is then the general one, so the
    // parse error has to be read before this call.
    if (expression < 1 || std::size_t(expression) > s.expressions.size()) {
        s.Fail(EXPR_INVALID_EXPRESSION);
        return 0.0;
    }
    return s.Run(*s.expressions[std::size_t(expression) - 1]);
}

// Makes all earlier handles void: numbering starts again at 1, so an old handle could match a new
// entry.
void ExprEngine::Reset() {
    State& s = *state_;
    if (!s.Begin()) return;
    // Expressions hold the functions and variables, functions the variables.
    s.expressions.clear();
    s.functions.clear();
    s.variables.clear();
}

// Created at the first call and shared from then on, so its callers work with the same variables,
// functions and last error.
ExprEngine& GetExprEngine() {
    static ExprEngine engine;
    return engine;
}

// The expression engine on one typed text, as the expression dialog hands it over: with x, pi and
// step defined, parsed and evaluated at a few x; also as a variable's and a function's definition.
// A value is a finite number, or 0 with an error.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "analysis/ExprEngine.h"

namespace {

void AbortUnlessSound(const ExprEngine& engine, double value) {
    if (std::isfinite(value) && (engine.GetError() == 0 || value == 0.0)) return;
    std::fprintf(stderr, "value %g with error %d\n", value, engine.GetError());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    ExprEngine engine;
    const int x = engine.DefineVariable("x");
    engine.DefineVariable("pi = atn(1) * 4");
    engine.DefineFunction("step(x,val)=iif(x>=val,1,0)");
    if (const int e = engine.Parse(text)) {
        for (double at : {0.0, -1.0, 0.5, 1e300, -1e-300}) {
            engine.SetVariableValue(x, at);
            AbortUnlessSound(engine, engine.Evaluate(e));
        }
    }
    engine.ErrorText();
    engine.DefineFunction(text);
    engine.ErrorText();
    if (engine.DefineVariable(text) != 0) {
        if (const int e = engine.Parse("x + 1")) AbortUnlessSound(engine, engine.Evaluate(e));
    }
    engine.ErrorText();
    engine.Reset();
    return 0;
}

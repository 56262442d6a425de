// The calculator's parameter records: process-wide, built-in defaults at every start, never
// saved. The calculator hands the records themselves to the operations, so what an operation
// writes back (the FFT's computed cycle count, the DFT's estimated fundamental) stays for later
// runs and for the dialogs. The transforms' records live with the items that read them.
#pragma once

#include <cstdint>
#include <string_view>

#include "stack/TransformParams.h"

struct FilterParams {
    std::int32_t kind = 0;  // 0 high pass, 1 low pass, 2 band pass, 3 band reject
    double f1 = 120.0;      // Hz
    double f2 = 120.0;      // Hz
    std::int32_t sections = 3;
};

struct SamplingParams {
    std::int32_t byIndexes = 0;
    std::int32_t firstIndex = 0;
    std::int32_t lastIndex = 0;
    double x1 = 0.0;
    double x2 = 100.0;
    std::int32_t byStep = 1;
    double step = 1.0;
    std::int32_t count = 1;  // below the dialog's limit of 2, harmless while byStep is set
};

struct CalcParams {
    FftParams fft;
    DftParams dft;
    IdftParams idft;
    FilterParams filter;
    SamplingParams sampling;
    double timeShiftSeconds = 0.0;
    double binSizePercent = 0.1;
};

// The process-wide records.
CalcParams& GetCalcParams();
// Puts back the built-in defaults.
void ResetCalcParamsForTests();

// Whole numbers in the parameter dialogs, as the system's unsigned field reading: blanks around
// the digits allowed, anything else (a sign included) or a value past 32 bits reads as 0.
std::uint32_t ParseDialogUnsigned(std::string_view text, bool* ok = nullptr);
// The same with an optional sign; past the 32-bit range reads as 0.
std::int32_t ParseDialogSigned(std::string_view text, bool* ok = nullptr);
// Unsigned field values kept in int fields: at most INT32_MAX.
std::int32_t ClampToInt(std::uint32_t value);
// A cycle count kept in 16 bits: at most 32767, so a large entry never turns negative.
std::int16_t ClampCycles(std::uint32_t value);

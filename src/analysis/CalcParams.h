// The calculator's parameter records: process-wide, built-in defaults at every start, never
// saved. The calculator hands the records themselves to the operations, so what an operation
// writes back (the FFT's computed cycle count, the DFT's estimated fundamental) stays for later
// runs and for the dialogs.
#pragma once

#include <cstdint>
#include <string_view>

struct FftParams {
    std::int16_t type = 0;  // 0 single, 1 sliding
    float fundamental = 60.0f;  // Hz
    std::int16_t cycles = 1;    // negative: as many as the data hold
    float start = 0.0f;         // s
    std::int16_t window = 0;    // 0 rectangular, 1 Hanning, 2 Welch, 3 Bartlett
    float step = 0.001666667f;  // s between window starts when sliding
    std::int32_t item = 5;      // harmonic >= 1, or -1 rms, -2 peak, -3 crest factor, -4 form factor
};

struct DftParams {
    std::int16_t type = 0;  // 0 single, 1 sliding
    std::int32_t findFundamental = 0;
    float fundamental = 60.0f;  // Hz
    std::int16_t cycles = 1;
    float start = 0.0f;  // s
    std::int32_t lastHarmonic = 50;
    std::int16_t window = 0;
    float step = 0.001666667f;  // s
    std::int32_t item = 5;
};

struct IdftParams {
    std::int32_t cycles = 2;
    std::int32_t series = 1;  // 1 sine, 0 cosine
};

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

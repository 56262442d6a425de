// The parameter records of the transforms (FFT, DFT, IDFT). The calculator owns them (process-wide,
// built-in defaults at every start, never saved) and hands the records themselves to the items'
// operations, so what an operation writes back (the FFT's computed cycle count, the DFT's
// estimated fundamental) stays for later runs and for the dialogs.
#pragma once

#include <cstdint>

struct FftParams {
    std::int16_t type = 0;      // 0 single, 1 sliding
    float fundamental = 60.0f;  // Hz
    std::int16_t cycles = 1;    // negative: as many as the data hold
    float start = 0.0f;         // s
    std::int16_t window = 0;    // 0 rectangular, 1 Hanning, 2 Welch, 3 Bartlett
    float step = 0.001666667f;  // s between window starts when sliding
    std::int32_t item = 5;      // harmonic >= 1, or -1 rms, -2 peak, -3 crest factor, -4 form factor
};

// What a sliding FFT gives for each window when the item is not a harmonic number.
enum : std::int32_t { FFT_ITEM_RMS = -1, FFT_ITEM_PEAK = -2, FFT_ITEM_CREST = -3, FFT_ITEM_FORM = -4 };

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

// Turns a stream's input into its output: copied as it is, or (de)compressed. Keeps a running
// Adler-32 of what it encodes (1 when reset); decoding leaves it alone.
#pragma once

#include <cstdint>

#include "pqdif/PQDIFLimits.h"

class CPQDIF_StreamIO;

class CPQDIF_StreamProcessor {
public:
    CPQDIF_StreamProcessor() = default;
    virtual ~CPQDIF_StreamProcessor() = default;
    CPQDIF_StreamProcessor(const CPQDIF_StreamProcessor&) = delete;
    CPQDIF_StreamProcessor& operator=(const CPQDIF_StreamProcessor&) = delete;

    virtual std::uint32_t GetChecksum() const { return checksum_; }
    virtual void SetStream(CPQDIF_StreamIO* stream) { stream_ = stream; }
    virtual bool Encode() = 0;
    virtual bool Decode() = 0;
    virtual void ResetChecksum() { checksum_ = 1; }

    // Decoding fails once it would give more bytes than this (at most kPQDIFMaxDecodedBody).
    void SetDecodeLimit(std::int64_t bytes);
    std::int64_t GetDecodeLimit() const { return decodeLimit_; }

protected:
    CPQDIF_StreamIO* stream_ = nullptr;  // not owned
    std::uint32_t checksum_ = 1;
    std::int64_t decodeLimit_ = kPQDIFMaxDecodedBody;
};

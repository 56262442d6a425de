// A PQDIF file on disk. Reads and writes at a position of its own, so no end-of-file state
// lingers between calls, and a read never asks for more than the file holds past the position.
#pragma once

#include <string>

#include "pqdif/CPQDIF_StreamIO.h"

class CPQDIF_S_FlatFile : public CPQDIF_StreamIO {
public:
    ~CPQDIF_S_FlatFile() override;

    // Read-only, or for reading and writing an existing file. Fails when a file is already open,
    // or the path is not a regular file that opens.
    bool Open(const std::string& path, bool readOnly);

    bool Seek(std::int64_t position) override;
    bool GetPos(std::int64_t& position) const override;
    bool SeekEnd() override;
    const std::uint8_t* Read(std::int64_t count, std::size_t& decodedSize) override;
    bool Write(std::int64_t& count) override;

private:
    std::int64_t FileSize() const;

    int fd_ = -1;
    std::int64_t position_ = 0;
};

// A PQDIF file in memory: reads come from an image the caller keeps alive, writes go to a chunk
// buffer of the stream's own, at the position (a header written after its body lands in front).
#pragma once

#include "pqdif/CPQDIF_ByteBuffer.h"
#include "pqdif/CPQDIF_StreamIO.h"

class CPQDIF_S_Chunk : public CPQDIF_StreamIO {
public:
    CPQDIF_S_Chunk() { writeMode_ = updateMode_ = true; }

    // A null image or one under a byte clears the image and fails.
    bool SetSource(const std::uint8_t* image, std::int64_t size);

    bool Seek(std::int64_t position) override;
    bool GetPos(std::int64_t& position) const override;
    // The image's end, or the chunk's when there is no image.
    bool SeekEnd() override;
    const std::uint8_t* Read(std::int64_t count, std::size_t& decodedSize) override;
    bool Write(std::int64_t& count) override;

    // What was written.
    const std::uint8_t* GetChunkData() const { return chunk_.GetData(); }
    std::size_t GetChunkSize() const { return chunk_.GetSize(); }

private:
    const std::uint8_t* image_ = nullptr;
    std::int64_t imageSize_ = 0;
    CPQDIF_ByteBuffer chunk_;
    std::int64_t position_ = 0;
};

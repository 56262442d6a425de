// A byte stream under the records of a PQDIF file: a file or a memory image. Every body read or
// written passes through the stream's processor, which copies or (de)compresses it between the
// input and the output buffer. Both buffers grow geometrically and are reused from one read to the
// next, and bytes about to be overwritten are never zero-filled first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class CPQDIF_StreamProcessor;

class CPQDIF_StreamIO {
public:
    CPQDIF_StreamIO() = default;
    virtual ~CPQDIF_StreamIO();
    CPQDIF_StreamIO(const CPQDIF_StreamIO&) = delete;
    CPQDIF_StreamIO& operator=(const CPQDIF_StreamIO&) = delete;

    virtual bool Seek(std::int64_t position) = 0;
    virtual bool GetPos(std::int64_t& position) const = 0;
    virtual bool SeekEnd() = 0;
    // Reads up to count bytes at the position (never more than remain) and decodes them; the
    // decoded bytes, valid until the next read, or null when nothing was read or decoded.
    virtual const std::uint8_t* Read(std::int64_t count, std::size_t& decodedSize) = 0;
    virtual bool IsWriteMode() const { return writeMode_; }
    virtual bool IsUpdateMode() const { return updateMode_; }
    virtual bool ResetInput();
    virtual bool AppendInput(const std::uint8_t* bytes, std::size_t count);
    // Encodes the input and writes the result at the position; count is the bytes written.
    virtual bool Write(std::int64_t& count) = 0;
    virtual void Flush() {}
    virtual void SetProcessor(CPQDIF_StreamProcessor* processor) { processor_ = processor; }
    virtual std::uint32_t GetChecksum() const;
    virtual void ResetChecksum();

    // The unread input: all of it for a wanted count below 1, else at most that many bytes. False
    // when none remains. The read position does not move.
    virtual bool GetInput(const std::uint8_t*& bytes, std::int64_t wanted, std::size_t& count) const;
    // Room for count more output bytes behind those committed.
    virtual bool ReserveOutput(std::uint8_t*& bytes, std::size_t count);
    virtual bool CommitOutput(std::size_t count);
    virtual bool Encode();
    virtual bool Decode();

    std::size_t GetOutputSize() const { return output_.size; }
    const std::uint8_t* GetOutput() const { return output_.data.get(); }

protected:
    // Empty the buffers, keeping their memory.
    void ResetBuffers() {
        ResetInput();
        ResetOutput();
    }
    void ResetOutput() { output_.size = 0; }
    // Room for count bytes at the end of the input; Commit makes them part of it.
    std::uint8_t* ReserveInput(std::size_t count);
    void CommitInput(std::size_t count) { input_.size += count; }

    CPQDIF_StreamProcessor* processor_ = nullptr;  // not owned
    bool writeMode_ = false;
    bool updateMode_ = false;

private:
    struct Buffer {
        std::unique_ptr<std::uint8_t[]> data;
        std::size_t size = 0;
        std::size_t capacity = 0;
        // Capacity for at least n bytes, keeping the first size; false when none can be had.
        bool Reserve(std::size_t n);
    };
    Buffer input_;
    std::size_t readPosition_ = 0;
    Buffer output_;
};

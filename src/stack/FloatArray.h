// The values of a vector: 32-bit floats in one block, as std::vector<float> holds them, with
// differences that matter for series of many millions of points:
// - a copy shares the block until one of the copies is had for writing, which then copies it
//   first (or, for Overwrite, takes a new block): the items of a recording hold one time axis;
// - a block that its writer fills whole is allocated without being filled first (Unwritten);
// - a block of zeros costs no memory until it is written (large blocks come zeroed from the
//   system);
// - what is known about the values (that they are still those zeros; what a pass over them
//   found) is kept until they are next had for writing, so a shared or unchanged vector is not
//   walked again.
#pragma once

#include <atomic>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <vector>

#include "stack/Statistics.h"

class FloatArray {
public:
    using value_type = float;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = float&;
    using const_reference = const float&;
    using pointer = float*;
    using const_pointer = const float*;
    using iterator = float*;
    using const_iterator = const float*;

    FloatArray() noexcept = default;
    // n zeros.
    explicit FloatArray(std::size_t n);
    FloatArray(std::size_t n, float value);
    FloatArray(std::initializer_list<float> values);
    FloatArray(const std::vector<float>& values);
    explicit FloatArray(std::span<const float> values);
    // n values left for the caller, who writes every one of them before anything reads them.
    static FloatArray Unwritten(std::size_t n);

    FloatArray(const FloatArray& other) noexcept;
    FloatArray(FloatArray&& other) noexcept;
    FloatArray& operator=(const FloatArray& other) noexcept;
    FloatArray& operator=(FloatArray&& other) noexcept;
    FloatArray& operator=(std::initializer_list<float> values);
    ~FloatArray();

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::size_t capacity() const;

    // The values for writing, this array's own (copied first while another array shares them).
    // Any access for writing ends what is known about them, and a pointer from data() is for
    // writing now: nothing may be written through it once the values have been ranged.
    float* data();
    // As data(), for a writer that replaces every value: shared values are not copied, the array
    // takes a new block of the same size whose values are left to the writer.
    float* Overwrite();
    const float* data() const { return Floats(); }
    float& operator[](std::size_t i) { return data()[i]; }
    const float& operator[](std::size_t i) const { return Floats()[i]; }
    float* begin() { return data(); }
    float* end() { return data() + size_; }
    const float* begin() const { return Floats(); }
    const float* end() const { return Floats() + size_; }
    float& front() { return data()[0]; }
    float& back() { return data()[size_ - 1]; }
    const float& front() const { return Floats()[0]; }
    const float& back() const { return Floats()[size_ - 1]; }
    operator std::span<const float>() const { return {Floats(), size_}; }

    // Values added by growing are the fill value.
    void resize(std::size_t n, float fill = 0.0f);
    void assign(std::size_t n, float value);
    void clear();
    // The capacity follows the content: a shrunk block gives its memory back.
    void shrink_to_fit();

    // Whether both hold one block (never for two empty arrays).
    bool SharesWith(const FloatArray& other) const { return block_ && block_ == other.block_; }
    // True while the values are the zeros the block was made with: nothing has had them for
    // writing since.
    bool HoldsOnlyZeros() const { return zeros_ || size_ == 0; }

    // What a pass over the first n values found, while nothing has had them for writing since:
    // their range, and with sums also their sums. Null when not known.
    const ValueSums* Found(std::size_t n, bool withSums) const;
    void Remember(const ValueSums& found, bool withSums) const;

    friend bool operator==(const FloatArray& a, const FloatArray& b) { return Equal(a, b); }
    friend bool operator==(const FloatArray& a, const std::vector<float>& b) { return Equal(a, b); }

private:
    // A block: its holders' count and capacity, then the floats.
    struct Block {
        std::atomic<std::size_t> holders;
        std::size_t capacity;
    };
    enum class Known : unsigned char { Nothing, Range, RangeAndSums };

    static bool Equal(std::span<const float> a, std::span<const float> b);
    static Block* NewBlock(std::size_t capacity, bool zeroed);
    static float* FloatsOf(Block* block) { return reinterpret_cast<float*>(block + 1); }

    const float* Floats() const { return block_ ? FloatsOf(block_) : nullptr; }
    bool Shared() const { return block_ && block_->holders.load(std::memory_order_acquire) > 1; }
    // Lets go of the block; the last holder frees it.
    void Release() noexcept;
    // Own values for writing: copied into a block of the given capacity when shared (or when the
    // capacity changes); kept when asked to, else left unwritten.
    void MakeOwn(std::size_t capacity, bool keepValues);
    void Forget() {
        zeros_ = false;
        known_ = Known::Nothing;
    }

    Block* block_ = nullptr;
    std::size_t size_ = 0;
    bool zeros_ = false;
    mutable Known known_ = Known::Nothing;
    mutable ValueSums found_;
};

/*
 * Keeps floats in one heap block behind a header that counts its holders, so copying an array only
 * adds a holder. An array that wants to write, or to change its size, while others hold the block
 * first moves to a block of its own through MakeOwn or Overwrite. A flag records that the values
 * are all positive zero, which lets zeroed memory from calloc stand in for filling or copying.
 * Found and Remember keep a result computed from the values, and resizing or clearing drops it.
 */
#include "stack/FloatArray.h"

#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace {

constexpr std::uintptr_t kHugePage = std::uintptr_t(2) << 20;

// Large blocks ask for huge pages: faulting in a recording's vectors 4 KB at a time costs more
// than reading the file. Only whole huge pages inside the block are asked for, so its memory
// does not grow.
void AskForHugePages(void* p, std::size_t bytes) {
    // Begin rounds up and end rounds down to 2 MiB: a 10 MiB block at address 3 MiB asks for 4 to
    // 12 MiB. The result of madvise is ignored, as the block works with ordinary pages too.
    if (bytes < 4 * kHugePage) return;
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(p) + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(p) + bytes) & ~(kHugePage - 1);
    if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

// Tested by bits, since -0.0f == 0.0f holds but zeroed memory would lose the sign.
bool IsPositiveZero(float v) { return std::bit_cast<std::uint32_t>(v) == 0; }

// Bytes of a block of the capacity after a header of the size given.
std::size_t BlockBytes(std::size_t header, std::size_t capacity) {
    // Checked by division, because the product itself could wrap around and give a block that is
    // too small.
    if (capacity > (std::numeric_limits<std::size_t>::max() - header) / sizeof(float)) throw std::bad_alloc();
    return header + capacity * sizeof(float);
}

}  // namespace

FloatArray::Block* FloatArray::NewBlock(std::size_t capacity, bool zeroed) {
    if (capacity == 0) return nullptr;
    const std::size_t bytes = BlockBytes(sizeof(Block), capacity);
    // calloc: large blocks then come as untouched zero pages.
    void* p = zeroed ? std::calloc(1, bytes) : std::malloc(bytes);
    if (!p) throw std::bad_alloc();
    AskForHugePages(p, bytes);
    return new (p) Block{1, capacity};
}

void FloatArray::Release() noexcept {
    // fetch_sub returns the count before the decrement, so 1 means this was the last holder.
    // Acquire-release ordering makes the other holders' accesses finish before the block is freed.
    if (block_ && block_->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        block_->~Block();
        std::free(block_);
    }
    block_ = nullptr;
}

void FloatArray::MakeOwn(std::size_t capacity, bool keepValues) {
    const std::size_t kept = std::min(size_, capacity);
    if (capacity == 0) {
        Release();
    } else if (!block_ || Shared()) {
        // The new block is made before the old one is released, so a failed allocation leaves the
        // array as it was. All-zero values need no copy: calloc has already produced them.
        Block* fresh = NewBlock(capacity, keepValues && zeros_);
        if (keepValues && !zeros_ && kept > 0) std::memcpy(FloatsOf(fresh), Floats(), kept * sizeof(float));
        Release();
        block_ = fresh;
    } else if (block_->capacity != capacity) {
        // Only a block this array alone holds is moved, so its header starts again as that.
        void* p = std::realloc(block_, BlockBytes(sizeof(Block), capacity));
        // A failed realloc leaves the old block valid, and block_ still points to it.
        if (!p) throw std::bad_alloc();
        block_ = new (p) Block{1, capacity};
    }
    size_ = kept;
}

FloatArray::FloatArray(std::size_t n) : block_(NewBlock(n, true)), size_(n), zeros_(true) {}

FloatArray::FloatArray(std::size_t n, float value) : FloatArray(IsPositiveZero(value) ? FloatArray(n) : Unwritten(n)) {
    if (!zeros_ && block_) std::fill(FloatsOf(block_), FloatsOf(block_) + size_, value);
}

FloatArray::FloatArray(std::initializer_list<float> values)
    : FloatArray(std::span<const float>(values.begin(), values.size())) {}

FloatArray::FloatArray(const std::vector<float>& values) : FloatArray(std::span<const float>(values)) {}

FloatArray::FloatArray(std::span<const float> values) : FloatArray(Unwritten(values.size())) {
    if (!values.empty()) std::memcpy(FloatsOf(block_), values.data(), values.size() * sizeof(float));
}

FloatArray FloatArray::Unwritten(std::size_t n) {
    FloatArray a;
    a.block_ = NewBlock(n, false);
    a.size_ = n;
    return a;
}

FloatArray::FloatArray(const FloatArray& other) noexcept
    : block_(other.block_), size_(other.size_), zeros_(other.zeros_), known_(other.known_), found_(other.found_) {
    // Relaxed is enough: the source's own hold keeps the block alive meanwhile.
    if (block_) block_->holders.fetch_add(1, std::memory_order_relaxed);
}

FloatArray::FloatArray(FloatArray&& other) noexcept
    : block_(other.block_), size_(other.size_), zeros_(other.zeros_), known_(other.known_), found_(other.found_) {
    other.block_ = nullptr;
    other.size_ = 0;
    other.Forget();
}

FloatArray& FloatArray::operator=(const FloatArray& other) noexcept {
    if (this != &other) *this = FloatArray(other);
    return *this;
}

FloatArray& FloatArray::operator=(FloatArray&& other) noexcept {
    if (this != &other) {
        Release();
        block_ = other.block_;
        size_ = other.size_;
        zeros_ = other.zeros_;
        known_ = other.known_;
        found_ = other.found_;
        other.block_ = nullptr;
        other.size_ = 0;
        other.Forget();
    }
    return *this;
}

FloatArray& FloatArray::operator=(std::initializer_list<float> values) { return *this = FloatArray(values); }

FloatArray::~FloatArray() { Release(); }

std::size_t FloatArray::capacity() const { return block_ ? block_->capacity : 0; }

float* FloatArray::data() {
    // Take the pointer again after copying the array: one kept from before would write into the
    // block the copy shares.
    if (Shared()) MakeOwn(size_, true);
    Forget();
    return block_ ? FloatsOf(block_) : nullptr;
}

float* FloatArray::Overwrite() {
    if (Shared()) {
        // The old values are not carried over to the new block, so the caller must write all size_
        // values.
        Block* fresh = NewBlock(size_, false);
        Release();
        block_ = fresh;
    }
    Forget();
    return block_ ? FloatsOf(block_) : nullptr;
}

void FloatArray::resize(std::size_t n, float fill) {
    known_ = Known::Nothing;
    if (Shared() || n > capacity()) MakeOwn(n, true);
    if (n > size_) {
        // Written even for zero, as a block shrunk from 5 values to 3 still holds the old ones at
        // 3 and 4.
        std::fill(FloatsOf(block_) + size_, FloatsOf(block_) + n, fill);
        if (!IsPositiveZero(fill)) zeros_ = false;
    }
    size_ = n;
}

void FloatArray::assign(std::size_t n, float value) { *this = FloatArray(n, value); }

void FloatArray::clear() {
    size_ = 0;
    known_ = Known::Nothing;
}

void FloatArray::shrink_to_fit() {
    // A block another array holds stays as it is: a copy would not free it.
    if (!Shared() && capacity() > size_) MakeOwn(size_, true);
}

const ValueSums* FloatArray::Found(std::size_t n, bool withSums) const {
    const Known needed = withSums ? Known::RangeAndSums : Known::Range;
    // Relies on the order of Known: a result with sums also answers a request for the range alone.
    // One taken over another count of values does not match.
    return known_ >= needed && found_.count == n ? &found_ : nullptr;
}

void FloatArray::Remember(const ValueSums& found, bool withSums) const {
    found_ = found;
    known_ = withSums ? Known::RangeAndSums : Known::Range;
}

bool FloatArray::Equal(std::span<const float> a, std::span<const float> b) {
    // Compares as floats do: -0 equals +0, and an array holding a NaN differs even from its own
    // copy.
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

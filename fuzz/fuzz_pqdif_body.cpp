// Bytes as a decoded PQDIF record body: parsed into a tree, which must cost no more than a small
// multiple of the body; a tree that writes is written, parsed and written again, and both
// writings must agree. Seeds: pqdif_fuzz_seeds DIR writes DIR/body.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "pqdif/CPQDIF_E_Collection.h"
#include "pqdif/CPQDIF_E_Vector.h"
#include "pqdif/CPQDIF_R_General.h"
#include "pqdif/CPQDIF_SP_Nothing.h"
#include "pqdif/CPQDIF_S_Chunk.h"
#include "pqdif/PQController.h"

namespace {

void Measure(const CPQDIF_E_Collection& c, std::int64_t& elements, std::int64_t& valueBytes) {
    for (int i = 0; i < c.GetCount(); ++i) {
        ++elements;
        if (const auto* sub = dynamic_cast<const CPQDIF_E_Collection*>(c.GetAt(i))) Measure(*sub, elements, valueBytes);
        if (const auto* v = dynamic_cast<const CPQDIF_E_Vector*>(c.GetAt(i)))
            valueBytes += std::int64_t(v->GetCount()) * v->GetValueSize();
    }
}

std::unique_ptr<CPQDIF_E_Collection> Parse(const std::uint8_t* body, std::size_t size) {
    auto root = std::make_unique<CPQDIF_E_Collection>();
    static const std::uint8_t kNothing = 0;
    PQController().Parse(body ? body : &kNothing, size, root.get());
    return root;
}

// The body the tree writes to, or nothing when it does not write.
std::vector<std::uint8_t> Write(std::unique_ptr<CPQDIF_E_Collection> root) {
    CPQDIF_R_General record;
    record.SetCollection(std::move(root));
    CPQDIF_S_Chunk stream;
    CPQDIF_SP_Nothing copy;
    stream.SetProcessor(&copy);
    if (!record.WriteBody(stream)) return {};
    return std::vector<std::uint8_t>(stream.GetChunkData() + 64, stream.GetChunkData() + stream.GetChunkSize());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::unique_ptr<CPQDIF_E_Collection> tree = Parse(data, size);
    std::int64_t elements = 0, valueBytes = 0;
    Measure(*tree, elements, valueBytes);
    if (elements > std::int64_t(size) / 14 || valueBytes > 2 * std::int64_t(size)) {
        std::fprintf(stderr, "a body of %zu bytes made %lld elements holding %lld value bytes\n", size,
                     static_cast<long long>(elements), static_cast<long long>(valueBytes));
        std::abort();
    }
    const std::vector<std::uint8_t> first = Write(std::move(tree));
    if (first.empty()) return 0;
    if (Write(Parse(first.data(), first.size())) != first) {
        std::fprintf(stderr, "a tree written, parsed and written again came out different\n");
        std::abort();
    }
    return 0;
}

// Writes seed inputs for the PQDIF fuzz targets with the tests' byte builder: DIR/body holds
// decoded bodies, DIR/file whole files, stored and zlib-compressed. Usage: pqdif_fuzz_seeds DIR
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/PQDIFByteBuilder.h"
#include "pqdif/CPQDIF_TagDictionary.h"
#include "pqdif/PQDIFIdentifiers.h"

using namespace pqdif_bytes;

namespace {

PQDIFGuid Tag(int n) {
    PQDIFGuid g;
    g.bytes[0] = std::uint8_t(n);
    return g;
}

void Save(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<Node> Bodies() {
    std::vector<Node> bodies;
    std::vector<Node> every;
    int tag = 1;
    for (int type : {1, 2, 3, 10, 11, 20, 21, 22, 30, 31, 32, 40, 41, 42, 43, 50, 60}) {
        const std::size_t size = std::size_t(GetPhysicalTypeSize(type));
        every.push_back(Scalar(Tag(tag++), type, Bytes(size, std::uint8_t(type))));
        every.push_back(Vec(Tag(tag++), type, 2, Bytes(2 * size, std::uint8_t(type + 1))));
    }
    bodies.push_back(Coll(Tag(0), every));
    bodies.push_back(Coll(Tag(0), {Coll(Tag(1), {Coll(Tag(2), {UInt4(Tag(3), 5), Text(Tag(4), "abc")})}), Coll(Tag(5))}));
    bodies.push_back(Coll(Tag(0), {Scalar(tagTimeStart, 50, Stamp(45000, 3600.5)), Text(tagObservationName, "obs"),
                                   Coll(tagChannelInstances, {Coll(tagOneChannelInst, {UInt4(tagChannelDefnIdx, 0),
                                       Coll(tagSeriesInstances, {Coll(tagOneSeriesInstance, {
                                           Vec(tagSeriesValues, 40, 4, Concat({LE(1.0f), LE(2.0f), LE(3.0f), LE(4.0f)}))})})})})}));
    return bodies;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir / "body");
    std::filesystem::create_directories(dir / "file");
    const std::vector<Node> bodies = Bodies();
    for (std::size_t i = 0; i < bodies.size(); ++i) Save(dir / "body" / ("seed-" + std::to_string(i)), LayOut(bodies[i]));

    for (bool compressed : {false, true}) {
        Node container = Coll(Tag(0), {Text(tagFileName, "seed.pqd")});
        if (compressed) {
            container.children.push_back(UInt4(tagCompressionStyleID, 2));
            container.children.push_back(UInt4(tagCompressionAlgorithmID, 1));
        }
        FileImage file;
        file.Record(tagContainer, LayOut(container));
        const PQDIFGuid types[] = {tagRecDataSource, tagRecMonitorSettings, tagRecObservation};
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            const Bytes body = LayOut(bodies[i]);
            file.Record(types[i], compressed ? Zlib(body) : body);
        }
        Save(dir / "file" / (compressed ? "seed-zlib" : "seed-stored"), file.bytes);
    }
    return 0;
}

// Writes seed inputs for the PQDIF fuzz targets with the tests' byte builder: DIR/body holds
// decoded bodies, DIR/file whole files, stored and zlib-compressed, DIR/reader files of every
// record kind written through the library. Usage: pqdif_fuzz_seeds DIR
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/PQDIFByteBuilder.h"
#include "support/PQDIFRecordBuilders.h"
#include "pqdif/CPQDIF_TagDictionary.h"
#include "pqdif/PQDIFIdentifiers.h"

using namespace pqdif_bytes;

namespace {

// Makes a stand-alone tag from a small number. Only the low byte of n is kept, so tags stay
// distinct for 0 to 255; Bodies uses 0 to 34.
PQDIFGuid Tag(int n) {
    PQDIFGuid g;
    g.bytes[0] = std::uint8_t(n);
    return g;
}

// Replaces whatever the file held. Binary mode keeps a 0x0A byte from being widened to CR LF on
// Windows, and empty bytes leave an empty file, which main relies on.
void Save(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Builds the trees that main saves singly as bodies and together as the records of a file. Main
// takes the record tag of tree i from a three-entry array, so a fourth tree here needs a fourth
// tag there.
std::vector<Node> Bodies() {
    std::vector<Node> bodies;
    std::vector<Node> every;
    int tag = 1;
    for (int type : {1, 2, 3, 10, 11, 20, 21, 22, 30, 31, 32, 40, 41, 42, 43, 50, 60}) {
        const std::size_t size = std::size_t(GetPhysicalTypeSize(type));
        // Every value byte repeats the type code, and the vector's bytes are one higher: type 40
        // gives a scalar of bytes 40 and a vector of bytes 41. The vector holds two values, hence
        // twice the size.
        every.push_back(Scalar(Tag(tag++), type, Bytes(size, std::uint8_t(type))));
        every.push_back(Vec(Tag(tag++), type, 2, Bytes(2 * size, std::uint8_t(type + 1))));
    }
    // A flat tree: 17 types, each as a scalar and as a vector, make 34 children with tags 1 to 34.
    bodies.push_back(Coll(Tag(0), every));
    // Nesting without known tags: collections three deep around two leaves, and beside them a
    // collection with no children.
    bodies.push_back(Coll(Tag(0), {Coll(Tag(1), {Coll(Tag(2), {UInt4(Tag(3), 5), Text(Tag(4), "abc")})}), Coll(Tag(5))}));
    // The shape of a real observation: a start time, a name, and one channel instance with one
    // series of four 4-byte floats, 16 value bytes in all.
    bodies.push_back(Coll(Tag(0), {Scalar(tagTimeStart, 50, Stamp(45000, 3600.5)), Text(tagObservationName, "obs"),
                                   Coll(tagChannelInstances, {Coll(tagOneChannelInst, {UInt4(tagChannelDefnIdx, 0),
                                       Coll(tagSeriesInstances, {Coll(tagOneSeriesInstance, {
                                           Vec(tagSeriesValues, 40, 4, Concat({LE(1.0f), LE(2.0f), LE(3.0f), LE(4.0f)}))})})})})}));
    return bodies;
}

// A file the reader catalogues and loads whole: channels of every quantity type it loads, a
// transducer ratio, values stored plain, scaled and as increments, a shared series, a triggering
// channel, and an observation of harmonic instances.
pqdif_records::RecordList ReaderRecords(bool zlib) {
    using namespace pqdif_records;
    // The storage method set here must match how waveInstance below lays out the same series: the
    // first as increments, the second as scaled integers.
    SeriesDefn increments = Series(ID_SERIES_VALUE_TYPE_TIME);
    increments.storageMethod = 4;
    SeriesDefn scaled = Series(ID_SERIES_VALUE_TYPE_VAL);
    scaled.storageMethod = 3;
    scaled.nominal = 120.0;
    ChannelDefn wave = Channel(ID_QT_WAVEFORM, {increments, scaled, Series(ID_SERIES_VALUE_TYPE_VAL)});
    ChannelDefn spectrum = Channel(ID_QT_RESPONSE, {Series(ID_SERIES_VALUE_TYPE_VAL, ID_QC_FREQUENCY), Series(ID_SERIES_VALUE_TYPE_VAL),
                                                    Series(ID_SERIES_VALUE_TYPE_PHASEANGLE, ID_QC_SPECTRA)});
    ChannelDefn log = Channel(ID_QT_VALUELOG, {Series(ID_SERIES_VALUE_TYPE_TIME), Series(ID_SERIES_VALUE_TYPE_MIN),
                                               Series(ID_SERIES_VALUE_TYPE_MAX)});
    // The first argument of an instance is the index of its channel definition. The increments 1,
    // 4, 0.001 mean one run of 4 points 0.001 apart, matching the four integers of the second
    // series, which a scale of 0.5 turns into 0.5, -1, 1.5 and -2. The third series has no values
    // of its own and points to channel 0, series 1, the scaled one.
    const Node waveInstance = ChannelInstance(
        0, {SeriesInstance({Real8s(tagSeriesValues, {1, 4, 0.001})}),
            SeriesInstance({Values<std::int16_t>(tagSeriesValues, ID_PHYS_TYPE_INTEGER2, {1, -2, 3, -4}), Real8(tagSeriesScale, 0.5)}),
            SeriesInstance({UInt4(tagSeriesShareChannelIdx, 0), UInt4(tagSeriesShareSeriesIdx, 1)})});
    // Two spectrum lines, at 50 and 100, with magnitudes 1 and 0.1 and angles 0 and 90. The angles
    // are 4-byte floats, so one channel mixes value types, and the channel frequency of 50 makes
    // the second line twice the fundamental.
    const Node spectrumInstance = ChannelInstance(
        1, {SeriesInstance({Real8s(tagSeriesValues, {50, 100})}), SeriesInstance({Real8s(tagSeriesValues, {1, 0.1})}),
            SeriesInstance({Values<float>(tagSeriesValues, ID_PHYS_TYPE_REAL4, {0.0f, 90.0f})})},
        {Real8(tagChannelFrequency, 50.0)});
    // A log of a single row: one timestamp with its minimum 1 and maximum 2.
    const Node logInstance = ChannelInstance(
        2, {SeriesInstance({pqdif_bytes::Vec(tagSeriesValues, ID_PHYS_TYPE_TIMESTAMPPQDIF, 1, pqdif_bytes::Stamp(45000, 1.0))}),
            SeriesInstance({Real8s(tagSeriesValues, {1})}), SeriesInstance({Real8s(tagSeriesValues, {2})})});
    auto pair = [](PQDIFGuid x, PQDIFGuid y) { return std::vector<SeriesDefn>{Series(x), Series(y)}; };
    ChannelDefn histogram = Channel(ID_QT_HISTOGRAM, pair(ID_SERIES_VALUE_TYPE_BINLOW, ID_SERIES_VALUE_TYPE_COUNT));
    ChannelDefn hist3d = Channel(ID_QT_HISTOGRAM3D, {Series(ID_SERIES_VALUE_TYPE_XBINLOW), Series(ID_SERIES_VALUE_TYPE_COUNT),
                                                     Series(ID_SERIES_VALUE_TYPE_YBINLOW)});
    ChannelDefn cpf = Channel(ID_QT_CPF, pair(ID_SERIES_VALUE_TYPE_VAL, ID_SERIES_VALUE_TYPE_PROB));
    ChannelDefn magdur = Channel(ID_QT_MAGDUR, pair(ID_SERIES_VALUE_TYPE_VAL, ID_SERIES_VALUE_TYPE_DURATION));
    ChannelDefn scan = Channel(ID_QT_RESPONSE, {Series(ID_SERIES_VALUE_TYPE_VAL, ID_QC_FREQUENCY),
                                                Series(ID_SERIES_VALUE_TYPE_VAL, ID_QC_TRANSFERFUNC),
                                                Series(ID_SERIES_VALUE_TYPE_PHASEANGLE)});
    ChannelDefn xy = Channel(ID_QT_XY, pair(ID_SERIES_VALUE_TYPE_VAL, ID_SERIES_VALUE_TYPE_VAL));
    // Turns each inner list into one series of doubles, so the lists must come in the order of the
    // definition's series. For hist3d that is X bins, counts, then Y bins.
    auto instance = [](std::uint32_t definition, std::vector<std::vector<double>> series, std::vector<Node> extra = {}) {
        std::vector<Node> instances;
        for (const auto& values : series) instances.push_back(SeriesInstance({Real8s(tagSeriesValues, values)}));
        return ChannelInstance(definition, std::move(instances), std::move(extra));
    };
    // The order of the definitions fixes the indexes the instances use, from wave 0 to xy 8; a new
    // definition belongs at the end, or the later numbers shift. The first observation lists its
    // instances in that same order, so trigger indexes 0 and 4 mean wave and hist3d by either
    // count.
    return {{tagContainer, Container(zlib)},
            {tagRecDataSource, DataSource({wave, spectrum, log, histogram, hist3d, cpf, magdur, scan, xy},
                                          {Text(tagNameDS, "seed"), Time(tagEffective, 45000, 0.0)})},
            {tagRecMonitorSettings, MonitorSettings({TransducerSetting(0, 100.0, 1.0)})},
            {tagRecObservation,
             Observation({waveInstance, spectrumInstance, logInstance, instance(3, {{0, 10, 20}, {1, 3, 0}}),
                          instance(4, {{0, 10}, {3, 4}, {0.1, 0.2}}), instance(5, {{1, 2}, {50, 100}}),
                          instance(6, {{0.8, 0.9}, {0.02, 1.5}}), instance(7, {{60, 120}, {2, 1}, {10, -10}}),
                          instance(8, {{1, 2}, {3, 4}})},
                         {Text(tagObservationName, "seed"), Time(tagTimeStart, 45000, 0.0), UInt4(tagTriggerMethodID, 1),
                          Values<std::uint32_t>(tagChannelTriggerIdx, ID_PHYS_TYPE_UNS_INTEGER4, {0, 4}),
                          Time(tagTimeTriggered, 45000, 0.5)})},
            {tagRecObservation, Observation({spectrumInstance, logInstance}, {Text(tagObservationName, "harmonics"),
                                                                               UInt4(tagTriggerMethodID, 2)})}};
}

}  // namespace

// Exits with 2 on wrong usage and 1 when a reader seed cannot be written.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir / "body");
    std::filesystem::create_directories(dir / "file");
    std::filesystem::create_directories(dir / "reader");
    const std::vector<Node> bodies = Bodies();
    for (std::size_t i = 0; i < bodies.size(); ++i) Save(dir / "body" / ("seed-" + std::to_string(i)), LayOut(bodies[i]));

    for (bool compressed : {false, true}) {
        Node container = Coll(Tag(0), {Text(tagFileName, "seed.pqd")});
        // The container record announces the compression, so it is itself laid out plain in both
        // passes and only the bodies after it are compressed.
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
        const std::filesystem::path reader = dir / "reader" / (compressed ? "seed-zlib" : "seed-stored");
        // Creates the file empty, or empties one left by an earlier run, before WriteRecords opens
        // it by path.
        Save(reader, {});
        // The flag goes in twice, for the container's contents and for the writing of the records,
        // and both must agree.
        if (!pqdif_records::WriteRecords(reader, ReaderRecords(compressed), compressed)) return 1;
    }
    return 0;
}

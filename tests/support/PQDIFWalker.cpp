/*
 * Turns the bytes of a PQDIF file into a tree of elements per record, and collects what is wrong
 * as text instead of throwing or stopping at the first fault. WalkPQDIFBytes steps through four
 * records in a fixed order, inflates the bodies after the first, and hands each body to a
 * BodyReader, which follows the links and fills the record's root. Once four records are read,
 * CheckShape compares the trees with fixed Shape tables and CheckAcross compares the records with
 * one another. Tags are matched by dictionary name, so the dictionary file has to be readable for
 * the checks to pass. The faults list in Walk is shared by these stages, and later stages run even
 * when earlier ones added to it.
 */
#include "support/PQDIFWalker.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace pqdif_walk {

namespace {

// ---- The dictionary: names and GUIDs of pqdif-identifiers.tsv -------------------------------

bool ParseGuid(const std::string& text, GuidBytes& out) {
    // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}: Data1, Data2 and Data3 little-endian in the file,
    // the last eight bytes as written.
    if (text.size() != 38 || text.front() != '{' || text.back() != '}') return false;
    // The sixteen bytes in the order they are written; the loop skips dashes and stops before the
    // closing brace.
    std::vector<std::uint8_t> b;
    for (std::size_t i = 1; i + 1 < text.size();) {
        if (text[i] == '-') {
            ++i;
            continue;
        }
        b.push_back(std::uint8_t(std::stoul(text.substr(i, 2), nullptr, 16)));
        i += 2;
    }
    if (b.size() != 16) return false;
    // Entry i names the written byte that goes to file position i: {4A111440-E49F-... is read as
    // 4A 11 14 40 E4 9F and stored as 40 14 11 4A 9F E4.
    const int order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    for (int i = 0; i < 16; ++i) out[std::size_t(i)] = b[std::size_t(order[i])];
    return true;
}

// Undoes the byte order of ParseGuid, so the text can be looked up in the dictionary file as it
// stands. It takes 38 characters and a NUL, which fits the 40 bytes.
std::string GuidText(const GuidBytes& g) {
    char text[40];
    std::snprintf(text, sizeof text, "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g[3], g[2],
                  g[1], g[0], g[5], g[4], g[7], g[6], g[8], g[9], g[10], g[11], g[12], g[13], g[14], g[15]);
    return text;
}

struct Dictionary {
    // Holds tags and other identifiers alike, while tagNames holds rows of the kind "tag" only, so
    // a GUID of another kind is shown by TagName as plain GUID text.
    std::map<std::string, GuidBytes> byName;
    std::map<GuidBytes, std::string> tagNames;

    Dictionary() {
        // A file that does not open leaves both maps empty; tags then come out as GUID text and
        // the record types and shapes fail to match.
        std::ifstream in(KELM_PQDIF_DICTIONARY);
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::vector<std::string> fields;
            std::stringstream row(line);
            for (std::string f; std::getline(row, f, '\t');) fields.push_back(f);
            GuidBytes g{};
            // A row counts when it has exactly four tab-separated fields and a well-formed GUID in
            // the last; others are passed over silently.
            if (fields.size() != 4 || !ParseGuid(fields[3], g)) continue;
            // emplace keeps the first entry, so a repeated name or GUID further down the file
            // changes nothing.
            byName.emplace(fields[2], g);
            if (fields[0] == "tag") tagNames.emplace(g, fields[2]);
        }
    }
    std::string TagName(const GuidBytes& g) const {
        auto it = tagNames.find(g);
        return it == tagNames.end() ? GuidText(g) : it->second;
    }
};

const Dictionary& Dict() {
    // Built on first use and kept for the whole run, so the file is read once however many files
    // are walked.
    static const Dictionary d;
    return d;
}

// ---- Little-endian fields ---------------------------------------------------------------------

std::uint32_t U32(const std::uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24; }
GuidBytes GuidAt(const std::uint8_t* p) {
    GuidBytes g;
    std::memcpy(g.data(), p, 16);
    return g;
}

// Bytes of one value of a physical type; 0 stands for a type not known here, which callers report
// as a fault. The codes in the shape tables further down must have a size here.
int PhysicalSize(int type) {
    switch (type) {
    case 1: case 10: case 20: case 30: return 1;
    case 2: case 11: case 21: case 31: return 2;
    case 3: case 22: case 32: case 40: return 4;
    case 41: case 42: return 8;
    case 50: return 12;
    case 43: case 60: return 16;
    default: return 0;
    }
}

// Rounds up to a multiple of four: 9 becomes 12, and 12 stays 12.
std::uint32_t Align4(std::uint64_t n) { return std::uint32_t((n + 3) & ~std::uint64_t(3)); }

// ---- Bodies -----------------------------------------------------------------------------------

class BodyReader {
public:
    // Keeps references to the body and the fault list, so both must outlive the reader.
    BodyReader(const std::vector<std::uint8_t>& body, std::string where, std::vector<std::string>& faults)
        : body_(body), where_(std::move(where)), faults_(faults) {}

    // Expects the root at offset 0: a count of n, then n entries of 28 bytes, so two entries take
    // 4 + 56 = 60 bytes. False means the walk had to stop; true can still come with faults in the
    // list.
    bool Root(Element& root) {
        root.tag = "root";
        root.elementType = 1;
        if (!Block(0, 4, "the root")) return false;
        const std::uint32_t n = U32(body_.data());
        const std::uint64_t size = Align4(4 + std::uint64_t(n) * 28);
        if (!Block(0, size, "the root's entries")) return false;
        // The first linked block is expected right behind the root's own entries.
        end_ = std::uint32_t(size);
        const bool ok = Entries(0, n, root, 1);
        // Compared after a complete walk only, since a walk cut short leaves end_ somewhere in the
        // middle.
        if (ok && end_ != body_.size()) Fault("the blocks end at " + std::to_string(end_) + " in a body of " +
                                              std::to_string(body_.size()));
        return ok;
    }

private:
    void Fault(const std::string& text) { faults_.push_back(where_ + ": " + text); }

    // Takes 64-bit values so that a link and a size near the 32-bit limit add up without wrapping
    // round.
    bool Block(std::uint64_t link, std::uint64_t size, const std::string& what) {
        if (link + size > body_.size()) {
            Fault(what + " lies outside the body");
            return false;
        }
        return true;
    }

    // The next block in depth-first order must start where the one before ended.
    bool Next(std::uint32_t link, std::uint32_t size, const std::string& what) {
        // Misalignment and a wrong start are noted but do not stop the walk; leaving the body
        // does, as there would be nothing to read.
        if (link % 4 || size % 4) Fault(what + " is not 4-aligned");
        if (link != end_) Fault(what + " at " + std::to_string(link) + ", not right after the block before (" +
                                std::to_string(end_) + ")");
        if (!Block(link, size, what)) return false;
        // Continues from where this block really ends, so one displaced block is reported once and
        // not again for each block after it.
        end_ = link + size;
        return true;
    }

    bool Entries(std::uint32_t at, std::uint32_t n, Element& parent, int depth) {
        // A wrong link is still followed, so a collection could point back at itself; this limit
        // ends that recursion. The root's entries are depth 1, and depth 17 is refused.
        if (depth > 16) {
            Fault("collections nest too deep");
            return false;
        }
        // The caller must have checked that n entries fit at this offset. Children are walked
        // before the next sibling, which gives the depth-first order Next relies on.
        for (std::uint32_t i = 0; i < n; ++i) {
            // An entry is 28 bytes: the tag GUID at 0, element type at 16, physical type at 17,
            // embedded flag at 18, a reserved byte at 19, link at 20 and size at 24.
            const std::uint8_t* e = body_.data() + at + 4 + std::size_t(i) * 28;
            Element el;
            el.tag = Dict().TagName(GuidAt(e));
            el.elementType = std::int8_t(e[16]);
            el.physicalType = e[17];
            el.embedded = e[18] != 0;
            const std::string what = parent.tag + "/" + el.tag;
            if (e[19] != 0) Fault(what + ": reserved byte not 0");
            const std::uint32_t link = U32(e + 20), size = U32(e + 24);
            if (el.elementType == 1) {
                if (el.embedded || el.physicalType != 0) Fault(what + ": a collection embedded or typed");
                // Next accepts a size below 4, so the count needs a bounds check of its own before
                // it is read.
                if (!Next(link, size, what) || !Block(link, 4, what)) return false;
                const std::uint32_t count = U32(body_.data() + link);
                if (size != Align4(4 + std::uint64_t(count) * 28)) Fault(what + ": block size not that of its entries");
                // A size that disagrees with the count was only noted above. This check on the
                // count itself is what keeps the recursion inside the body.
                if (!Block(link, 4 + std::uint64_t(count) * 28, what)) return false;
                if (!Entries(link, count, el, depth + 1)) return false;
            } else if (el.elementType == 2) {
                const int bytes = PhysicalSize(el.physicalType);
                if (bytes == 0) Fault(what + ": unknown physical type");
                // Values of up to 8 bytes belong in the entry and longer ones in a block: an
                // 8-byte real is embedded, a 12-byte timestamp is linked.
                if (el.embedded != (bytes <= 8)) Fault(what + ": embedded flag " + std::to_string(el.embedded) +
                                                       " for a value of " + std::to_string(bytes) + " bytes");
                if (el.embedded) {
                    // An embedded value takes the place of link and size, starting at byte 20. It
                    // has no block, so end_ does not move.
                    el.value.assign(e + 20, e + 20 + bytes);
                } else {
                    if (size != Align4(std::uint64_t(bytes))) Fault(what + ": block size not that of its value");
                    if (!Next(link, size, what)) return false;
                    el.value.assign(body_.data() + link, body_.data() + link + bytes);
                }
            } else if (el.elementType == 3) {
                const int bytes = PhysicalSize(el.physicalType);
                if (bytes == 0) Fault(what + ": unknown physical type");
                if (el.embedded) Fault(what + ": an embedded vector");
                if (!Next(link, size, what) || !Block(link, 4, what)) return false;
                el.count = U32(body_.data() + link);
                // Multiplied in 64 bits, because a count read from the file times 16 may exceed 32
                // bits.
                const std::uint64_t valueBytes = std::uint64_t(el.count) * std::uint64_t(bytes);
                if (size != Align4(4 + valueBytes)) Fault(what + ": block size not that of its values");
                if (!Block(link, 4 + valueBytes, what)) return false;
                el.value.assign(body_.data() + link + 4, body_.data() + link + 4 + valueBytes);
                // Bytes between the last value and the rounded size: text of 3 characters takes 4
                // + 3 = 7 bytes in a block of 8, leaving one to check.
                for (std::uint64_t k = 4 + valueBytes; k < size; ++k)
                    if (body_[link + k] != 0) Fault(what + ": padding not zero");
                // The count is tested first, since back() on an empty value is undefined.
                if (el.physicalType == 10 && (el.count == 0 || el.value.back() != 0)) Fault(what + ": text without its NUL");
            } else {
                Fault(what + ": element type " + std::to_string(el.elementType));
                // The layout of an unknown element type cannot be followed, so the walk of this
                // body ends here.
                return false;
            }
            // Added once complete, so an element whose walk failed is absent from the tree along
            // with its children.
            parent.children.push_back(std::move(el));
        }
        return true;
    }

    const std::vector<std::uint8_t>& body_;
    std::string where_;
    std::vector<std::string>& faults_;
    // End of the last block accepted by Next, and so the offset at which the following one should
    // start.
    std::uint32_t end_ = 0;
};

}  // namespace

bool Inflate(const std::uint8_t* data, std::uint32_t size, std::vector<std::uint8_t>& out) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    // zlib declares its input pointer without const by default, though inflate does not write
    // through it.
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = size;
    std::uint8_t buffer[65536];
    int r = Z_OK;
    while (r == Z_OK) {
        z.next_out = buffer;
        z.avail_out = sizeof buffer;
        // Input that ends too early makes inflate return Z_BUF_ERROR once it can make no progress,
        // which leaves the loop.
        r = inflate(&z, Z_NO_FLUSH);
        // Output is appended piece by piece, so on failure the caller keeps what was inflated up
        // to then.
        out.insert(out.end(), buffer, buffer + (sizeof buffer - z.avail_out));
        // Stops a stream that grows past 2 GiB by turning it into an error.
        if (out.size() > (std::size_t(1) << 31)) r = Z_DATA_ERROR;
    }
    // Z_STREAM_END means the stream was complete and its checksum matched; leftover input means
    // the stored size was larger than the stream.
    const bool ok = r == Z_STREAM_END && z.avail_in == 0;
    inflateEnd(&z);
    return ok;
}

namespace {

// ---- What each record must carry ------------------------------------------------------------

struct Shape {
    // Left implicit so that the tables below can be written as nested braces. A collection without
    // listed children expects an empty one.
    Shape(const char* t, int e, int p, std::vector<Shape> c = {}) : tag(t), element(e), physical(p), children(std::move(c)) {}
    const char* tag;
    int element;
    int physical;
    std::vector<Shape> children;  // one child marked `each`: any number of it
    bool each = false;
};

// The same values as Element::elementType, since CheckShape compares them directly.
constexpr int C = 1, S = 2, V = 3;
// Physical type codes; by PhysicalSize they take 4, 4, 8, 12, 16 and 1 bytes in this order.
constexpr int U4 = 32, B4 = 3, R8 = 41, TS = 50, G = 60, CH = 10;

Shape Each(Shape s) {
    s.each = true;
    return s;
}

const Shape& ContainerShape() {
    // The order of entries is part of the expectation, because CheckShape pairs them by position.
    static const Shape s{"root", C, 0,
                         {{"tagVersionInfo", V, U4}, {"tagCreation", S, TS}, {"tagLastSaved", S, TS},
                          {"tagTimesSaved", S, U4}, {"tagFileName", V, CH}, {"tagCompressionStyleID", S, U4},
                          {"tagCompressionAlgorithmID", S, U4}}};
    return s;
}

const Shape& DataSourceShape() {
    // Inner shapes are copied into the outer ones, so they have to be defined from the inside out.
    static const Shape series{"tagOneSeriesDefn", C, 0,
                              {{"tagValueTypeID", S, G}, {"tagQuantityCharacteristicID", S, G}, {"tagQuantityUnitsID", S, U4},
                               {"tagStorageMethodID", S, U4}, {"tagSeriesNominalQuantity", S, R8}}};
    static const Shape channel{"tagOneChannelDefn", C, 0,
                               {{"tagPhaseID", S, U4}, {"tagQuantityMeasuredID", S, U4}, {"tagQuantityTypeID", S, G},
                                {"tagChannelName", V, CH}, {"tagSeriesDefns", C, 0, {Each(series)}}}};
    static const Shape s{"root", C, 0,
                         {{"tagDataSourceTypeID", S, G}, {"tagVendorID", S, G}, {"tagEquipmentID", S, G},
                          {"tagNameDS", V, CH}, {"tagEffective", S, TS}, {"tagChannelDefns", C, 0, {Each(channel)}}}};
    return s;
}

const Shape& MonitorSettingsShape() {
    static const Shape setting{"tagOneChannelSetting", C, 0,
                               {{"tagChannelDefnIdx", S, U4}, {"tagTriggerTypeID", S, U4}, {"tagTriggerLow", S, R8},
                                {"tagTriggerHigh", S, R8}}};
    static const Shape s{"root", C, 0,
                         {{"tagEffective", S, TS}, {"tagTimeInstalled", S, TS}, {"tagUseCalibration", S, B4},
                          {"tagUseTransducer", S, B4}, {"tagNominalFrequency", S, R8},
                          {"tagChannelSettingsArray", C, 0, {Each(setting)}}}};
    return s;
}

const Shape& ObservationShape(bool triggered) {
    static const Shape series{"tagOneSeriesInstance", C, 0, {{"tagSeriesBaseQuantity", S, R8}, {"tagSeriesValues", V, R8}}};
    static const Shape instance{"tagOneChannelInst", C, 0,
                                {{"tagChannelDefnIdx", S, U4}, {"tagSeriesInstances", C, 0, {Each(series)}}}};
    static const Shape plain{"root", C, 0,
                             {{"tagObservationName", V, CH}, {"tagTimeCreate", S, TS}, {"tagTimeStart", S, TS},
                              {"tagTriggerMethodID", S, U4}, {"tagChannelInstances", C, 0, {Each(instance)}}}};
    static const Shape withTrigger{"root", C, 0,
                                   {{"tagObservationName", V, CH}, {"tagTimeCreate", S, TS}, {"tagTimeStart", S, TS},
                                    {"tagTriggerMethodID", S, U4}, {"tagTimeTriggered", S, TS},
                                    {"tagChannelTriggerIdx", V, U4}, {"tagChannelInstances", C, 0, {Each(instance)}}}};
    // The two shapes differ by the trigger time and the trigger channel list, which makes 7
    // entries instead of 5.
    return triggered ? withTrigger : plain;
}

void CheckShape(const Element& e, const Shape& shape, const std::string& where, std::vector<std::string>& faults) {
    const std::string at = where + "/" + shape.tag;
    // A wrong tag or type is noted and the comparison goes on, so a single walk can list several
    // differences. The path in the message uses the expected tags.
    if (e.tag != shape.tag) faults.push_back(at + ": found " + e.tag);
    if (e.elementType != shape.element || e.physicalType != shape.physical)
        faults.push_back(at + ": element " + std::to_string(e.elementType) + ", physical type " +
                         std::to_string(e.physicalType));
    if (shape.element != C) return;
    // One repeating child matches a list of any length, an empty one included; whether the length
    // is right is left to CheckAcross.
    if (shape.children.size() == 1 && shape.children[0].each) {
        for (const Element& child : e.children) CheckShape(child, shape.children[0], at, faults);
        return;
    }
    // With differing counts the positions no longer line up, so one fault stands for the whole
    // collection.
    if (e.children.size() != shape.children.size()) {
        faults.push_back(at + ": " + std::to_string(e.children.size()) + " entries, not " +
                         std::to_string(shape.children.size()));
        return;
    }
    for (std::size_t i = 0; i < e.children.size(); ++i) CheckShape(e.children[i], shape.children[i], at, faults);
}

std::size_t Count(const Element& root, const char* collection) {
    const Element* c = root.Child(collection);
    return c ? c->children.size() : 0;
}

// What ties the records together: one channel setting and one instance per definition, in order;
// as many series instances as definitions, of one point count per channel; the trigger.
void CheckAcross(const Walk& w, std::vector<std::string>& faults) {
    const Record* ds = w.Find("tagRecDataSource");
    const Record* ms = w.Find("tagRecMonitorSettings");
    const Record* obs = w.Find("tagRecObservation");
    // Anything absent here was already reported as a wrong record type or a shape mismatch, so the
    // check returns without a fault of its own.
    if (!ds || !ms || !obs) return;
    const Element* defns = ds->root.Child("tagChannelDefns");
    const Element* settings = ms->root.Child("tagChannelSettingsArray");
    const Element* instances = obs->root.Child("tagChannelInstances");
    if (!defns || !settings || !instances) return;
    const std::size_t n = defns->children.size();
    if (settings->children.size() != n || instances->children.size() != n)
        faults.push_back("channel counts differ between the records");
    // Limited to the shorter list, so entries present on both sides are still compared after a
    // count mismatch.
    for (std::size_t i = 0; i < std::min(n, settings->children.size()); ++i) {
        const Element* idx = settings->children[i].Child("tagChannelDefnIdx");
        // A missing index is tested separately, because its absence must not pass for channel 0.
        if (!idx || idx->UInt4() != i) faults.push_back("channel setting " + std::to_string(i) + " names another channel");
    }
    for (std::size_t i = 0; i < std::min(n, instances->children.size()); ++i) {
        const Element& inst = instances->children[i];
        const Element* idx = inst.Child("tagChannelDefnIdx");
        if (!idx || idx->UInt4() != i) faults.push_back("channel instance " + std::to_string(i) + " names another channel");
        const std::size_t series = Count(defns->children[i], "tagSeriesDefns");
        const Element* si = inst.Child("tagSeriesInstances");
        if (!si || si->children.size() != series)
            faults.push_back("channel " + std::to_string(i) + ": series instances differ from its definitions");
        if (!si) continue;
        // -1 means no series seen yet. The 64-bit type holds that as well as the full range of a
        // 32-bit count.
        std::int64_t points = -1;
        for (const Element& one : si->children) {
            const Element* values = one.Child("tagSeriesValues");
            if (!values) continue;
            if (points >= 0 && values->count != points)
                faults.push_back("channel " + std::to_string(i) + ": series of different point counts");
            points = values->count;
        }
    }
    const Element* method = obs->root.Child("tagTriggerMethodID");
    const Element* triggers = obs->root.Child("tagChannelTriggerIdx");
    // Method 1 goes with a list of trigger channels and method 0 with none.
    if (method && method->UInt4() != (triggers ? 1u : 0u)) faults.push_back("trigger method disagrees with the entries");
    if (triggers)
        for (std::uint32_t t : triggers->UInts())
            if (t >= n) faults.push_back("a trigger channel that is not there");
}

}  // namespace

// ---- Element values ---------------------------------------------------------------------------

const Element* Element::Child(const std::string& name) const {
    for (const Element& c : children)
        if (c.tag == name) return &c;
    return nullptr;
}
// Gives 0 for a value that is too short, so a caller that must tell this from a stored 0 has to
// look at the value's size.
std::uint32_t Element::UInt4() const { return value.size() >= 4 ? U32(value.data()) : 0; }
double Element::Real8() const {
    double d = 0;
    // Copied byte for byte, which relies on the host storing doubles as the file does,
    // little-endian.
    if (value.size() >= 8) std::memcpy(&d, value.data(), 8);
    return d;
}
GuidBytes Element::Guid() const {
    GuidBytes g{};
    if (value.size() >= 16) std::memcpy(g.data(), value.data(), 16);
    return g;
}
std::uint32_t Element::Day() const { return UInt4(); }
double Element::Seconds() const {
    double d = 0;
    // A timestamp is 12 bytes: the day number in the first 4, then the seconds as a double, hence
    // the offset of 4.
    if (value.size() >= 12) std::memcpy(&d, value.data() + 4, 8);
    return d;
}
std::string Element::Text() const {
    std::string t(value.begin(), value.end());
    // Drops a single NUL from the end; others stay in the text.
    if (!t.empty() && t.back() == '\0') t.pop_back();
    return t;
}
std::vector<double> Element::Reals() const {
    // Whole doubles only: 20 bytes give 2, and the remaining 4 are ignored.
    std::vector<double> v(value.size() / 8);
    if (!v.empty()) std::memcpy(v.data(), value.data(), v.size() * 8);
    return v;
}
std::vector<std::uint32_t> Element::UInts() const {
    std::vector<std::uint32_t> v;
    for (std::size_t k = 0; k + 4 <= value.size(); k += 4) v.push_back(U32(value.data() + k));
    return v;
}

std::string Walk::Faults() const {
    std::string all;
    for (const std::string& f : faults) all += f + "\n";
    return all;
}

const Record* Walk::Find(const std::string& type) const {
    for (const Record& r : records)
        if (r.type == type) return &r;
    return nullptr;
}

GuidBytes DictionaryGuid(const std::string& name) {
    auto it = Dict().byName.find(name);
    return it == Dict().byName.end() ? GuidBytes{} : it->second;
}

Walk WalkPQDIFBytes(const std::vector<std::uint8_t>& file) {
    Walk w;
    // The record types by position; the shape checks at the end index the records in this same
    // order.
    const char* order[4] = {"tagContainer", "tagRecDataSource", "tagRecMonitorSettings", "tagRecObservation"};
    GuidBytes signature{};
    ParseGuid("{4A111440-E49F-11CF-9900-505144494600}", signature);
    std::uint64_t position = 0;
    for (int r = 0; r < 4; ++r) {
        const std::string where = std::string("record ") + std::to_string(r);
        // A header takes 64 bytes. Returning here leaves fewer than four records, so the shape
        // checks, which index four, are skipped.
        if (position + 64 > file.size()) {
            w.faults.push_back(where + ": no header at " + std::to_string(position));
            return w;
        }
        const std::uint8_t* h = file.data() + position;
        Record rec;
        rec.position = std::uint32_t(position);
        rec.type = Dict().TagName(GuidAt(h + 16));
        rec.bodySize = U32(h + 36);
        rec.nextLink = U32(h + 40);
        rec.checksum = U32(h + 44);
        if (GuidAt(h) != signature) w.faults.push_back(where + ": signature");
        if (rec.type != order[r]) w.faults.push_back(where + ": type " + rec.type + ", not " + order[r]);
        if (U32(h + 32) != 64) w.faults.push_back(where + ": header size");
        for (int k = 48; k < 64; ++k)
            if (h[k] != 0) w.faults.push_back(where + ": reserved header bytes not 0");
        // The next record is found from the body size, not from the link: a body of 200 bytes at
        // position 0 ends at 264, which is both the expected link and the next position. A wrong
        // link is thus reported without losing the way.
        const std::uint64_t end = position + 64 + rec.bodySize;
        if (end > file.size()) {
            w.faults.push_back(where + ": body runs past the file");
            return w;
        }
        const bool last = r == 3;
        if (rec.nextLink != (last ? 0 : end)) w.faults.push_back(where + ": next link " + std::to_string(rec.nextLink));
        std::vector<std::uint8_t> body;
        // The container is stored plain, since it is the record that announces the compression of
        // the others.
        if (r == 0) {
            body.assign(file.data() + position + 64, file.data() + end);
            if (rec.checksum != 0) w.faults.push_back(where + ": the container's checksum is not 0");
        } else {
            // A failed inflate does not end the walk; checksum and block faults of the partial
            // body may follow from it.
            if (!Inflate(file.data() + position + 64, rec.bodySize, body))
                w.faults.push_back(where + ": the body is not one zlib stream of exactly its size");
            // Taken over the inflated bytes, whereas bodySize counts the stored ones.
            const std::uint32_t crc = std::uint32_t(crc32(crc32(0, Z_NULL, 0), body.data(), uInt(body.size())));
            if (rec.checksum != crc) w.faults.push_back(where + ": checksum is not the CRC-32 of the body");
        }
        // The result is not needed: faults are in the list already, and a partly read tree is
        // still kept and compared.
        BodyReader(body, where + " (" + rec.type + ")", w.faults).Root(rec.root);
        w.records.push_back(std::move(rec));
        position = end;
    }
    if (position != file.size()) w.faults.push_back("bytes after the last record");

    CheckShape(w.records[0].root, ContainerShape(), "container", w.faults);
    CheckShape(w.records[1].root, DataSourceShape(), "data source", w.faults);
    CheckShape(w.records[2].root, MonitorSettingsShape(), "monitor settings", w.faults);
    // The entry count picks the shape, so 6 entries are compared with the plain one and reported
    // as "6 entries, not 5".
    CheckShape(w.records[3].root, ObservationShape(w.records[3].root.children.size() == 7), "observation", w.faults);
    const Element* style = w.records[0].root.Child("tagCompressionStyleID");
    const Element* algorithm = w.records[0].root.Child("tagCompressionAlgorithmID");
    if (!style || style->UInt4() != 2 || !algorithm || algorithm->UInt4() != 1)
        w.faults.push_back("the container does not announce zlib per record");
    const Element* version = w.records[0].root.Child("tagVersionInfo");
    // Compares length as well as values, so a shorter or longer vector is a fault too.
    if (!version || version->UInts() != std::vector<std::uint32_t>{1, 5, 1, 5}) w.faults.push_back("version info");
    CheckAcross(w, w.faults);
    return w;
}

Walk WalkPQDIFFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that does not open comes back as a fault with no records, so Find gives null on such
    // a walk.
    if (!in) {
        Walk w;
        w.faults.push_back("cannot open " + path);
        return w;
    }
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return WalkPQDIFBytes(bytes);
}

}  // namespace pqdif_walk

// Element trees for the PQDIF tests: made from the byte builder's nodes, shown as text to
// compare, and written to a stream as a file through the library.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/PQDIFByteBuilder.h"
#include "pqdif/CPQDIF_E_Collection.h"
#include "pqdif/CPQDIF_E_Scalar.h"
#include "pqdif/CPQDIF_E_Vector.h"
#include "pqdif/CPQDIF_R_General.h"
#include "pqdif/CPQDIF_SP_Nothing.h"
#include "pqdif/CPQDIF_StreamIO.h"
#include "pqdif/CPQDIF_TagDictionary.h"

namespace pqdif_trees {

// A tag whose first byte is n, so that tags sort by n.
inline PQDIFGuid Tag(int n) {
    PQDIFGuid g;
    g.bytes[0] = std::uint8_t(n);
    return g;
}

inline std::unique_ptr<CPQDIF_Element> ToElement(const pqdif_bytes::Node& node) {
    using pqdif_bytes::Node;
    switch (node.kind) {
    case Node::kCollection: {
        auto c = std::make_unique<CPQDIF_E_Collection>(node.tag);
        for (const Node& child : node.children) c->Add(ToElement(child));
        return c;
    }
    case Node::kScalar: {
        auto s = std::make_unique<CPQDIF_E_Scalar>(node.tag);
        s->SetValue(std::uint32_t(node.physicalType), node.value.data(), node.value.size());
        return s;
    }
    case Node::kVector: {
        auto v = std::make_unique<CPQDIF_E_Vector>(node.tag, std::uint32_t(node.physicalType));
        v->SetCount(node.count);
        if (!node.value.empty()) std::memcpy(v->GetBuffer(), node.value.data(), node.value.size());
        return v;
    }
    }
    return nullptr;
}

inline std::unique_ptr<CPQDIF_E_Collection> ToTree(const pqdif_bytes::Node& root) {
    return std::unique_ptr<CPQDIF_E_Collection>(static_cast<CPQDIF_E_Collection*>(ToElement(root).release()));
}

namespace detail {

inline std::string TagText(const PQDIFGuid& tag) {
    const char* name = g_TagDictionary.GetTagName(tag);
    if (std::strcmp(name, "< Unrecognized >") != 0) return name;
    return std::to_string(tag.bytes[0]);
}

inline std::string ValueText(std::uint32_t type, const std::uint8_t* value) {
    double number = 0;
    const bool hex = type == ID_PHYS_TYPE_GUID || type == ID_PHYS_TYPE_COMPLEX8 || type == ID_PHYS_TYPE_COMPLEX16;
    if (!hex && CPQDIF_Element::ValueToDouble(type, value, number)) {
        char text[32];
        std::snprintf(text, sizeof text, "%.17g", number);
        return text;
    }
    std::string out;
    for (int i = 0; i < GetPhysicalTypeSize(type); ++i) {
        char text[3];
        std::snprintf(text, sizeof text, "%02x", value[i]);
        out += text;
    }
    return out;
}

}  // namespace detail

// Children in order, blank-separated: "tag:c(...)", "tag:s<type>=<value>",
// "tag:v<type>[<values>]" (CHAR1 vectors as their text in quotes).
inline std::string Dump(const CPQDIF_E_Collection& collection) {
    std::string out;
    for (int i = 0; i < collection.GetCount(); ++i) {
        const CPQDIF_Element* e = collection.GetAt(i);
        if (i > 0) out += ' ';
        out += detail::TagText(e->GetTag()) + ':';
        if (const auto* c = dynamic_cast<const CPQDIF_E_Collection*>(e)) {
            out += "c(" + Dump(*c) + ")";
        } else if (const auto* s = dynamic_cast<const CPQDIF_E_Scalar*>(e)) {
            std::uint32_t type = 0;
            PQDIFValueBytes value{};
            s->GetValue(type, value);
            out += "s" + std::to_string(type) + "=" + detail::ValueText(type, value.data());
        } else if (const auto* v = dynamic_cast<const CPQDIF_E_Vector*>(e)) {
            out += "v" + std::to_string(v->GetPhysicalType());
            std::string text;
            if (v->GetPhysicalType() == ID_PHYS_TYPE_CHAR1 && v->GetString(text)) {
                out += "\"" + text + "\"";
                continue;
            }
            out += "[";
            for (int k = 0; k < v->GetCount(); ++k)
                out += (k ? "," : "") + detail::ValueText(v->GetPhysicalType(), v->GetValuePtr(k));
            out += "]";
        }
    }
    return out;
}

// The records one behind the other from the stream's start, each header's next link at the
// following record and the last's 0. The first body goes through a copying processor, the
// others through the one given; headers always copy.
inline bool WriteFile(CPQDIF_StreamIO& stream, const std::vector<CPQDIF_R_General*>& records,
                      CPQDIF_StreamProcessor& bodies) {
    CPQDIF_SP_Nothing copy;
    std::uint32_t at = 0;
    bool ok = true;
    for (std::size_t i = 0; ok && i < records.size(); ++i) {
        CPQDIF_R_General& r = *records[i];
        r.SetPosition(at);
        stream.SetProcessor(i == 0 ? static_cast<CPQDIF_StreamProcessor*>(&copy) : &bodies);
        ok = r.WriteBody(stream);
        std::int32_t next = 0;
        r.GetNextLink(next);
        if (i + 1 == records.size()) r.SetNextLink(0);
        stream.SetProcessor(&copy);
        ok = ok && r.WriteHeader(stream);
        at = std::uint32_t(next);
    }
    stream.SetProcessor(nullptr);
    return ok;
}

// A record of the type holding the tree.
inline std::unique_ptr<CPQDIF_R_General> RecordOf(const PQDIFGuid& type, const pqdif_bytes::Node& root) {
    auto r = std::make_unique<CPQDIF_R_General>();
    r->SetTypeTag(type);
    r->SetCollection(ToTree(root));
    return r;
}

}  // namespace pqdif_trees

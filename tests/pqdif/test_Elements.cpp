/*
 * Exercises the elements of a PQDIF record in memory: scalars and vectors of typed bytes,
 * collections that sort their children by tag, and two containers, a byte buffer and a pointer
 * array. Small helpers turn numbers into value bytes or ready scalars. One table of values and
 * expected results drives the conversions to double and to a variant as well as the bulk read, so
 * a new type needs a row there and a case in the variant test's switch. Some bytes are spelled low
 * byte first and others copied from host numbers, so the expectations agree on a little-endian
 * host.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "RecordStub.h"
#include "pqdif/CPQDIF_ByteBuffer.h"
#include "pqdif/CPQDIF_E_Collection.h"
#include "pqdif/CPQDIF_E_Scalar.h"
#include "pqdif/CPQDIF_E_Vector.h"
#include "pqdif/CPQDIF_PtrArray.h"
#include "pqdif/CPQDIF_TagDictionary.h"
#include "pqdif/PQDIFIdentifiers.h"
#include "pqdif/PQDIFTimeStamp.h"

namespace {

// The parse result is dereferenced at once, so the text must be a well-formed GUID with its
// braces.
PQDIFGuid Tag(const char* text) { return *PQDIFGuid::FromText(text); }

// The first group of a GUID is stored low byte first: 00000100 becomes 00 01 00 00 and 00000001
// becomes 01 00 00 00. Sorting by bytes therefore gives low, mid, high, whereas sorting by text
// would put mid before low.
const PQDIFGuid kLow = Tag("{00000100-0000-0000-0000-000000000000}");  // first byte 00
const PQDIFGuid kMid = Tag("{00000001-0000-0000-0000-000000000000}");  // first byte 01
const PQDIFGuid kHigh = Tag("{000000FF-0000-0000-0000-000000000000}");

// The caller gets ownership, ready to be moved into a collection. The four bytes are in the host's
// order.
std::unique_ptr<CPQDIF_E_Scalar> UInt4Scalar(const PQDIFGuid& tag, std::uint32_t v) {
    auto s = std::make_unique<CPQDIF_E_Scalar>(tag);
    std::uint8_t bytes[4];
    std::memcpy(bytes, &v, 4);
    s->SetValue(ID_PHYS_TYPE_UNS_INTEGER4, bytes, sizeof bytes);
    return s;
}

// A null element, an element that is no scalar and a scalar of another type all give 0xDEADBEEF,
// which no test stores. A wrong child thus fails a comparison instead of crashing the test.
std::uint32_t UInt4Of(const CPQDIF_Element* e) {
    std::uint32_t v = 0;
    const auto* s = dynamic_cast<const CPQDIF_E_Scalar*>(e);
    return s && s->GetUInt4(v) ? v : 0xDEADBEEF;
}

// Bytes beyond the list stay zero, which lets tests compare whole arrays. The index is not
// checked, so the list must fit the array; the longest one here has 16 entries.
PQDIFValueBytes Bytes(std::initializer_list<int> list) {
    PQDIFValueBytes b{};
    std::size_t i = 0;
    for (int v : list) b[i++] = std::uint8_t(v);
    return b;
}

// The argument's type decides how many bytes are filled: 1.5f fills four and -2.25 fills eight. T
// must be trivially copyable and no larger than the array.
template <typename T>
PQDIFValueBytes BytesOf(T v) {
    PQDIFValueBytes b{};
    std::memcpy(b.data(), &v, sizeof v);
    return b;
}

// A COMPLEX16 value: the real part in bytes 0 to 7, the imaginary part in bytes 8 to 15.
PQDIFValueBytes Pair(double re, double im) {
    PQDIFValueBytes b{};
    std::memcpy(b.data(), &re, 8);
    std::memcpy(b.data() + 8, &im, 8);
    return b;
}

// The COMPLEX8 counterpart, with the parts at offsets 0 and 4.
PQDIFValueBytes PairF(float re, float im) {
    PQDIFValueBytes b{};
    std::memcpy(b.data(), &re, 4);
    std::memcpy(b.data() + 4, &im, 4);
    return b;
}

// ToBytes lays out the stamp, so the table does not repeat the byte layout of a time stamp.
PQDIFValueBytes Stamp(std::uint32_t day, double seconds) {
    PQDIFValueBytes b{};
    PQDIFTimeStamp t;
    t.day = day;
    t.seconds = seconds;
    t.ToBytes(b.data());
    return b;
}

// The children go in as mid 1, high 2, low 3, mid 4 and come out as 3, 1, 4, 2. The second child
// of an equal tag goes behind the first, and Find relies on that order when it returns the first.
TEST(CollectionTest, ChildrenSortByTagBytesAndKeepTheirOrderOfAddition) {
    CPQDIF_E_Collection c;
    EXPECT_EQ(c.GetElementType(), ID_ELEMENT_TYPE_COLLECTION);
    EXPECT_EQ(c.Find(kMid), nullptr);  // empty
    c.Add(UInt4Scalar(kMid, 1));
    c.Add(UInt4Scalar(kHigh, 2));
    c.Add(UInt4Scalar(kLow, 3));
    c.Add(UInt4Scalar(kMid, 4));
    ASSERT_EQ(c.GetCount(), 4);
    // {00000100-...} sorts before {00000001-...}: bytes, not text.
    EXPECT_EQ(UInt4Of(c.GetAt(0)), 3u);
    EXPECT_EQ(UInt4Of(c.GetAt(1)), 1u);
    EXPECT_EQ(UInt4Of(c.GetAt(2)), 4u);
    EXPECT_EQ(UInt4Of(c.GetAt(3)), 2u);
    EXPECT_EQ(c.GetAt(-1), nullptr);
    EXPECT_EQ(c.GetAt(4), nullptr);
    EXPECT_EQ(UInt4Of(c.Find(kMid)), 1u);  // the first of equal tags
    // A tag behind all children makes the search run off the end. The tag 00000002 below falls
    // between mid and high instead, so there the search meets a child of another tag and must
    // still give null.
    PQDIFGuid afterAll;
    afterAll.bytes.fill(0xFF);
    EXPECT_EQ(c.Find(afterAll), nullptr);
    EXPECT_EQ(c.Find(Tag("{00000002-0000-0000-0000-000000000000}")), nullptr);

    // Replace deletes the first of the tag and leaves the second.
    CPQDIF_Element* second = c.GetAt(2);
    c.Replace(UInt4Scalar(kMid, 5));
    ASSERT_EQ(c.GetCount(), 4);
    EXPECT_EQ(UInt4Of(c.GetAt(1)), 5u);
    // Comparing pointers rather than values shows that the second child is the same object as
    // before, so a pointer to a sibling stays good across a Replace.
    EXPECT_EQ(c.GetAt(2), second);
    // With no child of the tag, Replace adds.
    const PQDIFGuid fresh = Tag("{00000002-0000-0000-0000-000000000000}");
    c.Replace(UInt4Scalar(fresh, 6));
    EXPECT_EQ(c.GetCount(), 5);
    EXPECT_EQ(UInt4Of(c.Find(fresh)), 6u);
}

// Two children share the tag mid, the vector ahead of the scalar, so a search by type has to step
// past the first match of the tag.
TEST(CollectionTest, FindByElementTypeWalksTheRunOfEqualTags) {
    CPQDIF_E_Collection c;
    auto vector = std::make_unique<CPQDIF_E_Vector>(kMid, ID_PHYS_TYPE_UNS_INTEGER4);
    vector->SetCount(1);
    // Add takes ownership and returns the bare pointer, which is good for as long as the
    // collection keeps the child.
    CPQDIF_Element* v = c.Add(std::move(vector));
    CPQDIF_Element* s = c.Add(UInt4Scalar(kMid, 7));
    c.Add(std::make_unique<CPQDIF_E_Collection>(kHigh));

    // An element type of -1 accepts any type and so gives the first child of the tag.
    EXPECT_EQ(c.Find(kMid, -1), v);
    EXPECT_EQ(c.Find(kMid, ID_ELEMENT_TYPE_SCALAR), s);
    EXPECT_EQ(c.Find(kMid, ID_ELEMENT_TYPE_COLLECTION), nullptr);  // the walk stops at another tag
    EXPECT_EQ(FindScalar(&c, kMid), s);
    EXPECT_EQ(FindVector(&c, kMid), v);
    EXPECT_EQ(FindCollection(&c, kMid), nullptr);
    EXPECT_NE(FindCollection(&c, kHigh), nullptr);
    // The free helpers accept a null collection, so their calls can be chained without a check in
    // between.
    EXPECT_EQ(FindScalar(nullptr, kMid), nullptr);

    // The collection's GetUInt4 takes the first child of the tag, here the vector; the free
    // helper looks for a scalar.
    std::uint32_t value = 0;
    EXPECT_FALSE(c.GetUInt4(kMid, value));
    PQDIFValueBytes bytes{};
    EXPECT_TRUE(GetScalarValueOfType(&c, kMid, ID_PHYS_TYPE_UNS_INTEGER4, bytes));
    EXPECT_EQ(bytes[0], 7);
    // Cleared so that the 7 found below must come from the failing call. A caller must go by the
    // returned flag, not by whether the bytes changed.
    bytes = {};
    EXPECT_FALSE(GetScalarValueOfType(&c, kMid, ID_PHYS_TYPE_REAL8, bytes));
    EXPECT_EQ(bytes[0], 7);  // copied out all the same
    EXPECT_FALSE(GetScalarValueOfType(nullptr, kMid, ID_PHYS_TYPE_UNS_INTEGER4, bytes));
    EXPECT_FALSE(GetScalarValueOfType(&c, kLow, ID_PHYS_TYPE_UNS_INTEGER4, bytes));
}

// The last argument of the Add helpers chooses between adding another child of the tag (false) and
// replacing the first one (true).
TEST(CollectionTest, HelpersAddTextsArraysAndTimestamps) {
    CPQDIF_E_Collection c;
    c.AddString(tagChannelName, "Va", false);
    c.AddString(tagChannelName, nullptr, false);  // nothing for a missing text
    EXPECT_EQ(c.GetCount(), 1);
    c.AddString(tagChannelName, "Vb", false);
    c.AddString(tagChannelName, "Vc", true);  // replaces "Va"
    ASSERT_EQ(c.GetCount(), 2);
    std::string text;
    ASSERT_TRUE(FindVector(&c, tagChannelName)->GetString(text));
    EXPECT_EQ(text, "Vc");
    EXPECT_EQ(c.GetAt(0)->GetPhysicalType(), ID_PHYS_TYPE_CHAR1);

    // The last value has all 32 bits set, so a signed or narrower copy on the way would show.
    const std::uint32_t values[3] = {1, 2, 0xFFFFFFFF};
    c.AddUInt4Array(tagChannelTriggerIdx, values, 3, false);
    c.AddUInt4Array(tagSeriesValues, nullptr, 2, false);  // nothing for missing values
    c.AddUInt4Array(tagSeriesValues, values, -1, false);  // nor for a negative count
    EXPECT_EQ(FindVector(&c, tagSeriesValues), nullptr);
    std::uint32_t out[4] = {};
    // The array has room for four, but the result is the number of values copied, three.
    EXPECT_EQ(FindVector(&c, tagChannelTriggerIdx)->GetUInt4Array(out, 4), 3);
    EXPECT_EQ(out[2], 0xFFFFFFFFu);

    c.AddTimestamp(tagTimeStart, 50569, 45296.25, false);
    c.AddTimestamp(tagTimeStart, 1, 2.0, true);
    PQDIFTimeStamp t;
    ASSERT_TRUE(FindScalar(&c, tagTimeStart)->GetTimestamp(t));
    EXPECT_EQ(t.day, 1u);
    EXPECT_EQ(t.seconds, 2.0);
    // Two channel names, the trigger indexes and one time stamp. The missing text and the two
    // refused arrays left no child, and the second time stamp took the place of the first.
    EXPECT_EQ(c.GetCount(), 4);

    c.Add(UInt4Scalar(tagTimesSaved, 42));
    std::uint32_t saved = 0;
    EXPECT_TRUE(c.GetUInt4(tagTimesSaved, saved));
    EXPECT_EQ(saved, 42u);
    EXPECT_FALSE(c.GetUInt4(tagTimeStart, saved));  // a timestamp, not UNS_INTEGER4
    EXPECT_FALSE(c.GetUInt4(tagTitle, saved));
}

// The record stub counts the marks it receives. The tree is built without an owner first and then
// handed over, so both ways of getting an owner are covered: through SetCollection for a finished
// tree and through Add for a late child.
TEST(ElementTest, ChangesMarkTheOwnerAndOwnersFollowTheTree) {
    RecordStub record;
    auto root = std::make_unique<CPQDIF_E_Collection>(tagRecObservation);
    auto* child = static_cast<CPQDIF_E_Collection*>(root->Add(std::make_unique<CPQDIF_E_Collection>(tagChannelInstances)));
    CPQDIF_Element* grandchild = child->Add(UInt4Scalar(tagChannelDefnIdx, 1));
    EXPECT_EQ(grandchild->GetOwner(), nullptr);
    // Only the pointer to the root moves, so child and grandchild still point to live elements
    // afterwards.
    record.SetCollection(std::move(root));
    EXPECT_EQ(record.GetCollection()->GetOwner(), &record);
    EXPECT_EQ(child->GetOwner(), &record);
    EXPECT_EQ(grandchild->GetOwner(), &record);
    // Handing over a tree is no change to the record's content and must not mark it.
    EXPECT_EQ(record.marks, 0);

    CPQDIF_Element* added = child->Add(UInt4Scalar(tagChannelDefnIdx, 2));
    EXPECT_EQ(added->GetOwner(), &record);
    EXPECT_EQ(record.marks, 1);
    // This deletes the first child of the tag, so grandchild must not be used from here on.
    // Deletion and addition together count as one mark.
    child->Replace(UInt4Scalar(tagChannelDefnIdx, 3));
    EXPECT_EQ(record.marks, 2);

    auto* scalar = static_cast<CPQDIF_E_Scalar*>(child->GetAt(0));
    const std::uint8_t one = 1;
    scalar->SetValue(ID_PHYS_TYPE_BOOLEAN1, &one, 1);
    EXPECT_EQ(record.marks, 3);
    scalar->SetPhysicalType(ID_PHYS_TYPE_BOOLEAN1);  // the base marks even for the same type
    EXPECT_EQ(record.marks, 4);

    // A vector's type change keeps its count; the same type again changes and marks nothing.
    auto* vector = static_cast<CPQDIF_E_Vector*>(child->Add(std::make_unique<CPQDIF_E_Vector>(tagSeriesValues)));
    const std::uint32_t values[3] = {7, 8, 9};
    ASSERT_TRUE(vector->SetUInt4Array(values, 3));
    // Taken here because adding the vector and filling it have marked the record too, a number
    // this test leaves open.
    const int marks = record.marks;
    vector->SetPhysicalType(ID_PHYS_TYPE_REAL8);
    EXPECT_EQ(vector->GetCount(), 3);
    EXPECT_EQ(vector->GetValueSize(), 8);  // 24 bytes
    // Three UNS_INTEGER4 values took 12 bytes. The third REAL8 value lies at bytes 16 to 23, so
    // the change of type must have enlarged the buffer.
    EXPECT_NE(vector->GetValuePtr(2), nullptr);
    EXPECT_EQ(record.marks, marks + 1);
    vector->SetPhysicalType(ID_PHYS_TYPE_REAL8);
    EXPECT_EQ(record.marks, marks + 1);
    EXPECT_EQ(vector->GetCount(), 3);
}

// One scalar goes through all the steps, so each refused SetValue can be checked against the value
// that was set before it.
TEST(ScalarTest, ValuesTakeTheirTypesSize) {
    CPQDIF_E_Scalar s;
    EXPECT_EQ(s.GetElementType(), ID_ELEMENT_TYPE_SCALAR);
    std::uint32_t type = 99;
    PQDIFValueBytes value{};
    EXPECT_FALSE(s.GetValue(type, value));  // nothing set yet

    const PQDIFValueBytes bytes = Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    // An unknown type takes one byte and succeeds.
    ASSERT_TRUE(s.SetValue(99, bytes.data(), 1));
    ASSERT_TRUE(s.GetValue(type, value));
    EXPECT_EQ(type, 99u);
    // The whole array is compared: a second byte taken from the source would show up as 2.
    EXPECT_EQ(value, Bytes({1}));

    // Fewer bytes than the type's size are refused and change nothing (an embedded entry holds 8).
    EXPECT_FALSE(s.SetValue(ID_PHYS_TYPE_GUID, bytes.data(), 8));
    // Eleven bytes are one short of a 4-byte day and 8-byte seconds.
    EXPECT_FALSE(s.SetValue(ID_PHYS_TYPE_TIMESTAMPPQDIF, bytes.data(), 11));
    EXPECT_FALSE(s.SetValue(ID_PHYS_TYPE_REAL4, nullptr, 4));
    ASSERT_TRUE(s.GetValue(type, value));
    EXPECT_EQ(type, 99u);
    EXPECT_EQ(value, Bytes({1}));

    ASSERT_TRUE(s.SetValue(ID_PHYS_TYPE_GUID, bytes.data(), 16));
    PQDIFGuid guid;
    ASSERT_TRUE(s.GetGuid(guid));
    EXPECT_EQ(guid.bytes[15], 16);
    std::uint32_t u = 0;
    bool flag = false;
    double d = 0;
    PQDIFTimeStamp t;
    // The typed getters do not convert. While the scalar holds a GUID, each of these four refuses.
    EXPECT_FALSE(s.GetUInt4(u));
    EXPECT_FALSE(s.GetBool(flag));
    EXPECT_FALSE(s.GetReal8(d));
    EXPECT_FALSE(s.GetTimestamp(t));

    // The low byte of 0x100 is zero, so a getter that looked at one byte alone would answer false.
    const PQDIFValueBytes four = BytesOf<std::uint32_t>(0x100);
    ASSERT_TRUE(s.SetValue(ID_PHYS_TYPE_BOOLEAN4, four.data(), 4));
    EXPECT_TRUE(s.GetBool(flag));
    EXPECT_TRUE(flag);  // any of the 32 bits
    PQDIFVariant v;
    ASSERT_TRUE(s.GetVariant(v));
    EXPECT_EQ(v.type, PQDIFVariantType::Bool);
    // The variant keeps the number as stored and does not reduce it to 1 or -1.
    EXPECT_EQ(v.boolValue, 0x100);

    s.SetTimestamp(50569, -3.5);  // held as given
    ASSERT_TRUE(s.GetTimestamp(t));
    EXPECT_EQ(t.day, 50569u);
    EXPECT_EQ(t.seconds, -3.5);
    EXPECT_EQ(s.GetPhysicalType(), ID_PHYS_TYPE_TIMESTAMPPQDIF);
}

// Valid indexes run from 0 to the count minus one. Setting a value outside them fails and does not
// lengthen the vector; SetCount and SetUInt4Array are what change the count here.
TEST(VectorTest, CountsAndValueAccess) {
    CPQDIF_E_Vector v(tagSeriesValues, ID_PHYS_TYPE_REAL8);
    EXPECT_EQ(v.GetElementType(), ID_ELEMENT_TYPE_VECTOR);
    EXPECT_EQ(v.GetBuffer(), nullptr);
    EXPECT_EQ(v.GetValuePtr(0), nullptr);
    EXPECT_FALSE(v.SetCount(-1));
    ASSERT_TRUE(v.SetCount(2));
    EXPECT_EQ(v.GetCount(), 2);
    EXPECT_TRUE(v.SetReal8(1, 2.5));
    EXPECT_FALSE(v.SetReal8(2, 9.0));  // the index equal to the count has no value
    EXPECT_FALSE(v.SetReal8(-1, 9.0));
    EXPECT_EQ(v.GetCount(), 2);
    double d = 0;
    EXPECT_TRUE(v.GetReal8(1, d));
    EXPECT_EQ(d, 2.5);
    EXPECT_FALSE(v.GetReal8(2, d));
    EXPECT_TRUE(v.GetValueAsDouble(1, d));
    EXPECT_EQ(d, 2.5);
    EXPECT_FALSE(v.GetValueAsDouble(2, d));
    std::uint8_t raw[8];
    EXPECT_TRUE(v.GetValueRaw(1, raw));
    EXPECT_FALSE(v.GetValueRaw(1, nullptr));
    EXPECT_EQ(std::memcmp(raw, v.GetValuePtr(1), 8), 0);
    // Value i starts at i times the value size, here byte 8.
    EXPECT_EQ(v.GetValuePtr(1), v.GetBuffer() + 8);

    std::uint32_t out[2];
    EXPECT_EQ(v.GetUInt4Array(out, 2), 0);  // not UNS_INTEGER4
    const std::uint32_t values[3] = {4, 5, 6};
    // This replaces type and count together: two REAL8 values become three of UNS_INTEGER4, after
    // which GetReal8 refuses index 0.
    ASSERT_TRUE(v.SetUInt4Array(values, 3));
    EXPECT_EQ(v.GetPhysicalType(), ID_PHYS_TYPE_UNS_INTEGER4);
    EXPECT_EQ(v.GetCount(), 3);
    // The lesser of the room given and the count: room for two, three values held, two copied.
    EXPECT_EQ(v.GetUInt4Array(out, 2), 2);
    EXPECT_EQ(out[1], 5u);
    EXPECT_FALSE(v.GetReal8(0, d));
    EXPECT_FALSE(v.SetUInt4Array(values, -1));
    EXPECT_EQ(v.GetCount(), 3);
    ASSERT_TRUE(v.SetCount(0));
    EXPECT_EQ(v.GetCount(), 0);
    EXPECT_EQ(v.GetValuePtr(0), nullptr);
}

// SetString stores one unit per byte and a terminator that the count includes, so "abc" gives a
// count of 4 in CHAR1 and CHAR2 alike. An accented byte stays one unit; nothing is decoded.
TEST(VectorTest, TextVectors) {
    struct Case {
        std::uint32_t type;
        std::string text;
        int count;
        std::string back;
    };
    const Case cases[] = {
        {ID_PHYS_TYPE_CHAR1, "abc", 4, "abc"},
        {ID_PHYS_TYPE_CHAR1, "", 1, ""},
        {ID_PHYS_TYPE_CHAR2, "abc", 4, "abc"},
        {ID_PHYS_TYPE_CHAR2, "caf\xE9", 5, "caf\xE9"},
        {ID_PHYS_TYPE_CHAR2, "", 1, ""},
    };
    for (const Case& c : cases) {
        CPQDIF_E_Vector v({}, c.type);
        ASSERT_TRUE(v.SetString(c.text)) << c.text;
        EXPECT_EQ(v.GetCount(), c.count) << c.text;
        std::string back;
        ASSERT_TRUE(v.GetString(back));
        EXPECT_EQ(back, c.back);
        double last = -1;
        // The last unit is read as a number to show that the terminator is really stored and not
        // just counted.
        ASSERT_TRUE(v.GetValueAsDouble(c.count - 1, last));
        EXPECT_EQ(last, 0.0) << c.text;  // a NUL last
    }

    // A CHAR2 unit holds the byte's value: 0xE9 is 0x00E9, not 0xFFE9.
    CPQDIF_E_Vector wide({}, ID_PHYS_TYPE_CHAR2);
    wide.SetString("\xE9");
    EXPECT_EQ(wide.GetValuePtr(0)[0], 0xE9);
    EXPECT_EQ(wide.GetValuePtr(0)[1], 0x00);

    // CHAR1 without a NUL reads to its end; CHAR2 always takes the last unit for the terminator.
    CPQDIF_E_Vector narrow({}, ID_PHYS_TYPE_CHAR1);
    ASSERT_TRUE(narrow.SetCount(3));
    std::memcpy(narrow.GetBuffer(), "xyz", 3);
    std::string text;
    narrow.GetString(text);
    EXPECT_EQ(text, "xyz");
    // With a NUL inside, reading CHAR1 stops there and the z is lost.
    std::memcpy(narrow.GetBuffer(), "x\0z", 3);
    narrow.GetString(text);
    EXPECT_EQ(text, "x");
    CPQDIF_E_Vector units({}, ID_PHYS_TYPE_CHAR2);
    ASSERT_TRUE(units.SetCount(2));
    // Units are two bytes wide, so bytes 0 and 2 are the low bytes of the two units. The q is
    // dropped as the terminator although it is not NUL.
    units.GetBuffer()[0] = 'p';
    units.GetBuffer()[2] = 'q';
    text.clear();
    units.GetString(text);
    EXPECT_EQ(text, "p");

    CPQDIF_E_Vector number({}, ID_PHYS_TYPE_REAL8);
    // Text works in neither direction for a type that is not a character type.
    EXPECT_FALSE(number.SetString("abc"));
    EXPECT_FALSE(number.GetString(text));
}

// One row per physical type, plus two types that the conversions do not know.
struct ValueCase {
    std::uint32_t type;
    PQDIFValueBytes bytes;
    // False for the unknown types alone. Complex values and GUIDs convert with success, to zero.
    bool ok;
    // Expected on failure too: an unknown type overwrites the output with 0.
    double number;
};

// Booleans count as signed numbers, so all bits set gives -1, while the unsigned integers keep
// their full range. A time stamp becomes days with a fraction: day 2 and 43200 of 86400 seconds
// make 2.5.
const std::vector<ValueCase>& ValueCases() {
    static const std::vector<ValueCase> cases = {
        {ID_PHYS_TYPE_BOOLEAN1, Bytes({0xFF}), true, -1.0},
        {ID_PHYS_TYPE_BOOLEAN2, Bytes({0xFF, 0xFF}), true, -1.0},
        {ID_PHYS_TYPE_BOOLEAN4, Bytes({0xFF, 0xFF, 0xFF, 0xFF}), true, -1.0},
        {ID_PHYS_TYPE_CHAR1, Bytes({0x41}), true, 65.0},
        {ID_PHYS_TYPE_CHAR2, Bytes({0xE9, 0x00}), true, 233.0},
        {ID_PHYS_TYPE_INTEGER1, Bytes({0xFF}), true, -1.0},
        {ID_PHYS_TYPE_INTEGER2, Bytes({0x00, 0x80}), true, -32768.0},
        {ID_PHYS_TYPE_INTEGER4, Bytes({0x00, 0x00, 0x00, 0x80}), true, -2147483648.0},
        {ID_PHYS_TYPE_UNS_INTEGER1, Bytes({0xFF}), true, 255.0},
        {ID_PHYS_TYPE_UNS_INTEGER2, Bytes({0xFF, 0xFF}), true, 65535.0},
        {ID_PHYS_TYPE_UNS_INTEGER4, Bytes({0xFF, 0xFF, 0xFF, 0xFF}), true, 4294967295.0},
        {ID_PHYS_TYPE_REAL4, BytesOf(1.5f), true, 1.5},
        {ID_PHYS_TYPE_REAL8, BytesOf(-2.25), true, -2.25},
        {ID_PHYS_TYPE_TIMESTAMPPQDIF, Stamp(2, 43200.0), true, 2.5},
        {ID_PHYS_TYPE_COMPLEX8, PairF(1.0f / 3.0f, -2.0f), true, 0.0},
        {ID_PHYS_TYPE_COMPLEX16, Pair(1.0 / 3.0, 2.0), true, 0.0},
        {ID_PHYS_TYPE_GUID, Bytes({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0xFF}), true, 0.0},
        {99, Bytes({7}), false, 0.0},
        {0, Bytes({7}), false, 0.0},
    };
    return cases;
}

TEST(ValueTest, ToDoubleOverEveryType) {
    for (const ValueCase& c : ValueCases()) {
        // Starting from 123 shows that the output is written even where the expected number is 0.
        double out = 123.0;
        EXPECT_EQ(CPQDIF_Element::ValueToDouble(c.type, c.bytes.data(), out), c.ok) << c.type;
        EXPECT_EQ(out, c.number) << c.type;
        // The element's own type gives the same.
        CPQDIF_E_Scalar s;
        // Only the type is set. The bytes come from outside, so the member function must take the
        // type from the element and not its value.
        s.SetPhysicalType(c.type);
        out = 123.0;
        EXPECT_EQ(s.ValueToDouble(c.bytes.data(), out), c.ok) << c.type;
        EXPECT_EQ(out, c.number) << c.type;
    }
}

TEST(ValueTest, ToVariantOverEveryType) {
    using K = PQDIFVariantType;
    for (const ValueCase& c : ValueCases()) {
        PQDIFVariant v;
        // The variant starts with leftovers of an earlier use, which the conversion has to clear
        // before it fills in its own field.
        v.type = K::Text;
        v.text = "stale";
        const bool ok = CPQDIF_Element::ValueToVariant(c.type, c.bytes.data(), v);
        EXPECT_EQ(ok, c.ok) << c.type;
        // The complex types write the text themselves and are compared in the switch below.
        if (c.type != ID_PHYS_TYPE_COMPLEX8 && c.type != ID_PHYS_TYPE_COMPLEX16) {
            EXPECT_EQ(v.text, "") << c.type;  // cleared first
        }
        // Unsigned integers share the signed variant of their width, so 0xFFFFFFFF reads as -1
        // here but as 4294967295 as a double. Complex parts are written with just enough digits
        // for their own precision, hence "0.33333334" from a float. A GUID becomes four integers,
        // low byte first: bytes 0C 0D 0E FF give 0xFF0E0D0C.
        switch (c.type) {
        case ID_PHYS_TYPE_BOOLEAN1:
        case ID_PHYS_TYPE_BOOLEAN2:
        case ID_PHYS_TYPE_BOOLEAN4:
            EXPECT_EQ(v.type, K::Bool);
            EXPECT_EQ(v.boolValue, -1);
            break;
        case ID_PHYS_TYPE_CHAR1: EXPECT_EQ(v.type, K::I1); EXPECT_EQ(v.i1, 0x41); break;
        case ID_PHYS_TYPE_INTEGER1:
        case ID_PHYS_TYPE_UNS_INTEGER1: EXPECT_EQ(v.type, K::I1); EXPECT_EQ(v.i1, -1); break;
        case ID_PHYS_TYPE_CHAR2: EXPECT_EQ(v.type, K::I2); EXPECT_EQ(v.i2, 0xE9); break;
        case ID_PHYS_TYPE_INTEGER2: EXPECT_EQ(v.type, K::I2); EXPECT_EQ(v.i2, -32768); break;
        case ID_PHYS_TYPE_UNS_INTEGER2: EXPECT_EQ(v.type, K::I2); EXPECT_EQ(v.i2, -1); break;
        case ID_PHYS_TYPE_INTEGER4: EXPECT_EQ(v.type, K::I4); EXPECT_EQ(v.i4, INT32_MIN); break;
        case ID_PHYS_TYPE_UNS_INTEGER4: EXPECT_EQ(v.type, K::I4); EXPECT_EQ(v.i4, -1); break;
        case ID_PHYS_TYPE_REAL4: EXPECT_EQ(v.type, K::R4); EXPECT_EQ(v.r4, 1.5f); break;
        case ID_PHYS_TYPE_REAL8: EXPECT_EQ(v.type, K::R8); EXPECT_EQ(v.r8, -2.25); break;
        case ID_PHYS_TYPE_TIMESTAMPPQDIF: EXPECT_EQ(v.type, K::Date); EXPECT_EQ(v.days, 2.5); break;
        case ID_PHYS_TYPE_COMPLEX8: EXPECT_EQ(v.type, K::Text); EXPECT_EQ(v.text, "0.33333334 -2"); break;
        case ID_PHYS_TYPE_COMPLEX16: EXPECT_EQ(v.type, K::Text); EXPECT_EQ(v.text, "0.3333333333333333 2"); break;
        case ID_PHYS_TYPE_GUID:
            EXPECT_EQ(v.type, K::Int4Array);
            EXPECT_EQ(v.int4Array[0], 0x03020100);
            EXPECT_EQ(v.int4Array[3], std::int32_t(0xFF0E0D0C));
            break;
        default: EXPECT_EQ(v.type, K::Empty) << c.type; break;
        }
    }
    // BOOLEAN4 keeps only the low 16 bits.
    PQDIFVariant v;
    const PQDIFValueBytes high = BytesOf<std::uint32_t>(0x10000);
    ASSERT_TRUE(CPQDIF_Element::ValueToVariant(ID_PHYS_TYPE_BOOLEAN4, high.data(), v));
    EXPECT_EQ(v.boolValue, 0);
}

TEST(ValueTest, BulkReadMatchesOneValueAtATime) {
    // A fixed start makes the bytes the same on each run. It must not be zero, since shifting and
    // xoring zero gives zero for ever. The sequence runs on from one type to the next.
    std::uint32_t noise = 2463534242u;
    for (const ValueCase& c : ValueCases()) {
        CPQDIF_E_Vector v({}, c.type);
        ASSERT_TRUE(v.SetCount(50));
        const std::size_t size = std::size_t(v.GetValueSize());
        for (std::size_t i = 0; i < 50 * size; ++i) {
            noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
            v.GetBuffer()[i] = std::uint8_t(noise);
        }
        // Forty-five values from index 5 end exactly at the count of 50.
        std::vector<double> bulk(45, -7.0);
        EXPECT_EQ(v.GetValuesAsDouble(5, bulk), c.ok) << c.type;
        for (int i = 0; i < 45; ++i) {
            double one = -7.0;
            // The result is ignored because the bulk call was already checked against the table.
            // For unknown types the two ways must still leave the same number.
            v.GetValueAsDouble(5 + i, one);
            const double got = bulk[std::size_t(i)];
            // Random bytes can form a NaN, which is not equal to itself, so two NaNs count as a
            // match.
            EXPECT_TRUE(got == one || (std::isnan(got) && std::isnan(one))) << c.type << " " << i;
        }
        // A run that is not all there writes nothing.
        std::vector<double> tooMany(46, -7.0);
        // Indexes 5 to 50 are asked for, but 49 is the last.
        EXPECT_FALSE(v.GetValuesAsDouble(5, tooMany));
        EXPECT_FALSE(v.GetValuesAsDouble(-1, std::span<double>(tooMany).first(1)));
        EXPECT_FALSE(v.GetValuesAsDouble(51, std::span<double>()));
        EXPECT_EQ(tooMany[0], -7.0);
        // An empty run may start at the count but not beyond it, as the 51 above shows. It
        // succeeds even for types without a conversion.
        EXPECT_TRUE(v.GetValuesAsDouble(50, std::span<double>()));
    }
}

// Append returns the offset at which the new bytes begin: 0, then 3. A null source gives -1 and
// leaves the size at 5.
TEST(ContainersTest, ByteBufferGrowsAndAppends) {
    CPQDIF_ByteBuffer b;
    EXPECT_EQ(b.GetData(), nullptr);
    const std::uint8_t abc[3] = {'a', 'b', 'c'};
    EXPECT_EQ(b.Append(abc, 3), 0);
    EXPECT_EQ(b.Append(abc, 2), 3);
    EXPECT_EQ(b.Append(nullptr, 1), -1);
    ASSERT_EQ(b.GetSize(), 5u);
    EXPECT_EQ(std::memcmp(b.GetData(), "abcab", 5), 0);
    EXPECT_TRUE(b.SetSize(100, 64));
    EXPECT_EQ(b.GetSize(), 100u);
    // Growing keeps the old content, which may have moved, so the pointer is fetched anew.
    EXPECT_EQ(b.GetData()[4], 'b');
    EXPECT_TRUE(b.SetSize(2));
    EXPECT_EQ(b.GetSize(), 2u);
    EXPECT_NE(b.GetData(), nullptr);
}

// The pointers are to local variables: the array holds them without owning them. The third
// argument of InsertAt is how often the pointer is inserted.
TEST(ContainersTest, PtrArrayInsertsRemovesAndGrows) {
    int a = 0, b = 0, c = 0;
    CPQDIF_PtrArray p;
    EXPECT_EQ(p.GetCount(), 0);
    EXPECT_EQ(p.GetAt(0), nullptr);
    EXPECT_EQ(p.Add(&a), 0);
    EXPECT_EQ(p.Add(&c), 1);
    EXPECT_TRUE(p.InsertAt(1, &b, 2));  // a b b c
    ASSERT_EQ(p.GetCount(), 4);
    EXPECT_EQ(p.GetAt(1), &b);
    EXPECT_EQ(p.GetAt(2), &b);
    EXPECT_EQ(p.GetAt(3), &c);
    p.RemoveAt(1);  // a b c
    // Removing at an index outside the array does nothing.
    p.RemoveAt(7);
    p.RemoveAt(-1);
    ASSERT_EQ(p.GetCount(), 3);
    EXPECT_EQ(p.GetAt(1), &b);
    // Index 5 is past the count of 3, so slots 3 and 4 are filled with null and the count becomes
    // 5 + 2 = 7.
    EXPECT_TRUE(p.InsertAt(5, &a, 2));  // beyond the count: a b c - - a a
    ASSERT_EQ(p.GetCount(), 7);
    EXPECT_EQ(p.GetAt(3), nullptr);
    EXPECT_EQ(p.GetAt(6), &a);
    // Setting slot 9 extends the array from 7 to 10 entries, while an index already in range is
    // just overwritten.
    EXPECT_TRUE(p.SetAtGrow(9, &c));
    EXPECT_EQ(p.GetCount(), 10);
    EXPECT_EQ(p.GetAt(9), &c);
    EXPECT_TRUE(p.SetAtGrow(0, &c));
    EXPECT_EQ(p.GetAt(0), &c);
    EXPECT_FALSE(p.SetAtGrow(-1, &c));
    EXPECT_FALSE(p.InsertAt(-1, &c));
    EXPECT_TRUE(p.SetSize(2));
    EXPECT_EQ(p.GetCount(), 2);
    EXPECT_EQ(p.GetAt(2), nullptr);
    EXPECT_FALSE(p.SetSize(-1));
    EXPECT_EQ(p.GetAt(-1), nullptr);
}

}  // namespace

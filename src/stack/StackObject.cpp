/*
 * Turns the texts that identify an item into atoms and one composite key, and derives the names
 * and labels of the item from them. SetIdentity stores the whole identity at once, and the getters
 * read it back. Two pieces of state outlive the items and are shared by them: the short forms of
 * long source names, and the flags for the fields that tell a set of items apart. The static
 * BuildDistinctLabel sets those flags and must run before the per-item one reads them. The last
 * two functions carry a change or a removal of an item to the open documents.
 */
#include "stack/StackObject.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "common/CKelm32Doc.h"
#include "common/FrameServices.h"
#include "common/KelmHelpers.h"
#include "platform/Ui.h"

namespace {

// ShortenName's memory for the run: long source (folded) and size -> short form, and how many
// distinct long sources each cut form has had.
struct NameMemory {
    // The size is part of the key because the same source cut to another size has another short
    // form.
    std::map<std::pair<std::string, std::size_t>, std::string> shortForms;
    // Keyed by the folded cut text. Counts only rise until the memory is reset, so a number is not
    // handed out twice for one cut.
    std::map<std::string, unsigned> cutCounts;
};
NameMemory& Memory() {
    static NameMemory memory;
    return memory;
}

// BuildDistinctLabel's flags: name1, name2, name3, name4, file.
bool g_distinct[5] = {};

// Shared end of the buffer getters: a text of 10 characters in a buffer of size 4 gives 3
// characters, the terminator and the result 3. A null buffer or a size below 1 is left unwritten
// and gives 0.
int CopyOut(const std::string& text, char* buffer, int size) {
    if (!buffer || size < 1) return 0;
    std::size_t n = std::min<std::size_t>(text.size(), std::size_t(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return int(n);
}

}  // namespace

std::string CopyPadded(std::string_view source, std::size_t pad, std::size_t size) {
    // With size 0, size - 1 would wrap to the largest value and the text would be copied uncut.
    if (size == 0) return {};
    std::string out(source.substr(0, size - 1));
    if (out.size() < pad) out.resize(std::min(pad, size - 1), ' ');
    return out;
}

std::string ShortenName(std::string_view source, std::size_t pad, std::size_t size) {
    if (size == 0) return {};
    if (source.size() < size) return CopyPadded(source, pad, size);

    NameMemory& memory = Memory();
    // The folded key makes spellings that differ only in case share one entry, so the short form
    // carries the letters of whichever spelling came first.
    auto key = std::make_pair(AtomFoldText(source), size);
    if (auto it = memory.shortForms.find(key); it != memory.shortForms.end()) return it->second;

    std::string cut(source.substr(0, size - 1));
    // A new entry starts at 0, so the first source gets 1. With size 64 the cut has 63 characters:
    // source 1 becomes its first 61 plus ":1", and source 10 with the same cut its first 60 plus
    // ":10".
    unsigned n = ++memory.cutCounts[AtomFoldText(cut)];
    std::string suffix(1, ':');
    suffix += std::to_string(n);
    std::string shortForm = cut.substr(0, cut.size() > suffix.size() ? cut.size() - suffix.size() : 0) + suffix;
    // For a tiny size the suffix alone can be too long: size 2 allows one character, and ":1" is
    // cut to ":".
    shortForm.resize(std::min(shortForm.size(), size - 1));
    memory.shortForms.emplace(std::move(key), shortForm);
    return shortForm;
}

StackObject::~StackObject() {
    comments.reset();
    summary_.reset();
    ReleaseIdentity();
}

// The atoms are plain handles, so they must be given back by hand. Zeroing each one keeps a later
// SetIdentity or the destructor from releasing it again.
void StackObject::ReleaseIdentity() {
    for (ATOM* atom : {&path_, &file_, &name1_, &name2_, &shortLabel_, &name3_, &name4_, &kindTag_, &stackName_}) {
        AtomDelete(*atom);
        *atom = 0;
    }
    pathText_.clear();
}

// File "a.dat", name1 "VA" and tag "TS" with the other names empty give "(VA      )(        )(
// )(        )(a.dat   )(TS  )". For a file name of 64 characters or more the key depends on
// ShortenName's memory, which is why building it again from the same texts gives the same key.
std::string StackObject::BuildStackName(std::string_view file, std::string_view name1, std::string_view name2,
                                        std::string_view name3, std::string_view name4, std::string_view kindTag) {
    std::string key = "(";
    key += CopyPadded(name1, 8, 64);
    key += ")(";
    key += CopyPadded(name2, 8, 64);
    key += ")(";
    key += CopyPadded(name3, 8, 64);
    key += ")(";
    key += CopyPadded(name4, 8, 64);
    key += ")(";
    key += ShortenName(file, 8, 64);
    key += ")(";
    key += CopyPadded(kindTag, 4, 6);
    key += ")";
    return key;
}

// Items that exist keep the keys they have, while numbering starts again at 1, so a key built
// afterwards for a long file name may differ from the one stored in its item.
void StackObject::ResetNameMemoryForTests() {
    Memory() = NameMemory();
    std::fill(std::begin(g_distinct), std::end(g_distinct), false);
}

void StackObject::SetIdentity(std::string_view path, std::string_view file, std::string_view name1,
                              std::string_view name2, std::string_view name3, std::string_view name4,
                              std::string_view kindTag) {
    std::string pathText(path);  // path may be this item's own GetPath()
    // This clears pathText_, which path may point into, so only the local copy may be read from
    // here on.
    ReleaseIdentity();
    path_ = AtomAdd(pathText);
    pathText_ = std::move(pathText);
    file_ = AtomAdd(file);
    name1_ = AtomAdd(name1);
    name2_ = AtomAdd(name2);
    std::string label(name1);
    if (!name2.empty()) {
        label += '-';
        label += name2;
    }
    shortLabel_ = AtomAdd(label);
    name3_ = AtomAdd(name3);
    name4_ = AtomAdd(name4);
    kindTag_ = AtomAdd(kindTag);
    stackName_ = AtomAdd(BuildStackName(file, name1, name2, name3, name4, kindTag));
}

int StackObject::GetPath(char* buffer, int size) const { return CopyOut(GetPath(), buffer, size); }

std::string StackObject::GetName(bool tabForm) const {
    if (!tabForm) return AtomGetName(stackName_);
    std::string out;
    const ATOM fields[] = {name1_, name2_, name3_, name4_, file_, kindTag_};
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        if (i > 0) out += '\t';
        std::string text = CutToBytes(AtomGetName(fields[i]), 336);
        // The blank keeps two tabs from standing side by side, so a reader that merges adjacent
        // tabs does not lose a column.
        out += text.empty() ? std::string(" ") : text;
    }
    return out;
}

int StackObject::GetName(char* buffer, int size, bool tabForm) const {
    return CopyOut(GetName(tabForm), buffer, size);
}

// Parts are added whole or not at all, and a part that does not fit does not stop the later ones.
// With size 10, "a.dat>" takes 6, the label "VA-IA" would make 11 and is skipped, and name3 "x"
// still fits, giving "a.dat>(x)". The strict comparisons leave room for the terminator, so the
// buffer form cuts nothing more. A size of 0 or less gives an empty label.
std::string StackObject::GetDisplayLabel(int size) const {
    const std::size_t limit = size > 0 ? std::size_t(size) : 0;
    std::string out;
    std::string file = CutToBytes(GetFile(), 79);
    if (file.size() + 1 < limit) out = file + ">";
    std::string label = CutToBytes(GetShortLabel(), 79);
    if (out.size() + label.size() < limit) out += label;
    for (ATOM atom : {name3_, name4_}) {
        std::string name = CutToBytes(AtomGetName(atom), 79);
        if (!name.empty() && out.size() + name.size() + 2 < limit) out += "(" + name + ")";
    }
    return out;
}

int StackObject::GetDisplayLabel(char* buffer, int size) const {
    return CopyOut(GetDisplayLabel(size), buffer, size);
}

// Comparing with the first item is enough, since fields that all equal the first equal each other.
// Null entries are skipped, and fewer than two items leave every flag clear. Items VA and VB of
// one file plus VC of another set the name1 and file flags and return 2.
int StackObject::BuildDistinctLabel(std::span<StackObject* const> items) {
    std::fill(std::begin(g_distinct), std::end(g_distinct), false);
    const StackObject* first = nullptr;
    for (const StackObject* item : items) {
        if (!item) continue;
        if (!first) {
            first = item;
            continue;
        }
        // Equal handles are equal texts as the atom table compares them.
        const ATOM mine[] = {item->name1_, item->name2_, item->name3_, item->name4_, item->file_};
        const ATOM theirs[] = {first->name1_, first->name2_, first->name3_, first->name4_, first->file_};
        for (int f = 0; f < 5; ++f)
            if (mine[f] != theirs[f]) g_distinct[f] = true;
    }
    return int(std::count(std::begin(g_distinct), std::end(g_distinct), true));
}

// Although const, this sets the shared name1 flag when none is set, so the result is at least 1
// and later labels use name1 too. With name1 and file flagged the label is "(VA)(a.dat)", with
// name1 alone "VA"; an empty field among several shows as "()".
int StackObject::BuildDistinctLabel(std::string& label) const {
    if (std::none_of(std::begin(g_distinct), std::end(g_distinct), [](bool f) { return f; })) g_distinct[0] = true;
    const int set = int(std::count(std::begin(g_distinct), std::end(g_distinct), true));
    const ATOM fields[] = {name1_, name2_, name3_, name4_, file_};
    label.clear();
    for (int f = 0; f < 5; ++f) {
        if (!g_distinct[f]) continue;
        std::string text = CutToBytes(AtomGetName(fields[f]), 63);
        label += set > 1 ? "(" + text + ")" : text;
    }
    return set;
}

void StackObject::SetSummaryData(std::unique_ptr<SummaryData> summary) { summary_ = std::move(summary); }

void StackObject::NotSupported() {
    GetUi().MessageBox(nullptr, "KELM", "Requested operation not supported for this object type.",
                       MB_OK | MB_ICONEXCLAMATION);
}

// Expands to a whole function body, so the definitions below need no braces or semicolon. The user
// has already seen the message when a caller receives this null.
#define KELM_NOT_SUPPORTED \
    {                      \
        NotSupported();    \
        return nullptr;    \
    }

std::unique_ptr<StackObject> StackObject::Add(const StackObject*, std::uint16_t, float) const KELM_NOT_SUPPORTED
std::unique_ptr<StackObject> StackObject::Subtract(const StackObject*, std::uint16_t, float) const KELM_NOT_SUPPORTED
std::unique_ptr<StackObject> StackObject::Multiply(const StackObject*, std::uint16_t, float) const KELM_NOT_SUPPORTED
std::unique_ptr<StackObject> StackObject::Divide(const StackObject*, std::uint16_t, float) const KELM_NOT_SUPPORTED
std::unique_ptr<StackObject> StackObject::Negate() const KELM_NOT_SUPPORTED
std::unique_ptr<StackObject> StackObject::Invert() const KELM_NOT_SUPPORTED
std::unique_ptr<StackObject> StackObject::Fft(FftParams&) const KELM_NOT_SUPPORTED
std::unique_ptr<StackObject> StackObject::Dft(DftParams&) const KELM_NOT_SUPPORTED
std::unique_ptr<StackObject> StackObject::Idft(IdftParams&) const KELM_NOT_SUPPORTED
std::unique_ptr<StackObject> StackObject::Power(const StackObject*) const KELM_NOT_SUPPORTED
std::unique_ptr<StackObject> StackObject::Energy(const StackObject*) const KELM_NOT_SUPPORTED
std::unique_ptr<StackObject> StackObject::ISquaredT() const KELM_NOT_SUPPORTED
std::unique_ptr<StackObject> StackObject::XYCombine(const StackObject*) const KELM_NOT_SUPPORTED
std::unique_ptr<StackObject> StackObject::Square() const KELM_NOT_SUPPORTED
std::unique_ptr<StackObject> StackObject::SquareRoot() const KELM_NOT_SUPPORTED
std::unique_ptr<StackObject> StackObject::AbsValue() const KELM_NOT_SUPPORTED
std::unique_ptr<StackObject> StackObject::VIdBRatio(const StackObject*, float) const KELM_NOT_SUPPORTED
std::unique_ptr<StackObject> StackObject::PwrdBRatio(const StackObject*, float) const KELM_NOT_SUPPORTED
std::unique_ptr<StackObject> StackObject::Integrate() const KELM_NOT_SUPPORTED
std::unique_ptr<StackObject> StackObject::CumProb() const KELM_NOT_SUPPORTED
std::unique_ptr<StackObject> StackObject::ProbDist(double) const KELM_NOT_SUPPORTED
std::unique_ptr<StackObject> StackObject::Filter(int, float, float, int) const KELM_NOT_SUPPORTED
std::unique_ptr<StackObject> StackObject::WindowFunction(int) const KELM_NOT_SUPPORTED
std::unique_ptr<StackObject> StackObject::AutoCorrelation() const KELM_NOT_SUPPORTED
std::unique_ptr<StackObject> StackObject::CrossCorrelation(const StackObject*) const KELM_NOT_SUPPORTED
std::unique_ptr<StackObject> StackObject::TransferFunction(const StackObject*) const KELM_NOT_SUPPORTED
std::unique_ptr<StackObject> StackObject::CoherenceFunction(const StackObject*) const KELM_NOT_SUPPORTED
std::unique_ptr<StackObject> StackObject::TimeShift(double) const KELM_NOT_SUPPORTED
std::unique_ptr<StackObject> StackObject::ResampleByIndexStep(int, int, double) const KELM_NOT_SUPPORTED
std::unique_ptr<StackObject> StackObject::ResampleByIndexCount(int, int, int) const KELM_NOT_SUPPORTED
std::unique_ptr<StackObject> StackObject::ResampleByValueStep(double, double, double) const KELM_NOT_SUPPORTED
std::unique_ptr<StackObject> StackObject::ResampleByValueCount(double, double, int) const KELM_NOT_SUPPORTED

#undef KELM_NOT_SUPPORTED

void NotifyDocumentsOfChange(StackObject* item) {
    FrameServices* frame = GetFrameServices();
    if (!frame) return;
    for (CKelm32Doc* doc : frame->OpenDocuments())
        if (doc->ContainsStackObject(item)) doc->StackObjectChanged(item);
}

void CloseDocumentsShowing(StackObject* item) {
    FrameServices* frame = GetFrameServices();
    if (!frame) return;
    // Walks a copy, because closing a document changes the set of open ones.
    const std::vector<CKelm32Doc*> docs = frame->OpenDocuments();
    for (CKelm32Doc* doc : docs) {
        // A close may take other documents with it; touch only those still open.
        const std::vector<CKelm32Doc*> open = frame->OpenDocuments();
        if (std::find(open.begin(), open.end(), doc) == open.end()) continue;
        if (doc->ContainsStackObject(item)) frame->CloseDocument(doc);
    }
}

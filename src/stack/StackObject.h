// The base of every stack item: identity texts and the stack name built from them, kind, units and
// per-unit bases of up to three axes, comments, summary and the count of documents showing it.
// It declares the calculator's 32 operations and the summary builder; an operation a kind does not
// override shows "not supported" and gives no result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/AtomList.h"
#include "platform/AtomTable.h"
#include "stack/AxisDescriptor.h"
#include "stack/SummaryData.h"

// The transforms' parameter records (stack/TransformParams.h), owned by the calculator; operations
// may write values back.
struct FftParams;
struct DftParams;
struct IdftParams;

// Copies at most size - 1 characters; a source shorter than pad is blank-padded to pad.
std::string CopyPadded(std::string_view source, std::size_t pad, std::size_t size);
// A source shorter than size is copied (blank-padded to pad). A longer one gets a short form unique
// for the run: its first size - 1 characters, shortened to make room for ":" and the number of
// distinct long sources sharing that cut form. The same source always gets the same short form.
// Sources are compared as the atom table compares them (ASCII case ignored), so that no two short
// forms can collide in the case-insensitive stack-name key.
std::string ShortenName(std::string_view source, std::size_t pad, std::size_t size);

class StackObject {
public:
    StackObject() = default;
    virtual ~StackObject();  // slot 0
    StackObject(const StackObject&) = delete;
    StackObject& operator=(const StackObject&) = delete;

    // Identity. Stores the texts whole, the short label (name1, or name1 "-" name2) and the stack
    // name. A second call replaces the first identity.
    void SetIdentity(std::string_view path, std::string_view file, std::string_view name1, std::string_view name2,
                     std::string_view name3, std::string_view name4, std::string_view kindTag);
    // The stack-name key "(name1)(name2)(name3)(name4)(file)(kind)": name parts padded to 8 and cut
    // to 63, the file shortened as ShortenName (8, 64), the tag padded to 4 and cut to 5.
    static std::string BuildStackName(std::string_view file, std::string_view name1, std::string_view name2,
                                      std::string_view name3, std::string_view name4, std::string_view kindTag);
    // Forgets ShortenName's short forms and the distinct-label flags.
    static void ResetNameMemoryForTests();

    ATOM GetPathAtom() const { return path_; }
    ATOM GetFileAtom() const { return file_; }
    ATOM GetName1Atom() const { return name1_; }
    ATOM GetName2Atom() const { return name2_; }
    ATOM GetShortLabelAtom() const { return shortLabel_; }
    ATOM GetName3Atom() const { return name3_; }
    ATOM GetName4Atom() const { return name4_; }
    ATOM GetKindTagAtom() const { return kindTag_; }
    ATOM GetStackNameAtom() const { return stackName_; }
    // Whether key names this item; key 0 (no name) never matches.
    bool MatchesStackName(ATOM key) const { return key != 0 && key == stackName_; }

    // The path as it was given: the atom table folds case, and on this system two paths that
    // differ only in case are two files.
    const std::string& GetPath() const { return pathText_; }
    int GetPath(char* buffer, int size) const;
    std::string GetFile() const { return AtomGetName(file_); }
    std::string GetName1() const { return AtomGetName(name1_); }
    std::string GetName2() const { return AtomGetName(name2_); }
    std::string GetShortLabel() const { return AtomGetName(shortLabel_); }
    std::string GetName3() const { return AtomGetName(name3_); }
    std::string GetName4() const { return AtomGetName(name4_); }
    std::string GetKindTag() const { return AtomGetName(kindTag_); }

    // Clear flag: the stack name. Set: name1 TAB name2 TAB name3 TAB name4 TAB file TAB kind tag, an
    // empty field as one blank, each field read with at most 336 characters.
    std::string GetName(bool tabForm = false) const;
    // The same cut to size - 1 characters; returns the length written.
    int GetName(char* buffer, int size, bool tabForm) const;

    // The legend and export label: "file>" when its length plus one is below size, the short label
    // when it still fits, then "(name3)" and "(name4)" when not empty and the result stays below
    // size. Each text is read with at most 79 characters.
    std::string GetDisplayLabel(int size) const;
    int GetDisplayLabel(char* buffer, int size) const;

    // Comparing mode: clears the five process-wide flags (name1, name2, name3, name4, file) and sets
    // each whose field differs between any item and the first. Returns the number of set flags.
    static int BuildDistinctLabel(std::span<StackObject* const> items);
    // Labelling mode: this item's label from the flagged fields (name1 when none is set): one field
    // alone, several each in parentheses, each read with at most 63 characters. Returns the number
    // of set flags.
    int BuildDistinctLabel(std::string& label) const;

    std::uint32_t GetKind() const { return kind; }
    std::uint16_t GetYUnitId() const { return axes[1].unitId; }

    const SummaryData* GetSummaryData() const { return summary_.get(); }
    // Replaces the summary; the previous one is deleted.
    void SetSummaryData(std::unique_ptr<SummaryData> summary);

    // Documents raise the count while they show the item.
    std::uint32_t GetDocumentCount() const { return documentCount_; }
    void AddDocumentRef() { ++documentCount_; }
    void ReleaseDocumentRef() {
        if (documentCount_ > 0) --documentCount_;
    }

    // "Requested operation not supported for this object type." under "KELM", exclamation icon,
    // owned by the focus window.
    static void NotSupported();

    // The calculator's operations (slots 1 to 32). Each leaves its operands unchanged and returns a
    // new item, or null. With other null the constant is the second operand.
    virtual std::unique_ptr<StackObject> Add(const StackObject* other, std::uint16_t mode, float constant) const;
    virtual std::unique_ptr<StackObject> Subtract(const StackObject* other, std::uint16_t mode, float constant) const;
    virtual std::unique_ptr<StackObject> Multiply(const StackObject* other, std::uint16_t mode, float constant) const;
    virtual std::unique_ptr<StackObject> Divide(const StackObject* other, std::uint16_t mode, float constant) const;
    virtual std::unique_ptr<StackObject> Negate() const;
    virtual std::unique_ptr<StackObject> Invert() const;
    virtual std::unique_ptr<StackObject> Fft(FftParams& params) const;
    virtual std::unique_ptr<StackObject> Dft(DftParams& params) const;
    virtual std::unique_ptr<StackObject> Idft(IdftParams& params) const;
    virtual std::unique_ptr<StackObject> Power(const StackObject* other) const;
    virtual std::unique_ptr<StackObject> Energy(const StackObject* other) const;
    virtual std::unique_ptr<StackObject> ISquaredT() const;
    virtual std::unique_ptr<StackObject> XYCombine(const StackObject* other) const;
    virtual std::unique_ptr<StackObject> Square() const;
    virtual std::unique_ptr<StackObject> SquareRoot() const;
    virtual std::unique_ptr<StackObject> AbsValue() const;
    virtual std::unique_ptr<StackObject> VIdBRatio(const StackObject* other, float reference) const;
    virtual std::unique_ptr<StackObject> PwrdBRatio(const StackObject* other, float reference) const;
    virtual std::unique_ptr<StackObject> Integrate() const;
    virtual std::unique_ptr<StackObject> CumProb() const;
    virtual std::unique_ptr<StackObject> ProbDist(double binSizePercent) const;
    virtual std::unique_ptr<StackObject> Filter(int filterKind, float f1, float f2, int sections) const;
    virtual std::unique_ptr<StackObject> WindowFunction(int window) const;
    virtual std::unique_ptr<StackObject> AutoCorrelation() const;
    virtual std::unique_ptr<StackObject> CrossCorrelation(const StackObject* other) const;
    virtual std::unique_ptr<StackObject> TransferFunction(const StackObject* other) const;
    virtual std::unique_ptr<StackObject> CoherenceFunction(const StackObject* other) const;
    virtual std::unique_ptr<StackObject> TimeShift(double seconds) const;
    virtual std::unique_ptr<StackObject> ResampleByIndexStep(int first, int last, double step) const;
    virtual std::unique_ptr<StackObject> ResampleByIndexCount(int first, int last, int count) const;
    virtual std::unique_ptr<StackObject> ResampleByValueStep(double firstX, double lastX, double step) const;
    virtual std::unique_ptr<StackObject> ResampleByValueCount(double firstX, double lastX, int count) const;
    // Slot 33: builds the summary and installs it with SetSummaryData.
    virtual void BuildSummaryData() = 0;

    // Set by the kind's Init, then by readers and the units dialogs.
    std::uint32_t kind = 0;
    std::uint32_t vectorCount = 0;  // axes in use: 1, 2 or 3
    AxisDescriptor axes[3];         // X, Y, Y2
    PerUnitBase bases[3];
    std::unique_ptr<AtomList> comments;

private:
    void ReleaseIdentity();

    ATOM path_ = 0;
    std::string pathText_;
    ATOM file_ = 0;
    ATOM name1_ = 0;
    ATOM name2_ = 0;
    ATOM shortLabel_ = 0;
    ATOM name3_ = 0;
    ATOM name4_ = 0;
    ATOM kindTag_ = 0;
    ATOM stackName_ = 0;
    std::unique_ptr<SummaryData> summary_;
    std::uint32_t documentCount_ = 0;
};

// Tells every open document that shows the item that it changed.
void NotifyDocumentsOfChange(StackObject* item);
// Closes every open document that shows the item.
void CloseDocumentsShowing(StackObject* item);

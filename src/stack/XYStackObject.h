// A curve of Y against an X that is neither time nor frequency: one quantity against another, a
// complex expression over a range, a value-against-value series of a PQDIF file. With a Y2 series
// Y and Y2 are a magnitude and an angle in radians, and every operation is complex arithmetic;
// without one they are real. An XY item has no summary.
//
// Init sets only the kind and the vector count 2: the creator gives the units (none leaves the
// values unscaled), the vectors, and the vector count 3 with a Y2, then runs UpdateRanges.
#pragma once

#include <cstdint>
#include <memory>

#include "stack/PlotableStackObject.h"

class XYStackObject : public PlotableStackObject {
public:
    XYStackObject() { Init(); }

    void Init();

    // The calculator's slots, each a new XY item whose units come from this one. The complex or
    // the real kernel is chosen by whether this item (not the other) has a Y2 series; a second
    // operand without angles counts as real.
    std::unique_ptr<StackObject> Add(const StackObject* other, std::uint16_t mode, float constant) const override;
    std::unique_ptr<StackObject> Subtract(const StackObject* other, std::uint16_t mode, float constant) const override;
    std::unique_ptr<StackObject> Multiply(const StackObject* other, std::uint16_t mode, float constant) const override;
    std::unique_ptr<StackObject> Divide(const StackObject* other, std::uint16_t mode, float constant) const override;
    std::unique_ptr<StackObject> Negate() const override;
    std::unique_ptr<StackObject> Invert() const override;
    // X is this item's Y, Y the other item's, with and without Y2 alike.
    std::unique_ptr<StackObject> XYCombine(const StackObject* other) const override;
    std::unique_ptr<StackObject> Square() const override;
    std::unique_ptr<StackObject> SquareRoot() const override;
    std::unique_ptr<StackObject> AbsValue() const override;
    std::unique_ptr<StackObject> VIdBRatio(const StackObject* other, float reference) const override;
    std::unique_ptr<StackObject> PwrdBRatio(const StackObject* other, float reference) const override;
    // The running integral of Y, and of Y2 too when there is one.
    std::unique_ptr<StackObject> Integrate() const override;
    std::unique_ptr<StackObject> ResampleByIndexStep(int first, int last, double step) const override;
    std::unique_ptr<StackObject> ResampleByIndexCount(int first, int last, int count) const override;
    std::unique_ptr<StackObject> ResampleByValueStep(double firstX, double lastX, double step) const override;
    std::unique_ptr<StackObject> ResampleByValueCount(double firstX, double lastX, int count) const override;

private:
    using Kernel0 = bool (PlotableStackObject::*)(PlotableStackObject&) const;
    using Kernel2 = bool (PlotableStackObject::*)(PlotableStackObject&, const StackObject*, float) const;
    // The polar kernel for an item with Y2, else the real one.
    std::unique_ptr<StackObject> Derive(Kernel0 polar, Kernel0 real) const;
    std::unique_ptr<StackObject> Derive(Kernel2 polar, Kernel2 real, const StackObject* other, float k) const;
};

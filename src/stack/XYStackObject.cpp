/*
 * Builds the calculator's results for XY items by handing a kernel of PlotableStackObject to
 * DeriveBy, which is asked for a new XYStackObject. Operations that differ for complex values go
 * through one of the two Derive overloads, which look at y2 of this item and pass on one kernel of
 * the pair. XYCombine and the resampling calls have a single kernel and go to DeriveBy directly.
 * The methods are const and do no arithmetic themselves.
 */
#include "stack/XYStackObject.h"

// The count 2 stands for X and Y alone; a creator that adds Y2 has to raise it to 3 itself.
void XYStackObject::Init() { InitEmpty(KIND_XY, 2); }

// The pair is always given polar first. Both kernels have the same signature, so swapped arguments
// would compile and treat magnitudes and angles as plain numbers.
std::unique_ptr<StackObject> XYStackObject::Derive(Kernel0 polar, Kernel0 real) const {
    return DeriveBy<XYStackObject>(*this, y2 ? polar : real);
}

// Passes other on untested, so a null or unsuitable operand is for the kernel to deal with. k
// carries the constant of the arithmetic slots or the reference of the dB ratios.
std::unique_ptr<StackObject> XYStackObject::Derive(Kernel2 polar, Kernel2 real, const StackObject* other,
                                                   float k) const {
    return DeriveBy<XYStackObject>(*this, y2 ? polar : real, other, k);
}

// The mode is unnamed and has no effect here; the constant is handed to the kernel along with the
// operand.
std::unique_ptr<StackObject> XYStackObject::Add(const StackObject* other, std::uint16_t, float constant) const {
    return Derive(&PlotableStackObject::ApplyAddPolar, &PlotableStackObject::ApplyAdd, other, constant);
}

std::unique_ptr<StackObject> XYStackObject::Subtract(const StackObject* other, std::uint16_t, float constant) const {
    return Derive(&PlotableStackObject::ApplySubtractPolar, &PlotableStackObject::ApplySubtract, other, constant);
}

std::unique_ptr<StackObject> XYStackObject::Multiply(const StackObject* other, std::uint16_t, float constant) const {
    return Derive(&PlotableStackObject::ApplyMultiplyPolar, &PlotableStackObject::ApplyMultiply, other, constant);
}

std::unique_ptr<StackObject> XYStackObject::Divide(const StackObject* other, std::uint16_t, float constant) const {
    return Derive(&PlotableStackObject::ApplyDividePolar, &PlotableStackObject::ApplyDivide, other, constant);
}

std::unique_ptr<StackObject> XYStackObject::Negate() const {
    return Derive(&PlotableStackObject::ApplyNegatePolar, &PlotableStackObject::ApplyNegate);
}

std::unique_ptr<StackObject> XYStackObject::Invert() const {
    return Derive(&PlotableStackObject::ApplyInvertPolar, &PlotableStackObject::ApplyInvert);
}

// Takes no float, so its kernel does not fit Kernel2 and skips Derive.
std::unique_ptr<StackObject> XYStackObject::XYCombine(const StackObject* other) const {
    return DeriveBy<XYStackObject>(*this, &PlotableStackObject::ApplyXYCombine, other);
}

std::unique_ptr<StackObject> XYStackObject::Square() const {
    return Derive(&PlotableStackObject::ApplySquarePolar, &PlotableStackObject::ApplySquare);
}

std::unique_ptr<StackObject> XYStackObject::SquareRoot() const {
    return Derive(&PlotableStackObject::ApplySquareRootPolar, &PlotableStackObject::ApplySquareRoot);
}

std::unique_ptr<StackObject> XYStackObject::AbsValue() const {
    return Derive(&PlotableStackObject::ApplyAbsValuePolar, &PlotableStackObject::ApplyAbsValue);
}

std::unique_ptr<StackObject> XYStackObject::VIdBRatio(const StackObject* other, float reference) const {
    return Derive(&PlotableStackObject::ApplyVIdBRatioPolar, &PlotableStackObject::ApplyVIdBRatio, other, reference);
}

std::unique_ptr<StackObject> XYStackObject::PwrdBRatio(const StackObject* other, float reference) const {
    return Derive(&PlotableStackObject::ApplyPwrdBRatioPolar, &PlotableStackObject::ApplyPwrdBRatio, other,
                  reference);
}

// ApplyIntegrateBoth stands in the polar place only because the choice depends on Y2: it
// integrates the two series, where the other pairs do complex arithmetic.
std::unique_ptr<StackObject> XYStackObject::Integrate() const {
    return Derive(&PlotableStackObject::ApplyIntegrateBoth, &PlotableStackObject::ApplyIntegrate);
}

// Resampling uses one kernel with or without Y2, so no choice is made here. The index forms take
// int bounds, the value forms below take bounds in X as double.
std::unique_ptr<StackObject> XYStackObject::ResampleByIndexStep(int first, int last, double step) const {
    return DeriveBy<XYStackObject>(*this, &PlotableStackObject::ApplyResampleByIndexStep, first, last, step);
}

std::unique_ptr<StackObject> XYStackObject::ResampleByIndexCount(int first, int last, int count) const {
    return DeriveBy<XYStackObject>(*this, &PlotableStackObject::ApplyResampleByIndexCount, first, last, count);
}

std::unique_ptr<StackObject> XYStackObject::ResampleByValueStep(double firstX, double lastX, double step) const {
    return DeriveBy<XYStackObject>(*this, &PlotableStackObject::ApplyResampleByValueStep, firstX, lastX, step);
}

std::unique_ptr<StackObject> XYStackObject::ResampleByValueCount(double firstX, double lastX, int count) const {
    return DeriveBy<XYStackObject>(*this, &PlotableStackObject::ApplyResampleByValueCount, firstX, lastX, count);
}

// The base of the kinds whose Y and Y2 are a magnitude and an angle in radians at each X
// (spectra, frequency scans): their calculator slots are complex arithmetic and resampling, each
// giving a new item of the kind K (empty at first, its kernel fills it). A second operand without
// angles counts as real (angle 0); one that is not plotted is refused as not supported.
#pragma once

#include <cstdint>
#include <memory>

#include "stack/PlotableStackObject.h"

template <class K>
class PolarStackObject : public PlotableStackObject {
public:
    std::unique_ptr<StackObject> Add(const StackObject* other, std::uint16_t, float constant) const override {
        return DeriveBy<K>(*this, &PlotableStackObject::ApplyAddPolar, other, constant);
    }
    std::unique_ptr<StackObject> Subtract(const StackObject* other, std::uint16_t, float constant) const override {
        return DeriveBy<K>(*this, &PlotableStackObject::ApplySubtractPolar, other, constant);
    }
    std::unique_ptr<StackObject> Multiply(const StackObject* other, std::uint16_t, float constant) const override {
        return DeriveBy<K>(*this, &PlotableStackObject::ApplyMultiplyPolar, other, constant);
    }
    std::unique_ptr<StackObject> Divide(const StackObject* other, std::uint16_t, float constant) const override {
        return DeriveBy<K>(*this, &PlotableStackObject::ApplyDividePolar, other, constant);
    }
    std::unique_ptr<StackObject> Negate() const override {
        return DeriveBy<K>(*this, &PlotableStackObject::ApplyNegatePolar);
    }
    std::unique_ptr<StackObject> Invert() const override {
        return DeriveBy<K>(*this, &PlotableStackObject::ApplyInvertPolar);
    }
    std::unique_ptr<StackObject> Square() const override {
        return DeriveBy<K>(*this, &PlotableStackObject::ApplySquarePolar);
    }
    std::unique_ptr<StackObject> SquareRoot() const override {
        return DeriveBy<K>(*this, &PlotableStackObject::ApplySquareRootPolar);
    }
    std::unique_ptr<StackObject> AbsValue() const override {
        return DeriveBy<K>(*this, &PlotableStackObject::ApplyAbsValuePolar);
    }
    std::unique_ptr<StackObject> VIdBRatio(const StackObject* other, float reference) const override {
        return DeriveBy<K>(*this, &PlotableStackObject::ApplyVIdBRatioPolar, other, reference);
    }
    std::unique_ptr<StackObject> PwrdBRatio(const StackObject* other, float reference) const override {
        return DeriveBy<K>(*this, &PlotableStackObject::ApplyPwrdBRatioPolar, other, reference);
    }
    std::unique_ptr<StackObject> ResampleByIndexStep(int first, int last, double step) const override {
        return DeriveBy<K>(*this, &PlotableStackObject::ApplyResampleByIndexStep, first, last, step);
    }
    std::unique_ptr<StackObject> ResampleByIndexCount(int first, int last, int count) const override {
        return DeriveBy<K>(*this, &PlotableStackObject::ApplyResampleByIndexCount, first, last, count);
    }
    std::unique_ptr<StackObject> ResampleByValueStep(double firstX, double lastX, double step) const override {
        return DeriveBy<K>(*this, &PlotableStackObject::ApplyResampleByValueStep, firstX, lastX, step);
    }
    std::unique_ptr<StackObject> ResampleByValueCount(double firstX, double lastX, int count) const override {
        return DeriveBy<K>(*this, &PlotableStackObject::ApplyResampleByValueCount, firstX, lastX, count);
    }
};

// A placeable Windows metafile as a Qt paint device: what is painted on it with QPainter becomes
// GDI records (pens, brushes, fonts, polylines, polygons, text), so the chart paints one picture
// for the screen, the printer and the WMF file.
#pragma once

#include <QByteArray>
#include <QPaintDevice>
#include <QSize>
#include <QString>

#include <memory>

class WmfPaintEngine;

class WmfWriter : public QPaintDevice {
public:
    // The largest coordinate a WMF record can hold.
    static constexpr int kMaxCoordinate = 32767;
    // The most points one polyline record takes; longer lines continue in the next record.
    static constexpr int kMaxPolylinePoints = 32767;

    // A picture of a physical size in hundredths of a millimetre. Its logical units per inch are
    // the finest (at most 1440) that keep both extents within 16 bits; a size so large that not even
    // one unit per inch fits, or one not above zero, leaves the device invalid.
    explicit WmfWriter(QSize sizeHundredthsMm);
    ~WmfWriter() override;

    bool IsValid() const { return unitsPerInch_ > 0; }
    int UnitsPerInch() const { return unitsPerInch_; }
    QSize LogicalSize() const { return logical_; }
    QSize SizeHundredthsMm() const { return sizeHmm_; }

    // The finished file: placeable header, metafile header, records, end record. Empty before
    // painting ended (or on an invalid device).
    QByteArray Bytes() const { return bytes_; }
    // Writes Bytes() to a file; false when nothing was painted or the file could not be written.
    bool Save(const QString& path) const;

    // The units per inch chosen for a size; 0 when none fits.
    static int UnitsPerInchFor(QSize sizeHundredthsMm);

    QPaintEngine* paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    friend class WmfPaintEngine;
    QSize sizeHmm_;
    QSize logical_;
    int unitsPerInch_ = 0;
    QByteArray bytes_;
    std::unique_ptr<WmfPaintEngine> engine_;
};

/*
 * Turns QPainter drawing into the bytes of a placeable Windows metafile. The device fixes its
 * scale from the physical size and lends QPainter its engine; begin() resets the record stream,
 * updateState() copies pen, brush and transform, and the draw calls map points to device units and
 * append records through Emit(). Pens, brushes and fonts live in numbered slots and are created
 * anew only when their attributes change. end() closes the stream and lets Finish() put the
 * headers in front, because these hold totals known only then. The result lands in the device's
 * bytes_, so painting must end before Save() has anything to write.
 */
#include "shell/chart/WmfWriter.h"

#include <QFile>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Record functions of the metafile format.
enum : std::uint16_t {
    META_EOF = 0x0000,
    META_SAVEDC = 0x001E,
    META_SETBKMODE = 0x0102,
    META_SETPOLYFILLMODE = 0x0106,
    META_RESTOREDC = 0x0127,
    META_SELECTOBJECT = 0x012D,
    META_SETTEXTALIGN = 0x012E,
    META_DELETEOBJECT = 0x01F0,
    META_SETTEXTCOLOR = 0x0209,
    META_SETWINDOWORG = 0x020B,
    META_SETWINDOWEXT = 0x020C,
    META_CREATEPENINDIRECT = 0x02FA,
    META_CREATEFONTINDIRECT = 0x02FB,
    META_CREATEBRUSHINDIRECT = 0x02FC,
    META_POLYGON = 0x0324,
    META_POLYLINE = 0x0325,
    META_INTERSECTCLIPRECT = 0x0416,
    META_ELLIPSE = 0x0418,
    META_TEXTOUT = 0x0521,
    META_POLYPOLYGON = 0x0538,
};

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7u;
// At 1440 units per inch one unit is a twentieth of a point. Small pictures stop at this scale
// even though finer units would still fit 16 bits.
constexpr int kFinestUnitsPerInch = 1440;
constexpr std::uint16_t TRANSPARENT = 1;
constexpr std::uint16_t ALTERNATE = 1, WINDING = 2;
constexpr std::uint16_t TA_BASELINE = 24;
constexpr std::uint16_t PS_SOLID = 0, PS_NULL = 5;
constexpr std::uint16_t BS_SOLID = 0, BS_NULL = 1;

// Packs red into the lowest byte, then green, then blue: (255, 128, 0) gives 0x000080FF. Alpha is
// dropped, so a half-transparent colour is written opaque; the Select methods treat alpha 0
// separately. The top byte stays zero, which textColor_ relies on.
std::uint32_t ColorRef(const QColor& c) {
    return std::uint32_t(c.red()) | (std::uint32_t(c.green()) << 8) | (std::uint32_t(c.blue()) << 16);
}

// Rounds to the nearest unit and clamps instead of letting the cast wrap: 40000 becomes 32767, not
// a negative coordinate on the other side of the picture. NaN and infinity become 0, since
// converting them to an integer is undefined.
std::int16_t Coord(double v) {
    if (!std::isfinite(v)) return 0;
    double r = std::round(v);
    return std::int16_t(std::clamp(r, -32768.0, 32767.0));
}

// One record being built: its words after the size and function.
class Record {
public:
    explicit Record(std::uint16_t function) : function_(function) {}
    Record& U16(std::uint16_t v) { words_.push_back(v); return *this; }
    Record& I16(std::int16_t v) { words_.push_back(std::uint16_t(v)); return *this; }
    // The low word goes first, so that with PutU16() writing low bytes first the value ends up
    // little-endian as a whole.
    Record& U32(std::uint32_t v) { words_.push_back(std::uint16_t(v & 0xFFFF)); words_.push_back(std::uint16_t(v >> 16)); return *this; }
    // Three bytes 41 42 43 (hex) become the words 0x4241 and 0x0043. The padding byte isn't
    // counted here, so a caller that needs the true length must write it separately.
    Record& Bytes(const QByteArray& b) {  // padded to a whole word
        for (int i = 0; i < b.size(); i += 2) {
            std::uint16_t lo = std::uint8_t(b[i]);
            std::uint16_t hi = i + 1 < b.size() ? std::uint8_t(b[i + 1]) : 0;
            words_.push_back(std::uint16_t(lo | (hi << 8)));
        }
        return *this;
    }
    std::uint16_t function() const { return function_; }
    const std::vector<std::uint16_t>& words() const { return words_; }

private:
    std::uint16_t function_;
    std::vector<std::uint16_t> words_;
};

// Writes the bytes by shifting, so the file is little-endian whatever the byte order of the
// machine.
void PutU16(QByteArray& out, std::uint16_t v) {
    out.append(char(v & 0xFF));
    out.append(char(v >> 8));
}
void PutU32(QByteArray& out, std::uint32_t v) {
    PutU16(out, std::uint16_t(v & 0xFFFF));
    PutU16(out, std::uint16_t(v >> 16));
}

// Cuts a polyline into the dashes of a pattern (lengths in device units, dash first), since GDI
// draws wide pens solid whatever their style.
std::vector<QPolygonF> Dashes(const QPolygonF& line, const std::vector<double>& pattern, double offset) {
    std::vector<QPolygonF> out;
    double total = 0;
    for (double d : pattern) total += d;
    // A pattern without length would never advance along the line, so the line comes back whole,
    // as one solid piece.
    if (pattern.empty() || total <= 0) {
        out.push_back(line);
        return out;
    }
    std::size_t index = 0;
    double left = pattern[0];
    // Whole repeats of the pattern change nothing, so only the remainder is walked. With {40, 20}
    // and offset 50 the first dash is used up and 10 of the gap is gone, so the line opens with a
    // gap of 10 and the first dash runs 10-50. A negative offset counts as 0.
    offset = std::fmod(std::max(0.0, offset), total);
    while (offset > 0) {
        if (offset >= left) {
            offset -= left;
            index = (index + 1) % pattern.size();
            left = pattern[index];
        } else {
            left -= offset;
            offset = 0;
        }
    }
    QPolygonF current;
    auto on = [&] { return index % 2 == 0; };
    if (on() && !line.isEmpty()) current << line[0];
    for (int i = 1; i < line.size(); ++i) {
        QPointF a = line[i - 1], b = line[i];
        double length = std::hypot(b.x() - a.x(), b.y() - a.y());
        double done = 0;
        // A zero-length segment doesn't enter the loop, so the division by length below is never
        // by zero. An entry that ends exactly at the corner is left at 0 and finished on the next
        // segment.
        while (length - done > left) {
            done += left;
            QPointF p = a + (b - a) * (done / length);
            if (on()) {
                current << p;
                out.push_back(current);
                current.clear();
            } else {
                current << p;
            }
            index = (index + 1) % pattern.size();
            left = pattern[index];
            if (out.size() > 1'000'000) return out;  // a pattern far finer than the picture
        }
        // The rest of the segment is shorter than or equal to the entry, so the entry continues
        // past this corner; a dash under way takes the corner as a point.
        left -= length - done;
        if (on()) current << b;
    }
    if (on() && current.size() > 1) out.push_back(current);
    return out;
}

}  // namespace

// Holds copies of the painter's state and the object slots of the stream being built. The draw
// methods apply the transform themselves, so the private methods below take points already in
// device units; mapping them again would move them twice.
class WmfPaintEngine : public QPaintEngine {
public:
    explicit WmfPaintEngine(WmfWriter* device)
        : QPaintEngine(QPaintEngine::AllFeatures), device_(device) {}

    bool begin(QPaintDevice*) override {
        records_.clear();
        slots_.clear();
        maxObjects_ = 0;
        maxRecord_ = 0;
        penSlot_ = brushSlot_ = fontSlot_ = -1;
        clipSaved_ = false;
        textColor_ = ~0u;
        const QSize size = device_->logical_;
        // No map mode record: the player of a placeable file sets it, and some readers
        // take the record as a reason to rescale one axis.
        Emit(Record(META_SETWINDOWORG).I16(0).I16(0));
        // Height comes before width, as records of this format list y ahead of x. Both are at most
        // kMaxCoordinate, so the casts lose nothing.
        Emit(Record(META_SETWINDOWEXT).I16(std::int16_t(size.height())).I16(std::int16_t(size.width())));
        // Without this, text would paint a filled background box over the lines behind it.
        Emit(Record(META_SETBKMODE).U16(TRANSPARENT));
        // Qt gives the position of a text item as its baseline, so the metafile is told to read
        // text positions the same way and no ascent has to be added.
        Emit(Record(META_SETTEXTALIGN).U16(TA_BASELINE));
        return true;
    }

    bool end() override {
        if (clipSaved_) Emit(Record(META_RESTOREDC).I16(-1));
        for (int slot : {penSlot_, brushSlot_, fontSlot_})
            if (slot >= 0) Emit(Record(META_DELETEOBJECT).U16(std::uint16_t(slot)));
        Emit(Record(META_EOF));
        // Finish() reads the totals that Emit() and CreateObject() gathered, so it must run after
        // the end record is in the stream.
        device_->bytes_ = Finish();
        return true;
    }

    void updateState(const QPaintEngineState& state) override {
        const auto flags = state.state();
        if (flags & DirtyPen) pen_ = state.pen();
        if (flags & DirtyBrush) brush_ = state.brush();
        if (flags & DirtyTransform) transform_ = state.transform();
        if (flags & (DirtyClipPath | DirtyClipRegion | DirtyClipEnabled)) {
            QRectF clip;
            bool clipping = state.isClipEnabled() && state.clipOperation() != Qt::NoClip;
            if (clipping) {
                if (flags & DirtyClipPath)
                    clip = state.transform().map(state.clipPath()).boundingRect();
                else if (flags & DirtyClipRegion)
                    clip = state.transform().map(state.clipRegion()).boundingRect();
                else
                    clipping = false;
            }
            SetClip(clipping, clip);
        }
    }

    Type type() const override { return QPaintEngine::User; }

    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {
        // The chart paints vectors only; a picture element has no place in its metafile.
    }

    // A polyline is only stroked. The other modes are filled and outlined as closed shapes, with
    // the fill rule taken from the mode.
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
        QPolygonF poly;
        poly.reserve(count);
        for (int i = 0; i < count; ++i) poly << transform_.map(points[i]);
        if (mode == PolylineMode) {
            StrokePolyline(poly);
            return;
        }
        FillPolygons({poly}, mode == WindingMode ? WINDING : ALTERNATE, true);
    }

    void drawLines(const QLineF* lines, int count) override {
        for (int i = 0; i < count; ++i) {
            QPolygonF poly;
            poly << transform_.map(lines[i].p1()) << transform_.map(lines[i].p2());
            StrokePolyline(poly);
        }
    }

    void drawRects(const QRectF* rects, int count) override {
        for (int i = 0; i < count; ++i) {
            QPolygonF poly = transform_.map(QPolygonF(rects[i]));
            FillPolygons({poly}, ALTERNATE, true);
        }
    }

    void drawEllipse(const QRectF& r) override {
        // Moving and scaling keep the axes of an ellipse horizontal and vertical, which is all the
        // ellipse record can express. A rotated or sheared one is flattened to a polygon through
        // drawPath().
        if (transform_.type() <= QTransform::TxScale) {
            QRectF d = transform_.mapRect(r);
            SelectPen(pen_);
            SelectBrush(brush_);
            Emit(Record(META_ELLIPSE).I16(Coord(d.bottom())).I16(Coord(d.right())).I16(Coord(d.top())).I16(Coord(d.left())));
            return;
        }
        QPainterPath path;
        path.addEllipse(r);
        drawPath(path);
    }

    void drawPath(const QPainterPath& path) override {
        // Curves are flattened after the transform, so their smoothness suits the device's units
        // rather than the painter's.
        const QList<QPolygonF> polys = path.toSubpathPolygons(transform_);
        if (brush_.style() != Qt::NoBrush && !polys.isEmpty()) {
            std::vector<QPolygonF> fill(polys.begin(), polys.end());
            // The fill goes without outline, because a polygon record would close subpaths that
            // are open in the path. The strokes below follow each subpath as it stands, on top of
            // the fill.
            FillPolygons(fill, path.fillRule() == Qt::WindingFill ? WINDING : ALTERNATE, false);
        }
        if (pen_.style() != Qt::NoPen)
            for (const QPolygonF& p : polys) StrokePolyline(p);
    }

    void drawPoints(const QPointF* points, int count) override {
        // A point becomes a filled square as wide as the pen, at least one unit, centred on it.
        // The pen colour is lent to the brush for this and the pen is turned off, so both must be
        // put back before returning.
        QBrush saved = brush_;
        brush_ = QBrush(pen_.color());
        QPen savedPen = pen_;
        pen_ = Qt::NoPen;
        double w = std::max(1.0, PenWidth(savedPen));
        for (int i = 0; i < count; ++i) {
            QPointF c = transform_.map(points[i]);
            QRectF r(c.x() - w / 2, c.y() - w / 2, w, w);
            FillPolygons({QPolygonF(r)}, ALTERNATE, true);
        }
        brush_ = saved;
        pen_ = savedPen;
    }

    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        const QString text = item.text();
        if (text.isEmpty()) return;
        QFont font = item.font();
        const double scale = std::sqrt(std::abs(transform_.determinant()));
        // A pixel size is already in device units; a point size is converted, so 12 points at 1440
        // units per inch become 240. The transform's scale is applied afterwards, since the font
        // record knows no transform.
        double height = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * device_->unitsPerInch_ / 72.0;
        height *= scale;
        // Qt's y axis points down while font angles count counter-clockwise, hence the minus sign.
        // After rotate(-90), m11 is 0 and m12 is -1, giving 90 degrees, passed on as 900 tenths.
        const double angle = std::atan2(-transform_.m12(), transform_.m11()) * 180.0 / M_PI;
        SelectFont(font, height, int(std::lround(angle * 10)));
        const std::uint32_t color = ColorRef(pen_.color());
        if (color != textColor_) {
            Emit(Record(META_SETTEXTCOLOR).U32(color));
            textColor_ = color;
        }
        QByteArray bytes = text.toLatin1();
        // The length is stored as a signed 16-bit count, so it has to stay below 32768.
        if (bytes.size() > 32000) bytes.truncate(32000);
        QPointF d = transform_.map(p);
        Emit(Record(META_TEXTOUT).I16(std::int16_t(bytes.size())).Bytes(bytes).I16(Coord(d.y())).I16(Coord(d.x())));
    }

private:
    // The size counts 16-bit words and includes its own two words and the function word: a record
    // with two parameters has size 5, and the bare end record 3. The largest one is kept for the
    // header.
    void Emit(const Record& r) {
        const std::uint32_t size = std::uint32_t(3 + r.words().size());
        maxRecord_ = std::max(maxRecord_, size);
        PutU32(records_, size);
        PutU16(records_, r.function());
        for (std::uint16_t w : r.words()) PutU16(records_, w);
    }

    // Objects take the lowest free slot of the table, as the format's player assigns them.
    int CreateObject(const Record& r) {
        int slot = 0;
        while (slot < int(slots_.size()) && slots_[slot]) ++slot;
        if (slot == int(slots_.size())) slots_.push_back(false);
        slots_[slot] = true;
        // Counted while the object being replaced still exists, so the header announces the true
        // peak.
        maxObjects_ = std::max(maxObjects_, int(std::count(slots_.begin(), slots_.end(), true)));
        Emit(r);
        Emit(Record(META_SELECTOBJECT).U16(std::uint16_t(slot)));
        return slot;
    }
    // Creates and selects the new object before deleting the old one, so the object being deleted
    // is no longer the selected one. A slot of -1 means there is nothing to delete.
    void Replace(int& slot, const Record& r) {
        int old = slot;
        slot = CreateObject(r);
        if (old >= 0) {
            Emit(Record(META_DELETEOBJECT).U16(std::uint16_t(old)));
            slots_[old] = false;
        }
    }

    // A cosmetic pen keeps its width under any transform; others grow with the square root of the
    // area scale, so scaling by 2 and 8 multiplies the width by 4. The minimum of one unit keeps
    // thin lines visible.
    double PenWidth(const QPen& pen) const {
        double w = pen.widthF();
        if (pen.isCosmetic()) return std::max(1.0, w);
        return std::max(1.0, w * std::sqrt(std::abs(transform_.determinant())));
    }

    void SelectPen(const QPen& pen) {
        const bool none = pen.style() == Qt::NoPen || pen.color().alpha() == 0;
        // Dash styles aren't written here: StrokePolyline() cuts the line itself and draws the
        // pieces with this solid pen.
        const std::uint16_t style = none ? PS_NULL : PS_SOLID;
        const int width = none ? 0 : int(std::lround(PenWidth(pen)));
        const std::uint32_t color = ColorRef(pen.color());
        if (penSlot_ >= 0 && style == penStyle_ && width == penWidth_ && color == penColor_) return;
        // The width field is a point of which only x counts, hence the zero after it.
        Replace(penSlot_, Record(META_CREATEPENINDIRECT).U16(style).I16(std::int16_t(std::min(width, 32767))).I16(0).U32(color));
        penStyle_ = style;
        penWidth_ = width;
        penColor_ = color;
    }

    void SelectBrush(const QBrush& brush) {
        const bool none = brush.style() == Qt::NoBrush || brush.color().alpha() == 0;
        QColor c = brush.color();
        // A plain brush record holds a single colour, so a gradient is reduced to the colour of
        // its first stop.
        if (brush.gradient() && !brush.gradient()->stops().isEmpty()) c = brush.gradient()->stops().first().second;
        const std::uint16_t style = none ? BS_NULL : BS_SOLID;
        // One fixed colour for invisible brushes lets the comparison below match them whatever
        // colour they carry.
        const std::uint32_t color = none ? 0 : ColorRef(c);
        if (brushSlot_ >= 0 && style == brushStyle_ && color == brushColor_) return;
        Replace(brushSlot_, Record(META_CREATEBRUSHINDIRECT).U16(style).U32(color).U16(0));
        brushStyle_ = style;
        brushColor_ = color;
    }

    void SelectFont(const QFont& font, double height, int escapement) {
        QString face = font.family();
        // Liberation Sans stands in for Arial here; readers of the file know the original.
        if (face.compare(QLatin1String("Liberation Sans"), Qt::CaseInsensitive) == 0) face = QStringLiteral("Arial");
        // The name field is always 32 bytes; cutting at 31 leaves room for the terminating zero.
        QByteArray name = face.toLatin1().left(31);
        name.append(QByteArray(32 - name.size(), '\0'));
        // A negative height asks for the height of the characters themselves rather than of the
        // whole line cell, which matches how Qt measures font sizes. At least 1, because 0 would
        // mean a default size.
        const std::int16_t h = std::int16_t(-std::clamp<long>(std::lround(height), 1, 32767));
        const std::int16_t weight = std::int16_t(font.weight());
        // The key covers the values that vary in the record, so an equal key means the selected
        // font can stay.
        const QString key = face + QLatin1Char('/') + QString::number(h) + QLatin1Char('/') + QString::number(weight) +
                            QLatin1Char('/') + QString::number(escapement) + (font.italic() ? QLatin1String("i") : QLatin1String(""));
        if (fontSlot_ >= 0 && key == fontKey_) return;
        Record r(META_CREATEFONTINDIRECT);
        r.I16(h).I16(0).I16(std::int16_t(escapement)).I16(std::int16_t(escapement)).I16(weight);
        QByteArray flags(8, '\0');
        flags[0] = font.italic() ? 1 : 0;    // italic, underline, strike-out
        flags[3] = 0;                        // ANSI character set
        flags[6] = 4;                        // antialiased quality
        r.Bytes(flags).Bytes(name);
        Replace(fontSlot_, r);
        fontKey_ = key;
    }

    // Intersecting can only shrink a clip, so a new one can't simply replace the old. The context
    // is saved before clipping, and restoring it brings back the unclipped state; at most one save
    // is open at a time.
    void SetClip(bool clipping, const QRectF& clip) {
        if (clipSaved_) {
            Emit(Record(META_RESTOREDC).I16(-1));
            clipSaved_ = false;
            // The restored context may hold objects deleted since: select ours again.
            for (int slot : {penSlot_, brushSlot_, fontSlot_})
                if (slot >= 0) Emit(Record(META_SELECTOBJECT).U16(std::uint16_t(slot)));
            // No colour from ColorRef() has its top byte set, so this value forces the next text
            // to write its colour again after the restore.
            textColor_ = ~0u;
        }
        if (!clipping) return;
        Emit(Record(META_SAVEDC));
        clipSaved_ = true;
        // Rounds outwards, so a fractional clip doesn't cut off its edge units.
        QRect r = clip.toAlignedRect();
        // QRect's bottom() and right() are the last units inside, while the record wants the first
        // ones outside: rows 10 to 19 are written as 10 and 20.
        Emit(Record(META_INTERSECTCLIPRECT).I16(Coord(r.bottom() + 1)).I16(Coord(r.right() + 1)).I16(Coord(r.top())).I16(Coord(r.left())));
    }

    void StrokePolyline(const QPolygonF& line) {
        if (pen_.style() == Qt::NoPen || line.size() < 2) return;
        SelectPen(pen_);
        if (pen_.style() == Qt::SolidLine) {
            WritePolyline(line);
            return;
        }
        const double w = PenWidth(pen_);
        std::vector<double> pattern;
        // Qt gives dash lengths in pen widths: {4, 2} with a width of 10 becomes {40, 20}. At
        // least one unit each, so that Dashes() always moves forward.
        for (double d : pen_.dashPattern()) pattern.push_back(std::max(d * w, 1.0));
        for (const QPolygonF& dash : Dashes(line, pattern, pen_.dashOffset() * w)) WritePolyline(dash);
    }

    // Integer points without repeats, then records of at most kMaxPolylinePoints, each next one
    // starting at the last point of the one before so the line stays joined.
    void WritePolyline(const QPolygonF& line) {
        std::vector<std::pair<std::int16_t, std::int16_t>> pts;
        pts.reserve(line.size());
        for (const QPointF& p : line) {
            std::pair<std::int16_t, std::int16_t> q{Coord(p.x()), Coord(p.y())};
            if (pts.empty() || pts.back() != q) pts.push_back(q);
        }
        // A line that rounds to a single point is doubled, so it still yields a record and leaves
        // a dot instead of vanishing.
        if (pts.size() == 1) pts.push_back(pts[0]);
        const std::size_t limit = WmfWriter::kMaxPolylinePoints;
        // Steps by one less than the limit to share the joining point: 32,768 points give one
        // record with points 0 to 32766 and a second with the last two.
        for (std::size_t start = 0; start + 1 < pts.size(); start += limit - 1) {
            const std::size_t n = std::min(limit, pts.size() - start);
            Record r(META_POLYLINE);
            r.I16(std::int16_t(n));
            for (std::size_t i = start; i < start + n; ++i) r.I16(pts[i].first).I16(pts[i].second);
            Emit(r);
        }
    }

    void FillPolygons(const std::vector<QPolygonF>& polys, std::uint16_t mode, bool outline) {
        if (brush_.style() == Qt::NoBrush && (!outline || pen_.style() == Qt::NoPen)) return;
        if (mode != fillMode_) {
            Emit(Record(META_SETPOLYFILLMODE).U16(mode));
            fillMode_ = mode;
        }
        SelectBrush(brush_);
        // A dashed outline can't come from the polygon record, so the shape is filled with a null
        // pen and the dashes are stroked afterwards, over the fill.
        const bool dashed = outline && pen_.style() != Qt::SolidLine && pen_.style() != Qt::NoPen;
        SelectPen(outline && !dashed ? pen_ : QPen(Qt::NoPen));
        std::vector<std::vector<std::pair<std::int16_t, std::int16_t>>> all;
        for (const QPolygonF& poly : polys) {
            std::vector<std::pair<std::int16_t, std::int16_t>> pts;
            for (const QPointF& p : poly) {
                std::pair<std::int16_t, std::int16_t> q{Coord(p.x()), Coord(p.y())};
                if (pts.empty() || pts.back() != q) pts.push_back(q);
            }
            // A polygon record holds at most 32,767 points: keep every k-th one of a longer outline.
            if (pts.size() > std::size_t(WmfWriter::kMaxPolylinePoints)) {
                // Rounds up, so the thinned outline is certain to fit: 32,768 points give a step
                // of 2 and leave 16,384.
                const std::size_t step = (pts.size() + WmfWriter::kMaxPolylinePoints - 1) / WmfWriter::kMaxPolylinePoints;
                std::vector<std::pair<std::int16_t, std::int16_t>> thin;
                for (std::size_t i = 0; i < pts.size(); i += step) thin.push_back(pts[i]);
                pts.swap(thin);
            }
            if (pts.size() < 2) continue;
            all.push_back(std::move(pts));
        }
        if (!all.empty()) {
            if (all.size() == 1) {
                Record r(META_POLYGON);
                r.I16(std::int16_t(all[0].size()));
                for (auto& q : all[0]) r.I16(q.first).I16(q.second);
                Emit(r);
            } else {
                // Several outlines: batches that keep the count fields within 16 bits.
                std::size_t i = 0;
                while (i < all.size()) {
                    std::size_t j = i, points = 0;
                    while (j < all.size() && j - i < 32767 && points + all[j].size() <= 1'000'000) points += all[j++].size();
                    if (j == i) ++j;
                    Record r(META_POLYPOLYGON);
                    r.U16(std::uint16_t(j - i));
                    // All point counts come first, then the points of all outlines in the same
                    // order.
                    for (std::size_t k = i; k < j; ++k) r.U16(std::uint16_t(all[k].size()));
                    for (std::size_t k = i; k < j; ++k)
                        for (auto& q : all[k]) r.I16(q.first).I16(q.second);
                    Emit(r);
                    i = j;
                }
            }
        }
        if (dashed)
            for (QPolygonF poly : polys) {
                // A polygon record closes itself but a polyline doesn't, so the first point is
                // repeated to get the last side dashed too.
                if (!poly.isEmpty() && poly.first() != poly.last()) poly << poly.first();
                StrokePolyline(poly);
            }
    }

    QByteArray Finish() const {
        QByteArray out;
        const QSize size = device_->logical_;
        // Placeable header: key, handle, bounding box, units per inch, reserved, checksum.
        std::uint16_t words[10] = {
            std::uint16_t(kPlaceableKey & 0xFFFF), std::uint16_t(kPlaceableKey >> 16), 0, 0, 0,
            std::uint16_t(size.width()), std::uint16_t(size.height()), std::uint16_t(device_->unitsPerInch_), 0, 0};
        std::uint16_t checksum = 0;
        for (std::uint16_t w : words) checksum ^= w;
        for (std::uint16_t w : words) PutU16(out, w);
        // The XOR of the ten words before it.
        PutU16(out, checksum);
        // Metafile header: memory metafile, 9 words, version 3.0, size in words, objects, largest record.
        const std::uint32_t totalWords = std::uint32_t(9 + records_.size() / 2);
        PutU16(out, 1);
        PutU16(out, 9);
        PutU16(out, 0x0300);
        PutU32(out, totalWords);
        PutU16(out, std::uint16_t(std::max(maxObjects_, 1)));
        PutU32(out, maxRecord_);
        PutU16(out, 0);
        out.append(records_);
        return out;
    }

    WmfWriter* device_;
    QByteArray records_;
    std::vector<bool> slots_;
    int maxObjects_ = 0;
    std::uint32_t maxRecord_ = 0;
    QPen pen_;
    QBrush brush_;
    QTransform transform_;
    int penSlot_ = -1, brushSlot_ = -1, fontSlot_ = -1;
    std::uint16_t penStyle_ = 0, brushStyle_ = 0, fillMode_ = 0;
    int penWidth_ = 0;
    std::uint32_t penColor_ = 0, brushColor_ = 0, textColor_ = ~0u;
    QString fontKey_;
    bool clipSaved_ = false;
};

int WmfWriter::UnitsPerInchFor(QSize sizeHmm) {
    if (sizeHmm.width() <= 0 || sizeHmm.height() <= 0) return 0;
    const double largestInches = std::max(sizeHmm.width(), sizeHmm.height()) / 2540.0;
    // Rounding down keeps the larger side within range: 2 m is 78.74 inches, 32767 / 78.74 gives
    // 416, and the side becomes 32,756 units. A4 would allow about 2,800 and is held at 1440,
    // which makes it 16,838 by 11,906.
    const int units = int(std::min<double>(kFinestUnitsPerInch, std::floor(kMaxCoordinate / largestInches)));
    return units >= 1 ? units : 0;
}

WmfWriter::WmfWriter(QSize sizeHmm) : sizeHmm_(sizeHmm), unitsPerInch_(UnitsPerInchFor(sizeHmm)) {
    if (unitsPerInch_ > 0) {
        const auto extent = [&](int hmm) {
            // A very narrow side could round to 0, which would leave the window without an extent,
            // so it gets at least one unit.
            return std::clamp(int(std::lround(hmm / 2540.0 * unitsPerInch_)), 1, kMaxCoordinate);
        };
        logical_ = QSize(extent(sizeHmm.width()), extent(sizeHmm.height()));
    }
    engine_ = std::make_unique<WmfPaintEngine>(this);
}

// Defined here, where WmfPaintEngine is complete, because the unique_ptr needs the full type to
// delete it.
WmfWriter::~WmfWriter() = default;

QPaintEngine* WmfWriter::paintEngine() const {
    // An invalid device gives QPainter no engine, so painting can't begin on it and bytes_ stays
    // empty.
    return IsValid() ? engine_.get() : nullptr;
}

int WmfWriter::metric(PaintDeviceMetric m) const {
    switch (m) {
    case PdmWidth: return logical_.width();
    case PdmHeight: return logical_.height();
    case PdmWidthMM: return std::max(1, sizeHmm_.width() / 100);
    case PdmHeightMM: return std::max(1, sizeHmm_.height() / 100);
    case PdmNumColors: return 0x7FFFFFFF;
    case PdmDepth: return 24;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    // Reporting the logical units as the resolution makes Qt lay out point-sized fonts at the same
    // scale drawTextItem() uses. At least 1, so an invalid device doesn't report a zero
    // resolution.
    case PdmPhysicalDpiY: return std::max(1, unitsPerInch_);
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
    default: return 0;
    }
}

bool WmfWriter::Save(const QString& path) const {
    if (bytes_.isEmpty()) return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    if (file.write(bytes_) != bytes_.size()) return false;
    // QFile buffers its writes, so a full disk may show up only here.
    return file.flush();
}

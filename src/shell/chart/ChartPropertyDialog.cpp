/*
 * Edits chart properties in a tabbed form over a ChartPropertyStore held by reference. The
 * constructor builds the widgets without values; Load fills them from the store and remembers some
 * values that Apply compares with, so Load has to run before Apply. Apply writes back what
 * differs, which leaves untouched properties alone. Chosen colours wait in the swatch buttons
 * until then. The Apply button runs Apply, then Load, then repaints the parent, whereas OK is
 * connected to accept() and not to Apply itself.
 */
#include "shell/chart/ChartPropertyDialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "chart/ChartPropertyStore.h"
#include "shell/ShellSupport.h"
#include "shell/chart/ChartRenderer.h"

namespace {

// Each row carries its own button and combo box, so the table is capped. Apply walks the table's
// rows, which means curves past this number are neither shown nor changed here.
constexpr int kMostSubsetRows = 256;

// Red goes in the lowest byte, then green, then blue; alpha is dropped. Red 255, green 128, blue 0
// gives 255 + 128 * 256 = 33023. The layout has to agree with ChartRenderer::FromColorRef, or
// colours nobody touched would look changed to Apply.
std::int32_t ToColorRef(const QColor& c) {
    return std::int32_t(std::uint32_t(c.red()) | (std::uint32_t(c.green()) << 8) | (std::uint32_t(c.blue()) << 16));
}

// Without a line pen the icon is a filled box for a colour; with one it is a sample stroke for a
// line style.
QIcon SwatchIcon(const QColor& color, const QPen& line = QPen(Qt::NoPen)) {
    QPixmap pixmap(40, 14);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    if (line.style() == Qt::NoPen) {
        p.setPen(QPen(Qt::gray, 1));
        p.setBrush(color);
        // The half-pixel offset puts the one-pixel outline exactly on a pixel row; on whole
        // coordinates antialiasing would smear it over two.
        p.drawRect(QRectF(0.5, 0.5, 39, 13));
    } else {
        p.setPen(line);
        p.drawLine(QPointF(2, 7), QPointF(38, 7));
    }
    return QIcon(pixmap);
}

// SetInt writes such a property to the axis chosen by CHART_WORK_AXIS, so that is moved through
// the axes in turn. It is itself part of the store and must be put back, or later writes would go
// to the last axis.
void WriteEveryAxis(ChartPropertyStore& store, int id, std::int32_t value) {
    const int saved = store.WorkAxis();
    for (int a = 0; a < store.YAxisCount(); ++a) {
        store.SetInt(CHART_WORK_AXIS, a);
        store.SetInt(id, value);
    }
    store.SetInt(CHART_WORK_AXIS, saved);
}

}  // namespace

// A name's position is the style number stored for a curve: 0 is thin solid, 5 medium solid, 11
// thick dash. Load draws the sample for index i with LinePen and Apply stores the index, so the
// order must not change.
QStringList ChartPropertyDialog::LineStyleNames() {
    return {tr("Thin solid"),   tr("Thin dash"),           tr("Thin dot"),          tr("Thin dash-dot"),
            tr("Thin dash-dot-dot"), tr("Medium solid"),   tr("Medium dash"),       tr("Medium dot"),
            tr("Medium dash-dot"), tr("Medium dash-dot-dot"), tr("Thick solid"),    tr("Thick dash")};
}

ChartPropertyDialog::ChartPropertyDialog(ChartPropertyStore& store, QWidget* parent) : QDialog(parent), store_(store) {
    setObjectName(QStringLiteral("ChartPropertyDialog"));
    setWindowTitle(tr("Chart Properties"));
    auto* tabs = new QTabWidget(this);

    auto* texts = new QWidget;
    auto* textForm = new QFormLayout(texts);
    // Adding the row with a text label makes the field the label's buddy, so the & shortcut moves
    // the focus to it. Object names stay untranslated, which lets the fields be found in any
    // language.
    auto line = [&](const QString& name, const QString& label) {
        auto* edit = new QLineEdit;
        edit->setObjectName(name);
        textForm->addRow(label, edit);
        return edit;
    };
    mainTitle_ = line(QStringLiteral("mainTitle"), tr("&Main title:"));
    subtitle_ = line(QStringLiteral("subtitle"), tr("&Subtitle:"));
    xTitle_ = line(QStringLiteral("xTitle"), tr("&X axis title:"));
    yTitle_ = line(QStringLiteral("yTitle"), tr("&Y axis title:"));
    rightTitle_ = line(QStringLiteral("rightYTitle"), tr("&Right Y axis title:"));
    tabs->addTab(texts, tr("Titles"));

    auto* colours = new QWidget;
    auto* colourForm = new QFormLayout(colours);
    const std::pair<int, QString> colourRows[] = {
        {CHART_DESKTOP_COLOR, tr("Window background:")}, {CHART_SURROUND_COLOR, tr("Axes area:")},
        {CHART_BACKGROUND_COLOR, tr("Graph background:")}, {CHART_FOREGROUND_COLOR, tr("Grid and ticks:")},
        {CHART_TEXT_COLOR, tr("Text:")}};
    // Matched to colourRows by position, so both lists must keep the same order and length. Load
    // and Apply loop over colours_ by property id and pick up a new row without further changes.
    const char* names[] = {"desktopColor", "surroundColor", "backgroundColor", "foregroundColor", "textColor"};
    int k = 0;
    for (const auto& row : colourRows) {
        QPushButton* b = MakeSwatch(QLatin1String(names[k++]));
        colours_[row.first] = b;
        colourForm->addRow(row.second, b);
    }
    tabs->addTab(colours, tr("Colours"));

    auto* curves = new QWidget;
    auto* curveLayout = new QVBoxLayout(curves);
    auto* methodForm = new QFormLayout;
    method_ = new QComboBox;
    method_->setObjectName(QStringLiteral("plotMethod"));
    method_->addItems({tr("Lines"), tr("Bars"), tr("Points")});
    methodForm->addRow(tr("&Plotting method:"), method_);
    curveLayout->addLayout(methodForm);
    // Starts without rows; Load sets their number and puts a swatch in column 1 and a style box in
    // column 2.
    subsets_ = new QTableWidget(0, 3);
    subsets_->setObjectName(QStringLiteral("subsets"));
    subsets_->setHorizontalHeaderLabels({tr("Curve"), tr("Colour"), tr("Line style")});
    subsets_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    subsets_->verticalHeader()->setVisible(false);
    curveLayout->addWidget(subsets_);
    tabs->addTab(curves, tr("Curves"));

    auto* grid = new QWidget;
    auto* gridForm = new QFormLayout(grid);
    gridStyle_ = new QComboBox;
    gridStyle_->setObjectName(QStringLiteral("gridStyle"));
    gridStyle_->addItems({tr("Thin"), tr("Thick"), tr("Dotted"), tr("Dashed")});
    gridForm->addRow(tr("Grid &lines:"), gridStyle_);
    majorGrid_ = new QComboBox;
    majorGrid_->setObjectName(QStringLiteral("majorGrid"));
    majorGrid_->addItems({tr("X and Y"), tr("Y only"), tr("X only"), tr("None")});
    gridForm->addRow(tr("&Major grid:"), majorGrid_);
    minorX_ = new QCheckBox(tr("Minor X grid"));
    minorX_->setObjectName(QStringLiteral("minorX"));
    minorY_ = new QCheckBox(tr("Minor Y grid"));
    minorY_->setObjectName(QStringLiteral("minorY"));
    gridFront_ = new QCheckBox(tr("Grid in front of the data"));
    gridFront_->setObjectName(QStringLiteral("gridInFront"));
    gridForm->addRow(minorX_);
    gridForm->addRow(minorY_);
    gridForm->addRow(gridFront_);
    showLegend_ = new QCheckBox(tr("Show the legend"));
    showLegend_->setObjectName(QStringLiteral("showLegend"));
    legendLocation_ = new QComboBox;
    legendLocation_->setObjectName(QStringLiteral("legendLocation"));
    legendLocation_->addItems({tr("Top"), tr("Bottom"), tr("Left"), tr("Right")});
    gridForm->addRow(showLegend_);
    gridForm->addRow(tr("Legend &position:"), legendLocation_);
    connect(showLegend_, &QCheckBox::toggled, legendLocation_, &QWidget::setEnabled);
    tabs->addTab(grid, tr("Grid and Legend"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this, [this] {
        Apply();
        // Refreshes the remembered values. Without it, going from method 0 to 1, applying and
        // choosing 0 again would compare 0 with the old 0, and the store would stay at 1.
        Load();
        if (parentWidget()) parentWidget()->update();
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(buttons);
}

// The button is made without a parent; the form or table it is put into takes ownership. It has no
// colour until SetSwatch is called.
QPushButton* ChartPropertyDialog::MakeSwatch(const QString& name) {
    auto* b = new QPushButton;
    b->setObjectName(name);
    b->setIconSize(QSize(40, 14));
    connect(b, &QPushButton::clicked, this, [this, b] { ChooseColor(b); });
    return b;
}

void ChartPropertyDialog::SetSwatch(QPushButton* button, const QColor& color) {
    // The colour is kept as a dynamic property because it can't be read back from the icon. Both
    // are set together here so that what is shown is what Apply writes.
    button->setProperty("swatch", color);
    button->setIcon(SwatchIcon(color));
}

QColor ChartPropertyDialog::Swatch(QPushButton* button) const {
    return button->property("swatch").value<QColor>();
}

void ChartPropertyDialog::ChooseColor(QPushButton* button) {
    const QColor chosen = QColorDialog::getColor(Swatch(button), this, tr("Colour"));
    // A cancelled colour dialog returns an invalid colour, which leaves the swatch as it was.
    if (chosen.isValid()) SetSwatch(button, chosen);
}

void ChartPropertyDialog::Load() {
    mainTitle_->setText(shell::ToQString(store_.GetText(CHART_MAIN_TITLE)));
    subtitle_->setText(shell::ToQString(store_.GetText(CHART_SUBTITLE)));
    xTitle_->setText(shell::ToQString(store_.GetText(CHART_X_TITLE)));
    // Axis 0 is read whatever the current work axis is; Apply compares with and writes to the same
    // axis.
    yTitle_->setText(shell::ToQString(store_.TextAt(CHART_Y_TITLE, 0)));
    rightTitle_->setText(shell::ToQString(store_.GetText(CHART_RIGHT_Y_TITLE)));
    // With no curves on the right axis its title can't be edited, and Apply skips the disabled
    // field.
    rightTitle_->setEnabled(store_.GetInt(CHART_RIGHT_AXIS_SUBSETS) > 0);
    for (const auto& [id, button] : colours_) SetSwatch(button, ChartRenderer::FromColorRef(store_.GetInt(id)));

    const int subsets = std::clamp(store_.GetInt(CHART_SUBSETS), 0, kMostSubsetRows);
    subsets_->setRowCount(subsets);
    const QStringList styles = LineStyleNames();
    for (int s = 0; s < subsets; ++s) {
        std::string label;
        store_.GetElement(CHART_SUBSET_LABELS, s, label);
        // An unnamed curve is shown counted from 1, so subset 0 reads "Curve 1". The made-up name
        // stays in the table, as Apply doesn't write labels.
        auto* item = new QTableWidgetItem(label.empty() ? tr("Curve %1").arg(s + 1) : shell::ToQString(label));
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        subsets_->setItem(s, 0, item);
        std::int32_t colour = 0, style = 0;
        store_.GetElement(CHART_SUBSET_COLORS, s, colour);
        store_.GetElement(CHART_SUBSET_LINE_STYLES, s, style);
        // Load runs again after each Apply, so widgets already in the cells are reused and just
        // get new values. New ones are made for rows that have none yet.
        auto* swatch = qobject_cast<QPushButton*>(subsets_->cellWidget(s, 1));
        if (!swatch) {
            swatch = MakeSwatch(QStringLiteral("subsetColor%1").arg(s));
            subsets_->setCellWidget(s, 1, swatch);
        }
        SetSwatch(swatch, ChartRenderer::FromColorRef(colour));
        auto* combo = qobject_cast<QComboBox*>(subsets_->cellWidget(s, 2));
        if (!combo) {
            combo = new QComboBox;
            combo->setObjectName(QStringLiteral("subsetStyle%1").arg(s));
            for (int i = 0; i < styles.size(); ++i)
                combo->addItem(SwatchIcon(Qt::black, ChartRenderer::LinePen(Qt::black, i, 1.6)), styles[i]);
            combo->setIconSize(QSize(40, 14));
            subsets_->setCellWidget(s, 2, combo);
        }
        // A stored number outside the list shows as the first entry; passing it on as it is would
        // leave the box with nothing selected.
        combo->setCurrentIndex(style >= 0 && style < CHART_LINE_STYLE_COUNT ? style : 0);
    }
    // The method, the major grid and the minor grids are kept per axis, and the form shows those
    // of axis 0. The value is remembered so that Apply can tell a choice by the user from axes
    // that merely differ.
    loadedMethod_ = store_.IntAt(CHART_PLOT_METHOD, 0);
    method_->setCurrentIndex(loadedMethod_ >= 0 && loadedMethod_ <= 2 ? loadedMethod_ : 0);

    const int style = store_.GetInt(CHART_GRID_LINE_STYLE);
    gridStyle_->setCurrentIndex(style >= 0 && style <= 3 ? style : 0);
    loadedMajor_ = store_.IntAt(CHART_MAJOR_GRID, 0);
    majorGrid_->setCurrentIndex(loadedMajor_ >= 0 && loadedMajor_ <= 3 ? loadedMajor_ : 0);
    loadedMinorX_ = store_.IntAt(CHART_MINOR_X_GRID, 0) == 1;
    loadedMinorY_ = store_.IntAt(CHART_MINOR_Y_GRID, 0) == 1;
    minorX_->setChecked(loadedMinorX_);
    minorY_->setChecked(loadedMinorY_);
    gridFront_->setChecked(store_.GetInt(CHART_GRID_IN_FRONT) == 1);
    const auto legend = store_.Ints(CHART_LEGEND_SUBSETS);
    // A hidden legend is stored as an array holding just -1. An empty array or a list of subsets
    // counts as shown.
    showLegend_->setChecked(!(legend.size() == 1 && legend[0] == -1));
    const int location = store_.GetInt(CHART_LEGEND_LOCATION);
    legendLocation_->setCurrentIndex(location >= 0 && location <= 3 ? location : 0);
    // Set directly, because toggled is not emitted when setChecked leaves the box in its present
    // state.
    legendLocation_->setEnabled(showLegend_->isChecked());
}

void ChartPropertyDialog::Apply() {
    auto text = [&](int id, QLineEdit* edit) {
        const std::string value = shell::ToStdString(edit->text());
        if (value != store_.GetText(id)) store_.SetText(id, value);
    };
    text(CHART_MAIN_TITLE, mainTitle_);
    text(CHART_SUBTITLE, subtitle_);
    text(CHART_X_TITLE, xTitle_);
    if (rightTitle_->isEnabled()) text(CHART_RIGHT_Y_TITLE, rightTitle_);
    const std::string y = shell::ToStdString(yTitle_->text());
    if (y != store_.TextAt(CHART_Y_TITLE, 0)) {
        // SetText has no axis argument, so the work axis is switched to 0 for this one write and
        // then put back.
        const int saved = store_.WorkAxis();
        store_.SetInt(CHART_WORK_AXIS, 0);
        store_.SetText(CHART_Y_TITLE, y);
        store_.SetInt(CHART_WORK_AXIS, saved);
    }
    for (const auto& [id, button] : colours_) {
        const std::int32_t value = ToColorRef(Swatch(button));
        if (value != store_.GetInt(id)) store_.SetInt(id, value);
    }
    // The rows are those of the last Load. Colours and styles are read from the store again, so
    // only the elements that differ are written.
    for (int s = 0; s < subsets_->rowCount(); ++s) {
        std::int32_t colour = 0, style = 0;
        store_.GetElement(CHART_SUBSET_COLORS, s, colour);
        store_.GetElement(CHART_SUBSET_LINE_STYLES, s, style);
        if (auto* swatch = qobject_cast<QPushButton*>(subsets_->cellWidget(s, 1))) {
            const std::int32_t chosen = ToColorRef(Swatch(swatch));
            if (chosen != colour) store_.SetElement(CHART_SUBSET_COLORS, s, chosen);
        }
        if (auto* combo = qobject_cast<QComboBox*>(subsets_->cellWidget(s, 2))) {
            const std::int32_t chosen = combo->currentIndex();
            if (chosen != style) store_.SetElement(CHART_SUBSET_LINE_STYLES, s, chosen);
        }
    }
    // Compared with the loaded value of axis 0, since a write here goes to every axis and would
    // wipe out differences between them. If the user leaves the box alone, axes with methods of
    // their own keep them.
    if (method_->currentIndex() != loadedMethod_) WriteEveryAxis(store_, CHART_PLOT_METHOD, method_->currentIndex());
    if (gridStyle_->currentIndex() != store_.GetInt(CHART_GRID_LINE_STYLE)) store_.SetInt(CHART_GRID_LINE_STYLE, gridStyle_->currentIndex());
    if (majorGrid_->currentIndex() != loadedMajor_) WriteEveryAxis(store_, CHART_MAJOR_GRID, majorGrid_->currentIndex());
    if (minorX_->isChecked() != loadedMinorX_) WriteEveryAxis(store_, CHART_MINOR_X_GRID, minorX_->isChecked() ? 1 : 0);
    if (minorY_->isChecked() != loadedMinorY_) WriteEveryAxis(store_, CHART_MINOR_Y_GRID, minorY_->isChecked() ? 1 : 0);
    const int front = gridFront_->isChecked() ? 1 : 0;
    if (front != store_.GetInt(CHART_GRID_IN_FRONT)) store_.SetInt(CHART_GRID_IN_FRONT, front);
    const auto legend = store_.Ints(CHART_LEGEND_SUBSETS);
    const bool shown = !(legend.size() == 1 && legend[0] == -1);
    // Written only when the box was really switched, so a list of chosen subsets survives an Apply
    // that didn't touch it. Hiding replaces that list with -1, and showing the legend again stores
    // an empty array, not the earlier list.
    if (showLegend_->isChecked() != shown) {
        const std::int32_t none = -1;
        if (showLegend_->isChecked())
            store_.SetArray(CHART_LEGEND_SUBSETS, std::span<const std::int32_t>());
        else
            store_.SetArray(CHART_LEGEND_SUBSETS, std::span<const std::int32_t>(&none, 1));
    }
    // Follows the form, where the position can't be changed while the legend is off; the stored
    // position then stays as it is.
    if (showLegend_->isChecked() && legendLocation_->currentIndex() != store_.GetInt(CHART_LEGEND_LOCATION))
        store_.SetInt(CHART_LEGEND_LOCATION, legendLocation_->currentIndex());
}

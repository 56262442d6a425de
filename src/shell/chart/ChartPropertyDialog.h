// The chart's own property dialog: titles, colours, each subset's colour and line style, the
// plotting method, grid and legend. It edits a property store: Load fills the controls from it,
// Apply writes back what differs (per-axis values to every Y axis).
#pragma once

#include <QColor>
#include <QDialog>

#include <map>
#include <vector>

class ChartPropertyStore;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

class ChartPropertyDialog : public QDialog {
    Q_OBJECT

public:
    ChartPropertyDialog(ChartPropertyStore& store, QWidget* parent = nullptr);

    void Load();
    void Apply();

    // The colour a swatch button holds (tests set it without the colour chooser).
    void SetSwatch(QPushButton* button, const QColor& color);
    QColor Swatch(QPushButton* button) const;

    // Names of the line styles 0..11, in order.
    static QStringList LineStyleNames();

private:
    QPushButton* MakeSwatch(const QString& name);
    void ChooseColor(QPushButton* button);

    ChartPropertyStore& store_;
    QLineEdit *mainTitle_, *subtitle_, *xTitle_, *yTitle_, *rightTitle_;
    std::map<int, QPushButton*> colours_;  // property id -> swatch
    QTableWidget* subsets_;
    QComboBox *method_, *gridStyle_, *majorGrid_, *legendLocation_;
    QCheckBox *minorX_, *minorY_, *gridFront_, *showLegend_;
    int loadedMethod_ = 0, loadedMajor_ = 0;
    bool loadedMinorX_ = false, loadedMinorY_ = false;
};

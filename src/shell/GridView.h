// Shows a GridModel in a QTableView: the fixed row and column become the headers, widths follow the
// model's twips, and the user's selection goes back to the model for its Clip text. The table model
// answers from the grid on demand, so a million rows cost nothing until they are scrolled to.
#pragma once

#include <QAbstractTableModel>
#include <QTableView>

class GridModel;

class GridTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridTableModel(GridModel& grid, QObject* parent = nullptr);
    ~GridTableModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    GridModel& Grid() const { return grid_; }
    int GridRow(int viewRow) const;
    int GridCol(int viewCol) const;

signals:
    void widthChanged(int viewCol);

private:
    GridModel& grid_;
};

class GridView : public QTableView {
    Q_OBJECT
public:
    explicit GridView(GridModel& grid, QWidget* parent = nullptr);

    GridTableModel* Model() const { return model_; }
    // Twips to pixels at this widget's logical resolution.
    int TwipsToPixels(int twips) const;
    void ApplyWidths();

private:
    void SelectionToGrid();

    GridTableModel* model_;
};

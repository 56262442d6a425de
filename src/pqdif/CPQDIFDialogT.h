// Load PQDIF Data: the data source, the name its items take on the stack, the normalization, the
// quantities in a tree with check boxes (the data source's channel descriptions by their
// characteristic and quantity type, quantity measured, phase, value type, unit and nominal value),
// and the observations of the chosen categories. A data source that lists one observation is
// loaded at once: every quantity is checked, the observation selected and OK pressed.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/CDialog.h"
#include "platform/Controls.h"
#include "pqdif/PQDIFCatalog.h"

class FrameServices;
class PQDIFDataFile;

class CPQDIFDialogT : public CDialog {
public:
    enum {
        IDD = 179,
        IDC_TRENDS = 1087,
        IDC_EVENTS = 1088,
        IDC_HARMONICS = 1089,
        IDC_DATA_SOURCE = 1151,
        IDC_OBSERVATIONS = 1153,
        IDC_TREE_ALL = 1154,
        IDC_TREE_NONE = 1155,
        IDC_OBSERVATIONS_ALL = 1156,
        IDC_OBSERVATIONS_NONE = 1157,
        IDC_NORMALIZE_NONE = 1158,
        IDC_NORMALIZE_SERIES = 1159,
        IDC_NORMALIZE_OBSERVATION = 1160,
        IDC_NAME = 1161,
        IDC_TREE = 1218,
    };

    CPQDIFDialogT(FrameServices* frame, PQDIFDataFile* reader);
    ~CPQDIFDialogT() override;

    void DoDataExchange(CDataExchange& dx) override;
    bool OnInitDialog() override;
    // Normalization, the name (which must not be blank), the checked leaves' descriptions and the
    // selected observations go to the reader.
    void OnOK() override;
    void OnCancel() override;

    // Set by OK: 0 none, 1 series level, 2 observation level.
    int GetNormalization() const { return m_normalization; }
    const std::string& GetDataSourceName() const { return m_dataSourceName; }
    // The tree's leaves in the order they were made, and the checked count of descriptions.
    const std::vector<HTREEITEM>& Leaves() const { return m_leaves; }
    int CheckedSeriesCount() const { return m_checkedSeries; }
    // The descriptions a leaf stands for; empty for any other item.
    std::vector<int> LeafDescriptions(HTREEITEM item) const;

    void OnTreeAll();
    void OnTreeNone();
    void OnObservationsAll();
    void OnObservationsNone();
    void OnObservationSelChange();
    void OnCategoryFilter();
    void OnDataSourceChange();
    void OnTreeSelChanged();
    // A click on an item's check box toggles it and everything below it; handled (1), so the
    // tree does not toggle it again.
    std::intptr_t OnTreeClick();

private:
    // An observation of the current data source: its label, its index among the reader's
    // observation entries, its category.
    struct Entry {
        std::string label;
        int entry = 0;
        int category = 0;
    };

    void Reset();
    void BuildChannelTree(const std::vector<PQDIFChannelDescription>& descriptions);
    void AddChannelPath(const PQDIFChannelDescription& d, int index);
    // The node itself when its text matches (ASCII case ignored), else the first match below it,
    // depth first; 0 when none does.
    HTREEITEM FindItem(HTREEITEM node, const std::string& text) const;
    // An item's children in their order, read in place (walking siblings one by one costs a
    // search each).
    const std::vector<HTREEITEM>& Children(HTREEITEM item) const;
    void SetObservationEntries(const std::vector<PQDIFObservationInfo>& observations);
    void FillObservationList();
    void UpdateObservationButtons();
    void UpdateTreeButtons(bool updateOk);
    void UpdateOkButton(int checked, int selected);
    // Gives every item below the item its check state, counting the descriptions of the leaves
    // whose state changed.
    void PropagateCheck(HTREEITEM item);
    // The count after a leaf's check changed to `checked`.
    void CountLeaf(HTREEITEM item, bool checked);
    void FreeTreeData();
    // The record index of the data source the combo shows.
    std::intptr_t CurrentDataSource() const;

    FrameServices* m_pFrame = nullptr;
    PQDIFDataFile* m_pReader = nullptr;
    std::vector<Entry> m_entries;
    int m_initialized = 0;
    int m_normalization = 0;
    std::string m_dataSourceName;

    CButton m_trends;
    CButton m_harmonics;
    CButton m_events;
    CTreeCtrl m_tree;
    CButton m_ok;
    CComboBox m_dataSources;
    CEdit m_name;
    CListBox m_observations;
    CButton m_treeNone;
    CButton m_observationsNone;
    CButton m_treeAll;
    CButton m_observationsAll;

    std::vector<HTREEITEM> m_leaves;
    // Each leaf's descriptions: the indexes of the reader's channel descriptions sharing its path.
    std::map<HTREEITEM, std::vector<int>> m_leafData;
    int m_checkedSeries = 0;
};

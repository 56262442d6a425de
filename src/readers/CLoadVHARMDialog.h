// Load V-HARM Data: the nodes, devices and sources of a harmonic study, and how the chosen
// sources combine (each alone, their complex sum, their root-sum-square); spectra in harmonic
// mode, else frequency scans. The fundamental's mode and values are collected and not used by
// the load. Rows toggle; nothing is greyed.
#pragma once

#include <cstdint>
#include <vector>

#include "readers/CLoadListsDialog.h"

class VHARMDataFile;

class CLoadVHARMDialog : public CLoadListsDialog {
public:
    enum {
        IDD = 167,
        IDC_LIST_NODES = 1010,
        IDC_LIST_DEVICES = 1011,
        IDC_LIST_SOURCES = 1012,
        IDC_ALL_NODES = 1000,
        IDC_NONE_NODES = 1001,
        IDC_ALL_DEVICES = 1003,
        IDC_NONE_DEVICES = 1002,
        IDC_ALL_SOURCES = 1005,
        IDC_NONE_SOURCES = 1004,
        IDC_LOAD_INDIVIDUAL = 1020,
        IDC_LOAD_SUM = 1021,
        IDC_LOAD_RSS = 1022,
        IDC_FUNDAMENTAL_CALCULATED = 1023,
        IDC_FUNDAMENTAL_REPLACE = 1024,
        IDC_FUNDAMENTAL_SPECIFY = 1025,
        IDC_HARMONIC_MODE = 1030,
        IDC_MAGNITUDE = 1050,
        IDC_ANGLE = 1051,
        IDC_FREQUENCY = 1052,
    };

    CLoadVHARMDialog(FrameServices* frame, VHARMDataFile* reader);

    // After OK: the chosen rows as indexes in the reader's lists, each in row order; at least one
    // source.
    const std::vector<std::uint16_t>& ChosenNodes() const { return chosen_[0]; }
    const std::vector<std::uint16_t>& ChosenDevices() const { return chosen_[1]; }
    const std::vector<std::uint16_t>& ChosenSources() const { return chosen_[2]; }
    std::uint16_t LoadMode() const { return m_loadMode; }
    bool HarmonicMode() const { return m_harmonicMode != 0; }
    std::uint16_t FundamentalMode() const { return m_fundamentalMode; }
    double Magnitude() const { return m_magnitude; }
    double Angle() const { return m_angle; }
    double Frequency() const { return m_frequency; }

    // The lists, the first source selected, individual loading, frequency scans, the calculated
    // fundamental; the edits empty.
    bool OnInitDialog() override;
    // When no source is selected, the first row of the sources is.
    void OnOK() override;

protected:
    void FillLists() override;

private:
    VHARMDataFile* m_pVHARM;
    std::vector<std::uint16_t> chosen_[3];
    std::uint16_t m_loadMode = 0;
    std::uint32_t m_harmonicMode = 0;
    std::uint16_t m_fundamentalMode = 0;
    double m_magnitude = 0.0;
    double m_angle = 0.0;
    double m_frequency = 0.0;
};

// Graph Text: the active graph's title, axis titles, legend texts and comments, where the legend
// and the subtitles go, and whether the comment and data blocks show. The graph changes only on OK.
#pragma once

#include <string>
#include <vector>

#include "platform/CDialog.h"

class CGraphDoc;

class CTextDialog : public CDialog {
public:
    enum {
        IDC_TITLE = 1113,
        IDC_X_AXIS_TITLE = 1114,
        IDC_Y_AXIS_TITLE = 1115,
        IDC_LEGENDS = 1116,
        IDC_COMMENTS = 1117,
        IDC_LEGEND_TOP = 1118,
        IDC_LEGEND_BOTTOM = 1119,
        IDC_LEGEND_LEFT = 1120,
        IDC_LEGEND_RIGHT = 1121,
        IDC_LEGEND_NONE = 1122,
        IDC_USE_COMMENTS = 1123,
        IDC_USE_DATA_BLOCK = 1124,
        IDC_SUBTITLES_TOP = 1125,
        IDC_SUBTITLES_BOTTOM = 1126,
        IDC_HELP_BUTTON = 1162,
    };

    CTextDialog(CWnd* parent, CGraphDoc* document);

    bool OnInitDialog() override;
    void OnOK() override;

    // The lines of a multi-line edit's text, as the edit counts them: separated by CR LF, so a
    // text ending in a line break has an empty last line, and an empty text one empty line.
    static std::vector<std::string> EditLines(const std::string& text);

private:
    CGraphDoc* document_;
};

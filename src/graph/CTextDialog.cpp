/*
 * Copies the graph's texts and display choices into the controls when the dialog opens and back
 * into the document on OK. Nothing is written to the document between those two steps, so Cancel
 * leaves it as it was. The table of radio buttons links a legend position to its button in both
 * directions. Without a document the dialog still opens, with its template's contents, and OK then
 * only closes it.
 */
#include "graph/CTextDialog.h"

#include <algorithm>

#include "graph/CGraphDoc.h"

namespace {

// Indexed by legendPosition, so the order must follow the LEGEND_ values, with the button for no
// legend at index LEGEND_NONE.
constexpr int kLegendRadios[] = {CTextDialog::IDC_LEGEND_TOP, CTextDialog::IDC_LEGEND_BOTTOM,
                                 CTextDialog::IDC_LEGEND_LEFT, CTextDialog::IDC_LEGEND_RIGHT,
                                 CTextDialog::IDC_LEGEND_NONE};

// LimitText holds back only what the user enters; a text set by the program can be longer, so the
// length is enforced again on the way to the document.
std::string Cut(std::string text) {
    if (text.size() > kGraphTextChars) text.resize(kGraphTextChars);
    return text;
}

}  // namespace

CTextDialog::CTextDialog(CWnd* parent, CGraphDoc* document) : CDialog("CTextDialog", parent), document_(document) {
    On(IDC_HELP_BUTTON, BN_CLICKED, [this] { OnHelp(); });
}

// Example: "a\r\nb\r\n" gives "a", "b" and "".
std::vector<std::string> CTextDialog::EditLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find("\r\n", start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return lines;
        start = end + 2;
    }
}

bool CTextDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    if (!document_) return true;
    const CGraphDoc& doc = *document_;
    for (auto [id, text] : {std::pair{IDC_TITLE, &doc.title}, std::pair{IDC_X_AXIS_TITLE, &doc.xAxisTitle},
                            std::pair{IDC_Y_AXIS_TITLE, &doc.yAxisTitle}}) {
        SetDlgItemText(id, *text);
        LimitText(id, int(kGraphTextChars));
    }
    // A stored position above LEGEND_NONE shows as no legend, which also keeps the table index in
    // range.
    const std::uint32_t position = std::min<std::uint32_t>(doc.text.legendPosition, LEGEND_NONE);
    CheckRadioButton(IDC_LEGEND_TOP, IDC_LEGEND_NONE, kLegendRadios[position]);
    CheckDlgButton(IDC_USE_COMMENTS, doc.text.useComments ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_USE_DATA_BLOCK, doc.text.useDataBlock ? BST_CHECKED : BST_UNCHECKED);
    CheckRadioButton(IDC_SUBTITLES_TOP, IDC_SUBTITLES_BOTTOM,
                     doc.text.subtitlesOnTop ? IDC_SUBTITLES_TOP : IDC_SUBTITLES_BOTTOM);
    std::string legends;
    // The line break after the last legend makes EditLines return one empty line too many: two
    // legends come back as three lines. The count taken in OnOK drops it.
    for (const std::string& legend : doc.legendTexts) legends += legend + "\r\n";
    SetDlgItemText(IDC_LEGENDS, legends);
    SetDlgItemText(IDC_COMMENTS, doc.text.comments);
    return true;
}

void CTextDialog::OnOK() {
    if (document_) {
        CGraphDoc& doc = *document_;
        doc.title = Cut(GetDlgItemText(IDC_TITLE));
        doc.xAxisTitle = Cut(GetDlgItemText(IDC_X_AXIS_TITLE));
        doc.yAxisTitle = Cut(GetDlgItemText(IDC_Y_AXIS_TITLE));
        // The loop tests only the buttons before the last one, so this start value stands when
        // none of them is checked.
        doc.text.legendPosition = LEGEND_NONE;
        for (std::uint32_t i = 0; i < LEGEND_NONE; ++i)
            if (IsDlgButtonChecked(kLegendRadios[i]) == BST_CHECKED) doc.text.legendPosition = i;
        doc.text.subtitlesOnTop = IsDlgButtonChecked(IDC_SUBTITLES_TOP) == BST_CHECKED;
        doc.text.useComments = IsDlgButtonChecked(IDC_USE_COMMENTS) == BST_CHECKED;
        doc.text.useDataBlock = IsDlgButtonChecked(IDC_USE_DATA_BLOCK) == BST_CHECKED;
        // Extra lines find no legend; missing ones leave the legends after them as they were.
        const std::vector<std::string> lines = EditLines(GetDlgItemText(IDC_LEGENDS));
        const std::size_t count = std::min({lines.size(), std::size_t(doc.ItemCount()), doc.legendTexts.size()});
        for (std::size_t i = 0; i < count; ++i) doc.legendTexts[i] = Cut(lines[i]);
        doc.text.comments = GetDlgItemText(IDC_COMMENTS);
    }
    // Comes last because it ends the dialog with IDOK.
    CDialog::OnOK();
}

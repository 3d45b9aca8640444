// The names of the program's own paper formats read, in English and in German, at the main
// window's first size, at least up to what tells each from the others of its list (its paper,
// its layout): in the target page's closed format boxes and in the formats dialog's name
// column, where a cut name ends in "...", measured with the controls' own fonts. The format
// editor's papers give their size once.
#include "app/core/Enumerations.h"
#include "app/document/CDocumentFormat.h"
#include "app/printing/CFormatEditorWizard.h"
#include "app/printing/CFormatsDialog.h"
#include "app/wizard/CStandAloneWizard.h"
#include "app/wizard/CTargetPanel.h"
#include "tests/app/support/WxTestSupport.h"
#include "tests/app/wizard/InteractionSupport.h"
#include "tests/app/wizard/ProgramLanguage.h"

#include <gtest/gtest.h>

#include <wx/combobox.h>
#include <wx/fileconf.h>
#include <wx/listctrl.h>
#include <wx/sstream.h>
#include <wx/xrc/xmlres.h>

#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace {

class FormatsWindow : public slx::CStandAloneWizard
{
protected:
    void ExitMainLoop() override {}
};

/// The distinguishing part of each name, with the width its text takes in `window`.
struct Part
{
    wxString text;
    int width;
};

std::vector<Part> distinguishingParts(const std::vector<wxString>& names, const wxWindow& window)
{
    std::vector<Part> parts;
    for (const wxString& name : names) {
        const wxString part = slx::CFormatsDialog::DistinguishingPart(name, names);
        parts.push_back({part, window.GetTextExtent(part).x});
    }
    return parts;
}

std::string describe(const wxString& part, int width, int room)
{
    return part.utf8_string() + " (" + std::to_string(room) + "/" + std::to_string(width) + ")";
}

class FormatNames : public testing::TestWithParam<const char*>
{};

TEST_P(FormatNames, ShowWhatTellsThemApartInTheTargetPageAndTheFormatsDialog)
{
    const wizardtest::ProgramLanguage language(GetParam());
    ASSERT_TRUE(language.selected);
    wxStringInputStream nothing("");
    wxFileConfig settings(nothing);
    FormatsWindow wizard;
    wizard.NewProject(&settings);
    wizard.Show();
    testsupport::RunEventLoop(300);
    const auto info = wizard.GetPageInfo(0);
    ASSERT_TRUE(info);
    auto* page = dynamic_cast<slx::CTargetPanel*>(info->page);
    ASSERT_NE(page, nullptr);

    std::vector<std::string> cut;
    size_t measured = 0;
    for (int target = 0; target < slx::CProject::kTargetCount; ++target) {
        SCOPED_TRACE(target);
        wxComboBox& box = *page->GetTarget(target).comboBox;
        std::vector<wxString> names;
        for (unsigned int entry = 0; entry < box.GetCount(); ++entry)
            names.push_back(box.GetString(entry));
        ASSERT_GT(names.size(), 1u);
        // The closed box: the width GTK gives a box that shows the text in full.
        for (const Part& part : distinguishingParts(names, box)) {
            const int needed = box.GetSizeFromTextSize(part.width).x;
            if (box.GetSize().x < needed)
                cut.push_back("box: " + describe(part.text, needed, box.GetSize().x));
            ++measured;
        }

        // The dialog, as the format button opens it.
        const wizardtest::ModalDriver driver([&](wxDialog& dialog) {
            testsupport::RunEventLoop(100);
            auto* list = dynamic_cast<wxListCtrl*>(dialog.FindWindow(XRCID("FormatsListctrl")));
            ASSERT_NE(list, nullptr);
            std::vector<wxString> rows;
            for (long row = 0; row < list->GetItemCount(); ++row)
                rows.push_back(list->GetItemText(row));
            const std::vector<Part> parts = distinguishingParts(rows, *list);
            for (long row = 0; row < list->GetItemCount(); ++row) {
                wxRect label;
                ASSERT_TRUE(list->GetSubItemRect(row, 0, label, wxLIST_RECT_LABEL));
                // The margin the list keeps after a name's text before it cuts it; a cut name
                // ends in "...", drawn where its last letters would be.
                const int room = label.width - 8;
                const bool whole = list->GetTextExtent(rows[size_t(row)]).x <= room;
                const int needed =
                    parts[size_t(row)].width + (whole ? 0 : list->GetTextExtent("...").x);
                if (room < needed)
                    cut.push_back("dialog: " + describe(parts[size_t(row)].text, needed, room));
                ++measured;
            }
            // Both columns, without scrolling sideways.
            EXPECT_GE(list->GetClientSize().x, list->GetColumnWidth(0) + list->GetColumnWidth(1));
            dialog.EndModal(wxID_CANCEL);
        });
        wizardtest::Click(*page->GetTarget(target).formatButton);
        testsupport::RunEventLoop(100);
    }
    EXPECT_EQ(cut, std::vector<std::string>());
    // Each shipped format of each target twice: in its box and in its dialog.
    EXPECT_GT(measured, 200u);
}

/// The sizes `text` gives: a number (its unit too), a times sign ("x" or "×") and a number.
size_t sizesIn(const wxString& text)
{
    static const std::regex size("[0-9] *(mm|in)? *(x|\xC3\x97) *[0-9]");
    const std::string utf8 = text.utf8_string();
    return size_t(std::distance(std::sregex_iterator(utf8.begin(), utf8.end(), size),
                                std::sregex_iterator()));
}

TEST_P(FormatNames, TheFormatEditorsPapersGiveTheirSizeOnce)
{
    const wizardtest::ProgramLanguage language(GetParam());
    ASSERT_TRUE(language.selected);
    std::vector<std::string> wrong;
    unsigned int papers = 0;
    const wizardtest::ModalDriver driver([&](wxDialog& dialog) {
        auto* list = dynamic_cast<wxComboBox*>(dialog.FindWindow(XRCID("PaperFormatComboBox")));
        ASSERT_NE(list, nullptr);
        papers = list->GetCount();
        // After the custom size, the toolkit's papers: most names give a size, some do not.
        for (unsigned int entry = 1; entry < papers; ++entry)
            if (sizesIn(list->GetString(entry)) != 1)
                wrong.push_back(list->GetString(entry).utf8_string());
        dialog.EndModal(wxID_CANCEL);
    });
    slx::CFormatEditorWizard(nullptr, slx::TargetType::DVDCase)
        .Run(slx::CDocumentFormat::Create(), true);
    EXPECT_GT(papers, 100u);
    EXPECT_EQ(wrong, std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Languages, FormatNames, testing::Values("en-us", "de-de"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) == "en-us" ? std::string("English")
                                                                       : std::string("German");
                         });

} // namespace

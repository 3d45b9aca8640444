// The rich-text control: buffers in and out, and its paint against the toolkit's own control.
#include "app/core/CSkinManager.h"
#include "app/editor/dialogs/CRichTextCtrl.h"
#include "app/paint/DrawingUtilities.h"
#include "tests/app/editor/DialogTestSupport.h"

#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <memory>

namespace slx {
namespace {

using dialogtest::MakeBuffer;
using dialogtest::ParagraphStyle;
using dialogtest::StyleAt;

// Each test gets a new frame holding one control with id 131, scrollbars and a fixed size of 200
// by 200. The frame is the control's parent, so destroying the frame takes the control with it and
// the test must not delete it.
class RichTextCtrlTest : public testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "text", wxDefaultPosition, wxSize(400, 300));
        control =
            new CRichTextCtrl(frame, 131, wxEmptyString, wxDefaultPosition, wxSize(200, 200),
                              wxVSCROLL | wxHSCROLL | wxWANTS_CHARS, wxDefaultValidator, "text");
    }
    void TearDown() override { frame->Destroy(); }

    wxFrame* frame = nullptr;
    CRichTextCtrl* control = nullptr;
};

TEST_F(RichTextCtrlTest, LoadingStartsAfreshWhateverWasEditedBefore)
{
    control->WriteText("typed before");
    control->SetInsertionPointEnd();
    // Without something to undo here, the CanUndo check after each load would hold even if loading
    // left the history alone.
    ASSERT_TRUE(control->CanUndo());
    int updates = 0;
    // Bound only after the typing above, so the counter sees the loads alone: one text event per
    // load, two in all.
    control->Bind(wxEVT_TEXT, [&](wxCommandEvent& event) {
        EXPECT_EQ(131, event.GetId());
        ++updates;
    });

    // The second round loads a single empty paragraph over the two of the first round, so it also
    // shows that loading nothing clears the control.
    for (const auto& paragraphs :
         {std::initializer_list<wxString>{"one", "two"}, std::initializer_list<wxString>{""}}) {
        const auto buffer = MakeBuffer(paragraphs);
        EXPECT_TRUE(control->LoadBuffer(*buffer));
        EXPECT_EQ(buffer->GetText(), control->GetValue());
        EXPECT_EQ(0, control->GetInsertionPoint());
        EXPECT_FALSE(control->IsModified());
        EXPECT_FALSE(control->CanUndo());
    }
    EXPECT_EQ(2, updates);
    EXPECT_TRUE(control->GetValue().empty());
}

TEST_F(RichTextCtrlTest, SavingReplacesTheTargetWithTheFormattedContent)
{
    control->LoadBuffer(*MakeBuffer({"bold italic red", "centred and indented"}));
    // The end of a range is exclusive: in "bold italic red" the words lie at 0 to 4, 5 to 11 and
    // 12 to 15. Black goes on first and bold is then laid over the same word.
    control->SetStyle(0, 4, wxRichTextAttr(wxTextAttr(*wxBLACK)));
    wxRichTextAttr bold;
    bold.SetFontWeight(wxFONTWEIGHT_BOLD);
    control->SetStyle(0, 4, bold);
    wxRichTextAttr italic;
    italic.SetFontStyle(wxFONTSTYLE_ITALIC);
    control->SetStyle(5, 11, italic);
    control->SetStyle(12, 15, wxRichTextAttr(wxTextAttr(*wxRED)));
    wxRichTextAttr paragraph;
    paragraph.SetAlignment(wxTEXT_ALIGNMENT_CENTRE);
    paragraph.SetLeftIndent(100, 0);
    // The first paragraph has 15 characters and its break takes one position, so the second starts
    // at 16. The single character at 17 is enough to carry alignment and indent to its whole
    // paragraph.
    control->SetStyle(17, 18, paragraph);

    // The target starts with two paragraphs of other text, so anything SaveBuffer failed to
    // replace would show in the text comparison.
    const auto target = MakeBuffer({"old text that must go", "and more"});
    control->SaveBuffer(*target);
    EXPECT_EQ(control->GetValue(), target->GetText());
    EXPECT_EQ(wxFONTWEIGHT_BOLD, StyleAt(*target, 1).GetFontWeight());
    EXPECT_EQ(wxFONTSTYLE_ITALIC, StyleAt(*target, 6).GetFontStyle());
    EXPECT_EQ(*wxRED, StyleAt(*target, 13).GetTextColour());
    // Position 6 lies in "italic": bold must have stopped at the end of its own word.
    EXPECT_NE(wxFONTWEIGHT_BOLD, StyleAt(*target, 6).GetFontWeight());
    EXPECT_EQ(wxTEXT_ALIGNMENT_CENTRE, ParagraphStyle(*target, 1).GetAlignment());
    EXPECT_EQ(100, ParagraphStyle(*target, 1).GetLeftIndent());

    // The target owns what it received: editing the control changes nothing there.
    control->SetValue("changed");
    EXPECT_EQ(wxFONTWEIGHT_BOLD, StyleAt(*target, 1).GetFontWeight());
    EXPECT_EQ("bold italic red\ncentred and indented", target->GetText());
}

/// The window's pixels as shown on the display.
wxImage Shown(wxWindow& window)
{
    // Refresh only marks the window as needing paint and Update carries the paint out, so both
    // must come before the pixels are copied.
    window.Refresh();
    window.Update();
    dialogtest::Settle(200);
    const wxSize size = window.GetClientSize();
    wxBitmap bitmap(size.x, size.y, 24);
    {
        // The inner block ends both contexts before the conversion, because a bitmap must not be
        // read while it is still selected into a memory context.
        wxClientDC shown(&window);
        wxMemoryDC memory(bitmap);
        memory.Blit(0, 0, size.x, size.y, &shown, 0, 0);
    }
    return bitmap.ConvertToImage();
}

// The paint through the effect context gives the toolkit control's own pixels.
TEST_F(RichTextCtrlTest, PaintsTheSamePixelsAsTheToolkitControl)
{
    // Same size and style as the control under test, so that wrapping and scrollbars agree. The
    // two stand side by side, at x 0 and x 200, and neither covers the other.
    auto* plain = new wxRichTextCtrl(frame, wxID_ANY, wxEmptyString, wxPoint(0, 0),
                                     wxSize(200, 200), wxVSCROLL | wxHSCROLL | wxWANTS_CHARS);
    control->SetPosition(wxPoint(200, 0));
    const auto buffer =
        MakeBuffer({"A first paragraph long enough to wrap in the control", "second", "third"});
    wxRichTextAttr red(wxTextAttr(*wxRED));
    buffer->SetStyle(wxRichTextRange(2, 7), red);
    // The list needs one element type, hence the cast of the derived pointer.
    for (wxRichTextCtrl* each : {static_cast<wxRichTextCtrl*>(control), plain}) {
        each->SetFont(wxFont(12, wxFONTFAMILY_ROMAN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
        each->GetBuffer().Copy(*buffer);
        // The content was put straight into the buffer, past the control's own loading, so the
        // layout has to be marked stale before the paint.
        each->GetBuffer().Invalidate(wxRICHTEXT_ALL);
        // A selection makes the comparison cover highlighted text as well as plain text.
        each->SetSelection(3, 12);
    }
    frame->Show();
    const wxImage ours = Shown(*control);
    const wxImage theirs = Shown(*plain);
    // The loop below reads both images with the coordinates of one, so differing sizes must stop
    // the test here.
    ASSERT_EQ(theirs.GetSize(), ours.GetSize());
    int differing = 0;
    // Two blank windows would also be equal, so dark pixels are counted to show that there was
    // text to compare.
    int dark = 0;
    for (int y = 0; y < ours.GetHeight(); ++y)
        for (int x = 0; x < ours.GetWidth(); ++x) {
            if (ours.GetRed(x, y) != theirs.GetRed(x, y)
                || ours.GetGreen(x, y) != theirs.GetGreen(x, y)
                || ours.GetBlue(x, y) != theirs.GetBlue(x, y))
                ++differing;
            if (ours.GetRed(x, y) < 100 && ours.GetGreen(x, y) < 100)
                ++dark;
        }
    EXPECT_EQ(0, differing);
    EXPECT_GT(dark, 50) << "the text was painted";
}

// A text in colours that do not read on white, such as a theme's white title, is shown on a
// grey it reads on; dark text stays on white.
TEST_F(RichTextCtrlTest, TextIsShownOnAPaperItReadsOn)
{
    struct Case
    {
        const char* name;
        wxColour text;
        // True when the paper is expected to stay white for this text colour.
        bool white;
    };
    const Case cases[] = {
        {"black", *wxBLACK, true},
        {"dark red", wxColour(180, 0, 0), true},
        {"white", *wxWHITE, false},
        {"pale gold", wxColour(255, 209, 92), false},
    };
    frame->Show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto buffer = MakeBuffer({"Lichter der Stadt"});
        buffer->SetStyle(buffer->GetOwnRange(), wxRichTextAttr(wxTextAttr(c.text)));
        control->LoadBuffer(*buffer);
        const wxColour paper = control->GetTextBackground();
        EXPECT_EQ(c.white, paper == *wxWHITE);
        // This holds for the white papers too: dark red has to reach the ratio on white itself,
        // not only on a replaced paper.
        EXPECT_GE(ContrastRatio(c.text, paper), 4.5);
        // The paper is what the control shows where there is no text.
        const wxImage shown = Shown(*control);
        // One short line sits at the top of the control, so a point 30 pixels in from the bottom
        // right corner shows bare paper.
        const wxPoint blank(shown.GetWidth() - 30, shown.GetHeight() - 30);
        EXPECT_EQ(paper,
                  wxColour(shown.GetRed(blank.x, blank.y), shown.GetGreen(blank.x, blank.y),
                           shown.GetBlue(blank.x, blank.y)));
    }
}

} // namespace
} // namespace slx

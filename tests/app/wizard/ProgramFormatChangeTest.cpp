// The real program, driven from outside, asked to give a designed jewel case a paper format
// without a place for its back: it asks first, Cancel keeps the old format, Continue sets the
// back aside (a save meanwhile holds the front alone), and the first format gives it back.
#include "tests/app/wizard/RealProgram.h"

#include "tests/support/ScratchFolder.h"

#include "app/document/CGraphicRectangle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using namespace programtest;

/// Two user formats that sort first in the jewel case's list: both sides, then the front only.
constexpr const char* kUserFormats = R"(<?xml version="1.0" encoding="UTF-8"?>
<formats version="1">
 <format id="test.both" name="!Both sides" media-type="paper">
  <sheet orientation="Portrait" wx-format="3" width="210" height="297">
   <item type="jewel-case-front" top-distance="12" left-distance="45" width="120" height="120"/>
   <item type="jewel-case-back" top-distance="150" left-distance="30" width="150" height="118" width-fold="6"/>
  </sheet>
 </format>
 <format id="test.front" name="!Front only" media-type="paper">
  <sheet orientation="Portrait" wx-format="3" width="210" height="297">
   <item type="jewel-case-front" top-distance="12" left-distance="45" width="120" height="120"/>
  </sheet>
 </format>
</formats>
)";

/// Where to click the format box beside the one ticked target, found on the page's picture:
/// the first white stretch right of the tick, on its middle row. (-1, -1) when there is none.
wxPoint FormatBoxBesideTick(const wxImage& page)
{
    const wxRect ticked = PixelBounds(page, IsTickBlue);
    if (ticked.IsEmpty() || ticked.width > 40 || ticked.height > 40)
        return wxPoint(-1, -1);
    const int y = ticked.y + ticked.height / 2;
    for (int x = ticked.GetRight() + 2; x + 8 < page.GetWidth(); ++x)
        if (IsPureWhite(page, x, y) && IsPureWhite(page, x + 8, y))
            return wxPoint(x + 8, y);
    return wxPoint(-1, -1);
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

/// The program under openbox, opened on a jewel case of the user's format "!Both sides" with
/// both sides designed.
class ProgramFormatChange : public RealProgram
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(windowManager.Running()) << "openbox did not start";
        const std::filesystem::path data =
            std::filesystem::path(wxGetenv("XDG_DATA_HOME")) / "Tormelin Vantrel 2009/formats.xml";
        testsupport::WriteFile(data, kUserFormats);
        // The jewel case on both sides, each designed.
        const auto format = slx::CDocumentFormat::Create();
        format->id = "test.both";
        for (const int type : {slx::ItemType::JewelCaseFront, slx::ItemType::JewelCaseBack})
            format->GetSheet(0)->AddItem(slx::CSheetItemFormat::NewInstance(type));
        const auto project = slx::CProject::Create();
        const tovu::P<slx::CDocument> jewel = project->GetDocument(slx::TargetType::JewelCase);
        jewel->enabled = true;
        jewel->SetFormat(format);
        for (int i = 0; i < jewel->GetItemCount(); ++i)
            jewel->GetItem(i)->GetDocument()->AddElement(
                slx::CGraphicRectangle::Create(*wxBLACK_PEN, *wxRED_BRUSH, 10, 10, 60, 40));
        file = folder / "case.slxprj";
        project->Save(wxFileName(wxString::FromUTF8(file)));
        ASSERT_NO_FATAL_FAILURE(Start({file}));
        Output("xdotool windowactivate --sync " + window);
    }

    /// Ctrl+S, and the "project.xml" it wrote.
    std::string Save()
    {
        EXPECT_TRUE(SaveByKeys(file)) << "Ctrl+S saved nothing";
        return Output("unzip -p '" + file + "' project.xml");
    }

    WindowManager windowManager;
    ScratchFolder folder;
    std::string file;
};

TEST_F(ProgramFormatChange, AFormatWithoutPlaceForTheBackAsksAndTheFirstGivesItBack)
{
    wxImage page = Shot(window, "format-change-target");
    WaitUntil(kPatience, [&] {
        page = Shot(window, "format-change-target");
        return FormatBoxBesideTick(page).x >= 0;
    });
    const wxPoint box = FormatBoxBesideTick(page);
    ASSERT_GE(box.x, 0);
    // A click focuses the box (and may open its list, which Escape closes); the keys that
    // follow reach the box in order. A focused box shows a blue frame, and keeps it through
    // a save.
    const auto focusBox = [&] {
        programtest::Click(window, box);
        EXPECT_TRUE(ShotWhen(window, "format-change-focused",
                             [&](const wxImage& shot) {
                                 for (int y = box.y - 20; y < box.y; ++y)
                                     if (IsTickBlue(shot, box.x + 100, y))
                                         return true;
                                 return false;
                             })
                        .IsOk())
            << "the box did not take the focus";
        Press("Escape");
    };

    // The next format has no place for the back: Cancel keeps the format.
    focusBox();
    Press("Down");
    ASSERT_TRUE(Answer("Change paper format", "Escape"));
    Output("xdotool windowactivate --sync " + window);
    std::string xml = Save();
    EXPECT_NE(xml.find("<jewel-case format=\"test.both\">"), std::string::npos) << xml;
    EXPECT_EQ(Count(xml, "<rectangle"), 2u) << xml;

    // Continue: a save now holds the front alone.
    focusBox();
    Press("Down");
    ASSERT_TRUE(Answer("Change paper format", "alt+o"));
    Output("xdotool windowactivate --sync " + window);
    xml = Save();
    EXPECT_NE(xml.find("<jewel-case format=\"test.front\">"), std::string::npos) << xml;
    EXPECT_EQ(xml.find("jewel-case-back"), std::string::npos) << xml;

    // Back to both sides, without a question: the back comes back with its design. The save's
    // keys come after the Up, so a question that the Up brought shows by the time it is done.
    focusBox();
    Press("Up");
    xml = Save();
    EXPECT_FALSE(IsShown("Change paper format"));
    EXPECT_NE(xml.find("<jewel-case format=\"test.both\">"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<jewel-case-back"), std::string::npos) << xml;
    EXPECT_EQ(Count(xml, "<rectangle"), 2u) << xml;

    // Saved: the program quits without a question.
    Press("alt+q");
    EXPECT_EQ(program->WaitForExit(kPatience), 0);
    EXPECT_EQ(GtkWarnings(), "");
}

} // namespace

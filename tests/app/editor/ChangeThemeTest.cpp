// Changing an item's theme through the editor: the design applied and undone, the status
// window shown and gone on every path, themes without a fitting design refused, and a redo
// that changes the design only.
#include "app/core/CStatusFrame.h"
#include "app/core/Enumerations.h"
#include "app/document/CContent.h"
#include "app/document/CGraphicRectangle.h"
#include "app/document/CItem.h"
#include "app/document/CSheetItemFormat.h"
#include "app/document/CTheme.h"
#include "app/document/CThemeItem.h"
#include "app/document/GraphicElements.h"
#include "app/editor/CEditor.h"
#include "app/editor/operations/COperationMove.h"

#include "tests/app/support/WxTestSupport.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <wx/eventfilter.h>
#include <wx/frame.h>
#include <wx/xrc/xmlres.h>

#include <string>
#include <vector>

namespace slx {
namespace {

/// The label of every status frame shown while it exists.
class StatusFrameWatch : public wxEventFilter
{
public:
    StatusFrameWatch() { wxEvtHandler::AddFilter(this); }
    ~StatusFrameWatch() override { wxEvtHandler::RemoveFilter(this); }

    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_SHOW)
            if (auto* frame = dynamic_cast<CStatusFrame*>(event.GetEventObject()))
                if (static_cast<wxShowEvent&>(event).IsShown())
                    shown.push_back(frame->label->GetLabel().utf8_string());
        return Event_Skip;
    }

    static bool AnyLeft()
    {
        for (wxWindow* window : wxTopLevelWindows)
            if (dynamic_cast<CStatusFrame*>(window) && !window->IsBeingDeleted())
                return true;
        return false;
    }

    std::vector<std::string> shown;
};

/// Answers message boxes and notes whether a status frame was still on screen meanwhile.
class MessageWatch : public testsupport::DialogRecorder
{
public:
    bool statusVisible = false;

protected:
    int Enter(wxDialog* dialog) override
    {
        for (wxWindow* window : wxTopLevelWindows)
            if (dynamic_cast<CStatusFrame*>(window) && window->IsShown())
                statusVisible = true;
        return DialogRecorder::Enter(dialog);
    }
};

tovu::P<CGraphicRectangle> ThemeBox(double x, double y, double width, double height)
{
    return CGraphicRectangle::Create(*wxBLACK_PEN, *wxBLUE_BRUSH, x, y, width, height);
}

class ChangeThemeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterGraphicElements();
        wxXmlResource::Get()->InitAllHandlers();
        ASSERT_TRUE(wxXmlResource::Get()->Load(kResourceFile));
        frame = new wxFrame(nullptr, wxID_ANY, "theme", wxDefaultPosition, wxSize(500, 400));
        editor = new CEditor(frame);
        item = CItem::Create();
        item->SetItemFormat(CSheetItemFormat::NewInstance(ItemType::Booklet));
        editor->SetDocument(item->GetDocument().get());
    }
    void TearDown() override
    {
        frame->Destroy();
        EXPECT_TRUE(testsupport::WaitFor("the status windows to go",
                                         [] { return !StatusFrameWatch::AnyLeft(); }));
        wxXmlResource::Get()->Unload(kResourceFile);
    }

    /// A theme saved as `name` and read back with its thumbnail only, as installed themes
    /// are; with `design`, its booklet design is one box.
    tovu::P<CTheme> SavedTheme(const std::string& name, bool design)
    {
        const tovu::P<CTheme> theme = CTheme::Create();
        if (design)
            theme->FindItem(*item->GetFormat())->GetDocument()->AddElement(ThemeBox(5, 5, 40, 30));
        else
            // Some design, for another kind of item.
            theme->FindItem(*CSheetItemFormat::NewInstance(ItemType::Disc))
                ->GetDocument()
                ->AddElement(ThemeBox(5, 5, 40, 30));
        const wxFileName file(folder / (name + ".slxtheme"));
        theme->Save(file);
        const tovu::P<CTheme> installed = CTheme::Create();
        EXPECT_TRUE(CTheme::Load(file, *installed, nullptr, true));
        EXPECT_TRUE(installed->thumbnailsOnly);
        return installed;
    }

    bool ChangeTo(const tovu::P<CTheme>& theme)
    {
        return editor->GetCommands().ChangeTheme(theme, item, CContent::Create());
    }

    const wxString kResourceFile = wxString(SKIN_DIR) + "/slx.xrc";
    ScratchFolder folder;
    wxFrame* frame = nullptr;
    CEditor* editor = nullptr;
    tovu::P<CItem> item;
};

TEST_F(ChangeThemeTest, AppliesTheDesignAndUndoBringsBackTheSameElements)
{
    // The user's own element, and a theme element the user changed, which the theme
    // change keeps as the user's own.
    const tovu::P<CGraphicRectangle> own = ThemeBox(50, 50, 10, 10);
    const tovu::P<CGraphicRectangle> changed = ThemeBox(60, 60, 10, 10);
    changed->SetTag("theme", true);
    changed->SetModified(true);
    changed->SetContentId("note");
    item->GetDocument()->AddElement(own);
    item->GetDocument()->AddElement(changed);
    const tovu::P<CTheme> theme = SavedTheme("Sunrise", true);

    StatusFrameWatch watch;
    ASSERT_TRUE(ChangeTo(theme));
    EXPECT_EQ(std::vector<std::string>{"Loading theme Sunrise"}, watch.shown);
    EXPECT_EQ("Change theme to \"Sunrise\"", editor->GetUndoOperation()->GetName());
    const tovu::P<CGraphicDocument> design = item->GetDocument();
    ASSERT_EQ(3, design->GetCount());
    EXPECT_TRUE(design->GetElement(0)->HasTag("theme"));
    EXPECT_EQ(theme->GetFileName(), item->GetTheme()->GetFileName());
    EXPECT_FALSE(changed->HasTag("theme"));

    editor->Undo();
    ASSERT_EQ(2, design->GetCount());
    EXPECT_EQ(own, design->GetElement(0));
    EXPECT_EQ(changed, design->GetElement(1));
    EXPECT_TRUE(changed->HasTag("theme"));
    EXPECT_TRUE(changed->IsModified());
    EXPECT_EQ("note", changed->GetContentId());
    EXPECT_FALSE(own->HasTag("theme"));
    EXPECT_NE(nullptr, item->GetTheme());

    // A redo applies the design anew and shows nothing: the operation changes the design only.
    EXPECT_TRUE(editor->Redo());
    EXPECT_EQ(1u, watch.shown.size());
    EXPECT_EQ(3, design->GetCount());
    EXPECT_TRUE(testsupport::WaitFor("the status windows to go",
                                     [] { return !StatusFrameWatch::AnyLeft(); }));
}

TEST_F(ChangeThemeTest, RedoBringsBackTheAppliedElementsForTheStepsRecordedAfter)
{
    const tovu::P<CGraphicRectangle> changed = ThemeBox(60, 60, 10, 10);
    changed->SetTag("theme", true);
    changed->SetModified(true);
    changed->SetContentId("note");
    item->GetDocument()->AddElement(changed);
    ASSERT_TRUE(ChangeTo(SavedTheme("Sunrise", true)));
    const tovu::P<CGraphicDocument> design = item->GetDocument();
    ASSERT_EQ(2, design->GetCount());
    const tovu::P<CGraphicElement> applied = design->GetElement(0);
    ASSERT_TRUE(applied->HasTag("theme"));
    ASSERT_EQ(changed, design->GetElement(1));

    // The theme's box moved and the kept element deleted, then all undone and redone.
    editor->Select(applied, true);
    editor->ApplyOperation([&] {
        const tovu::P<COperationMove> move = COperationMove::Create(design);
        move->AddElement(applied);
        move->dx = 7;
        return move;
    }());
    editor->ClearSelection(true);
    editor->Select(changed, true);
    editor->DeleteSelection();
    const ttm::CPoint moved = applied->GetCenter();
    for (int step = 0; step < 3; ++step)
        editor->Undo();
    ASSERT_EQ(1, design->GetCount());
    EXPECT_EQ(changed, design->GetElement(0));
    for (int step = 0; step < 3; ++step)
        EXPECT_TRUE(editor->Redo()) << step;

    // The later steps acted on the design on show: the moved box is there, the deleted one
    // is gone, and the box carries the theme's marks of the first application.
    ASSERT_EQ(1, design->GetCount());
    EXPECT_EQ(applied, design->GetElement(0));
    EXPECT_EQ(moved.x, applied->GetCenter().x);
    EXPECT_TRUE(applied->HasTag("theme"));
    // The kept element has the marks the application gave it once it comes back.
    editor->Undo();
    ASSERT_EQ(2, design->GetCount());
    EXPECT_FALSE(changed->HasTag("theme"));
    EXPECT_EQ("", changed->GetContentId());
}

TEST_F(ChangeThemeTest, ThemeWithoutFittingDesignIsRefusedWithAMessage)
{
    const struct
    {
        const char* name;
        bool savedOther;
    } cases[] = {{"Empty", false}, {"OtherKinds", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const tovu::P<CGraphicRectangle> own = ThemeBox(50, 50, 10, 10);
        item->GetDocument()->AddElement(own);
        const tovu::P<CTheme> theme = c.savedOther ? SavedTheme(c.name, false) : CTheme::Create();

        StatusFrameWatch watch;
        MessageWatch messages;
        EXPECT_FALSE(ChangeTo(theme));
        EXPECT_EQ(1u, watch.shown.size());
        ASSERT_EQ(1u, messages.GetShown().size());
        EXPECT_EQ("Information", messages.GetShown()[0].title);
        EXPECT_EQ("There is no fitting design in theme \"" + theme->GetName() + "\"",
                  messages.GetShown()[0].message);
        EXPECT_FALSE(messages.statusVisible);
        EXPECT_EQ(nullptr, editor->GetUndoOperation());
        ASSERT_EQ(1, item->GetDocument()->GetCount());
        EXPECT_EQ(own, item->GetDocument()->GetElement(0));
        EXPECT_EQ(nullptr, item->GetTheme());
        EXPECT_TRUE(testsupport::WaitFor("the status windows to go",
                                         [] { return !StatusFrameWatch::AnyLeft(); }));
        item->GetDocument()->RemoveAll();
    }
}

} // namespace
} // namespace slx

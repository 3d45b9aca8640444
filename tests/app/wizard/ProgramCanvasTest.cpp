// The real program's design canvas under a window manager, driven only by X events from
// outside: a picture selected, moved, resized and deleted through its context menu, a text
// edited by a double click. Each change shows in the design the program saves, and undoing
// them one key press at a time gives back each earlier design. A resize takes Ctrl as it was
// held when the button went up, however late the program gets to it. The print page's preview
// of the design stays drawn while GTK's print dialog runs over it.
#include "tests/app/wizard/RealProgram.h"

#include "app/core/CSkinManager.h"
#include "app/core/Enumerations.h"
#include "app/document/CDocument.h"
#include "app/document/CDocumentFormat.h"
#include "app/document/CGraphicDocument.h"
#include "app/document/CGraphicImage.h"
#include "app/document/CGraphicText.h"
#include "app/document/CItem.h"
#include "app/document/CProject.h"
#include "app/document/CRect.h"
#include "app/document/CSheetItemFormat.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/richtext/richtextbuffer.h>
#include <wx/xml/xml.h>

#include <sys/stat.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

namespace {

using namespace programtest;

/// The picture (pure magenta, which nothing else on the screen shows) and the text on the
/// DVD case's front, in millimetres.
const ttm::CRect kPicture(160, 40, 60, 40);
const ttm::CRect kText(160, 125, 80, 20);

/// The red of the hint bar that the canvas shows at its foot while a drag runs.
bool IsDragHintRed(const wxImage& image, int x, int y)
{
    return image.GetRed(x, y) == 255 && image.GetGreen(x, y) == 105 && image.GetBlue(x, y) == 105;
}

/// What the program saved of the design: the project's XML and the words of its text.
struct Design
{
    std::string xml;
    /// The picture's and the text's bounds in millimetres; none once deleted.
    std::optional<ttm::CRect> picture;
    std::optional<ttm::CRect> text;
    std::string words;
};

/// A child element's number attribute.
double Number(const wxXmlNode* node, const char* child, const char* attribute)
{
    for (const wxXmlNode* c = node->GetChildren(); c; c = c->GetNext())
        if (c->GetName() == child)
            return std::stod(c->GetAttribute(attribute).utf8_string());
    return NAN;
}

/// The bounds of an element from its centre and size.
ttm::CRect Bounds(const wxXmlNode* element)
{
    const double width = Number(element, "size", "width");
    const double height = Number(element, "size", "height");
    return ttm::CRect(Number(element, "center", "x") - width / 2,
                      Number(element, "center", "y") - height / 2, width, height);
}

const wxXmlNode* Find(const wxXmlNode* node, const std::function<bool(const wxXmlNode&)>& match)
{
    if (match(*node))
        return node;
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
        if (const wxXmlNode* found = Find(child, match))
            return found;
    return nullptr;
}

/// The project file the program saved, read as an outside tool reads it.
Design ReadDesign(const std::string& file)
{
    Design design;
    design.xml = Output("unzip -p '" + file + "' project.xml");
    wxXmlDocument document;
    wxMemoryInputStream in(design.xml.data(), design.xml.size());
    if (!document.Load(in, "UTF-8"))
        return design;
    const wxXmlNode* root = document.GetRoot();
    if (const wxXmlNode* picture = Find(root, [](const wxXmlNode& node) {
            return node.GetName() == "image" && node.GetAttribute("name") == "magenta";
        }))
        design.picture = Bounds(picture);
    if (const wxXmlNode* text =
            Find(root, [](const wxXmlNode& node) { return node.GetName() == "text"; })) {
        design.text = Bounds(text);
        const wxXmlNode* attachment = Find(text, [](const wxXmlNode& node) {
            return node.GetName() == "attachment-richtextbuffer";
        });
        const std::string words = attachment
            ? Output("unzip -p '" + file + "' '" + attachment->GetAttribute("name").utf8_string()
                     + "'")
            : std::string();
        for (const char* word : {"Hello", "Bye"})
            if (words.find(word) != std::string::npos)
                design.words += word;
    }
    return design;
}

/// The project of a DVD case whose design holds the picture and the text "Hello", saved as
/// the program saves it.
void WriteProject(const std::string& file)
{
    WriteDvdCaseProject(file, [](slx::CGraphicDocument& design) {
        wxImage magenta(60, 40);
        magenta.SetRGB(wxRect(0, 0, 60, 40), 255, 0, 255);
        const auto picture = slx::CGraphicImage::Create(kPicture, wxBitmap(magenta));
        picture->SetName("magenta");
        design.AddElement(picture);

        AddText(design, "Hello", kText.x, kText.y, kText.width, kText.height);
    });
}

/// The program under openbox, opened on the project from the command line and shown on its
/// design page, with the picture found on the screen.
class ProgramCanvas : public RealProgram
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(windowManager.Running()) << "openbox did not start";
        WriteProject(file);
        ASSERT_NO_FATAL_FAILURE(Start({file}));
        ASSERT_TRUE(WalkToDesignPage("canvas").IsOk());
        design = ShotWhen(window, "canvas-design",
                          [](const wxImage& shot) { return ShowsMagenta(shot); });
        ASSERT_TRUE(design.IsOk()) << "the picture is not drawn";
        // Window pixels per millimetre and the place of the design's origin, from the picture.
        const wxRect shown = PixelBounds(design, IsMagenta);
        ASSERT_GT(shown.width, 20);
        scale = shown.width / kPicture.width;
        origin = wxRealPoint(shown.x - kPicture.x * scale, shown.y - kPicture.y * scale);
        EXPECT_NEAR(shown.height, kPicture.height * scale, 3);
    }

    /// The window pixel of a point of the design.
    wxPoint At(double x, double y) const
    {
        return wxPoint(int(std::lround(origin.x + x * scale)),
                       int(std::lround(origin.y + y * scale)));
    }
    wxPoint CentreOf(const ttm::CRect& r) const
    {
        return At(r.x + r.width / 2, r.y + r.height / 2);
    }
    /// Keeps the mouse off the canvas, so that nothing shows as hovered.
    void Park() { Output("xdotool mousemove --window " + window + " 5 5"); }
    /// Drags with the left button from `from` by (dx, dy) window pixels in small steps.
    void Drag(const wxPoint& from, int dx, int dy)
    {
        Output("xdotool mousemove --window " + window + " " + std::to_string(from.x) + " "
               + std::to_string(from.y) + " mousedown 1");
        for (int step = 1; step <= 8; ++step)
            Output("xdotool mousemove --window " + window + " "
                   + std::to_string(from.x + dx * step / 8) + " "
                   + std::to_string(from.y + dy * step / 8));
        Output("xdotool mouseup 1");
        Park();
    }
    /// Saves with Ctrl+S, as the user does, and reads what the program wrote.
    Design Save()
    {
        EXPECT_TRUE(SaveByKeys(file)) << "Ctrl+S saved nothing";
        return ReadDesign(file);
    }

    WindowManager windowManager;
    ScratchFolder folder;
    const std::string file = folder / "covers.slxprj";
    wxImage design;
    double scale = 0;
    wxRealPoint origin;
};

TEST_F(ProgramCanvas, TheMouseEditsTheDesignAndEachChangeIsOneUndoStep)
{
    std::vector<Design> designs = {Save()};
    ASSERT_TRUE(designs[0].picture.has_value());
    EXPECT_EQ(designs[0].words, "Hello");

    // A click selects the picture: its handles show on its corners.
    programtest::Click(window, CentreOf(kPicture));
    Park();
    const wxImage selected = ShotAfterChange(window, "canvas-selected", design);
    ASSERT_TRUE(selected.IsOk());
    const wxPoint corner = At(kPicture.x, kPicture.y);
    EXPECT_FALSE(IsMagenta(selected, corner.x + 1, corner.y + 1));
    EXPECT_TRUE(IsMagenta(design, corner.x + 1, corner.y + 1));

    // A drag moves it by about 20 mm to the right and 30 mm down (guides may snap it).
    Drag(CentreOf(kPicture), int(20 * scale), int(30 * scale));
    designs.push_back(Save());
    ASSERT_TRUE(designs[1].picture.has_value());
    const ttm::CRect moved = *designs[1].picture;
    EXPECT_NEAR(moved.x, kPicture.x + 20, 5);
    EXPECT_NEAR(moved.y, kPicture.y + 30, 5);
    EXPECT_NEAR(moved.width, kPicture.width, 0.01);

    // Its lower right handle makes it larger; the upper left corner stays.
    Drag(At(moved.right(), moved.bottom()), int(15 * scale), int(10 * scale));
    designs.push_back(Save());
    ASSERT_TRUE(designs[2].picture.has_value());
    const ttm::CRect resized = *designs[2].picture;
    EXPECT_GT(resized.width, moved.width + 5);
    EXPECT_NEAR(resized.x, moved.x, 1);
    EXPECT_NEAR(resized.y, moved.y, 1);

    // A right click opens the context menu over the canvas; its Delete entry (D) deletes.
    const wxImage screen = Shot("root", "canvas-before-menu");
    programtest::Click(window, CentreOf(resized), 1, 3);
    ASSERT_TRUE(ShotAfterChange("root", "canvas-menu", screen).IsOk());
    Press("d");
    designs.push_back(Save());
    EXPECT_FALSE(designs[3].picture.has_value());

    // A double click on the text opens the text editor; its words are replaced and taken.
    // (Away from its centre: the first click selects it, and the second would hit the handle
    // in the middle of the selection.)
    ASSERT_TRUE(designs[3].text.has_value());
    const ttm::CRect text = *designs[3].text;
    programtest::Click(window, At(text.x + text.width / 4, text.y + text.height / 2), 2);
    const std::string editor = WaitForWindow("Text Editor");
    ASSERT_FALSE(editor.empty());
    Output("xdotool windowactivate --sync " + editor);
    Press("ctrl+a");
    Output("xdotool type --delay 20 Bye");
    Press("ctrl+Return");
    ASSERT_TRUE(WaitUntil(
        kPatience, [] { return !IsShown("Text Editor"); }, 200));
    Output("xdotool windowactivate --sync " + window);
    designs.push_back(Save());
    EXPECT_EQ(designs[4].words, "Bye");
    Shot(window, "canvas-edited");

    // Ctrl+Z takes back one change at a time, each to the design before it; then nothing.
    for (size_t back = designs.size() - 1; back-- > 0;) {
        SCOPED_TRACE("undone down to design " + std::to_string(back));
        Press("ctrl+z");
        const Design undone = Save();
        EXPECT_EQ(undone.xml, designs[back].xml);
        EXPECT_EQ(undone.words, designs[back].words);
    }
    Press("ctrl+z");
    EXPECT_EQ(Save().xml, designs[0].xml);
    Shot(window, "canvas-undone");
    EXPECT_EQ(GtkWarnings(), "");
}

TEST_F(ProgramCanvas, AResizeHeedsCtrlAsItWasHeldNotAsItIsWhenHandled)
{
    // Ctrl pins a resize at its centre: held before the button is let go, it counts; pressed
    // right after (Ctrl+S at once), it does not, however late the program gets to the drag.
    struct Case
    {
        const char* name;
        /// What xdotool does around letting go of the button.
        const char* release;
        bool pinned;
    };
    const Case cases[] = {
        {"held before the release", "keydown ctrl mouseup 1", true},
        {"pressed after the release", "mouseup 1 keydown ctrl", false},
    };
    programtest::Click(window, CentreOf(kPicture));
    Park();
    ASSERT_TRUE(ShotAfterChange(window, "canvas-ctrl-selected", design).IsOk());
    ttm::CRect before = kPicture;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Its lower right handle pressed: once the drag's hint bar shows, the program has the
        // press (the window manager holds back the pointer's events until it passed it on).
        const wxPoint from = At(before.right(), before.bottom());
        Output("xdotool mousemove --window " + window + " " + std::to_string(from.x) + " "
               + std::to_string(from.y) + " mousedown 1");
        ASSERT_TRUE(ShotWhen(window, "canvas-ctrl-pressed",
                             [](const wxImage& shot) {
                                 return PixelBounds(shot, IsDragHintRed).width > 100;
                             })
                        .IsOk())
            << "no drag began";
        // The drag with the program stopped, as a busy machine may keep it: it handles the
        // motion and the release with Ctrl already down.
        const wxPoint to = from + wxPoint(int(15 * scale), int(10 * scale));
        program->Stop();
        Output("xdotool mousemove --window " + window + " " + std::to_string(to.x) + " "
               + std::to_string(to.y) + " " + c.release);
        program->Continue();
        // S while Ctrl is still down saves: by then the drag is done.
        const bool saved = SavedBy(file, "key s");
        Output("xdotool keyup ctrl");
        Park();
        ASSERT_TRUE(saved) << "Ctrl+S saved nothing";
        const std::optional<ttm::CRect> after = ReadDesign(file).picture;
        ASSERT_TRUE(after.has_value());
        EXPECT_GT(after->width, before.width + 5);
        const ttm::CPoint kept = c.pinned
            ? ttm::CPoint(after->x + after->width / 2 - (before.x + before.width / 2),
                          after->y + after->height / 2 - (before.y + before.height / 2))
            : ttm::CPoint(after->x - before.x, after->y - before.y);
        EXPECT_NEAR(kept.x, 0, 0.1) << after->x << "," << after->y;
        EXPECT_NEAR(kept.y, 0, 0.1) << after->x << "," << after->y;
        before = *after;
    }
}

TEST_F(ProgramCanvas, ThePrintPagesPreviewStaysDrawnUnderGtksPrintDialog)
{
    // The print page, its preview showing the picture.
    ASSERT_TRUE(ShotOfPage(window, "alt+n", "canvas-print", design).IsOk());
    const wxImage print =
        ShotWhen(window, "canvas-print", [](const wxImage& shot) { return ShowsMagenta(shot); });
    ASSERT_TRUE(print.IsOk()) << "the preview does not show the picture";
    const wxRect picture = PixelBounds(print, IsMagenta);
    ASSERT_GT(picture.width, 20);
    // GTK's print dialog over it, moved aside as a user drags it: the preview it uncovers is
    // drawn while the dialog runs, picture and all.
    ASSERT_TRUE(ShotAfterKeys(window, "alt+p", "canvas-print-menu", print).IsOk());
    Press("Return");
    const std::string dialog = WaitForWindow("^Print$");
    ASSERT_FALSE(dialog.empty());
    // Where the window manager put it, settled, before the user drags it.
    std::string place;
    ASSERT_TRUE(WaitUntil(
        kPatience,
        [&] {
            const std::string now = Output("xdotool getwindowgeometry " + dialog);
            const bool settled = now == place;
            place = now;
            return settled;
        },
        250));
    // It opened over the preview's picture.
    EXPECT_NE(PixelBounds(Shot(window, "canvas-print-dialog"), IsMagenta), picture);
    Output("xdotool windowmove --sync " + dialog + " 900 900");
    const wxImage under = ShotAfterChange(window, "canvas-print-under-dialog", wxImage());
    ASSERT_TRUE(under.IsOk());
    EXPECT_EQ(PixelBounds(under, IsMagenta), picture);
    Output("xdotool windowactivate --sync " + dialog + " key Escape");
    ASSERT_TRUE(WaitUntil(kPatience, [] { return !IsShown("^Print$"); }));
}

} // namespace

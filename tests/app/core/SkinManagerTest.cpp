/*
 * Asks a skin manager for colours, bitmaps, icons, cursors and text styles, and checks the splash
 * window and the subtitle fonts as well. Most tests write small pictures or a skin.xml into a
 * scratch folder and create a manager on it; two read the staged skin instead. Pointers are
 * compared along with contents, because a repeated request has to give back the same object. The
 * tests write skin.xml before they create the manager, while a picture may also turn up after it.
 */
#include "app/core/CSkinManager.h"
#include "app/core/start/CSplashFrame.h"
#include "app/core/Enumerations.h"
#include "app/core/SkinSubtitle.h"

#include "tests/app/support/WxTestSupport.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/imaglist.h>
#include <wx/richtext/richtextstyles.h>

#include <filesystem>
#include <string>

namespace slx {
namespace {

namespace fs = std::filesystem;

/// A skin folder of its own for each test.
class SkinManagerTest : public testing::Test
{
protected:
    // wxWidgets starts with only the BMP handler registered, so the others have to be added before
    // a test can save or load a PNG.
    void SetUp() override { wxInitAllImageHandlers(); }

    /// A picture of one colour with the given size.
    void WritePicture(const std::string& name, int width, int height)
    {
        wxImage image(width, height);
        image.SetRGB(wxRect(0, 0, width, height), 10, 120, 200);
        // The data is PNG whatever the extension says, so de-de.bmp below holds PNG data too. A
        // failed ASSERT leaves only this helper, and the calling test runs on.
        ASSERT_TRUE(image.SaveFile(wxString::FromUTF8((Dir() / name).string()), wxBITMAP_TYPE_PNG));
    }

    tovu::P<CSkinManager> Skin()
    {
        // DirName takes the whole path as a folder; the plain wxFileName constructor would take
        // its last part for a file name.
        return CSkinManager::Create(wxFileName::DirName(wxString::FromUTF8(Dir().string())));
    }

    fs::path Dir() const { return m_folder.path(); }

    ScratchFolder m_folder;
};

// Colours 0 and 1 come from the start and end of editor-gradient, 2 and 3 from those of
// view-gradient. No row has an element for 4 to 7, so these must stay at their defaults
// throughout.
TEST_F(SkinManagerTest, ColourDefaultsAndSkinFileVariants)
{
    // The position is the colour's index. Colours 0 and 2 are equal, and so are 1 and 3, so only
    // rows that set a colour can tell the two gradients apart.
    const wxColour defaults[] = {
        wxColour(218, 235, 253), wxColour(173, 206, 237), wxColour(218, 235, 253),
        wxColour(173, 206, 237), wxColour(161, 161, 161), wxColour(224, 224, 224),
        wxColour(191, 191, 191), wxColour(128, 128, 128),
    };
    // Element names match in any case, but attribute names do not: the row with END='#000001'
    // still expects the default for colour 1.
    const struct
    {
        const char* name;
        // Null means that no skin.xml is written, which is a different case from a file that does
        // not parse.
        const char* skinXml;
        wxColour expected[4];
    } cases[] = {
        {"no file", nullptr, {defaults[0], defaults[1], defaults[2], defaults[3]}},
        {"view only",
         "<skin><view-gradient start='#102030' end='red'/></skin>",
         {defaults[0], defaults[1], wxColour(16, 32, 48), *wxRED}},
        {"both, names in any case, other root",
         "<x><EDITOR-Gradient start='#000001' end='#000002'/>"
         "<View-Gradient start='#000003' end='#000004'/></x>",
         {wxColour(0, 0, 1), wxColour(0, 0, 2), wxColour(0, 0, 3), wxColour(0, 0, 4)}},
        {"first element counts",
         "<skin><view-gradient start='#000003'/><view-gradient start='#000009'/></skin>",
         {defaults[0], defaults[1], wxColour(0, 0, 3), defaults[3]}},
        // A missing or unreadable colour keeps its default.
        {"missing and bad colours",
         "<skin><view-gradient start='#00000A'/><editor-gradient start='nonsense' "
         "END='#000001'/></skin>",
         {defaults[0], defaults[1], wxColour(0, 0, 10), defaults[3]}},
        {"broken file",
         "<skin><view-gradient start='#000001'>",
         {defaults[0], defaults[1], defaults[2], defaults[3]}},
        {"nested elements do not count",
         "<skin><a><view-gradient start='#000001'/></a></skin>",
         {defaults[0], defaults[1], defaults[2], defaults[3]}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one folder, so the file of the row before has to go first. Removing a
        // file that is not there is no error, which the first row needs.
        fs::remove(Dir() / "skin.xml");
        if (c.skinXml)
            testsupport::WriteFile(Dir() / "skin.xml", c.skinXml);
        const tovu::P<CSkinManager> skin = Skin();
        for (unsigned i = 0; i < 4; ++i)
            EXPECT_EQ(skin->GetColour(i), c.expected[i]) << i;
        for (unsigned i = 4; i < 8; ++i)
            EXPECT_EQ(skin->GetColour(i), defaults[i]) << i;
        // 8 is the first index past the table and 1000 lies far outside; both must give black.
        EXPECT_EQ(skin->GetColour(8), *wxBLACK);
        EXPECT_EQ(skin->GetColour(1000), *wxBLACK);
    }
}

// A failed search is not remembered, but a file once found is, even when it holds no readable
// picture.
TEST_F(SkinManagerTest, BitmapCacheForMissingPresentBrokenAndKeyPictures)
{
    const tovu::P<CSkinManager> skin = Skin();
    EXPECT_EQ(skin->GetBitmap("late.png"), nullptr);
    EXPECT_EQ(skin->GetBitmap("late.png"), nullptr);
    // A missing file is looked for again.
    WritePicture("late.png", 5, 7);
    // The same manager has already answered null twice for this name, so it has to look in the
    // folder again to find the new file.
    wxBitmap* late = skin->GetBitmap("late.png");
    ASSERT_NE(late, nullptr);
    EXPECT_TRUE(late->IsOk());
    EXPECT_EQ(late->GetSize(), wxSize(5, 7));
    EXPECT_EQ(skin->GetBitmap("late.png"), late);

    testsupport::WriteFile(Dir() / "broken.png", "not a picture");
    wxBitmap* broken = skin->GetBitmap("broken.png");
    // A file that exists but cannot be decoded gives a bitmap that is not Ok, not a null pointer.
    // Callers therefore have to test both.
    ASSERT_NE(broken, nullptr);
    EXPECT_FALSE(broken->IsOk());
    EXPECT_EQ(skin->GetBitmap("broken.png"), broken);

    // No files of these names are written, so the manager has to supply the pictures itself. They
    // need a mask and must be wider than 8 pixels.
    for (const char* key : {"KEY_ALT", "KEY_CONTROL", "KEY_SHIFT"}) {
        wxBitmap* bitmap = skin->GetBitmap(key);
        ASSERT_NE(bitmap, nullptr) << key;
        EXPECT_TRUE(bitmap->IsOk()) << key;
        EXPECT_NE(bitmap->GetMask(), nullptr) << key;
        EXPECT_GT(bitmap->GetWidth(), 8) << key;
    }
    EXPECT_EQ(CSkinManager::ImageMarkup("KEY_CONTROL"), "img[KEY_CONTROL]");

    // Names never leave the skin folder.
    testsupport::WriteFile(Dir() / ".hidden.png", "x");
    fs::create_directories(Dir() / "sub");
    WritePicture("sub/inner.png", 2, 2);
    WritePicture("de-de.bmp", 3, 3);
    // The last name is built with its length, 8 letters, a null character and an x making 10, so
    // the null stays inside. Since late.png exists, a name cut off at the null would be found.
    for (const wxString& name :
         {wxString(".hidden.png"), wxString("sub/inner.png"), wxString("sub\\inner.png"),
          wxString("../x.png"), wxString(""), wxString("late.png\0x", 10)})
        EXPECT_EQ(skin->GetBitmap(name), nullptr) << name;
    EXPECT_NE(skin->GetLanguageBitmap("de-de"), nullptr);
    EXPECT_EQ(skin->GetLanguageBitmap("../de-de"), nullptr);
}

TEST_F(SkinManagerTest, ItemAndTargetPictures)
{
    WritePicture("16x16_JewelCaseButton.png", 16, 16);
    WritePicture("16x16_blue_ray_button.png", 16, 16);
    WritePicture("16x16_Disc.png", 16, 16);
    WritePicture("DiscButton.png", 48, 48);
    WritePicture("jewel-case-back,spine.png", 4, 4);
    const tovu::P<CSkinManager> skin = Skin();
    // Both faces of the jewel case share one icon. Two nulls would be equal as well, so the next
    // check rules that out.
    EXPECT_EQ(skin->GetItemTypeIcon(ItemType::JewelCaseFront),
              skin->GetItemTypeIcon(ItemType::JewelCaseBack));
    EXPECT_NE(skin->GetItemTypeIcon(ItemType::JewelCaseFront), nullptr);
    // A valid type whose picture was not written gives null, as do the numbers outside the range,
    // 7 and -1.
    EXPECT_EQ(skin->GetItemTypeIcon(ItemType::DVDCase), nullptr);
    EXPECT_EQ(skin->GetItemTypeIcon(7), nullptr);
    EXPECT_EQ(skin->GetItemTypeIcon(-1), nullptr);
    // Comparing pointers with GetBitmap shows which file the type is mapped to, and that both ways
    // lead to the same cached bitmap.
    EXPECT_EQ(skin->GetTargetTypeIcon(TargetType::BluRay),
              skin->GetBitmap("16x16_blue_ray_button.png"));
    EXPECT_EQ(skin->GetTargetTypeIcon(TargetType::Disc), skin->GetBitmap("16x16_Disc.png"));
    EXPECT_EQ(skin->GetTargetTypeIcon(6), nullptr);
    EXPECT_EQ(skin->GetItemTypeButtonBitmap(ItemType::Disc), skin->GetBitmap("DiscButton.png"));
    EXPECT_EQ(skin->GetItemTypeButtonBitmap(9), nullptr);
    // The file name is made of the item type's name, a comma and the region's name.
    EXPECT_EQ(skin->GetRegionBitmap(ItemType::JewelCaseBack, "spine"),
              skin->GetBitmap("jewel-case-back,spine.png"));
    // Missing icons keep image index = item type.
    EXPECT_EQ(skin->GetItemTypeImageList()->GetImageCount(), 7);

    // The icon object is there even without an icon file, so callers test IsOk and not the
    // pointer.
    EXPECT_FALSE(skin->GetMainIcon()->IsOk());
    wxCursor* hand = skin->GetCursor(wxCURSOR_HAND);
    ASSERT_NE(hand, nullptr);
    EXPECT_TRUE(hand->IsOk());
    EXPECT_EQ(skin->GetCursor(wxCURSOR_HAND), hand);
    // wxCURSOR_MAX marks the end of the stock cursors and is none itself.
    EXPECT_EQ(skin->GetCursor(wxCURSOR_MAX), nullptr);
    EXPECT_EQ(skin->GetCursor(-1), nullptr);
}

TEST_F(SkinManagerTest, ShippedSkinHasEveryNamedPicture)
{
    const tovu::P<CSkinManager> skin =
        CSkinManager::Create(wxFileName::DirName(wxString(STAGE_DIR) + "/skins/vantrel2009"));
    // The loop counts through the enumerators as numbers, so it relies on the item types from
    // DVDCase to BluRayCase being consecutive.
    for (int type = ItemType::DVDCase; type <= ItemType::BluRayCase; ++type) {
        SCOPED_TRACE(type);
        ASSERT_NE(skin->GetItemTypeIcon(type), nullptr);
        EXPECT_EQ(skin->GetItemTypeIcon(type)->GetSize(), wxSize(16, 16));
        ASSERT_NE(skin->GetItemTypeButtonBitmap(type), nullptr);
        EXPECT_TRUE(skin->GetItemTypeButtonBitmap(type)->IsOk());
    }
    for (const char* name : {"22x22_ClickImage.png", "22x22_ClickText.png", "22x22_ClickTable.png",
                             "theme_empty_thumb.PNG", "Splash.png"}) {
        ASSERT_NE(skin->GetBitmap(name), nullptr) << name;
        EXPECT_TRUE(skin->GetBitmap(name)->IsOk()) << name;
    }
    // The transparency of the file has to survive decoding; a bitmap flattened on loading would
    // still pass the IsOk check above.
    EXPECT_TRUE(skin->GetBitmap("22x22_ClickImage.png")->HasAlpha());
    EXPECT_TRUE(skin->GetMainIcon()->IsOk());
}

/// The picture drawn over a background of the given colour, as the screen gets it.
wxImage DrawnOver(const wxBitmap& picture, const wxColour& background)
{
    // A canvas of 24 bits has no alpha channel, so the result holds just the blended colours.
    wxBitmap canvas(picture.GetSize(), 24);
    {
        // The inner block ends the device context before the canvas is converted, since a bitmap
        // should not be read while it is still selected into one.
        wxMemoryDC dc(canvas);
        dc.SetBackground(wxBrush(background));
        dc.Clear();
        dc.DrawBitmap(picture, 0, 0, true);
    }
    return canvas.ConvertToImage();
}

TEST_F(SkinManagerTest, ShippedPicturesLookAsTheSystemLoaderDecodesThem)
{
    const wxString folder = wxString(STAGE_DIR) + "/skins/vantrel2009";
    const tovu::P<CSkinManager> skin = CSkinManager::Create(wxFileName::DirName(folder));
    int compared = 0;
    for (const auto& file : fs::directory_iterator(folder.utf8_string())) {
        const wxString name = wxString::FromUTF8(file.path().filename().string());
        // Lower-casing the name also lets in files that end in .PNG, such as
        // theme_empty_thumb.PNG.
        if (!name.Lower().EndsWith(".png"))
            continue;
        SCOPED_TRACE(name);
        const wxBitmap* ours = skin->GetBitmap(name);
        ASSERT_NE(ours, nullptr);
        // The toolkit bitmap's own file loader hands files to the system's picture loader.
        const wxBitmap system(folder + "/" + name, wxBITMAP_TYPE_ANY);
        ASSERT_TRUE(ours->IsOk());
        ASSERT_EQ(ours->GetSize(), system.GetSize());
        // One background could hide a difference in alpha. Half-transparent black and opaque mid
        // grey look alike over white, but over black the first gives black and the second stays
        // grey.
        for (const wxColour& background : {*wxWHITE, *wxBLACK}) {
            const wxImage a = DrawnOver(*ours, background);
            const wxImage b = DrawnOver(system, background);
            ASSERT_TRUE(testsupport::SamePixels(a, b)) << background.GetAsString();
        }
        ++compared;
    }
    // Guards against a folder with few or no pictures, where the loop would pass without having
    // compared much.
    EXPECT_GT(compared, 50);
}

TEST_F(SkinManagerTest, StyleSheetValues)
{
    const tovu::P<CSkinManager> skin = Skin();
    const wxRichTextAttr normal = skin->GetNormalTextStyle();
    // The expected face is whatever this machine gives for a Swiss font, so no font name is fixed
    // here. The 12 points play no part in the comparison.
    EXPECT_EQ(
        normal.GetFontFaceName(),
        wxFont(12, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL).GetFaceName());
    EXPECT_EQ(normal.GetFontSize(), 10);
    EXPECT_EQ(normal.GetFontWeight(), wxFONTWEIGHT_NORMAL);
    EXPECT_EQ(normal.GetTextColour(), *wxBLACK);
    // A text attribute takes effect only if its flag is set, so a flag missing here would let
    // another value show through the normal style.
    const long everyFlag = wxTEXT_ATTR_TEXT_COLOUR | wxTEXT_ATTR_BACKGROUND_COLOUR
        | wxTEXT_ATTR_FONT_FACE | wxTEXT_ATTR_FONT_POINT_SIZE | wxTEXT_ATTR_FONT_WEIGHT
        | wxTEXT_ATTR_FONT_ITALIC | wxTEXT_ATTR_FONT_UNDERLINE | wxTEXT_ATTR_ALIGNMENT
        | wxTEXT_ATTR_LEFT_INDENT | wxTEXT_ATTR_RIGHT_INDENT | wxTEXT_ATTR_TABS
        | wxTEXT_ATTR_PARA_SPACING_AFTER | wxTEXT_ATTR_PARA_SPACING_BEFORE
        | wxTEXT_ATTR_LINE_SPACING | wxTEXT_ATTR_BULLET_STYLE | wxTEXT_ATTR_BULLET_NUMBER;
    // The sheet adds the flag of the style's own name.
    EXPECT_EQ(normal.GetFlags() & ~wxTEXT_ATTR_PARAGRAPH_STYLE_NAME, everyFlag);

    const wxRichTextStyleSheet& sheet = *skin->GetStyleSheet();
    ASSERT_NE(sheet.FindCharacterStyle("Bold"), nullptr);
    EXPECT_EQ(sheet.FindCharacterStyle("Bold")->GetStyle().GetFontWeight(), wxFONTWEIGHT_BOLD);
    // Bold carries the weight and nothing else, so applying it leaves face, size and colour as
    // they are.
    EXPECT_EQ(sheet.FindCharacterStyle("Bold")->GetStyle().GetFlags()
                  & ~wxTEXT_ATTR_CHARACTER_STYLE_NAME,
              wxTEXT_ATTR_FONT_WEIGHT);
    EXPECT_EQ(sheet.FindCharacterStyle("Italic")->GetStyle().GetFontStyle(), wxFONTSTYLE_ITALIC);
    const wxRichTextAttr redBold = sheet.FindCharacterStyle("Red Bold")->GetStyle();
    EXPECT_EQ(redBold.GetTextColour(), wxColour(255, 0, 0));
    EXPECT_EQ(redBold.GetFlags() & ~wxTEXT_ATTR_CHARACTER_STYLE_NAME,
              wxTEXT_ATTR_TEXT_COLOUR | wxTEXT_ATTR_FONT_FACE | wxTEXT_ATTR_FONT_WEIGHT);
    const wxRichTextAttr firstLine = sheet.FindParagraphStyle("First Line Indented")->GetStyle();
    // The sub-indent is added for the lines after the first: the first starts at 100, the others
    // at 100 - 100 = 0.
    EXPECT_EQ(firstLine.GetLeftIndent(), 100);
    EXPECT_EQ(firstLine.GetLeftSubIndent(), -100);
    EXPECT_EQ(sheet.GetParagraphStyleCount(), 4);
    EXPECT_EQ(sheet.GetCharacterStyleCount(), 3);
    EXPECT_EQ(sheet.GetListStyleCount(), 3);

    const wxRichTextListStyleDefinition* numbered = sheet.FindListStyle("Numbered List 1");
    ASSERT_NE(numbered, nullptr);
    // Bullet styles are bit masks and are compared whole, so one bit too many fails as well.
    // Levels count from 0.
    EXPECT_EQ(numbered->GetLevelAttributes(5)->GetBulletStyle(), 0x1101);
    EXPECT_EQ(numbered->GetLevelAttributes(1)->GetBulletStyle(), 0x1084);
    const wxRichTextListStyleDefinition* outline = sheet.FindListStyle("Outline List 1");
    EXPECT_EQ(outline->GetLevelAttributes(3)->GetLeftIndent(), 480);
    EXPECT_EQ(outline->GetLevelAttributes(3)->GetBulletStyle(), 0x900);
    const wxRichTextListStyleDefinition* bullets = sheet.FindListStyle("Bullet List 1");
    EXPECT_EQ(bullets->GetLevelAttributes(3)->GetBulletName(), "standard/square");
    EXPECT_EQ(bullets->GetLevelAttributes(4)->GetBulletName(), "standard/circle");
    // Level 9 is the last of the ten levels of a list style.
    EXPECT_EQ(bullets->GetLevelAttributes(9)->GetLeftIndent(), 600);
}

TEST_F(SkinManagerTest, NewBuffersStartInTheNormalStyle)
{
    const tovu::P<CSkinManager> skin = Skin();
    // The manager hands out a plain pointer and the caller owns the buffer.
    const std::unique_ptr<wxRichTextBuffer> empty(skin->CreateRichTextBuffer());
    EXPECT_TRUE(empty->IsEmpty());
    EXPECT_EQ(empty->GetBasicStyle().GetFontSize(), 10);
    // The style values are copied into the buffer, but the sheet itself is not attached.
    EXPECT_EQ(empty->GetStyleSheet(), nullptr);

    wxRichTextBuffer source;
    wxRichTextAttr big;
    // 30 points differ from the normal 10, so the check below can tell that the copy takes the
    // source's text but not its basic style.
    big.SetFontSize(30);
    source.SetBasicStyle(big);
    source.AddParagraph("Some text");
    const std::unique_ptr<wxRichTextBuffer> copy(skin->CreateRichTextBuffer(&source));
    EXPECT_EQ(copy->GetText(), "Some text");
    EXPECT_EQ(copy->GetBasicStyle().GetFontSize(), 10);
    EXPECT_EQ(copy->GetBasicStyle().GetTextColour(), *wxBLACK);
}

TEST_F(SkinManagerTest, SplashClientAreaIsThePicturesSize)
{
    // One picture is wide and one is tall, so exchanging width and height would be noticed.
    for (const wxSize size : {wxSize(120, 80), wxSize(64, 200)}) {
        WritePicture("Splash.png", size.x, size.y);
        const tovu::P<CSkinManager> skin = Skin();
        auto* splash = new CSplashFrame(skin.get());
        EXPECT_EQ(splash->GetClientSize(), size);
        EXPECT_TRUE(splash->HasFlag(wxSTAY_ON_TOP));
        EXPECT_FALSE(splash->HasFlag(wxCAPTION));
        splash->Show();
        // Showing a window lets the window system answer with a size of its own, so the client
        // area is checked again after these events.
        testsupport::RunEventLoop(50);
        EXPECT_EQ(splash->GetClientSize(), size);
        // Top-level windows are ended with Destroy, not delete, since events for them may still be
        // waiting.
        splash->Destroy();
    }
    fs::remove(Dir() / "Splash.png");
    auto* tiny = new CSplashFrame(Skin().get());
    // Without a picture the client area shrinks to one pixel.
    EXPECT_EQ(tiny->GetClientSize(), wxSize(1, 1));
    tiny->Destroy();
}

TEST(SkinSubtitleTest, FontHasThePointSizeTheToolkitGivesThePixelHeight)
{
    for (const int pixels : {6, 9, 12, 13, 18, 25, 40}) {
        SCOPED_TRACE(pixels);
        // A width of 0 leaves the width to the toolkit, so the pixel height alone decides the
        // point size.
        const wxFont toolkit(
            wxFontInfo(wxSize(0, pixels)).Family(wxFONTFAMILY_SWISS).FaceName("Liberation Sans"));
        const wxFont& font = SkinSubtitleFont(pixels);
        EXPECT_EQ(font.GetPointSize(), toolkit.GetPointSize());
        EXPECT_EQ(font.GetFaceName(), toolkit.GetFaceName());
        EXPECT_EQ(font.GetFamily(), toolkit.GetFamily());
        // The same address on a second call shows that the font is kept for its height and not
        // built anew.
        EXPECT_EQ(&SkinSubtitleFont(pixels), &font);
    }
}

} // namespace
} // namespace slx

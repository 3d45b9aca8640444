/*
 * Loads, draws and caches the program's look, mostly on demand. GetBitmap is the hub: the item,
 * target, region and language getters turn their arguments into a file name and go through it, so
 * its name check and the m_bitmaps cache hold for them too. The constructor adds the image
 * handlers first, then builds the item type image list through that same cache, and last reads the
 * colour overrides. The style sheet, cursors, program icon and key pictures wait for their first
 * request. None of these caches takes a lock.
 */
#include "app/core/CSkinManager.h"

#include "app/core/LocalText.h"
#include "app/core/Enumerations.h"
#include "app/core/ToolkitStart.h"
#include "app/core/ToolkitText.h"
#include "app/core/LocalFiles.h"
#include "app/core/ProgramFolders.h"
#include "app/core/XmlConversion.h"
#include "app/core/XmlParsing.h"
#include "app/core/XmlTree.h"

#include "framework/core/CException.h"

#include "framework/core/TSingletonHolder.h"

#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/imaglist.h>
#include <wx/log.h>
#include <wx/richtext/richtextstyles.h>

namespace slx {

namespace {

// Fallback for the entries whose m_colourSet flag is off. ReadSkinFile overrides indexes 0 to 3
// only.
const wxColour kDefaultColours[CSkinManager::kColourCount] = {
    wxColour(218, 235, 253), wxColour(173, 206, 237), wxColour(218, 235, 253),
    wxColour(173, 206, 237), wxColour(161, 161, 161), wxColour(224, 224, 224),
    wxColour(191, 191, 191), wxColour(128, 128, 128),
};

/// Small icon and button picture by item type.
const char* const kItemTypeIcons[] = {
    "16x16_dvdcase.png",         "16x16_Booklet.png",         "16x16_SlimCase.png",
    "16x16_JewelCaseButton.png", "16x16_JewelCaseButton.png", "16x16_Disc.png",
    "16x16_blue_ray_button.png",
};
// Runs parallel to kItemTypeIcons, so a new item type needs an entry at the same index in both
// tables. Indexes 3 and 4 share one picture.
const char* const kItemTypeButtons[] = {
    "dvdbutton.png",       "BookletButton.png", "SlimCase.png",        "JewelCaseButton.png",
    "JewelCaseButton.png", "DiscButton.png",    "blue_ray_button.png",
};
/// Small icon by target type (Blu-ray before disc, unlike the item types).
const char* const kTargetTypeIcons[] = {
    "16x16_dvdcase.png",         "16x16_Booklet.png",         "16x16_SlimCase.png",
    "16x16_JewelCaseButton.png", "16x16_blue_ray_button.png", "16x16_Disc.png",
};

/// The colour fill behind a key name that the mask makes transparent.
const wxColour kKeyMaskColour(255, 0, 128);

/// The key pictures drawn from their translated names, by picture name.
const struct
{
    // The name callers pass to GetBitmap, and also the cache key; no file is read for it.
    const char* picture;
    // Goes to LocalText together with the text below; the result is the label that gets drawn.
    const char* key;
    const char* text;
} kKeyPictures[] = {
    {"KEY_ALT", "slx.Keyname.Alt", "Alt"},
    {"KEY_CONTROL", "slx.Keyname.Ctrl", "Ctrl"},
    {"KEY_SHIFT", "slx.Keyname.Shift", "Shift"},
};

// N is deduced from the table, so the check follows its length: 6 is the last valid index for the
// seven item icons, 5 for the six target icons. Negative values are turned away before the cast
// could make them huge.
template <size_t N>
const char* pictureName(const char* const (&names)[N], int index)
{
    return index >= 0 && static_cast<size_t>(index) < N ? names[index] : nullptr;
}

/// A name that stays inside the skin folder.
bool isPlainFileName(const wxString& name)
{
    // A separator or ".." could lead out of the folder, an empty name would mean the folder
    // itself, and a NUL would cut the path short once it is passed on as a C string. The length 2
    // is the count of separators listed.
    return !name.empty() && !name.StartsWith(".")
        && name.find_first_of(wxString("/\\", 2)) == wxString::npos
        && name.find(wxUniChar(0)) == wxString::npos;
}

// Measuring and drawing in MakeKeyBitmap must use this same font, or the label would not fit its
// bitmap.
wxFont keyFont()
{
    return wxFont(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "Arial");
}

// Builds a throwaway font to learn which face the toolkit picks for a generic family on this
// system, so that the styles can name that face.
wxString faceOf(wxFontFamily family)
{
    return wxFont(12, family, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL).GetFaceName();
}

// SetFlags comes last because the setters switch on flags of their own and it replaces them all.
// With flags 0 the face and size are stored but do not count until the caller sets the final
// flags.
wxRichTextAttr textAttr(const wxString& face, int size, long flags)
{
    wxRichTextAttr attr;
    attr.SetFontFaceName(face);
    attr.SetFontSize(size);
    attr.SetFlags(flags);
    return attr;
}

// The sheet takes ownership of the definition, so nothing here deletes it.
void addParagraphStyle(wxRichTextStyleSheet& sheet, const wxString& name,
                       const wxRichTextAttr& attr)
{
    auto* style = new wxRichTextParagraphStyleDefinition(name);
    style->SetStyle(attr);
    sheet.AddParagraphStyle(style);
}

// The sheet owns this definition as well.
void addCharacterStyle(wxRichTextStyleSheet& sheet, const wxString& name,
                       const wxRichTextAttr& attr)
{
    auto* style = new wxRichTextCharacterStyleDefinition(name);
    style->SetStyle(attr);
    sheet.AddCharacterStyle(style);
}

} // namespace

// The skin folder is read at the moment of creation, so a later change of the program folders does
// not reach an existing manager.
CSkinManager* CSkinManager::GetInstance()
{
    static tovu::TSingletonHolder<CSkinManager> holder;
    return holder.get([] { return Create(CurrentProgramFolders().skin); });
}

tovu::P<CSkinManager> CSkinManager::Create(const wxFileName& skinDir)
{
    return tovu::adopt(new CSkinManager(skinDir));
}

CSkinManager::CSkinManager(const wxFileName& skinDir) : m_skinDir(skinDir), m_cursors(wxCURSOR_MAX)
{
    // The pictures need the image handlers; start-up adds them all, tools may not have.
    AddImageHandlers();
    m_itemTypeImages = std::make_unique<wxImageList>(16, 16, true, 1);
    // Add appends, so the types must be visited in value order. The list index equals the type
    // only while DVDCase is 0 and the values have no gaps.
    for (int type = ItemType::DVDCase; type <= ItemType::BluRayCase; ++type) {
        const wxBitmap* icon = GetItemTypeIcon(type);
        // A missing file gives null, an unreadable one an invalid bitmap, and a picture of another
        // size does not fit the list; in each case the blank takes its place.
        if (icon && icon->IsOk() && icon->GetWidth() == 16 && icon->GetHeight() == 16) {
            m_itemTypeImages->Add(*icon);
        } else {
            // A blank image keeps the index equal to the item type.
            wxImage blank(16, 16);
            // InitAlpha starts out opaque; the zeros written next make the image fully
            // transparent.
            blank.InitAlpha();
            std::fill_n(blank.GetAlpha(), 16 * 16, static_cast<unsigned char>(0));
            m_itemTypeImages->Add(wxBitmap(blank));
        }
    }
    ReadSkinFile();
}

// Defined here because the header only forward-declares wxImageList and wxRichTextStyleSheet, and
// unique_ptr needs the complete types to delete them.
CSkinManager::~CSkinManager() = default;

wxRichTextStyleSheet* CSkinManager::GetStyleSheet() const
{
    if (!m_styleSheet) {
        // Must be assigned before FillStyleSheet runs, which writes through m_styleSheet.
        m_styleSheet = std::make_unique<wxRichTextStyleSheet>();
        FillStyleSheet();
    }
    return m_styleSheet.get();
}

// Every paragraph and character style follows one pattern: setters store the values, then a final
// SetFlags states which of them count. What is not flagged stays as it is in the text the style is
// applied to. "Indented", for example, is built with the roman face at 12 points but flags only
// the indents, so it leaves the font alone.
void CSkinManager::FillStyleSheet() const
{
    wxRichTextStyleSheet& sheet = *m_styleSheet;
    const wxString roman = faceOf(wxFONTFAMILY_ROMAN);
    const wxString swiss = faceOf(wxFONTFAMILY_SWISS);
    const long indents = wxTEXT_ATTR_LEFT_INDENT | wxTEXT_ATTR_RIGHT_INDENT;
    const long fontFlags = wxTEXT_ATTR_FONT_FACE | wxTEXT_ATTR_FONT_POINT_SIZE
        | wxTEXT_ATTR_FONT_WEIGHT | wxTEXT_ATTR_FONT_ITALIC | wxTEXT_ATTR_FONT_UNDERLINE;

    wxRichTextAttr normal = textAttr(swiss, 10, 0);
    normal.SetFontWeight(wxFONTWEIGHT_NORMAL);
    normal.SetFontStyle(wxFONTSTYLE_NORMAL);
    normal.SetFontUnderlined(false);
    // Widens the flags beyond what the setters switched on: tabs, spacing and bullets become part
    // of "Normal" with their default values.
    normal.SetFlags(wxTEXT_ATTR_TEXT_COLOUR | wxTEXT_ATTR_BACKGROUND_COLOUR | fontFlags
                    | wxTEXT_ATTR_ALIGNMENT | indents | wxTEXT_ATTR_TABS
                    | wxTEXT_ATTR_PARA_SPACING_AFTER | wxTEXT_ATTR_PARA_SPACING_BEFORE
                    | wxTEXT_ATTR_LINE_SPACING | wxTEXT_ATTR_BULLET_STYLE
                    | wxTEXT_ATTR_BULLET_NUMBER);
    addParagraphStyle(sheet, "Normal", normal);

    wxRichTextAttr indented = textAttr(roman, 12, 0);
    // Indents are in tenths of a millimetre, so 100 is 10 mm.
    indented.SetLeftIndent(100, 0);
    indented.SetFlags(indents);
    addParagraphStyle(sheet, "Indented", indented);

    wxRichTextAttr redBoldIndented = textAttr(roman, 12, 0);
    redBoldIndented.SetFontWeight(wxFONTWEIGHT_BOLD);
    redBoldIndented.SetTextColour(*wxRED);
    redBoldIndented.SetLeftIndent(100, 0);
    redBoldIndented.SetFlags(wxTEXT_ATTR_TEXT_COLOUR | fontFlags | indents);
    addParagraphStyle(sheet, "Red Bold Indented", redBoldIndented);

    wxRichTextAttr firstLineIndented = textAttr(swiss, 12, 0);
    // The second value shifts the lines after the first relative to the left indent: the first
    // line starts at 100, the others at 100 - 100 = 0.
    firstLineIndented.SetLeftIndent(100, -100);
    firstLineIndented.SetFlags(indents);
    addParagraphStyle(sheet, "First Line Indented", firstLineIndented);

    wxRichTextAttr bold = textAttr(roman, 12, 0);
    bold.SetFontWeight(wxFONTWEIGHT_BOLD);
    bold.SetFlags(wxTEXT_ATTR_FONT_WEIGHT);
    addCharacterStyle(sheet, "Bold", bold);

    wxRichTextAttr italic = textAttr(roman, 12, 0);
    italic.SetFontStyle(wxFONTSTYLE_ITALIC);
    italic.SetFlags(wxTEXT_ATTR_FONT_ITALIC);
    addCharacterStyle(sheet, "Italic", italic);

    // Unlike "Bold", this style also flags the face, so it switches the text to the roman face;
    // the size is not flagged and has no effect.
    wxRichTextAttr redBold = textAttr(roman, 12, 0);
    redBold.SetFontWeight(wxFONTWEIGHT_BOLD);
    redBold.SetTextColour(*wxRED);
    redBold.SetFlags(wxTEXT_ATTR_TEXT_COLOUR | wxTEXT_ATTR_FONT_FACE | wxTEXT_ATTR_FONT_WEIGHT);
    addCharacterStyle(sheet, "Red Bold", redBold);

    auto* bullets = new wxRichTextListStyleDefinition("Bullet List 1");
    auto* numbers = new wxRichTextListStyleDefinition("Numbered List 1");
    auto* outline = new wxRichTextListStyleDefinition("Outline List 1");
    // Number formats for levels 0 to 3: "1.", "(a)", "(i)" and "(I)".
    const int numberStyles[] = {
        wxTEXT_ATTR_BULLET_STYLE_ARABIC | wxTEXT_ATTR_BULLET_STYLE_PERIOD,
        wxTEXT_ATTR_BULLET_STYLE_LETTERS_LOWER | wxTEXT_ATTR_BULLET_STYLE_PARENTHESES,
        wxTEXT_ATTR_BULLET_STYLE_ROMAN_LOWER | wxTEXT_ATTR_BULLET_STYLE_PARENTHESES,
        wxTEXT_ATTR_BULLET_STYLE_ROMAN_UPPER | wxTEXT_ATTR_BULLET_STYLE_PARENTHESES,
    };
    // A list style definition has ten levels. Level 2 of the bullets and numbers sits at (2 + 1) *
    // 60 = 180 with its text another 60 in; the outline steps by 120, which puts its level 2 at
    // 360.
    for (int level = 0; level < 10; ++level) {
        bullets->SetAttributes(level, (level + 1) * 60, 60, wxTEXT_ATTR_BULLET_STYLE_STANDARD);
        bullets->GetLevelAttributes(level)->SetBulletName(
            level == 1 || level == 3 ? "standard/square" : "standard/circle");
        // The table has four formats, so levels 4 to 9 go back to the first one; indexing it with
        // the level itself would run past its end.
        numbers->SetAttributes(level, (level + 1) * 60, 60,
                               wxTEXT_ATTR_BULLET_STYLE_ALIGN_RIGHT
                                   | numberStyles[level < 4 ? level : 0]);
        outline->SetAttributes(level, (level + 1) * 120, 120,
                               level < 4 ? wxTEXT_ATTR_BULLET_STYLE_OUTLINE
                                       | wxTEXT_ATTR_BULLET_STYLE_PERIOD
                                         : numberStyles[0]);
    }
    // The sheet owns the three list definitions from here on.
    sheet.AddListStyle(bullets);
    sheet.AddListStyle(numbers);
    sheet.AddListStyle(outline);
}

// Measures the label, paints it as a key cap and stores the masked result. The cache key is the
// picture name and not the label, so lookups do not depend on the translation.
void CSkinManager::MakeKeyBitmap(const wxString& text, const wxString& cacheName)
{
    std::unique_ptr<wxBitmap>& entry = m_bitmaps[cacheName];
    if (entry)
        return;
    const wxFont font = keyFont();
    wxCoord width = 0;
    wxCoord height = 0;
    {
        // A memory DC needs a bitmap selected before it can measure. The size is of no matter,
        // since nothing is drawn on it.
        wxBitmap measureBitmap(10, 10);
        wxMemoryDC measure(measureBitmap);
        measure.SetFont(font);
        measure.GetTextExtent(text, &width, &height);
    }
    // Leaves 2 pixels on each side of the label: a text of 20 x 13 gives a bitmap of 24 x 17.
    wxBitmap bitmap(width + 4, height + 4);
    {
        // The inner scope ends the DC before the bitmap is used again, because the drawing is only
        // sure to be in the bitmap once it is no longer selected.
        wxMemoryDC dc(bitmap);
        dc.SetFont(font);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(kKeyMaskColour));
        // Fills the whole area with the mask colour. The rounded rectangle then covers all but the
        // corners, which are what the mask makes transparent.
        dc.DrawRectangle(0, 0, width + 4, height + 4);
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.SetPen(*wxBLACK_PEN);
        dc.DrawRoundedRectangle(0, 0, width + 4, height + 4, 3.0);
        dc.SetTextForeground(wxColour(200, 200, 200));
        // Nine grey copies at offsets 1 to 3 surround the final position (2, 2) as a halo. The
        // black text has to come after them, or they would paint over it.
        for (int x = 1; x <= 3; ++x)
            for (int y = 1; y <= 3; ++y)
                dc.DrawText(text, x, y);
        dc.SetTextForeground(*wxBLACK);
        dc.DrawText(text, 2, 2);
    }
    auto masked = std::make_unique<wxBitmap>(bitmap);
    // The bitmap takes ownership of the mask. Pixels of exactly this colour turn transparent, so
    // nothing visible may be drawn in it.
    masked->SetMask(new wxMask(*masked, kKeyMaskColour));
    entry = std::move(masked);
}

// Overlays the default colours with the two gradients of the skin file. Each missing element,
// missing attribute or unreadable colour is skipped by itself, so one bad value does not cost the
// others.
void CSkinManager::ReadSkinFile()
{
    const wxFileName file(m_skinDir.GetPath(), "skin.xml");
    if (!file.FileExists())
        return;
    CXmlDocument document;
    try {
        // A damaged file (or a FIFO in its place) leaves the defaults, without a box.
        constexpr size_t kMaxSkinFileSize = size_t(1) << 20;
        const std::string bytes = ReadLocalFile(file, kMaxSkinFileSize);
        if (!ParseXmlDocument(document, bytes.data(), bytes.size(), "'" + file.GetFullPath() + "'"))
            return;
    } catch (const tovu::CException&) {
        return;
    }
    const struct
    {
        const char* element;
        // Table index of the gradient's start colour; its end colour is the next entry, so the
        // view gradient fills 2 and 3 and the editor gradient 0 and 1.
        unsigned start;
    } gradients[] = {{"view-gradient", 2}, {"editor-gradient", 0}};
    for (const auto& gradient : gradients) {
        const CXmlNode* node = FindXmlChild(document.GetRoot(), gradient.element);
        if (!node)
            continue;
        const char* attributes[] = {"start", "end"};
        for (unsigned i = 0; i < 2; ++i) {
            wxString text;
            if (!node->GetAttribute(attributes[i], &text))
                continue;
            // A colour the toolkit cannot read keeps the default.
            wxColour colour;
            {
                // Silences the toolkit's message about a bad colour text; the scope turns logging
                // on again right after the conversion.
                wxLogNull noLog;
                colour = wxColour(text);
            }
            if (!colour.IsOk())
                continue;
            m_colours[gradient.start + i] = colour;
            m_colourSet[gradient.start + i] = true;
        }
    }
}

// Looks in the cache first, then among the key pictures, then in the folder. The name check
// precedes the cache so that a refused name leaves no entry behind.
wxBitmap* CSkinManager::GetBitmap(const wxString& name)
{
    if (!isPlainFileName(name))
        return nullptr;
    // An unknown name gets an empty slot here. It stays null when no file is found, which is why
    // the next call looks again.
    std::unique_ptr<wxBitmap>& entry = m_bitmaps[name];
    if (entry)
        return entry.get();
    // Key pictures are drawn when first asked for: the start-up shows none.
    for (const auto& key : kKeyPictures)
        if (name == key.picture) {
            // MakeKeyBitmap fills the same slot through its own lookup, so the reference held here
            // sees the new picture.
            MakeKeyBitmap(LocalText(key.key, key.text), name);
            return entry.get();
        }
    const wxFileName file(m_skinDir.GetPath(), name);
    if (!file.FileExists())
        return nullptr;
    wxLogNull noLog;
    // The toolkit's own decoders first: the system's picture loader guesses each file's type
    // from a database it reads at its first use, milliseconds of the start. It still takes
    // what they cannot read.
    wxImage image;
    entry = image.LoadFile(file.GetFullPath(), wxBITMAP_TYPE_ANY)
        ? std::make_unique<wxBitmap>(image)
        : std::make_unique<wxBitmap>(file.GetFullPath(), wxBITMAP_TYPE_ANY);
    // Not null even when both loaders failed, so callers have to test IsOk, as the constructor
    // does.
    return entry.get();
}

// The copy shares its pixel data with the cached bitmap by reference counting, so returning it by
// value is cheap.
wxBitmap CSkinManager::GetPicture(const wxString& name)
{
    const wxBitmap* bitmap = GetBitmap(name);
    return bitmap ? *bitmap : wxNullBitmap;
}

wxBitmap* CSkinManager::GetItemTypeIcon(int itemType)
{
    const char* name = pictureName(kItemTypeIcons, itemType);
    return name ? GetBitmap(name) : nullptr;
}

wxBitmap* CSkinManager::GetItemTypeButtonBitmap(int itemType)
{
    const char* name = pictureName(kItemTypeButtons, itemType);
    return name ? GetBitmap(name) : nullptr;
}

wxBitmap* CSkinManager::GetTargetTypeIcon(int targetType)
{
    const char* name = pictureName(kTargetTypeIcons, targetType);
    return name ? GetBitmap(name) : nullptr;
}

// The joined name still passes GetBitmap's check: a region holding a slash gives null.
wxBitmap* CSkinManager::GetRegionBitmap(int itemType, const wxString& region)
{
    return GetBitmap(ItemTypeToXml(itemType) + "," + region + ".png");
}

wxBitmap* CSkinManager::GetLanguageBitmap(const wxString& name)
{
    return GetBitmap(name + ".bmp");
}

wxIcon* CSkinManager::GetMainIcon()
{
    // The icon object is made before the file is looked for, so the result is not null and a
    // missing file is not searched for again.
    if (!m_mainIcon) {
        m_mainIcon = std::make_unique<wxIcon>();
        const wxFileName file(m_skinDir.GetPath(), "main.ico");
        if (file.FileExists()) {
            wxLogNull noLog;
            m_mainIcon->LoadFile(file.GetFullPath(), wxBITMAP_TYPE_ICO);
        }
    }
    return m_mainIcon.get();
}

wxCursor* CSkinManager::GetCursor(int stockId)
{
    // wxCURSOR_MAX is also the length given to m_cursors in the constructor, so this test keeps
    // the index in bounds.
    if (stockId < 0 || stockId >= wxCURSOR_MAX)
        return nullptr;
    std::unique_ptr<wxCursor>& cursor = m_cursors[static_cast<size_t>(stockId)];
    if (!cursor)
        cursor = std::make_unique<wxCursor>(static_cast<wxStockCursor>(stockId));
    return cursor.get();
}

wxColour CSkinManager::GetColour(unsigned index) const
{
    if (index >= kColourCount)
        return *wxBLACK;
    return m_colourSet[index] ? m_colours[index] : kDefaultColours[index];
}

wxString CSkinManager::ImageMarkup(const wxString& name)
{
    return "img[" + name + "]";
}

// Builds the whole style sheet if this is its first use. Should the lookup find nothing, the
// result carries the text colour alone.
wxRichTextAttr CSkinManager::GetNormalTextStyle() const
{
    wxRichTextAttr attr;
    // The sheet's lookup heeds letter case.
    if (const wxRichTextParagraphStyleDefinition* normal =
            GetStyleSheet()->FindParagraphStyle("Normal"))
        attr = normal->GetStyle();
    // Set after the copy from the sheet, which would otherwise overwrite it.
    attr.SetTextColour(*wxBLACK);
    return attr;
}

wxRichTextBuffer* CSkinManager::CreateRichTextBuffer(const wxRichTextBuffer* source) const
{
    auto* buffer = new wxRichTextBuffer;
    if (source)
        buffer->Copy(*source);
    // Has to follow Copy, which brings along the basic style of the source.
    buffer->SetBasicStyle(GetNormalTextStyle());
    return buffer;
}

} // namespace slx

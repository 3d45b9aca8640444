/*
 * Looks up English names in a fixed table and returns the current language's text for them.
 * TranslateWord matches the whole string against the table; TranslateVariables scans a text for
 * "%" markers and passes the characters after each to TranslateWord. The table is constant and the
 * manager has no fields of its own, so calls share no state here. Matching ignores case and is
 * exact otherwise, so a word inside a longer one is not found.
 */
#include "app/core/CTranslationManager.h"

#include "app/core/LocalText.h"
#include "app/core/ToolkitText.h"

#include "framework/core/P.h"

namespace slx {

namespace {

// One dictionary line: the word as the data files spell it, and what LocalText needs to translate
// it.
struct Word
{
    // Written in lower case. A word with a space or a period, such as "red stripes", can be found
    // by TranslateWord but not through a marker, because those characters end the marker.
    const char* word;
    // Handed to LocalText together with the key, as the English wording of the entry.
    const char* english;
    const char* key;
};

// Searched in this order; the keys are exactly those of the language files.
constexpr Word kDictionary[] = {
    {"artist", "Artist", "slx.CTranslationManager.Artist"},
    {"title", "Title", "slx.CTranslationManager.Title"},
    {"duration", "Duration", "slx.CTranslationManager.Duration"},
    {"size", "Size", "slx.CTranslationManager.Size"},
    {"time", "Time", "slx.CTranslationManager.Time"},
    {"sheet", "Sheet", "slx.CTranslationManager.Sheet"},
    {"labels", "Labels", "slx.CTranslationManager.Labels"},
    {"label", "Label", "slx.CTranslationManager.Label"},
    {"inserts", "Inserts", "slx.CTranslationManager.Inserts"},
    {"insert", "Insert", "slx.CTranslationManager.Insert"},
    {"photo", "Photo", "slx.CTranslationManager.Photo"},
    {"quality", "Quality", "slx.CTranslationManager.Quality"},
    {"glossy", "Glossy", "slx.CTranslationManager.Glossy"},
    {"full_face", "Full Face", "slx.CTranslationManager.FullFace"},
    {"photo_quality", "Photo Quality", "slx.CTranslationManager.PhotoQuality"},
    {"case", "Case", "slx.CTranslationManager.Case"},
    {"standard", "Standard", "slx.CTranslationManager.Standard"},
    {"slim", "Slim", "slx.CTranslationManager.Slim"},
    {"tray", "Tray", "slx.CTranslationManager.Tray"},
    {"folded", "Folded", "slx.CTranslationManager.Folded"},
    {"booklet", "Booklet", "slx.CTranslationManager.Booklet"},
    {"clear", "Clear", "slx.CTranslationManager.Clear"},
    {"holographic", "Holographic", "slx.CTranslationManager.Holographic"},
    {"silver", "Silver", "slx.CTranslationManager.Silver"},
    {"gold", "Gold", "slx.CTranslationManager.Gold"},
    {"cover", "Cover", "slx.CTranslationManager.Cover"},
    {"tray_in_one", "Tray in one", "slx.CTranslationManager.Trayinone"},
    {"car", "Car", "slx.CTranslationManager.Car"},
    {"music", "Music", "slx.CTranslationManager.Music"},
    {"audio", "Audio", "slx.CTranslationManager.Audio"},
    {"colour", "Colour", "slx.CTranslationManager.Colour"},
    {"laser", "Laser", "slx.CTranslationManager.Laser"},
    {"a4_sheet", "A4 Sheet", "slx.CTranslationManager.A4Sheet"},
    {"letter_sheet", "Letter Sheet", "slx.CTranslationManager.LetterSheet"},
    {"borderless_printing", "borderless printing", "slx.CTranslationManager.BorderlessPrinting"},
    {"inkjet", "Inkjet", "slx.CTranslationManager.Inkjet"},
    {"movie", "Movie", "slx.CTranslationManager.Movie"},
    {"birthday", "Birthday", "slx.CTranslationManager.Birthday"},
    {"red stripes", "Red Stripes", "slx.CTranslationManager.RedStripes"},
    {"summer", "Summer", "slx.CTranslationManager.Summer"},
    {"no.", "No.", "slx.CTranslationManager.No"},
    {"file", "File", "slx.CTranslationManager.File"},
    {"neutral", "Neutral", "slx.CTranslationManager.neutral"},
    {"autumn", "Autumn", "slx.CTranslationManager.autumn"},
    {"printer", "Printer", "slx.CTranslationManager.printer"},
    {"tray_type", "Tray Type", "slx.CTranslationManager.TryType"},
    // Whole phrases of the shipped names, which other languages cannot put together word by
    // word ("Jewel Case Inserts" is one German noun phrase, its words in another order).
    {"colour blocks", "Colour Blocks", "slx.CTranslationManager.ColourBlocks"},
    {"jewel_case_inserts", "Jewel Case Inserts", "slx.CTranslationManager.JewelCaseInserts"},
    {"jewel_case_insert", "Jewel Case Insert", "slx.CTranslationManager.JewelCaseInsert"},
    {"jewel_case_inserts_folded_booklet", "Jewel Case Inserts, Folded Booklet",
     "slx.CTranslationManager.JewelCaseInsertsFoldedBooklet"},
    {"jewel_case_booklet", "Jewel Case Booklet", "slx.CTranslationManager.JewelCaseBooklet"},
    {"slim_case_inserts", "Slim Case Inserts", "slx.CTranslationManager.SlimCaseInserts"},
    {"slim_case_insert_folded", "Slim Case Insert, Folded",
     "slx.CTranslationManager.SlimCaseInsertFolded"},
    {"dvd_case_cover", "DVD Case Cover", "slx.CTranslationManager.DVDCaseCover"},
    {"blu_ray_case_cover", "Blu-ray Case Cover", "slx.CTranslationManager.BluRayCaseCover"},
    {"dvd_booklet", "DVD Booklet", "slx.CTranslationManager.DVDBooklet"},
    {"cd_booklet", "CD Booklet", "slx.CTranslationManager.CDBooklet"},
    {"disc_labels", "Disc Labels", "slx.CTranslationManager.DiscLabels"},
    {"cd_dvd_labels", "CD/DVD Labels", "slx.CTranslationManager.CDDVDLabels"},
    {"cd_dvd_hub_labels", "CD/DVD Hub Labels", "slx.CTranslationManager.CDDVDHubLabels"},
    {"mini_cd_labels", "Mini CD Labels", "slx.CTranslationManager.MiniCDLabels"},
    {"full_face_cd_dvd_labels", "Full Face CD/DVD Labels",
     "slx.CTranslationManager.FullFaceCDDVDLabels"},
    {"full_face_disc", "Full Face Disc", "slx.CTranslationManager.FullFaceDisc"},
    {"cd_dvd_tray_type_j", "Type J CD/DVD Tray", "slx.CTranslationManager.CDDVDTrayTypeJ"},
};

/// Compares as wxString::CmpNoCase does, without making a wxString of the dictionary's word.
bool wordEqualsNoCase(const wxString& text, const char* word)
{
    // Counts along with the iterator, because the dictionary's word is a plain char array while
    // the text is walked by its own iterator.
    size_t index = 0;
    for (auto c = text.begin(); c != text.end(); ++c, ++index) {
        // The end of the word is tested first, so a longer text never reads past the terminator:
        // "trays" against "tray" stops at index 4.
        if (word[index] == '\0' || wxTolower(*c) != wxTolower(wxUniChar(word[index])))
            return false;
    }
    // The text ran out; it is equal only if the word did too. "tray" against "tray_type" has '_'
    // at index 4 and fails, so a prefix is no match.
    return word[index] == '\0';
}

// Plain ASCII ranges, independent of the locale: an accented letter ends a marker just as a space
// does.
bool isWordChar(wxUniChar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

} // namespace

CTranslationManager* CTranslationManager::GetInstance()
{
    // The static pointer keeps the instance for the rest of the program, so callers borrow the raw
    // pointer returned and do not release it.
    static const tovu::P<CTranslationManager> instance = tovu::adopt(new CTranslationManager());
    return instance.get();
}

bool CTranslationManager::TranslateWord(const wxString& word, wxString& translation) const
{
    // Set before the search, so that the caller gets the word itself back when no entry matches.
    translation = word;
    for (const Word& entry : kDictionary) {
        if (wordEqualsNoCase(word, entry.word)) {
            translation = LocalText(entry.key, entry.english);
            return true;
        }
    }
    return false;
}

bool CTranslationManager::TranslateVariables(const wxString& text, wxString& translation) const
{
    // Works on a copy, so the positions stay consistent while replacements change the length, and
    // the caller's text is left alone until the result is assigned.
    wxString work = text;
    size_t p = work.find('%');
    while (p != wxString::npos) {
        size_t end = p + 1;
        // Takes the longest run of word characters, so "%tray_type" is looked up as "tray_type"
        // and never as "tray".
        while (end < work.length() && isWordChar(work[end]))
            ++end;
        // Used as it is when no word follows the "%": the sign stays in the text and the search
        // goes on behind it. "100% paper" thus comes out unchanged, and in "%%size" the second
        // sign still starts a marker.
        size_t next = p + 1;
        if (end > p + 1) {
            const wxString word = work.substr(p + 1, end - p - 1);
            wxString replacement;
            // TranslateWord has filled the replacement with the bare word by now; the marking with
            // "XX" overwrites it, so that an unknown name stands out in the result.
            if (!TranslateWord(word, replacement))
                replacement = "XX" + word + "XX";
            // Replaces the sign and the word together. With "%size: %foo" and "Size" as the
            // translation, p is 0 and end is 5, so five characters become four and next is 4; the
            // following search finds "%" at 6, and the result is "Size: XXfooXX".
            work.replace(p, end - p, replacement);
            // Resume after the replacement: a translation is never scanned for markers.
            next = p + replacement.length();
        }
        // A replacement at the very end leaves next equal to the length, which ends the loop.
        p = next < work.length() ? work.find('%', next) : wxString::npos;
    }
    translation = work;
    return true;
}

} // namespace slx

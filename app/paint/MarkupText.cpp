/*
 * Draws a line of text by peeling markup off its left end. The picture pass splits at image tags
 * and hands the text between them to the font pass, which splits at weight tags; both move x on by
 * the width drawn. The weight lives in the context's font, so a switch carries on past pictures
 * and stays set after the call returns.
 */
#include "app/paint/MarkupText.h"

#include "app/core/CSkinManager.h"

#include <wx/dc.h>

namespace slx {

namespace {

const wxString kFontOpen = "font[";
const wxString kImageOpen = "img[";

/// Splits "<before>open<word>]<rest>"; false when open or a following "]" is missing.
bool SplitMarkup(const wxString& text, const wxString& open, wxString& before, wxString& word,
                 wxString& rest)
{
    const size_t start = text.find(open);
    if (start == wxString::npos)
        return false;
    // An unclosed tag ends the caller's loop, so it is drawn as plain text.
    const size_t end = text.find(']', start + open.length());
    if (end == wxString::npos)
        return false;
    before = text.substr(0, start);
    // In "a img[ok] b", start is 2 and end is 8, so the word is the 2 characters from 6, "ok".
    word = text.substr(start + open.length(), end - start - open.length());
    rest = text.substr(end + 1);
    return true;
}

int DrawPiece(const wxString& piece, int x, int y, wxDC& dc)
{
    dc.DrawText(piece, x, y);
    // Measured in the font just drawn with, so bold pieces advance by their bold width.
    return dc.GetTextExtent(piece).GetWidth();
}

} // namespace

int DrawFontMarkupText(const wxString& text, int x, int y, wxDC& dc)
{
    int drawn = 0;
    wxString remaining = text;
    wxString before;
    wxString word;
    wxString rest;
    while (SplitMarkup(remaining, kFontOpen, before, word, rest)) {
        if (!before.empty())
            drawn += DrawPiece(before, x + drawn, y, dc);
        wxFont font = dc.GetFont();
        if (word == "BOLD")
            font.SetWeight(wxFONTWEIGHT_BOLD);
        else if (word == "NORMAL")
            font.SetWeight(wxFONTWEIGHT_NORMAL);
        else if (word == "LIGHT")
            font.SetWeight(wxFONTWEIGHT_LIGHT);
        dc.SetFont(font);
        remaining = rest;
    }
    return drawn + DrawPiece(remaining, x + drawn, y, dc);
}

void DrawMarkupText(const wxString& text, wxDC& dc, int y, CSkinManager& skin)
{
    const int height = dc.GetTextExtent(text).GetHeight();
    int x = 2;
    wxString remaining = text;
    wxString before;
    wxString word;
    wxString rest;
    while (SplitMarkup(remaining, kImageOpen, before, word, rest)) {
        if (!before.empty())
            x += DrawFontMarkupText(before, x, y, dc);
        const wxBitmap* picture = skin.GetBitmap(word);
        if (picture && picture->IsOk()) {
            // With height 20 and a picture 16 high, the top is y + 10 - 8 = y + 2; a taller
            // picture than the text starts above y.
            dc.DrawBitmap(*picture, x, y + height / 2 - picture->GetHeight() / 2, true);
            x += picture->GetWidth();
        }
        remaining = rest;
    }
    DrawFontMarkupText(remaining, x, y, dc);
}

void DrawMarkupText(const wxString& text, wxDC& dc, int y)
{
    DrawMarkupText(text, dc, y, *CSkinManager::GetInstance());
}

} // namespace slx

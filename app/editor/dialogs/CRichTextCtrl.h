// The text area of the text editor: the toolkit's rich-text control painted through an effect
// drawing context, with its content moved in and out as buffers.
#pragma once

#include <wx/richtext/richtextctrl.h>

namespace slx {

/// Editing, keys, selection, undo, the clipboard commands and the caret are the toolkit
/// control's own.
class CRichTextCtrl : public wxRichTextCtrl
{
public:
    CRichTextCtrl(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& position,
                  const wxSize& size, long style, const wxValidator& validator,
                  const wxString& name);
    ~CRichTextCtrl() override;

    /// Replaces the content by a copy of `buffer` (paragraphs, default style, style sheet)
    /// and starts afresh: not modified, nothing to undo, insertion point 0, scrolled to the
    /// top. Sends the text-updated event. Always true.
    bool LoadBuffer(const wxRichTextBuffer& buffer);
    /// Replaces the content of `target` by the content as the rich-text XML form carries it:
    /// objects of the target's own, sharing nothing with the control.
    void SaveBuffer(wxRichTextParagraphLayoutBox& target);

    void OnPaint(wxPaintEvent& event);

    /// The paper the text is shown on: white while every colour of the text (and the colour
    /// of new text) reads on white, otherwise the grey on which the least readable of them
    /// reads best, so that a theme's white text is not shown on white.
    wxColour GetTextBackground();

private:
    void DrawCaret(wxDC& dc, const wxColour& paper);

    wxDECLARE_EVENT_TABLE();
};

} // namespace slx

// A formatted text on a cover: a rich-text buffer laid out in the element's rectangle and
// drawn turned and mirrored with it.
#pragma once

#include "app/document/CGraphicElement.h"
#include "app/document/CRect.h"
#include "app/document/CShownRichText.h"
#include "app/document/CZipCatalogue.h"

#include "framework/core/P.h"

#include <wx/affinematrix2d.h>
#include <wx/gdicmn.h>

#include <memory>

class wxDC;
class wxRichTextBuffer;

namespace slx {

class CGraphicText : public CGraphicElement
{
public:
    static tovu::P<CGraphicText> Create();

    /// Lays the text out again at the next paint.
    void SetSize(double width, double height) override;
    void Paint(CPaintInfo& info) override;
    /// Only an element without a buffer is empty; a buffer without characters is not.
    bool IsEmpty() const override;
    /// The own hint, else a prompt to edit whenever the element edits on double click.
    wxString GetHint() const override;
    /// Takes over the text of another text element that holds one; a text still kept as
    /// stored stays so in the copy.
    void Assign(const CGraphicBase& source) override;
    /// The text becomes the attachment "attachment-richtextbuffer" of the archive.
    void WriteXml(CXmlNode* node, CZipResources* attachments) const override;
    /// Without a readable attachment the element is empty afterwards. Throws as the
    /// catalogue does for damaged entries.
    void ReadXml(const CXmlNode* node, CZipCatalogue* attachments) override;
    int GetType() const override;
    /// Drops the text and the name; an empty element keeps its name.
    void Clear() override;

    /// A copy of `source` (which stays the caller's) with the skin's default text style
    /// becomes the text; the name becomes its plain text on one line.
    void SetRichTextBuffer(const wxRichTextBuffer& source);
    /// Null while empty. Stays owned by the element. A text read from a file is kept as its
    /// stored XML until it is first asked for here (laid out, drawn or edited); one that
    /// cannot be read in full gives what could be read and stays stored as well.
    wxRichTextBuffer* GetRichTextBuffer() const;
    bool HasUnreadableText() const override;
    wxString GetUnreadableTextReason() const override;
    /// The pictures in its text, at every use.
    void TallyPictures(CPictureTally& tally) const override;
    /// The stored text that could not be read in full, for an undo of a new text to bring
    /// back with RestoreUnreadableText; none when the text was read in full.
    StoredRichText GetUnreadableText() const;
    /// Keeps `text` (as GetUnreadableText gave it) to be written back beside the current
    /// buffer, as it was before a new text was set; nothing for a text read in full.
    void RestoreUnreadableText(const StoredRichText& text);
    /// Whether the last layout came out taller than the element.
    bool HasTextOverflow() const { return m_textOverflow; }
    /// Lays the text out on `dc` as a paint on it would, where it needs a layout; whether it
    /// comes out taller than the element, whose frame then cuts it off.
    bool MeasureTextOverflow(wxDC& dc);
    /// Lays the text out as MeasureTextOverflow does; whether a print cuts it: its ink,
    /// drawn at a printer's resolution, reaches below where the frame clips it. A text whose
    /// box alone passes the frame (the room below its last line, empty lines) prints whole.
    bool InksBelowFrame(wxDC& dc);

    /// The plain text of a buffer on one line: line breaks and other control characters
    /// become blanks.
    static wxString OneLineText(const wxString& text);

protected:
    CGraphicText();
    ~CGraphicText() override;

    /// The editors show frames, hints and marks; other views only the text.
    static bool IsEditorMode(const CPaintInfo& info);
    /// Device pixels per millimetre at the natural size of `dc`.
    static wxRealPoint GetPixelsPerMillimetre(const wxDC& dc);

    /// The whole device pixels covering the rotated element.
    ttm::CRect GetDeviceRect(const ttm::CMatrix& matrix) const;
    /// Maps a layout box of `width` x `height` pixels at natural size `k` (pixels per
    /// millimetre) into `device`, scaled as the view and mirrored as the element, turned
    /// by `rotation` degrees.
    wxAffineMatrix2D GetLayoutMatrix(const CPaintInfo& info, const ttm::CRect& device,
                                     const wxRealPoint& k, double rotation, double width,
                                     double height) const;
    /// The editors' frame of the element in `device` and, while it is empty, its hint.
    void PaintEditorFrame(CPaintInfo& info, const ttm::CRect& device, const wxString& hint) const;

    /// Use GetRichTextBuffer: null while the text is still kept as read.
    mutable std::unique_ptr<wxRichTextBuffer> m_buffer;
    /// The buffer as last laid out and drawn.
    CShownRichText m_shown;
    bool m_textOverflow = false;
    /// The height of the last layout, in layout pixels.
    int m_laidOutHeight = 0;

private:
    /// The text as read while no buffer is made from it.
    mutable StoredRichText m_stored;

    void paintText(CPaintInfo& info, const ttm::CRect& device);
    /// Lays the buffer out `width` layout pixels wide at `k` pixels per millimetre and notes
    /// whether it overflows.
    void layoutText(wxDC& dc, const wxRealPoint& k, int width, int height);
    void paintOverflowMark(CPaintInfo& info) const;
};

} // namespace slx

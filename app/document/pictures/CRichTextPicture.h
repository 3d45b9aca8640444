// A picture inside a rich text, decoded by the program's own readers when the text is laid
// out: the toolkit's picture object would decode its data with the toolkit's decoders.
#pragma once

#include <wx/richtext/richtextbuffer.h>

#include <memory>

namespace slx {

class KeptPicture;

/// Holds its data twice: in the image block, which the text is written from, and as a kept
/// picture (shared by its copies), which is decoded where the text is laid out, as an image
/// element's picture is (KeptPicture::Show): a decode that runs long inside a paint is put off
/// to after it, with its window and Cancel, and the place shows its frame until then. A
/// picture that does not decode, or whose decode the user cancelled, shows nothing and keeps
/// its data.
class CRichTextPicture : public wxRichTextImage
{
public:
    CRichTextPicture() = default;
    /// `picture` holds the bytes of `block` and names the picture for messages.
    CRichTextPicture(const wxRichTextImageBlock& block, std::shared_ptr<const KeptPicture> picture,
                     wxRichTextObject* parent);
    CRichTextPicture(const CRichTextPicture& other);

    wxRichTextObject* Clone() const override { return new CRichTextPicture(*this); }

    /// Sizes the picture from its header, never by decoding it; false when the picture shows
    /// nothing.
    bool LoadImageCache(wxDC& dc, wxRichTextDrawingContext& context, wxSize& retImageSize,
                        bool resetCache = false, const wxSize& parentSize = wxDefaultSize) override;
    /// Decodes the picture (KeptPicture::Show) when the cache needs it, then scales it as the
    /// toolkit does; a picture whose decode was put off keeps its place, its frame shown.
    bool LoadAndScaleImageCache(wxImage& image, const wxSize& size,
                                wxRichTextDrawingContext& context, bool& changed) override;
    /// Fills the cache first when a decode put off has ended since the text was laid out.
    bool Draw(wxDC& dc, wxRichTextDrawingContext& context, const wxRichTextRange& range,
              const wxRichTextSelection& selection, const wxRect& rect, int descent,
              int style) override;

    const std::shared_ptr<const KeptPicture>& GetPicture() const { return m_picture; }

private:
    /// Empties the cache: the picture shows nothing.
    bool showNothing();

    std::shared_ptr<const KeptPicture> m_picture;
    /// The size the cache waits to be filled at, the picture not decoded yet; wxDefaultSize
    /// for none.
    wxSize m_waiting = wxDefaultSize;

    wxDECLARE_DYNAMIC_CLASS(CRichTextPicture);
};

} // namespace slx

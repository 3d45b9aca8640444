#include "app/document/pictures/CRichTextPicture.h"

#include "app/document/pictures/KeptPicture.h"
#include "app/document/pictures/PictureDoor.h"

namespace slx {
namespace {

/// What a picture not decoded yet shows in its place: its frame in light grey, as the toolkit
/// draws a picture it has no bitmap of (which it cannot be asked to: it asserts).
wxBitmap placeholder(const wxSize& size)
{
    wxImage image(size.x, size.y);
    image.InitAlpha();
    unsigned char* alpha = image.GetAlpha();
    for (int y = 0; y < size.y; ++y) {
        for (int x = 0; x < size.x; ++x) {
            const bool frame = x == 0 || y == 0 || x == size.x - 1 || y == size.y - 1;
            alpha[size_t(y) * size_t(size.x) + size_t(x)] = frame ? 0xff : 0;
            if (frame)
                image.SetRGB(x, y, 0xc0, 0xc0, 0xc0);
        }
    }
    return wxBitmap(image);
}

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(CRichTextPicture, wxRichTextImage);

CRichTextPicture::CRichTextPicture(const wxRichTextImageBlock& block,
                                   std::shared_ptr<const KeptPicture> picture,
                                   wxRichTextObject* parent)
    : wxRichTextImage(block, parent), m_picture(std::move(picture))
{}

CRichTextPicture::CRichTextPicture(const CRichTextPicture& other)
    : wxRichTextImage(other), m_picture(other.m_picture)
{}

bool CRichTextPicture::showNothing()
{
    m_imageCache = wxNullBitmap;
    m_imageState = ImageState_Bad;
    return false;
}

bool CRichTextPicture::LoadImageCache(wxDC& dc, wxRichTextDrawingContext& context,
                                      wxSize& retImageSize, bool resetCache,
                                      const wxSize& parentSize)
{
    if (!m_picture || !m_picture->GetBytes() || m_picture->IsUnreadable())
        return showNothing();
    // The toolkit decodes the block to learn the picture's size, and anew on a reset.
    if (resetCache)
        m_imageCache = wxNullBitmap;
    if (m_originalImageSize.x <= 0 || m_originalImageSize.y <= 0) {
        const wxSize size = m_picture->GetSize();
        if (size == wxDefaultSize)
            return showNothing();
        m_originalImageSize = size;
    }
    return wxRichTextImage::LoadImageCache(dc, context, retImageSize, false, parentSize);
}

bool CRichTextPicture::LoadAndScaleImageCache(wxImage& image, const wxSize& size,
                                              wxRichTextDrawingContext& context, bool& changed)
{
    const bool cached = m_imageCache.IsOk() && m_imageCache.GetLogicalWidth() == size.x
        && m_imageCache.GetLogicalHeight() == size.y;
    if (!image.IsOk() && !cached && !context.GetDelayedImageLoading()) {
        if (!m_picture)
            return showNothing();
        // Decoded at the size the text shows it, or larger, and kept with the picture.
        const wxBitmap shown = m_picture->Show(size);
        if (m_picture->IsUnreadable())
            return showNothing();
        // Put off, or asked for while another decode's window runs: the place stays, shows
        // its frame, and is filled when drawn after the decode.
        if (!shown.IsOk() || m_picture->IsDecodePutOff())
            m_waiting = size;
        if (!shown.IsOk()) {
            m_imageCache = placeholder(size);
            m_imageState = ImageState_Loaded;
            changed = true;
            return true;
        }
        image = shown.ConvertToImage();
    }
    if (!m_picture || !m_picture->IsDecodePutOff())
        m_waiting = wxDefaultSize;
    // The toolkit takes the size of what it scales for the picture's own.
    const wxSize original = m_originalImageSize;
    const bool loaded = wxRichTextImage::LoadAndScaleImageCache(image, size, context, changed);
    m_originalImageSize = original;
    return loaded;
}

bool CRichTextPicture::Draw(wxDC& dc, wxRichTextDrawingContext& context,
                            const wxRichTextRange& range, const wxRichTextSelection& selection,
                            const wxRect& rect, int descent, int style)
{
    if (m_waiting != wxDefaultSize && m_picture && !m_picture->IsDecodePutOff()) {
        wxImage image;
        bool changed = false;
        const wxSize waiting = m_waiting;
        m_imageCache = wxNullBitmap;
        LoadAndScaleImageCache(image, waiting, context, changed);
    }
    // A picture that shows nothing draws nothing (the toolkit would ask its bitmap's size).
    if (!m_imageCache.IsOk())
        return true;
    return wxRichTextImage::Draw(dc, context, range, selection, rect, descent, style);
}

} // namespace slx

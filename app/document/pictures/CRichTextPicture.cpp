#include "app/document/pictures/CRichTextPicture.h"

#include "app/document/pictures/KeptPicture.h"
#include "app/document/pictures/PictureDoor.h"

namespace slx {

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
        // Decoded at the size the text shows it, or larger.
        image = m_picture->Decode(PictureReductionFor(m_originalImageSize, size));
        if (!image.IsOk())
            return showNothing();
    }
    return wxRichTextImage::LoadAndScaleImageCache(image, size, context, changed);
}

} // namespace slx

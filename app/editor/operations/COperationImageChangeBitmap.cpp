#include "app/editor/operations/COperationImageChangeBitmap.h"

#include "app/document/CGraphicImage.h"

#include "framework/core/Cast.h"

namespace slx {

namespace {

/// The elements as images; throws tovu::CCastError before anything is changed.
std::vector<CGraphicImage*> AsImages(const std::vector<tovu::P<CGraphicElement>>& elements)
{
    std::vector<CGraphicImage*> images;
    for (const auto& element : elements)
        images.push_back(tovu::castOrThrow<CGraphicImage>(element.get()));
    return images;
}

} // namespace

tovu::P<COperationImageChangeBitmap> COperationImageChangeBitmap::Create(
    const tovu::P<CGraphicDocument>& document)
{
    return tovu::adopt(new COperationImageChangeBitmap(document, wxString()));
}

void COperationImageChangeBitmap::show(CGraphicImage& image, const Shown& shown)
{
    if (shown.picture)
        image.SetPicture(shown.picture);
    else
        image.SetBitmap(shown.bitmap);
}

int64_t COperationImageChangeBitmap::pixelsOf(const std::optional<Shown>& shown)
{
    if (!shown)
        return 0;
    const tovu::P<CGraphicImage> image = CGraphicImage::Create();
    show(*image, *shown);
    return static_cast<int64_t>(image->GetPicturePixels());
}

int64_t COperationImageChangeBitmap::GetPixelsAdded() const
{
    return (pixelsOf(m_new) - pixelsOf(m_old)) * static_cast<int64_t>(m_elements.size());
}

bool COperationImageChangeBitmap::Do()
{
    for (CGraphicImage* image : AsImages(m_elements)) {
        image->SetName(newName);
        show(*image, m_new.value_or(Shown()));
    }
    return true;
}

void COperationImageChangeBitmap::Undo()
{
    for (CGraphicImage* image : AsImages(m_elements)) {
        if (m_old)
            show(*image, *m_old);
        else
            image->Clear();
        image->SetName(oldName);
    }
}

} // namespace slx

/*
 * Swaps the picture and name of image elements and swaps them back on undo. Do and Undo cast the
 * whole element list before touching the first image, then apply a stored picture through show.
 * The picture count is worked out from the stored values, not from the elements, so it is the same
 * before and after Do.
 */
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
    // A picture kept with its bytes wins over the bitmap; the setters fill one of the two.
    if (shown.picture)
        image.SetPicture(shown.picture);
    else
        image.SetBitmap(shown.bitmap);
}

CPictureTally COperationImageChangeBitmap::picturesOf(const std::optional<Shown>& shown,
                                                      size_t uses)
{
    CPictureTally pictures;
    if (!shown)
        return pictures;
    // A scratch image stands in for the elements and is tallied once per use, as that many
    // elements would be.
    const tovu::P<CGraphicImage> image = CGraphicImage::Create();
    show(*image, *shown);
    for (size_t use = 0; use < uses; ++use)
        image->TallyPictures(pictures);
    return pictures;
}

PictureChange COperationImageChangeBitmap::GetPictureChange() const
{
    return {picturesOf(m_new, m_elements.size()), picturesOf(m_old, m_elements.size())};
}

bool COperationImageChangeBitmap::Do()
{
    for (CGraphicImage* image : AsImages(m_elements)) {
        image->SetName(newName);
        // With no new picture set, the image is given an empty bitmap.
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

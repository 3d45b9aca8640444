// Gives image elements another picture and name.
#pragma once

#include "app/editor/operations/COperation.h"

#include <wx/bitmap.h>

#include <memory>
#include <optional>

namespace slx {

class CGraphicImage;
class KeptPicture;

class COperationImageChangeBitmap : public COperation
{
public:
    static tovu::P<COperationImageChangeBitmap> Create(const tovu::P<CGraphicDocument>& document);

    /// Keep shared copies; without an old bitmap undo leaves the elements without one.
    void SetOldBitmap(const wxBitmap& bitmap) { m_old = Shown{bitmap, nullptr}; }
    void SetNewBitmap(const wxBitmap& bitmap) { m_new = Shown{bitmap, nullptr}; }
    /// Pictures kept with their bytes (CGraphicImage::SetPicture), shared.
    void SetOldPicture(std::shared_ptr<const KeptPicture> picture)
    {
        m_old = Shown{wxBitmap(), std::move(picture)};
    }
    void SetNewPicture(std::shared_ptr<const KeptPicture> picture)
    {
        m_new = Shown{wxBitmap(), std::move(picture)};
    }

    wxString oldName;
    wxString newName;

    /// Throws tovu::CCastError, changing nothing, when an element is no image element.
    bool Do() override;
    void Undo() override;
    /// The new picture's pixels less the old one's, for each element.
    PictureChange GetPictureChange() const override;

protected:
    using COperation::COperation;

private:
    /// A bitmap, or a picture kept with its bytes where there is one.
    struct Shown
    {
        wxBitmap bitmap;
        std::shared_ptr<const KeptPicture> picture;
    };
    static void show(CGraphicImage& image, const Shown& shown);
    /// The pixels an image counts while it shows `shown`; none without one.
    /// What `uses` elements showing `shown` hold.
    static CPictureTally picturesOf(const std::optional<Shown>& shown, size_t uses);

    std::optional<Shown> m_old;
    std::optional<Shown> m_new;
};

} // namespace slx

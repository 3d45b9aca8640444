// The picture element of a design: a bitmap stretched over the element's bounds, turned in
// steps of 90 degrees, mirrored and drawn in grey when the element is not coloured. Device
// size bitmaps are cached per drawing owner.
#pragma once

#include "app/document/CGraphicElement.h"
#include "app/document/CRect.h"
#include "app/document/TResourceBuffer.h"

#include "framework/core/P.h"

#include <wx/bitmap.h>
#include <wx/gdicmn.h>

#include <memory>

namespace slx {

class KeptPicture;

class CGraphicImage : public CGraphicElement
{
public:
    using ResizedBitmaps = TResourceBuffer<wxBitmap, bool>;

    /// Cached bitmaps hold at most this many pixels; larger device sizes are drawn from a
    /// smaller cached picture, scaling only the part the device shows.
    static constexpr long long kMaxCachedPixels = 16LL << 20;
    /// And at most this many on either side.
    static constexpr int kMaxCachedSide = 8192;

    static tovu::P<CGraphicImage> Create();
    /// An element over `rect` showing `bitmap`.
    static tovu::P<CGraphicImage> Create(const ttm::CRect& rect, const wxBitmap& bitmap);

    /// Shares the bitmap's data and empties the cache; nobody is told. An invalid or empty
    /// bitmap leaves the element without one.
    void SetBitmap(const wxBitmap& bitmap);
    /// Shows `picture` with the bytes it keeps (written back and printed as they came) and
    /// empties the cache; nobody is told. One that keeps no bytes is shown as its bitmap
    /// (SetBitmap); null leaves the element without a picture.
    void SetPicture(std::shared_ptr<const KeptPicture> picture);
    /// The picture as kept; null when the element shows a bitmap of its own or nothing.
    std::shared_ptr<const KeptPicture> GetPicture() const { return m_stored; }
    /// The whole picture: the element's own bitmap, or the picture it keeps decoded at its
    /// full size for the caller alone (KeptPicture::Whole), for what needs every pixel. Invalid
    /// when the element has no bitmap, or its picture does not decode.
    wxBitmap GetBitmap() const;
    /// The picture's size in pixels, its kept picture not decoded for it; wxDefaultSize when
    /// the element has no bitmap or its picture is known not to decode.
    wxSize GetPictureSize() const;
    /// Shrinks or grows the size to the bitmap's aspect ratio inside the current box.
    void FitToBitmap();
    /// Turns, scales, greys and mirrors the bitmap to `width` x `height` device pixels (at
    /// most CachedSize of them) and stores it for (owner, flag), replacing what was there: a
    /// kept picture is decoded at the size it is drawn (KeptPicture::Show). Null when there
    /// is no bitmap or the size is below one pixel. Owned by the cache.
    wxBitmap* CreateResizedBitmap(const void* owner, bool flag, int width, int height);
    const ResizedBitmaps& GetResizedBitmaps() const { return *m_resized; }
    /// The size a cached bitmap for a device size of `width` x `height` pixels has: the
    /// device size itself, or that size reduced to the cache's limits.
    static wxSize CachedSize(int width, int height);

    void SetRotation(double degrees) override;
    void SetFlag(int index, bool value) override;
    void Paint(CPaintInfo& info) override;
    /// False while the element keeps a picture, also one that does not decode.
    bool IsEmpty() const override;
    /// Whether the picture the element keeps does not decode (decoding it when that is not
    /// known yet): it shows and prints nothing, and is saved back as it came until replaced.
    bool HasUnreadablePicture() const override;
    /// Why, as the decoder found; empty when HasUnreadablePicture is false.
    wxString GetUnreadablePictureReason() const override;
    wxString GetHint() const override;
    /// False (opaque) for an image without bitmap or whose picture has no alpha channel.
    bool IsTransparentAt(int x, int y, CPaintInfo& info) const override;
    void Assign(const CGraphicBase& source) override;
    void WriteXml(CXmlNode* node, CZipResources* attachments) const override;
    /// Takes the picture read as it is, without emptying the cache: for fresh elements. The
    /// picture is decoded to check it and kept as its stored bytes until it is first used.
    void ReadXml(const CXmlNode* node, CZipCatalogue* attachments) override;
    int GetType() const override;
    void SetColoured(bool coloured) override;
    /// Drops the bitmap; the cache stays until the next SetBitmap.
    void Clear() override;
    /// Its picture: one kept with its bytes by them (not decoded for it), its own bitmap at
    /// every use.
    void TallyPictures(CPictureTally& tally) const override;

protected:
    CGraphicImage();
    CGraphicImage(const wxBitmap& bitmap, double x, double y, double width, double height);
    ~CGraphicImage() override;

private:
    /// The picture to draw over `drawn` pixels in its own orientation: the element's bitmap,
    /// or its kept picture as shown there or, with `whole`, decoded whole for the caller.
    wxBitmap pictureFor(const wxSize& drawn, bool whole) const;
    /// The cache is no state of the element's: hit tests, which change nothing, fill it too.
    /// With `whole`, a kept picture is drawn from all its pixels (a printed page).
    wxBitmap* makeResizedBitmap(const void* owner, bool flag, int width, int height,
                                bool whole) const;
    /// The cached bitmap for (owner, flag) at the device size, made when missing or of
    /// another size. Null as CreateResizedBitmap.
    wxBitmap* resizedBitmap(const void* owner, bool flag, int width, int height,
                            bool whole = false) const;
    /// On a printed page, a picture with no more pixels than `box` is drawn with its own
    /// pixels through the context's scale: the page (a PDF) keeps them as they are and
    /// nothing is resampled. False when it has more, for the caller to draw it reduced.
    bool printOwnPixels(wxDC& dc, const void* owner, const wxRect& box, bool whole) const;

    /// On a printed page, a picture as read is put on the page by its own bytes (where its
    /// form's row says the page carries them, once they are found to decode) or its pixels
    /// decoded once for the page, over the element's exact bounds. False when it takes the
    /// toolkit's way (no vector page, a grey picture, an effect context) or does not decode.
    bool printStored(CPaintInfo& info) const;

    /// The picture as read, for as long as the element shows it unchanged: decoded at the
    /// size it is shown where it is first drawn, written back and printed as read; shared by
    /// copies.
    std::shared_ptr<const KeptPicture> m_stored;
    /// The element's own bitmap, when it keeps no picture.
    wxBitmap m_bitmap;
    tovu::P<ResizedBitmaps> m_resized = ResizedBitmaps::Create();
};

} // namespace slx

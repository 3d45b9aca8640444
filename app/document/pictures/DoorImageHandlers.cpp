#include "app/document/pictures/DoorImageHandlers.h"

#include "app/document/pictures/KeptPicture.h"
#include "app/document/pictures/PictureDoor.h"

#include "app/core/CWXError.h"
#include "app/core/ToolkitStart.h"

#include <wx/image.h>
#include <wx/log.h>
#include <wx/stream.h>

#include <memory>
#include <string>

namespace slx {

namespace {

/// Marks the handlers of this file apart from the toolkit's.
class IDoorHandler
{
public:
    virtual ~IDoorHandler() = default;
};

/// The toolkit's handler `Toolkit` for the form `Type`, decoding through the door.
template <class Toolkit, int Type>
class TDoorHandler : public Toolkit, public IDoorHandler
{
public:
    bool LoadFile(wxImage* image, wxInputStream& stream, bool verbose, int) override
    {
        // The whole picture, as large as a picture file may be.
        std::string bytes;
        char chunk[65536];
        while (bytes.size() <= kMaxPictureFileSize) {
            stream.Read(chunk, sizeof chunk);
            bytes.append(chunk, stream.LastRead());
            if (stream.LastRead() == 0)
                break;
        }
        if (bytes.size() > kMaxPictureFileSize)
            return false;
        try {
            wxImage decoded = DecodePicture(bytes, Type, ShownPictureName(wxString()));
            if (!decoded.IsOk())
                return false;
            *image = decoded;
            return true;
        } catch (const wxutil::CWXError& error) {
            if (verbose)
                wxLogWarning("%s", error.GetMessage());
        } catch (...) {
            // Cancel pressed, or anything else: nothing passes into the toolkit.
        }
        return false;
    }
};

/// The toolkit's handler `Toolkit` of a form received pictures are never read in: it encodes
/// as before but decodes nothing.
template <class Toolkit>
class TRefusingHandler : public Toolkit, public IDoorHandler
{
public:
    bool LoadFile(wxImage*, wxInputStream&, bool, int) override { return false; }
};

/// Replaces the registered handler of `replacement`'s type by it.
void replace(wxImageHandler* replacement)
{
    std::unique_ptr<wxImageHandler> owned(replacement);
    if (wxImageHandler* old = wxImage::FindHandler(static_cast<wxBitmapType>(owned->GetType())))
        wxImage::RemoveHandler(old->GetName());
    wxImage::AddHandler(owned.release());
}

} // namespace

void InstallPictureDoorHandlers()
{
    replace(new TDoorHandler<wxPNGHandler, wxBITMAP_TYPE_PNG>);
    replace(new TDoorHandler<wxJPEGHandler, wxBITMAP_TYPE_JPEG>);
    replace(new TDoorHandler<wxBMPHandler, wxBITMAP_TYPE_BMP>);
    replace(new TDoorHandler<wxGIFHandler, wxBITMAP_TYPE_GIF>);
    replace(new TDoorHandler<wxTIFFHandler, wxBITMAP_TYPE_TIFF>);
    replace(new TRefusingHandler<wxPNMHandler>);
    replace(new TRefusingHandler<wxPCXHandler>);
    replace(new TRefusingHandler<wxIFFHandler>);
    replace(new TRefusingHandler<wxTGAHandler>);
}

void RemovePictureDoorHandlers()
{
    for (const int type : {wxBITMAP_TYPE_PNG, wxBITMAP_TYPE_JPEG, wxBITMAP_TYPE_BMP,
                           wxBITMAP_TYPE_GIF, wxBITMAP_TYPE_TIFF, wxBITMAP_TYPE_PNM,
                           wxBITMAP_TYPE_PCX, wxBITMAP_TYPE_IFF, wxBITMAP_TYPE_TGA}) {
        wxImageHandler* handler = wxImage::FindHandler(static_cast<wxBitmapType>(type));
        if (handler && dynamic_cast<IDoorHandler*>(handler))
            wxImage::RemoveHandler(handler->GetName());
    }
    wxImage::AddHandler(new wxBMPHandler);
    AddImageHandlers();
}

} // namespace slx

#include "app/document/pictures/DoorImageHandlers.h"

#include "app/document/pictures/KeptPicture.h"
#include "app/document/pictures/PictureDoor.h"
#include "app/document/pictures/PictureForms.h"

#include "app/core/CWXError.h"

#include <wx/image.h>
#include <wx/log.h>
#include <wx/stream.h>

#include <memory>
#include <string>
#include <vector>

namespace slx {

namespace {

/// The toolkit's handlers of the forms received pictures are never read in.
wxImageHandler* (*const kRefusedForms[])() = {
    []() -> wxImageHandler* { return new wxPNMHandler; },
    []() -> wxImageHandler* { return new wxPCXHandler; },
    []() -> wxImageHandler* { return new wxIFFHandler; },
    []() -> wxImageHandler* { return new wxTGAHandler; },
};

/// Known to the toolkit as its own handler `toolkit` (name, extensions, type), which it
/// encodes through; decodes through the door as the form `form`, or nothing without one.
class CDoorHandler : public wxImageHandler
{
public:
    CDoorHandler(wxImageHandler* toolkit, const PictureForm* form)
        : m_toolkit(toolkit), m_form(form)
    {
        SetName(m_toolkit->GetName());
        SetExtension(m_toolkit->GetExtension());
        SetAltExtensions(m_toolkit->GetAltExtensions());
        SetType(m_toolkit->GetType());
        SetMimeType(m_toolkit->GetMimeType());
    }

    bool LoadFile(wxImage* image, wxInputStream& stream, bool verbose, int) override
    {
        if (!m_form)
            return false;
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
            wxImage decoded = DecodePicture(bytes, m_form->type, ShownPictureName(wxString()));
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

    bool SaveFile(wxImage* image, wxOutputStream& stream, bool verbose) override
    {
        return m_toolkit->SaveFile(image, stream, verbose);
    }

protected:
    bool DoCanRead(wxInputStream& stream) override { return m_toolkit->CanRead(stream); }
    int DoGetImageCount(wxInputStream& stream) override { return m_toolkit->GetImageCount(stream); }

private:
    std::unique_ptr<wxImageHandler> m_toolkit;
    const PictureForm* m_form;
};

/// The toolkit's handler made by each maker, with the form it is for: null for the forms
/// refused.
std::vector<std::pair<std::unique_ptr<wxImageHandler>, const PictureForm*>> toolkitHandlers()
{
    std::vector<std::pair<std::unique_ptr<wxImageHandler>, const PictureForm*>> handlers;
    for (const PictureForm* form : PictureForms())
        handlers.emplace_back(form->toolkitHandler(), form);
    for (const auto make : kRefusedForms)
        handlers.emplace_back(make(), nullptr);
    return handlers;
}

/// Puts `handler` in place of the one registered for its type, if any.
void replace(std::unique_ptr<wxImageHandler> handler)
{
    if (wxImageHandler* old = wxImage::FindHandler(handler->GetType()))
        wxImage::RemoveHandler(old->GetName());
    wxImage::AddHandler(handler.release());
}

} // namespace

void InstallPictureDoorHandlers()
{
    for (auto& [toolkit, form] : toolkitHandlers())
        replace(std::make_unique<CDoorHandler>(toolkit.release(), form));
}

void RemovePictureDoorHandlers()
{
    for (auto& [toolkit, form] : toolkitHandlers()) {
        if (dynamic_cast<CDoorHandler*>(wxImage::FindHandler(toolkit->GetType())))
            replace(std::move(toolkit));
    }
}

} // namespace slx

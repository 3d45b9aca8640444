/*
 * Finds a picture's form in one table of pointers, by toolkit type, leading bytes or name
 * extension. Each lookup walks the table in order and returns the first match, so row order
 * settles a tie.
 */
#include "app/document/pictures/PictureForms.h"

namespace slx {

// Each in the reader's own file.
extern const PictureForm kPngForm;
extern const PictureForm kJpegForm;
extern const PictureForm kBmpForm;
extern const PictureForm kGifForm;
extern const PictureForm kTiffForm;

namespace {

const PictureForm* const kForms[] = {&kPngForm, &kJpegForm, &kBmpForm, &kGifForm, &kTiffForm};

} // namespace

std::span<const PictureForm* const> PictureForms()
{
    return kForms;
}

const PictureForm* FindPictureForm(int type)
{
    for (const PictureForm* form : kForms) {
        if (form->type == type)
            return form;
    }
    return nullptr;
}

const PictureForm* PictureFormOfContent(std::string_view data)
{
    for (const PictureForm* form : kForms) {
        if (form->startsAs(data))
            return form;
    }
    return nullptr;
}

int ContainerPictureType(const wxString& name)
{
    // AfterLast returns the whole string when there is no dot, so without this test a bare name
    // equal to an extension would match.
    if (name.Find('.') == wxNOT_FOUND)
        return 0;
    const wxString extension = name.AfterLast('.');
    for (const PictureForm* form : kForms) {
        if (form->inContainers && extension.CmpNoCase(form->extension) == 0)
            return form->type;
    }
    return 0;
}

} // namespace slx

/*
 * Costs a stored picture by the door's header check; a refusal thrown as CWXError becomes a zero
 * cost.
 */
#include "app/document/pictures/PictureCost.h"

#include "app/document/pictures/PictureDoor.h"

#include "app/core/CWXError.h"

namespace slx {

PictureCost StoredPictureCost(const void* data, size_t size, int type)
{
    try {
        return CheckPictureDemand(data, size, type, wxString()).Cost();
    } catch (const wxutil::CWXError&) {
        return {};
    }
}

} // namespace slx

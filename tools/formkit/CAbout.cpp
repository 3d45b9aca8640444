/*
 * Runs the about form modally and turns an exception into a message and E_FAIL.
 */
#include "tools/formkit/CAbout.h"

#include "tools/formkit/CAboutForm.h"
#include "tools/common/CApplication.h"

namespace formkit {

CAbout::CAbout() : TQvInterfaced(L"formkit::CAbout") {}

HRESULT CAbout::Show() noexcept
{
    // The modal form keeps handling messages, so a second Show can arrive before the first
    // returns.
    if (m_showing)
        return S_FALSE;
    m_showing = true;
    HRESULT result = S_OK;
    try {
        CAboutForm form;
        form.showModal(GetActiveWindow());
    } catch (...) {
        qv::CApplication::showException(GetActiveWindow());
        result = E_FAIL;
    }
    m_showing = false;
    return result;
}

} // namespace formkit

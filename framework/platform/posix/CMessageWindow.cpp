/*
 * Ties a window handle to an object and passes the handle's messages on to a list of listeners.
 * The constructor obtains the handle and the destructor gives it back. handleMessage goes through
 * dispatch and answers 0 whatever the listeners did.
 */
#include "framework/platform/posix/CMessageWindow.h"

#include "framework/platform/posix/MessageLoop.h"

#include "framework/core/CException.h"
#include "framework/core/Localize.h"
#include "framework/core/String.h"

namespace tovu::posix {

P<CMessageWindow> CMessageWindow::create(WindowHandle parent)
{
    return adopt(new CMessageWindow(parent));
}

CMessageWindow::CMessageWindow(WindowHandle parent)
    : m_listeners(TFrailArray<IMessageListener>::create())
{
    m_handle = registerWindow(this, parent);
    if (m_handle == 0)
        throw CError(localize(latin1Literal("tovu.gui.win32.CreateWindowError"),
                              latin1Literal("Error creating window.")));
}

CMessageWindow::~CMessageWindow()
{
    if (m_handle != 0) {
        unregisterWindow(m_handle);
        m_handle = 0;
    }
}

WindowHandle CMessageWindow::getHandle() const
{
    return m_handle;
}

TFrailArray<CMessageWindow::IMessageListener>& CMessageWindow::getMessageListeners()
{
    return *m_listeners;
}

LResult CMessageWindow::handleMessage(uint32_t message, WParam wParam, LParam lParam)
{
    dispatch(message, wParam, lParam);
    return 0;
}

void CMessageWindow::dispatch(uint32_t message, WParam wParam, LParam lParam)
{
    // A listener may remove others while it runs: indexes past the end are skipped.
    for (int32_t i = m_listeners->getCount() - 1; i >= 0; --i) {
        // With three listeners, if the one at index 2 removes two, the count drops to 1: index 1
        // is skipped and index 0 is still told.
        if (i >= m_listeners->getCount())
            continue;
        // The strong reference keeps the listener alive during its own call; an entry without an
        // object is passed over.
        P<IMessageListener> listener(m_listeners->get(i).get());
        if (listener)
            listener->onMessage(message, wParam, lParam);
    }
}

} // namespace tovu::posix

// A hidden window that only receives messages and hands them to its listeners.
#pragma once

#include "framework/platform/posix/WindowMessage.h"

#include "framework/core/CObject.h"
#include "framework/core/IBase.h"
#include "framework/core/P.h"
#include "framework/core/TFrailArray.h"

#include <cstdint>

namespace tovu::posix {

/// Lives on the main context of the thread that creates it (see MessageLoop.h); destroying
/// the object destroys the window, and messages posted to its handle afterwards are lost.
class CMessageWindow : public CObject
{
public:
    class IMessageListener : public virtual IBase
    {
    public:
        /// Every message of the window reaches every listener; each filters for itself.
        virtual void onMessage(uint32_t message, WParam wParam, LParam lParam) = 0;
    };

    /// `parent` is 0 or a live window. Raises CError when the window cannot be created.
    static P<CMessageWindow> create(WindowHandle parent = 0);

    WindowHandle getHandle() const;
    /// Listeners are told the last added first; the list does not keep them alive.
    TFrailArray<IMessageListener>& getMessageListeners();

    /// Tells every listener, then gives the default result 0. Listeners cannot consume a
    /// message or choose the result.
    virtual LResult handleMessage(uint32_t message, WParam wParam, LParam lParam);

protected:
    explicit CMessageWindow(WindowHandle parent);
    ~CMessageWindow() override;

    void dispatch(uint32_t message, WParam wParam, LParam lParam);

private:
    WindowHandle m_handle = 0;
    P<TFrailArray<IMessageListener>> m_listeners;
};

} // namespace tovu::posix

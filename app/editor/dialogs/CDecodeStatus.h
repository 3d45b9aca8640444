// A status window for a picture that decodes for long while it is inserted or pasted: none for
// a quick decode; once a decode has run for a moment, a window saying that a picture is read,
// with Cancel, which stops the decode.
#pragma once

#include "app/document/StoredPictures.h"

#include <chrono>
#include <memory>

class wxWindow;

namespace slx {

class CStatusFrameGuard;

class CDecodeStatus
{
public:
    /// Thrown out of the decode once Cancel was pressed.
    class CCancelled
    {};

    /// How long a decode runs before the window appears.
    static std::chrono::milliseconds showAfter;

    /// Watches this thread's decodes while it lives; the window is centred on `parent` (the
    /// screen for null).
    explicit CDecodeStatus(wxWindow* parent);
    ~CDecodeStatus();
    CDecodeStatus(const CDecodeStatus&) = delete;
    CDecodeStatus& operator=(const CDecodeStatus&) = delete;

    /// Runs `work` under a watch of its own; false when Cancel stopped it. What else `work`
    /// throws passes out.
    template <class Work>
    static bool Run(wxWindow* parent, Work&& work)
    {
        try {
            const CDecodeStatus status(parent);
            work();
        } catch (const CCancelled&) {
            return false;
        }
        return true;
    }

private:
    /// Shows the window once the decode has run `showAfter`, lets it be drawn and Cancel be
    /// pressed; throws CCancelled once it was.
    void Check();

    wxWindow* m_parent;
    std::chrono::steady_clock::time_point m_start;
    std::unique_ptr<CStatusFrameGuard> m_status;
    bool m_cancelled = false;
    /// The window could not be made (its resource is missing).
    bool m_noWindow = false;
    /// Made last, so that it ends first.
    CDecodeWatch m_watch;
};

} // namespace slx

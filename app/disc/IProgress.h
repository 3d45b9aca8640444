// What long disc work reports while it runs: a status text and a progress value.
#pragma once

#include <wx/string.h>

namespace slx {

class IProgress
{
public:
    virtual void SetText(const wxString& text) = 0;
    /// `range` 0 hides the bar.
    virtual void SetProgress(int value, int range) = 0;

protected:
    ~IProgress() = default;
};

} // namespace slx

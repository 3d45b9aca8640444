// Settles in the system print dialog's settings what the program decides itself: the copy
// count, which the program lays out on its sheets, so the print job prints every page once;
// and the resolution, where the chosen printer offers none.
#pragma once

#include <wx/modalhook.h>

#include <exception>
#include <functional>

namespace slx {

class CPrintDialogSettings : public wxModalDialogHook
{
public:
    /// While it exists, confirming a toolkit print dialog hands the copy count chosen there
    /// to `chosen` before the printout is asked for its pages, and the job keeps one copy; a
    /// job whose printer offers no resolution (the file printer, whose job would take GTK's
    /// default) prints at `resolution` dots an inch.
    CPrintDialogSettings(int resolution, std::function<void(int copies)> chosen);
    ~CPrintDialogSettings() override;
    CPrintDialogSettings(const CPrintDialogSettings&) = delete;
    CPrintDialogSettings& operator=(const CPrintDialogSettings&) = delete;

    /// What `chosen` raised (the job was cancelled then); null when nothing.
    std::exception_ptr GetError() const { return m_error; }

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog*) override {}

private:
    /// The print operation's "custom-widget-apply": the dialog's settings, which the job is
    /// made from next, are at hand.
    static void OnApply(void* operation, void* widget, void* self);

    int m_resolution;
    std::function<void(int copies)> m_chosen;
    std::exception_ptr m_error;
};

} // namespace slx

// Takes the copy count out of the system print dialog: the program lays the copies out on its
// sheets itself, so the print job prints every page once.
#pragma once

#include <wx/modalhook.h>

#include <exception>
#include <functional>

namespace slx {

class CPrintDialogCopies : public wxModalDialogHook
{
public:
    /// While it exists, confirming a toolkit print dialog hands the copy count chosen there
    /// to `chosen` before the printout is asked for its pages, and the job keeps one copy.
    explicit CPrintDialogCopies(std::function<void(int copies)> chosen);
    ~CPrintDialogCopies() override;
    CPrintDialogCopies(const CPrintDialogCopies&) = delete;
    CPrintDialogCopies& operator=(const CPrintDialogCopies&) = delete;

    /// What `chosen` raised (the job was cancelled then); null when nothing.
    std::exception_ptr GetError() const { return m_error; }

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog*) override {}

private:
    /// The print operation's "custom-widget-apply": the dialog's settings, which the job is
    /// made from next, are at hand.
    static void OnApply(void* operation, void* widget, void* self);

    std::function<void(int copies)> m_chosen;
    std::exception_ptr m_error;
};

} // namespace slx

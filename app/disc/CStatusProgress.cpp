/*
 * Forwards texts and progress values to the status window held by m_status, which is set up with
 * the parent window and the skin's open picture.
 */
#include "app/disc/CStatusProgress.h"

#include "app/core/CSkinManager.h"

namespace slx {

namespace {

const wxBitmap* openPicture()
{
    return CSkinManager::GetInstance()->GetBitmap("24x24_Open.png");
}

} // namespace

CStatusProgress::CStatusProgress(wxWindow* parent, const wxString& text)
    : m_status(parent, openPicture(), text, true)
{}

void CStatusProgress::SetText(const wxString& text)
{
    m_status.SetText(text);
}

void CStatusProgress::SetProgress(int value, int range)
{
    m_status.SetProgress(value, range);
}

} // namespace slx

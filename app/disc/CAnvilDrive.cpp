/*
 * Opens the disc of one drive on demand and keeps it until Close, passing the outcome of each
 * attempt to the session.
 */
#include "app/disc/CAnvilDrive.h"

#include "app/disc/CAnvilDisc.h"
#include "app/disc/CDiscAccessError.h"
#include "app/disc/CDiscDevice.h"
#include "app/core/LocalText.h"

#include "app/core/TextPlaceholders.h"

#include "framework/core/String.h"

namespace slx {

using tovu::P;

P<CAnvilDrive> CAnvilDrive::Create(CAnvil* session, int index, const wxString& name,
                                   const wxString& source)
{
    return tovu::adopt(new CAnvilDrive(session, index, name, source));
}

CAnvilDrive::CAnvilDrive(CAnvil* session, int index, const wxString& name, const wxString& source)
    : m_session(session), m_index(index), m_name(name), m_path(source)
{}

CAnvilDrive::~CAnvilDrive() = default;

wxString CAnvilDrive::GetDisplayName() const
{
    return FormatPlaceholders(
        LocalText("slx.CAnvilDrive.DisplayName", "Drive %DRIVEPATH% [%DRIVENAME%]"), "DRIVEPATH",
        m_path, "DRIVENAME", m_name);
}

P<CAnvilDisc> CAnvilDrive::OpenDisc()
{
    // A kept disc is returned without touching the session's last error.
    if (m_disc)
        return m_disc;
    try {
        // When either call throws, m_disc stays null, so the next OpenDisc tries the drive again.
        m_disc = CAnvilDisc::Create(CDiscDevice::Open(m_path));
        m_session->SetLastError(kDiscNoError, wxString());
    } catch (const CDiscAccessError& error) {
        const std::string detail = tovu::toUTF8Bytes(error.getDetail());
        m_session->SetLastError(error.getCode(), wxString::FromUTF8(detail.c_str()));
    }
    return m_disc;
}

void CAnvilDrive::Close()
{
    // Gives up the drive's own reference; a disc that a caller still holds lives on, and the next
    // OpenDisc makes a new one.
    m_disc = nullptr;
}

} // namespace slx

// One optical drive, mounted medium or disc image of the session, and the disc opened in it.
#pragma once

#include "app/disc/CAnvil.h"

#include "framework/core/P.h"

#include <wx/string.h>

namespace slx {

class CAnvilDisc;

class CAnvilDrive : public CAnvilBase
{
public:
    /// `session` outlives the drive (it owns it).
    static tovu::P<CAnvilDrive> Create(CAnvil* session, int index, const wxString& name,
                                       const wxString& source);
    ~CAnvilDrive() override;

    wxString GetName() const { return m_name; }
    /// The device node, mount point, folder or image file; a mounted disc's files lie below
    /// its own path.
    wxString GetPath() const { return m_path; }
    int GetIndex() const { return m_index; }
    /// "Drive <path> [<name>]", translated.
    wxString GetDisplayName() const;
    /// The disc in the drive, opened on first call and kept until Close; null when the
    /// drive cannot be opened or holds no readable disc (the session's last error says why).
    tovu::P<CAnvilDisc> OpenDisc();
    void Close();

private:
    CAnvilDrive(CAnvil* session, int index, const wxString& name, const wxString& source);

    CAnvil* m_session;
    int m_index;
    wxString m_name;
    wxString m_path;
    tovu::P<CAnvilDisc> m_disc;
};

} // namespace slx

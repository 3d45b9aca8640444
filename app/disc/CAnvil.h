// The process-wide disc session with its list of drives, mounted media and disc images.
#pragma once

#include "framework/core/CObject.h"
#include "framework/core/P.h"

#include <wx/string.h>

#include <vector>

class wxConfigBase;

namespace slx {

class CAnvilDrive;

/// The base of the session, its drives, discs and items.
class CAnvilBase : public tovu::CObject
{
protected:
    CAnvilBase() = default;
};

class CAnvil : public CAnvilBase
{
public:
    /// The session of the process, created on first use with the images named in the
    /// program's settings (CurrentProgramSettings); without them, with none.
    static tovu::P<CAnvil> GetInstance();
    /// A session of its own whose drive list ends with the existing files of `images`.
    static tovu::P<CAnvil> Create(const std::vector<wxString>& images);
    /// The image files of the group "/DiscImages", one entry each, in the file's order.
    static std::vector<wxString> ReadImageSetting(wxConfigBase& config);

    /// Fills the drive list once; false when the drives could not be listed.
    bool EnumerateDrives();
    bool AreDrivesEnumerated() const { return m_enumerated; }
    /// Enumerates first when needed.
    int GetDriveCount();
    /// `index` lies in 0 .. count-1; enumerates first when needed.
    tovu::P<CAnvilDrive> GetDrive(int index);
    /// Closes the drives and drops their discs; the next OpenDisc opens them anew.
    void CloseDiscs();

    int GetLastError() const { return m_lastError; }
    /// `detail` names the file or, for missing permission, the group that grants it.
    void SetLastError(int code, const wxString& detail);
    wxString GetLastErrorText() const;
    /// A message box without parent, captioned "Error".
    void ShowLastError() const;
    /// The text of a disc-layer error code.
    static wxString ErrorText(int code, const wxString& detail = wxString());

private:
    explicit CAnvil(const std::vector<wxString>& images);

    std::vector<wxString> m_images;
    bool m_enumerated = false;
    std::vector<tovu::P<CAnvilDrive>> m_drives;
    int m_lastError = 0;
    wxString m_lastErrorDetail;
};

} // namespace slx

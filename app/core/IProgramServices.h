// What the running program offers its windows: the help, the language and the log and
// internet-service managers. The application object installs itself while it runs.
#pragma once

#include "framework/core/P.h"

#include <wx/string.h>

namespace slx {

class CLogManager;
class IInetManager;

class IProgramServices
{
public:
    virtual ~IProgramServices() = default;

    /// Shows the help page of the topic ("-" read as "_").
    virtual void ShowHelp(const wxString& topic) = 0;
    /// The program's language (a language tag).
    virtual wxString GetLanguage() const = 0;
    /// Makes `language` the program's language from the next start.
    virtual void SetLanguage(const wxString& language) = 0;
    /// Null while there is none.
    virtual tovu::P<IInetManager> GetInetManager() const = 0;
    /// Null while there is none.
    virtual tovu::P<CLogManager> GetLogManager() const = 0;
};

/// The services installed with SetProgramServices; null while none are.
IProgramServices* CurrentProgramServices();
/// Installs the services (not owned: they must stay until replaced or removed with null).
void SetProgramServices(IProgramServices* services);

} // namespace slx

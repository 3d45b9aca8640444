// The start of a tool: shared services, the tool's own settings, a single instance, the optional
// administrator test, then the main window and its message loop; the end in reverse.
#pragma once

#include "tools/common/CForm.h"
#include "tools/common/CSharedGlobals.h"

#include <functional>
#include <memory>
#include <string>

namespace qv {

struct ToolStart
{
    /// The application title.
    std::wstring title;
    /// The tool's built-in English texts, shown where its language file has none.
    std::span<const DefaultText> defaultTexts;
    /// Refuse to start for a user who is no administrator (where the system needs one).
    bool administratorTest = false;
    /// The tool's own services and settings; an error is shown and ends the process.
    std::function<void()> startGlobals;
    /// Errors are ignored.
    std::function<void()> stopGlobals;
    /// The main window, created after everything else has started.
    std::function<std::unique_ptr<CForm>()> createMainForm;
};

class CToolApplication
{
public:
    /// The process's exit code: 0 also when another instance was brought to the front.
    static int run(const ToolStart& start);

    static constexpr int kNotAdministratorExitCode = 5;
    static constexpr int kStartFailedExitCode = 4;
};

} // namespace qv

// What the application object needs of the main-window controller: its frame, the first
// project, the project settings and showing the frame.
#pragma once

class wxConfigBase;
class wxFileName;
class wxFrame;

namespace slx {

/// Made by the installed service factory during the start routine; the application object
/// owns it and deletes it at shut-down, which destroys a frame that is still there.
class IWizard
{
public:
    virtual ~IWizard() = default;

    /// The main frame; null once the toolkit destroyed it.
    virtual wxFrame* GetFrame() const = 0;
    /// The file of the current project; empty for a new project.
    virtual const wxFileName& GetProjectFile() const = 0;

    /// Loads the file as the current project; true when it was loaded.
    virtual bool LoadProject(const wxFileName& file) = 0;
    /// Starts a new, empty project as the current one; with `settings`, the project takes
    /// the targets, paper formats and print options remembered there.
    virtual void NewProject(wxConfigBase* settings) = 0;
    /// Remembers the current project's settings for the next new project.
    virtual void SaveSettings(wxConfigBase& config) = 0;
    /// Shows the main frame.
    virtual void Show() = 0;
};

} // namespace slx

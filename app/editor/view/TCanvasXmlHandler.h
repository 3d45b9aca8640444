// Resource handler shared by the canvas window classes (the view and the windows built on it).
#pragma once

#include <wx/xrc/xmlres.h>

namespace slx {

/// Creates a `TWindow` for the resource class `className`, or loads into an instance of it.
/// Returns null when the window cannot be created (a window made here is then deleted), never
/// one whose initialisation did not run.
template <class TWindow>
class TCanvasXmlHandler : public wxXmlResourceHandler
{
public:
    explicit TCanvasXmlHandler(const char* className) : m_className(className)
    {
        AddWindowStyles();
    }

    wxObject* DoCreateResource() override
    {
        TWindow* window = m_instance ? dynamic_cast<TWindow*>(m_instance) : nullptr;
        if (m_instance && !window) {
            ReportError("the instance to load into is no " + m_className);
            return nullptr;
        }
        const bool made = window == nullptr;
        if (made)
            window = new TWindow();
        if (!window->Create(m_parentAsWindow, GetID(), GetPosition(), GetSize())) {
            if (made)
                delete window;
            return nullptr;
        }
        InitWindow(*window);
        SetupWindow(window);
        return window;
    }

    bool CanHandle(wxXmlNode* node) override { return IsOfClass(node, m_className); }

protected:
    /// Runs on the created window before the resource's settings are applied.
    virtual void InitWindow(TWindow& /*window*/) {}

private:
    wxString m_className;
};

} // namespace slx

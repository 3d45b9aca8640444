// What the editor's commands ask of the user and tell them, through the window around the
// design.
#pragma once

#include "app/editor/operations/COperation.h"

#include "framework/core/CException.h"
#include "framework/core/P.h"

#include <wx/string.h>

#include <functional>

namespace slx {

class CGraphicElement;

/// Implemented by the editor window; the commands call it and change the document only
/// through operations.
class IEditorUser
{
public:
    /// True in the theme editor: inserted elements then open no element editor.
    virtual bool IsThemeEditor() const = 0;
    /// Runs the element's editor: its change as an operation without document, every child
    /// holding the element, or null when the user cancelled or the element has none.
    virtual tovu::P<COperation> MakeEditOperation(const tovu::P<CGraphicElement>& element) = 0;
    /// A picture file chosen in the folder remembered for `pathType` (a
    /// DefaultPathType), which then remembers the chosen one's; empty when
    /// cancelled. `formatsKey` names the filter's text.
    virtual wxString AskForPictureFile(const wxString& title, const char* formatsKey,
                                       int pathType) = 0;
    /// Shows `contentId` for editing; false, with `contentId` unchanged, when cancelled.
    virtual bool AskForContentId(wxString& contentId) = 0;
    /// Runs `work` while a status window reads `text`; the window goes also when `work` throws.
    virtual void RunWithStatus(const wxString& text, const std::function<void()>& work) = 0;
    /// Runs `work`, which decodes a picture; once a decode has run for a moment a status
    /// window offers Cancel, which stops it. False when it was cancelled, also by a Cancel
    /// pressed as `work` ended: what `work` made then does not count. Called inside the `work`
    /// of another, it is a step of that one, under its window: a Cancel stops it and the rest
    /// of that work. What else `work` throws passes out. `text` is what the window says;
    /// empty, that a picture is read.
    virtual bool RunDecode(const std::function<void()>& work, const wxString& text) = 0;
    /// Why a command did nothing, in an information box.
    virtual void ShowInformation(const wxString& text) = 0;
    /// A failure, logged and shown in the error box reading `text`.
    virtual void ReportError(const wxString& text) = 0;
    /// A failure from `error`, logged and shown; an empty `text` gives the error box's standard
    /// wording with the description.
    virtual void ReportException(const tovu::CException& error, const wxString& text) = 0;

protected:
    ~IEditorUser() = default;
};

} // namespace slx

// Runs a disc-information lookup for an audio disc with a status window and copies the titles
// found into the disc.
#pragma once

#include "app/disc/IFreeDBHandler.h"

#include <wx/string.h>

class wxWindow;

namespace slx {

class CAnvilDisc;
class CFreeDBSelectDiscDialog;
class CWizard;

/// Lives for one Lookup. Failures are shown in message boxes once the status window went;
/// several matches are put to the user in a CFreeDBSelectDiscDialog.
class CFreeDB : public freedb::IFreeDBHandler
{
public:
    /// `wizard` (may be null) shows the choice dialog's help; `parent` (may be null) carries
    /// the status window and the dialog.
    CFreeDB(CWizard* wizard, wxWindow* parent);

    /// True when a result was found and its disc title and track titles were copied into
    /// `disc` and its items: each audio item takes the title of its own track, whose number
    /// counts the data tracks of a mixed-mode disc too. A disc without audio, no result, or
    /// the status window's Cancel button leave the disc unchanged. Raises what the
    /// retriever's step raises.
    bool Lookup(CAnvilDisc& disc);

    void reportError(const tovu::CException& error, const tovu::String& context) override;
    tovu::P<freedb::CFreeDBDiscDesc> chooseDisc(const tovu::P<tovu::IEnum>& matches,
                                                bool exact) override;
    void abortChoice() override;

    /// The status text for a retriever state; empty for a state that keeps the text.
    static wxString StateText(int state);
    /// The client name and version sent with every request.
    static const char* const kClientName;
    static const char* const kClientVersion;

private:
    wxWindow* m_parent;
    CFreeDBSelectDiscDialog* m_dialog = nullptr;
    CWizard* m_wizard;
    bool m_cancelled = false;
};

} // namespace slx

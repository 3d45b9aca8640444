// The editor's clipboard commands on a design, without any window: copy, cut, paste, paste
// with resizing and duplicate.
#pragma once

#include "app/editor/commands/CEditorModel.h"
#include "app/editor/commands/IEditorUser.h"

namespace slx {

class COperationNewElement;

/// Each insertion is one step of the model's history and selects what it inserted.
class CClipboardCommands
{
public:
    /// Both must outlive the commands.
    CClipboardCommands(CEditorModel& model, IEditorUser& user) : m_model(model), m_user(user) {}

    /// Puts the selected elements on the system clipboard.
    void Copy();
    /// Copies, then deletes the selection as one step; nothing when the clipboard could not
    /// be opened.
    void Cut();
    /// Whether the clipboard offers a graphic document, a bitmap or text; cached by the
    /// clipboard and refreshed when it changes.
    static bool CanPaste();
    static bool CanPasteGraphicDocument();
    /// Inserts the clipboard's content: a copied design where it was, or at (35, 35) when
    /// its centre lies outside the document; else a picture and a text. Pictures are decoded
    /// on the way, under the user's RunDecode: its Cancel stops the paste.
    void Paste();
    /// Inserts a copied design fitted to the document's bounds; its pictures are decoded as
    /// Paste decodes them.
    void PasteAndResize();
    /// Inserts independent copies of the selection, offset along the diagonal.
    void Duplicate();

private:
    /// What Paste inserts, read while its decodes are watched; null for nothing.
    tovu::P<COperationNewElement> ReadPasted();
    /// False when the clipboard could not be opened.
    bool PutSelectionOnClipboard();
    /// Records the insertion of the pasted elements and selects them.
    void InsertPasted(const tovu::P<COperation>& operation);

    CEditorModel& m_model;
    IEditorUser& m_user;
};

} // namespace slx

// The ids of the editor's commands, shared by its context menu, the command table and the
// design page's menus, tools and keys. The editor names them as its own (CEditor::kIdCopy); the
// design page's own commands are the table's (CEditorCommandTable::PageCommand).
#pragma once

namespace slx {

/// A range runs from its First to its Last id, both included.
enum EditorCommandId : int {
    kIdEdit = 10006,
    kIdDelete = 10007,
    kIdCopy = 10008,
    kIdPaste = 10009,
    kIdCut = 10010,
    kIdDuplicate = 10011,
    kIdToFront = 10016,
    kIdToBack = 10017,
    kIdAddText = 10018,
    kIdAddImage = 10019,
    kIdControlCommand = 10501,
    kIdArrangeFirst = 10615,
    kIdArrangeLast = 11626,
    kIdRotateLeft = 11627,
    kIdRotateRight = 11628,
    kIdFlipVertical = 11643,
    kIdFlipHorizontal = 11644,
    kIdFitPlaceholder = 11645,
    kIdAddTableOfContents = 11851,
    kIdContentId = 11855,
    kIdAutoTextFirst = 11859,
    kIdAutoTextLast = 12000,
    kIdClear = 12001,
    kIdLoadBackground = 12002,
    kIdClearBackground = 12003,
    kIdAddCircularText = 12006,
    kIdUseAsBackground = 12007,
    kIdPasteAndResize = 12008,
    kIdAssignFirst = 12010,
    kIdAssignLast = 12110,
    kIdTransparentHit = 12125,
    kIdAddTable = 12141,
};

} // namespace slx

// The program's command ids, shared by menus, tool bars, pop-up menus, accelerator tables and
// event tables.
#pragma once

namespace slx {

enum CommandId : int {
    kCommandExit = 10001,
    kCommandAbout = 10002,
    kCommandCopy = 10008,
    kCommandPaste = 10009,
    kCommandOpen = 10012,
    kCommandSave = 10013,
    kCommandSaveAs = 10014,
    kCommandHelp = 10020,
    kCommandNewProject = 10500,
    /// Also the design page's command that opens the theme editor.
    kCommandThemeEditor = 11646,
    kCommandLanguage = 12111,
    kCommandInfoCheckSettings = 12112,
    /// The web links, one command per link: friend, My Tormelin, offers, newsletter,
    /// homepage, products, support.
    kCommandLinkFirst = 12114,
    kCommandLinkSupport = 12120,
    kCommandOnlineUpdate = 12121,
    kCommandProblemReport = 12122,
};

} // namespace slx

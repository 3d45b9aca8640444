// The tools' single-instance name, administrator test and message box.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace qv {

constexpr std::wstring_view kInstanceNamePrefix = L"{8D622ABC-7F4F-49CF-A95A-86F8A21753BA}-local-";

/// The prefix and the program's file name; a name of 10 or more characters is first cut to its
/// first 6 characters and its extension and lower-cased. Blanks are removed.
std::wstring makeInstanceName(std::wstring_view exeFileName);

/// True unless the system kind needs the test (IHelper kinds 4 to 7) and the user is no administrator.
bool checkAdminRights();

/// The address of a page of the product's help file, as the help viewer opens it
/// ("<help file>::/<page>").
std::wstring helpTopic(std::wstring_view page);
/// A topmost, task-modal box captioned as appMessageCaption(); the button pressed.
int showAppMessageEx(HWND owner, std::wstring_view text, UINT flags);
int showAppMessage(std::wstring_view text, UINT flags);
/// The caption of the tools' boxes, the same in every tool: the product's company, a blank and
/// program name; without the product's globals the application's title once it is set, else the
/// program file's name.
std::wstring appMessageCaption();

} // namespace qv

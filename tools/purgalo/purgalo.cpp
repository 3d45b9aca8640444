// purgalo.exe: lists the installed programs by section and uninstalls, modifies or removes them.
#include "tools/purgalo/CPurgaloForm.h"
#include "tools/purgalo/PurgaloSettings.h"
#include "tools/common/CToolApplication.h"

#include <memory>

namespace {

/// The English texts, shown where the language file is missing or has no text for a key.
constexpr qv::DefaultText kDefaultTexts[] = {
    {L"uPurgalo001", L"Unknown"},
    {L"uPurgalo002",
     L"Calculating the sizes of programs without a known size can take a while. Continue?"},
    {L"uPurgalo003",
     L"Remove the entry of this program from the list of installed programs? The program itself "
     L"stays on the disk."},
    {L"uPurgalo004", L"Reading the installed programs..."},
    {L"uPurgalo006", L"Programs:"},
    {L"uPurgalo007", L"Part of"},
    {L"uPurgaloNoEntries", L"(no entries)"},
    {L"S_USER_NOT_ADMIN", L"You need administrator rights to manage installed programs."},
};

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    qv::ToolStart start;
    start.title = L"Pendravel Purgalo";
    start.defaultTexts = kDefaultTexts;
    start.administratorTest = true;
    start.startGlobals = &purgalo::startSettings;
    start.stopGlobals = &purgalo::stopSettings;
    start.createMainForm = [] { return std::make_unique<purgalo::CPurgaloForm>(); };
    return qv::CToolApplication::run(start);
}

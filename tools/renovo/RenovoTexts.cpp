/*
 * Holds the updater's built-in English texts and picks, for a key, the text to show. The whole
 * table is handed out through one function, while the other looks up a single key: it asks the
 * shared localiser first and falls back to the same table. Both paths read one constant array, so
 * a text changed there changes for both.
 */
#include "tools/renovo/RenovoTexts.h"

namespace renovo {

namespace {

// Entries are found by key, not by position: the numbers skip uLiveUpdate008 and the last five
// keys end in words. Placeholders belong to the text: 022, 024 and 032 hold two %d, 029 holds one,
// and 005, 026 and 030 hold one %s. An edit has to keep their kind, number and order.
constexpr qv::DefaultText kDefaultTexts[] = {
    {L"uLiveUpdate001", L"Live Update is still working. Do you want to stop it?"},
    {L"uLiveUpdate002", L"Checking for updates..."},
    {L"uLiveUpdate003", L"the installed version of the program cannot be read"},
    {L"uLiveUpdate004",
     L"A new version of Pendravel Quenthalix is available. It cannot be installed by Live Update. "
     L"Do you want to open its download page now?"},
    {L"uLiveUpdate005", L"Live Update could not check for updates:\r\n\r\n%s"},
    {L"uLiveUpdate006", L"There are no updates available. Your program is up to date."},
    {L"uLiveUpdate007", L"Finish"},
    {L"uLiveUpdate009", L"Downloading"},
    {L"uLiveUpdate010", L"Downloading"},
    {L"uLiveUpdate011", L"Failed"},
    {L"uLiveUpdate012", L"Downloaded"},
    {L"uLiveUpdate013", L"Not selected"},
    {L"uLiveUpdate014", L"Remaining:"},
    {L"uLiveUpdate015", L"(none)"},
    {L"uLiveUpdate016", L"Live Update has finished."},
    {L"uLiveUpdate017", L"Installed updates:"},
    {L"uLiveUpdate018", L"Updates that could not be installed:"},
    {L"uLiveUpdate019", L"Thank you for using Live Update."},
    {L"uLiveUpdate020", L"Not downloaded"},
    {L"uLiveUpdate021",
     L"No update server is configured, so Live Update cannot check for updates. To set one up, "
     L"store the address of the update index as the text value LiveUpdateURL under "
     L"HKEY_CURRENT_USER\\Software\\Pendravel\\Quenthalix (or the same key under "
     L"HKEY_LOCAL_MACHINE), and the public key that signs the index, in PEM form, as the text "
     L"value UpdatePublicKey under HKEY_LOCAL_MACHINE\\Software\\Pendravel\\Quenthalix\\Settings."},
    {L"uLiveUpdate022",
     L"%d of the %d selected updates could not be downloaded. Click Finish to install the "
     L"others; the report tells why the rest failed."},
    {L"uLiveUpdate023",
     L"None of the selected updates could be downloaded. Click Finish to see why."},
    {L"uLiveUpdate024", L"%d of the %d updates could not be installed."},
    {L"uLiveUpdate025", L"Refused"},
    {L"uLiveUpdate026", L"This update is refused: %s"},
    {L"uLiveUpdate027", L"The selected update could not be downloaded. Click Finish to see why."},
    {L"uLiveUpdate028", L"The update could not be installed."},
    {L"uLiveUpdate029", L"None of the %d updates could be installed."},
    {L"uLiveUpdate030", L"The update index cannot be read: %s"},
    {L"uLiveUpdate031", L"The text has no [General] section"},
    {L"uLiveUpdate032", L"The update index lists %d entries, more than %d"},
    {L"uLiveUpdateResolving", L"Looking up the update server..."},
    {L"uLiveUpdateConnecting", L"Connecting to the update server..."},
    {L"uLiveUpdateRequesting", L"Sending the request..."},
    {L"uLiveUpdateReceiving", L"Receiving data..."},
    {L"uLiveUpdateFinished", L"Received."},
};

} // namespace

std::span<const qv::DefaultText> defaultTexts() noexcept
{
    // The span views a constant array with static storage, so it stays valid for the whole run and
    // nothing is copied.
    return kDefaultTexts;
}

std::wstring languageText(const wchar_t* key)
{
    // Without the localiser (the session's tests) qv::localized answers with the key.
    const std::wstring localized = qv::localized(key);
    // An empty answer counts as no text, and the second test compares characters, not pointers. If
    // "uLiveUpdate007" comes back as "uLiveUpdate007", the table supplies "Finish".
    return localized.empty() || localized == key ? qv::defaultText(key, kDefaultTexts) : localized;
}

} // namespace renovo

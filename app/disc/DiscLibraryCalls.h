// Calls into libcdio and libiso9660 that cannot end the process: the libraries' messages go
// to the program's log, and a call during which they report an error counts as failed.
#pragma once

#include <wx/string.h>

namespace slx {

namespace detail {
/// Installs the message handler once and forgets the error of the previous call.
void BeginLibraryCall();
/// Whether the libraries reported an error or a failed assertion since BeginLibraryCall.
bool LibraryCallFailed();
} // namespace detail

/// Runs `call`, which calls into the disc libraries. Their default handler ends the process
/// on an error message and aborts on a failed assertion; the program's handler writes
/// warnings, errors and assertions to the program's log and lets the library go on to the
/// end of its call. False when an error or assertion was reported during `call`: its
/// results are then not to be trusted, and LibraryCallError holds the library's message.
template <class Call>
bool RunLibraryCall(Call&& call)
{
    detail::BeginLibraryCall();
    call();
    return !detail::LibraryCallFailed();
}

/// The first error or assertion message of the latest library call; empty when there was
/// none.
wxString LibraryCallError();
/// The first warning of the latest library call (a sheet's reader tells there what it could
/// not read); empty when there was none.
wxString LibraryCallWarning();

} // namespace slx

/*
 * Turns an error number into the text of an exception. The constructors meet in the private one,
 * which keeps an errno and a lookup status side by side, picks a key and an English text by the
 * errno, has them localized and then puts the number in place of %CODE%. In the English text a
 * refused connect on Linux, errno 111, reads "Connection refused by the remote side (code=111)."
 */
#include "framework/net/posix/CSocketError.h"

#include "framework/core/Localize.h"
#include "framework/core/NumberText.h"

#include <cerrno>

namespace tovu::net::posix {

namespace {

// Both pointers refer to string literals, so a Description can be returned and copied by value and
// owns nothing.
struct Description
{
    const char* key;
    const char* text;
};

Description describe(int code)
{
    switch (code) {
    case ENETRESET:
        return {"tovu.net.win32.CSocketError.ConnectionFailure",
                "The connection was closed due to a network failure (code=%CODE%)."};
    case ECONNABORTED:
        return {"tovu.net.win32.CSocketError.ConnectionAborted",
                "The connection was closed due to a timeout or protocol failure (code=%CODE%)."};
    case ECONNRESET:
    case EPIPE: // sending after the peer has gone
        return {"tovu.net.win32.CSocketError.RemoteConnectionClose",
                "The connection was closed by the remote host (code=%CODE%)."};
    case ETIMEDOUT:
        return {"tovu.net.win32.CSocketError.ConnectionTimeOut",
                "The connection timed out (code=%CODE%)."};
    case ECONNREFUSED:
        return {"tovu.net.win32.CSocketError.ConnectionRefused",
                "Connection refused by the remote side (code=%CODE%)."};
    case EHOSTDOWN:
        return {"tovu.net.win32.CSocketError.RemoteHostDown",
                "The remote host is not available (code=%CODE%)."};
    case EHOSTUNREACH:
    case ENETUNREACH:
        return {"tovu.net.win32.CSocketError.NoRouteToHost",
                "No route to remote host (code=%CODE%)."};
    // Also the way out for 0, which is no errno and is what the constructor passes for a lookup.
    default:
        return {"tovu.net.win32.CSocketError.General", "Network socket error (code=%CODE%)."};
    }
}

} // namespace

CSocketError::CSocketError(int code) : CSocketError(code, 0) {}

CSocketError::CSocketError(int code, int resolverStatus)
    : CError(), m_code(code), m_resolverStatus(resolverStatus)
{
    // A lookup's status is no errno: it always takes the general text.
    const Description description = resolverStatus != 0 ? describe(0) : describe(code);
    String text = localize(latin1Literal(description.key), latin1Literal(description.text));
    // The number goes in after localizing, so a translated text has to keep %CODE% to show it. A
    // lookup status of 4 gives "Network socket error (code=4)." in the English text.
    setTexts(text.replaceAll(latin1Literal("%CODE%"),
                             intToString(resolverStatus != 0 ? resolverStatus : code)),
             getTitle());
}

// The errno stays 0 here, which is how a caller tells a lookup's error from a socket call's.
CSocketError CSocketError::fromResolverStatus(int status)
{
    return CSocketError(0, status);
}

} // namespace tovu::net::posix

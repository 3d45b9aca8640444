/*
 * Turns a URI into an address string and hands it to GIO's launcher for default handlers. A local
 * file URI becomes a native path, which isProgram judges by kind, mode, name and content type, and
 * GIO then builds a fresh URI from that path. Web and mail URIs skip these checks and go on in
 * their encoded form. Refusals are thrown before the launch, so only a failed launch reports GIO's
 * own message.
 */
#include "framework/platform/posix/ShellOpen.h"

#include "framework/platform/posix/PathBytes.h"
#include "framework/platform/posix/PathConversion.h"
#include "framework/platform/posix/Placeholders.h"
#include "framework/platform/CURIErrors.h"
#include "framework/platform/NativePath.h"

#include "framework/core/CException.h"
#include "framework/core/Localize.h"

#include <gio/gio.h>

#include <string>
#include <sys/stat.h>

namespace tovu::posix {

namespace {

/// Content types that start a program when their default handler opens them.
constexpr const char* kProgramTypes[] = {
    "application/x-executable",
    "application/x-sharedlib",
    "application/x-pie-executable",
    "application/x-desktop",
    "application/x-shellscript",
    "application/x-ms-dos-executable",
    "application/x-msdownload",
    "application/x-msi",
    "application/vnd.microsoft.portable-executable",
    "application/x-java-archive",
};

bool isProgramType(const char* contentType)
{
    // g_content_type_is_a also accepts types derived from the listed one, which comparing the
    // strings would miss.
    for (const char* type : kProgramTypes) {
        if (g_content_type_is_a(contentType, type))
            return true;
    }
    return false;
}

/// Programs, scripts and launchers: anything executable, a ".desktop" file, or a file whose
/// content or name says it is a program.
bool isProgram(const std::string& path)
{
    struct stat status
    {};
    // stat follows links, so a link is judged by the kind and mode of its target.
    if (::stat(path.c_str(), &status) != 0)
        return false; // a missing file is the handler's to report
    // Has to come before the mode test: folders normally carry execute bits, which grant entry,
    // and would count as programs.
    if (S_ISDIR(status.st_mode))
        return false;
    // One execute bit for owner, group or others is enough: 0744 & 0111 is 0100, while 0644 & 0111
    // is 0.
    if ((status.st_mode & 0111) != 0)
        return true;
    const std::string desktop = ".desktop";
    // The size test keeps the pointer inside the string. "/a/X.DESKTOP" has 12 characters, so the
    // comparison starts at offset 4 and matches whatever the case.
    if (path.size() >= desktop.size()
        && g_ascii_strcasecmp(path.c_str() + path.size() - desktop.size(), desktop.c_str()) == 0)
        return true;
    GFile* file = g_file_new_for_path(path.c_str());
    GFileInfo* info = g_file_query_info(file, G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE,
                                        G_FILE_QUERY_INFO_NONE, nullptr, nullptr);
    bool program = false;
    if (info) {
        // The type string belongs to info, so it is judged before info is released.
        if (const char* type = g_file_info_get_content_type(info))
            program = isProgramType(type);
        g_object_unref(info);
    }
    g_object_unref(file);
    return program;
}

} // namespace

void openWithShell(const IURI* uri)
{
    std::string address;
    if (isLocalFileURI(uri)) {
        const std::string path = toPathBytes(uriToPath(uri, false));
        if (path.empty())
            throw CURITypeNotSupportedError(uri);
        if (isProgram(path))
            throw CFileError(
                localize(latin1Literal("tovu.CSystem.ProgramNotOpened"),
                         latin1Literal("'%URI%' is a program and is not opened this way.")),
                uri);
        GFile* file = g_file_new_for_path(path.c_str());
        char* fileURI = g_file_get_uri(file);
        address = fileURI;
        g_free(fileURI);
        g_object_unref(file);
    } else if (uri
               && (uri->isScheme(latin1Literal("http")) || uri->isScheme(latin1Literal("https"))
                   || uri->isScheme(latin1Literal("mailto")))) {
        address = toPathBytes(uri->toEncodedString());
    } else {
        throw CURITypeNotSupportedError(uri);
    }
    GError* failure = nullptr;
    if (g_app_info_launch_default_for_uri(address.c_str(), nullptr, &failure))
        return;
    // Copies the text out before g_clear_error frees it.
    const String message = failure ? utf8String(failure->message) : latin1Literal("unknown error");
    g_clear_error(&failure);
    throw CError(fillPlaceholders(localize(latin1Literal("tovu.CSystem.OpenWithShellFailed"),
                                           latin1Literal("Error opening '%URI%' (%MSG%).")),
                                  {{"%URI%", getDisplayPath(uri)}, {"%MSG%", message}}));
}

} // namespace tovu::posix

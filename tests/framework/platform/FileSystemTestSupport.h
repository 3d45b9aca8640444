// Test support for the file system's tests: text conversions, URIs of paths, enumerations.
#pragma once

#include "framework/core/CException.h"
#include "framework/core/IConstEnum.h"
#include "framework/core/P.h"
#include "framework/core/String.h"
#include "framework/platform/CURI.h"
#include "framework/platform/IURI.h"
#include "framework/platform/posix/PathConversion.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

namespace tovu::test {

inline String text(const std::string& utf8Text)
{
    return utf8StringN(utf8Text.data(), static_cast<int>(utf8Text.size()));
}

inline P<IURI> uriOf(const std::string& path)
{
    return posix::pathToURI(text(path));
}

inline P<IURI> parseURI(const std::string& uriText)
{
    return CURI::create(text(uriText));
}

/// The error's description as UTF-8.
inline std::string description(const CException& error)
{
    return toUTF8Bytes(error.getDescription());
}

/// The permission bits of the file at `path` (links followed); fails the test if it is missing.
inline unsigned modeOf(const std::string& path)
{
    struct stat status
    {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

/// The text of a URI ("<null>" for none).
inline std::string textOf(const IURI* uri)
{
    return uri ? toUTF8Bytes(uri->toString()) : "<null>";
}

/// The texts of an enumeration's elements (strings as they are, other objects by toString).
inline std::vector<std::string> textsOf(const P<IConstEnum>& elements)
{
    std::vector<std::string> texts;
    while (elements->hasMoreElements()) {
        PC<IBase> element;
        elements->nextElement(element);
        if (const auto* string = dynamic_cast<const IString*>(element.get()))
            texts.push_back(toUTF8Bytes(String(string)));
        else
            texts.push_back(element ? toUTF8Bytes(element->toString()) : "<null>");
    }
    return texts;
}

} // namespace tovu::test

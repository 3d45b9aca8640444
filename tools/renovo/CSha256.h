// SHA-256 through the system's CNG provider, for packages and signed data.
#pragma once

#include <windows.h>

#include <bcrypt.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace renovo {

class CSha256
{
public:
    using Digest = std::array<uint8_t, 32>;

    /// Throws CWin32Error when the provider cannot be opened.
    CSha256();
    ~CSha256();
    CSha256(const CSha256&) = delete;
    CSha256& operator=(const CSha256&) = delete;

    void update(const void* data, size_t size);
    /// The digest of everything given to update; call once.
    Digest finish();

    static Digest ofBytes(std::string_view bytes);
    /// Throws CWin32Error when the file cannot be read.
    static Digest ofFile(const std::wstring& path);

    /// 64 lower-case hexadecimal digits.
    static std::wstring toText(const Digest& digest);
    /// Whether `text` is exactly 64 hexadecimal digits (either case) spelling `digest`.
    static bool matches(std::wstring_view text, const Digest& digest);

private:
    BCRYPT_ALG_HANDLE m_algorithm = nullptr;
    BCRYPT_HASH_HANDLE m_hash = nullptr;
};

} // namespace renovo

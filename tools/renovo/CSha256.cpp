// BCrypt hash object over SHA-256; data is fed in chunks that fit a ULONG.
#include "tools/renovo/CSha256.h"

#include "tools/renovo/FileAccess.h"
#include "tools/renovo/RenovoErrors.h"

#include <algorithm>
#include <vector>

namespace renovo {

// Computes SHA-256 digests through CNG and compares them with their hexadecimal text. An object
// serves one digest: the constructor opens the provider and the hash, update may be called many
// times, and finish ends the run. ofBytes and ofFile wrap that sequence for a block in memory and
// for a file, while toText and matches need no CNG object.
CSha256::CSha256()
{
    NTSTATUS status =
        BCryptOpenAlgorithmProvider(&m_algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0);
    if (!BCRYPT_SUCCESS(status))
        throwNtStatus(status, L"Cannot open the SHA-256 provider");
    status = BCryptCreateHash(m_algorithm, &m_hash, nullptr, 0, nullptr, 0, 0);
    if (!BCRYPT_SUCCESS(status)) {
        // The destructor does not run for an object whose constructor throws, hence the provider
        // is closed here by hand.
        BCryptCloseAlgorithmProvider(m_algorithm, 0);
        throwNtStatus(status, L"Cannot create a SHA-256 hash");
    }
}

CSha256::~CSha256()
{
    // The hash belongs to the provider, so it goes first.
    BCryptDestroyHash(m_hash);
    BCryptCloseAlgorithmProvider(m_algorithm, 0);
}

void CSha256::update(const void* data, size_t size)
{
    auto* bytes = static_cast<UCHAR*>(const_cast<void*>(data));
    while (size > 0) {
        // The cap of 1 GiB keeps the cast to ULONG lossless: 2.5 GiB go in as 1, 1 and 0.5 GiB. A
        // size of 0 skips the loop.
        const ULONG chunk = static_cast<ULONG>(std::min<size_t>(size, 1u << 30));
        const NTSTATUS status = BCryptHashData(m_hash, bytes, chunk, 0);
        if (!BCRYPT_SUCCESS(status))
            throwNtStatus(status, L"Cannot compute a SHA-256 hash");
        bytes += chunk;
        size -= chunk;
    }
}

CSha256::Digest CSha256::finish()
{
    Digest digest{};
    const NTSTATUS status =
        BCryptFinishHash(m_hash, digest.data(), static_cast<ULONG>(digest.size()), 0);
    if (!BCRYPT_SUCCESS(status))
        throwNtStatus(status, L"Cannot compute a SHA-256 hash");
    return digest;
}

CSha256::Digest CSha256::ofBytes(std::string_view bytes)
{
    CSha256 hash;
    hash.update(bytes.data(), bytes.size());
    return hash.finish();
}

CSha256::Digest CSha256::ofFile(const std::wstring& path)
{
    const qv::CFileHandle file = openForReading(path);
    CSha256 hash;
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        const size_t read = readSome(file.get(), buffer.data(), buffer.size(), path);
        hash.update(buffer.data(), read);
        // A read that does not fill the buffer is taken as the end of the file. A file of exactly
        // 64 KB needs a second pass, which reads 0 bytes and adds nothing to the hash.
        if (read < buffer.size())
            return hash.finish();
    }
}

std::wstring CSha256::toText(const Digest& digest)
{
    static constexpr wchar_t kDigits[] = L"0123456789abcdef";
    std::wstring text;
    text.reserve(2 * digest.size());
    for (uint8_t byte : digest) {
        // High half first: 0xA7 becomes "a7".
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xF];
    }
    return text;
}

bool CSha256::matches(std::wstring_view text, const Digest& digest)
{
    // Equal lengths also keep the index into `expected` in range below.
    if (text.size() != 2 * digest.size())
        return false;
    const std::wstring expected = toText(digest);
    for (size_t i = 0; i < text.size(); ++i) {
        wchar_t c = text[i];
        if (c >= L'A' && c <= L'F')
            c = static_cast<wchar_t>(c - L'A' + L'a');
        if (c != expected[i])
            return false;
    }
    return true;
}

} // namespace renovo

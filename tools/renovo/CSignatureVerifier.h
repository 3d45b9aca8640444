// Checks detached signatures (RSA, PKCS #1 v1.5 over SHA-256) against one public key, through CNG.
#pragma once

#include <windows.h>

#include <bcrypt.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace renovo {

/// The key is a PEM "PUBLIC KEY" (X.509 SubjectPublicKeyInfo) of at least kMinKeyBits, as written by
/// "openssl pkey -pubout"; a signature is the raw output of "openssl dgst -sha256 -sign".
class CSignatureVerifier
{
public:
    static constexpr size_t kMaxKeyText = 16 * 1024;
    static constexpr size_t kMaxSignatureSize = 1024;
    static constexpr ULONG kMinKeyBits = 2048;

    /// Throws CSignatureError when the text is no such key.
    static CSignatureVerifier fromPem(std::string_view pem);
    /// The PEM text held in a string value of the registry. Throws CSignatureError when the value
    /// is missing, no string, longer than kMaxKeyText or no such key.
    static CSignatureVerifier fromRegistry(HKEY root, const std::wstring& subKey,
                                           const std::wstring& valueName);

    CSignatureVerifier(CSignatureVerifier&& other) noexcept;
    CSignatureVerifier& operator=(CSignatureVerifier&& other) noexcept;
    CSignatureVerifier(const CSignatureVerifier&) = delete;
    CSignatureVerifier& operator=(const CSignatureVerifier&) = delete;
    ~CSignatureVerifier();

    ULONG keyBits() const { return m_bits; }

    /// Throws CSignatureError unless `signature` is this key's signature of `data`.
    void verify(std::string_view data, std::string_view signature) const;

private:
    CSignatureVerifier(BCRYPT_KEY_HANDLE key, ULONG bits) : m_key(key), m_bits(bits) {}

    BCRYPT_KEY_HANDLE m_key = nullptr;
    ULONG m_bits = 0;
};

} // namespace renovo

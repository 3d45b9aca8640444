// PEM to SubjectPublicKeyInfo with crypt32, import into a CNG key, verification with BCryptVerifySignature.
#include "tools/renovo/CSignatureVerifier.h"

#include "tools/renovo/CSha256.h"
#include "tools/renovo/RenovoErrors.h"

#include <wincrypt.h>

#include <cstring>
#include <utility>
#include <vector>

namespace renovo {

namespace {

// Turns a PEM public key into a CNG key and checks RSA signatures with it. Text from the registry
// is narrowed to ASCII and handed to fromPem, which decodes it to DER, decodes that to a key
// structure, imports it and insists on RSA and a minimum length. The resulting object owns the key
// handle, which moves from object to object and is destroyed with the last owner. verify hashes
// the data with CSha256 and lets CNG compare the digest with the signature.
constexpr std::string_view kPemHeader = "-----BEGIN PUBLIC KEY-----";

/// The DER bytes of the one "PUBLIC KEY" block of `pem`.
std::vector<BYTE> pemToDer(std::string_view pem)
{
    // Checked first, which also keeps the cast of the length to DWORD below lossless.
    if (pem.size() > CSignatureVerifier::kMaxKeyText)
        throw CSignatureError(L"The update key is longer than "
                              + std::to_wstring(CSignatureVerifier::kMaxKeyText) + L" characters");
    // CRYPT_STRING_BASE64HEADER accepts other BEGIN labels as well, such as that of a certificate,
    // so the label is checked separately.
    if (pem.find(kPemHeader) == std::string_view::npos)
        throw CSignatureError(L"The update key is no PEM public key");
    const DWORD length = static_cast<DWORD>(pem.size());
    DWORD size = 0;
    // Without a buffer the call only reports the size needed; the second call decodes.
    if (!CryptStringToBinaryA(pem.data(), length, CRYPT_STRING_BASE64HEADER, nullptr, &size,
                              nullptr, nullptr)
        || size == 0)
        throw CSignatureError(L"The update key is no PEM public key");
    std::vector<BYTE> der(size);
    if (!CryptStringToBinaryA(pem.data(), length, CRYPT_STRING_BASE64HEADER, der.data(), &size,
                              nullptr, nullptr))
        throw CSignatureError(L"The update key is no PEM public key");
    // `size` now holds the number of bytes written, which replaces the size asked for.
    der.resize(size);
    return der;
}

// Exports the public key and takes the modulus length from the blob's header. Failure gives 0,
// which is below kMinKeyBits, so fromPem refuses such a key without a separate error path.
ULONG rsaKeyBits(BCRYPT_KEY_HANDLE key)
{
    ULONG size = 0;
    if (!BCRYPT_SUCCESS(BCryptExportKey(key, nullptr, BCRYPT_RSAPUBLIC_BLOB, nullptr, 0, &size, 0))
        || size < sizeof(BCRYPT_RSAKEY_BLOB))
        return 0;
    std::vector<UCHAR> blob(size);
    if (!BCRYPT_SUCCESS(
            BCryptExportKey(key, nullptr, BCRYPT_RSAPUBLIC_BLOB, blob.data(), size, &size, 0))
        || size < sizeof(BCRYPT_RSAKEY_BLOB))
        return 0;
    BCRYPT_RSAKEY_BLOB header;
    // Copied out because the blob is a plain byte buffer, not a BCRYPT_RSAKEY_BLOB object.
    std::memcpy(&header, blob.data(), sizeof header);
    return header.Magic == BCRYPT_RSAPUBLIC_MAGIC ? header.BitLength : 0;
}

} // namespace

CSignatureVerifier CSignatureVerifier::fromPem(std::string_view pem)
{
    const std::vector<BYTE> der = pemToDer(pem);
    CERT_PUBLIC_KEY_INFO* info = nullptr;
    DWORD infoSize = 0;
    if (!CryptDecodeObjectEx(X509_ASN_ENCODING, X509_PUBLIC_KEY_INFO, der.data(),
                             static_cast<DWORD>(der.size()), CRYPT_DECODE_ALLOC_FLAG, nullptr,
                             &info, &infoSize))
        throw CSignatureError(L"The update key is no public key");
    const bool isRsa = info->Algorithm.pszObjId != nullptr
        && std::strcmp(info->Algorithm.pszObjId, szOID_RSA_RSA) == 0;
    BCRYPT_KEY_HANDLE key = nullptr;
    // For another algorithm the import is skipped and `key` stays null, so there is nothing to
    // destroy when the error is thrown.
    const BOOL imported =
        isRsa && CryptImportPublicKeyInfoEx2(X509_ASN_ENCODING, info, 0, nullptr, &key);
    // CRYPT_DECODE_ALLOC_FLAG made crypt32 allocate `info`. It is freed before either error below
    // is thrown, but after its last use in the import.
    LocalFree(info);
    if (!isRsa)
        throw CSignatureError(L"The update key is no RSA key");
    if (!imported)
        throw CSignatureError(L"The update key cannot be imported");
    const ULONG bits = rsaKeyBits(key);
    if (bits < kMinKeyBits) {
        // No CSignatureVerifier owns the key yet, so it must be destroyed before the throw.
        BCryptDestroyKey(key);
        throw CSignatureError(L"The update key has fewer than " + std::to_wstring(kMinKeyBits)
                              + L" bits");
    }
    return CSignatureVerifier(key, bits);
}

CSignatureVerifier CSignatureVerifier::fromRegistry(HKEY root, const std::wstring& subKey,
                                                    const std::wstring& valueName)
{
    const std::wstring where = subKey + L"\\" + valueName;
    DWORD size = 0;
    // This first call asks for the size in bytes, terminator included; the value's text is read by
    // the second one.
    LSTATUS status = RegGetValueW(root, subKey.c_str(), valueName.c_str(), RRF_RT_REG_SZ, nullptr,
                                  nullptr, &size);
    if (status == ERROR_FILE_NOT_FOUND)
        throw CSignatureError(L"No update key is set (" + where + L")");
    if (status == ERROR_UNSUPPORTED_TYPE)
        throw CSignatureError(L"The update key setting is no text (" + where + L")");
    if (status != ERROR_SUCCESS && status != ERROR_MORE_DATA)
        throwWin32Error(static_cast<DWORD>(status), L"Cannot read the setting", where);
    // One more character is allowed for the terminator: 16384 + 1 characters are 32770 bytes.
    if (size > (kMaxKeyText + 1) * sizeof(wchar_t))
        throw CSignatureError(L"The update key is longer than " + std::to_wstring(kMaxKeyText)
                              + L" characters");
    // Leaves room for one character beyond the reported size: 10 bytes give 6 characters, a buffer
    // of 12 bytes. If the value has outgrown that by the second call, the call fails and the error
    // is thrown.
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    status = RegGetValueW(root, subKey.c_str(), valueName.c_str(), RRF_RT_REG_SZ, nullptr,
                          text.data(), &size);
    if (status != ERROR_SUCCESS)
        throwWin32Error(static_cast<DWORD>(status), L"Cannot read the setting", where);
    // Cuts the text at the first null, dropping the terminator and the spare character.
    text.resize(wcsnlen(text.c_str(), text.size()));

    std::string pem;
    pem.reserve(text.size());
    for (wchar_t c : text) {
        // PEM is ASCII. Without this test the cast below would drop the upper bits and could turn
        // a foreign character into a valid one: U+0141 would become "A".
        if (c >= 0x80)
            throw CSignatureError(L"The update key is no PEM public key");
        pem += static_cast<char>(c);
    }
    return fromPem(pem);
}

// The source is left with a null key and 0 bits, so its destructor releases nothing.
CSignatureVerifier::CSignatureVerifier(CSignatureVerifier&& other) noexcept
    : m_key(std::exchange(other.m_key, nullptr)), m_bits(std::exchange(other.m_bits, 0))
{}

CSignatureVerifier& CSignatureVerifier::operator=(CSignatureVerifier&& other) noexcept
{
    // Without this test a self-assignment would destroy the key it is about to keep.
    if (this != &other) {
        if (m_key != nullptr)
            BCryptDestroyKey(m_key);
        m_key = std::exchange(other.m_key, nullptr);
        m_bits = std::exchange(other.m_bits, 0);
    }
    return *this;
}

CSignatureVerifier::~CSignatureVerifier()
{
    if (m_key != nullptr)
        BCryptDestroyKey(m_key);
}

void CSignatureVerifier::verify(std::string_view data, std::string_view signature) const
{
    // An RSA signature is as long as the modulus: 2048 bits need (2048 + 7) / 8 = 256 bytes. A
    // moved-from object has 0 bits and thus refuses every signature here, before its null key is
    // used.
    if (signature.empty() || signature.size() > kMaxSignatureSize
        || signature.size() != (m_bits + 7) / 8)
        throw CSignatureError(L"The signature has the wrong size for the update key");
    CSha256::Digest digest = CSha256::ofBytes(data);
    // PKCS #1 v1.5 puts the hash algorithm's identifier into the signed block, so CNG has to be
    // told which one to expect.
    BCRYPT_PKCS1_PADDING_INFO padding{BCRYPT_SHA256_ALGORITHM};
    std::vector<UCHAR> bytes(signature.begin(), signature.end());
    const NTSTATUS status =
        BCryptVerifySignature(m_key, &padding, digest.data(), static_cast<ULONG>(digest.size()),
                              bytes.data(), static_cast<ULONG>(bytes.size()), BCRYPT_PAD_PKCS1);
    // Every failure status counts as a refusal, not just a mismatch.
    if (!BCRYPT_SUCCESS(status))
        throw CSignatureError(L"The signature does not match the data and the update key");
}

} // namespace renovo

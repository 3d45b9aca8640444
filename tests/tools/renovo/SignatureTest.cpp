// The index signature: keys and signatures made by openssl, checked through CNG; keys from the registry.
#include "tools/renovo/CSignatureVerifier.h"
#include "tools/renovo/RenovoErrors.h"
#include "tests/tools/renovo/TestSupport.h"

using renovo::CSignatureError;
using renovo::CSignatureVerifier;
using renovotest::dataPath;
using renovotest::readFile;

namespace {

// Under HKEY_CURRENT_USER, so that the test can create and delete the key without administrator
// rights.
const wchar_t* const kTestKey = L"Software\\RenovoCoreTest";

WT_TEST(SignatureOfTheIndexVerifies)
{
    const CSignatureVerifier verifier =
        CSignatureVerifier::fromPem(readFile(dataPath(L"keys\\index.pub")));
    WT_CHECK_EQ(verifier.keyBits(), 3072ul);
    const std::string index = readFile(dataPath(L"index\\renovo.ini"));
    const std::string signature = readFile(dataPath(L"index\\renovo.ini.sig"));
    // verify reports failure by throwing, so a plain return is the success that is tested here.
    verifier.verify(index, signature);

    // One bit of one byte changes and the length stays right, so a mere length check would not
    // catch it. A 3072-bit RSA signature has 384 bytes, which puts index 100 well inside.
    std::string flipped = signature;
    flipped[100] = static_cast<char>(flipped[100] ^ 1);
    struct Case
    {
        const char* what;
        std::string data;
        std::string signature;
    };
    // Each case changes either the data or the signature and leaves the other as it was, so a
    // refusal can be put down to that one change. The signatures of wrong length cover one byte
    // less, none at all and twice the size.
    const Case cases[] = {
        {"tampered index", readFile(dataPath(L"index\\tampered.ini")), signature},
        {"index with a byte more", index + "\n", signature},
        {"signature of another key", index, readFile(dataPath(L"index\\other.sig"))},
        {"changed signature", index, flipped},
        {"cut signature", index, signature.substr(0, signature.size() - 1)},
        {"empty signature", index, ""},
        {"signature too long", index, signature + signature},
    };
    for (const Case& c : cases) {
        WT_TRACE(c.what);
        EXPECT_THROW_AS(CSignatureError, verifier.verify(c.data, c.signature));
    }
}

WT_TEST(SignatureKeysMustBeRsaPublicKeysOfEnoughBits)
{
    struct Case
    {
        const char* what;
        std::string pem;
    };
    const std::string good = readFile(dataPath(L"keys\\index.pub"));
    // The damaged keys keep part of a valid PEM to get past the first checks. Offset 60 lies
    // behind the 26-character BEGIN line, so "!!!!" lands in the base64 body; the cut key gets its
    // END line back; the overlong one is a good key followed by enough line ends to pass
    // kMaxKeyText.
    const Case cases[] = {
        {"1024-bit key", readFile(dataPath(L"keys\\short.pub"))},
        {"elliptic-curve key", readFile(dataPath(L"keys\\ec.pub"))},
        {"private key", readFile(dataPath(L"keys\\index.key"))},
        {"no PEM", "not a key"},
        {"damaged base64", good.substr(0, 60) + "!!!!" + good.substr(64)},
        {"cut key", good.substr(0, good.size() / 2) + "\n-----END PUBLIC KEY-----\n"},
        {"too long", good + std::string(CSignatureVerifier::kMaxKeyText, '\n')},
    };
    for (const Case& c : cases) {
        WT_TRACE(c.what);
        EXPECT_THROW_AS(CSignatureError, CSignatureVerifier::fromPem(c.pem));
    }
    // The lower side of the size rule: 2048 bits are accepted, while the 1024-bit key above is
    // refused.
    WT_CHECK_EQ(CSignatureVerifier::fromPem(readFile(dataPath(L"keys\\other.pub"))).keyBits(),
                2048ul);
}

WT_TEST(SignatureKeyIsReadFromTheRegistry)
{
    HKEY key = nullptr;
    WT_REQUIRE(RegCreateKeyExW(HKEY_CURRENT_USER, kTestKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                               &key, nullptr)
               == ERROR_SUCCESS);
    const std::string pem = readFile(dataPath(L"keys\\index.pub"));
    // Widening byte by byte is right only because PEM text is ASCII.
    const std::wstring text(pem.begin(), pem.end());
    // The size of a REG_SZ value is given in bytes and includes the terminating null, hence the +
    // 1.
    RegSetValueExW(key, L"UpdatePublicKey", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    const DWORD number = 1;
    RegSetValueExW(key, L"Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                   sizeof number);
    // One character more than the limit for key text.
    const std::wstring big(CSignatureVerifier::kMaxKeyText + 1, L'A');
    RegSetValueExW(key, L"Big", 0, REG_SZ, reinterpret_cast<const BYTE*>(big.c_str()),
                   static_cast<DWORD>((big.size() + 1) * sizeof(wchar_t)));
    // Starts like a real key, so that the refusal has to come from the character outside ASCII.
    const std::wstring wide = L"-----BEGIN PUBLIC KEY-----\u00E9";
    RegSetValueExW(key, L"NotAscii", 0, REG_SZ, reinterpret_cast<const BYTE*>(wide.c_str()),
                   static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);

    const CSignatureVerifier verifier =
        CSignatureVerifier::fromRegistry(HKEY_CURRENT_USER, kTestKey, L"UpdatePublicKey");
    verifier.verify(readFile(dataPath(L"index\\renovo.ini")),
                    readFile(dataPath(L"index\\renovo.ini.sig")));
    // In turn: a value that does not exist, one of type REG_DWORD, one that is too long and one
    // with a character outside ASCII. All must end in the same CSignatureError as a bad key.
    for (const wchar_t* value : {L"Missing", L"Number", L"Big", L"NotAscii"}) {
        WT_TRACE(wintest::utf8(value));
        EXPECT_THROW_AS(CSignatureError,
                        CSignatureVerifier::fromRegistry(HKEY_CURRENT_USER, kTestKey, value));
    }
    // Here the registry key itself is absent, not just the value.
    EXPECT_THROW_AS(CSignatureError,
                    CSignatureVerifier::fromRegistry(
                        HKEY_CURRENT_USER, L"Software\\RenovoNoSuchKey", L"UpdatePublicKey"));
    // Removes the key with the values written above.
    RegDeleteTreeW(HKEY_CURRENT_USER, kTestKey);
}

} // namespace

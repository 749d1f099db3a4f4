// The game's own SHA-1 and PBKDF2-HMAC-SHA1 against OpenSSL's.
#include "Scripts/Tool/Pbkdf2Sha1.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <string>
#include <vector>

namespace {

std::span<const uint8_t> Bytes(const std::string& s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

// Messages around the 55/56/64-byte edges of SHA-1's padding, and longer than a block.
TEST(Pbkdf2Sha1, Sha1MatchesOpenSslAtEveryPaddingEdge) {
    for (size_t length : {0u, 1u, 3u, 55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 128u, 1000u}) {
        std::string message;
        for (size_t i = 0; i < length; ++i) message += static_cast<char>('a' + i * 7 % 26);
        unsigned char expected[SHA_DIGEST_LENGTH];
        SHA1(reinterpret_cast<const unsigned char*>(message.data()), message.size(), expected);
        const auto digest = Pbkdf2Sha1::Sha1(Bytes(message));
        EXPECT_EQ(std::vector<uint8_t>(digest.begin(), digest.end()),
                  std::vector<uint8_t>(expected, expected + SHA_DIGEST_LENGTH))
            << "length " << length;
    }
}

// Passwords shorter and longer than the HMAC block (a long key is hashed first), salts of the
// game's kinds, one and several rounds, and outputs of more than one digest block.
TEST(Pbkdf2Sha1, DeriveMatchesOpenSsl) {
    struct Case {
        std::string password, salt;
        int iterations;
        size_t length;
    };
    const std::string longKey(100, 'k');
    const Case cases[] = {
        {"password", "salt", 1, 20},
        {"password", "saltsalt", 10000, 20},
        {"", "12345678", 3, 20},
        {"\xE6\x94\xBB\xE5\x87\xBB", "\xE7\x9B\x90\xE7\x9B\x90\xE7\x9B\x90", 50, 20},
        {std::string(64, 'p'), "saltSALTsalt", 7, 20},
        {longKey, "salt of a long key", 2, 20},
        {std::string("pass\0word", 9), std::string("sa\0lt", 5), 100, 16},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 25},
        {"hero", "monster!", 5, 64},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> expected(c.length), derived(c.length);
        ASSERT_EQ(PKCS5_PBKDF2_HMAC_SHA1(c.password.data(), static_cast<int>(c.password.size()),
                                         reinterpret_cast<const unsigned char*>(c.salt.data()),
                                         static_cast<int>(c.salt.size()), c.iterations, static_cast<int>(c.length),
                                         expected.data()),
                  1);
        Pbkdf2Sha1::Derive(Bytes(c.password), Bytes(c.salt), c.iterations, derived);
        EXPECT_EQ(derived, expected) << c.password.size() << "-byte password, " << c.iterations << " rounds";
    }
}

}  // namespace

#pragma once

#include <string>
#include <string_view>

namespace lsn::platform {

// Passwords and session keys. Passwords are kept only as crypto_pwhash_str
// strings (the cost is stored in the string, so a verify uses the cost the
// hash was made with); session keys are random and kept only as digests.
class Credentials
{
public:
    // The cost of new hashes: Interactive for the platform's users; Minimal
    // only where many accounts are made at once for tests.
    enum class Cost { Interactive, Minimal };

    // libsodium set up once; false when it cannot be (no entropy source).
    static bool initialise();

    // Throws std::runtime_error when memory for the hash cannot be had.
    static std::string hashPassword(std::string_view password, Cost cost = Cost::Interactive);
    static bool verifyPassword(const std::string& hash, std::string_view password);
    // Spends the time of one verify, for a user that does not exist, so that
    // an unknown name answers as slowly as a wrong password.
    // `cost` is that of the platform's own hashes.
    static void verifyNothing(std::string_view password, Cost cost = Cost::Interactive);

    // 32 lowercase hexadecimal characters from 16 random bytes.
    static std::string newSessionKey();
    // What the store keeps of a key: an unkeyed BLAKE2b digest, hexadecimal.
    static std::string keyDigest(std::string_view key);
};

} // namespace lsn::platform

#include "server/platform/Credentials.h"

#include <array>
#include <mutex>
#include <sodium.h>
#include <stdexcept>

namespace lsn::platform {

bool Credentials::initialise()
{
    return sodium_init() >= 0;
}

std::string Credentials::hashPassword(std::string_view password, Cost cost)
{
    std::array<char, crypto_pwhash_STRBYTES> out{};
    const bool minimal = cost == Cost::Minimal;
    const unsigned long long ops =
        minimal ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const std::size_t memory =
        minimal ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    if (crypto_pwhash_str(out.data(), password.data(), password.size(), ops, memory) != 0) {
        throw std::runtime_error("not enough memory to hash a password");
    }
    return std::string(out.data());
}

bool Credentials::verifyPassword(const std::string& hash, std::string_view password)
{
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

void Credentials::verifyNothing(std::string_view password, Cost cost)
{
    static std::once_flag onceInteractive, onceMinimal;
    static std::string interactive, minimal;
    const bool isMinimal = cost == Cost::Minimal;
    std::string& dummy = isMinimal ? minimal : interactive;
    std::call_once(isMinimal ? onceMinimal : onceInteractive,
                   [&dummy, cost] { dummy = hashPassword("no such user", cost); });
    (void)verifyPassword(dummy, password);
}

std::string Credentials::newSessionKey()
{
    std::array<unsigned char, 16> bytes{};
    randombytes_buf(bytes.data(), bytes.size());
    std::array<char, 33> hex{};
    sodium_bin2hex(hex.data(), hex.size(), bytes.data(), bytes.size());
    return std::string(hex.data());
}

std::string Credentials::keyDigest(std::string_view key)
{
    std::array<unsigned char, crypto_generichash_BYTES> digest{};
    crypto_generichash(digest.data(), digest.size(),
                       reinterpret_cast<const unsigned char*>(key.data()), key.size(), nullptr, 0);
    std::array<char, crypto_generichash_BYTES * 2 + 1> hex{};
    sodium_bin2hex(hex.data(), hex.size(), digest.data(), digest.size());
    return std::string(hex.data());
}

} // namespace lsn::platform

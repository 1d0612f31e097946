// Protection of stored passwords, as the desktop platform's per-user data protection gives it.
//
// A protected value is "fwsecret1:" followed by the base64 text of nonce (12 bytes), ciphertext
// and tag (16 bytes): AES-256-GCM under a random key of the user, with a fresh random nonce for
// every value. The key is 32 random bytes in the file "secret.key" of the per-user configuration
// folder (see GetRegistryFolder), created on first use with mode 0600; a key file that others may
// read is set back to 0600 when it is used, and the caller is told so that it can log it.
//
// A text without the marker is a clear value (a file written before passwords were protected):
// Unprotect gives it back as it is, and the caller protects it at its next save. A value
// protected under another key (another user's, or a key file that was replaced) or a damaged
// value cannot be read back; Unprotect says so through its status and never throws, so that a
// load can go on with an empty password.
#pragma once

#include <stdexcept>
#include <string>

namespace fw {

// The key file cannot be created or read, or the cipher failed while protecting.
class ESecretError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class TSecretStatus {
    Clear,        // the text carried no marker; it is the clear value itself
    Decrypted,    // a protected value, read back under the user's key
    Undecryptable // a protected value that this key cannot read (another key, or damaged)
};

struct TUnprotected {
    TSecretStatus Status = TSecretStatus::Clear;
    std::string Clear; // the clear value; empty when Undecryptable
    // What had to be mended on the way (a key file that others could read had its mode set back
    // to 0600), for the caller's log; empty when nothing was.
    std::string Notice;
    bool Ok() const { return Status != TSecretStatus::Undecryptable; }
};

class TDataProtection {
public:
    // The user's key file in the per-user configuration folder, found at each call.
    TDataProtection() = default;
    // Another key file (another user's key in tests and tools).
    explicit TDataProtection(std::string keyFileName) : keyFileName_(std::move(keyFileName)) {}

    // The protected form of the clear value; creates the key file when there is none. Raises
    // ESecretError when no key can be had (the caller must not store the value in clear then).
    // notice, when given, is set to what had to be mended on the way (see TUnprotected::Notice).
    std::string Protect(const std::string& clear, std::string* notice = nullptr) const;
    // The clear value of a protected or clear text; never raises, never creates a key file.
    TUnprotected Unprotect(const std::string& text) const;
    // True when the text carries the marker of a protected value.
    static bool IsProtected(const std::string& text);

    // The key file that this object uses; empty when there is no per-user configuration folder.
    std::string KeyFileName() const;

private:
    std::string keyFileName_;
};

// The key file of the user: "secret.key" in the per-user configuration folder.
std::string DefaultSecretKeyFileName();

} // namespace fw

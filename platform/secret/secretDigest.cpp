#include "platform/secret/secretDigest.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace fw {

std::string Sha256Digest(std::string_view bytes) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), out, &size, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("The SHA-256 digest could not be computed.");
    return std::string(reinterpret_cast<const char*>(out), size);
}

} // namespace fw

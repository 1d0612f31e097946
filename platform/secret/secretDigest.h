// Digests of texts, to tell whether a text is the same as one seen before without keeping it.
#pragma once

#include <string>
#include <string_view>

namespace fw {

// The SHA-256 digest of the bytes (32 bytes). Two texts of the same digest are taken as the same.
std::string Sha256Digest(std::string_view bytes);

} // namespace fw

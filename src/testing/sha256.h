// Test-only: SHA-256 and base64, to check the hashes the page's
// Content-Security-Policy gives for its script and style.
#ifndef PROTODIAG_TESTING_SHA256_H_
#define PROTODIAG_TESTING_SHA256_H_

#include <string>
#include <string_view>

namespace protodiag {

// The 32 bytes of the SHA-256 digest of bytes.
std::string sha256(std::string_view bytes);

// The standard base64 of bytes (alphabet A-Z a-z 0-9 + /, "=" padding).
std::string base64(std::string_view bytes);

}  // namespace protodiag

#endif  // PROTODIAG_TESTING_SHA256_H_

/*
 * Checks sha256() and base64() against fixed tables of inputs and expected text. The raw digest
 * goes through hex() first, so that a mismatch prints as readable digits; base64 output is
 * compared as it stands.
 */
#include "testing/sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace protodiag {
namespace {

// Two lowercase digits per byte, high half first: 0xE3 gives 14 and 3, so "e3". Without the cast
// to unsigned char, bytes from 0x80 up could be negative where char is signed and index outside
// kDigits.
std::string hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (char c : bytes) {
    out.push_back(kDigits[static_cast<unsigned char>(c) >> 4]);
    out.push_back(kDigits[static_cast<unsigned char>(c) & 15]);
  }
  return out;
}

TEST(Sha256, StandardVectors) {
  const struct {
    std::string in;
    const char* digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      // 56 bytes: the padding takes a second block.
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  // Prints the length, not the text, since one input has a million bytes.
  for (const auto& c : cases) EXPECT_EQ(hex(sha256(c.in)), c.digest) << c.in.size();
}

TEST(Base64, StandardVectors) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"", ""},
               {"f", "Zg=="},
               {"fo", "Zm8="},
               {"foo", "Zm9v"},
               {"foob", "Zm9vYg=="},
               {"fooba", "Zm9vYmE="},
               {"foobar", "Zm9vYmFy"},
               {"\xff\xfe\xfd", "//79"}};
  // The last case reaches the end of the alphabet: FF FE FD splits into 63, 63, 59, 61, which is
  // "//79".
  for (const auto& c : cases) EXPECT_EQ(base64(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace protodiag

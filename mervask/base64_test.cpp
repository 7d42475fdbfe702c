/*
 * Checks the Base64 functions in both directions against fixed texts, and checks that malformed
 * input is refused with the exact message and offset, so rewording an error breaks these tests.
 */
#include "mervask/base64.h"

#include <gtest/gtest.h>

namespace mervask {
namespace {

TEST(Base64, Rfc4648Vectors) {
    struct Case {
        std::string plain, encoded;
    };
    // The plain lengths 0 to 6 cover each remainder modulo 3. The last case reaches '/' and bytes
    // above 0x7f.
    for (const Case& c : {Case{"", ""}, Case{"f", "Zg=="}, Case{"fo", "Zm8="}, Case{"foo", "Zm9v"},
                          Case{"foob", "Zm9vYg=="}, Case{"fooba", "Zm9vYmE="},
                          Case{"foobar", "Zm9vYmFy"}, Case{"\xff\xfe\xfd", "//79"}}) {
        EXPECT_EQ(base64_encode(as_bytes(c.plain)), c.encoded);
        auto decoded = base64_decode(c.encoded);
        ASSERT_TRUE(decoded.ok()) << c.encoded;
        EXPECT_EQ(std::string(decoded.value().begin(), decoded.value().end()), c.plain);
    }
}

TEST(Base64, RefusesEveryNonCanonicalText) {
    struct Case {
        std::string text, error;
    };
    // 'h' is 33, whose low four bits are 0001; if they were ignored, "Zh==" would decode to the
    // same byte as "Zg==". In "Z===" two characters count as padding, so the loop meets the third.
    for (const Case& c : {
             Case{"Zg=", "invalid Base64 length 3, not a multiple of 4"},
             Case{"Zm9vYg", "invalid Base64 length 6, not a multiple of 4"},
             Case{"Zh==", "non-zero trailing bits at offset 1"},
             Case{"Zm9=", "non-zero trailing bits at offset 2"},
             Case{"Zm 9", "invalid Base64 character at offset 2"},
             Case{"Zm-_", "invalid Base64 character at offset 2"},
             Case{"Zm9v\n\n\n\n", "invalid Base64 character at offset 4"},
             Case{"Z===", "misplaced padding at offset 1"},
             Case{"Zg==Zg==", "misplaced padding at offset 2"},
             Case{"====", "misplaced padding at offset 0"},
         }) {
        auto decoded = base64_decode(c.text);
        ASSERT_FALSE(decoded.ok()) << c.text;
        EXPECT_EQ(decoded.error(), c.error) << c.text;
    }
}

}  // namespace
}  // namespace mervask

/*
 * Checks conversion between UTF-8 bytes and code points both ways, with a replacement character
 * for bytes that form no valid sequence.
 */
#include "engine/text/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace utf8 = engine::utf8;

TEST(Utf8, DecodesEveryEncodedLength) {
    EXPECT_EQ(utf8::Decode("A"), U"A");
    EXPECT_EQ(utf8::Decode("é"), U"é");
    EXPECT_EQ(utf8::Decode("点击开始挖矿"), U"点击开始挖矿");
    // The four bytes carry the bit groups 0, 0x1F, 0x18 and 0, which join to 0x1F600.
    EXPECT_EQ(utf8::Decode("\xF0\x9F\x98\x80"), std::u32string(1, char32_t{0x1F600}));
}

TEST(Utf8, MalformedBytesBecomeReplacementsAndDecodingGoesOn) {
    struct Case {
        std::string bytes;
        std::u32string expected;
    };
    const char32_t r = utf8::kReplacement;
    // In these cases every rejected byte yields its own replacement. The first literal is split
    // because b would otherwise be read as another hex digit.
    const Case cases[] = {
        {"a\xFF"
         "b",
         {U'a', r, U'b'}},     // a byte that starts nothing
        {"\xE7\x82", {r, r}},  // truncated three-byte sequence
        {"\xC0\xAF", {r, r}},  // overlong '/'
        {"\xED\xA0\x80"
         "x",
         {r, r, r, U'x'}},     // a surrogate
        {"\x80z", {r, U'z'}},  // a lone continuation byte
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8::Decode(c.bytes), c.expected) << "bytes of length " << c.bytes.size();
    }
}

// This round trip holds for well-formed text only, since replaced bytes cannot be recovered.
TEST(Utf8, EncodeIsTheInverseOfDecode) {
    const std::string text = "Lv.5 点击 Tap \xF0\x9F\x98\x80";
    EXPECT_EQ(utf8::Encode(utf8::Decode(text)), text);
}

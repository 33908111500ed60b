/*
 * Checks base64 against the coreutils base64 tool in both directions on fixed and seeded random
 * inputs. It then checks that each kind of malformed text gets its own error code and offset while
 * the output is left untouched, and that the decoded-length cap holds.
 */
#include "common/base64.h"

#include "common/atomic_file.h"
#include "common/folders.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

namespace orvida {
namespace {

// Output of a shell command, or nothing when it could not run or failed.
std::optional<std::string> runCommand(const std::string& command)
{
    // Reads everything the command prints; a nonzero status from pclose turns even complete output
    // into nothing.
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        return std::nullopt;
    }
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) {
        out.append(buf, n);
    }
    return ::pclose(pipe) == 0 ? std::optional<std::string>(out) : std::nullopt;
}

std::vector<std::string> sampleInputs()
{
    // Lengths 0 to 6 cover every remainder modulo 3, and so every amount of "=" fill.
    std::vector<std::string> inputs = {"", "f", "fo", "foo", "foob", "fooba", "foobar",
                                       "\xCF\xF0\xE8\xE2\xE5\xF2" /* "Привет" in code page 1251 */,
                                       std::string("\0\0\0", 3), std::string("\xFF\xFE", 2)};
    std::string all;
    for (int i = 0; i < 256; ++i) {
        all.push_back(static_cast<char>(i));
    }
    inputs.push_back(all);
    // A fixed seed makes the random inputs the same on every run; 57, 58 and 59 straddle a
    // multiple of 3.
    std::mt19937 random(20240611);
    for (size_t length : {1u, 2u, 3u, 57u, 58u, 59u, 256u, 1000u}) {
        std::string bytes;
        for (size_t i = 0; i < length; ++i) {
            bytes.push_back(static_cast<char>(random() & 0xFF));
        }
        inputs.push_back(bytes);
    }
    return inputs;
}

TEST(Base64Test, MatchesCoreutilsBothWays)
{
    TemporaryFolder folder("base64-test-");
    ASSERT_TRUE(folder.valid());
    const std::string file = (folder.path() / "in").string();
    const std::string encoded = (folder.path() / "enc").string();
    for (const std::string& input : sampleInputs()) {
        ASSERT_TRUE(writeFileAtomically(file, input));
        // "-w 0" turns off line wrapping, so the reference is one unbroken line like ours.
        const auto reference = runCommand("base64 -w 0 '" + file + "'");
        ASSERT_TRUE(reference) << "coreutils base64 did not run";
        const std::string ours = base64::encode(input);
        EXPECT_EQ(ours, *reference) << "input of " << input.size() << " bytes";

        ASSERT_TRUE(writeFileAtomically(encoded, ours));
        const auto decodedByReference = runCommand("base64 -d '" + encoded + "'");
        ASSERT_TRUE(decodedByReference);
        EXPECT_EQ(*decodedByReference, input);

        // Prefilled to show that decode replaces the output rather than appending to it.
        std::string decoded = "stale";
        ASSERT_EQ(base64::decode(*reference, decoded), base64::DecodeError::None) << *reference;
        EXPECT_EQ(decoded, input);
    }
}

TEST(Base64Test, RejectsEveryKindOfBadInput)
{
    using E = base64::DecodeError;
    struct Case {
        const char* text;
        E error;
        size_t offset;
    };
    // The offset is the index of the first character that makes the text invalid: the space in
    // "Zm9v YmFy" is at 4, and in "Zh==" the 'h' at 1 leaves nonzero bits that the fill should
    // have cleared.
    const Case cases[] = {
        {"Zm9v YmFy", E::BadCharacter, 4},
        {"Zm9v\nYmFy", E::BadCharacter, 4},
        {"Zm9-", E::BadCharacter, 3},   // URL-safe alphabet is not ours
        {"Zm9_", E::BadCharacter, 3},
        {"Zm9vYg", E::BadLength, 6},    // fill left out
        {"Zm9vY", E::BadLength, 5},
        {"Zm9vYmE", E::BadLength, 7},
        {"Zm=v", E::BadPadding, 2},
        {"Zg==Zg==", E::BadPadding, 2}, // two encodings run together
        {"Z===", E::BadPadding, 1},
        {"====", E::BadPadding, 0},
        {"Zh==", E::NonZeroTrailingBits, 1},
        {"Zm9=", E::NonZeroTrailingBits, 2},
    };
    for (const auto& c : cases) {
        std::string out = "unchanged";
        // A sentinel offset proves decode writes the offset on every error.
        size_t offset = 12345;
        EXPECT_EQ(base64::decode(c.text, out, SIZE_MAX, &offset), c.error) << c.text;
        EXPECT_EQ(offset, c.offset) << c.text;
        EXPECT_EQ(out, "unchanged") << c.text;
        EXPECT_STRNE(base64::decodeErrorText(c.error), "unknown error");
    }
}

TEST(Base64Test, CapsTheDecodedLength)
{
    const std::string text = base64::encode(std::string(257, 'a'));
    std::string out;
    // 257 bytes exceed the cap of 256; the next call shows the cap is inclusive.
    EXPECT_EQ(base64::decode(text, out, 256), base64::DecodeError::TooLong);
    EXPECT_EQ(base64::decode(base64::encode(std::string(256, 'a')), out, 256), base64::DecodeError::None);
    EXPECT_EQ(out.size(), 256u);
}

} // namespace
} // namespace orvida

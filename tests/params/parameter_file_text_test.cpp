#include "params/parameter_file_text.h"

#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "support/fifo_writer.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace modal {
namespace {

namespace fs = std::filesystem;

// Bytes of every value, line ends and NULs among them, so that nothing is taken as text.
std::string arbitraryBytes(std::size_t size) {
    std::mt19937 generator(static_cast<std::mt19937::result_type>(size));
    std::string bytes(size, '\0');
    for (char& byte : bytes) byte = static_cast<char>(generator() & 0xFF);
    return bytes;
}

enum class Source { RegularFile, Fifo };

// Sizes around the pipe's buffer and the reader's 1 MiB chunks of a pipe, where an
// off-by-one would lose or repeat bytes.
constexpr std::size_t kMebibyte = std::size_t{1} << 20;
const std::size_t kSizes[] = {
    0, 1, 65536, kMebibyte - 1, kMebibyte, kMebibyte + 1, 3 * kMebibyte + 5};

class ReadParameterFileTextTest : public ::testing::TestWithParam<std::tuple<Source, std::size_t>> {
};

TEST_P(ReadParameterFileTextTest, GivesEveryByteOnce) {
    const auto [source, size] = GetParam();
    const TempDir dir;
    const std::string bytes = arbitraryBytes(size);
    if (source == Source::RegularFile) {
        EXPECT_EQ(ReadParameterFileText(dir.Write("p.txt", bytes)), bytes);
    } else {
        FifoWriter writer(dir.path() / "p.fifo", bytes);
        EXPECT_EQ(ReadParameterFileText(writer.path()), bytes);
        EXPECT_EQ(writer.Finish(), size);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ReadParameterFileTextTest,
                         ::testing::Combine(::testing::Values(Source::RegularFile, Source::Fifo),
                                            ::testing::ValuesIn(kSizes)),
                         [](const auto& info) {
                             const bool fifo = std::get<0>(info.param) == Source::Fifo;
                             return std::string(fifo ? "Fifo" : "File") +
                                    std::to_string(std::get<1>(info.param));
                         });

// /dev/full gives zeros without end: reading it at all would never return.
TEST(ReadParameterFileText, DevicesReadAsEmptyWithoutBeingRead) {
    EXPECT_EQ(ReadParameterFileText("/dev/null"), "");
    EXPECT_EQ(ReadParameterFileText("/dev/full"), "");
}

TEST(ReadParameterFileText, NothingToReadGivesTheEmptyText) {
    const TempDir dir;
    EXPECT_EQ(ReadParameterFileText(dir.path() / "absent.txt"), "");
    EXPECT_EQ(ReadParameterFileText(dir.path()), "");
    EXPECT_EQ(ReadParameterFileText(""), "");
}

TEST(ReadParameterFileText, UnreadableFileGivesTheEmptyText) {
    const TempDir dir;
    const fs::path path = dir.Write("p.txt", "[Data]\nx1=1\n");
    fs::permissions(path, fs::perms::none);
    // Root would read it anyway.
    modal::testing::RunAsUnprivileged([&] { EXPECT_EQ(ReadParameterFileText(path), ""); });
}

}  // namespace
}  // namespace modal

// A GV-1 puts its image together from block numbers and offsets, whatever
// order the frames come in.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "gvsim.h"
#include "line.h"

namespace {

std::vector<std::uint8_t> pattern(std::size_t size) {
  std::vector<std::uint8_t> image(size);
  for (std::size_t i = 0; i < size; ++i) image[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
  return image;
}

std::string dataframe(const std::vector<std::uint8_t>& image, std::size_t block, std::size_t offset) {
  const std::size_t at = block * 256 + offset;
  const std::size_t n = std::min<std::size_t>(8, image.size() - at);
  std::vector<std::uint8_t> f{static_cast<std::uint8_t>(n + 2), 0xB0, 0x01, static_cast<std::uint8_t>(offset)};
  for (std::size_t i = at; i < at + n; ++i) f.push_back(image[i]);
  return p2sr::makeframe(f);
}

std::string commit(std::size_t block) { return p2sr::makeframe({0x03, 0xB0, 0x02, static_cast<std::uint8_t>(block), 0x00}); }

class gvsimgv1image : public ::testing::Test {
 protected:
  void SetUp() override {
    gvsim::options o;
    o.unit = gvsim::model::gv1;
    sim = std::make_unique<gvsim::simulator>(o);
    ASSERT_TRUE(sim->start()) << sim->error();
    program = std::make_unique<gvsimtest::line>(sim->device());
    ASSERT_TRUE(program->isopen());
  }

  // Every data frame and every commit asks for the next frame with 10 CB.
  void expectready(const std::string& f) { EXPECT_EQ(program->ask(f), std::vector<std::string>{"10 CB"}); }

  std::unique_ptr<gvsim::simulator> sim;
  std::unique_ptr<gvsimtest::line> program;
};

// 300 bytes as the download sends them: block 0, its commit, the six frames
// of block 1 (the last with 4 bytes), the end of image, then the last commit.
TEST_F(gvsimgv1image, download_in_order_gives_the_file) {
  const auto file = pattern(300);
  EXPECT_EQ(program->ask(gvsimtest::frame("01 B0 00")), std::vector<std::string>{"10 CB"});
  for (std::size_t offset = 0; offset < 256; offset += 8) expectready(dataframe(file, 0, offset));
  expectready(commit(0));
  for (std::size_t offset = 0; offset < 44; offset += 8) expectready(dataframe(file, 1, offset));
  EXPECT_EQ(program->ask(gvsimtest::frame("01 B0 01")), std::vector<std::string>{"10 01"});
  EXPECT_TRUE(sim->endofimage());
  // The last block's bytes count only once its commit came.
  EXPECT_EQ(sim->image().size(), 256u);
  expectready(commit(1));
  EXPECT_EQ(sim->image(), file);
  EXPECT_TRUE(sim->endofimage());
  EXPECT_EQ(program->ask(gvsimtest::frame("01 B0 04")), std::vector<std::string>{"10 01"});
  EXPECT_EQ(sim->restarts(), 1);

  // The next download, without an enable, replaces the image.
  const auto second = pattern(16);
  expectready(dataframe(second, 0, 0));
  EXPECT_FALSE(sim->endofimage());
  expectready(dataframe(second, 0, 8));
  expectready(commit(0));
  EXPECT_EQ(sim->image(), second);
}

TEST_F(gvsimgv1image, blocks_and_offsets_place_the_bytes) {
  const auto file = pattern(512 + 20);
  for (std::size_t block : {2, 0, 1}) {
    const std::size_t end = std::min<std::size_t>(256, file.size() - block * 256);
    for (std::size_t offset = (end - 1) / 8 * 8 + 8; offset > 0; offset -= 8) expectready(dataframe(file, block, offset - 8));
    expectready(commit(block));
  }
  EXPECT_EQ(sim->image(), file);
  EXPECT_FALSE(sim->endofimage());
}

}  // namespace

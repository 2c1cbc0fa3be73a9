#include "process/IO.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/FakePlatform.h"

namespace {

class IOTest : public ::testing::Test {
 protected:
  void SetUp() override {
    IO::Init();
    Fake::Out().clear();
  }
  void TearDown() override {
    Fake::Out().clear();
    Fake::Err().clear();
  }
  static std::string Taken() {
    std::string s = Fake::Out();
    Fake::Out().clear();
    return s;
  }
};

TEST_F(IOTest, NumbersAreRightAlignedAndNeverCut) {
  IO::WrCard(0, 3);
  EXPECT_EQ(Taken(), "  0");
  IO::WrLngCard(1974958, 8);
  EXPECT_EQ(Taken(), " 1974958");
  IO::WrLngCard(4294967295u, 8);
  EXPECT_EQ(Taken(), "4294967295");
  IO::WrLngHex(1, 1);
  EXPECT_EQ(Taken(), "1");
  IO::WrLngHex(0xBEEF, 6);
  EXPECT_EQ(Taken(), "  BEEF");
}

struct RealCase {
  double x;
  std::uint32_t p, w;
  const char* expected;
};

class IOReals : public IOTest, public ::testing::WithParamInterface<RealCase> {};

TEST_P(IOReals, FixedPointFormat) {
  const RealCase& c = GetParam();
  IO::WrFixLngReal(c.x, c.p, c.w);
  EXPECT_EQ(Taken(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, IOReals,
    ::testing::Values(RealCase{1973760.0, 1, 10, " 1973760.0"},
                      RealCase{(1974958 - 1973760.0) / 1973760.0, 6, 10, "  0.000607"},
                      RealCase{(1971604 - 1973760.0) / 1973760.0, 6, 10, " -0.001092"},
                      RealCase{1.0 / 3.0, 1, 10, "       0.3"},
                      RealCase{-1e-9, 6, 10, " -0.000000"}, RealCase{0.0, 6, 10, "  0.000000"},
                      RealCase{-0.0, 6, 10, "  0.000000"}, RealCase{1.75, 1, 1, "1.8"},
                      RealCase{1.25, 1, 1, "1.2"}, RealCase{0.0078125, 6, 1, "0.007812"},
                      RealCase{12345678901.5, 1, 10, "12345678901.5"}, RealCase{0.5, 0, 3, "  0"}));

TEST_F(IOTest, LineEndIsCarriageReturnLineFeed) {
  IO::WrStr(Types::Of("ab"));
  IO::WrChar('c');
  IO::WrLn();
  EXPECT_EQ(Taken(), "abc\r\n");
  IO::ErrStr(Types::Of("e"));
  IO::ErrLn();
  EXPECT_EQ(Fake::Err(), "e\r\n");
}

}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/gains.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "model/extended.h"

namespace modal {
namespace {

ModelState PlantOfOneTenth() {
    ModelState state;
    state.Ku = 0.1f;
    state.a2 = 0.1f;
    state.a1 = 0.1f;
    return state;
}

struct GainsCase {
    const char* name;
    float alfa;
    float Ke;
    float b2;
    float b1;
};

class ComputeGainsTest : public testing::TestWithParam<GainsCase> {};

// Compared to the bit: the evaluation order and the single-precision stores decide the
// last bit, as b1 at alfa 2 shows (0.1 is not exact in single precision).
TEST_P(ComputeGainsTest, StoresTheGainsToTheBit) {
    const auto& c = GetParam();
    ModelState state = PlantOfOneTenth();
    ComputeGains(state, c.alfa);
    EXPECT_EQ(state.Ke, c.Ke);
    EXPECT_EQ(state.b2, c.b2);
    EXPECT_EQ(state.b1, c.b1);
}

const GainsCase kGainsCases[] = {
    {"Half", 0.5f, 0.125f, 4.0f, -74.0f},
    {"One", 1.0f, 1.0f, 2.0f, -7.0f},
    {"Two", 2.0f, 8.0f, 0.625f, std::nextafter(0.25f, 1.0f)},
    {"Five", 5.0f, 125.0f, 0.112f, 0.51999998f},
    {"MinusOne", -1.0f, -1.0f, 4.0f, 7.0f},
};

INSTANTIATE_TEST_SUITE_P(Table, ComputeGainsTest, testing::ValuesIn(kGainsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A fault keeps the gains stored before it; the others keep their previous values.
struct FaultCase {
    const char* name;
    float Ku;
    float a2;
    float a1;
    float alfa;
    FloatingPointFault::Kind kind;
    const char* message;
    float Ke;  // after the fault; 42 means untouched
};

class ComputeGainsFaultTest : public testing::TestWithParam<FaultCase> {};

TEST_P(ComputeGainsFaultTest, FaultsAfterTheStoresBeforeIt) {
    const auto& c = GetParam();
    ModelState state;
    state.Ku = c.Ku;
    state.a2 = c.a2;
    state.a1 = c.a1;
    state.Ke = state.b2 = state.b1 = 42.0f;
    try {
        ComputeGains(state, c.alfa);
        ADD_FAILURE() << "no fault";
    } catch (const FloatingPointFault& fault) {
        EXPECT_EQ(fault.kind(), c.kind);
        EXPECT_STREQ(fault.what(), c.message);
    }
    EXPECT_EQ(state.Ke, c.Ke);
    EXPECT_EQ(state.b2, 42.0f);
    EXPECT_EQ(state.b1, 42.0f);
}

constexpr auto kDivision = FloatingPointFault::Kind::DivisionByZero;
constexpr auto kInvalid = FloatingPointFault::Kind::InvalidOperation;
constexpr auto kOverflow = FloatingPointFault::Kind::Overflow;
constexpr const char* kDivisionText = "Floating point division by zero";
constexpr const char* kInvalidText = "Invalid floating point operation";
constexpr const char* kOverflowText = "Floating point overflow";

const FaultCase kFaultCases[] = {
    // 3 / alfa^2 divides by zero after Ke = 0 has been stored.
    {"ZeroAlfa", 0.1f, 0.1f, 0.1f, 0.0f, kDivision, kDivisionText, 0.0f},
    // a2 / Ku faults before anything is stored.
    {"ZeroKu", 0.0f, 0.1f, 0.1f, 1.0f, kDivision, kDivisionText, 42.0f},
    {"ZeroKuAndA2", 0.0f, 0.0f, 0.1f, 1.0f, kInvalid, kInvalidText, 42.0f},
    // Ke = 0 is stored, then a1 / (Ku * Ke) faults.
    {"ZeroA2", 0.1f, 0.0f, 0.1f, 1.0f, kDivision, kDivisionText, 0.0f},
    {"ZeroA2AndA1", 0.1f, 0.0f, 0.0f, 1.0f, kInvalid, kInvalidText, 0.0f},
    // alfa^3 * a2 / Ku = 1e39 is beyond single range at the store of Ke.
    {"KeBeyondSingleRange", 0.1f, 0.1f, 0.1f, 1e13f, kOverflow, kOverflowText, 42.0f},
};

INSTANTIATE_TEST_SUITE_P(Table, ComputeGainsFaultTest, testing::ValuesIn(kFaultCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace modal

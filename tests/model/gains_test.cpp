// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/gains.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "model/extended.h"

namespace modal {
namespace {

ModelParameters PlantOfOneTenth() {
    ModelParameters state;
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

class GainsForTest : public ::testing::TestWithParam<GainsCase> {};

// Compared to the bit: the evaluation order and the single-precision stores decide the
// last bit, as b1 at alfa 2 shows (0.1 is not exact in single precision).
TEST_P(GainsForTest, GivesTheGainsToTheBit) {
    const auto& c = GetParam();
    const Gains gains = GainsFor(PlantOfOneTenth(), c.alfa);
    EXPECT_EQ(gains.Ke, c.Ke);
    EXPECT_EQ(gains.b2, c.b2);
    EXPECT_EQ(gains.b1, c.b1);
}

// A record gets the very same gains, whatever it held.
TEST_P(GainsForTest, RecordsTheSameGains) {
    const auto& c = GetParam();
    Gains record{42.0f, 42.0f, 42.0f};
    RecordGains(record, PlantOfOneTenth(), c.alfa);
    EXPECT_EQ(record.Ke, c.Ke);
    EXPECT_EQ(record.b2, c.b2);
    EXPECT_EQ(record.b1, c.b1);
}

const GainsCase kGainsCases[] = {
    {"Half", 0.5f, 0.125f, 4.0f, -74.0f},
    {"One", 1.0f, 1.0f, 2.0f, -7.0f},
    {"Two", 2.0f, 8.0f, 0.625f, std::nextafter(0.25f, 1.0f)},
    {"Five", 5.0f, 125.0f, 0.112f, 0.51999998f},
    {"MinusOne", -1.0f, -1.0f, 4.0f, 7.0f},
};

INSTANTIATE_TEST_SUITE_P(Table, GainsForTest, ::testing::ValuesIn(kGainsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A fault keeps the gains recorded before it; the others keep their previous values.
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

class GainsFaultTest : public ::testing::TestWithParam<FaultCase> {};

ModelParameters PlantOf(const FaultCase& c) {
    ModelParameters parameters;
    parameters.Ku = c.Ku;
    parameters.a2 = c.a2;
    parameters.a1 = c.a1;
    return parameters;
}

TEST_P(GainsFaultTest, RecordFaultsAfterTheStoresBeforeIt) {
    const auto& c = GetParam();
    Gains record{42.0f, 42.0f, 42.0f};
    try {
        RecordGains(record, PlantOf(c), c.alfa);
        ADD_FAILURE() << "no fault";
    } catch (const FloatingPointFault& fault) {
        EXPECT_EQ(fault.kind(), c.kind);
        EXPECT_STREQ(fault.what(), c.message);
    }
    EXPECT_EQ(record.Ke, c.Ke);
    EXPECT_EQ(record.b2, 42.0f);
    EXPECT_EQ(record.b1, 42.0f);
}

TEST_P(GainsFaultTest, GainsForThrowsTheSameFault) {
    const auto& c = GetParam();
    try {
        GainsFor(PlantOf(c), c.alfa);
        ADD_FAILURE() << "no fault";
    } catch (const FloatingPointFault& fault) {
        EXPECT_EQ(fault.kind(), c.kind);
        EXPECT_STREQ(fault.what(), c.message);
    }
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

INSTANTIATE_TEST_SUITE_P(Table, GainsFaultTest, ::testing::ValuesIn(kFaultCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace modal

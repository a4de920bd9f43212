// SPDX-License-Identifier: GPL-3.0-or-later
#include "params/decimal_separator.h"

#include <locale.h>

#include <clocale>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace modal {
namespace {

// Sets the locale variables of the environment for one test and restores them after.
class LocaleEnvironment : public ::testing::Test {
  protected:
    // Each variable is saved first and then removed, so a test begins with none of the three set,
    // whatever the machine running it has.
    void SetUp() override {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            // An empty optional stands for a variable that was not set, which differs from one set
            // to an empty string. The value is copied because the pointer from getenv need not
            // stay valid once the environment changes.
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
    }
    void TearDown() override {
        // Index i pairs a name with its saved value, so this loop must go through kNames in the
        // same order as SetUp.
        for (std::size_t i = 0; i < std::size(kNames); ++i) {
            if (saved_[i]) {
                setenv(kNames[i], saved_[i]->c_str(), 1);
            } else {
                unsetenv(kNames[i]);
            }
        }
    }
    // newlocale returns zero when the system lacks the locale's data, and the tests that need a
    // comma then skip. The object is freed at once, as only its existence matters.
    static bool RussianLocaleInstalled() {
        locale_t russian = newlocale(LC_ALL_MASK, "ru_RU.UTF-8", static_cast<locale_t>(0));
        if (russian == static_cast<locale_t>(0)) return false;
        freelocale(russian);
        return true;
    }

    static constexpr const char* kNames[] = {"LC_ALL", "LC_NUMERIC", "LANG"};

  private:
    std::vector<std::optional<std::string>> saved_;
};

TEST_F(LocaleEnvironment, PointWithoutLocaleVariables) {
    EXPECT_EQ(DecimalSeparatorFromEnvironment(), '.');
}

TEST_F(LocaleEnvironment, PointForTheCLocale) {
    setenv("LANG", "C", 1);
    EXPECT_EQ(DecimalSeparatorFromEnvironment(), '.');
}

TEST_F(LocaleEnvironment, PointForALocaleThatCannotBeLoaded) {
    setenv("LC_ALL", "xx_XX.UTF-8", 1);
    EXPECT_EQ(DecimalSeparatorFromEnvironment(), '.');
}

TEST_F(LocaleEnvironment, CommaForARussianLocale) {
    if (!RussianLocaleInstalled()) GTEST_SKIP() << "locale ru_RU.UTF-8 is not installed";
    setenv("LANG", "ru_RU.UTF-8", 1);
    EXPECT_EQ(DecimalSeparatorFromEnvironment(), ',');
}

TEST_F(LocaleEnvironment, NumericCategoryOverridesLang) {
    if (!RussianLocaleInstalled()) GTEST_SKIP() << "locale ru_RU.UTF-8 is not installed";
    setenv("LANG", "C", 1);
    setenv("LC_NUMERIC", "ru_RU.UTF-8", 1);
    EXPECT_EQ(DecimalSeparatorFromEnvironment(), ',');
}

TEST_F(LocaleEnvironment, AllCategoriesOverrideNumeric) {
    if (!RussianLocaleInstalled()) GTEST_SKIP() << "locale ru_RU.UTF-8 is not installed";
    setenv("LC_NUMERIC", "ru_RU.UTF-8", 1);
    setenv("LC_ALL", "C", 1);
    EXPECT_EQ(DecimalSeparatorFromEnvironment(), '.');
}

TEST_F(LocaleEnvironment, LeavesTheProcessLocaleAlone) {
    if (!RussianLocaleInstalled()) GTEST_SKIP() << "locale ru_RU.UTF-8 is not installed";
    setenv("LC_ALL", "ru_RU.UTF-8", 1);
    // A null second argument only asks for the current locale. The answer is copied since a later
    // setlocale call may overwrite the buffer it points to.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    DecimalSeparatorFromEnvironment();
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before);
}

}  // namespace
}  // namespace modal

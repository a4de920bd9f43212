// SPDX-License-Identifier: GPL-3.0-or-later
#include "params/load_parameters.h"

#include <string>
#include <vector>

#include "log/log_line.h"
#include "model/extended.h"
#include "params/ini_reader.h"
#include "params/number_rules.h"

namespace modal {
namespace {

// A real value whose text would have been a number with the other common decimal
// separator: the user most likely wrote the file under another locale.
struct MisreadValue {
    const char* key;
    std::string text;
    double taken;  // the key's default, which it keeps
};

// The separator a file written under another locale most likely uses: "," where the
// locale's is ".", and "." where it is "," (any other separator counts as ".").
char otherSeparator(char separator) {
    return separator == ',' ? '.' : ',';
}

// The number rule allows spaces inside quotes; the warning shows the number alone.
std::string trimSpaces(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    const std::size_t last = text.find_last_not_of(' ');
    return first == std::string_view::npos ? std::string()
                                           : std::string(text.substr(first, last - first + 1));
}

// Reads the real keys, recording the values that look written for the other separator.
class RealReader {
  public:
    RealReader(const IniReader& file, char separator) : file_(file), separator_(separator) {}

    // The key's text by the real-number rule; an empty or unreadable text gives the
    // default. The value passes through double on its way to single precision, so a
    // number beyond either range faults at that store.
    float read(const char* section, const char* key, double fallback = kDefaultReal) {
        const std::string_view text = file_.ReadString(section, key);
        double value = fallback;
        if (!text.empty()) {
            if (const auto parsed = ParseReal(text, separator_)) {
                value = StoreDouble(*parsed);
            } else if (ParseReal(text, otherSeparator(separator_))) {
                misread_.push_back({key, trimSpaces(text), fallback});
            }
        }
        return StoreSingle(value);
    }

    const std::vector<MisreadValue>& misread() const { return misread_; }

  private:
    const IniReader& file_;
    char separator_;
    std::vector<MisreadValue> misread_;
};

// An integer key: its text by the integer rule, or the default.
std::int32_t readInteger(const IniReader& file, const char* section, const char* key) {
    return ParseInteger(file.ReadString(section, key)).value_or(kDefaultInteger);
}

}  // namespace

IniReader ReaderOf(const ParameterSource& source) {
    return source.text ? IniReader::borrowing(*source.text) : IniReader(source.path, source.stop);
}

void LoadParameters(ModelParameters& state, const ParameterSource& source, LogSink& log) {
    LoadParameters(state, ReaderOf(source), source.decimalSeparator, log);
}

void LoadParameters(ModelParameters& state, const IniReader& file, char sep, LogSink& log) {
    // Each value is stored before the next is read: a fault keeps the earlier ones.
    RealReader reals(file, sep);
    state.x1 = reals.read("Data", "x1");
    state.f0 = reals.read("Data", "f0");
    state.Ku = reals.read("Data", "Ku");
    state.Kf = reals.read("Data", "Kf");
    state.part = reals.read("Data", "part");
    state.u0 = reals.read("Data", "u0");
    state.a2 = reals.read("L1P", "a2");
    state.a1 = reals.read("L1P", "a1");
    state.alfa1 = reals.read("alfa", "alfa1");
    state.alfa2 = reals.read("alfa", "alfa2");
    state.alfastep = reals.read("alfa", "alfastep");
    state.factor = readInteger(file, "Model", "factor");
    state.tfinite = StoreSingle(readInteger(file, "Model", "tfinite"));
    state.dt = StoreSingle(Divide(state.part, state.factor));
    state.robust.Msmax = reals.read("Robust", "Msmax", kDefaultRobust);
    state.robust.dKu = reals.read("Robust", "dKu", kDefaultRobust);
    state.robust.da2 = reals.read("Robust", "da2", kDefaultRobust);
    state.robust.da1 = reals.read("Robust", "da1", kDefaultRobust);
    state.robust.dpart = reals.read("Robust", "dpart", kDefaultRobust);

    LogLine(log, "Расчет будет выполнен для следующих исходных данных:");
    LogLine(log, "x1=%.3f f0=%.3f Ku=%.3f Kf=%.3f part=%.3f u0=%.3f a2=%.3f a1=%.3f",
            {double(state.x1), double(state.f0), double(state.Ku), double(state.Kf),
             double(state.part), double(state.u0), double(state.a2), double(state.a1)});
    LogLine(log, "Параметры интегрирования:");
    LogLine(log, "Кратность dt=%i dt=%.4f сек tfinite=%.2f сек",
            {state.factor, double(state.dt), double(state.tfinite)});
    // The value read stays the default; the warning only tells why.
    for (const MisreadValue& value : reals.misread()) {
        LogLine(log,
                "Внимание: %s=%s не число при разделителе дробной части \"%c\", взято значение "
                "по умолчанию %.3f",
                {std::string_view(value.key), std::string_view(value.text), sep, value.taken});
    }
}

}  // namespace modal

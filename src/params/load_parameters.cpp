#include "params/load_parameters.h"

#include <string>

#include "log/log_line.h"
#include "model/extended.h"
#include "params/ini_reader.h"
#include "params/number_rules.h"

namespace modal {
namespace {

// A real key: its text by the real-number rule; an empty or unreadable text gives the
// default. The value passes through double on its way to single precision, so a
// number beyond either range faults at that store.
float readReal(const IniReader& file, const char* section, const char* key, char separator) {
    const std::string text = file.ReadString(section, key);
    double value = kDefaultReal;
    if (!text.empty()) {
        if (const auto parsed = ParseReal(text, separator)) value = StoreDouble(*parsed);
    }
    return StoreSingle(value);
}

// An integer key: its text by the integer rule, or the default.
std::int32_t readInteger(const IniReader& file, const char* section, const char* key) {
    return ParseInteger(file.ReadString(section, key)).value_or(kDefaultInteger);
}

}  // namespace

void LoadParameters(ModelState& state, const ParameterSource& source, LogSink& log) {
    LoadParameters(state, IniReader(source.path), source.decimalSeparator, log);
}

void LoadParameters(ModelState& state, const IniReader& file, char sep, LogSink& log) {
    // Each value is stored before the next is read: a fault keeps the earlier ones.
    state.x1 = readReal(file, "Data", "x1", sep);
    state.f0 = readReal(file, "Data", "f0", sep);
    state.Ku = readReal(file, "Data", "Ku", sep);
    state.Kf = readReal(file, "Data", "Kf", sep);
    state.part = readReal(file, "Data", "part", sep);
    state.u0 = readReal(file, "Data", "u0", sep);
    state.a2 = readReal(file, "L1P", "a2", sep);
    state.a1 = readReal(file, "L1P", "a1", sep);
    state.alfa1 = readReal(file, "alfa", "alfa1", sep);
    state.alfa2 = readReal(file, "alfa", "alfa2", sep);
    state.alfastep = readReal(file, "alfa", "alfastep", sep);
    state.factor = readInteger(file, "Model", "factor");
    state.tfinite = StoreSingle(readInteger(file, "Model", "tfinite"));
    state.dt = StoreSingle(Divide(state.part, state.factor));

    LogLine(log, "Расчет будет выполнен для следующих исходных данных:");
    LogLine(log, "x1=%.3f f0=%.3f Ku=%.3f Kf=%.3f part=%.3f u0=%.3f a2=%.3f a1=%.3f",
            {double(state.x1), double(state.f0), double(state.Ku), double(state.Kf),
             double(state.part), double(state.u0), double(state.a2), double(state.a1)});
    LogLine(log, "Параметры интегрирования:");
    LogLine(log, "Кратность dt=%i dt=%.4f сек tfinite=%.2f сек",
            {state.factor, double(state.dt), double(state.tfinite)});
}

std::filesystem::path ParameterFileBeside(const std::filesystem::path& executable) {
    std::filesystem::path path = executable;
    path.replace_extension(".txt");
    return path;
}

}  // namespace modal

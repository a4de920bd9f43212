// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/batch_command_line.h"
#include "export/plot_format.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string_view>
#include <variant>
#include <vector>

#include "params/parameter_file_state.h"
#include "posix/system_reason.h"

namespace modal {
namespace {

// "WxH" (the "x" also as "X" or the Cyrillic "х" or "Х", which a Russian keyboard gives)
// with both sides within the plot's limits.
std::optional<std::pair<int, int>> parseSize(std::string_view text) {
    std::size_t x = std::string_view::npos;
    std::size_t separatorLength = 1;
    for (const std::string_view separator : {"x", "X", "\xD1\x85", "\xD0\xA5"}) {
        const std::size_t found = text.find(separator);
        if (found != std::string_view::npos && found < x) {
            x = found;
            separatorLength = separator.size();
        }
    }
    if (x == std::string_view::npos) return std::nullopt;
    int width = 0, height = 0;
    const char* heightStart = text.data() + x + separatorLength;
    const auto widthEnd = std::from_chars(text.data(), text.data() + x, width);
    const auto heightEnd = std::from_chars(heightStart, text.data() + text.size(), height);
    if (widthEnd.ec != std::errc() || widthEnd.ptr != text.data() + x ||
        heightEnd.ec != std::errc() || heightEnd.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    if (width < kMinPlotWidth || height < kMinPlotHeight || width > kMaxPlotSide ||
        height > kMaxPlotSide) {
        return std::nullopt;
    }
    return std::pair{width, height};
}

// The options this program knows, each taken once; a value that is one of them is
// rather a forgotten value.
constexpr std::string_view kOptionNames[] = {"--batch",       "--help",   "-h",         "--version",
                                             "--params",      "--alfa",   "--response", "--jobs",
                                             "--exact-delay", "--csv",    "--plot",     "--size",
                                             "--set",         "--refine", "--margins"};

// The option an argument names ("--csv" for "--csv=FILE" too); empty for any other.
std::string_view optionNamed(std::string_view argument) {
    for (const std::string_view name : kOptionNames) {
        if (argument == name || (argument.starts_with(name) && argument.size() > name.size() &&
                                 argument[name.size()] == '=')) {
            return name == "-h" ? "--help" : name;
        }
    }
    return {};
}

// A count of worker threads from 1 to kMaxJobs, digits only.
std::optional<int> parseJobs(std::string_view text) {
    int jobs = 0;
    const auto end = std::from_chars(text.data(), text.data() + text.size(), jobs);
    if (end.ec != std::errc() || end.ptr != text.data() + text.size()) return std::nullopt;
    if (jobs < 1 || jobs > kMaxJobs) return std::nullopt;
    return jobs;
}

}  // namespace

bool IsPlotFormat(const std::filesystem::path& path) {
    return PlotFormatOf(path).has_value();
}

ParsedCommandLine ParseCommandLine(std::span<const char* const> arguments) {
    ParsedCommandLine parsed;
    CommandLine& options = parsed.options;
    std::vector<std::string_view> seen;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // Two of the same option would leave one of them silently unused; only --set is
        // repeatable, one key per use.
        if (const std::string_view name = optionNamed(argument); !name.empty()) {
            if (name != "--set" && std::find(seen.begin(), seen.end(), name) != seen.end()) {
                parsed.usageError = "параметр " + std::string(name) + " задан дважды";
                return parsed;
            }
            seen.push_back(name);
        }
        // Options that take a value accept it as the next argument or after "=";
        // the next argument is taken as it stands, so "--alfa -1" works.
        auto takeValue = [&](std::string_view name) -> std::optional<std::string> {
            if (argument.size() > name.size() && argument.starts_with(name) &&
                argument[name.size()] == '=') {
                return std::string(argument.substr(name.size() + 1));
            }
            // "--csv --plot x.svg" lacks the CSV's name rather than naming a file "--plot".
            if (i + 1 < arguments.size() && optionNamed(arguments[i + 1]).empty()) {
                return std::string(arguments[++i]);
            }
            parsed.usageError = "у параметра " + std::string(name) + " нет значения";
            return std::nullopt;
        };
        auto is = [&](std::string_view name) {
            return argument == name ||
                   (argument.starts_with(name) && argument.size() > name.size() &&
                    argument[name.size()] == '=');
        };

        if (argument == "--batch") {
            options.batch = true;
        } else if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--version") {
            options.version = true;
        } else if (is("--params")) {
            if (auto value = takeValue("--params")) options.params = std::move(*value);
        } else if (is("--alfa")) {
            if (auto value = takeValue("--alfa")) options.alfa = std::move(*value);
        } else if (is("--response")) {
            if (auto value = takeValue("--response")) options.response = std::move(*value);
        } else if (is("--jobs")) {
            if (auto value = takeValue("--jobs")) {
                options.jobs = parseJobs(*value);
                if (!options.jobs) {
                    parsed.usageError =
                        "число потоков " + *value + " не целое от 1 до " + std::to_string(kMaxJobs);
                }
            }
        } else if (argument == "--exact-delay") {
            options.exactDelay = true;
        } else if (argument == "--refine") {
            options.refine = true;
        } else if (argument == "--margins") {
            options.margins = true;
        } else if (is("--csv")) {
            if (auto value = takeValue("--csv")) options.csv = std::move(*value);
        } else if (is("--plot")) {
            if (auto value = takeValue("--plot")) options.plot = std::move(*value);
        } else if (is("--set")) {
            if (auto value = takeValue("--set")) {
                auto parsedOverride = ParseParameterOverride(*value);
                if (auto* override = std::get_if<ParameterOverride>(&parsedOverride)) {
                    options.overrides.push_back(std::move(*override));
                } else {
                    parsed.usageError = std::get<std::string>(parsedOverride);
                }
            }
        } else if (is("--size")) {
            if (auto value = takeValue("--size")) {
                options.size = parseSize(*value);
                if (!options.size) {
                    parsed.usageError =
                        "размер " + DisplayName(*value) + ": ширина и высота от " +
                        std::to_string(kMinPlotWidth) + "x" + std::to_string(kMinPlotHeight) +
                        " до " + std::to_string(kMaxPlotSide) + "x" + std::to_string(kMaxPlotSide);
                }
            }
        } else {
            parsed.usageError = "неизвестный параметр " + DisplayName(std::string(argument));
            parsed.unknownArgument = true;
        }
        if (!parsed.usageError.empty()) return parsed;
    }
    if (!options.batch && (options.alfa || options.response || options.csv || options.plot ||
                           options.size || options.jobs || options.exactDelay || options.margins)) {
        parsed.usageError =
            options.margins
                ? "--alfa, --response, --csv, --plot, --size, --jobs, --exact-delay и --margins "
                  "используются только вместе с --batch"
                : "--alfa, --response, --csv, --plot, --size, --jobs и --exact-delay используются "
                  "только вместе с --batch";
    } else if (!options.batch && !options.overrides.empty()) {
        parsed.usageError = "--set используется только вместе с --batch";
    } else if (!options.batch && options.refine) {
        parsed.usageError = "--refine используется только вместе с --batch";
    } else if (options.alfa && options.response) {
        parsed.usageError = "--alfa и --response - разные расчеты: задайте один из них";
    } else if (options.alfa && options.exactDelay) {
        parsed.usageError =
            "--exact-delay дополняет построение графика или --response, а не --alfa";
    } else if (options.refine && (options.alfa || options.response)) {
        parsed.usageError =
            "--refine уточняет оптимум построения графика, а не --alfa или --response";
    } else if (options.margins && (options.alfa || options.response)) {
        parsed.usageError =
            "--margins дополняет --csv построения графика; --response выводит запасы "
            "устойчивости сам, а --alfa их не рассчитывает";
    } else if (options.margins && !options.csv) {
        parsed.usageError =
            "--margins добавляет столбцы запасов устойчивости в --csv: задайте --csv ФАЙЛ";
    } else if (options.alfa && (options.csv || options.plot)) {
        parsed.usageError = "--csv и --plot сохраняют результаты построения графика, а не --alfa";
    } else if (options.size && !options.plot) {
        parsed.usageError = "--size задает размер рисунка --plot";
    } else if (options.plot && !IsPlotFormat(*options.plot)) {
        parsed.usageError =
            "формат рисунка задается расширением .svg или .png: " + DisplayName(*options.plot);
    }
    return parsed;
}

bool ParameterFileUsable(const std::filesystem::path& params, std::ostream& err) {
    const ParameterFileCheck check = ClassifyParameterFile(params);
    if (check.state == ParameterFileState::Readable) return true;
    err << "modal-synthesis: " << ParameterFileProblem(params, check) << '\n'
        << UsageLine() << '\n';
    return false;
}

std::string UsageLine() {
    return "Использование: modal-synthesis [--params ФАЙЛ] [параметры Qt] | "
           "--batch [--params ФАЙЛ] "
           "[--alfa ТЕКСТ | [--response ALFA] [--exact-delay] [--jobs N] [--csv ФАЙЛ] "
           "[--plot ФАЙЛ [--size ШxВ]]] | --help | --version";
}

std::string HelpText(const std::optional<std::filesystem::path>& installedExample) {
    const std::string example =
        installedExample
            ? "Пример файла параметров со всеми ключами: " + installedExample->string() + "\n"
            : "Пример файла параметров со всеми ключами встроен в программу; установленная\n"
              "программа берет его из share/modal-synthesis/modal-synthesis.txt рядом\n"
              "со своей папкой bin.\n";
    return UsageLine() +
           "\n\n"
           "Модальный метод синтеза регулятора для объекта a2*x''' + a1*x'' + x' = Ku*u(t - "
           "запаздывание).\n\n"
           "Без --batch открывается окно программы; параметры Qt (-platform, -style,\n"
           "-geometry и другие) передаются окну.\n"
           "  --batch          расчет без окна: строки журнала выводятся на стандартный вывод\n"
           "  --params ФАЙЛ    файл параметров вместо файла рядом с программой\n"
           "  --alfa ТЕКСТ     рассчитать параметры для степени устойчивости ТЕКСТ\n"
           "                   (без него выполняется построение графика по диапазону alfa)\n"
           "  --response ALFA  переходный процесс для степени устойчивости ALFA:\n"
           "                   журнал как у --alfa, показатели переходного процесса, запасы\n"
           "                   устойчивости и доминирующие полюса; в --csv строки t,x,u,\n"
           "                   в --plot x(t) и u(t)\n"
           "  --exact-delay    добавить расчет с точным запаздыванием part: строка журнала,\n"
           "                   столбцы e_exact,uMax_exact в --csv (x_exact,u_exact с\n"
           "                   --response), пунктирная кривая в --plot\n"
           "  --refine         уточнить оптимум после построения графика: alfa* золотым\n"
           "                   сечением, alfa** делением пополам, две строки журнала\n"
           "  --jobs N         число потоков расчета (по умолчанию - все ядра)\n"
           "  --csv ФАЙЛ       сохранить точки графика: alfa,e,uMax,u0\n"
           "  --margins        добавить в --csv запасы устойчивости и доминирующий полюс каждой\n"
           "                   степени: gain_margin,phase_margin_deg,delay_margin,\n"
           "                   sensitivity_peak,pole_re,pole_im\n"
           "  --plot ФАЙЛ      сохранить рисунок графика (.svg или .png)\n"
           "  --size ШxВ       размер рисунка в точках, от 153x121 до 16384x16384\n"
           "                   (по умолчанию 742x337)\n"
           "  --set РАЗДЕЛ.КЛЮЧ=ЗНАЧЕНИЕ\n"
           "                   читать ключ так, как если бы файл параметров содержал ЗНАЧЕНИЕ\n"
           "                   (файл не меняется; можно повторять, действует первое)\n"
           "  --help           эта справка\n"
           "  --version        версия программы\n\n"
           "Файл параметров: ФАЙЛ из --params; иначе modal-synthesis.txt рядом с программой,\n"
           "если он есть; иначе $XDG_CONFIG_HOME/modal-synthesis/modal-synthesis.txt\n"
           "(без XDG_CONFIG_HOME - ~/.config/modal-synthesis/modal-synthesis.txt). Окно создает\n"
           "этот файл из примера, если его нет; --batch без файла берет значения по умолчанию.\n" +
           example +
           "\n"
           "Коды завершения: 0 - успех, 1 - ошибка расчета, 2 - ошибка в параметрах запуска.\n"
           "Подробное описание: man modal-synthesis.\n";
}

}  // namespace modal

#include "cli/batch_command_line.h"
#include "export/plot_format.h"

#include <cctype>
#include <charconv>
#include <string_view>

#include "params/parameter_file_state.h"

namespace modal {
namespace {

// "WxH" with both sides from 1 to kMaxPlotSide pixels.
std::optional<std::pair<int, int>> parseSize(std::string_view text) {
    constexpr int kMaxPlotSide = 16384;
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) return std::nullopt;
    int width = 0, height = 0;
    const auto widthEnd = std::from_chars(text.data(), text.data() + x, width);
    const auto heightEnd = std::from_chars(text.data() + x + 1, text.data() + text.size(), height);
    if (widthEnd.ec != std::errc() || widthEnd.ptr != text.data() + x ||
        heightEnd.ec != std::errc() || heightEnd.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    if (width < 1 || height < 1 || width > kMaxPlotSide || height > kMaxPlotSide) {
        return std::nullopt;
    }
    return std::pair{width, height};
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
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // Options that take a value accept it as the next argument or after "=";
        // the next argument is taken as it stands, so "--alfa -1" works.
        auto takeValue = [&](std::string_view name) -> std::optional<std::string> {
            if (argument.size() > name.size() && argument.starts_with(name) &&
                argument[name.size()] == '=') {
                return std::string(argument.substr(name.size() + 1));
            }
            if (i + 1 < arguments.size()) return std::string(arguments[++i]);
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
        } else if (argument == "--margins") {
            options.margins = true;
        } else if (is("--csv")) {
            if (auto value = takeValue("--csv")) options.csv = std::move(*value);
        } else if (is("--plot")) {
            if (auto value = takeValue("--plot")) options.plot = std::move(*value);
        } else if (is("--size")) {
            if (auto value = takeValue("--size")) {
                options.size = parseSize(*value);
                if (!options.size) parsed.usageError = "размер " + *value + " не в виде ШxВ";
            }
        } else {
            parsed.usageError = "неизвестный параметр " + std::string(argument);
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
    } else if (options.alfa && options.response) {
        parsed.usageError = "--alfa и --response - разные расчеты: задайте один из них";
    } else if (options.alfa && options.exactDelay) {
        parsed.usageError =
            "--exact-delay дополняет построение графика или --response, а не --alfa";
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
            "формат рисунка задается расширением .svg или .png: " + options.plot->string();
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

std::string HelpText() {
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
           "  --jobs N         число потоков расчета (по умолчанию - все ядра)\n"
           "  --csv ФАЙЛ       сохранить точки графика: alfa,e,uMax,u0\n"
           "  --margins        добавить в --csv запасы устойчивости и доминирующий полюс каждой\n"
           "                   степени: gain_margin,phase_margin_deg,delay_margin,\n"
           "                   sensitivity_peak,pole_re,pole_im\n"
           "  --plot ФАЙЛ      сохранить рисунок графика (.svg или .png)\n"
           "  --size ШxВ       размер рисунка в точках (по умолчанию 742x337)\n"
           "  --help           эта справка\n"
           "  --version        версия программы\n\n"
           "Файл параметров: ФАЙЛ из --params; иначе modal-synthesis.txt рядом с программой,\n"
           "если он есть; иначе $XDG_CONFIG_HOME/modal-synthesis/modal-synthesis.txt\n"
           "(без XDG_CONFIG_HOME - ~/.config/modal-synthesis/modal-synthesis.txt). Окно создает\n"
           "этот файл из примера, если его нет; --batch без файла берет значения по умолчанию.\n\n"
           "Коды завершения: 0 - успех, 1 - ошибка расчета, 2 - ошибка в параметрах запуска.\n";
}

}  // namespace modal

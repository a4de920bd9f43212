#include "app/batch_command_line.h"

#include <exception>
#include <string_view>

#include "app/batch_host.h"
#include "params/decimal_separator.h"
#include "params/ini_reader.h"
#include "params/load_parameters.h"
#include "synthesis/error_text.h"
#include "synthesis/scan.h"
#include "synthesis/typed_degree.h"

namespace modal {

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
        } else {
            parsed.usageError = "неизвестный параметр " + std::string(argument);
        }
        if (!parsed.usageError.empty()) return parsed;
    }
    if (options.alfa && !options.batch) {
        parsed.usageError = "--alfa используется только вместе с --batch";
    }
    return parsed;
}

std::string UsageLine() {
    return "Использование: modal-synthesis [--params ФАЙЛ] | --batch [--params ФАЙЛ] "
           "[--alfa ТЕКСТ] | --help | --version";
}

std::string HelpText() {
    return UsageLine() +
           "\n\n"
           "Модальный метод синтеза регулятора для объекта a2*x''' + a1*x'' + x' = Ku*u(t - "
           "запаздывание).\n\n"
           "Без --batch открывается окно программы.\n"
           "  --batch          расчет без окна: строки журнала выводятся на стандартный вывод\n"
           "  --params ФАЙЛ    файл параметров вместо файла рядом с программой\n"
           "  --alfa ТЕКСТ     рассчитать параметры для степени устойчивости ТЕКСТ\n"
           "                   (без него выполняется построение графика по диапазону alfa)\n"
           "  --help           эта справка\n"
           "  --version        версия программы\n\n"
           "Коды завершения: 0 - успех, 1 - ошибка расчета, 2 - ошибка в параметрах запуска.\n";
}

int RunBatch(const CommandLine& options, const std::filesystem::path& defaultParams,
             std::ostream& out, std::ostream& err) {
    if (options.params && !IsReadableFile(*options.params)) {
        err << "modal-synthesis: файл параметров не найден или не читается: "
            << options.params->string() << '\n'
            << UsageLine() << '\n';
        return kExitUsage;
    }
    const ParameterSource source{options.params.value_or(defaultParams),
                                 DecimalSeparatorFromEnvironment()};
    BatchHost host(out);
    ModelState state;
    try {
        if (options.alfa) {
            CalculateForTypedDegree(state, source, *options.alfa, host);
        } else {
            ScanStabilityDegrees(state, source, host);
        }
    } catch (const std::exception& error) {
        out.flush();
        err << ErrorBoxText(error.what()) << '\n';
        return kExitFailure;
    }
    out.flush();
    if (host.message()) {
        err << *host.message() << '\n';
        return kExitFailure;
    }
    return kExitSuccess;
}

}  // namespace modal

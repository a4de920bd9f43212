/*
 * Turns the command line into options and runs the batch command they describe. ParseCommandLine
 * reads the arguments from left to right into a CommandLine, then checks which options may stand
 * together. RunBatch takes such a result, checks a named parameter file, and drives either the
 * typed-degree calculation or the scan through a BatchHost, whose collected points feed the
 * exports. Errors travel as exceptions to one handler in RunBatch, which turns them into an exit
 * status. The termination flag is shared state, read between the steps and again in that handler.
 */
#include "app/batch_command_line.h"

#include <cctype>
#include <charconv>
#include <exception>
#include <string_view>

#include "app/batch_host.h"
#include "app/export/atomic_file.h"
#include "app/export/csv_export.h"
#include "app/termination_flag.h"
#include "model/command_error.h"
#include "params/decimal_separator.h"
#include "params/ini_reader.h"
#include "params/load_parameters.h"
#include "params/parameter_file_state.h"
#include "synthesis/error_text.h"
#include "synthesis/scan.h"
#include "synthesis/typed_degree.h"

namespace modal {
namespace {

// "WxH" with both sides from 1 to kMaxPlotSide pixels.
std::optional<std::pair<int, int>> parseSize(std::string_view text) {
    constexpr int kMaxPlotSide = 16384;
    // The first x splits the text, so "1x2x3" leaves "2x3" for the height; parsing stops at the
    // second x and the size is refused.
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) return std::nullopt;
    int width = 0, height = 0;
    const auto widthEnd = std::from_chars(text.data(), text.data() + x, width);
    const auto heightEnd = std::from_chars(text.data() + x + 1, text.data() + text.size(), height);
    // Both numbers must use up their whole part: "742x337" passes, while "742x", "x337" and "742
    // x337" fail. from_chars also reports a value too large for int through ec.
    if (widthEnd.ec != std::errc() || widthEnd.ptr != text.data() + x ||
        heightEnd.ec != std::errc() || heightEnd.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    // from_chars accepts a minus sign, so zero and negative sides are caught here.
    if (width < 1 || height < 1 || width > kMaxPlotSide || height > kMaxPlotSide) {
        return std::nullopt;
    }
    return std::pair{width, height};
}

// Writes the exports a successful scan asked for; throws ExportError.
void writeExports(const CommandLine& options, const ScanSeries& series,
                  const PlotWriter& writePlot) {
    // The CSV is finished before the plot starts, so a plot that throws leaves the new CSV in
    // place.
    if (options.csv) WriteExportFile(*options.csv, ScanCsv(series));
    if (options.plot) {
        if (!writePlot) throw ExportError("Рисунок графика в этой сборке недоступен");
        // The same default size is spelled out in HelpText; change both together.
        const auto [width, height] = options.size.value_or(std::pair{742, 337});
        writePlot(PlotRequest{series, *options.plot, width, height});
    }
}

// A termination signal may arrive outside the integration loop, which checks it by itself.
void stopIfInterrupted() {
    // Relaxed order is enough because the flag's own value is all that is needed here. The
    // exception ends up in RunBatch's handler, which reads the flag again to choose the exit
    // status.
    if (TerminationFlag().load(std::memory_order_relaxed)) throw CommandInterrupted();
}

}  // namespace

// Compares the extension without regard to case, so "plot.PNG" passes. A file named just ".svg"
// has no extension for std::filesystem and is refused.
bool IsPlotFormat(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    // tolower is undefined for negative values other than EOF, hence the cast through unsigned
    // char for non-ASCII bytes.
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".svg" || extension == ".png";
}

// Stops at the first argument it cannot use and otherwise checks the combination of options once
// all are read. The caller must look at usageError first, because options may be half filled when
// it is set. A repeated option overwrites the earlier value, so "--csv a --csv b" keeps b.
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
                // For "--alfa=-1" the name has 6 characters, so the value starts at position 7 and
                // is "-1". "--alfa=" gives an empty value, not a missing one.
                return std::string(argument.substr(name.size() + 1));
            }
            // Advancing i here makes the loop skip the value, so it is not read as an option of
            // its own.
            if (i + 1 < arguments.size()) return std::string(arguments[++i]);
            parsed.usageError = "у параметра " + std::string(name) + " нет значения";
            return std::nullopt;
        };
        auto is = [&](std::string_view name) {
            // Requiring "=" right after the name keeps a longer word such as "--csvfile" from
            // passing as "--csv"; it falls through to the unknown-option error.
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
        }
        if (!parsed.usageError.empty()) return parsed;
    }
    // These checks wait until the loop ends because --batch may come after the options that depend
    // on it. The first rule that fails supplies the message.
    if (!options.batch && (options.alfa || options.csv || options.plot || options.size)) {
        parsed.usageError = "--alfa, --csv, --plot и --size используются только вместе с --batch";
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

// Shown both at the top of the help and after a bad parameter file, so an option added to
// ParseCommandLine needs its place here too.
std::string UsageLine() {
    return "Использование: modal-synthesis [--params ФАЙЛ] | --batch [--params ФАЙЛ] "
           "[--alfa ТЕКСТ | --csv ФАЙЛ --plot ФАЙЛ --size ШxВ] | --help | --version";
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
           "  --csv ФАЙЛ       сохранить точки графика: alfa,e,uMax,u0\n"
           "  --plot ФАЙЛ      сохранить рисунок графика (.svg или .png)\n"
           "  --size ШxВ       размер рисунка в точках (по умолчанию 742x337)\n"
           "  --help           эта справка\n"
           "  --version        версия программы\n\n"
           "Коды завершения: 0 - успех, 1 - ошибка расчета, 2 - ошибка в параметрах запуска.\n";
}

int RunBatch(const CommandLine& options, const std::filesystem::path& defaultParams,
             std::ostream& out, std::ostream& err, const PlotWriter& writePlot) {
    // Only a file named by the user must be readable; the default path goes on unchecked.
    if (options.params) {
        const ParameterFileCheck check = ClassifyParameterFile(*options.params);
        if (check.state != ParameterFileState::Readable) {
            err << "modal-synthesis: " << ParameterFileProblem(*options.params, check) << '\n'
                << UsageLine() << '\n';
            return kExitUsage;
        }
    }
    const ParameterSource source{options.params.value_or(defaultParams),
                                 DecimalSeparatorFromEnvironment()};
    // The host and the state live for this one command, so no points or message carry over from
    // another run.
    BatchHost host(out);
    ModelState state;
    try {
        if (options.alfa) {
            CalculateForTypedDegree(state, source, *options.alfa, host);
        } else {
            ScanStabilityDegrees(state, source, host);
            // A signal that came after the last check inside the scan stops the command here,
            // before any export file is touched.
            stopIfInterrupted();
            // Exports follow a successful scan only, so that status 0 means they exist.
            writeExports(options, host.series(), writePlot);
        }
        // Covers a signal that arrived during the typed-degree calculation or while the exports
        // were being written; without it such a run could end with the success status.
        stopIfInterrupted();
    } catch (const std::exception& error) {
        // Pushes out the buffered log first, so that it precedes the error text when both streams
        // go to the same place.
        out.flush();
        // Whatever a termination signal made fail (a run, a log line, an export that
        // removed its temporary) is its interruption, not an error of the command.
        if (TerminationFlag().load(std::memory_order_relaxed)) {
            err << kInterruptedText << '\n';
            return kExitInterrupted;
        }
        err << ErrorBoxText(error) << '\n';
        return kExitFailure;
    }
    out.flush();
    // A command can end without an exception and still have shown a message through the host; that
    // counts as a failure too.
    if (host.message()) {
        err << *host.message() << '\n';
        return kExitFailure;
    }
    return kExitSuccess;
}

}  // namespace modal

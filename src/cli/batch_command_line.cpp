// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/batch_command_line.h"
#include "export/plot_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <string_view>
#include <variant>

#include "params/parameter_file_state.h"
#include "posix/system_reason.h"

namespace modal {
namespace {

// "WxH" (the "x" also as "X" or the Cyrillic "х" or "Х", which a Russian keyboard gives)
// with both sides within the plot's limits.
std::optional<std::pair<int, int>> parseSize(std::string_view text) {
    // The text is split at the earliest separator of any spelling. The Cyrillic letters take two
    // bytes in UTF-8, so the separator's length is kept with its position: in "800x600" the height
    // starts at byte 4, with the Cyrillic letter at byte 5.
    std::size_t x = std::string_view::npos;
    std::size_t separatorLength = 1;
    for (const std::string_view separator : {"x", "X", "\xD1\x85", "\xD0\xA5"}) {
        const std::size_t found = text.find(separator);
        // npos is the largest size_t, so the first spelling found passes this test and a later one
        // replaces it only when it stands further left. "800x600X2" therefore splits at byte 3,
        // and the rest "600X2" fails as a height.
        if (found != std::string_view::npos && found < x) {
            x = found;
            separatorLength = separator.size();
        }
    }
    if (x == std::string_view::npos) return std::nullopt;
    int width = 0, height = 0;
    const char* heightStart = text.data() + x + separatorLength;
    // from_chars skips no spaces and accepts no "+", and it reports an empty side or an
    // overflowing number through ec.
    const auto widthEnd = std::from_chars(text.data(), text.data() + x, width);
    const auto heightEnd = std::from_chars(heightStart, text.data() + text.size(), height);
    // Each number must end exactly where its side ends. Without the pointer checks "800 x600" or
    // "800x600px" would pass with the extra characters ignored.
    if (widthEnd.ec != std::errc() || widthEnd.ptr != text.data() + x ||
        heightEnd.ec != std::errc() || heightEnd.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    // The smallest width and height differ, while one largest side serves both: 153x121 passes,
    // 152x121 and 153x16385 do not. A negative side, which from_chars does parse, is refused here
    // as well.
    if (width < kMinPlotWidth || height < kMinPlotHeight || width > kMaxPlotSide ||
        height > kMaxPlotSide) {
        return std::nullopt;
    }
    return std::pair{width, height};
}

// A count of worker threads from 1 to kMaxJobs, digits only.
std::optional<int> parseJobs(std::string_view text) {
    int jobs = 0;
    const auto end = std::from_chars(text.data(), text.data() + text.size(), jobs);
    // The end pointer rejects trailing characters, so "4k" is not read as 4. A number too large
    // for int is refused through ec.
    if (end.ec != std::errc() || end.ptr != text.data() + text.size()) return std::nullopt;
    // "-4" parses as an int, so it is this range that refuses the minus sign, along with 0 and
    // 257.
    if (jobs < 1 || jobs > kMaxJobs) return std::nullopt;
    return jobs;
}

// The options this program knows.
enum class Option : unsigned {
    // The enumerators are used as bit numbers by OptionSet, from 0 here to 16 for StepSize. They
    // must stay consecutive from zero and fewer than the bits of an unsigned.
    Batch,
    Help,
    Version,
    Params,
    Alfa,
    Response,
    Jobs,
    ExactDelay,
    Refine,
    Margins,
    Csv,
    Plot,
    Size,
    Set,
    Report,
    Identify,
    StepSize,
};

// Some of the options: those a command line gives, or those a rule names.
class OptionSet {
  public:
    constexpr OptionSet() = default;
    // Not explicit, so that a rule can write a set as {Option::Csv, Option::Plot}.
    constexpr OptionSet(std::initializer_list<Option> options) {
        for (const Option option : options) add(option);
    }
    constexpr void add(Option option) { bits_ |= bitOf(option); }
    constexpr bool has(Option option) const { return (bits_ & bitOf(option)) != 0; }
    // False when `other` is empty, so an empty `excludes` forbids nothing.
    constexpr bool hasAnyOf(OptionSet other) const { return (bits_ & other.bits_) != 0; }
    // True when `other` is empty, so an empty `needs` asks for nothing.
    constexpr bool hasAllOf(OptionSet other) const { return (bits_ & other.bits_) == other.bits_; }

  private:
    // Alfa is enumerator 4, so its bit is 1u << 4, which is 16.
    static constexpr unsigned bitOf(Option option) { return 1u << static_cast<unsigned>(option); }
    unsigned bits_ = 0;
};

// Stores an option into the command line, with its value (empty for a flag); returns why
// the value cannot be used, or nothing when it can.
using StoreOption = std::string (*)(CommandLine& options, const std::string& value);

// A flag: given, it is on.
template <bool CommandLine::*Flag>
std::string setFlag(CommandLine& options, const std::string&) {
    // The value is ignored: readOne refuses a flag written with "=" before it gets here. As the
    // member is a template argument, each flag has its own plain function, which the table can
    // point to.
    options.*Flag = true;
    return {};
}

// A value taken as it stands: a file name or a number the command reads itself.
template <auto Member>
std::string storeText(CommandLine& options, const std::string& value) {
    // The assignment sets the optional even when the value is empty, so "--csv=" counts as given.
    options.*Member = value;
    return {};
}

std::string storeJobs(CommandLine& options, const std::string& value) {
    // A refused value leaves the optional empty, which is also how the next line tells that a
    // message is due.
    options.jobs = parseJobs(value);
    if (options.jobs) return {};
    return "число потоков " + value + " не целое от 1 до " + std::to_string(kMaxJobs);
}

std::string storeSize(CommandLine& options, const std::string& value) {
    options.size = parseSize(value);
    if (options.size) return {};
    // The limits in the message come from the constants parseSize checks, so the two change
    // together.
    return "размер " + DisplayName(value) + ": ширина и высота от " +
           std::to_string(kMinPlotWidth) + "x" + std::to_string(kMinPlotHeight) + " до " +
           std::to_string(kMaxPlotSide) + "x" + std::to_string(kMaxPlotSide);
}

// A finite number, with "." or "," before its decimals.
std::string storeStepSize(CommandLine& options, const std::string& value) {
    // The value is const, so the comma is replaced in a copy: "0,5" becomes "0.5". Each comma is
    // replaced, so "1,000.5" becomes "1.000.5", where parsing stops at the second point and the
    // value is refused.
    std::string text = value;
    std::replace(text.begin(), text.end(), ',', '.');
    double size = 0;
    // from_chars ignores the locale and expects "." whatever the user's settings are, which is why
    // the comma had to go first.
    const auto end = std::from_chars(text.data(), text.data() + text.size(), size);
    // from_chars also reads "inf" and "nan" as numbers, and isfinite keeps those out. Sign and
    // zero are not tested, so "-2" is stored.
    if (end.ec == std::errc() && end.ptr == text.data() + text.size() && std::isfinite(size)) {
        options.stepSize = size;
        return {};
    }
    return "величина ступеньки " + DisplayName(value) + " не число";
}

std::string storeOverride(CommandLine& options, const std::string& value) {
    // The result holds either the override or the text of the refusal, which is passed on
    // unchanged as this function's own answer.
    auto parsed = ParseParameterOverride(value);
    if (auto* override = std::get_if<ParameterOverride>(&parsed)) {
        // Appended rather than assigned, since --set may be repeated; the vector keeps the order
        // of the command line, and the help text promises that the first of equal keys takes
        // effect.
        options.overrides.push_back(std::move(*override));
        return {};
    }
    return std::get<std::string>(parsed);
}

// A flag is given as its name alone; an option with a value takes it as the next argument
// or after "=".
enum class Takes { Nothing, Value };

// One spelling of an option. Spellings of the same option share the `option` value, by which
// repeats and rules are checked, so "-h" and "--help" count as one.
struct OptionEntry {
    std::string_view name;
    Option option;
    Takes takes;
    StoreOption store;
};

// Every name an option goes by. Messages call an option by its first name ("--help" for
// "-h" too).
constexpr OptionEntry kOptions[] = {
    {"--batch", Option::Batch, Takes::Nothing, setFlag<&CommandLine::batch>},
    {"--help", Option::Help, Takes::Nothing, setFlag<&CommandLine::help>},
    {"-h", Option::Help, Takes::Nothing, setFlag<&CommandLine::help>},
    {"--version", Option::Version, Takes::Nothing, setFlag<&CommandLine::version>},
    {"--params", Option::Params, Takes::Value, storeText<&CommandLine::params>},
    {"--alfa", Option::Alfa, Takes::Value, storeText<&CommandLine::alfa>},
    {"--response", Option::Response, Takes::Value, storeText<&CommandLine::response>},
    {"--jobs", Option::Jobs, Takes::Value, storeJobs},
    {"--exact-delay", Option::ExactDelay, Takes::Nothing, setFlag<&CommandLine::exactDelay>},
    {"--csv", Option::Csv, Takes::Value, storeText<&CommandLine::csv>},
    {"--plot", Option::Plot, Takes::Value, storeText<&CommandLine::plot>},
    {"--size", Option::Size, Takes::Value, storeSize},
    {"--set", Option::Set, Takes::Value, storeOverride},
    {"--refine", Option::Refine, Takes::Nothing, setFlag<&CommandLine::refine>},
    {"--margins", Option::Margins, Takes::Nothing, setFlag<&CommandLine::margins>},
    {"--report", Option::Report, Takes::Value, storeText<&CommandLine::report>},
    {"--identify", Option::Identify, Takes::Value, storeText<&CommandLine::identify>},
    {"--step-size", Option::StepSize, Takes::Value, storeStepSize},
};

// The options given more than once on purpose: --set, one key per use. Two of any other
// would leave one of them silently unused.
constexpr OptionSet kRepeatable{Option::Set};

// What a combination of options needs: when any of `when` is given, all of `needs`
// must be, and none of `excludes`. The rules are checked in this order; the first one
// broken refuses the command line with its text.
struct Rule {
    // A rule with several options here fires when just one of them is given; with an empty set it
    // would never fire.
    OptionSet when;
    OptionSet needs;
    OptionSet excludes;
    const char* refusal;
};

// Order decides which message is shown. "--margins --csv a.csv" without --batch breaks the first
// two rules and gets the first text, the one that mentions --margins; "--csv a.csv" alone gets the
// second. --params, --help and --version stand in no `when`, so by themselves they need no
// --batch.
constexpr Rule kRules[] = {
    {{Option::Margins},
     {Option::Batch},
     {},
     "--alfa, --response, --csv, --plot, --size, --jobs, --exact-delay и --margins "
     "используются только вместе с --batch"},
    {{Option::Alfa, Option::Response, Option::Csv, Option::Plot, Option::Size, Option::Jobs,
      Option::ExactDelay},
     {Option::Batch},
     {},
     "--alfa, --response, --csv, --plot, --size, --jobs и --exact-delay используются "
     "только вместе с --batch"},
    {{Option::Set}, {Option::Batch}, {}, "--set используется только вместе с --batch"},
    {{Option::Refine}, {Option::Batch}, {}, "--refine используется только вместе с --batch"},
    {{Option::Alfa},
     {},
     {Option::Response},
     "--alfa и --response - разные расчеты: задайте один из них"},
    {{Option::Alfa},
     {},
     {Option::ExactDelay},
     "--exact-delay дополняет построение графика или --response, а не --alfa"},
    {{Option::Refine},
     {},
     {Option::Alfa, Option::Response},
     "--refine уточняет оптимум построения графика, а не --alfa или --response"},
    {{Option::Margins},
     {},
     {Option::Alfa, Option::Response},
     "--margins дополняет --csv построения графика; --response выводит запасы "
     "устойчивости сам, а --alfa их не рассчитывает"},
    {{Option::Margins},
     {Option::Csv},
     {},
     "--margins добавляет столбцы запасов устойчивости в --csv: задайте --csv ФАЙЛ"},
    {{Option::Alfa},
     {},
     {Option::Csv, Option::Plot},
     "--csv и --plot сохраняют результаты построения графика, а не --alfa"},
    {{Option::Size}, {Option::Plot}, {}, "--size задает размер рисунка --plot"},
    {{Option::Report}, {Option::Batch}, {}, "--report используется только вместе с --batch"},
    {{Option::Report},
     {},
     {Option::Alfa},
     "--report сохраняет отчет построения графика или --response, а не --alfa"},
    {{Option::Identify, Option::StepSize},
     {Option::Batch},
     {},
     "--identify и --step-size используются только вместе с --batch"},
    {{Option::StepSize}, {Option::Identify}, {}, "--step-size задает ступеньку данных --identify"},
    {{Option::Identify},
     {},
     {Option::Params, Option::Set, Option::Alfa, Option::Response, Option::ExactDelay,
      Option::Refine, Option::Margins, Option::Jobs, Option::Report},
     "--identify подбирает объект по данным без файла параметров: --params, --set, --alfa, "
     "--response, --exact-delay, --refine, --margins, --jobs и --report к нему не "
     "относятся"},
};

bool breaks(const Rule& rule, OptionSet given) {
    // For example, --batch --alfa 1 --csv a.csv gives {Batch, Alfa, Csv}. The rule that Alfa needs
    // Batch holds, but the one where Alfa excludes Csv and Plot is broken, since Csv is in both
    // sets.
    return given.hasAnyOf(rule.when) &&
           (!given.hasAllOf(rule.needs) || given.hasAnyOf(rule.excludes));
}

// True for "NAME" and "NAME=…".
bool names(std::string_view argument, std::string_view name) {
    // The character after the name must be "=" or absent, so "--plotter" does not pass for
    // "--plot". The size is compared first because indexing at name.size() is valid only for a
    // longer argument.
    return argument.starts_with(name) &&
           (argument.size() == name.size() || argument[name.size()] == '=');
}

// The option an argument names ("--csv" for "--csv=FILE" too, and for "--batch=1", which
// is then refused); null for any other argument.
const OptionEntry* optionNamed(std::string_view argument) {
    // Names must match in full, abbreviations are not recognised. No name in the table contains
    // "=", so at most one entry can match and the order of the table does not matter here.
    for (const OptionEntry& entry : kOptions) {
        if (names(argument, entry.name)) return &entry;
    }
    return nullptr;
}

std::string_view firstNameOf(Option option) {
    // Here the order of the table does matter: "--help" must stay above "-h" for messages to use
    // the long name. An option without an entry would give an empty name.
    for (const OptionEntry& entry : kOptions) {
        if (entry.option == option) return entry.name;
    }
    return {};
}

// Reads the command line's arguments one by one, stopping at the first refused.
class ArgumentReader {
  public:
    // Only the span is kept, so the argument strings must outlive the reader.
    explicit ArgumentReader(std::span<const char* const> arguments) : arguments_(arguments) {}

    // Reads every argument into `parsed`; returns the options given.
    OptionSet read(ParsedCommandLine& parsed) {
        // The loop header does not advance next_: the body steps over the argument itself, and
        // valueOf steps over one more when it takes the following argument as a value.
        for (next_ = 0; next_ < arguments_.size() && parsed.usageError.empty();) {
            // next_ moves on before readOne runs, so that valueOf finds in it the argument after
            // the option's name.
            readOne(arguments_[next_++], parsed);
        }
        return given_;
    }

  private:
    void readOne(std::string_view argument, ParsedCommandLine& parsed) {
        const OptionEntry* entry = optionNamed(argument);
        // Checked before a value is read or stored, so the first value is not overwritten. The
        // test compares options rather than spellings: "-h --help" is refused as --help given
        // twice.
        if (entry && given_.has(entry->option) && !kRepeatable.has(entry->option)) {
            parsed.usageError =
                "параметр " + std::string(firstNameOf(entry->option)) + " задан дважды";
            return;
        }
        // Recorded before the value is known to be good. A refused value does no harm to the
        // rules, as they are not checked once there is a usage error.
        if (entry) given_.add(entry->option);
        // A flag matches its name exactly or is treated like an unknown argument, so "--batch=1"
        // ends up here although optionNamed found its entry.
        if (!entry || (entry->takes == Takes::Nothing && argument != entry->name)) {
            parsed.usageError = "неизвестный параметр " + DisplayName(std::string(argument));
            parsed.unknownArgument = true;
            return;
        }
        if (entry->takes == Takes::Nothing) {
            // An empty string returned by `store` means success, so assigning it leaves usageError
            // empty and reading goes on.
            parsed.usageError = entry->store(parsed.options, {});
        } else if (const std::optional<std::string> value = valueOf(argument, entry->name)) {
            parsed.usageError = entry->store(parsed.options, *value);
        } else {
            // Reached when valueOf returns nothing, not when it returns an empty string: "--csv="
            // goes to `store`, while "--csv" as the last argument is refused here.
            parsed.usageError = "у параметра " + std::string(entry->name) + " нет значения";
        }
    }

    // The value after "=", or else the next argument taken as it stands (so that "--alfa -1"
    // works) unless it is an option: "--csv --plot x.svg" lacks the CSV's name rather than
    // naming a file "--plot".
    std::optional<std::string> valueOf(std::string_view argument, std::string_view name) {
        // names() has matched, so a longer argument has "=" right after the name, and the value
        // starts one further. Later "=" signs belong to the value, as in "--set=A.B=1", which
        // gives "A.B=1".
        if (argument.size() > name.size()) return std::string(argument.substr(name.size() + 1));
        // Only names from the table are held back, so an unknown word with dashes is taken as a
        // value. A value spelled like an option can still be given after "=", as in
        // "--csv=--plot".
        if (next_ < arguments_.size() && !optionNamed(arguments_[next_])) {
            return std::string(arguments_[next_++]);
        }
        return std::nullopt;
    }

    std::span<const char* const> arguments_;
    // Index of the first argument not yet consumed, as a name or as a value.
    std::size_t next_ = 0;
    // Not cleared by read(), so a reader serves one command line.
    OptionSet given_;
};

// Why the options cannot go together, or nothing when they can.
std::string combinationRefusal(OptionSet given, const CommandLine& options) {
    // The rules come before the file formats: with --plot chart.gif and no --batch, the user is
    // told about --batch first.
    for (const Rule& rule : kRules) {
        if (breaks(rule, given)) return rule.refusal;
    }
    // An option not given leaves its optional empty, so the extension is checked only for a file
    // that was named.
    if (options.plot && !IsPlotFormat(*options.plot)) {
        return "формат рисунка задается расширением .svg или .png: " + DisplayName(*options.plot);
    }
    if (options.report && !IsReportFormat(*options.report)) {
        return "отчет сохраняется в файл с расширением .pdf: " + DisplayName(*options.report);
    }
    return {};
}

}  // namespace

bool IsPlotFormat(const std::filesystem::path& path) {
    // PlotFormatOf decides which extensions count; the refusal in combinationRefusal spells out
    // .svg and .png and has to be kept in step with it.
    return PlotFormatOf(path).has_value();
}

bool IsReportFormat(const std::filesystem::path& path) {
    // extension() returns the last suffix with its dot: "a.pdf.txt" gives ".txt", and a file named
    // just ".pdf" has no extension, so both are refused.
    std::string extension = path.extension().string();
    for (char& letter : extension) {
        // Only ASCII letters are lowered, by arithmetic, so the result does not depend on the
        // locale; "Report.PDF" gives ".pdf".
        if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
    }
    return extension == ".pdf";
}

ParsedCommandLine ParseCommandLine(std::span<const char* const> arguments) {
    ParsedCommandLine parsed;
    const OptionSet given = ArgumentReader(arguments).read(parsed);
    // The combination is judged only after every argument was read. After an early stop `given` is
    // incomplete, and a rule could complain of a missing option that stands further along the
    // line. On an error `options` holds what was stored before it.
    if (parsed.usageError.empty()) parsed.usageError = combinationRefusal(given, parsed.options);
    return parsed;
}

bool ParameterFileUsable(const std::filesystem::path& params, std::ostream& err) {
    const ParameterFileCheck check = ClassifyParameterFile(params);
    // Every state but Readable is refused, so a state added to the enumeration later would be
    // refused too until it is handled here.
    if (check.state == ParameterFileState::Readable) return true;
    err << "modal-synthesis: " << ParameterFileProblem(params, check) << '\n'
        << UsageLine() << '\n';
    return false;
}

std::string UsageLine() {
    // The text has no newline at its end; ParameterFileUsable and HelpText add their own.
    return "Использование: modal-synthesis [--params ФАЙЛ] [параметры Qt] | "
           "--batch [--params ФАЙЛ] "
           "[--alfa ТЕКСТ | [--response ALFA] [--exact-delay] [--jobs N] [--csv ФАЙЛ] "
           "[--plot ФАЙЛ [--size ШxВ]] [--report ФАЙЛ]] | --help | --version";
}

std::string HelpText(const std::optional<std::filesystem::path>& installedExample) {
    // Both variants end with a newline, because the text that follows opens with another one to
    // leave an empty line.
    const std::string example =
        installedExample
            ? "Пример файла параметров со всеми ключами: " + installedExample->string() + "\n"
            : "Пример файла параметров со всеми ключами встроен в программу; установленная\n"
              "программа берет его из share/modal-synthesis/modal-synthesis.txt рядом\n"
              "со своей папкой bin.\n";
    // The size limits, 153x121 and 16384x16384, are typed into this text rather than built from
    // the constants in the header, so a change of kMinPlotWidth, kMinPlotHeight or kMaxPlotSide
    // has to be repeated here.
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
           "  --report ФАЙЛ    сохранить отчет о синтезе (.pdf): параметры, график, журнал,\n"
           "                   коэффициенты, переходный процесс, частотные характеристики и\n"
           "                   годограф оптимальной степени (с --response - степени ALFA)\n"
           "  --identify ФАЙЛ  подобрать Ku, a2, a1 и part по записи опыта со ступенькой\n"
           "                   (строки t,u,x или t,x); с --csv строки t,x,x_model,residual,\n"
           "                   с --plot данные и модель; файл параметров не нужен\n"
           "  --step-size U    величина ступеньки для данных t,x (по умолчанию 1)\n"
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

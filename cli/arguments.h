// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How every mojiconv command reads its command line. A command lists the options it takes in
// a table (CommandLine); one parser walks the arguments against it: "--name=value" and
// "--name value" alike, "--" ends the options, "-" and other words are operands (a FILE, a
// PHRASE), "--help" and "-h" ask for the help.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace mojikoro::cli {

// "--help" or "-h".
bool IsHelpOption(std::string_view arg);

// What an option takes after its name.
enum class Takes {
    Nothing,   // "--strict"; "--strict=x" is an unknown option
    Value,     // "--to utf8" or "--to=utf8"
    Optional,  // "--backup" or "--backup=.orig": a value only after "="
};

// One option of a command, for the command's values of type Values. apply sets what the
// option says and returns the reason for a usage error, or the empty text; its value is
// empty for an option that takes nothing.
template <class Values>
struct Option {
    std::string_view name;
    Takes takes = Takes::Nothing;
    std::string_view needs;  // what a value must be: "--NAME needs NEEDS" when it is missing
    std::function<std::string(Values&, std::string_view value)> apply;
};

// What a command line gave besides the options.
struct Parsed {
    std::vector<std::string> operands;
    bool help = false;
};

// The command line of one command: its options, its operand, and a check of the whole.
template <class Values>
struct CommandLine {
    std::string_view command;  // named in "unknown option 'X' for COMMAND"; empty: not named
    std::string_view operand;  // "FILE", "PHRASE": what the words are
    std::vector<Option<Values>> options;
    // After the last argument: the reason for a usage error, or the empty text. May be empty.
    std::function<std::string(const Values&, const Parsed&)> check;
    bool several = false;  // more than one operand may be given
};

// "NAME needs NEEDS".
std::string Needs(std::string_view name, std::string_view needs);

// A flag that sets member.
template <class Values>
Option<Values> FlagOption(std::string_view name, bool Values::*member) {
    return {name, Takes::Nothing, {}, [member](Values& values, std::string_view) {
                values.*member = true;
                return std::string();
            }};
}

// What --to and --from take.
inline constexpr std::string_view kFormats = "utf8 or sjis";

// --to or --from: "utf8" sets utf8, "sjis" clears it.
std::string TakeFormat(std::string_view name, std::string_view value, bool& utf8);
template <class Values>
Option<Values> FormatOption(std::string_view name, bool Values::*utf8) {
    return {name, Takes::Value, kFormats, [name, utf8](Values& values, std::string_view value) {
                return TakeFormat(name, value, values.*utf8);
            }};
}

// Walks argv[0] to argv[argc - 1] one argument at a time, for ParseCommandLine.
class Arguments final {
  public:
    Arguments(int argc, char** argv) : argc_(argc), argv_(argv) {}

    // Moves to the next argument; false when there is none.
    bool Next();
    // A word, "-", or anything after "--".
    bool Plain() const { return endOfOptions_ || name_ == "-" || !name_.starts_with("-"); }
    // The argument, without the "=value" of an option.
    std::string_view Name() const { return name_; }
    const char* Whole() const { return argv_[i_]; }
    bool HasInlineValue() const { return hasValue_; }
    bool Help() const { return !Plain() && !hasValue_ && IsHelpOption(name_); }
    void EndOptions() { endOfOptions_ = true; }
    // The option's value: after its "=", or else the next argument. False when there is none.
    bool TakeValue(std::string_view& value);

  private:
    int argc_;
    char** argv_;
    int i_ = -1;
    std::string_view name_;
    std::string_view value_;
    bool hasValue_ = false;
    bool endOfOptions_ = false;
};

// Reads argv[0] to argv[argc - 1] as line says, into values and parsed; returns the reason
// for a usage error, or the empty text.
template <class Values>
std::string ParseCommandLine(const CommandLine<Values>& line, int argc, char** argv, Values& values,
                             Parsed& parsed) {
    Arguments args(argc, argv);
    while (args.Next()) {
        if (args.Plain()) {
            if (!line.several && !parsed.operands.empty())
                return "only one " + std::string(line.operand) + " may be given";
            parsed.operands.emplace_back(args.Whole());
            continue;
        }
        if (args.Name() == "--") {
            args.EndOptions();
            continue;
        }
        if (args.Help()) {
            parsed.help = true;
            continue;
        }
        const Option<Values>* option = nullptr;
        for (const Option<Values>& o : line.options) {
            if (o.name == args.Name() && (o.takes != Takes::Nothing || !args.HasInlineValue()))
                option = &o;
        }
        if (option == nullptr) {
            std::string reason = "unknown option '" + std::string(args.Whole()) + "'";
            if (!line.command.empty()) reason += " for " + std::string(line.command);
            return reason;
        }
        std::string_view value;
        if (option->takes == Takes::Optional && args.HasInlineValue()) args.TakeValue(value);
        if (option->takes == Takes::Value && !args.TakeValue(value))
            return Needs(option->name, option->needs);
        if (std::string reason = option->apply(values, value); !reason.empty()) return reason;
    }
    return line.check ? line.check(values, parsed) : std::string();
}

}  // namespace mojikoro::cli

#pragma once
// Walks a command line the way every mojiconv command reads it: "--name=value" and
// "--name value" alike, "--" ends the options, "-" and other words are plain arguments.

#include <string>
#include <string_view>

namespace mojikoro::cli {

// "--help" or "-h".
bool IsHelpOption(std::string_view arg);

class Arguments final {
  public:
    // Reads argv[first] to argv[argc - 1].
    Arguments(int argc, char** argv, int first) : argc_(argc), argv_(argv), i_(first - 1) {}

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
    // The value of --to or --from: "utf8" sets utf8, "sjis" clears it. Returns the reason
    // for a usage error, or the empty text.
    std::string TakeFormat(bool& utf8);

  private:
    int argc_;
    char** argv_;
    int i_;
    std::string_view name_;
    std::string_view value_;
    bool hasValue_ = false;
    bool endOfOptions_ = false;
};

}  // namespace mojikoro::cli

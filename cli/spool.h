// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where decode keeps a text from a pipe while it learns what the text is.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "cli/input.h"
#include "cli/memory.h"
#include "encoding/parallel.h"

namespace mojikoro::cli {

// Bytes a Spool holds in memory before it moves them to a file. Small: a longer text goes to
// the file anyway, and moving a large hold in one write stalls the reading of the input.
inline constexpr std::size_t kHeldInMemory = std::size_t{4} << 20;

// A text that must be seen whole before any of it is written, such as decode's from a pipe,
// held for a second reading: in memory up to a bound, past it in an unnamed temporary file
// (mode 0600, in $TMPDIR or /tmp; in memory still when no such file can be made), so that
// memory stays flat. Each part is shown to a watch as it is added, with the bytes the watch
// asked to see again (at most kMostLeft) in front.
class Spool final {
  public:
    // name: the input's, for messages.
    Spool(std::string name, PartReader watch, std::size_t inMemory = kHeldInMemory);
    ~Spool();
    Spool(const Spool&) = delete;
    Spool& operator=(const Spool&) = delete;

    // Adds bytes at the end of the text; false (error set) when they cannot be held.
    bool Add(std::string_view bytes, std::string& error);
    // After the last Add: the watch sees the end of the text.
    void Finish();

    // Hands the text on in windows, one after another, each but the last ending where rule
    // allows a cut, so that converting each on its own gives the bytes of converting the
    // whole; the text in memory is one window. Each comes with the options for converting it
    // on the cores. Stops once window returns false. False (error set) when the file cannot
    // be read back.
    using Window = std::function<bool(std::string_view, const encoding::CoresOptions&)>;
    bool ReadAgain(encoding::CutRule rule, const Window& window, std::string& error);

  private:
    bool SpillToFile(std::string& error);
    bool WriteToFile(std::string_view bytes, std::string& error);
    // False, with the message that says whether the file system's room or memory is short.
    bool TooLargeForFile(std::string& error) const;
    void Watch(bool last);

    std::string name_;
    PartReader watch_;
    std::size_t inMemory_;
    Memory memory_;
    std::size_t base_ = 0;  // where in the text memory_ starts
    std::size_t used_ = 0;  // bytes of the text in memory_
    std::size_t seen_ = 0;  // where the watch goes on
    std::size_t total_ = 0;
    int file_ = -1;
    bool noFile_ = false;  // a file was tried and could not be made
    std::string directory_;
    std::size_t fileLimit_ = 0;  // the most the file may take of its file system
    std::size_t room_ = 0;       // free bytes of that file system when the file was made
    bool roomBound_ = false;     // the limit is the file system's room, not memory's
};

// A conversion of a text that comes a part at a time (a pipe) on the cores, in flat memory.
// The parts are gathered into windows as long as the input reads ahead, each ending where rule
// allows a cut and converted on the cores as a text of its own. Where the input has no more at hand
// before a window is full, what it gave goes out at once: up to its last cut as a window (when that
// is worth the cores), the rest through a part-wise step, so that a slow pipe sees each part as it
// comes; a window with no place to cut goes to the step too. The step's text ends at the
// first cut of the next window.
class WindowedConversion final {
  public:
    // Converts a text on the cores as options say, its output to sink.
    using Whole = std::function<void(std::string_view, const encoding::PieceSink&,
                                     const encoding::CoresOptions&)>;
    // name: the input's, for messages.
    WindowedConversion(std::string name, encoding::CutRule rule,
                       std::function<encoding::PartStep()> makeStep, Whole whole,
                       encoding::PieceSink sink);
    WindowedConversion(const WindowedConversion&) = delete;
    WindowedConversion& operator=(const WindowedConversion&) = delete;

    // Takes a part as a PartReader does; atHand: whether more of the input is at hand
    // already (Input::MoreAtHand). nullptr once the sink refused a piece, or (error set) when
    // there is no memory for the window.
    const Byte* Part(const Byte* p, const Byte* end, bool last, bool atHand, std::string& error);

  private:
    // Hands the text held in [from, to) to the step; returns where the step stopped.
    std::size_t Step(std::size_t from, std::size_t to, bool last);

    std::string name_;
    encoding::CutRule rule_;
    std::function<encoding::PartStep()> makeStep_;
    Whole whole_;
    encoding::PieceSink sink_;  // sink, noting a refusal
    bool refused_ = false;
    encoding::detail::Writer out_;  // the step's
    encoding::PartStep step_;       // the step of the text so far, while one is open
    Memory held_;
    std::size_t used_ = 0;
    encoding::CoresBuffers buffers_;
    encoding::CoresOptions cores_;
};

}  // namespace mojikoro::cli

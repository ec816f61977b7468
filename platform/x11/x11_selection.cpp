// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/x11_selection.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/message_texts.h"
#include "platform/x11/selection_notify.h"
#include "platform/x11/selection_rules.h"

namespace mojikoro::platform::x11 {
namespace {

using Clock = std::chrono::steady_clock;

// An owner that takes longer than this for one step of a transfer is given up: the
// clipboard then counts as holding no text until its next owner.
constexpr auto kStepLimit = std::chrono::seconds(3);
// A requestor that leaves a piece of an incremental transfer untaken this long is dropped.
constexpr auto kSendLimit = std::chrono::seconds(5);
// Texts larger than this go to requestors in pieces of this size (INCR).
constexpr std::size_t kIncrPiece = 128 * 1024;
// More than this is no text for this program; an owner could send pieces for ever.
constexpr std::size_t kReadLimit = 256u * 1024 * 1024;
// An incremental transfer not ended after this long is given up, however steadily it trickles.
constexpr auto kIncrLimit = std::chrono::seconds(30);
// A value read in one request when it is this small; a larger one is sized first, so that a
// value over its limit is never read.
constexpr std::size_t kFirstRead = 64 * 1024;
// What one owner's TARGETS list or one requestor's MULTIPLE request may make the thread do:
// the atoms read of the list, the pairs served, the names of atoms the thread does not know
// looked up (all at once, one round trip). The names looked up are kept up to a bound.
constexpr std::size_t kMaxTargets = 4096;
constexpr std::size_t kMaxMultiplePairs = 64;
constexpr std::size_t kNamesLookedUp = 64;
constexpr std::size_t kNamesKept = 512;
// Incremental transfers to requestors under way at once; a request beyond is refused.
constexpr std::size_t kMaxSends = 32;
// A lost connection to the display is tried again this often.
constexpr int kReconnectMs = 1000;
// An ending program waits no longer than this for the clipboard manager to save its copy.
constexpr auto kHandOverLimit = std::chrono::seconds(2);

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using XReply = std::unique_ptr<T, FreeDeleter>;

// No text, because the owner's is larger than the limit.
ClipboardText OverLimit() {
    ClipboardText text;
    text.overLimit = true;
    return text;
}

struct Property {
    xcb_atom_t type = XCB_NONE;
    std::uint8_t format = 0;
    std::string bytes;
    std::size_t left = 0;  // bytes of the value past those read
};

}  // namespace

struct SelectionThread::Impl {
    // A read goes through Targets, Hint (only when the owner lists the hint target) and Data, and
    // turns to Incr when the owner sends in pieces. In Idle, answers still on their way are
    // ignored.
    enum class Stage { Idle, Targets, Hint, Data, Incr };

    struct Read {
        Stage stage = Stage::Idle;
        xcb_atom_t selection = XCB_NONE;  // CLIPBOARD or PRIMARY
        xcb_atom_t property = XCB_NONE;
        xcb_atom_t target = XCB_NONE;
        TextTarget text;               // the target the data comes from
        std::vector<TextTarget> rest;  // tried in turn when the owner refuses one
        bool secret = false;
        std::string data;
        Clock::time_point deadline;
        Clock::time_point incrEnd;  // the end of the whole incremental transfer
    };

    struct Send {
        xcb_window_t requestor = XCB_NONE;
        xcb_atom_t property = XCB_NONE;
        xcb_atom_t type = XCB_NONE;
        std::shared_ptr<const Offer> keep;  // the data outlives a newer copy
        std::string_view data;
        std::size_t sent = 0;
        bool ended = false;
        Clock::time_point deadline;
    };

    TextHandler onText;
    NoticeHandler onNotice;
    std::string display;
    std::atomic<std::size_t> textLimit{0};
    std::atomic<bool> watchPrimary{false};
    bool primaryWatched = false;  // what the connection has asked XFIXES for
    xcb_connection_t* c = nullptr;
    xcb_window_t window = XCB_NONE;
    std::uint8_t xfixesEvent = 0;
    int wakeFd = -1;
    std::atomic<bool> stop{false};
    std::atomic<bool> running{false};
    // Written by Connect before the thread starts and not changed after, so Problem reads it
    // without a lock.
    std::string problem;
    std::thread thread;

    std::mutex mutex;
    std::shared_ptr<const Offer> pendingOffer;  // guarded by mutex: from Put to the thread
    bool handOverAsked = false;                 // guarded by mutex
    std::optional<bool> handedOver;             // guarded by mutex: whether the manager saved
    std::condition_variable handOverEnded;

    xcb_atom_t clipboard = XCB_NONE, targets = XCB_NONE, timestamp = XCB_NONE, multiple = XCB_NONE,
               incr = XCB_NONE, atomPair = XCB_NONE, stampProperty = XCB_NONE,
               secretHint = XCB_NONE, clipboardManager = XCB_NONE, saveTargets = XCB_NONE,
               saveProperty = XCB_NONE;
    // Each read gets the next property, so late data of an abandoned read cannot mix in.
    std::array<xcb_atom_t, 4> readProperties{};
    unsigned reads = 0;
    // The atoms of every name the thread uses or reads, interned once per connection; other
    // names an owner or requestor used, as far as they were looked up.
    std::unordered_map<xcb_atom_t, std::string> names;
    std::map<std::string, xcb_atom_t, std::less<>> atoms;
    std::unordered_map<xcb_atom_t, std::string> lookedUp;

    Read read;
    std::shared_ptr<const Offer> offer;  // what the program owns the clipboard with
    // True once the server has confirmed the ownership; Serve refuses requests while it is false.
    bool owning = false;
    xcb_timestamp_t ownTime = 0;
    std::vector<Send> sends;
    bool handingOver = false;  // SAVE_TARGETS asked, the manager's answer not yet here

    bool Connect();
    void Disconnect();
    void Run();
    void Watch();
    void Wake();
    void TakeCommands();
    void StartHandOver();
    void EndHandOver(bool saved);
    void Handle(const xcb_generic_event_t* event);
    void CheckDeadlines();
    int MillisecondsToNextDeadline() const;

    void InternKnownAtoms();
    xcb_atom_t Atom(const std::string& name);
    void LookUpNames(std::span<const xcb_atom_t> list);
    std::string_view AtomName(xcb_atom_t atom) const;
    std::optional<Property> GetProperty(xcb_window_t window, xcb_atom_t property, bool remove,
                                        std::size_t maxBytes);
    std::size_t DataLimit(TargetBytes how) const;

    void Deliver(ClipboardText text);
    void OwnerChanged(xcb_window_t owner);
    void PrimaryOwnerChanged(xcb_window_t owner);
    void StartRead(xcb_atom_t selection);
    void SelectPrimaryInput();
    void Convert(xcb_atom_t target, Stage stage);
    void ConvertText(const TextTarget& target);
    void TryNextTarget();
    void Refused();
    void Received(std::string bytes);
    void DataReady();
    void SelectionNotified(const xcb_selection_notify_event_t& event);
    void PropertyChanged(const xcb_property_notify_event_t& event);

    void Serve(const xcb_selection_request_event_t& request);
    bool ServeOne(xcb_window_t requestor, xcb_atom_t target, xcb_atom_t property);
    bool ServeMultiple(xcb_window_t requestor, xcb_atom_t property);
    void SendPiece(Send& send);
    void DropSendsTo(xcb_window_t requestor);
};

bool SelectionThread::Impl::Connect() {
    int screenNumber = 0;
    c = xcb_connect(display.empty() ? nullptr : display.c_str(), &screenNumber);
    if (const int error = xcb_connection_has_error(c); error != 0) {
        problem = "cannot connect to the X display (xcb error " + std::to_string(error) + ")";
        Disconnect();
        return false;
    }
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(c, &xcb_xfixes_id);
    if (xfixes == nullptr || xfixes->present == 0) {
        problem = "the X server has no XFIXES extension";
        Disconnect();
        return false;
    }
    xfixesEvent = xfixes->first_event;
    XReply<xcb_xfixes_query_version_reply_t> version(xcb_xfixes_query_version_reply(
        c, xcb_xfixes_query_version(c, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION),
        nullptr));
    if (!version) {
        problem = "the X server's XFIXES extension does not answer";
        Disconnect();
        return false;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
    if (screens.rem == 0) {
        problem = "the X display has no screen";
        Disconnect();
        return false;
    }
    window = xcb_generate_id(c);
    const std::uint32_t values[] = {1, XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screens.data->root, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    InternKnownAtoms();
    clipboard = Atom("CLIPBOARD");
    targets = Atom("TARGETS");
    timestamp = Atom("TIMESTAMP");
    multiple = Atom("MULTIPLE");
    incr = Atom("INCR");
    atomPair = Atom("ATOM_PAIR");
    stampProperty = Atom("MOJIKORO_TIMESTAMP");
    secretHint = Atom(std::string(kSecretHintTarget));
    clipboardManager = Atom("CLIPBOARD_MANAGER");
    saveTargets = Atom("SAVE_TARGETS");
    saveProperty = Atom("MOJIKORO_SAVE_TARGETS");
    for (std::size_t i = 0; i < readProperties.size(); ++i)
        readProperties[i] = Atom("MOJIKORO_CLIPBOARD_" + std::to_string(i));
    xcb_xfixes_select_selection_input(c, window, clipboard,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    xcb_flush(c);
    return true;
}

void SelectionThread::Impl::Disconnect() {
    if (c != nullptr) xcb_disconnect(c);
    c = nullptr;
    window = XCB_NONE;
    read = Read{};
    sends.clear();
    owning = false;
    if (handingOver) EndHandOver(false);
    names.clear();
    atoms.clear();
    lookedUp.clear();
    primaryWatched = false;
}

void SelectionThread::Impl::InternKnownAtoms() {
    std::vector<std::string> list = KnownTargetNames();
    for (const char* own :
         {"CLIPBOARD", "TARGETS", "TIMESTAMP", "MULTIPLE", "INCR", "ATOM_PAIR",
          "MOJIKORO_TIMESTAMP", "CLIPBOARD_MANAGER", "SAVE_TARGETS", "MOJIKORO_SAVE_TARGETS"})
        list.emplace_back(own);
    for (std::size_t i = 0; i < readProperties.size(); ++i)
        list.push_back("MOJIKORO_CLIPBOARD_" + std::to_string(i));
    // All requests first, then the replies: one round trip.
    std::vector<xcb_intern_atom_cookie_t> cookies;
    cookies.reserve(list.size());
    for (const std::string& name : list)
        cookies.push_back(
            xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.data()));
    for (std::size_t i = 0; i < list.size(); ++i) {
        XReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookies[i], nullptr));
        if (!reply || reply->atom == XCB_NONE) continue;
        atoms[list[i]] = reply->atom;
        names[reply->atom] = list[i];
    }
}

xcb_atom_t SelectionThread::Impl::Atom(const std::string& name) {
    const auto known = atoms.find(name);
    return known != atoms.end() ? known->second : XCB_NONE;
}

void SelectionThread::Impl::LookUpNames(std::span<const xcb_atom_t> list) {
    std::vector<xcb_atom_t> unknown;
    for (const xcb_atom_t atom : list) {
        if (unknown.size() == kNamesLookedUp) break;
        if (atom == XCB_NONE || names.contains(atom) || lookedUp.contains(atom) ||
            std::find(unknown.begin(), unknown.end(), atom) != unknown.end())
            continue;
        unknown.push_back(atom);
    }
    if (unknown.empty()) return;
    if (lookedUp.size() + unknown.size() > kNamesKept) lookedUp.clear();
    std::vector<xcb_get_atom_name_cookie_t> cookies;
    cookies.reserve(unknown.size());
    for (const xcb_atom_t atom : unknown) cookies.push_back(xcb_get_atom_name(c, atom));
    for (std::size_t i = 0; i < unknown.size(); ++i) {
        XReply<xcb_get_atom_name_reply_t> reply(xcb_get_atom_name_reply(c, cookies[i], nullptr));
        std::string name;
        if (reply)
            name.assign(xcb_get_atom_name_name(reply.get()),
                        static_cast<std::size_t>(xcb_get_atom_name_name_length(reply.get())));
        lookedUp[unknown[i]] = std::move(name);
    }
}

std::string_view SelectionThread::Impl::AtomName(xcb_atom_t atom) const {
    if (const auto known = names.find(atom); known != names.end()) return known->second;
    if (const auto seen = lookedUp.find(atom); seen != lookedUp.end()) return seen->second;
    return {};
}

std::optional<Property> SelectionThread::Impl::GetProperty(xcb_window_t owner, xcb_atom_t property,
                                                           bool remove, std::size_t maxBytes) {
    const auto words = static_cast<std::uint32_t>(
        std::min<std::size_t>(maxBytes / 4 + (maxBytes % 4 != 0 ? 1 : 0), UINT32_MAX));
    // The server deletes the property only when the whole value was read.
    XReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c,
        xcb_get_property(c, remove ? 1 : 0, owner, property, XCB_GET_PROPERTY_TYPE_ANY, 0, words),
        nullptr));
    if (!reply) return std::nullopt;
    Property result;
    result.type = reply->type;
    result.format = reply->format;
    result.left = reply->bytes_after;
    result.bytes.assign(static_cast<const char*>(xcb_get_property_value(reply.get())),
                        static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
    return result;
}

std::size_t SelectionThread::Impl::DataLimit(TargetBytes how) const {
    const std::size_t text = textLimit.load();
    return text == 0 ? kReadLimit : std::min(kReadLimit, MaxTargetBytes(text, how));
}

void SelectionThread::Impl::Run() {
    for (;;) {
        Watch();
        if (stop.load()) return;
        // The server closed the connection (a request it could not take, or a client that
        // killed ours): a new one, once the display takes it, and the user is told that
        // copies may have been missed meanwhile.
        Disconnect();
        bool connected = false;
        while (!stop.load() && !(connected = Connect())) {
            pollfd wake{wakeFd, POLLIN, 0};
            if (poll(&wake, 1, kReconnectMs) > 0) {
                std::uint64_t count = 0;
                [[maybe_unused]] const ssize_t n = ::read(wakeFd, &count, sizeof count);
            }
        }
        if (!connected) return;
        if (onNotice) onNotice({text::kDisplayReconnected});
    }
}

void SelectionThread::Impl::Watch() {
    XReply<xcb_get_selection_owner_reply_t> current(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard), nullptr));
    OwnerChanged(current ? current->owner : XCB_NONE);
    // A copy or hand-over asked for while the thread was connecting again.
    TakeCommands();
    while (!stop.load()) {
        xcb_flush(c);
        if (xcb_connection_has_error(c) != 0) break;
        std::array<pollfd, 2> fds = {pollfd{xcb_get_file_descriptor(c), POLLIN, 0},
                                     pollfd{wakeFd, POLLIN, 0}};
        // Events already read off the connection by a reply wait are not seen by poll.
        xcb_generic_event_t* queued = xcb_poll_for_queued_event(c);
        if (queued == nullptr) {
            poll(fds.data(), fds.size(), MillisecondsToNextDeadline());
        } else {
            Handle(queued);
            std::free(queued);
        }
        if (fds[1].revents != 0) {
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t n = ::read(wakeFd, &count, sizeof count);
            TakeCommands();
        }
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            Handle(event);
            std::free(event);
        }
        CheckDeadlines();
    }
}

// The timeout for poll: -1, no limit, when nothing is under way. It is rounded up, so 0.4 ms left
// gives 1 and the loop does not spin just before the deadline; an overdue deadline gives 0.
int SelectionThread::Impl::MillisecondsToNextDeadline() const {
    std::optional<Clock::time_point> next;
    if (read.stage != Stage::Idle) next = read.deadline;
    for (const Send& send : sends) {
        if (!next || send.deadline < *next) next = send.deadline;
    }
    if (!next) return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*next - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 60'000));
}

void SelectionThread::Impl::CheckDeadlines() {
    const Clock::time_point now = Clock::now();
    if (read.stage != Stage::Idle && now >= read.deadline) Deliver({});
    std::erase_if(sends, [now](const Send& send) { return now >= send.deadline; });
}

void SelectionThread::Impl::Wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakeFd, &one, sizeof one);
}

void SelectionThread::Impl::TakeCommands() {
    std::shared_ptr<const Offer> taken;
    bool handOver = false;
    {
        const std::lock_guard lock(mutex);
        taken = std::move(pendingOffer);
        handOver = std::exchange(handOverAsked, false);
    }
    if (taken) {
        offer = std::move(taken);
        // Taking a selection wants a real timestamp (ICCCM): an empty append to a property of
        // our own window brings one with its PropertyNotify.
        xcb_change_property(c, XCB_PROP_MODE_APPEND, window, stampProperty, XCB_ATOM_STRING, 8, 0,
                            nullptr);
    }
    if (handOver) StartHandOver();
    SelectPrimaryInput();
}

void SelectionThread::Impl::SelectPrimaryInput() {
    const bool on = watchPrimary.load();
    if (on == primaryWatched) return;
    primaryWatched = on;
    xcb_xfixes_select_selection_input(c, window, XCB_ATOM_PRIMARY,
                                      on ? XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER : 0);
}

void SelectionThread::Impl::StartHandOver() {
    XReply<xcb_get_selection_owner_reply_t> manager(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboardManager), nullptr));
    if (!owning || !offer || !manager || manager->owner == XCB_NONE) {
        EndHandOver(false);
        return;
    }
    // The property names the targets to save (freedesktop's clipboard manager protocol); the
    // manager then converts CLIPBOARD to each, served here as any other requestor is. Its
    // PropertyNotify brings the timestamp the request is sent with (PropertyChanged).
    std::vector<xcb_atom_t> list;
    for (const std::string& name : OfferedTargets(*offer)) list.push_back(Atom(name));
    std::erase(list, XCB_NONE);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, saveProperty, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(list.size()), list.data());
    handingOver = true;
}

void SelectionThread::Impl::EndHandOver(bool saved) {
    handingOver = false;
    const std::lock_guard lock(mutex);
    handedOver = saved;
    handOverEnded.notify_all();
}

void SelectionThread::Impl::Deliver(ClipboardText text) {
    read = Read{};
    onText(std::move(text));
}

void SelectionThread::Impl::OwnerChanged(xcb_window_t owner) {
    if (owner == window) {
        // Our own copy: its text is known without a transfer.
        const std::size_t limit = textLimit.load();
        if (!offer) {
            Deliver({});
        } else if (limit != 0 && offer->sjis.size() > limit) {
            Deliver(OverLimit());
        } else {
            Deliver(OwnCopyText(*offer));
        }
        return;
    }
    owning = false;
    if (owner == XCB_NONE) {
        Deliver({});
        return;
    }
    StartRead(clipboard);
}

void SelectionThread::Impl::PrimaryOwnerChanged(xcb_window_t owner) {
    // A selection given up (the text deselected) leaves the last text as it was.
    if (owner != XCB_NONE) StartRead(XCB_ATOM_PRIMARY);
}

void SelectionThread::Impl::StartRead(xcb_atom_t selection) {
    read = Read{};
    read.selection = selection;
    read.property = readProperties[reads++ % readProperties.size()];
    Convert(targets, Stage::Targets);
}

void SelectionThread::Impl::Convert(xcb_atom_t target, Stage stage) {
    read.stage = stage;
    read.target = target;
    read.deadline = Clock::now() + kStepLimit;
    xcb_delete_property(c, window, read.property);
    xcb_convert_selection(c, window, read.selection, target, read.property, XCB_CURRENT_TIME);
}

void SelectionThread::Impl::ConvertText(const TextTarget& target) {
    read.text = target;
    const xcb_atom_t atom = Atom(target.name);
    // Without an atom the target cannot be asked for, which counts as a refusal.
    if (atom == XCB_NONE) {
        TryNextTarget();
        return;
    }
    Convert(atom, Stage::Data);
}

// rest is filled only after TARGETS was refused. When the target was chosen from the owner's list
// it is empty, and a refusal ends the read as no text.
void SelectionThread::Impl::TryNextTarget() {
    if (read.rest.empty()) {
        Deliver({});
        return;
    }
    const TextTarget next = read.rest.front();
    read.rest.erase(read.rest.begin());
    ConvertText(next);
}

void SelectionThread::Impl::Refused() {
    switch (read.stage) {
        // An owner that does not answer TARGETS may still give text: UTF8_STRING is asked for
        // first, then STRING.
        case Stage::Targets:
            read.rest = FallbackTextTargets();
            TryNextTarget();
            break;
        case Stage::Hint:
            ConvertText(read.text);
            break;
        default:
            TryNextTarget();
            break;
    }
}

void SelectionThread::Impl::Received(std::string bytes) {
    switch (read.stage) {
        case Stage::Targets: {
            std::vector<std::string> offered;
            bool hint = false;
            std::vector<xcb_atom_t> list(std::min(bytes.size() / sizeof(xcb_atom_t), kMaxTargets));
            std::memcpy(list.data(), bytes.data(), list.size() * sizeof(xcb_atom_t));
            LookUpNames(list);
            for (const xcb_atom_t atom : list) {
                hint = hint || atom == secretHint;
                if (const std::string_view name = AtomName(atom); !name.empty())
                    offered.emplace_back(name);
            }
            const std::optional<TextTarget> chosen = ChooseTextTarget(offered);
            if (!chosen) {
                Deliver({});
            } else if (hint) {
                read.text = *chosen;
                Convert(secretHint, Stage::Hint);
            } else {
                ConvertText(*chosen);
            }
            break;
        }
        case Stage::Hint:
            read.secret = MarksSecret(bytes);
            ConvertText(read.text);
            break;
        case Stage::Data:
        case Stage::Incr: {
            ClipboardText text = TargetBytesToText(std::move(bytes), read.text.bytes);
            text.secret = read.secret;
            text.selected = read.selection == XCB_ATOM_PRIMARY;
            Deliver(std::move(text));
            break;
        }
        case Stage::Idle:
            break;
    }
}

void SelectionThread::Impl::SelectionNotified(const xcb_selection_notify_event_t& event) {
    if (handingOver && event.requestor == window && event.selection == clipboardManager &&
        event.target == saveTargets) {
        EndHandOver(event.property != XCB_NONE);
        return;
    }
    if (read.stage == Stage::Idle || read.stage == Stage::Incr || event.requestor != window ||
        event.selection != read.selection || event.target != read.target) {
        return;  // late news of an abandoned read
    }
    if (event.property == XCB_NONE) {
        Refused();
        return;
    }
    if (event.property != read.property) return;
    DataReady();
}

void SelectionThread::Impl::DataReady() {
    std::size_t limit = kMaxTargets * sizeof(xcb_atom_t);
    if (read.stage == Stage::Hint) limit = 256;
    if (read.stage == Stage::Data) limit = DataLimit(read.text.bytes);
    // Not deleted by this read: an INCR property is deleted only once the transfer may start.
    std::optional<Property> got =
        GetProperty(window, read.property, false, std::clamp<std::size_t>(limit, 4, kFirstRead));
    if (!got) {
        Refused();
        return;
    }
    if (got->type == incr && read.stage == Stage::Data) {
        std::uint32_t announced = 0;
        if (got->bytes.size() >= sizeof announced)
            std::memcpy(&announced, got->bytes.data(), sizeof announced);
        // The size an owner announces is at least what it will send: too large is never begun
        // (the owner, waiting for the deletion, gives up on its own).
        if (announced > limit) {
            Deliver(OverLimit());
            return;
        }
        // Deleting the INCR property asks the owner for the first piece.
        xcb_delete_property(c, window, read.property);
        read.stage = Stage::Incr;
        read.data.clear();
        read.incrEnd = Clock::now() + kIncrLimit;
        read.deadline = std::min(Clock::now() + kStepLimit, read.incrEnd);
        return;
    }
    if (got->bytes.size() + got->left > limit) {
        xcb_delete_property(c, window, read.property);
        if (read.stage == Stage::Data) {
            Deliver(OverLimit());  // no text, rather than a text cut short
            return;
        }
        got->bytes.resize(std::min(got->bytes.size(), limit));  // a list: what fits is read
    } else if (got->left > 0) {
        got = GetProperty(window, read.property, true, got->bytes.size() + got->left);
        // A value that changed between the two reads is no text either.
        if (!got || got->left > 0) {
            xcb_delete_property(c, window, read.property);
            Deliver({});
            return;
        }
    } else {
        xcb_delete_property(c, window, read.property);
    }
    Received(std::move(got->bytes));
}

void SelectionThread::Impl::PropertyChanged(const xcb_property_notify_event_t& event) {
    if (event.window != window) {
        if (event.state != XCB_PROPERTY_DELETE) return;
        for (Send& send : sends) {
            if (send.requestor == event.window && send.property == event.atom) {
                SendPiece(send);
                break;
            }
        }
        std::erase_if(sends, [](const Send& send) { return send.ended; });
        return;
    }
    if (event.atom == stampProperty && event.state == XCB_PROPERTY_NEW_VALUE && offer) {
        xcb_set_selection_owner(c, window, clipboard, event.time);
        XReply<xcb_get_selection_owner_reply_t> now(
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard), nullptr));
        owning = now && now->owner == window;
        if (owning) ownTime = event.time;
        return;
    }
    if (event.atom == saveProperty && event.state == XCB_PROPERTY_NEW_VALUE && handingOver) {
        // ICCCM wants a real timestamp, not CurrentTime, with ConvertSelection.
        xcb_convert_selection(c, window, clipboardManager, saveTargets, saveProperty, event.time);
        return;
    }
    if (read.stage != Stage::Incr || event.atom != read.property ||
        event.state != XCB_PROPERTY_NEW_VALUE) {
        return;
    }
    // One byte past the room left shows a piece that would go over the limit.
    const std::size_t limit = DataLimit(read.text.bytes);
    std::optional<Property> piece =
        GetProperty(window, read.property, true, limit - read.data.size() + 1);
    if (!piece) {
        Deliver({});
        return;
    }
    if (piece->bytes.empty() && piece->left == 0) {
        std::string whole = std::move(read.data);
        Received(std::move(whole));
        return;
    }
    if (read.data.size() + piece->bytes.size() + piece->left > limit) {
        Deliver(OverLimit());  // left undeleted: the owner stops sending
        return;
    }
    read.data += piece->bytes;
    read.deadline = std::min(Clock::now() + kStepLimit, read.incrEnd);
}

// Each request gets an answer, a refusal included, because the requestor waits for the
// SelectionNotify. The property is written before that event is sent, since the requestor reads it
// when the event arrives.
void SelectionThread::Impl::Serve(const xcb_selection_request_event_t& request) {
    // Obsolete requestors name no property: the target's name serves as one (ICCCM).
    const xcb_atom_t property = request.property == XCB_NONE ? request.target : request.property;
    bool served = false;
    // A request dated before ownTime was meant for an earlier owner; CurrentTime names no moment
    // and is accepted.
    if (owning && offer && request.owner == window && request.selection == clipboard &&
        (request.time == XCB_CURRENT_TIME || request.time >= ownTime)) {
        if (request.target == multiple) {
            served = request.property != XCB_NONE && ServeMultiple(request.requestor, property);
        } else {
            served = ServeOne(request.requestor, request.target, property);
        }
    }
    SendSelectionNotify(c, request, served ? property : XCB_NONE);
}

bool SelectionThread::Impl::ServeOne(xcb_window_t requestor, xcb_atom_t target,
                                     xcb_atom_t property) {
    if (target == targets) {
        std::vector<xcb_atom_t> list = {targets, timestamp, multiple};
        for (const std::string& name : OfferedTargets(*offer)) list.push_back(Atom(name));
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, requestor, property, XCB_ATOM_ATOM, 32,
                            static_cast<std::uint32_t>(list.size()), list.data());
        return true;
    }
    if (target == timestamp) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, requestor, property, XCB_ATOM_INTEGER, 32, 1,
                            &ownTime);
        return true;
    }
    if (target == multiple) return false;
    LookUpNames(std::span(&target, 1));
    const std::optional<Reply> reply = ReplyFor(*offer, AtomName(target));
    if (!reply) return false;
    const xcb_atom_t type = Atom(reply->type);
    if (type == XCB_NONE) return false;
    if (reply->data.size() <= kIncrPiece) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, requestor, property, type, 8,
                            static_cast<std::uint32_t>(reply->data.size()), reply->data.data());
        return true;
    }
    // Large: announce the size, then a piece each time the requestor deletes the property.
    if (sends.size() >= kMaxSends) return false;
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, requestor, XCB_CW_EVENT_MASK, &mask);
    const auto size =
        static_cast<std::uint32_t>(std::min<std::size_t>(reply->data.size(), UINT32_MAX));
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, requestor, property, incr, 32, 1, &size);
    sends.push_back(
        Send{requestor, property, type, offer, reply->data, 0, false, Clock::now() + kSendLimit});
    return true;
}

bool SelectionThread::Impl::ServeMultiple(xcb_window_t requestor, xcb_atom_t property) {
    // More pairs than any clipboard manager asks for are refused whole: the answer has to fit
    // in one request to the server, or the server would close the connection.
    std::optional<Property> pairs =
        GetProperty(requestor, property, false, kMaxMultiplePairs * 2 * sizeof(xcb_atom_t));
    if (!pairs || pairs->format != 32 || pairs->left > 0) return false;
    std::vector<xcb_atom_t> list(pairs->bytes.size() / sizeof(xcb_atom_t));
    std::memcpy(list.data(), pairs->bytes.data(), list.size() * sizeof(xcb_atom_t));
    std::vector<xcb_atom_t> asked;
    for (std::size_t i = 0; i + 1 < list.size(); i += 2) asked.push_back(list[i]);
    LookUpNames(asked);
    // A pair it cannot convert gets None for its target, as ICCCM words it, and for its
    // property, as Qt and GTK write it: requestors look at one or the other.
    for (std::size_t i = 0; i + 1 < list.size(); i += 2) {
        if (list[i + 1] == XCB_NONE || !ServeOne(requestor, list[i], list[i + 1]))
            list[i] = list[i + 1] = XCB_NONE;
    }
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, requestor, property, atomPair, 32,
                        static_cast<std::uint32_t>(list.size()), list.data());
    return true;
}

// Called for each deletion by the requestor. 300 KiB go as 131072, 131072 and 45056 bytes, then 0
// bytes, which sets ended. The entry is removed by PropertyChanged after its loop over sends, as
// an erase in here would invalidate the reference that loop holds.
void SelectionThread::Impl::SendPiece(Send& send) {
    const std::size_t piece = std::min(kIncrPiece, send.data.size() - send.sent);
    // The last piece is followed by an empty one, which ends the transfer.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, send.requestor, send.property, send.type, 8,
                        static_cast<std::uint32_t>(piece), send.data.data() + send.sent);
    send.ended = piece == 0;
    send.sent += piece;
    send.deadline = Clock::now() + kSendLimit;
}

void SelectionThread::Impl::DropSendsTo(xcb_window_t requestor) {
    std::erase_if(sends, [requestor](const Send& send) { return send.requestor == requestor; });
}

void SelectionThread::Impl::Handle(const xcb_generic_event_t* event) {
    const std::uint8_t type = event->response_type & 0x7F;
    if (type == xfixesEvent + XCB_XFIXES_SELECTION_NOTIFY) {
        const auto& notify = *reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
        if (notify.selection == clipboard) OwnerChanged(notify.owner);
        if (notify.selection == XCB_ATOM_PRIMARY) PrimaryOwnerChanged(notify.owner);
        return;
    }
    switch (type) {
        case XCB_SELECTION_NOTIFY:
            SelectionNotified(*reinterpret_cast<const xcb_selection_notify_event_t*>(event));
            break;
        case XCB_PROPERTY_NOTIFY:
            PropertyChanged(*reinterpret_cast<const xcb_property_notify_event_t*>(event));
            break;
        case XCB_SELECTION_REQUEST:
            Serve(*reinterpret_cast<const xcb_selection_request_event_t*>(event));
            break;
        case XCB_SELECTION_CLEAR:
            if (reinterpret_cast<const xcb_selection_clear_event_t*>(event)->selection == clipboard)
                owning = false;
            break;
        case XCB_DESTROY_NOTIFY:
            DropSendsTo(reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window);
            break;
        default:
            break;  // errors of requests to windows that are gone, among others
    }
}

SelectionThread::SelectionThread(const std::string& display, TextHandler onText,
                                 NoticeHandler onNotice)
    : impl_(std::make_unique<Impl>()) {
    impl_->onText = std::move(onText);
    impl_->onNotice = std::move(onNotice);
    impl_->display = display;
    impl_->wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (impl_->wakeFd < 0) {
        impl_->problem = "cannot make the clipboard thread's wake-up";
        return;
    }
    if (!impl_->Connect()) return;
    impl_->running = true;
    impl_->thread = std::thread([impl = impl_.get()] {
        impl->Run();
        impl->running = false;
    });
}

SelectionThread::~SelectionThread() {
    if (impl_->thread.joinable()) {
        impl_->stop = true;
        impl_->Wake();
        impl_->thread.join();
    }
    if (impl_->wakeFd >= 0) ::close(impl_->wakeFd);
    impl_->Disconnect();
}

bool SelectionThread::Running() const { return impl_->running.load(); }

std::string SelectionThread::Problem() const { return impl_->problem; }

void SelectionThread::SetTextLimit(std::size_t bytes) { impl_->textLimit = bytes; }

void SelectionThread::WatchPrimary(bool on) {
    impl_->watchPrimary = on;
    impl_->Wake();
}

// Converts on the caller's thread, outside the lock, and returns before the clipboard is owned.
void SelectionThread::Put(std::string_view bytes, ClipboardCharset charset) {
    std::shared_ptr<const Offer> made = MakeOffer(bytes, charset);
    {
        const std::lock_guard lock(impl_->mutex);
        impl_->pendingOffer = std::move(made);
    }
    impl_->Wake();
}

bool SelectionThread::HandOverToManager() {
    if (!Running()) return false;
    std::unique_lock lock(impl_->mutex);
    // Cleared under the lock before the request is made, so the answer to an earlier call cannot
    // count for this one. The wait below gives up the mutex, which the thread needs to take the
    // request; a timeout leaves no value and returns false.
    impl_->handedOver.reset();
    impl_->handOverAsked = true;
    impl_->Wake();
    impl_->handOverEnded.wait_for(lock, kHandOverLimit,
                                  [this] { return impl_->handedOver.has_value(); });
    return impl_->handedOver.value_or(false);
}

}  // namespace mojikoro::platform::x11

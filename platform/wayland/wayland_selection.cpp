// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/wayland/wayland_selection.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ext-data-control-v1-client-protocol.h"
#include "platform/x11/selection_rules.h"
#include "wlr-data-control-unstable-v1-client-protocol.h"

namespace mojikoro::platform::wayland {
namespace {

using Clock = std::chrono::steady_clock;
using x11::TargetBytes;
using x11::TextTarget;

struct Callbacks {
    void (*dataOffer)(void* impl, wl_proxy* offer);
    void (*selection)(void* impl, wl_proxy* offer);
    void (*primarySelection)(void* impl, wl_proxy* offer);
    void (*finished)(void* impl);
    void (*mimeType)(void* impl, wl_proxy* offer, const char* mime);
};

// One of the two data-control protocols. They differ only in their names, so the thread
// speaks to either through this table of the generated functions.
struct DataControlApi {
    const char* manager;
    const wl_interface* managerInterface;
    wl_proxy* (*getDevice)(wl_proxy* manager, wl_seat* seat);
    void (*listenDevice)(wl_proxy* device, void* impl);
    void (*listenOffer)(wl_proxy* offer, void* impl);
    void (*receive)(wl_proxy* offer, const char* mime, int fd);
    void (*destroyOffer)(wl_proxy* offer);
    void (*destroyDevice)(wl_proxy* device);
    void (*destroyManager)(wl_proxy* manager);
};

extern const Callbacks kCallbacks;

template <typename T>
wl_proxy* Proxy(T* object) {
    return reinterpret_cast<wl_proxy*>(object);
}

#define MOJIKORO_DATA_CONTROL_API(p)                                                      \
    DataControlApi {                                                                      \
#p "_manager_v1", &p##_manager_v1_interface,                                            \
            [](wl_proxy* manager, wl_seat* seat) {                                              \
                return Proxy(p##_manager_v1_get_data_device(                                    \
                    reinterpret_cast<p##_manager_v1*>(manager), seat));                         \
            },                                                                                  \
            [](wl_proxy* device, void* impl) {                                                  \
                static const p##_device_v1_listener listener = {                                \
                    [](void* data, p##_device_v1*, p##_offer_v1* offer) {                       \
                        kCallbacks.dataOffer(data, Proxy(offer));                               \
                    },                                                                          \
                    [](void* data, p##_device_v1*, p##_offer_v1* offer) {                       \
                        kCallbacks.selection(data, Proxy(offer));                               \
                    },                                                                          \
                    [](void* data, p##_device_v1*) { kCallbacks.finished(data); },              \
                    [](void* data, p##_device_v1*, p##_offer_v1* offer) {                       \
                        kCallbacks.primarySelection(data, Proxy(offer));                        \
                    },                                                                          \
                };                                                                              \
                p##_device_v1_add_listener(reinterpret_cast<p##_device_v1*>(device), &listener, \
                                           impl);                                               \
            },                                                                                  \
            [](wl_proxy* offer, void* impl) {                                                   \
                static const p##_offer_v1_listener listener = {                                 \
                    [](void* data, p##_offer_v1* self, const char* mime) {                      \
                        kCallbacks.mimeType(data, Proxy(self), mime);                           \
                    },                                                                          \
                };                                                                              \
                p##_offer_v1_add_listener(reinterpret_cast<p##_offer_v1*>(offer), &listener,    \
                                          impl);                                                \
            },                                                                                  \
            [](wl_proxy* offer, const char* mime, int fd) {                                     \
                p##_offer_v1_receive(reinterpret_cast<p##_offer_v1*>(offer), mime, fd);         \
            },                                                                                  \
            [](wl_proxy* offer) { p##_offer_v1_destroy(reinterpret_cast<p##_offer_v1*>(offer)); }, \
            [](wl_proxy* device) {                                                              \
                p##_device_v1_destroy(reinterpret_cast<p##_device_v1*>(device));                \
            },                                                                                  \
            [](wl_proxy* manager) {                                                             \
                p##_manager_v1_destroy(reinterpret_cast<p##_manager_v1*>(manager));             \
            }, \
    }

// The standard protocol first: Plasma 6.5 has only it, KWin 5.27 and wlroots only the other.
const std::array<DataControlApi, 2> kProtocols = {MOJIKORO_DATA_CONTROL_API(ext_data_control),
                                                  MOJIKORO_DATA_CONTROL_API(zwlr_data_control)};

#undef MOJIKORO_DATA_CONTROL_API

}  // namespace

struct SelectionWatch::Impl {
    enum class Stage { Idle, Hint, Data };

    struct Read {
        Stage stage = Stage::Idle;
        int fd = -1;
        unsigned generation = 0;  // tells a read apart from an earlier one on the same fd
        TextTarget text;
        bool secret = false;
        std::string data;
        Clock::time_point stepDeadline;
        Clock::time_point wholeDeadline;
    };

    TextHandler onText;
    SelectionLimits limits;
    std::atomic<std::size_t> textLimit{0};
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_seat* seat = nullptr;
    std::array<std::optional<std::uint32_t>, kProtocols.size()> offered;  // registry names
    const DataControlApi* api = nullptr;
    wl_proxy* manager = nullptr;
    wl_proxy* device = nullptr;
    std::map<wl_proxy*, std::vector<std::string>> introduced;  // offers not yet a selection
    wl_proxy* selection = nullptr;
    std::vector<std::string> selectionTypes;
    Read read;
    unsigned reads = 0;

    int wakeFd = -1;
    std::atomic<bool> stop{false};
    std::atomic<bool> running{false};
    std::string problem;
    std::thread thread;

    bool Connect(const std::string& name);
    void Run();
    void Wake();
    int MillisecondsToDeadline() const;

    void DataOffer(wl_proxy* offer);
    void MimeType(wl_proxy* offer, const char* mime);
    void NewSelection(wl_proxy* offer);
    void Finished();

    void StartRead(const TextTarget& target, Stage stage);
    void EndRead();
    void TakeBytes();
    void Received(std::string bytes);
    void Deliver(ClipboardText text);
};

namespace {

SelectionWatch::Impl& ImplOf(void* data) { return *static_cast<SelectionWatch::Impl*>(data); }

const Callbacks kCallbacks = {
    [](void* impl, wl_proxy* offer) { ImplOf(impl).DataOffer(offer); },
    [](void* impl, wl_proxy* offer) { ImplOf(impl).NewSelection(offer); },
    [](void* impl, wl_proxy* offer) {
        // The primary selection is not watched; its offers are given back at once.
        if (offer != nullptr) {
            ImplOf(impl).introduced.erase(offer);
            ImplOf(impl).api->destroyOffer(offer);
        }
    },
    [](void* impl) { ImplOf(impl).Finished(); },
    [](void* impl, wl_proxy* offer, const char* mime) { ImplOf(impl).MimeType(offer, mime); },
};

void RegistryGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                    std::uint32_t version) {
    auto& impl = ImplOf(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && impl.seat == nullptr) {
        impl.seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
        return;
    }
    for (std::size_t i = 0; i < kProtocols.size(); ++i) {
        if (std::strcmp(interface, kProtocols[i].manager) == 0 && version >= 1)
            impl.offered[i] = name;
    }
}

void RegistryGlobalRemove(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener kRegistryListener = {RegistryGlobal, RegistryGlobalRemove};

}  // namespace

bool SelectionWatch::Impl::Connect(const std::string& name) {
    const char* environment = std::getenv("WAYLAND_DISPLAY");
    if (name.empty() && (environment == nullptr || *environment == '\0')) {
        problem = "WAYLAND_DISPLAY is not set";
        return false;
    }
    display = wl_display_connect(name.empty() ? nullptr : name.c_str());
    if (display == nullptr) {
        problem =
            std::string("cannot connect to the Wayland compositor (") + std::strerror(errno) + ")";
        return false;
    }
    registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, this);
    if (wl_display_roundtrip(display) < 0) {
        problem = "the Wayland compositor does not answer";
        return false;
    }
    for (std::size_t i = 0; i < kProtocols.size(); ++i) {
        if (!offered[i]) continue;
        api = &kProtocols[i];
        // Version 1 of either: the primary selection is not wanted.
        manager = static_cast<wl_proxy*>(
            wl_registry_bind(registry, *offered[i], api->managerInterface, 1));
        break;
    }
    if (manager == nullptr) {
        problem = kNoDataControl;
        return false;
    }
    if (seat == nullptr) {
        problem = "the Wayland compositor has no seat";
        return false;
    }
    device = api->getDevice(manager, seat);
    api->listenDevice(device, this);
    wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd < 0) {
        problem = "cannot make the Wayland clipboard thread's wake-up";
        return false;
    }
    return true;
}

void SelectionWatch::Impl::Run() {
    while (!stop.load()) {
        while (wl_display_prepare_read(display) != 0) {
            if (wl_display_dispatch_pending(display) < 0) return;
        }
        // A full socket (EAGAIN) is flushed on the next round.
        if (wl_display_flush(display) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(display);
            return;
        }
        const unsigned polled = read.generation;
        std::array<pollfd, 3> fds = {pollfd{wl_display_get_fd(display), POLLIN, 0},
                                     pollfd{wakeFd, POLLIN, 0}, pollfd{read.fd, POLLIN, 0}};
        if (poll(fds.data(), fds.size(), MillisecondsToDeadline()) < 0 && errno != EINTR) {
            wl_display_cancel_read(display);
            return;
        }
        if ((fds[0].revents & (POLLIN | POLLERR | POLLHUP)) != 0) {
            if (wl_display_read_events(display) < 0) return;
        } else {
            wl_display_cancel_read(display);
        }
        if (wl_display_dispatch_pending(display) < 0) return;
        if (fds[1].revents != 0) {
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t n = ::read(wakeFd, &count, sizeof count);
        }
        // The events may have replaced the read that was polled.
        if (read.stage != Stage::Idle && read.generation == polled && fds[2].revents != 0)
            TakeBytes();
        const Clock::time_point now = Clock::now();
        if (read.stage != Stage::Idle && (now >= read.stepDeadline || now >= read.wholeDeadline))
            Deliver({});
    }
}

int SelectionWatch::Impl::MillisecondsToDeadline() const {
    if (read.stage == Stage::Idle) return -1;
    const Clock::time_point next = std::min(read.stepDeadline, read.wholeDeadline);
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 60'000));
}

void SelectionWatch::Impl::Wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakeFd, &one, sizeof one);
}

void SelectionWatch::Impl::DataOffer(wl_proxy* offer) {
    introduced[offer];
    api->listenOffer(offer, this);
}

void SelectionWatch::Impl::MimeType(wl_proxy* offer, const char* mime) {
    if (const auto found = introduced.find(offer); found != introduced.end())
        found->second.emplace_back(mime);
}

void SelectionWatch::Impl::NewSelection(wl_proxy* offer) {
    EndRead();
    if (selection != nullptr) api->destroyOffer(selection);
    selection = offer;
    selectionTypes.clear();
    if (const auto found = introduced.find(offer); found != introduced.end()) {
        selectionTypes = std::move(found->second);
        introduced.erase(found);
    }
    const std::optional<TextTarget> chosen =
        offer == nullptr ? std::nullopt : x11::ChooseTextTarget(selectionTypes);
    if (!chosen) {
        Deliver({});
        return;
    }
    if (std::find(selectionTypes.begin(), selectionTypes.end(), x11::kSecretHintTarget) !=
        selectionTypes.end()) {
        read.text = *chosen;
        StartRead({std::string(x11::kSecretHintTarget), TargetBytes::AsTheyAre}, Stage::Hint);
        return;
    }
    StartRead(*chosen, Stage::Data);
}

void SelectionWatch::Impl::Finished() {
    // The seat is gone: nothing more will come.
    EndRead();
    stop = true;
}

void SelectionWatch::Impl::StartRead(const TextTarget& target, Stage stage) {
    std::array<int, 2> ends{};
    if (pipe2(ends.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
        Deliver({});
        return;
    }
    // The request takes a copy of the write end: the owner's closing that copy is the end
    // of the data.
    api->receive(selection, target.name.c_str(), ends[1]);
    ::close(ends[1]);
    wl_display_flush(display);
    const bool keepSecret = read.secret;
    const TextTarget text = stage == Stage::Hint ? read.text : target;
    EndRead();
    read.stage = stage;
    read.fd = ends[0];
    read.generation = ++reads;
    read.text = text;
    read.secret = keepSecret;
    const Clock::time_point now = Clock::now();
    read.stepDeadline = now + limits.step;
    read.wholeDeadline = now + limits.whole;
}

void SelectionWatch::Impl::EndRead() {
    if (read.fd >= 0) ::close(read.fd);
    read = Read{};
}

void SelectionWatch::Impl::TakeBytes() {
    std::array<char, 64 * 1024> buffer{};
    const std::size_t text = textLimit.load();
    const std::size_t limit =
        read.stage == Stage::Data && text > 0
            ? std::min(limits.bytes, x11::MaxTargetBytes(text, read.text.bytes))
            : limits.bytes;
    for (;;) {
        const ssize_t n = ::read(read.fd, buffer.data(), buffer.size());
        if (n > 0) {
            if (read.data.size() + static_cast<std::size_t>(n) > limit) {
                ClipboardText over;
                over.overLimit = true;  // no text, and the window says why
                Deliver(std::move(over));
                return;
            }
            read.data.append(buffer.data(), static_cast<std::size_t>(n));
            read.stepDeadline = Clock::now() + limits.step;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return;
        // End of the data, or an owner whose end broke: what came is what there is.
        std::string bytes = std::move(read.data);
        Received(std::move(bytes));
        return;
    }
}

void SelectionWatch::Impl::Received(std::string bytes) {
    if (read.stage == Stage::Hint) {
        const TextTarget text = read.text;
        read.secret = x11::MarksSecret(bytes);
        StartRead(text, Stage::Data);
        return;
    }
    ClipboardText text = x11::TargetBytesToText(std::move(bytes), read.text.bytes);
    text.secret = read.secret;
    Deliver(std::move(text));
}

void SelectionWatch::Impl::Deliver(ClipboardText text) {
    EndRead();
    onText(std::move(text));
}

SelectionWatch::SelectionWatch(const std::string& display, TextHandler onText,
                               SelectionLimits limits)
    : impl_(std::make_unique<Impl>()) {
    impl_->onText = std::move(onText);
    impl_->limits = limits;
    if (!impl_->Connect(display)) return;
    impl_->running = true;
    impl_->thread = std::thread([impl = impl_.get()] {
        impl->Run();
        impl->running = false;
    });
}

SelectionWatch::~SelectionWatch() {
    if (impl_->thread.joinable()) {
        impl_->stop = true;
        impl_->Wake();
        impl_->thread.join();
    }
    impl_->EndRead();
    if (impl_->wakeFd >= 0) ::close(impl_->wakeFd);
    if (impl_->api != nullptr) {
        for (const auto& [offer, types] : impl_->introduced) impl_->api->destroyOffer(offer);
        if (impl_->selection != nullptr) impl_->api->destroyOffer(impl_->selection);
        if (impl_->device != nullptr) impl_->api->destroyDevice(impl_->device);
        if (impl_->manager != nullptr) impl_->api->destroyManager(impl_->manager);
    }
    if (impl_->seat != nullptr) wl_seat_destroy(impl_->seat);
    if (impl_->registry != nullptr) wl_registry_destroy(impl_->registry);
    if (impl_->display != nullptr) wl_display_disconnect(impl_->display);
}

bool SelectionWatch::Running() const { return impl_->running.load(); }

void SelectionWatch::SetTextLimit(std::size_t bytes) { impl_->textLimit = bytes; }

std::string SelectionWatch::Problem() const { return impl_->problem; }

std::string SelectionWatch::Manager() const {
    return impl_->api != nullptr ? impl_->api->manager : std::string();
}

}  // namespace mojikoro::platform::wayland

// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/platform/wayland/fake_compositor.h"

#include <fcntl.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <wayland-server-protocol.h>
#include <wayland-server.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <future>
#include <stdexcept>

#include "ext-data-control-v1-server-protocol.h"
#include "wlr-data-control-unstable-v1-server-protocol.h"

namespace mojikoro::testing {

// The two protocols carry the same requests and events under the same numbers: one
// implementation serves both.
static_assert(EXT_DATA_CONTROL_DEVICE_V1_DATA_OFFER == ZWLR_DATA_CONTROL_DEVICE_V1_DATA_OFFER);
static_assert(EXT_DATA_CONTROL_DEVICE_V1_SELECTION == ZWLR_DATA_CONTROL_DEVICE_V1_SELECTION);
static_assert(EXT_DATA_CONTROL_DEVICE_V1_PRIMARY_SELECTION ==
              ZWLR_DATA_CONTROL_DEVICE_V1_PRIMARY_SELECTION);
static_assert(EXT_DATA_CONTROL_OFFER_V1_OFFER == ZWLR_DATA_CONTROL_OFFER_V1_OFFER);

struct FakeCompositor::Global {
    FakeCompositor* owner;
    const wl_interface* manager;
    const wl_interface* device;
    const wl_interface* offer;
    const wl_interface* source;
    bool hearsPrimary;
};

struct FakeCompositor::Device {
    FakeCompositor* owner;
    const Global* global;
    wl_resource* resource;
};

namespace {

struct OfferData {
    FakeCompositor* owner;
    FakeCompositor::Offer offer;
};

}  // namespace

struct Handlers {
    static void Receive(wl_client*, wl_resource* resource, const char* mime, int32_t fd) {
        auto* data = static_cast<OfferData*>(wl_resource_get_user_data(resource));
        FakeCompositor& owner = *data->owner;
        {
            const std::lock_guard lock(owner.mutex_);
            owner.requested_.emplace_back(mime);
        }
        const auto found = std::find_if(data->offer.begin(), data->offer.end(),
                                        [mime](const auto& type) { return type.first == mime; });
        if (found == data->offer.end()) {
            ::close(fd);
            return;
        }
        const std::string& bytes = found->second.bytes;
        // Small answers: the pipe holds them whole.
        [[maybe_unused]] const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (found->second.ends) {
            ::close(fd);
        } else {
            owner.heldOpen_.push_back(fd);
        }
    }
    static void DestroyResource(wl_client*, wl_resource* resource) {
        wl_resource_destroy(resource);
    }
    static void FreeOffer(wl_resource* resource) {
        delete static_cast<OfferData*>(wl_resource_get_user_data(resource));
    }
    static void Ignore(wl_client*, wl_resource*, wl_resource*) {}
    static void Offered(wl_client*, wl_resource*, const char*) {}
    static void ForgetDevice(wl_resource* resource) {
        auto* device = static_cast<FakeCompositor::Device*>(wl_resource_get_user_data(resource));
        std::erase(device->owner->devices_, device);
        delete device;
    }
    static void CreateSource(wl_client* client, wl_resource* manager, uint32_t id) {
        const auto* global =
            static_cast<FakeCompositor::Global*>(wl_resource_get_user_data(manager));
        wl_resource* source =
            wl_resource_create(client, global->source, wl_resource_get_version(manager), id);
        wl_resource_set_implementation(source, &kSource, nullptr, nullptr);
    }
    static void GetDevice(wl_client* client, wl_resource* manager, uint32_t id, wl_resource*) {
        auto* global = static_cast<FakeCompositor::Global*>(wl_resource_get_user_data(manager));
        FakeCompositor& owner = *global->owner;
        wl_resource* resource =
            wl_resource_create(client, global->device, wl_resource_get_version(manager), id);
        auto* device = new FakeCompositor::Device{&owner, global, resource};
        wl_resource_set_implementation(resource, &kDevice, device, ForgetDevice);
        owner.devices_.push_back(device);
        {
            const std::lock_guard lock(owner.mutex_);
            owner.devicesFrom_.emplace_back(global->manager->name);
        }
        // A new device hears of the clipboard at once.
        owner.SendSelection(*device, owner.hasSelection_ ? &owner.selection_ : nullptr, false);
    }
    static void BindManager(wl_client* client, void* data, uint32_t version, uint32_t id) {
        auto* global = static_cast<FakeCompositor::Global*>(data);
        wl_resource* resource = wl_resource_create(client, global->manager, version, id);
        wl_resource_set_implementation(resource, &kManager, global, nullptr);
    }
    static void BindSeat(wl_client* client, void*, uint32_t version, uint32_t id) {
        wl_resource* resource = wl_resource_create(client, &wl_seat_interface, version, id);
        wl_resource_set_implementation(resource, &kSeat, nullptr, nullptr);
    }
    static void NoDevice(wl_client*, wl_resource*, uint32_t) {}

    static const struct ext_data_control_manager_v1_interface kManager;
    static const struct ext_data_control_device_v1_interface kDevice;
    static const struct ext_data_control_offer_v1_interface kOffer;
    static const struct ext_data_control_source_v1_interface kSource;
    static const struct wl_seat_interface kSeat;
};

const struct ext_data_control_manager_v1_interface Handlers::kManager = {CreateSource, GetDevice,
                                                                         DestroyResource};
const struct ext_data_control_device_v1_interface Handlers::kDevice = {Ignore, DestroyResource,
                                                                       Ignore};
const struct ext_data_control_offer_v1_interface Handlers::kOffer = {Receive, DestroyResource};
const struct ext_data_control_source_v1_interface Handlers::kSource = {Offered, DestroyResource};
const struct wl_seat_interface Handlers::kSeat = {NoDevice, NoDevice, NoDevice, DestroyResource};

FakeCompositor::FakeCompositor(Managers managers) {
    // An owner asked for a type by a reader that has gone since: its write must not end the
    // test (owners ignore the signal as well).
    std::signal(SIGPIPE, SIG_IGN);
    display_ = wl_display_create();
    const char* socket = wl_display_add_socket_auto(display_);
    if (socket == nullptr) throw std::runtime_error("no Wayland socket (is XDG_RUNTIME_DIR set?)");
    socket_ = socket;
    wl_global_create(display_, &wl_seat_interface, 1, nullptr, Handlers::BindSeat);
    const auto add = [this](Global global) {
        auto* made = new Global(global);
        globals_.push_back(made);
        wl_global_create(display_, made->manager, made->manager->version, made,
                         Handlers::BindManager);
    };
    if (managers == Managers::Ext || managers == Managers::Both) {
        add({this, &ext_data_control_manager_v1_interface, &ext_data_control_device_v1_interface,
             &ext_data_control_offer_v1_interface, &ext_data_control_source_v1_interface, true});
    }
    if (managers == Managers::Wlr || managers == Managers::Both) {
        add({this, &zwlr_data_control_manager_v1_interface, &zwlr_data_control_device_v1_interface,
             &zwlr_data_control_offer_v1_interface, &zwlr_data_control_source_v1_interface, false});
    }
    commandFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    commandSource_ = wl_event_loop_add_fd(
        wl_display_get_event_loop(display_), commandFd_, WL_EVENT_READABLE,
        [](int fd, std::uint32_t, void* data) {
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t n = ::read(fd, &count, sizeof count);
            auto& self = *static_cast<FakeCompositor*>(data);
            std::vector<std::function<void()>> commands;
            {
                const std::lock_guard lock(self.mutex_);
                commands.swap(self.commands_);
            }
            for (auto& command : commands) command();
            return 0;
        },
        this);
    thread_ = std::thread([this] { wl_display_run(display_); });
}

FakeCompositor::~FakeCompositor() {
    Run([this] { wl_display_terminate(display_); });
    thread_.join();
    wl_event_source_remove(commandSource_);
    wl_display_destroy_clients(display_);
    wl_display_destroy(display_);
    for (Global* global : globals_) delete global;
    for (const int fd : heldOpen_) ::close(fd);
    ::close(commandFd_);
}

void FakeCompositor::Run(std::function<void()> command) {
    std::promise<void> done;
    std::future<void> ran = done.get_future();
    {
        const std::lock_guard lock(mutex_);
        commands_.push_back([&command, &done, this] {
            command();
            wl_display_flush_clients(display_);
            done.set_value();
        });
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(commandFd_, &one, sizeof one);
    ran.wait();
}

void FakeCompositor::SendSelection(Device& device, const Offer* offer, bool primary) {
    const std::uint32_t event = primary ? EXT_DATA_CONTROL_DEVICE_V1_PRIMARY_SELECTION
                                        : EXT_DATA_CONTROL_DEVICE_V1_SELECTION;
    if (offer == nullptr) {
        wl_resource_post_event(device.resource, event, nullptr);
        return;
    }
    wl_resource* resource =
        wl_resource_create(wl_resource_get_client(device.resource), device.global->offer,
                           wl_resource_get_version(device.resource), 0);
    wl_resource_set_implementation(resource, &Handlers::kOffer, new OfferData{this, *offer},
                                   Handlers::FreeOffer);
    wl_resource_post_event(device.resource, EXT_DATA_CONTROL_DEVICE_V1_DATA_OFFER, resource);
    for (const auto& type : *offer)
        wl_resource_post_event(resource, EXT_DATA_CONTROL_OFFER_V1_OFFER, type.first.c_str());
    wl_resource_post_event(device.resource, event, resource);
}

void FakeCompositor::SetSelection(Offer offer) {
    Run([this, &offer] {
        selection_ = std::move(offer);
        hasSelection_ = true;
        for (Device* device : devices_) SendSelection(*device, &selection_, false);
    });
}

void FakeCompositor::ClearSelection() {
    Run([this] {
        hasSelection_ = false;
        for (Device* device : devices_) SendSelection(*device, nullptr, false);
    });
}

void FakeCompositor::SetPrimarySelection(Offer offer) {
    Run([this, &offer] {
        for (Device* device : devices_) {
            if (device->global->hearsPrimary) SendSelection(*device, &offer, true);
        }
    });
}

std::vector<std::string> FakeCompositor::Requested() {
    const std::lock_guard lock(mutex_);
    return requested_;
}

std::vector<std::string> FakeCompositor::DevicesFrom() {
    const std::lock_guard lock(mutex_);
    return devicesFrom_;
}

}  // namespace mojikoro::testing

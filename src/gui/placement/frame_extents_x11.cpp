// SPDX-License-Identifier: GPL-3.0-or-later
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "gui/placement/frame_extents.h"

namespace modal {
namespace {

// ICCCM's WM_NORMAL_HINTS: the flag of a given window gravity, where the gravity stands, and
// the two gravities Qt uses (the requested position is the frame's, or the client area's).
constexpr std::uint32_t kWindowGravityFlag = 1U << 9;
constexpr std::size_t kGravityIndex = 17;
constexpr std::uint32_t kStaticGravity = 10;

// A reply of xcb, which the caller frees with free().
template <typename Reply>
using XcbReply = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
XcbReply<Reply> own(Reply* reply) {
    return XcbReply<Reply>(reply, &std::free);
}

// The X connection and window of a shown top-level widget; none off X11.
struct XWindow {
    xcb_connection_t* connection = nullptr;
    xcb_window_t id = 0;
    double ratio = 1.0;  // device pixels per device-independent pixel
};

std::optional<XWindow> xWindowOf(const QWidget& window) {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection() || !window.isWindow() || !window.windowHandle()) {
        return std::nullopt;
    }
    return XWindow{x11->connection(), static_cast<xcb_window_t>(window.windowHandle()->winId()),
                   window.devicePixelRatioF()};
}

xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name) {
    const auto reply = own(xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// The first `count` 32-bit values of a property; none when it is not there so.
template <std::size_t count>
std::optional<std::array<std::uint32_t, count>> cardinals(const XWindow& window, xcb_atom_t name,
                                                          xcb_atom_t type) {
    if (name == XCB_ATOM_NONE) return std::nullopt;
    const auto reply = own(xcb_get_property_reply(
        window.connection, xcb_get_property(window.connection, 0, window.id, name, type, 0, count),
        nullptr));
    if (!reply || reply->format != 32 ||
        xcb_get_property_value_length(reply.get()) < static_cast<int>(4 * count)) {
        return std::nullopt;
    }
    std::array<std::uint32_t, count> values{};
    std::memcpy(values.data(), xcb_get_property_value(reply.get()), 4 * count);
    return values;
}

// Left, right, top, bottom of the window manager's frame, in device pixels.
std::optional<std::array<std::uint32_t, 4>> frameExtents(const XWindow& window) {
    return cardinals<4>(window, atomNamed(window.connection, "_NET_FRAME_EXTENTS"),
                        XCB_ATOM_CARDINAL);
}

int logical(double pixels, double ratio) {
    return static_cast<int>(std::lround(pixels / ratio));
}

}  // namespace

std::optional<ManagedFrame> ManagedFrameGeometry(const QWidget& window) {
    const std::optional<XWindow> x = xWindowOf(window);
    if (!x) return std::nullopt;
    const auto sides = frameExtents(*x);
    if (!sides) return std::nullopt;
    const auto geometry =
        own(xcb_get_geometry_reply(x->connection, xcb_get_geometry(x->connection, x->id), nullptr));
    if (!geometry) return std::nullopt;
    const auto onRoot = own(xcb_translate_coordinates_reply(
        x->connection, xcb_translate_coordinates(x->connection, x->id, geometry->root, 0, 0),
        nullptr));
    if (!onRoot) return std::nullopt;
    const auto& [left, right, top, bottom] = *sides;
    const double frameLeft = onRoot->dst_x - static_cast<double>(left);
    const double frameTop = onRoot->dst_y - static_cast<double>(top);
    const double frameWidth = geometry->width + static_cast<double>(left + right);
    const double frameHeight = geometry->height + static_cast<double>(top + bottom);
    const auto side = [ratio = x->ratio](std::uint32_t pixels) {
        return logical(static_cast<double>(pixels), ratio);
    };
    return ManagedFrame{QRect(logical(frameLeft, x->ratio), logical(frameTop, x->ratio),
                              logical(frameWidth, x->ratio), logical(frameHeight, x->ratio)),
                        QMargins(side(left), side(top), side(right), side(bottom))};
}

bool MoveManagedFrame(const QWidget& window, QPoint frameTopLeft) {
    const std::optional<XWindow> x = xWindowOf(window);
    if (!x) return false;
    const auto sides = frameExtents(*x);
    if (!sides) return false;
    // The window manager reads the requested position by the window's gravity: the client
    // area's own under static gravity, the frame's under the default north-west one.
    const auto hints =
        cardinals<kGravityIndex + 1>(*x, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS);
    const bool staticGravity = hints && ((*hints)[0] & kWindowGravityFlag) != 0 &&
                               (*hints)[kGravityIndex] == kStaticGravity;
    const auto& [left, right, top, bottom] = *sides;
    const double ratio = x->ratio;
    const auto device = [ratio](int value) { return static_cast<int>(std::lround(value * ratio)); };
    const int xPosition = device(frameTopLeft.x()) + (staticGravity ? static_cast<int>(left) : 0);
    const int yPosition = device(frameTopLeft.y()) + (staticGravity ? static_cast<int>(top) : 0);
    const std::array<std::uint32_t, 2> position{static_cast<std::uint32_t>(xPosition),
                                                static_cast<std::uint32_t>(yPosition)};
    xcb_configure_window(x->connection, x->id, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y,
                         position.data());
    xcb_flush(x->connection);
    return true;
}

}  // namespace modal

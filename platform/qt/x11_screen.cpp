#include "platform/qt/x11_screen.h"

#include <cstdlib>

#include <QEvent>
#include <QGuiApplication>
#include <QSinglePointEvent>
#include <xcb/xcb.h>

namespace zelquor::platform::qt {

namespace {

xcb_connection_t* applicationConnection() {
#if QT_CONFIG(xcb)
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* app = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return app ? app->connection() : nullptr;
#else
    return nullptr;
#endif
}

template <class Reply>
struct FreeReply {
    Reply* reply;
    ~FreeReply() { std::free(reply); }
};

int bitsPerPixel(const xcb_setup_t* setup, std::uint8_t depth) {
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
        if (it.data->depth == depth) return it.data->bits_per_pixel;
    return 0;
}

xcb_visualtype_t* visualOf(xcb_screen_t* screen, xcb_visualid_t id) {
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem; xcb_depth_next(&depths))
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals))
            if (visuals.data->visual_id == id) return visuals.data;
    return nullptr;
}

// One channel of a true-colour pixel, scaled to 0..255.
std::uint32_t channel(std::uint32_t pixel, std::uint32_t mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1u)) ++shift;
    const std::uint32_t max = mask >> shift;
    return (((pixel & mask) >> shift) * 255u + max / 2) / max;
}

xcb_window_t firstRoot(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

}  // namespace

// Keeps the pointer's last place from the mouse events the program receives,
// in the server's device pixels.
class X11Screen::PointerTracker final : public QObject {
public:
    PointerTracker() { qGuiApp->installEventFilter(this); }
    ~PointerTracker() override {
        if (qGuiApp) qGuiApp->removeEventFilter(this);
    }
    std::optional<ScreenPoint> place() const { return place_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Enter: {
            // With one scale factor for all screens, as on X11, device pixels are logical ones times it.
            const QPointF logical = static_cast<QSinglePointEvent*>(event)->globalPosition();
            const qreal scale = qGuiApp->devicePixelRatio();
            place_ = ScreenPoint{qRound(logical.x() * scale), qRound(logical.y() * scale)};
            break;
        }
        case QEvent::Leave:
            place_.reset();  // no more moves come until the pointer is back or a button is held
            break;
        default: break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::optional<ScreenPoint> place_;
};

X11Screen::X11Screen() : X11Screen(applicationConnection()) {}

X11Screen::X11Screen(xcb_connection_t* connection) : connection_(connection) {
    if (connection_ && qGuiApp) tracker_ = std::make_unique<PointerTracker>();
}

X11Screen::~X11Screen() = default;

const X11Screen::PixelLayout& X11Screen::layoutOf(std::uint32_t visualId, std::uint8_t depth) {
    if (layout_ && layout_->visual == visualId && layout_->depth == depth) return *layout_;
    PixelLayout layout{visualId, depth};
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    const xcb_visualtype_t* visual = visualOf(xcb_setup_roots_iterator(setup).data, visualId);
    const int bytes = bitsPerPixel(setup, depth) / 8;
    if (visual && visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR && (bytes == 2 || bytes == 4)) {
        layout.bytes = bytes;
        layout.redMask = visual->red_mask;
        layout.greenMask = visual->green_mask;
        layout.blueMask = visual->blue_mask;
        layout.bigEndian = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
    }
    layout_ = layout;
    return *layout_;
}

std::optional<ScreenPoint> X11Screen::cursorPosition() {
    if (!connection_) return std::nullopt;
    if (tracker_) {
        if (const auto place = tracker_->place()) return place;
    }
    FreeReply<xcb_query_pointer_reply_t> r{
        xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, firstRoot(connection_)), nullptr)};
    if (!r.reply) return std::nullopt;
    return ScreenPoint{r.reply->root_x, r.reply->root_y};
}

std::optional<std::uint32_t> X11Screen::pixel(ScreenPoint point) {
    if (!connection_) return std::nullopt;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    if (point.x < 0 || point.y < 0 || point.x >= screen->width_in_pixels || point.y >= screen->height_in_pixels)
        return std::nullopt;
    return readPixel(screen->root, point.x, point.y);
}

std::optional<std::uint32_t> X11Screen::pixelOfWindow(std::uint32_t window, ScreenPoint point) {
    if (!connection_ || window == 0) return std::nullopt;
    const xcb_window_t root = firstRoot(connection_);
    xcb_generic_error_t* error = nullptr;
    FreeReply<xcb_translate_coordinates_reply_t> at{xcb_translate_coordinates_reply(
        connection_,
        xcb_translate_coordinates(connection_, root, window, static_cast<std::int16_t>(point.x),
                                  static_cast<std::int16_t>(point.y)),
        &error)};
    std::free(error);
    if (!at.reply || !at.reply->same_screen) return std::nullopt;
    // A point outside the window is refused by the server and reads as nothing.
    return readPixel(window, at.reply->dst_x, at.reply->dst_y);
}

std::optional<std::uint32_t> X11Screen::readPixel(std::uint32_t drawable, int x, int y) {
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    // A refused read (a point off the window, a root window XWayland keeps no picture of) is taken
    // here, so that it never reaches the application's event loop as an error.
    xcb_generic_error_t* error = nullptr;
    FreeReply<xcb_get_image_reply_t> r{
        xcb_get_image_reply(connection_,
                            xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable,
                                          static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 1, 1, ~0u),
                            &error)};
    std::free(error);
    if (!r.reply) return std::nullopt;
    const PixelLayout& layout = layoutOf(r.reply->visual ? r.reply->visual : screen->root_visual, r.reply->depth);
    if (layout.bytes == 0 || xcb_get_image_data_length(r.reply) < layout.bytes) return std::nullopt;

    const std::uint8_t* data = xcb_get_image_data(r.reply);
    std::uint32_t value = 0;
    for (int i = 0; i < layout.bytes; ++i) {
        const int byte = layout.bigEndian ? i : layout.bytes - 1 - i;
        value = (value << 8) | data[byte];
    }
    return channel(value, layout.redMask) | channel(value, layout.greenMask) << 8 |
           channel(value, layout.blueMask) << 16;
}

}  // namespace zelquor::platform::qt
